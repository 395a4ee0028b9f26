// Requests against the simulator with the real client code: every outcome of
// the request form, and the simulator keeping drafts, confirmed requests and
// the home summary's counters consistent while it runs.
#include <gtest/gtest.h>

#include "app/api_endpoint.h"
#include "services/client_service.h"
#include "services/customer_request_form.h"
#include "services/customer_requests.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;

// GoogleTest builds a new fixture for each test, so each one has its own simulator. That is why
// the first request saved in a test can be expected to have the number 3201.
class SimRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // The address must be set first, because the sign-in and the price read go to the current
        // one. The prices in turn need the session that the sign-in returns.
        ApiEndpoint::setCurrent(sim.serviceAddress());
        session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        prices = await(TransportService::combined(session));
        // The helper below takes the first price, which would be undefined on an empty list. A
        // fatal failure here also keeps the test body from running.
        ASSERT_FALSE(prices.empty());
    }
    void TearDown() override {
        // The factory is static, so the short time limit set by one of the tests would otherwise
        // stay in force for the others.
        CustomerRequestFormState::soapFactory = defaultSoap;
        ApiEndpoint::resetForTests();
    }

    // Each call gives a new, unsaved form for the same price with a valid quantity, so a test sets
    // only the values it is about.
    std::unique_ptr<CustomerRequestFormState> form() {
        auto f = std::make_unique<CustomerRequestFormState>(session, RequestFormInputs::fromPrice(prices.front()));
        f->values.quantity = "12";  // the price words its quantity ("24 paletes")
        return f;
    }
    std::vector<Row> requests() { return await(ClientService(session).requests()); }
    // Each call reads the list from the service again and returns a copy of the row. A row fetched
    // earlier does not follow later changes, and an unknown number gives an empty optional.
    std::optional<Row> request(const std::string& pedido) {
        for (auto& r : requests())
            if (r.get("Pedido") == pedido) return r;
        return std::nullopt;
    }
    // Whether the request is listed in a mode, by the lists' own rules.
    bool listedIn(RequestsMode mode, const std::string& pedido) {
        // The rows are kept in a variable because listedRequests returns positions in this list,
        // not the rows themselves.
        const auto rows = requests();
        for (auto i : listedRequests(rows, mode, {}))
            if (rows[i].get("Pedido") == pedido) return true;
        return false;
    }
    Row summary() { return await(ClientService(session).summary()).summary; }

    sim::CarrierSim sim;
    Session session;
    std::vector<CombinedPrice> prices;
};

// One request is followed from draft to confirmed. After each step the list and the counters of
// the summary must agree on where it is.
TEST_F(SimRequests, ADraftIsListedConfirmedAndCountedAsItMoves) {
    const auto before = summary();
    auto draftForm = form();
    auto& draft = *draftForm;
    draft.values.guide = "GT-77";
    await(draft.send(false));
    ASSERT_EQ(draft.outcome(), RequestOutcome::Saved) << draft.message();
    EXPECT_EQ(draft.message(), "Rascunho #3201 guardado.");

    auto row = request("3201");
    // The row is dereferenced from here on, so the test has to stop when the request is missing.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->get("Combinado"), prices.front().number);
    EXPECT_EQ(row->get("Guia_Transporte"), "GT-77");
    EXPECT_TRUE(listedIn(RequestsMode::Drafts, "3201"));
    EXPECT_FALSE(listedIn(RequestsMode::Confirmed, "3201"));
    auto now = summary();
    // The counter is compared with its earlier value, so the test does not depend on how many
    // drafts the simulator starts with.
    EXPECT_EQ(std::stol(now.get("Rascunhos")), std::stol(before.get("Rascunhos")) + 1);

    // Continue it and confirm.
    CustomerRequestFormState continued(session, RequestFormInputs::fromDraft(*row));
    EXPECT_EQ(continued.values.guide, "GT-77");
    // Only the freights are changed. The rest comes from the draft row, and the message below must
    // name 3201 again, as the draft is updated and not copied.
    continued.values.freights = "3";
    await(continued.send(true));
    ASSERT_EQ(continued.outcome(), RequestOutcome::Saved) << continued.message();
    EXPECT_EQ(continued.message(), "Pedido #3201 requerido. Aguarda registo pelo transportador.");
    row = request("3201");
    ASSERT_TRUE(row);
    EXPECT_FALSE(listedIn(RequestsMode::Drafts, "3201"));
    EXPECT_TRUE(listedIn(RequestsMode::Confirmed, "3201"));
    EXPECT_EQ(row->get("Marcado"), "1");
    EXPECT_EQ(row->get("Quantidade_Fretes"), "3");
    now = summary();
    // The draft counter is back at its first value and the pending one is higher by one: the
    // request has moved from one to the other and is not counted twice.
    EXPECT_EQ(now.get("Rascunhos"), before.get("Rascunhos"));
    EXPECT_EQ(std::stol(now.get("Pendentes")), std::stol(before.get("Pendentes")) + 1);

    // A confirmed request can no longer be cancelled; it stays.
    EXPECT_NE(failureOf(ClientService(session).cancel("3201")), "");
    EXPECT_TRUE(request("3201"));
}

