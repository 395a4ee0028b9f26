// Frame texts: sign-in, settings, footer, help and the shared client texts.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/table_checks.h"
#include "texts/client_texts.h"

namespace carrimo {
namespace {

using testing::expectFullColumns;

TEST(ClientTexts, KeyedLookupFollowsLanguage) {
    struct Case {
        const char* lingua;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"PT", "statement", "Conta Corrente"},
        {"US", "statement", "Account statement"},
        {"BR", "statement", "Conta Corrente"},
        {"pt-BR", "statement", "Conta Corrente"},
        {"xx", "statement", "Conta Corrente"},
        {"en-GB", "statement", "Account statement"},
        {"PT", "chartAll", "Tipos de carga \u2014 todos os transportes"},
        {"PT", "chart30", "Tipos de carga \u2014 últimos 30 dias"},
        {"PT", "chartWeight", "Peso por tipo de carga \u2014 últimos 30 dias"},
        {"PT", "home", "Início"},
        {"PT", "start", "Início"},
        {"NL", "home", "Home"},
        {"nl-NL", "start", "Begin"},
        {"PT", "main", "Principal"},
        {"PT", "confirmed", "Pedidos confirmados"},
        {"PT", "noAttachments", "Não existem anexos associados a este frete."},
        {"PT", "cancelConfirm", "Confirma o cancelamento deste rascunho?"},
        {"de-DE", "settings", "Einstellungen"},
        {"fr_FR", "logout", "Déconnexion"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClientTexts(c.lingua)[c.key], c.text) << c.lingua << " " << c.key;
}

TEST(ClientTexts, KeysInTableOrder) {
    const auto& t = ClientTexts::table();
    EXPECT_EQ(t.indexOf("main"), 0u);
    EXPECT_EQ(t.indexOf("start"), 37u);
    EXPECT_EQ(t.indexOf("confirmed"), 52u);
    for (std::size_t i = 0; i < t.keys.size(); ++i) EXPECT_EQ(t.indexOf(t.keys[i]), i) << "duplicate key " << t.keys[i];
    expectFullColumns("ClientTexts", t.columns);
}

}  // namespace
}  // namespace carrimo
