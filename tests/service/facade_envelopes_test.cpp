// Every facade operation, called as the screens call it, against a server on
// loopback that records each request: the action and the parameter names
// each one really sends are those the carrier's service accepts (the
// simulator's own list of it), in its order, with the session it expects.
// A facade that drifts from the service fails here even when the client's
// catalogue and the service's list still agree with each other.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/api_endpoint.h"
#include "services/client_service.h"
#include "services/customer_request_form.h"
#include "services/entity_profile_service.h"
#include "services/finance_service.h"
#include "services/soap_client.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"
#include "tools/carrier-sim/service_operations.h"

namespace carrimo {
namespace {

using testing::runUntil;

const Session kSession{{"Sessao", "5f0c2a9e-1b7d-4c3e-9a21-7e6b0d4f8c11"}, {"Level", "7"}, {"Lingua", "GB"}};

// The job a request carries: its Session, Action and the names of the
// elements after it. The profile service writes its job as escaped text.
struct SentJob {
    std::string session, action;
    std::vector<std::string> parameters;
};

SentJob jobOf(const std::string& body) {
    SentJob sent;
    pugi::xml_document envelope, inner;
    EXPECT_TRUE(envelope.load_string(body.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << body;
    auto mob = envelope.child("soap:Envelope").child("soap:Body").child("Mob");
    sent.session = mob.child("Session").text().get();
    pugi::xml_node xml = mob.child("job").child("xml");
    if (!xml) {
        EXPECT_TRUE(inner.load_string(mob.child("job").text().get())) << body;
        xml = inner.child("xml");
    }
    for (auto p = xml.first_child(); p; p = p.next_sibling()) {
        if (p.type() != pugi::node_element) continue;
        if (std::string(p.name()) == "Action")
            sent.action = p.text().get();
        else
            sent.parameters.emplace_back(p.name());
    }
    return sent;
}

// Starts one operation; the function tells when it has finished.
template <class T>
std::function<bool()> started(Task<T> task) {
    auto held = std::make_shared<Task<T>>(std::move(task));
    return [held] { return held->done(); };
}

struct Call {
    const char* name;
    std::function<std::function<bool()>()> start;
};

Row draftRow() {
    return Row{{"Pedido", "3103"}, {"Combinado", "503"}, {"Quantidade", "3"}, {"Quantidade_Fretes", "1"}};
}

std::vector<Call> calls() {
    auto client = [] { return ClientService(kSession); };
    auto finance = [] { return FinanceService(kSession); };
    auto profile = [] { return std::make_shared<EntityProfileService>(kSession); };
    return {
        {"login", [] { return started(TransportService::login("demo@carrimo.pt", "pw")); }},
        {"test sign-in", [] { return started(TestAccess::open("GB")); }},
        {"summary", [client] { return started(client().summary()); }},
        {"history", [client] { return started(client().history("2025-01-01", "2025-01-31")); }},
        {"detail", [client] { return started(client().detail("24110")); }},
        {"files", [client] { return started(client().files("24110")); }},
        {"invoice", [client] { return started(client().invoice("24110")); }},
        {"requests", [client] { return started(client().requests()); }},
        {"cancel", [client] { return started(client().cancel("3103")); }},
        {"combined", [] { return started(TransportService::combined(kSession)); }},
        {"new request",
         [] {
             RequestFormInputs inputs;
             inputs.number = "503";
             inputs.quantity = "3";
             auto form = std::make_shared<CustomerRequestFormState>(kSession, inputs);
             auto done = started(form->send(false));
             return std::function<bool()>([form, done] { return done(); });
         }},
        {"continued draft",
         [] {
             auto form = std::make_shared<CustomerRequestFormState>(kSession, RequestFormInputs::fromDraft(draftRow()));
             auto done = started(form->send(true));
             return std::function<bool()>([form, done] { return done(); });
         }},
        {"statement", [finance] { return started(finance().read("%", false, "2025-01-01", "2025-01-31")); }},
        {"documents", [finance] { return started(finance().read("%", true, "2025-01-01", "2025-01-31")); }},
        {"addresses", [finance] { return started(finance().addresses()); }},
        {"print",
         [finance] {
             return started(finance().printDocument(Row{{"Documento", "70010"}, {"Tipo_Documento", "FT"}}));
         }},
        {"profile read",
         [profile] {
             auto service = profile();
             auto done = started(service->load());
             return std::function<bool()>([service, done] { return done(); });
         }},
        {"profile save",
         [profile] {
             auto service = profile();
             ProfileElement changes = profileElement("Profile", "");
             auto done = started(service->save(std::move(changes)));
             return std::function<bool()>([service, done] { return done(); });
         }},
    };
}

class FacadeEnvelopesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both addresses here, and the test service chosen, so the test
        // sign-in goes out too.
        ApiEndpoint::setAddressesForTests(server.address(), server.address());
        ApiEndpoint::setCurrent(server.address());
        TestAccess::apiSelected = true;
        server.reply({200, "text/xml; charset=utf-8", testing::soapAnswer("<Resposta><Error>0</Error></Resposta>"),
                      false});
    }
    void TearDown() override {
        TestAccess::apiSelected = false;
        ApiEndpoint::resetForTests();
    }
    testing::SoapTestServer server;
};

TEST_F(FacadeEnvelopesTest, EachOperationSendsTheActionAndParametersTheServiceAccepts) {
    std::set<std::string> sent;
    for (const Call& call : calls()) {
        SCOPED_TRACE(call.name);
        const auto before = server.requests.size();
        auto done = call.start();
        ASSERT_TRUE(runUntil([&] { return done(); })) << "did not finish";
        ASSERT_EQ(server.requests.size(), before + 1) << "one request per operation";
        const SentJob job = jobOf(server.requests.back().body);
        const auto* accepted = sim::findServiceOperation(job.action);
        ASSERT_NE(accepted, nullptr) << "an action the service does not know: " << job.action;
        sent.insert(job.action);
        EXPECT_EQ(job.session, accepted->beforeSignIn ? std::string(kNoSession) : kSession.get("Sessao"));
        // The profile actions carry a job of their own layout, which the
        // service reads as a whole.
        if (accepted->ownEnvelope) continue;
        EXPECT_EQ(job.parameters, std::vector<std::string>(accepted->parameters.begin(), accepted->parameters.end()));
    }
    // Every action the service offers is sent by some facade.
    std::set<std::string> offered;
    for (const auto& op : sim::serviceOperations()) offered.insert(std::string(op.action));
    EXPECT_EQ(sent, offered);
}

}  // namespace
}  // namespace carrimo