TEST_F(SimRequests, CancellingADraftRemovesItAndItsCount) {
    auto draftForm = form();
    auto& draft = *draftForm;
    await(draft.send(false));
    ASSERT_TRUE(draft.saved()) << draft.message();
    // The counters are read after the save, so they already include the draft and the expected
    // change is minus one.
    const auto before = summary();
    EXPECT_EQ(failureOf(ClientService(session).cancel("3201")), "");
    EXPECT_FALSE(request("3201"));
    EXPECT_FALSE(listedIn(RequestsMode::Drafts, "3201"));
    EXPECT_EQ(std::stol(summary().get("Rascunhos")), std::stol(before.get("Rascunhos")) - 1);
    // Gone means gone: a second cancel fails.
    EXPECT_NE(failureOf(ClientService(session).cancel("3201")), "");
}

// The simulator answers with the number 0 and keeps nothing, as the unchanged list size shows. The
// same form can then save normally, which adds exactly one request.
TEST_F(SimRequests, AnUnconfirmedNumberLetsTheUserSaveAgain) {
    const auto count = requests().size();
    sim.setUnconfirmedSave("0");
    auto fForm = form();
    auto& f = *fForm;
    await(f.send(false));
    EXPECT_EQ(f.outcome(), RequestOutcome::Unconfirmed);
    EXPECT_EQ(f.message(), "O serviço não confirmou o número do pedido.");
    EXPECT_TRUE(f.canSave());
    EXPECT_EQ(requests().size(), count);
    sim.setUnconfirmedSave(std::nullopt);
    await(f.send(false));
    EXPECT_EQ(f.outcome(), RequestOutcome::Saved);
    EXPECT_EQ(requests().size(), count + 1);
}

// A new request uses the save action even when it is confirmed at once with send(true), so the
// fault is attached to that action.
TEST_F(SimRequests, AFailureKeepsTheValuesAndAllowsARetry) {
    sim.setMisbehaviour("Trans.CustomerRequest.Save", {.fault = "Servidor em manutenção"});
    auto fForm = form();
    auto& f = *fForm;
    f.values.originPhone = "+351 234 000 111";
    await(f.send(true));
    EXPECT_EQ(f.outcome(), RequestOutcome::Error);
    EXPECT_EQ(f.message(), "Não foi possível guardar o pedido. Tente novamente.");
    EXPECT_EQ(f.values.originPhone, "+351 234 000 111");
    EXPECT_TRUE(f.canSave());
    sim.clearMisbehaviours();
    await(f.send(true));
    EXPECT_EQ(f.outcome(), RequestOutcome::Saved);
    // The retry sends the phone number typed before the failure. The request is number 3201, so
    // the failed attempt used up no number.
    EXPECT_EQ(request("3201")->get("Telefone_Origem"), "+351 234 000 111");
}

// After a time-out the client cannot know whether the request was kept. The form therefore refuses
// a further save, unlike after an error or an unconfirmed number.
TEST_F(SimRequests, ATimeOutForbidsAnotherSaveFromTheSameForm) {
    // The service keeps the request but answers after the client's limit.
    sim.setMisbehaviour("Trans.CustomerRequest.Save", {.delayMs = 3000});
    // The limit of 500 ms is well below the delay of 3000 ms, so the client gives up first. The
    // factory captures nothing and does not depend on this test's variables.
    CustomerRequestFormState::soapFactory = [] {
        return std::make_unique<CustomerSoap>(SoapOptions{nullptr, std::chrono::milliseconds(500)});
    };
    auto fForm = form();
    auto& f = *fForm;
    await(f.send(false));
    EXPECT_EQ(f.outcome(), RequestOutcome::Timeout);
    EXPECT_TRUE(f.timedOut());
    EXPECT_EQ(f.message(), "A resposta demorou demasiado. Confirme nos pedidos se foi guardado antes de repetir.");
    EXPECT_EQ(f.actions(), RequestActions::Back);
    EXPECT_FALSE(f.fieldsEnabled());
    // The date stays enabled although the other fields are not. While a save is running, both are
    // disabled.
    EXPECT_TRUE(f.dateEnabled());
    // With the delay gone, another save would be answered at once. The count of one below is
    // therefore due to the form and not to the simulator.
    sim.clearMisbehaviours();
    await(f.send(false));
    await(f.send(true));
    EXPECT_EQ(sim.requestCount("Trans.CustomerRequest.Save"), 1u);
    // The one request that went out is in the list: a second one would have doubled it.
    EXPECT_TRUE(request("3201"));
}

}  // namespace
}  // namespace carrimo
