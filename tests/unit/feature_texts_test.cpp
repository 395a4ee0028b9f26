// Finance, profile and assistant text tables.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/unit/table_checks.h"
#include "texts/entity_profile_texts.h"
#include "texts/finance_texts.h"
#include "texts/zelvia_texts.h"

namespace carrimo {
namespace {

// Compares the finance, profile and assistant text tables with literal expectations, and shows
// which text a language code ends up with. The table tests check the number of keys first, then
// walk the rows by index, so the order of the keys counts as well as their spelling. They read
// each Portuguese text through the class built for "PT", which covers the lookup together with the
// data. The remaining tests pass bare codes, codes with a region and unknown codes, and pin the
// fallback to Portuguese. The three classes treat "US" and "BR" differently, so an expectation
// from one can't be carried over to another.
struct KeyText {
    const char* key;
    const char* text;
};

// The literals stand in table order. A key that is added, renamed or moved in the table has to be
// changed here at the same position.
TEST(FinanceTexts, TablesAreFullWithThePtColumnAsGiven) {
    const KeyText pt[] = {
        {"statement", "Conta corrente"},
        {"debt", "Documentos em dívida"},
        {"start", "Início"},
        {"end", "Fim"},
        {"address", "Morada"},
        {"all", "Todas"},
        {"search", "Pesquisar"},
        {"date", "Data"},
        {"description", "Descrição"},
        {"debit", "Débito"},
        {"credit", "Crédito"},
        {"balance", "Saldo"},
        {"due", "Vencimento"},
        {"document", "Documento"},
        {"amount", "Valor"},
        {"outstanding", "Em dívida"},
        {"copy", "Ver segunda via"},
        {"empty", "Não existem movimentos neste período."},
        {"error", "Não foi possível consultar os dados."},
        {"retry", "Tentar novamente"},
        {"denied", "Esta opção está disponível apenas para clientes de nível 7."},
        {"dates", "Indique um intervalo de datas válido."},
        {"demo", "Modo de demonstração"},
        {"back", "Voltar"},
    };
    const auto& table = FinanceTexts::table();
    // This has to be an ASSERT: the loop runs to table.size() and indexes `pt`, so a longer table
    // would read past the end of the array.
    ASSERT_EQ(std::size(pt), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The index is printed because a row inserted in the middle makes every later position
        // differ; the first index reported is where the two lists part.
        EXPECT_EQ(table.keys[i], pt[i].key) << i;
        EXPECT_EQ(FinanceTexts("PT").lookup(pt[i].key), pt[i].text);
    }
    // Debit, credit and balance are account terms many languages share.
    testing::expectFullColumns("FinanceTexts", table.columns, {9, 10, 11});
    // Movement and document nouns are shared by several Romance languages.
    testing::expectFullColumns("FinanceTexts nouns", FinanceTexts::nouns().columns, {0, 1, 3});
}

// US has no wording of its own in this lookup and gets the English text, as BR gets the Portuguese
// one.
TEST(FinanceTexts, MainLookupReadsUsAsGbAndBrAsPt) {
    struct Case {
        const char* lingua;
        const char* key;
        const char* text;
    };
    // The codes are read without regard to case and with either separator: "en_us" gives "View
    // copy" just as "pt-BR" gives the Portuguese text. An unknown "xx" falls back to Portuguese,
    // so "back" reads "Voltar". "EK" is a known code, since it gives "Saldoa" and not the
    // Portuguese "Saldo".
    const Case cases[] = {
        {"ES", "denied", "Esta opción solo está disponible para clientes de nivel 7."},
        {"CA", "denied", "Aquesta opció només està disponible per a clients de nivell 7."},
        {"US", "statement", "Account statement"},
        {"en_us", "copy", "View copy"},
        {"BR", "debt", "Documentos em dívida"},
        {"pt-BR", "dates", "Indique um intervalo de datas válido."},
        {"xx", "back", "Voltar"},
        {"EK", "balance", "Saldoa"},
    };
    for (const auto& c : cases) EXPECT_EQ(FinanceTexts(c.lingua).lookup(c.key), c.text) << c.lingua << " " << c.key;
}

// The opening, closing and running titles come from accessors of their own, apart from the keyed
// table checked above, so every supported language is listed here again.
TEST(FinanceTexts, BalanceAndRunningTitlesHaveOwnRowsForBrAndUs) {
    struct Case {
        const char* lingua;
        const char* opening;
        const char* closing;
        const char* running;
    };
    // In a code with a region the region decides: "es-CA" gives "Saldo final" and "Saldo
    // acumulat", the CA row, where "ES" gives "Saldo posterior" and "Saldo acumulado". "xx-YY" and
    // the empty code both end at the PT row.
    const Case cases[] = {
        {"PT", "Saldo anterior", "Saldo posterior", "Saldo acumulado"},
        {"BR", "Saldo anterior", "Saldo posterior", "Saldo acumulado"},
        {"ES", "Saldo anterior", "Saldo posterior", "Saldo acumulado"},
        {"GL", "Saldo anterior", "Saldo posterior", "Saldo acumulado"},
        {"CA", "Saldo anterior", "Saldo final", "Saldo acumulat"},
        {"EU", "Aurreko saldoa", "Amaierako saldoa", "Saldo metatua"},
        {"NL", "Vorig saldo", "Eindsaldo", "Cumulatief saldo"},
        {"GA", "Iarmhéid roimhe seo", "Iarmhéid deiridh", "Iarmhéid carnach"},
        {"SV", "Ingående saldo", "Utgående saldo", "Ackumulerat saldo"},
        {"DA", "Primosaldo", "Ultimosaldo", "Akkumuleret saldo"},
        {"FI", "Alkusaldo", "Loppusaldo", "Kumulatiivinen saldo"},
        {"NB", "Inngående saldo", "Utgående saldo", "Akkumulert saldo"},
        {"GB", "Previous balance", "Closing balance", "Running balance"},
        {"US", "Previous balance", "Closing balance", "Running balance"},
        {"FR", "Solde précédent", "Solde final", "Solde cumulé"},
        {"DE", "Anfangssaldo", "Endsaldo", "Kumulierter Saldo"},
        {"IT", "Saldo precedente", "Saldo finale", "Saldo cumulativo"},
        {"en-US", "Previous balance", "Closing balance", "Running balance"},
        {"es-CA", "Saldo anterior", "Saldo final", "Saldo acumulat"},
        {"xx-YY", "Saldo anterior", "Saldo posterior", "Saldo acumulado"},
        {"", "Saldo anterior", "Saldo posterior", "Saldo acumulado"},
    };
    for (const auto& c : cases) {
        FinanceTexts texts(c.lingua);
        EXPECT_EQ(texts.balance(true), c.opening) << c.lingua;
        // The argument of balance() picks the side: true is the balance before the period, false
        // the one after it.
        EXPECT_EQ(texts.balance(false), c.closing) << c.lingua;
        EXPECT_EQ(texts.running(), c.running) << c.lingua;
        // title() answers "running" with the same text as running(), though that key is not in the
        // main table.
        EXPECT_EQ(texts.title("running"), c.running) << c.lingua;
    }
    // For the other keys title() gives the column heading. "balance" is the plain "Saldo", not the
    // opening or closing title.
    EXPECT_EQ(FinanceTexts("DE").title("due"), "Fälligkeit");
    EXPECT_EQ(FinanceTexts("PT").title("balance"), "Saldo");
}

// Only a count of exactly 1 takes the singular; 0 takes the same form as larger numbers.
TEST(FinanceTexts, RecordCountAgreesWithTheNumber) {
    struct Case {
        const char* lingua;
        // True counts documents, false counts movements.
        bool debt;
        std::size_t n;
        const char* text;
    };
    // Two languages show why the number can't just be put before a plural noun. Finnish uses a
    // special form after a number, "0 tapahtumaa" against "1 tapahtuma". Irish puts the noun first
    // with a colon, "Doiciméid: 3", but goes back to number and noun for one, "1 doiciméad".
    const Case cases[] = {
        {"PT", false, 0, "0 movimentos"},
        {"PT", false, 1, "1 movimento"},
        {"PT", true, 1, "1 documento"},
        {"PT", true, 25, "25 documentos"},
        {"FI", false, 0, "0 tapahtumaa"},
        {"FI", true, 5, "5 asiakirjaa"},
        {"FI", false, 1, "1 tapahtuma"},
        {"GA", false, 0, "Idirbhearta: 0"},
        {"GA", true, 3, "Doiciméid: 3"},
        {"GA", true, 1, "1 doiciméad"},
        {"US", false, 2, "2 movements"},
        {"BR", true, 2, "2 documentos"},
        {"EU", false, 4, "4 mugimendu"},
        {"DE", true, 2, "2 Dokumente"},
        {"NL", false, 1, "1 boeking"},
        {"SV", true, 7, "7 dokument"},
        {"xx", false, 2, "2 movimentos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinanceTexts(c.lingua).recordCount(c.debt, c.n), c.text) << c.lingua << " " << c.n;
    // records() gives the plural noun alone, with no number to agree with; the flag has the same
    // meaning as in recordCount().
    EXPECT_EQ(FinanceTexts("IT").records(false), "movimenti");
    EXPECT_EQ(FinanceTexts("DA").records(true), "dokumenter");
}

// tag() joins language and region with a hyphen and underscored() with an underscore, so the US
// case expects "en_US" where a tag would be "en-US".
TEST(FinanceTexts, LocaleFollowsTheLanguage) {
    EXPECT_EQ(FinanceTexts("PT").locale().tag(), "pt-PT");
    EXPECT_EQ(FinanceTexts("GB").locale().tag(), "en-GB");
    EXPECT_EQ(FinanceTexts("GA").locale().tag(), "ga-IE");
    EXPECT_EQ(FinanceTexts("US").locale().underscored(), "en_US");
}

// Keys such as "Morada1" and "Codigo_Postal" keep their capitals and underscores, and the index
// loop compares them letter for letter.
TEST(EntityProfileTexts, TableIsFullWithTheQuotedTexts) {
    const KeyText pt[] = {
        {"title", "Pedir alteração dos meus dados"},
        {"explain", "O envio cria um pedido para aprovação. Não altera a ficha nem os dados de acesso."},
        {"pending", "Existe um pedido pendente de aprovação."},
        {"sent", "Pedido enviado para aprovação."},
        {"send", "Enviar pedido"},
        {"loadError", "Não foi possível carregar os dados."},
        {"saveError", "Não foi possível confirmar o envio. Atualize os dados antes de tentar novamente."},
        {"readOnly", "Estes dados estão disponíveis apenas para consulta."},
        {"shared", "Dados partilhados: contacte a empresa para pedir a alteração."},
        {"empty", "Não existem moradas ou contactos disponíveis."},
        {"invalid", "Verifique os campos preenchidos."},
        {"conflict", "Os dados foram alterados. Atualize a página antes de enviar."},
        {"address", "Morada"},
        {"contact", "Contacto"},
        {"name", "Nome do contacto"},
        {"Morada1", "Rua / morada"},
        {"Numero", "Número"},
        {"Morada2", "Complemento"},
        {"Localidade", "Localidade"},
        {"Codigo_Postal", "Código postal"},
        {"Descricao_Postal", "Localidade postal"},
        {"phone", "Telefone"},
        {"mobile", "Telemóvel"},
        {"email", "Email de contacto"},
        {"extension", "Extensão"},
        {"demo", "Modo de demonstração"},
        {"noChanges", "Não existem alterações para enviar."},
    };
    const auto& table = EntityProfileTexts::table();
    // Stops the test on a size mismatch, since the loop below uses the table's size to index `pt`.
    ASSERT_EQ(std::size(pt), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table.keys[i], pt[i].key) << i;
        EXPECT_EQ(EntityProfileTexts("PT").lookup(pt[i].key), pt[i].text);
    }
    // A selection of the English column, looked up by key, so neither its order nor its length has
    // to follow the table; "send", for one, is left out.
    const KeyText gb[] = {
        {"title", "Request changes to my details"},
        {"explain",
         "Sending creates a request for approval. It does not change the official record or sign-in details."},
        {"pending", "A request is awaiting approval."},
        {"sent", "Request sent for approval."},
        {"loadError", "The details could not be loaded."},
        {"saveError", "The submission could not be confirmed. Refresh the details before trying again."},
        {"readOnly", "These details are available for viewing only."},
        {"shared", "Shared details: contact the company to request changes."},
        {"empty", "No addresses or contacts are available."},
        {"invalid", "Check the completed fields."},
        {"conflict", "The details have changed. Refresh the page before sending."},
        {"noChanges", "There are no changes to send."},
    };
    for (const auto& row : gb) EXPECT_EQ(EntityProfileTexts("GB").lookup(row.key), row.text);
    // No columns are passed as exceptions here, unlike the finance table with its shared account
    // terms.
    testing::expectFullColumns("EntityProfileTexts", table.columns);
}

// Here US and BR are not mapped to GB and PT as in FinanceTexts. They have no column of their own
// and fall back to Portuguese, which for BR happens to look the same.
TEST(EntityProfileTexts, NoUsOrBrSubstitution) {
    struct Case {
        const char* lingua;
        const char* text;
    };
    // "en" alone gives English while "en-US" gives Portuguese: the region is taken first, US has
    // no column, and the language part is not tried after it. "de-DE" gives German. Adding a US
    // mapping to this class would change the "US" and "en-US" rows.
    const Case cases[] = {
        {"PT", "Verifique os campos preenchidos."},  {"BR", "Verifique os campos preenchidos."},
        {"pt-BR", "Verifique os campos preenchidos."}, {"US", "Verifique os campos preenchidos."},
        {"en-US", "Verifique os campos preenchidos."}, {"xx", "Verifique os campos preenchidos."},
        {"", "Verifique os campos preenchidos."},    {"GB", "Check the completed fields."},
        {"en", "Check the completed fields."},       {"EK", "Egiaztatu betetako eremuak."},
        {"de-DE", "Prüfen Sie die ausgefüllten Felder."},
    };
    // Uses the index operator where the table test uses lookup(), so both ways of reading are
    // covered.
    for (const auto& c : cases) EXPECT_EQ(EntityProfileTexts(c.lingua)["invalid"], c.text) << c.lingua;
}

// Besides the full Portuguese column, a few texts in other languages are sampled to show that a
// code reaches its own column.
TEST(ZelviaTexts, TableIsFullWithThePtColumnAsGiven) {
    const KeyText pt[] = {
        {"title", "Inteligência artificial"},
        {"welcome", "Olá, seja bem-vindo! Como posso ajudar?"},
        {"model", "Modelo"},
        {"fast", "Rápido"},
        {"medium", "Médio"},
        {"question", "Escreva a sua pergunta…"},
        {"send", "Enviar"},
        {"waiting", "A responder…"},
        {"copy", "Copiar"},
        {"edit", "Reeditar"},
        {"like", "Resposta útil"},
        {"dislike", "Resposta não útil"},
        {"comment", "O que está errado na resposta?"},
        {"cancel", "Cancelar"},
        {"save", "Guardar"},
        {"saved", "Avaliação registada."},
        {"clear", "Limpar conversa"},
        {"clearQuestion", "Limpar o histórico desta conversa?"},
        {"document", "Abrir documento"},
        {"error", "Não foi possível concluir a operação. Tente novamente."},
        {"demo", "Modo de demonstração"},
    };
    const auto& table = ZelviaTexts::table();
    // Guards the indexing of `pt` in the loop below, which runs to the table's size.
    ASSERT_EQ(std::size(pt), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table.keys[i], pt[i].key) << i;
        EXPECT_EQ(ZelviaTexts("PT").lookup(pt[i].key), pt[i].text);
    }
    EXPECT_EQ(ZelviaTexts("ES")["welcome"], "¡Hola y bienvenido! ¿Cómo puedo ayudarle?");
    EXPECT_EQ(ZelviaTexts("CA")["welcome"], "Hola i benvingut! Com us puc ajudar?");
    // US reads the English text here, as in FinanceTexts and unlike EntityProfileTexts.
    EXPECT_EQ(ZelviaTexts("US")["send"], "Send");
    EXPECT_EQ(ZelviaTexts("BR")["send"], "Enviar");
    // ZH has no column, so the Portuguese text is given.
    EXPECT_EQ(ZelviaTexts("ZH")["clear"], "Limpar conversa");
    testing::expectFullColumns("ZelviaTexts", table.columns);
    // The transport word is held in a second table, so the check of the main columns above does
    // not reach it.
    testing::expectFullColumns("ZelviaTexts transport", ZelviaTexts::transportTable().columns);
}

// The word can be read by its own accessor or by key, and both must agree for every code.
TEST(ZelviaTexts, TransportWordFromItsOwnTable) {
    struct Case {
        const char* lingua;
        const char* word;
    };
    // "xx" falls back to the Portuguese word and "en_US" reads as US. Several languages share one
    // spelling, so an equal word alone doesn't prove which row was read.
    const Case cases[] = {
        {"PT", "Transportes"}, {"ES", "Transportes"}, {"GL", "Transportes"}, {"CA", "Transports"},
        {"FR", "Transports"},  {"EU", "Garraioak"},   {"DE", "Transporte"},  {"IT", "Trasporti"},
        {"NL", "Vervoer"},     {"GA", "Iompar"},      {"SV", "Transport"},   {"DA", "Transport"},
        {"NB", "Transport"},   {"GB", "Transport"},   {"FI", "Kuljetus"},    {"US", "Transport"},
        {"BR", "Transportes"}, {"xx", "Transportes"}, {"en_US", "Transport"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZelviaTexts(c.lingua).transport(), c.word) << c.lingua;
        // "transport" is not among the main table's keys listed in the test above, so lookup() has
        // to turn to the transport table for this one key.
        EXPECT_EQ(ZelviaTexts(c.lingua).lookup("transport"), c.word) << c.lingua;
    }
}

}  // namespace
}  // namespace carrimo
