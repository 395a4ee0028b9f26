// The profile service over real HTTP: the exact message bytes and headers
// against a loopback server, its answer rules and failures, and a full
// read-change-send round against the simulator.
#include <gtest/gtest.h>

#include <regex>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "services/entity_profile_service.h"
#include "services/transport_service.h"
#include "tests/support/soap_text.h"
#include "tests/service/redirect_server.h"
#include "tests/service/soap_test_server.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;
using testing::soapAnswer;

// The embedded profile is escaped and travels as text, so it is parsed separately from the answer
// around it and can be malformed while the answer stays well-formed. `canEdit` and `error` go in
// unescaped, which lets a case pass " 1" or a different Error element.
std::string profileAnswer(const std::string& embedded, const std::string& canEdit = "1",
                          const std::string& error = "<Error>0</Error>") {
    return soapAnswer("<Resposta xmlns=\"\"><Name>Transportes Sé</Name><CanEdit>" + canEdit + "</CanEdit><Profile>" +
                      testing::xmlText(embedded) + "</Profile>" + error + "</Resposta>");
}

// Deliberately sparse: the address has one of its text fields, and the second contact has nothing
// but an id, so the tests can see what absent elements turn into.
const std::string kEmbedded =
    "<Profile><RequestOnly>1</RequestOnly><Pending>0</Pending><Addresses><Address><Id>1</Id><Version>3</Version>"
    "<Editable>1</Editable><Morada1>Rua</Morada1></Address></Addresses><Contacts><Contact><Id>11</Id>"
    "<Name>Ana</Name><Editable>0</Editable></Contact><Contact><Id>12</Id></Contact></Contacts></Profile>";

class ProfileServiceTest : public testing::SoapServerTest {
protected:
    // A fixed session id lets the load test write out the whole expected message.
    Session session{{"Sessao", "5f0c1a2b-0000-4000-8000-00000000abcd"}, {"Lingua", "PT"}};
    // In `await(service()->load())` the returned pointer lives until the end of the full
    // expression, so the service outlasts the exchange. A test that holds the task in a variable
    // must hold the service in one too.
    std::unique_ptr<EntityProfileService> service(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        return std::make_unique<EntityProfileService>(session, EntityProfileOptions{nullptr, limit});
    }
    static std::string codeOf(const Task<EntityProfile>& t) { return failureOf(t); }
};

TEST_F(ProfileServiceTest, LoadSendsTheExactMessageAndReadsTheProfile) {
    answer(profileAnswer(kEmbedded));
    // Taken in microseconds on both sides of the call. The number in ComId must fall between the
    // two, which shows that it is the time of sending.
    const long long before = g_get_real_time();
    const auto profile = await(service()->load());
    const long long after = g_get_real_time();

    ASSERT_EQ(server.requests.size(), 1u);
    const auto& req = server.requests[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.header("SOAPAction"), "http://carrimo.pt/Mob");
    EXPECT_EQ(req.header("Content-Type"), "text/xml; charset=utf-8");
    std::smatch m;
    // ComId changes with each call, so it is read from the message first and then put into the
    // expected text. Everything else can then be compared byte for byte.
    ASSERT_TRUE(std::regex_search(req.body, m, std::regex("ComId=\"profile-([0-9]+)\"")));
    const long long micros = std::stoll(m[1]);
    EXPECT_GE(micros, before);
    EXPECT_LE(micros, after);
    EXPECT_EQ(req.body, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                        "<Mob xmlns=\"http://carrimo.pt/\"><Session>5f0c1a2b-0000-4000-8000-00000000abcd</Session>"
                        "<job><xml xmlns=\"\" ComId=\"profile-" +
                            m[1].str() +
                            "\"><Action>Trans.Profile.Read</Action></xml></job></Mob></soap:Body></soap:Envelope>");

    EXPECT_EQ(profile.name, "Transportes Sé");
    EXPECT_TRUE(profile.mayRequest);
    EXPECT_FALSE(profile.pending);
    ASSERT_EQ(profile.addresses.size(), 1u);
    EXPECT_TRUE(profile.addresses[0].editable);
    EXPECT_EQ(profile.addresses[0].value("Morada1"), "Rua");
    // A field missing from the answer reads as empty text and is not an error.
    EXPECT_EQ(profile.addresses[0].value("Morada2"), "");
    ASSERT_EQ(profile.contacts.size(), 2u);
    EXPECT_FALSE(profile.contacts[0].editable);
    EXPECT_TRUE(profile.contacts[1].numbers.empty());
}

