// What every facade sends besides its own parameters, and the summary read,
// against a real server on loopback.
#include "app/errors.h"
#include "services/client_service.h"
#include "tests/service/soap_test_server.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;
using testing::soapAnswer;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Adds nothing to the base fixture, which starts the server and makes it the current address; it
// only gives the suite its own name.
class ClientCalls : public testing::SoapServerTest {};

TEST_F(ClientCalls, SendsLanguageFirstAndTheSessionGuid) {
    struct Case {
        const char* what;
        Session session;
        Parameters given;
        std::string session_sent;
        Pairs sent;
    };
    // The language sent is the part of Lingua after a hyphen or underscore, in upper case: pt-PT
    // gives PT and en_us gives US. A value without a separator, such as FR, goes as it is, and a
    // missing one gives PT. In the last case Language is given second with IT, yet it is sent
    // first and overrides the session's DE.
    const Case cases[] = {
        {"no Lingua reads PT", {{"Sessao", "g-1"}}, {}, "g-1", {{"Language", "PT"}}},
        {"a test session's tag", {{"Sessao", "g-1"}, {"Lingua", "pt-PT"}}, {}, "g-1", {{"Language", "PT"}}},
        {"a tag with underscore", {{"Sessao", "g-1"}, {"Lingua", "en_us"}}, {}, "g-1", {{"Language", "US"}}},
        {"no Sessao sends an empty session", {{"Lingua", "FR"}}, {}, "", {{"Language", "FR"}}},
        {"own parameters in order",
         {{"Sessao", "g-1"}, {"Lingua", "DE"}},
         {{"Data_Inicio", "2025-04-01"}, {"Data_Fim", "2025-04-30"}},
         "g-1",
         {{"Language", "DE"}, {"Data_Inicio", "2025-04-01"}, {"Data_Fim", "2025-04-30"}}},
        {"a given Language replaces the value in first place",
         {{"Sessao", "g-1"}, {"Lingua", "DE"}},
         {{"Agenda", "7"}, {"Language", "IT"}},
         "g-1",
         {{"Language", "IT"}, {"Agenda", "7"}}},
    };
    // Each pass adds one request to the server's list, in case order, so index 3 after the loop is
    // the fourth case, the one without Sessao.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(soapAnswer("<Ok>1</Ok>"));
        await(ClientService(c.session).call("History", c.given));
        // lastJob() parses the request and counts each element except Action as a parameter, which
        // is why Language appears in the expected pairs.
        auto job = server.lastJob();
        EXPECT_EQ(job.action, "Trans.Client.History");
        EXPECT_EQ(job.session, c.session_sent);
        EXPECT_EQ(job.parameters, c.sent);
    }
    // The empty session is written as an empty element, not as the zero GUID.
    EXPECT_NE(server.requests[3].body.find("<Session></Session>"), std::string::npos);
}

TEST_F(ClientCalls, TakesAFreshExchangeFromItsFactoryPerOperation) {
    int made = 0;
    // The base fixture resets only the address, so this test must put the factory back itself. The
    // replacement also refers to the local counter and must not outlive it.
    auto saved = ClientService::soapFactory;
    ClientService::soapFactory = [&] {
        ++made;
        return std::make_unique<CustomerSoap>();
    };
    answer(soapAnswer("<Ok>1</Ok>"));
    ClientService service({{"Sessao", "g"}});
    await(service.call("Requests"));
    await(service.call("Requests"));
    ClientService::soapFactory = saved;
    // Two operations on one service object make two exchanges; a service that kept its exchange
    // would give 1.
    EXPECT_EQ(made, 2);
}

TEST_F(ClientCalls, SummaryNeedsExactlyOneSummaryRecord) {
    // The chart records come flat, without an element around each one. A new record starts at each
    // Grafico, so these six elements make two rows.
    const std::string charts =
        "<Grafico>Todos</Grafico><Carga>Fruta</Carga><Valor>3</Valor>"
        "<Grafico>Peso30</Grafico><Carga>Peixe</Carga><Valor>2.5</Valor>";
    answer(soapAnswer("<Dados><Resumo/><Transportes>4</Transportes><Divida>10.5</Divida></Dados>" + charts));
    auto result = await(ClientService({{"Sessao", "g"}, {"Lingua", "GB"}}).summary());
    EXPECT_EQ(server.lastJob().action, "Trans.Client.Summary");
    EXPECT_EQ(server.lastJob().parameters, (Pairs{{"Language", "GB"}}));
    // The empty Resumo that marks the summary record stays in the row as a field with an empty
    // value.
    EXPECT_EQ(result.summary, (Row{{"Resumo", ""}, {"Transportes", "4"}, {"Divida", "10.5"}}));
    EXPECT_EQ(result.charts, (std::vector<Row>{{{"Grafico", "Todos"}, {"Carga", "Fruta"}, {"Valor", "3"}},
                                               {{"Grafico", "Peso30"}, {"Carga", "Peixe"}, {"Valor", "2.5"}}}));

    // No summary record and two of them must fail alike, so taking the first one found would not
    // pass.
    for (const std::string& body : {soapAnswer(charts), soapAnswer("<A><Resumo/></A><B><Resumo/></B>")}) {
        answer(body);
        // The task is kept because its failure is read twice, once for the text and once for the
        // kind; get() rethrows it each time.
        auto task = ClientService({{"Sessao", "g"}}).summary();
        EXPECT_EQ(failureOf(task), "Invalid summary");
        try {
            task.get();
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.kind(), ServiceError::Kind::Format);
        }
    }
}

}  // namespace
}  // namespace carrimo
