/*
 * Checks the wording of the request screens and the way a language value selects it. The expected
 * texts are written out here as literals, so a change in the text table has to be repeated in this
 * file to pass. The first tests compare the raw texts, with their placeholders still in them; the
 * later ones follow a language value to its code, column and locale, and fill in identifiers and
 * counts. Each case builds its own `RequestTexts` from the language value, so the cases share no
 * state and can stand in any order.
 */
#include "texts/request_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/unit/table_checks.h"

namespace carrimo {
namespace {

// Every key in table order with its Portuguese text, as the texts are quoted.
struct KeyText {
    // Views of string literals, which live as long as the program, so nothing has to own the text.
    std::string_view key, pt;
};
// The order is part of the check: row i here is compared with key i of the table. A key added to
// the table needs its row at the same place in this list; put elsewhere, it makes each row between
// the two places fail as well.
const KeyText kRows[] = {
        {"title", "Novo pedido"},
        {"newTransport", "Novo pedido de transporte"},
        {"combinedPrices", "Preços combinados"},
        {"agreedPrice", "Preço combinado"},
        {"origin", "Origem"},
        {"destination", "Destino"},
        {"cargo", "Tipo de carga"},
        {"price", "Preço"},
        {"name", "Nome"},
        {"phone", "Telefone"},
        {"quantity", "Quantidade"},
        {"freights", "Número de fretes"},
        {"guide", "Guia de transporte"},
        {"transport", "Transporte"},
        {"date", "Data de carga"},
        {"cancel", "Cancelar"},
        {"confirm", "Confirmar"},
        {"confirmRequest", "Confirmar pedido"},
        {"confirmation", "O pedido será enviado ao transportador e deixará de poder ser alterado."},
        {"draft", "Guardar rascunho"},
        {"back", "Voltar aos preços combinados"},
        {"positive", "Indique um valor superior a zero."},
        {"integer", "Indique um número inteiro."},
        {"unconfirmed", "O serviço não confirmou o número do pedido."},
        {"demo", "Demonstração: não foi criado nenhum pedido real."},
        {"required", "Pedido #{id} requerido. Aguarda registo pelo transportador."},
        {"saved", "Rascunho #{id} guardado."},
        {"timeout", "A resposta demorou demasiado. Confirme nos pedidos se foi guardado antes de repetir."},
        {"error", "Não foi possível guardar o pedido. Tente novamente."},
        {"terms", "O pedido será criado com base nas condições acordadas com o cliente."},
        {"retry", "Tentar novamente"},
        {"empty", "Não existem preços combinados ativos para este cliente."},
        {"noResults", "Sem resultados para esta pesquisa."},
        {"clear", "Limpar filtros"},
        {"search", "Pesquisar"},
        {"searchHint", "Pesquisar origem, destino, tipo de carga ou número"},
        {"all", "Todas"},
        {"exceptional", "Pedido excecional fora do combinado"},
        {"exceptionalInfo", "Pedidos fora dos preços combinados devem ser tratados com o transportador."},
        {"choose", "Selecionar"},
        {"count", "{shown} de {total} preços combinados"},
        {"refresh", "Atualizar"},
        {"confirmed", "Ver pedidos confirmados"},
        {"dateError", "Indique uma data válida."},
        {"readError", "Não foi possível consultar os preços combinados. Tente novamente."},
};

// Compares the Portuguese column in full, key by key, and leaves it to the shared helper to check
// that the columns are full. The wording of the other languages is compared in the next test, for
// chosen keys.
TEST(RequestTexts, TableHasTheKeysInOrderWithTheirPortugueseTextsAndFifteenFullColumns) {
    const auto& t = RequestTexts::table();
    // Must come before the loop, which runs over the table's keys and would read past the end of
    // `kRows` if the table were the longer one.
    ASSERT_EQ(std::size(kRows), t.keys.size());
    for (std::size_t i = 0; i < t.keys.size(); ++i) {
        // Checks the position, while the next line looks the text up by key. A key that only moved
        // therefore fails here and passes there, which tells a wrong order from a wrong text.
        EXPECT_EQ(t.keys[i], kRows[i].key) << "row " << i + 1;
        EXPECT_EQ(RequestTexts("PT").lookup(kRows[i].key), kRows[i].pt) << kRows[i].key;
    }
    testing::expectFullColumns("RequestTexts", t.columns);
}

// `lookup` gives the text as stored, so "{id}", "{shown}" and "{total}" are expected unfilled. The
// placeholder rows are listed for the other languages because word order differs: Basque begins
// with "#{id}" where Portuguese has "Rascunho #{id}", and Irish puts its words before "{shown}". A
// translation that lost or misspelt a placeholder would show here.
TEST(RequestTexts, QuotedTextsStandAsGiven) {
    struct Case {
        const char* lingua;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"PT", "title", "Novo pedido"},
        {"PT", "combinedPrices", "Preços combinados"},
        {"PT", "guide", "Guia de transporte"},
        {"PT", "confirmation", "O pedido será enviado ao transportador e deixará de poder ser alterado."},
        {"PT", "back", "Voltar aos preços combinados"},
        {"PT", "timeout", "A resposta demorou demasiado. Confirme nos pedidos se foi guardado antes de repetir."},
        {"PT", "exceptional", "Pedido excecional fora do combinado"},
        {"PT", "count", "{shown} de {total} preços combinados"},
        {"PT", "readError", "Não foi possível consultar os preços combinados. Tente novamente."},
        {"GB", "confirmation", "The request will be sent to the carrier and can no longer be changed."},
        {"GB", "positive", "Enter a value greater than zero."},
        {"GB", "integer", "Enter a whole number."},
        {"GB", "unconfirmed", "The service did not confirm the request number."},
        {"GB", "demo", "Demo: no real request was created."},
        {"GB", "timeout", "The response took too long. Check whether the request was saved before trying again."},
        {"GB", "error", "Unable to save the request. Please try again."},
        {"GB", "terms", "The request will use the terms agreed with the customer."},
        {"GB", "empty", "There are no active agreed prices for this customer."},
        {"GB", "noResults", "No results for this search."},
        {"GB", "searchHint", "Search origin, destination, cargo type or number"},
        {"GB", "exceptional", "Exceptional request outside agreed terms"},
        {"GB", "exceptionalInfo", "Requests outside the agreed prices must be arranged with the carrier."},
        {"GB", "dateError", "Enter a valid date."},
        {"GB", "readError", "Unable to retrieve the agreed prices. Please try again."},
        {"GB", "back", "Back to agreed prices"},
        {"GB", "confirmed", "View confirmed requests"},
        // The three placeholder rows in every column.
        {"ES", "required", "Pedido #{id} solicitado. Pendiente de registro por el transportista."},
        {"ES", "saved", "Borrador #{id} guardado."},
        {"ES", "count", "{shown} de {total} precios acordados"},
        {"GL", "required", "Pedido #{id} solicitado. Agarda o rexistro polo transportista."},
        {"GL", "saved", "Borrador #{id} gardado."},
        {"GL", "count", "{shown} de {total} prezos acordados"},
        {"CA", "required", "Sol·licitud #{id} enviada. Pendent de registre pel transportista."},
        {"CA", "saved", "Esborrany #{id} desat."},
        {"CA", "count", "{shown} de {total} preus acordats"},
        {"EU", "required", "#{id} eskaera bidali da. Garraiolariak erregistratzeko zain."},
        {"EU", "saved", "#{id} zirriborroa gorde da."},
        {"EU", "count", "{shown} / {total} adostutako prezio"},
        {"FR", "required", "Demande #{id} envoyée. En attente d’enregistrement par le transporteur."},
        {"FR", "saved", "Brouillon #{id} enregistré."},
        {"FR", "count", "{shown} sur {total} tarifs convenus"},
        {"DE", "required", "Anfrage #{id} übermittelt. Registrierung durch den Frachtführer steht aus."},
        {"DE", "saved", "Entwurf #{id} gespeichert."},
        {"DE", "count", "{shown} von {total} vereinbarten Preisen"},
        {"IT", "required", "Richiesta #{id} inviata. In attesa di registrazione da parte del trasportatore."},
        {"IT", "saved", "Bozza #{id} salvata."},
        {"IT", "count", "{shown} di {total} prezzi concordati"},
        {"GB", "required", "Request #{id} submitted. Awaiting registration by the carrier."},
        {"GB", "saved", "Draft #{id} saved."},
        {"GB", "count", "{shown} of {total} agreed prices"},
        {"NL", "required", "Verzoek #{id} ingediend. In afwachting van registratie door de vervoerder."},
        {"NL", "saved", "Concept #{id} opgeslagen."},
        {"NL", "count", "{shown} of {total} overeengekomen prijzen"},
        {"GA", "required", "Iarratas #{id} curtha isteach. Ag fanacht le clárú ag an iompróir."},
        {"GA", "saved", "Sábháladh an dréacht #{id}."},
        {"GA", "count", "Praghsanna comhaontaithe {shown} de {total}"},
        {"SV", "required", "Begäran #{id} har skickats. Väntar på registrering av transportören."},
        {"SV", "saved", "Utkast #{id} sparat."},
        {"SV", "count", "{shown} av {total} överenskomna priser"},
        {"DA", "required", "Anmodning #{id} indsendt. Afventer registrering af transportøren."},
        {"DA", "saved", "Kladde #{id} gemt."},
        {"DA", "count", "{shown} af {total} aftalte priser"},
        {"FI", "required", "Pyyntö #{id} lähetetty. Odottaa liikenteenharjoittajan rekisteröintiä."},
        {"FI", "saved", "Luonnos #{id} tallennettu."},
        {"FI", "count", "{shown} {total} sopimusten hintaista"},
        {"NB", "required", "Forespørsel #{id} sendt. Venter på registrering fra transportør."},
        {"NB", "saved", "Utkast #{id} lagret."},
        {"NB", "count", "{shown} av {total} avtalte priser"},
    };
    for (const auto& c : cases) EXPECT_EQ(RequestTexts(c.lingua).lookup(c.key), c.text) << c.lingua << " " << c.key;
}

// A language value becomes a code, and the code picks the column. The region does not always
// count: "pt-BR" gives PT while "BR" alone gives BR, yet "en_US" gives US and "en" gives GB. Some
// values name another language than they seem to: "EK" is Basque, and "es-GA" is Galician while
// "ga-IE" is Irish.
TEST(RequestTexts, LanguageValuesPickTheirColumn) {
    struct Case {
        const char* lingua;
        // The code need not have a column of its own. "ZH", "RU" and "XX" stay as codes but show
        // the Portuguese title, and "US" shows the English one, so the code alone does not tell
        // which texts are in use.
        const char* code;
        const char* title;
    };
    const Case cases[] = {
        {"PT", "PT", "Novo pedido"},       {"BR", "BR", "Novo pedido"},      {"pt-BR", "PT", "Novo pedido"},
        {"", "PT", "Novo pedido"},         {"ZH", "ZH", "Novo pedido"},      {"RU", "RU", "Novo pedido"},
        {"xx-YY", "XX", "Novo pedido"},    {"en", "GB", "New request"},      {"en_US", "US", "New request"},
        {"en-GB", "GB", "New request"},    {"US", "US", "New request"},      {"EK", "EU", "Eskaera berria"},
        {"es-CA", "CA", "Nova sol·licitud"}, {"es-GA", "GL", "Novo pedido"}, {"ga-IE", "GA", "Iarratas nua"},
        {"nb-NO", "NB", "Ny forespørsel"}, {"fi_FI", "FI", "Uusi pyyntö"},   {"de", "DE", "Neue Anfrage"},
    };
    for (const auto& c : cases) {
        RequestTexts texts(c.lingua);
        // The value is kept exactly as given, with its case and separator: for "en_US" this stays
        // "en_US" while `code()` is "US".
        EXPECT_EQ(texts.lingua(), c.lingua);
        EXPECT_EQ(texts.code(), c.code) << c.lingua;
        EXPECT_EQ(texts["title"], c.title) << c.lingua;
    }
    // GL shares its PT title; its own words show elsewhere.
    EXPECT_EQ(RequestTexts("es-GA")["origin"], "Orixe");
}

// The identifier takes the place of "{id}" wherever the language has it: 123 gives "Rascunho #123
// guardado." in Portuguese and "#123 zirriborroa gorde da." in Basque. An empty identifier is no
// error and leaves the "#" standing alone.
TEST(RequestTexts, WithIdReplacesEveryPlaceholderVerbatim) {
    struct Case {
        const char* lingua;
        const char* key;
        // Text rather than a number, which is what lets the cases pass blanks, an empty value and
        // even the placeholder itself.
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {"PT", "saved", "123", "Rascunho #123 guardado."},
        {"EU", "saved", "123", "#123 zirriborroa gorde da."},
        {"GA", "saved", "123", "Sábháladh an dréacht #123."},
        {"PT", "required", "77", "Pedido #77 requerido. Aguarda registo pelo transportador."},
        {"FR", "required", "9", "Demande #9 envoyée. En attente d’enregistrement par le transporteur."},
        {"US", "saved", "5", "Draft #5 saved."},
        // The identifier is inserted as is: no trimming, no second pass over "{id}" inside it.
        {"PT", "saved", "{id}", "Rascunho #{id} guardado."},
        {"PT", "saved", "a{id}b", "Rascunho #a{id}b guardado."},
        {"PT", "saved", " 7 ", "Rascunho # 7  guardado."},
        {"PT", "saved", "", "Rascunho # guardado."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestTexts(c.lingua).withId(c.key, c.id), c.text) << c.lingua << " " << c.id;
}

// Both numbers have the same type, so swapping the arguments would still compile; the cases with
// different numbers, such as 3 and 10, are the ones that would catch it. Zero and one get no
// wording of their own: 1 and 1 give "1 of 1 agreed prices".
TEST(RequestTexts, CountFillsShownAndTotal) {
    struct Case {
        const char* lingua;
        long long shown;
        long long total;
        const char* text;
    };
    // The German case shows that numbers are written as plain digits: 1234 stays "1234", with no
    // thousands separator of the language.
    const Case cases[] = {
        {"PT", 3, 10, "3 de 10 preços combinados"},
        {"PT", 0, 0, "0 de 0 preços combinados"},
        {"GA", 3, 10, "Praghsanna comhaontaithe 3 de 10"},
        {"EU", 12, 40, "12 / 40 adostutako prezio"},
        {"en_US", 1, 1, "1 of 1 agreed prices"},
        {"DE", 1234, 56789, "1234 von 56789 vereinbarten Preisen"},
    };
    for (const auto& c : cases) EXPECT_EQ(RequestTexts(c.lingua).count(c.shown, c.total), c.text) << c.lingua;
}

// The tag follows from the code, not from the region in the language value: "es-GA" becomes GL and
// so "gl-ES", while "GA" is "ga-IE". Case does not matter, as "en_us" gives "en-US".
TEST(RequestTexts, LocaleFollowsTheCode) {
    struct Case {
        const char* lingua;
        const char* tag;
    };
    // Codes without texts of their own differ here: "BR" and "en_us" keep a locale of their own,
    // "pt-BR" and "en-US", although they share the Portuguese and English texts. "ZH" and "xx-YY"
    // fall back to "pt-PT", which goes with the Portuguese texts they show.
    const Case cases[] = {
        {"EK", "eu-ES"}, {"en_us", "en-US"}, {"", "pt-PT"},  {"BR", "pt-BR"}, {"GB", "en-GB"},
        {"GA", "ga-IE"}, {"es-GA", "gl-ES"}, {"nb", "nb-NO"}, {"ZH", "pt-PT"}, {"xx-YY", "pt-PT"},
    };
    for (const auto& c : cases) EXPECT_EQ(RequestTexts(c.lingua).locale().tag(), c.tag) << c.lingua;
}

}  // namespace
}  // namespace carrimo
