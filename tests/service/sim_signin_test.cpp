// Signing in against the simulator with the real sign-in code: the demo
// account and the test service give the described session records, and the
// session they carry opens the service.
#include <gtest/gtest.h>

#include "app/api_endpoint.h"
#include "services/soap_client.h"
#include "services/test_session.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;

// Only the keys are compared, in their stored order, because values such as the session id are not
// known beforehand. Tests check the values they can predict one by one.
std::vector<std::string> keys(const Session& s) {
    std::vector<std::string> out;
    for (const auto& [k, v] : s.entries()) out.push_back(k);
    return out;
}

class SimSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        // The addresses are static and shared by all tests, so the earlier pair is kept here and
        // put back afterwards.
        savedDefault_ = ApiEndpoint::defaultAddress();
        savedTest_ = ApiEndpoint::testAddress();
        ApiEndpoint::setAddressesForTests(sim.serviceAddress(), sim.testServiceAddress());
    }
    void TearDown() override {
        TestAccess::apiSelected = false;
        ApiEndpoint::setAddressesForTests(savedDefault_, savedTest_);
    }
    // The session opens the service: a summary comes back for it.
    void expectSessionWorks(const Session& s) {
        // The call is made directly with the session id, without the client service. A refused
        // session makes the awaited call throw, which fails the test, and a good one gives exactly
        // one Resumo record.
        CustomerSoap soap;
        auto doc = await(soap.call("Trans.Client.Summary", {{"Language", "PT"}}, s.get("Sessao")));
        EXPECT_EQ(CustomerSoap::rows(*doc, "Resumo").size(), 1u);
    }

    sim::CarrierSim sim;

private:
    std::string savedDefault_, savedTest_;
};

// The user name is given with a blank on each side, and the record must hold it without them. The
// language comes from the simulator's answer and is stored as a two-letter code.
TEST_F(SimSignIn, DemoCredentialsGiveTheNormalRecord) {
    const auto s = await(TransportService::login(std::string(" ") + sim::kDemoUser + " ", sim::kDemoPassword));
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Sessao", "Entity", "User", "Email", "Empresa", "Server", "Name",
                                                 "Level", "Country", "VatNumber", "Lingua"}));
    EXPECT_TRUE(isValidSession(s.get("Sessao")));
    EXPECT_EQ(s.get("Email"), sim::kDemoUser);
    EXPECT_EQ(s.get("Empresa"), "C01");
    EXPECT_EQ(s.get("Level"), "7");
    EXPECT_EQ(s.get("Lingua"), "PT");
    EXPECT_TRUE(isPositiveWholeNumber(s.get("Entity")));
    EXPECT_FALSE(s.get("Name").empty());
    expectSessionWorks(s);

    // The same user with a wrong password is refused with the text the user sees, written out here
    // instead of taken from the constant.
    EXPECT_EQ(failureOf(TransportService::login(sim::kDemoUser, "wrong")), "Utilizador ou senha inválidos.");
}

// Both steps are needed before the call: the test service must be selected, and its address must
// be the current one.
TEST_F(SimSignIn, TestServiceGivesTheTestRecord) {
    TestAccess::apiSelected = true;
    ApiEndpoint::setCurrent(ApiEndpoint::testAddress());
    const auto s = await(TestAccess::open("de-DE"));
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Sessao", "User", "Name", "Empresa", "Entity", "Server", "Level",
                                                 "Country", "Lingua", "Test", "Partner"}));
    EXPECT_TRUE(isValidSession(s.get("Sessao")));
    EXPECT_EQ(s.get("Empresa"), "x");
    EXPECT_EQ(s.get("Level"), "7");
    // The language is the one passed to open, kept whole, where the normal record would hold DE.
    EXPECT_EQ(s.get("Lingua"), "de-DE");
    EXPECT_EQ(s.get("Test"), "1");
    EXPECT_EQ(s.get("Partner"), "0");
    expectSessionWorks(s);

    // The normal service knows no test sign-in.
    ApiEndpoint::setCurrent(ApiEndpoint::defaultAddress());
    // The test service is still selected, so only the change of address can cause this refusal.
    // The message is the client's own, given before any exchange.
    EXPECT_EQ(failureOf(TestAccess::open("PT")), kTestApiNotSelected);
}

}  // namespace
}  // namespace carrimo
