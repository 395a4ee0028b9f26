// The transport and finance operations against a real server on loopback
// that records each request: the exact job each one sends, and how each
// reads (or refuses) the answer.
#include "app/errors.h"
#include "services/client_service.h"
#include "services/finance_service.h"
#include "tests/service/soap_test_server.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;
using testing::soapAnswer;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Level 7 is let through to the finance operations, and Lingua GB is what appears as Language GB
// in the jobs and as en-GB in print addresses.
const Session kSession{{"Sessao", "5f0c2a9e-1b7d-4c3e-9a21-7e6b0d4f8c11"}, {"Level", "7"}, {"Lingua", "GB"}};

class TransportCalls : public testing::SoapServerTest {
protected:
    // Looks at the latest job, so it has to follow the awaited call it checks. Parameters are
    // compared as an ordered list of pairs: the same names and values in another order fail.
    void expectJob(const char* action, const Pairs& parameters) {
        const auto job = server.lastJob();
        EXPECT_EQ(job.action, action);
        EXPECT_EQ(job.session, kSession.get("Sessao"));
        EXPECT_EQ(job.parameters, parameters);
    }
};

// A complete print answer. The expected address takes s, e, t, d, p and r from Sessao, Empresa,
// Tipo_Documento, Documento, Pais and Relatorio; c is the one value that comes from the caller's
// session instead.
const std::string kPrintValues =
    "<Impressao><Servidor>print.carrimo.pt/Report</Servidor><Relatorio>FT_A4</Relatorio><Empresa>C01</Empresa>"
    "<Documento>70010</Documento><Tipo_Documento>FT</Tipo_Documento><Pais>PT</Pais><Sessao>p-9</Sessao></Impressao>";

TEST_F(TransportCalls, HistorySendsTheRangeAndKeepsAnswerOrder) {
    // The Agenda values 9, 3, 5 are out of order on purpose of the check: sorting either way would
    // show. The third record has no Estado, and its row simply lacks that field.
    answer(soapAnswer("<T><Agenda>9</Agenda><Estado>F</Estado></T><T><Agenda>3</Agenda><Estado>C</Estado></T>"
                      "<T><Agenda>5</Agenda></T>"));
    const auto rows = await(ClientService(kSession).history("2025-03-03", "2025-06-01"));
    expectJob("Trans.Client.History", {{"Language", "GB"}, {"Data_Inicio", "2025-03-03"}, {"Data_Fim", "2025-06-01"}});
    EXPECT_EQ(rows, (std::vector<Row>{{{"Agenda", "9"}, {"Estado", "F"}}, {{"Agenda", "3"}, {"Estado", "C"}},
                                      {{"Agenda", "5"}}}));
    // An answer without records is an empty history, not a failure.
    answer(soapAnswer("<Nada/>"));
    EXPECT_TRUE(await(ClientService(kSession).history("2025-03-03", "2025-06-01")).empty());
}

TEST_F(TransportCalls, DetailNeedsExactlyOneRecord) {
    answer(soapAnswer("<T><Agenda>4711</Agenda><Documento_Cliente>12</Documento_Cliente></T>"));
    const auto row = await(ClientService(kSession).detail("4711"));
    expectJob("Trans.Client.Detail", {{"Language", "GB"}, {"Agenda", "4711"}});
    EXPECT_EQ(row, (Row{{"Agenda", "4711"}, {"Documento_Cliente", "12"}}));

    // Neither no record nor two records will do; with two, the first is not picked silently.
    for (const char* body : {"<Nada/>", "<T><Agenda>1</Agenda></T><T><Agenda>2</Agenda></T>"}) {
        answer(soapAnswer(body));
        EXPECT_EQ(failureOf(ClientService(kSession).detail("4711")), "Transport not found") << body;
    }
}

TEST_F(TransportCalls, FilesAreTheFicheiroRecords) {
    // The empty Nome_Ficheiro has to survive as a field with an empty value, unlike an element
    // that is absent, which leaves no field at all.
    answer(soapAnswer("<A><Ficheiro>1</Ficheiro><Nome_Ficheiro/><URL>https://f/File/a_1.pdf</URL></A>"
                      "<A><Ficheiro>2</Ficheiro><Nome_Ficheiro>Guia</Nome_Ficheiro><URL>u2</URL></A>"));
    const auto files = await(ClientService(kSession).files("4711"));
    expectJob("Trans.Client.Files", {{"Language", "GB"}, {"Agenda", "4711"}});
    EXPECT_EQ(files, (std::vector<Row>{{{"Ficheiro", "1"}, {"Nome_Ficheiro", ""}, {"URL", "https://f/File/a_1.pdf"}},
                                       {{"Ficheiro", "2"}, {"Nome_Ficheiro", "Guia"}, {"URL", "u2"}}}));
    // No files is a normal answer here, whereas detail() fails on the same body.
    answer(soapAnswer("<Nada/>"));
    EXPECT_TRUE(await(ClientService(kSession).files("4711")).empty());
}