TEST_F(ProfileServiceTest, MayRequestNeedsBothFlags) {
    struct Case {
        const char* name;
        std::string canEdit, requestOnly;
        bool mayRequest;
    };
    // Both "1" and "true" count as set, while " 1" does not, so a flag's text is not trimmed. An
    // absent flag counts as not set.
    const Case cases[] = {
        {"both", "1", "<RequestOnly>true</RequestOnly>", true},
        {"RequestOnly absent", "1", "", false},
        {"CanEdit 0", "0", "<RequestOnly>1</RequestOnly>", false},
        {"CanEdit with a blank", " 1", "<RequestOnly>1</RequestOnly>", false},
    };
    for (const auto& c : cases) {
        answer(profileAnswer("<Profile>" + c.requestOnly + "<Pending>1</Pending></Profile>", c.canEdit));
        const auto p = await(service()->load());
        EXPECT_EQ(p.mayRequest, c.mayRequest) << c.name;
        EXPECT_TRUE(p.pending) << c.name;
        EXPECT_TRUE(p.addresses.empty() && p.contacts.empty()) << c.name;
    }
}

TEST_F(ProfileServiceTest, FailuresOfALoad) {
    // 200,000 nested elements would exhaust the stack of a reader that calls itself once per
    // level. The table expects an empty failure for this case, which means that the load succeeds.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    struct Case {
        const char* name;
        std::string body;
        unsigned status;
        std::string failure;
    };
    // The status is judged before the body, so a good profile sent with 500 still fails. Error
    // code 2 has a failure of its own, while code 6 falls back to "loadError". A fault in an
    // answer with status 200 gives "saveError" even on a read.
    const Case cases[] = {
        {"status 500 with a good body", profileAnswer(kEmbedded), 500, "loadError"},
        {"not XML", "<html>oops", 200, kInvalidAnswer},
        {"no Profile", soapAnswer("<Error>0</Error>"), 200, "loadError"},
        {"embedded profile not well-formed", profileAnswer("<Profile><Pending>1</Profile>"), 200, "loadError"},
        {"embedded profile with an unknown entity", profileAnswer("<Profile>&bogus;</Profile>"), 200, "loadError"},
        {"error code 6", profileAnswer(kEmbedded, "1", "<Error>6</Error>"), 200, "loadError"},
        {"error code 2", profileAnswer(kEmbedded, "1", "<Error>2</Error>"), 200, "readOnly"},
        {"fault on a read", soapAnswer("<faultstring>x</faultstring><Error>0</Error>"), 200, "saveError"},
        {"deeply nested embedded document", profileAnswer(deep), 200, ""},
    };
    for (const auto& c : cases) {
        server.requests.clear();
        answer(c.body, c.status);
        EXPECT_EQ(failureOf(service()->load()), c.failure) << c.name;
        // The list is cleared for each case, so a count of one shows that a failed load is not
        // sent again.
        EXPECT_EQ(server.requests.size(), 1u) << c.name;
    }
}

TEST_F(ProfileServiceTest, TimeOutAndDisposeEndAPendingExchange) {
    // The last value makes the server hold the request without answering, so only the client's own
    // limit can end the exchange.
    server.reply({200, "text/xml; charset=utf-8", "", true});
    // Long enough for the request to reach the server on a busy machine.
    auto s = service(std::chrono::milliseconds(1000));
    auto load = s->load();
    ASSERT_TRUE(testing::runUntil([&] { return load.done(); }, 5000));
    EXPECT_THROW(load.get(), TimeoutError);

    // The request that timed out may still be counted, so the wait below looks for one more than
    // this number. Disposing only after the save has reached the server makes sure that a pending
    // exchange is ended.
    const auto heldBefore = server.heldCount();
    auto s2 = service();
    auto save = s2->save(profileContainer("Profile"));
    ASSERT_TRUE(testing::runUntil([&] { return server.heldCount() == heldBefore + 1; }, 5000));
    s2->dispose();
    ASSERT_TRUE(testing::runUntil([&] { return save.done(); }, 2000));
    EXPECT_TRUE(save.failed());
    EXPECT_FALSE(failureOf(s2->load()).empty());  // nothing more after dispose
}

TEST_F(ProfileServiceTest, ARedirectIsAFailedAnswerAndNotFollowed) {
    // The target of the redirect would answer with a good profile, so following it would make the
    // load succeed. The recorded paths confirm that only the first address was asked.
    testing::RedirectServer redirect("/moved", profileAnswer(kEmbedded));
    ApiEndpoint::setCurrent(redirect.address("/service.asmx"));
    EXPECT_EQ(failureOf(service()->load()), "loadError");
    EXPECT_EQ(redirect.paths, (std::vector<std::string>{"/service.asmx"}));
}

