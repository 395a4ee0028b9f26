// Frame texts: sign-in, settings, footer, help and the shared client texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/unit/table_checks.h"
#include "texts/client_texts.h"
#include "texts/footer_texts.h"
#include "texts/shortcut_texts.h"
#include "texts/theme_texts.h"
#include "texts/calendar_texts.h"
#include "texts/help_texts.h"
#include "texts/login_texts.h"
#include "texts/settings_texts.h"

namespace carrimo {
namespace {

using testing::expectFullColumns;

// A plain code, a tag with a hyphen and one with an underscore all reach a language, and an
// unknown one such as "xx" gets Portuguese. "home" and "start" are both "Início" in Portuguese but
// "Home" and "Begin" in Dutch, so the two keys cannot be merged.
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
    for (const auto& c : cases) EXPECT_EQ(ClientTexts(c.lingua).lookup(c.key), c.text) << c.lingua << " " << c.key;

    // The request keeps the language code exactly as it was given, "pt-BR" and not a shortened
    // "BR", while its locale must be the one localeOf finds for the same code.
    for (const char* lingua : {"US", "pt-BR", "fr-FR"}) {
        auto request = ClientTexts(lingua).request();
        EXPECT_EQ(request.lingua(), lingua);
        EXPECT_EQ(request.locale().tag(), localeOf(lingua).tag());
    }
}

// Every key in table order with its Portuguese text, as the texts are quoted.
struct KeyText {
    std::string_view key, pt;
};
// The position of a row counts, not just its key: row i here is compared with key i of the table.
// The list of shared rows in the test below uses the same positions, counted from 0, where 29 is
// "continue" and 46 is "view". A key inserted above them moves those numbers too, so 29 would
// become 30.
const KeyText kClientRows[] = {
        {"main", "Principal"},
        {"home", "Início"},
        {"agenda", "Agenda"},
        {"request", "Pedir transporte"},
        {"drafts", "Pesquisa de rascunhos"},
        {"history", "Histórico"},
        {"ai", "Inteligência Artificial"},
        {"billing", "Facturação"},
        {"statement", "Conta Corrente"},
        {"debt", "Documentos em Dívida"},
        {"configuration", "Configuração"},
        {"settings", "Definições"},
        {"logout", "Sair"},
        {"more", "Mais"},
        {"account", "Conta"},
        {"summary", "Resumo dos últimos 30 dias"},
        {"transports", "Transportes nos últimos 30 dias"},
        {"upcoming", "Próximos transportes (30 dias)"},
        {"draftCount", "Pedidos em rascunho"},
        {"pending", "A aguardar validação"},
        {"accepted", "Pedidos aceites"},
        {"completed", "Transportes concluídos"},
        {"unbilled", "Concluídos por faturar"},
        {"debtAmount", "Valor em dívida"},
        {"unbilledAmount", "Valor ainda a faturar"},
        {"chartAll", "Tipos de carga — todos os transportes"},
        {"chart30", "Tipos de carga — últimos 30 dias"},
        {"chartWeight", "Peso por tipo de carga — últimos 30 dias"},
        {"empty", "Sem dados"},
        {"continue", "Continuar"},
        {"cancelDraft", "Cancelar rascunho"},
        {"cancelConfirm", "Confirma o cancelamento deste rascunho?"},
        {"cancelled", "Rascunho cancelado."},
        {"registered", "Registado"},
        {"required", "Requerido"},
        {"draft", "Rascunho"},
        {"rejected", "Rejeitado"},
        {"start", "Início"},
        {"end", "Fim"},
        {"status", "Estado"},
        {"vehicle", "Matrícula"},
        {"trailers", "Reboques"},
        {"invoice", "Factura do cliente"},
        {"openInvoice", "Abrir factura"},
        {"attachments", "Anexos do frete"},
        {"noAttachments", "Não existem anexos associados a este frete."},
        {"view", "Ver"},
        {"originWeight", "Peso na origem"},
        {"arrivalWeight", "Peso na chegada"},
        {"updated", "Atualizado"},
        {"demo", "Demonstração"},
        {"transport", "Frete"},
        {"confirmed", "Pedidos confirmados"},
        {"close", "Fechar"},
};

TEST(ClientTexts, KeysInTableOrderWithTheirPortugueseTexts) {
    const auto& t = ClientTexts::table();
    // Must stop the test when the counts differ, since the loop runs over the table's keys and
    // would read past the end of the shorter list here.
    ASSERT_EQ(std::size(kClientRows), t.keys.size());
    for (std::size_t i = 0; i < t.keys.size(); ++i) {
        EXPECT_EQ(t.keys[i], kClientRows[i].key) << "row " << i + 1;
        // Reads the text back by its key, so the order check above and the run-time lookup are
        // tested on the same row.
        EXPECT_EQ(ClientTexts("PT").lookup(kClientRows[i].key), kClientRows[i].pt) << kClientRows[i].key;
    }
    // Words Portuguese, Spanish and Galician share ("Principal", "Continuar",
    // "Estado", "Matrícula", "Ver").
    expectFullColumns("ClientTexts", t.columns, {0, 29, 39, 40, 46});
}

// These texts are found by number, so the order of the table is part of its contract: a text
// inserted at 3 would put another label where "Senha" is expected. Unknown languages get
// Portuguese here, unlike the failure and test texts below.
TEST(LoginTexts, NumberedLookup) {
    struct Case {
        const char* lingua;
        std::size_t n;
        const char* text;
    };
    const Case cases[] = {
        {"pt-PT", 0, "Transportes"},
        {"pt-PT", 1, "Entre com os seus dados de acesso"},
        {"pt-PT", 2, "Utilizador"},
        {"pt-PT", 3, "Senha"},
        {"pt-PT", 4, "Mostrar senha"},
        {"pt-PT", 5, "Ocultar senha"},
        {"pt-PT", 6, "Entrar"},
        {"pt-PT", 7, "Entrar com biometria"},
        {"pt-PT", 8, "Identifique-se para entrar nos Transportes"},
        {"pt-PT", 9, "Não foi possível usar a biometria."},
        {"pt-PT", 10, "Indique o utilizador e a senha."},
        {"en-US", 6, "Sign in"},
        {"pt-BR", 3, "Senha"},
        {"BR", 3, "Senha"},
        {"xx-YY", 2, "Utilizador"},
        {"de-DE", 3, "Passwort"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoginTexts(c.lingua)[c.n], c.text) << c.lingua << " " << c.n;
    // No list of shared rows is passed, so none of these texts is excused for being alike in two
    // languages.
    expectFullColumns("LoginTexts", LoginTexts::table().columns);
}

// These two tables fall back to English, not to Portuguese. A bare "BR" therefore gets "Unable to
// sign in." although the numbered texts answer it in Portuguese, and only "pt-BR" gets the
// Portuguese sentence. "en-US" also ends at the short fallback, while "en-GB" has the longer text
// of its own.
TEST(LoginTexts, SingleTextTablesUseExactCodeAndFallback) {
    struct Case {
        const char* lingua;
        const char* failed;
        const char* test;
    };
    const Case cases[] = {
        {"pt-PT", "Não foi possível entrar. Verifique os dados de acesso e a API.", "Teste"},
        {"pt-BR", "Não foi possível entrar. Verifique os dados de acesso e a API.", "Teste"},
        {"BR", "Unable to sign in.", "Test"},
        {"en-US", "Unable to sign in.", "Test"},
        {"xx", "Unable to sign in.", "Test"},
        {"en-GB", "Unable to sign in. Check your credentials and API address.", "Test"},
        {"ca-ES", "No s\u2019ha pogut iniciar sessió. Comproveu les dades d\u2019accés i l\u2019API.", "Prova"},
        {"EK", "Ezin izan da saioa hasi. Egiaztatu sarbide-datuak eta APIa.", "Proba"},
        {"ga-IE", "Níorbh fhéidir logáil isteach. Seiceáil do shonraí rochtana agus seoladh an API.", "Tástáil"},
        {"fi-FI", "Kirjautuminen epäonnistui. Tarkista tunnukset ja API-osoite.", "Testi"},
        {"nb-NO", "Kunne ikke logge inn. Kontroller påloggingsinformasjonen og API-adressen.", "Test"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginTexts(c.lingua).failed(), c.failed) << c.lingua;
        EXPECT_EQ(LoginTexts(c.lingua).test(), c.test) << c.lingua;
    }
    // Every offered language has its own entry in both tables.
    for (auto code : kColumnCodes) {
        // Goes over the addresses of the tables, so neither is copied.
        for (const auto* table : {&LoginTexts::failedTable(), &LoginTexts::testTable()}) {
            // Counting instead of finding catches both mistakes: 0 is a language that would
            // silently show the fallback, 2 is a repeated entry of which one could go unnoticed.
            auto n = std::count_if(table->entries.begin(), table->entries.end(),
                                   [&](const auto& e) { return e.first == code; });
            EXPECT_EQ(n, 1) << code;
        }
    }
}

TEST(ClientSettingsTexts, PortugueseAndEnglishRows) {
    const char* pt[] = {"Guardar", "Idioma", "Entrada com biometria", "Face ID, Touch ID ou impressão digital",
                        "Pedir ao abrir", "Iniciar a autenticação automaticamente", "Atualizações",
                        "Avisar quando existir uma nova versão"};
    const char* gb[] = {"Save", "Language", "Biometric login", "Face ID, Touch ID or fingerprint", "Ask on opening",
                        "Start authentication automatically", "Updates", "Notify when a new version is available"};
    // One number picks the same setting in both arrays and in the table, so the eight texts must
    // stand in the same order in all three. Brazilian codes read the Portuguese texts and American
    // ones the British.
    for (std::size_t n = 0; n < 8; ++n) {
        EXPECT_EQ(ClientSettingsTexts("pt-PT")[n], pt[n]) << n;
        EXPECT_EQ(ClientSettingsTexts("BR")[n], pt[n]) << n;
        EXPECT_EQ(ClientSettingsTexts("en-GB")[n], gb[n]) << n;
        EXPECT_EQ(ClientSettingsTexts("en-US")[n], gb[n]) << n;
    }
    // A single text from a third language shows that the lookup does more than choose between the
    // two columns above.
    EXPECT_EQ(ClientSettingsTexts("fr-FR")[0], "Enregistrer");
    expectFullColumns("ClientSettingsTexts", ClientSettingsTexts::table().columns);
}

// The numbers are positions in the table. A shortcut inserted before the last row moves the ones
// after it, both in these lookups and in the list of shared rows.
TEST(ShortcutTexts, EveryLanguageNamesEveryShortcut) {
    EXPECT_EQ(ShortcutTexts("PT")[0], "Atalhos de teclado");
    EXPECT_EQ(ShortcutTexts("en-GB")[2], "Refresh");
    EXPECT_EQ(ShortcutTexts("DE")[5], "Fenster schließen");
    // The window's title and the entry that opens it say the same.
    expectFullColumns("ShortcutTexts", ShortcutTexts::table().columns, {0, 8});
}

// The order is the heading, then system, light and dark, so "Hell" at 2 is the light palette and
// "Escuro" at 3 the dark one.
TEST(ThemeTexts, ThePaletteChoiceInEveryLanguage) {
    EXPECT_EQ(ThemeTexts("PT")[3], "Escuro");
    EXPECT_EQ(ThemeTexts("en-GB")[1], "System");
    EXPECT_EQ(ThemeTexts("DE")[2], "Hell");
    // The heading and "system" are the same word in many languages (and Danish and Norwegian share all four).
    expectFullColumns("ThemeTexts", ThemeTexts::table().columns, {0, 1});
}

// Number 0 goes back a month and 1 goes forward. Swapped texts would still fill every column, so
// the two spot checks are what holds the order.
TEST(CalendarTexts, TheMonthButtonsInEveryLanguage) {
    EXPECT_EQ(CalendarTexts("PT")[0], "Mês anterior");
    EXPECT_EQ(CalendarTexts("en-GB")[1], "Next month");
    expectFullColumns("CalendarTexts", CalendarTexts::table().columns);
}

// The label and the path are looked up separately and need not agree on the language. Swedish has
// its own label but the path "pt-pt", as have the other languages here without a path of their
// own.
TEST(FooterTexts, PrivacyLabelAndPath) {
    struct Case {
        const char* lingua;
        const char* label;
        const char* path;
    };
    // "BR" and "pt-BR" share a label but not a path: the bare code gives "pt-br" and the full tag
    // "pt-pt". American codes do not split this way, as both forms give "en-us". An empty code is
    // treated like an unknown one.
    const Case cases[] = {
        {"PT", "Proteção de Dados e Privacidade", "pt-pt"},
        {"BR", "Proteção de Dados e Privacidade", "pt-br"},
        {"pt-BR", "Proteção de Dados e Privacidade", "pt-pt"},
        {"US", "Data protection and privacy", "en-us"},
        {"en-US", "Data protection and privacy", "en-us"},
        {"en-GB", "Data protection and privacy", "en-uk"},
        {"GA", "Cosaint sonraí agus príobháideacht", "pt-pt"},
        {"gl-ES", "Protección de datos e privacidade", "es-ga"},
        {"es-CA", "Protecció de dades i privacitat", "es-ca"},
        {"EK", "Datuen babesa eta pribatutasuna", "eu-es"},
        {"de-DE", "Datenschutz und Privatsphäre", "de-de"},
        {"nl-NL", "Gegevensbescherming en privacy", "nl-nl"},
        {"sv-SE", "Dataskydd och integritet", "pt-pt"},
        {"da-DK", "Databeskyttelse og privatliv", "pt-pt"},
        {"fi-FI", "Tietosuoja ja yksityisyys", "pt-pt"},
        {"nb-NO", "Dataproteksjon og personvern", "pt-pt"},
        {"xx", "Proteção de Dados e Privacidade", "pt-pt"},
        {"", "Proteção de Dados e Privacidade", "pt-pt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FooterTexts::privacyLabel(c.lingua), c.label) << c.lingua;
        EXPECT_EQ(FooterTexts::privacyPath(c.lingua), c.path) << c.lingua;
    }
}

TEST(HelpTexts, ButtonsAndTitleFollowLanguage) {
    struct Case {
        const char* lingua;
        const char* title;
        const char* next;
        const char* previous;
        const char* finish;
        const char* code;
    };
    // The code names the language whose help is shown, so "US" reports GB and "BR" reports PT. An
    // unknown language is the exception: it shows the Portuguese texts but reports its own code in
    // capitals, "XX", so the code alone does not tell which texts are on screen.
    const Case cases[] = {
        {"PT", "Como utilizar", "Seguinte", "Anterior", "Concluir", "PT"},
        {"BR", "Como utilizar", "Seguinte", "Anterior", "Concluir", "PT"},
        {"pt-BR", "Como utilizar", "Seguinte", "Anterior", "Concluir", "PT"},
        {"xx", "Como utilizar", "Seguinte", "Anterior", "Concluir", "XX"},
        {"GB", "How to use", "Next", "Previous", "Finish", "GB"},
        {"US", "How to use", "Next", "Previous", "Finish", "GB"},
        {"en_us", "How to use", "Next", "Previous", "Finish", "GB"},
        {"de-DE", "Anleitung", "Weiter", "Zurück", "Fertig", "DE"},
    };
    for (const auto& c : cases) {
        HelpTexts t(c.lingua);
        EXPECT_EQ(t.title(), c.title) << c.lingua;
        EXPECT_EQ(t.next(), c.next) << c.lingua;
        EXPECT_EQ(t.previous(), c.previous) << c.lingua;
        EXPECT_EQ(t.finish(), c.finish) << c.lingua;
        EXPECT_EQ(t.code(), c.code) << c.lingua;
    }
}

// The body is the step's description, a blank line and the step's note. In step 0 the description
// ends at "os seus detalhes." and the note begins with its heading "Antes de começar", which has a
// single line feed after it. The whole text is spelled out once, so a lost or doubled break at the
// join shows up.
TEST(HelpTexts, BodyJoinsDescriptionAndNote) {
    EXPECT_EQ(HelpTexts("PT").body(0),
              "Início: resumo dos últimos 30 dias, gráficos por carga e indicadores financeiros quando autorizados."
              "\n\nAgenda: pesquise por estado, datas ou texto. Abra um frete para consultar os seus detalhes."
              "\n\nAntes de começar\nConfirme a entidade e a língua do login. O modo Test é uma demonstração: não "
              "envia pedidos reais.\n\nNa Agenda, os fretes registados não são os rascunhos nem os pedidos ainda à "
              "espera de validação. Ajuste o período e os filtros antes de concluir que não existem dados.");
    // Languages without help of their own must give the same body as the one they borrow from, so
    // these compare two lookups and need no text quoted.
    EXPECT_EQ(HelpTexts("BR").body(4), HelpTexts("PT").body(4));
    EXPECT_EQ(HelpTexts("xx").body(3), HelpTexts("PT").body(3));
    EXPECT_EQ(HelpTexts("US").body(2), HelpTexts("en-GB").body(2));

    struct Case {
        const char* lingua;
        int step;
        const char* fragment;  // where description and note meet
    };
    // Where a fragment holds the end of the description, the blank line and the start of the note,
    // it also proves that the two belong to the same step. A note taken from the next step would
    // not be found.
    const Case cases[] = {
        {"PT", 1, "devem ser tratados com o transportador.\n\nAntes de enviar\nEscolha o combinado correto"},
        {"PT", 2, "acesso é de nível 7.\n\nEstados do pedido\nRascunho: ainda editável."},
        {"PT", 3, "à empresa do login.\n\nAcesso e conferência\n"},
        {"PT", 4, "sem perder a navegação.\n\nUtilização segura\n"},
        {"GB", 0, "\n\nBefore you start\nCheck the login entity and language."},
    };
    for (const auto& c : cases)
        EXPECT_NE(HelpTexts(c.lingua).body(c.step).find(c.fragment), std::string::npos) << c.lingua << c.step;
}

// Steps count from 0 but the label shows them from 1, so step 2 reads "3." The screens are joined
// by " / " and carry the same names as in the client texts, so a screen renamed there has to be
// renamed in these expectations as well.
TEST(HelpTexts, StepLabelsNameTheScreens) {
    struct Case {
        const char* lingua;
        int step;
        const char* label;
    };
    const Case cases[] = {
        {"PT", 0, "1. Início / Agenda"},
        {"PT", 1, "2. Pedir transporte"},
        {"PT", 2, "3. Pesquisa de rascunhos / Pedidos confirmados / Histórico"},
        {"PT", 3, "4. Conta Corrente / Documentos em Dívida"},
        {"PT", 4, "5. Inteligência Artificial / Definições"},
        {"US", 2, "3. Draft search / Confirmed requests / History"},
        {"nl-NL", 0, "1. Home / Agenda"},
    };
    for (const auto& c : cases) EXPECT_EQ(HelpTexts(c.lingua).stepLabel(c.step), c.label) << c.lingua << c.step;
}

// Every translation keeps the paragraph layout of the Portuguese text.
TEST(HelpTexts, FullColumnsWithSameLayout) {
    // Reduces a text to its breaks: "a\n\nb\nc" becomes "PL", and three line feeds in a row also
    // give "PL". Going byte by byte is enough, since a line feed never occurs inside a longer
    // UTF-8 character.
    auto layout = [](std::string_view s) {
        std::string shape;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '\n') continue;
            // The length is tested first, so a line feed at the very end counts as a single one
            // and nothing past the text is read.
            if (i + 1 < s.size() && s[i + 1] == '\n') {
                shape += 'P';  // paragraph break
                // Skips the second line feed of the pair. Without this it would be counted again,
                // and a plain paragraph break would read "PL".
                ++i;
            } else {
                shape += 'L';  // single line feed
            }
        }
        return shape;
    };
    // The first index is the language and the second the text. Column 0 is Portuguese, the one the
    // others are measured against.
    const auto& main = HelpTexts::mainTable().columns;
    const auto& notes = HelpTexts::notesTable().columns;
    expectFullColumns("HelpTexts main", main);
    expectFullColumns("HelpTexts notes", notes);
    // The loops below only prove that the languages agree with each other. If all of them lost
    // their breaks together, they would still agree, so two Portuguese shapes are fixed here. "LP"
    // is the note of step 0: a heading, a line feed, a paragraph, then a blank line and the next
    // paragraph.
    EXPECT_EQ(layout(main[0][8]), "PP");
    EXPECT_EQ(layout(notes[0][0]), "LP");
    for (std::size_t c = 0; c < kColumns; ++c) {
        // There are nine main texts and five notes, one note for each help step. A text added to
        // either table is left out of the comparison until its count is raised here.
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_EQ(layout(main[c][i]), layout(main[0][i])) << kColumnCodes[c] << " main " << i;
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(layout(notes[c][i]), layout(notes[0][i])) << kColumnCodes[c] << " note " << i;
    }
}

}  // namespace
}  // namespace carrimo