TEST_F(TransportCalls, InvoiceGivesThePrintAddressInTheSessionsLocale) {
    answer(soapAnswer(kPrintValues));
    EXPECT_EQ(await(ClientService(kSession).invoice("4711")),
              "https://print.carrimo.pt/Report?s=p-9&e=C01&t=FT&d=70010&p=PT&c=en-GB&r=FT_A4");
    expectJob("Trans.Client.Invoice", {{"Language", "GB"}, {"Agenda", "4711"}});

    // A test session's tag gives the code, and the code the locale.
    Session test = kSession;
    test.set("Lingua", "en-US");
    answer(soapAnswer(kPrintValues));
    // The ampersands on both sides make sure the whole value of c is matched, not just its
    // beginning.
    EXPECT_NE(await(ClientService(test).invoice("1")).find("&c=en-US&"), std::string::npos);

    // Documento, Tipo_Documento, Pais and Sessao are missing too, but the message names just one
    // field, Empresa.
    answer(soapAnswer("<Impressao><Servidor>x</Servidor><Relatorio>R</Relatorio></Impressao>"));
    EXPECT_EQ(failureOf(ClientService(kSession).invoice("4711")), "Incomplete print response: Empresa");
    std::string plain = kPrintValues;
    plain.replace(plain.find("print.carrimo.pt"), 0, "http://");
    answer(soapAnswer(plain));
    EXPECT_EQ(failureOf(ClientService(kSession).invoice("4711")), "Invalid HTTPS print server");
}

// Adds nothing to the base; it gives the finance tests a suite name of their own while they share
// expectJob().
class FinanceCalls : public TransportCalls {};

TEST_F(FinanceCalls, StatementAndDocumentsSendTheRangeAndAddress) {
    // Amounts here use a point for thousands and a comma for decimals. The running balance is
    // 10,00 after the first row and 10 + 1234.50 = 1244.5000 after the second, whose empty credit
    // counts as zero.
    const std::string statement =
        "<M><Empresa>C01</Empresa><Descricao>Saldo</Descricao><Valor_Debito>10,00</Valor_Debito>"
        "<Valor_Credito>0</Valor_Credito><Documento>-1</Documento><Sistema>1</Sistema></M>"
        "<M><Empresa>C01</Empresa><Descricao>FT 7</Descricao><Valor_Debito>1.234,50</Valor_Debito>"
        "<Valor_Credito></Valor_Credito><Documento>7</Documento><Sistema>0</Sistema></M>";
    answer(soapAnswer(statement));
    // The second argument chooses the job: false sends Trans.Finance.Statement, true sends
    // Trans.Finance.Debt. The first argument goes out as Morada.
    auto rows = await(FinanceService(kSession).read("%", false, "2025-01-01", "2025-03-31"));
    expectJob("Trans.Finance.Statement",
              {{"Language", "GB"}, {"Data_Inicio", "2025-01-01"}, {"Data_Fim", "2025-03-31"}, {"Morada", "%"}});
    // Stops the test here on a wrong count, since the lines below index the rows.
    ASSERT_EQ(rows.size(), 2u);
    // Statement descriptions stay as sent; the running balance follows each row.
    EXPECT_EQ(rows[0].get("Descricao"), "Saldo");
    EXPECT_EQ(rows[0].get("Subtotal"), "10.0000");
    EXPECT_EQ(rows[1].get("Subtotal"), "1244.5000");
    // The computed field is appended last, behind the fields that came from the server.
    EXPECT_EQ(rows[1].entries().back().first, "Subtotal");

    // In the debt list, rows with Sistema true have their description replaced: Documento -1
    // becomes the previous balance and Documento 0 the closing one, so x and y must not show up.
    // The balance runs 5.5, then 105.5. Adding the closing row's own 105.5 would give 211.
    const std::string documents =
        "<D><Empresa>C01</Empresa><Descricao>x</Descricao><Valor_Divida>5.5</Valor_Divida>"
        "<Documento>-1</Documento><Sistema>true</Sistema></D>"
        "<D><Empresa>C01</Empresa><Descricao>FT 7</Descricao><Valor_Divida>100</Valor_Divida>"
        "<Documento>7</Documento><Sistema>0</Sistema></D>"
        "<D><Empresa>C01</Empresa><Descricao>y</Descricao><Valor_Divida>105.5</Valor_Divida>"
        "<Documento>0</Documento><Sistema>true</Sistema></D>";
    answer(soapAnswer(documents));
    rows = await(FinanceService(kSession).read("2", true, "2023-04-01", "2025-04-01"));
    expectJob("Trans.Finance.Debt",
              {{"Language", "GB"}, {"Data_Inicio", "2023-04-01"}, {"Data_Fim", "2025-04-01"}, {"Morada", "2"}});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].get("Descricao"), "Previous balance");
    EXPECT_EQ(rows[1].get("Descricao"), "FT 7");
    EXPECT_EQ(rows[2].get("Descricao"), "Closing balance");
    EXPECT_EQ(rows[0].get("Subtotal"), "5.5000");
    EXPECT_EQ(rows[2].get("Subtotal"), "105.5000");  // the closing line adds nothing

    // Two commas cannot be read as an amount, and one such value fails the whole read instead of
    // dropping the row or counting it as zero.
    answer(soapAnswer("<M><Empresa>C01</Empresa><Valor_Debito>12,3,4</Valor_Debito></M>"));
    EXPECT_EQ(failureOf(FinanceService(kSession).read("%", false, "2025-01-01", "2025-03-31")),
              "Valor monetário inválido na conta corrente");
}