TEST_F(ProfileServiceTest, ConnectionFailureIsNotAProfileFailure) {
    // Nothing is expected to listen on port 1, so the connection itself fails. That must surface
    // as ConnectionError and not as one of the profile's failure codes.
    ApiEndpoint::setCurrent("http://127.0.0.1:1/service.asmx");
    auto s = service();
    auto load = s->load();
    ASSERT_TRUE(testing::runUntil([&] { return load.done(); }));
    EXPECT_THROW(load.get(), ConnectionError);
}

// ---------------------------------------------------------------- simulator

class ProfileSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The addresses are shared by the whole test program, so the old ones are kept for
        // TearDown. The new ones must be in place before the login, which has to reach the
        // simulator.
        saved_ = ApiEndpoint::defaultAddress();
        savedTest_ = ApiEndpoint::testAddress();
        ApiEndpoint::setAddressesForTests(sim.serviceAddress(), sim.testServiceAddress());
        session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    }
    void TearDown() override { ApiEndpoint::setAddressesForTests(saved_, savedTest_); }

    sim::CarrierSim sim;
    Session session;

private:
    std::string saved_, savedTest_;
};

TEST_F(ProfileSimTest, ChangingAnExtensionSendsOneNumberAndLeavesTheProposalPending) {
    EntityProfileService service(session);
    const auto profile = await(service.load());
    EXPECT_TRUE(profile.mayRequest);
    EXPECT_FALSE(profile.pending);
    bool editable = false, shared = false;
    // Each address sets one of the two flags, so both end up true only if the profile holds an
    // editable address as well as a shared one.
    for (const auto& a : profile.addresses) (a.editable ? editable : shared) = true;
    EXPECT_TRUE(editable && shared);
    ASSERT_FALSE(profile.contacts.empty());
    const auto& ana = profile.contacts[0];
    ASSERT_FALSE(ana.numbers.empty());

    // Starts from the texts as loaded and changes a single one. The proposal is the difference
    // from the profile, hence no address and one contact.
    auto texts = initialFieldTexts(profile);
    texts[numberExtensionKey(ana.id, ana.numbers[0].type)] = "999";
    const auto proposal = profileProposal(profile, texts);
    EXPECT_EQ(proposal.addresses, 0u);
    EXPECT_EQ(proposal.contacts, 1u);
    await(service.save(proposal.element));

    ASSERT_EQ(sim.profileProposals().size(), 1u);
    const std::string sent = sim.profileProposals()[0];
    EXPECT_NE(sent.find("<Extension>999</Extension>"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("<Address>"), std::string::npos) << sent;

    EXPECT_TRUE(await(service.load()).pending);
    // While one proposal waits, a second is refused, even with the same content. Resetting the
    // simulator's data removes the waiting one.
    EXPECT_EQ(failureOf(service.save(proposal.element)), "pending");
    sim.resetData();
    EXPECT_FALSE(await(service.load()).pending);
}

TEST_F(ProfileSimTest, EachServiceErrorCodeBecomesItsFailure) {
    EntityProfileService service(session);
    const auto profile = await(service.load());
    auto texts = initialFieldTexts(profile);
    // Mixes characters of two, three and four bytes in UTF-8, so a wrong conversion or a cut by
    // characters would show in the text that arrives.
    texts[contactNameKey(profile.contacts[0].id)] = "Ana Sé € 😀";
    const auto proposal = profileProposal(profile, texts).element;
    // Codes 6 and 1 have no failure of their own and fall back to "saveError". On a load, code 6
    // falls back to "loadError" instead.
    const std::pair<const char*, const char*> cases[] = {
        {"2", "readOnly"}, {"3", "conflict"}, {"4", "invalid"}, {"5", "shared"},
        {"7", "pending"},  {"6", "saveError"}, {"1", "saveError"},
    };
    for (const auto& [code, failure] : cases) {
        sim.setMisbehaviour("Trans.Profile.Save", {.error = code});
        EXPECT_EQ(failureOf(service.save(proposal)), failure) << code;
    }
    // A code with its own failure gives the same one on a read as on a save.
    sim.setMisbehaviour("Trans.Profile.Read", {.error = "4"});
    EXPECT_EQ(failureOf(service.load()), "invalid");
    sim.setMisbehaviour("Trans.Profile.Read", {.fault = "Servidor em manutenção"});
    EXPECT_EQ(failureOf(service.load()), "loadError");  // status 500 comes first
    sim.clearMisbehaviours();
    // None of the refused saves may have stored anything. A proposal left waiting would also make
    // the save below fail with "pending".
    EXPECT_TRUE(sim.profileProposals().empty());
    // The non-ASCII name arrives as sent.
    await(service.save(proposal));
    ASSERT_EQ(sim.profileProposals().size(), 1u);
    EXPECT_NE(sim.profileProposals()[0].find("<Name>Ana Sé € 😀</Name>"), std::string::npos);
}

}  // namespace
}  // namespace carrimo
