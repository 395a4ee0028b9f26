// Normal and test sign-in against a real server on loopback: what is sent,
// which answers are accepted, and the session record they make.
#include "app/errors.h"
#include "services/test_session.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;
using testing::soapAnswer;

// A well-formed session id with groups of 8, 4, 4, 4 and 12 hexadecimal digits, 36 characters with
// the hyphens. The refused ids below are variations of it.
constexpr const char* kGuid = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

// The Error element holds the all-zero id and the sign-in still succeeds, so the presence of that
// element alone is no failure. The values are put in without escaping and must already be valid
// XML text.
std::string loginAnswer(const std::string& session, const std::string& entity, const std::string& enterprise,
                        const std::string& langue = "pt-PT") {
    return soapAnswer("<Error>00000000-0000-0000-0000-000000000000</Error><Session>" + session +
                      "</Session><Entity>" + entity + "</Entity><Enterprise>" + enterprise +
                      "</Enterprise><user>u17</user><Server>srv1</Server><Name>Frutas Lda</Name><level>7</level>"
                      "<Country>PT</Country><VatNumber>501234567</VatNumber><Langue>" +
                      langue + "</Langue>");
}

class SignIn : public testing::SoapServerTest {};

// The address is sent with its blanks, even though the session record holds it trimmed. The
// password contains "&" and "<" and is read back intact from the job, so it must be escaped on the
// way out.
TEST_F(SignIn, SendsTheLoginJobWithoutLanguageAndWithTheZeroSession) {
    answer(loginAnswer(kGuid, "12", "E1"));
    await(TransportService::login(" ana@x.pt ", "p&ss<"));
    auto job = server.lastJob();
    EXPECT_EQ(job.action, "Entity.User.Login");
    EXPECT_EQ(job.session, kNoSession);
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(job.parameters,
              (P{{"Services", "CarrimoApp"}, {"Email", " ana@x.pt "}, {"Password", "p&ss<"}, {"CelularId", "Mobile"}}));
}