TEST_F(FinanceCalls, AddressesAndPrint) {
    answer(soapAnswer("<A><Codigo_Morada>1</Codigo_Morada><Morada>Sede</Morada></A>"
                      "<A><Codigo_Morada>2</Codigo_Morada><Morada>Armazém</Morada></A>"));
    EXPECT_EQ(await(FinanceService(kSession).addresses()),
              (std::vector<Row>{{{"Codigo_Morada", "1"}, {"Morada", "Sede"}}, {{"Codigo_Morada", "2"}, {"Morada", "Armazém"}}}));
    expectJob("Trans.Finance.Addresses", {{"Language", "GB"}});

    answer(soapAnswer(kPrintValues));
    // Of the row, only Documento is sent; Sistema does not appear in the job checked below.
    EXPECT_EQ(await(FinanceService(kSession).printDocument(Row{{"Documento", "70010"}, {"Sistema", "0"}})),
              "https://print.carrimo.pt/Report?s=p-9&e=C01&t=FT&d=70010&p=PT&c=en-GB&r=FT_A4");
    expectJob("Trans.Finance.Print", {{"Language", "GB"}, {"Documento", "70010"}});

    // The scheme is https this time, but the server address already carries a query, and it is
    // refused with the same message as a plain http one.
    answer(soapAnswer("<Impressao><Servidor>https://print.carrimo.pt/?a=1</Servidor><Relatorio>R</Relatorio>"
                      "<Empresa>C</Empresa><Documento>1</Documento><Tipo_Documento>FT</Tipo_Documento><Pais>PT</Pais>"
                      "<Sessao>s</Sessao></Impressao>"));
    EXPECT_EQ(failureOf(FinanceService(kSession).printDocument(Row{{"Documento", "1"}})), "Invalid HTTPS print server");
}

TEST_F(FinanceCalls, WithoutFullAccessNothingIsSent) {
    // A usable answer stands ready, so a call that did slip through would reach the server and be
    // seen in its requests.
    answer(soapAnswer("<Ok>1</Ok>"));
    // An empty level is refused just like one that is too low.
    for (const char* level : {"5", ""}) {
        Session limited = kSession;
        limited.set("Level", level);
        const FinanceService finance(limited);
        EXPECT_EQ(failureOf(finance.read("%", false, "2025-01-01", "2025-03-31")), "FINANCE_ACCESS_DENIED");
        EXPECT_EQ(failureOf(finance.read("%", true, "2025-01-01", "2025-03-31")), "FINANCE_ACCESS_DENIED");
        EXPECT_EQ(failureOf(finance.addresses()), "FINANCE_ACCESS_DENIED");
        EXPECT_EQ(failureOf(finance.printDocument(Row{{"Documento", "7"}})), "FINANCE_ACCESS_DENIED");
    }
    // A row that is not a printable document is refused the same way.
    for (const Row& row : {Row{{"Documento", "0"}, {"Sistema", "1"}}, Row{{"Documento", "7"}, {"Anulado", "1"}}})
        EXPECT_EQ(failureOf(FinanceService(kSession).printDocument(row)), "FINANCE_ACCESS_DENIED");
    // Covers all the calls above: the refusal comes before anything goes over the network.
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(FinanceCalls, EachOperationTakesAFreshExchangeFromTheFinanceFactory) {
    int made = 0;
    // The factory is static and so shared with the tests that run later, which is why it is saved
    // here and put back below.
    const auto saved = FinanceService::soapFactory;
    FinanceService::soapFactory = [&] {
        ++made;
        return std::make_unique<CustomerSoap>();
    };
    answer(soapAnswer("<A><Codigo_Morada>1</Codigo_Morada></A>"));
    const FinanceService finance(kSession);
    // Two calls on the same service object: an exchange kept and reused between them would leave
    // the count at 1.
    await(finance.addresses());
    await(finance.addresses());
    // An empty session is refused before the factory is asked, so this call does not add to the
    // count.
    EXPECT_EQ(failureOf(FinanceService(Session{}).addresses()), "FINANCE_ACCESS_DENIED");
    FinanceService::soapFactory = saved;
    // One exchange for each of the two permitted calls and none for the refused one.
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace carrimo