// All three values must be acceptable at once. The refused cases change one value each and keep
// the other two valid, so each refusal has a single cause.
TEST_F(SignIn, AcceptsOnlyAValidSessionEntityAndEnterprise) {
    struct Case {
        std::string session, entity, enterprise;
        bool accepted;
    };
    // Upper-case digits and "+3" are accepted. The refused ids are all zeros, one character short,
    // one too long, missing the first hyphen, holding a "g", or empty. The one without the hyphen
    // has another at its end, so its length is still 36 and only the positions give it away.
    const Case cases[] = {
        {kGuid, "12", "E1", true},
        {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", "+3", "e", true},
        {"00000000-0000-0000-0000-000000000000", "12", "E1", false},
        {"3f2504e0-4f89-11d3-9a0c-0305e82c330", "12", "E1", false},
        {"3f2504e0-4f89-11d3-9a0c-0305e82c33011", "12", "E1", false},
        {"3f2504e04f89-11d3-9a0c-0305e82c3301-", "12", "E1", false},
        {"3g2504e0-4f89-11d3-9a0c-0305e82c3301", "12", "E1", false},
        {"", "12", "E1", false},
        {kGuid, "12", "?", false},
        {kGuid, "12", "", false},
        {kGuid, "0", "E1", false},
        {kGuid, "abc", "E1", false},
        {kGuid, "-4", "E1", false},
        {kGuid, "1.5", "E1", false},
        {kGuid, "", "E1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session + " / " + c.entity + " / " + c.enterprise);
        answer(loginAnswer(c.session, c.entity, c.enterprise));
        // Every refusal gives the same message, whichever value was wrong. The trace above names
        // the values, since the message could not tell the cases apart.
        EXPECT_EQ(failureOf(TransportService::login("ana", "pw")), c.accepted ? "" : kInvalidSignIn);
    }
}

// The entries are compared as an ordered list, so a new or moved key in the record breaks this
// test even when all the values are right.
TEST_F(SignIn, BuildsTheRecordInKeyOrderWithTheLanguageCodeOfLangue) {
    struct Case {
        std::string langue, lingua;
    };
    // The code is the part after the separator, not the language before it: "en-US" gives US. Both
    // "-" and "_" separate, and an empty value falls back to PT.
    const Case cases[] = {{"en-US", "US"}, {"", "PT"}, {"es_ES", "ES"}, {"pt-PT", "PT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        answer(loginAnswer(kGuid, "12", "E1", c.langue));
        const Session expected{{"Sessao", kGuid},      {"Entity", "12"},         {"User", "u17"},
                               {"Email", "ana@x.pt"},  {"Empresa", "E1"},        {"Server", "srv1"},
                               {"Name", "Frutas Lda"}, {"Level", "7"},           {"Country", "PT"},
                               {"VatNumber", "501234567"}, {"Lingua", c.lingua}};
        const Session got = await(TransportService::login("  ana@x.pt\t", "pw"));
        EXPECT_EQ(got.entries(), expected.entries());
    }
}

// Three failures that must stay distinct: a refusal by the service, an answer that cannot be read,
// and an error status.
TEST_F(SignIn, ReportsWrongCredentialsAndExchangeFailuresUnchanged) {
    answer(soapAnswer("<Error>1</Error>"));
    EXPECT_EQ(failureOf(TransportService::login("ana", "bad")), kWrongCredentials);
    // Status 502 occurs twice with different results. With plain text the answer counts as
    // invalid, while with a SOAP envelope the message names the status.
    answer("Bad gateway", 502, "text/plain");
    EXPECT_EQ(failureOf(TransportService::login("ana", "pw")), kInvalidAnswer);
    answer(soapAnswer(""), 502);
    EXPECT_EQ(failureOf(TransportService::login("ana", "pw")), "Não foi possível contactar o serviço (502).");
}

// The factory is static and shared by all sign-ins. It is put back before the check, also because
// the replacement refers to a local counter that is gone after the test.
TEST_F(SignIn, UsesItsFactoryOncePerSignIn) {
    int made = 0;
    auto saved = TransportService::soapFactory;
    TransportService::soapFactory = [&] {
        ++made;
        return std::make_unique<CustomerSoap>();
    };
    answer(loginAnswer(kGuid, "12", "E1"));
    await(TransportService::login("ana", "pw"));
    TransportService::soapFactory = saved;
    EXPECT_EQ(made, 1);
}

// The test server takes the place of the test address and is made current, while the default
// address stays as it was. The two are therefore different, and a test can leave the accepted
// state by switching between them.
class TestSignIn : public testing::SoapServerTest {
protected:
    void SetUp() override {
        ApiEndpoint::setAddressesForTests(ApiEndpoint::defaultAddress(), server.address());
        ApiEndpoint::setCurrent(server.address());
        TestAccess::apiSelected = true;
    }
    // The selection and the addresses are static state, so they are reset after each test to keep
    // later ones from starting with the test service selected.
    void TearDown() override {
        TestAccess::apiSelected = false;
        ApiEndpoint::resetForTests();
    }
    // The order of the arguments differs from loginAnswer, where the session comes first. All of
    // them are strings, so the compiler does not notice a swap.
    static std::string testAnswer(const std::string& enterprise, const std::string& entity, const std::string& level,
                                  const std::string& session) {
        return soapAnswer("<Session>" + session + "</Session><Enterprise>" + enterprise + "</Enterprise><Entity>" +
                          entity + "</Entity><level>" + level + "</level><user>t1</user><Name>Teste</Name>"
                          "<Server>srvT</Server><Country>ES</Country>");
    }
};

// Each condition is broken while the other holds, and then both hold. The request list is checked
// before the successful call, which shows that the refusals happen without contacting the service.
TEST_F(TestSignIn, NeedsTheTestAddressSelectedAndCurrent) {
    answer(testAnswer("x", "1", "7", kGuid));
    TestAccess::apiSelected = false;
    EXPECT_EQ(failureOf(TestAccess::open("pt-PT")), kTestApiNotSelected);
    TestAccess::apiSelected = true;
    ApiEndpoint::setCurrent(ApiEndpoint::defaultAddress());
    EXPECT_EQ(failureOf(TestAccess::open("pt-PT")), kTestApiNotSelected);
    EXPECT_TRUE(server.requests.empty());
    ApiEndpoint::setCurrent(server.address());
    EXPECT_EQ(failureOf(TestAccess::open("pt-PT")), "");
}

// The language given to open is not sent. It is used only for the session record.
TEST_F(TestSignIn, SendsTheTestLoginJob) {
    answer(testAnswer("x", "1", "7", kGuid));
    await(TestAccess::open("pt-PT"));
    auto job = server.lastJob();
    EXPECT_EQ(job.action, "Trans.Test.Login");
    EXPECT_EQ(job.session, kNoSession);
    EXPECT_EQ(job.parameters, (std::vector<std::pair<std::string, std::string>>{{"Profile", "Client"}}));
}

// The enterprise is compared without regard to case, but the level is compared as text, so "07" is
// not the same as "7". The entity must be a positive whole number, and the all-zero session is
// refused although its form is valid.
TEST_F(TestSignIn, ConfirmsOnlyATestEntitySession) {
    struct Case {
        std::string enterprise, entity, level, session;
        bool accepted;
    };
    const Case cases[] = {
        {"x", "1", "7", kGuid, true},
        {"X", "25", "7", kGuid, true},
        {"y", "1", "7", kGuid, false},
        {"x", "0", "7", kGuid, false},
        {"x", "abc", "7", kGuid, false},
        {"x", "1", "5", kGuid, false},
        {"x", "1", "07", kGuid, false},
        {"x", "1", "7", std::string(kNoSession), false},
        {"x", "1", "7", "not-a-guid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enterprise + " / " + c.entity + " / " + c.level + " / " + c.session);
        answer(testAnswer(c.enterprise, c.entity, c.level, c.session));
        // The task is kept in a variable because it is used twice: failureOf runs it to its end
        // and gives the message, and get then throws the stored error again so that its kind can
        // be checked.
        auto task = TestAccess::open("pt-PT");
        EXPECT_EQ(failureOf(task), c.accepted ? "" : kTestSessionNotConfirmed);
        if (!c.accepted) {
            try {
                task.get();
            } catch (const ServiceError& e) {
                EXPECT_EQ(e.kind(), ServiceError::Kind::Format);
            }
        }
    }
}

// The answer says "X" and the record holds "x". The language stays "es-ES" here, where a normal
// sign-in would store only the code.
TEST_F(TestSignIn, BuildsTheTestRecordInKeyOrderWithTheLanguageUnchanged) {
    answer(testAnswer("X", "25", "7", kGuid));
    // Test and Partner have no element in the answer; the sign-in adds them itself. The keys also
    // come in another order than in the normal record, and Email and VatNumber are absent.
    const Session expected{{"Sessao", kGuid},   {"User", "t1"},     {"Name", "Teste"},   {"Empresa", "x"},
                           {"Entity", "25"},    {"Server", "srvT"}, {"Level", "7"},      {"Country", "ES"},
                           {"Lingua", "es-ES"}, {"Test", "1"},      {"Partner", "0"}};
    EXPECT_EQ(await(TestAccess::open("es-ES")).entries(), expected.entries());
}

}  // namespace
}  // namespace carrimo
