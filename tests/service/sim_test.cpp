// The simulator itself, spoken to with plain libsoup over loopback: sign-in
// answers, refusals of bad requests, the misbehaviour switches and the state
// it keeps.
#include <gtest/gtest.h>

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "build_config.h"
#include "services/catalogue.h"
#include "tests/support/soap_text.h"
#include "tools/carrier-sim/service_operations.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace {

using carrimo::sim::CarrierSim;
using carrimo::sim::Misbehaviour;

// Sent as the session before signing in. It also has a second use: a successful sign-in on the
// normal service carries it as the text of its Error element.
constexpr const char* kZero = "00000000-0000-0000-0000-000000000000";

// The result of one request, filled in two steps: onRead writes the body or the failure and then
// done, and Client::finish adds status and content type. It must stay alive until done is set,
// because onRead writes to it through a bare pointer.
struct Exchange {
    bool done = false;
    bool failed = false;  // no complete answer
    unsigned status = 0;
    std::string contentType;
    std::string body;
};

// Ends an exchange started with soup_session_send_and_read_async. A reply with status 500 still
// arrives as bytes, so failed means that the transport broke down, not that the server refused the
// request.
void onRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* ex = static_cast<Exchange*>(data);
    GError* error = nullptr;
    GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
    if (bytes) {
        gsize size = 0;
        const auto* p = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // GLib may return a null pointer for an empty block, which the string must not be given,
        // hence the fallback with size zero.
        ex->body.assign(p ? p : "", size);
        g_bytes_unref(bytes);
    } else {
        ex->failed = true;
        g_clear_error(&error);
    }
    // Set last and on both paths, since finish loops until it sees this and would otherwise never
    // return.
    ex->done = true;
}

// Sends POST requests through one session. post waits for the answer; start and finish split this
// in two for a test that has to do something while a request is pending.
class Client {
public:
    // The inactivity limit only keeps a broken simulator from hanging the run.
    Client() : session_(soup_session_new_with_options("timeout", 20, nullptr)) {}
    ~Client() { g_object_unref(session_); }

    // Starts a POST; the exchange completes while the main context runs.
    SoupMessage* start(Exchange& ex, const std::string& url, const std::string& body,
                       const char* contentType = "text/xml; charset=utf-8",
                       std::string soapAction = std::string(carrimo::build::kServiceNamespace) + "Mob") {
        // The caller gets the reference to the message and has to hand it to finish, which reads
        // the response headers and then releases it.
        SoupMessage* msg = soup_message_new("POST", url.c_str());
        // An empty action leaves the header out altogether, which the test of a missing SOAPAction
        // and the JSON requests to the control address rely on.
        if (!soapAction.empty())
            soup_message_headers_replace(soup_message_get_request_headers(msg), "SOAPAction", soapAction.c_str());
        // g_bytes_new copies the text, so body may be a temporary that is gone before the request
        // is sent.
        GBytes* bytes = g_bytes_new(body.data(), body.size());
        soup_message_set_request_body_from_bytes(msg, contentType, bytes);
        g_bytes_unref(bytes);
        soup_session_send_and_read_async(session_, msg, G_PRIORITY_DEFAULT, nullptr, onRead, &ex);
        return msg;
    }
    // Runs the default main context, blocking between events, until onRead has marked the exchange
    // as done. Whatever else is attached to that context runs meanwhile.
    static void finish(Exchange& ex, SoupMessage* msg) {
        while (!ex.done) g_main_context_iteration(nullptr, TRUE);
        ex.status = soup_message_get_status(msg);
        const char* type = soup_message_headers_get_one(soup_message_get_response_headers(msg), "Content-Type");
        // There is no Content-Type when the connection broke before an answer, and a string cannot
        // be built from the null pointer.
        ex.contentType = type ? type : "";
        g_object_unref(msg);
    }
    Exchange post(const std::string& url, const std::string& body, const char* contentType = "text/xml; charset=utf-8",
                  std::string soapAction = std::string(carrimo::build::kServiceNamespace) + "Mob") {
        // A local exchange is enough here, because finish does not return before the callback has
        // written to it.
        Exchange ex;
        auto* msg = start(ex, url, body, contentType, std::move(soapAction));
        finish(ex, msg);
        return ex;
    }

private:
    SoupSession* session_;
};

// Values are inserted as they are, without escaping. Tests use this to send a broken entity or a
// nested profile document, so any other value has to be escaped by the caller. The list keeps its
// order, which matters because the simulator refuses parameters out of order.
std::string envelope(const std::string& session, const std::string& action,
                     const std::vector<std::pair<std::string, std::string>>& params) {
    std::string s = carrimo::testing::envelopeHead(session, "carrimo-1") + "\n<Action>" + action + "</Action>";
    for (const auto& [k, v] : params) s += "<" + k + ">" + v + "</" + k + ">";
    return s + carrimo::testing::kEnvelopeTail;
}

// Cuts the prefix up to the first colon, so soap:Body gives Body, and a name without a prefix
// comes back unchanged. Lookups therefore do not depend on the prefixes an answer uses.
std::string localName(const char* name) {
    std::string n = name;
    const auto colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

// Texts of every element of that local name, in document order.
std::vector<std::string> texts(const std::string& xml, const std::string& name) {
    pugi::xml_document doc;
    std::vector<std::string> out;
    // An unreadable body gives a marker text instead of an empty list, so that a test can tell it
    // from XML without the element. The HTML page case expects this marker.
    if (!doc.load_string(xml.c_str())) return {"<not xml>"};
    // pugixml calls for_each for each node depth first, which gives document order. Returning true
    // continues the walk.
    struct Walker : pugi::xml_tree_walker {
        const std::string* name;
        std::vector<std::string>* out;
        bool for_each(pugi::xml_node& n) override {
            // child_value is the element's own first text, so an element that is empty or holds
            // just other elements adds an empty string. The number of entries is thus the number
            // of elements found.
            if (n.type() == pugi::node_element && localName(n.name()) == *name) out->push_back(n.child_value());
            return true;
        }
    } w;
    w.name = &name;
    w.out = &out;
    doc.traverse(w);
    return out;
}
// Gives an empty string both for a missing element and for an empty one. Where the difference
// matters, use texts and look at the size.
std::string first(const std::string& xml, const std::string& name) {
    const auto all = texts(xml, name);
    return all.empty() ? std::string() : all.front();
}

// Accepts 36 characters with hyphens at positions 8, 13, 18 and 23 and hexadecimal digits
// elsewhere. The all-zero value has the right shape but stands for no session, so it is refused.
bool isGuid(const std::string& s) {
    if (s.size() != 36 || s == kZero) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((i == 8 || i == 13 || i == 18 || i == 23) ? s[i] != '-' : !g_ascii_isxdigit(s[i])) return false;
    return true;
}

// Fixes the simulator's day at 15 April 2025, so that the dates in the tests keep their meaning:
// 22 April can be requested, 14 April lies in the past.
carrimo::sim::Options fixedDay() {
    carrimo::sim::Options o;
    o.today = std::chrono::sys_days{std::chrono::year{2025} / 4 / 15};
    return o;
}

std::vector<std::pair<std::string, std::string>> loginParams(const std::string& user, const std::string& password) {
    return {{"Services", "CarrimoApp"}, {"Email", user}, {"Password", password}, {"CelularId", "Mobile"}};
}

// Signs in with the demo user and returns the new session, or an empty string when the answer has
// none. Each call opens another session.
std::string signIn(Client& c, const CarrierSim& sim) {
    const auto ex = c.post(sim.serviceAddress(),
                           envelope(kZero, "Entity.User.Login", loginParams(carrimo::sim::kDemoUser,
                                                                            carrimo::sim::kDemoPassword)));
    return first(ex.body, "Session");
}

}  // namespace

TEST(CarrierSimTest, SignInAnswers) {
    CarrierSim sim(fixedDay());
    Client c;
    struct Case {
        const char* what;
        bool testService;
        std::string action;
        std::vector<std::pair<std::string, std::string>> params;
        bool session;             // a new valid session is expected
        const char* enterprise;   // expected "Enterprise"
        const char* level;
        std::vector<std::string> errors;  // expected Error texts
    };
    // The text of Error depends on the service: a good sign-in gives the all-zero value on the
    // normal one and 0 on the test one, while a refused sign-in gives 1. The capitals in the
    // second case show that the user name is matched regardless of case.
    const std::vector<Case> cases = {
        {"demo credentials", false, "Entity.User.Login", loginParams(carrimo::sim::kDemoUser, carrimo::sim::kDemoPassword),
         true, "C01", "7", {kZero}},
        {"user name in capitals", false, "Entity.User.Login", loginParams("DEMO@carrimo.pt", carrimo::sim::kDemoPassword),
         true, "C01", "7", {kZero}},
        {"wrong password", false, "Entity.User.Login", loginParams(carrimo::sim::kDemoUser, "demo12345"), false, "", "",
         {"1"}},
        {"unknown user", false, "Entity.User.Login", loginParams("x@carrimo.pt", carrimo::sim::kDemoPassword), false, "",
         "", {"1"}},
        {"test service", true, "Trans.Test.Login", {{"Profile", "Client"}}, true, "X", "7", {"0"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const auto ex = c.post(k.testService ? sim.testServiceAddress() : sim.serviceAddress(),
                               envelope(kZero, k.action, k.params));
        // A refused sign-in is a normal answer with status 200; the refusal shows in Error and in
        // the lack of a valid session.
        EXPECT_EQ(ex.status, 200u);
        EXPECT_EQ(ex.contentType, "text/xml; charset=utf-8");
        EXPECT_EQ(texts(ex.body, "Error"), k.errors);
        EXPECT_EQ(isGuid(first(ex.body, "Session")), k.session);
        EXPECT_EQ(first(ex.body, "Enterprise"), k.enterprise);
        EXPECT_EQ(first(ex.body, "level"), k.level);
        // Checked just for a good sign-in, as std::stol throws on the empty text that a missing
        // Entity gives.
        if (k.session) {
            EXPECT_GT(std::stol(first(ex.body, "Entity")), 0);
            EXPECT_FALSE(first(ex.body, "user").empty());
        }
    }
    // Each sign-in is a session of its own.
    EXPECT_NE(signIn(c, sim), signIn(c, sim));
}

TEST(CarrierSimTest, RefusesBadRequestsWithFaults) {
    CarrierSim sim(fixedDay());
    Client c;
    const auto session = signIn(c, sim);
    ASSERT_TRUE(isGuid(session));
    // A correct request that most header cases reuse with one thing changed. It is sent unaltered
    // at the end, which shows that the refusals came from those changes and not from the request
    // itself.
    const auto summary = envelope(session, "Trans.Client.Summary", {{"Language", "PT"}});
    struct Case {
        const char* what;
        std::string url;
        std::string body;
        const char* contentType;
        std::string soapAction;
        const char* fault;  // part of the faultstring
    };
    const std::string ns = carrimo::build::kServiceNamespace;
    const std::vector<Case> cases = {
        {"not XML", sim.serviceAddress(), "<soap:Envelope", "text/xml; charset=utf-8", ns + "Mob", "well-formed"},
        {"unknown entity", sim.serviceAddress(),
         envelope(session, "Trans.Client.Summary", {{"Language", "P&bogus;T"}}), "text/xml; charset=utf-8", ns + "Mob",
         "well-formed"},
        {"two roots", sim.serviceAddress(), summary + "<x/>", "text/xml; charset=utf-8", ns + "Mob", "well-formed"},
        {"no Session", sim.serviceAddress(),
         [&] {
             // Takes the whole element out of a copy of the good request: for a session of 36
             // characters that is 9 + 36 + 10 = 55 characters. The search relies on the head
             // writing the element without a prefix; if it were not found, erase would throw.
             auto s = summary;
             s.erase(s.find("<Session>"), std::string("<Session>" + session + "</Session>").size());
             return s;
         }(),
         "text/xml; charset=utf-8", ns + "Mob", "Session"},
        {"unknown session", sim.serviceAddress(),
         envelope("0f0f0f0f-0000-4000-8000-000000000000", "Trans.Client.Summary", {{"Language", "PT"}}),
         "text/xml; charset=utf-8", ns + "Mob", "session"},
        {"all-zero session", sim.serviceAddress(), envelope(kZero, "Trans.Client.Summary", {{"Language", "PT"}}),
         "text/xml; charset=utf-8", ns + "Mob", "session"},
        {"unknown action", sim.serviceAddress(), envelope(session, "Trans.Client.Nothing", {{"Language", "PT"}}),
         "text/xml; charset=utf-8", ns + "Mob", "Unknown action"},
        {"test sign-in on the normal service", sim.serviceAddress(),
         envelope(kZero, "Trans.Test.Login", {{"Profile", "Client"}}), "text/xml; charset=utf-8", ns + "Mob",
         "Unknown action"},
        {"parameters out of order", sim.serviceAddress(),
         envelope(session, "Trans.Client.History",
                  {{"Language", "PT"}, {"Data_Fim", "2025-04-30"}, {"Data_Inicio", "2025-04-01"}}),
         "text/xml; charset=utf-8", ns + "Mob", "Language, Data_Inicio, Data_Fim"},
        {"wrong SOAPAction", sim.serviceAddress(), summary, "text/xml; charset=utf-8", ns + "Other", "SOAPAction"},
        {"no SOAPAction", sim.serviceAddress(), summary, "text/xml; charset=utf-8", "", "SOAPAction"},
        {"no charset", sim.serviceAddress(), summary, "text/xml", ns + "Mob", "Content-Type"},
        {"JSON content type", sim.serviceAddress(), summary, "application/json", ns + "Mob", "Content-Type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const auto ex = c.post(k.url, k.body, k.contentType, k.soapAction);
        EXPECT_EQ(ex.status, 500u);
        // Only a part of the text is compared, for parameters out of order the list in the order
        // the service wants. An answer without a faultstring fails too, since nothing can be found
        // in an empty string.
        EXPECT_NE(first(ex.body, "faultstring").find(k.fault), std::string::npos) << ex.body;
    }
    // The same request, well made, is answered.
    const auto ok = c.post(sim.serviceAddress(), summary);
    EXPECT_EQ(ok.status, 200u);
    EXPECT_EQ(texts(ok.body, "Resumo").size(), 1u);
}

// A switch is stored under an action's name, or under a star for every action, and can be set by a
// direct call or by a JSON request to the control address. The last case sets one for another
// action and expects the normal answer.
TEST(CarrierSimTest, MisbehaviourSwitches) {
    CarrierSim sim(fixedDay());
    Client c;
    const auto session = signIn(c, sim);
    const auto requests = envelope(session, "Trans.Client.Requests", {{"Language", "PT"}});
    struct Case {
        const char* what;
        std::string key;
        Misbehaviour m;
        bool viaControl;
        bool failed;
        unsigned status;
        const char* contentType;
        const char* fault;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"fault", "Trans.Client.Requests", {.fault = "Servidor em manutenção"}, false, false, 500,
         "text/xml; charset=utf-8", "Servidor em manutenção", ""},
        {"error code", "*", {.error = "Sem permissão."}, false, false, 200, "text/xml; charset=utf-8", "",
         "Sem permissão."},
        {"HTML page", "Trans.Client.Requests", {.htmlError = true}, true, false, 500, "text/html; charset=utf-8",
         "<not xml>", "<not xml>"},
        {"cut connection", "*", {.cutConnection = true}, true, true, 0, "", "", ""},
        {"switch of another action", "Trans.Combined", {.fault = "x"}, false, false, 200, "text/xml; charset=utf-8", "",
         "0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Switches stay set until they are cleared, so one left from the previous case would spoil
        // this one.
        sim.clearMisbehaviours();
        if (k.viaControl) {
            // The control request has its own names, html500 for htmlError and cut for
            // cutConnection. Just these two are translated, so a case that goes this way with
            // another switch needs a line here as well.
            std::string json = "{\"action\":\"" + k.key + "\"";
            if (k.m.htmlError) json += ",\"html500\":true";
            if (k.m.cutConnection) json += ",\"cut\":true";
            json += "}";
            const auto ctl = c.post(sim.controlAddress(), json, "application/json", "");
            ASSERT_EQ(ctl.status, 200u) << ctl.body;
        } else {
            sim.setMisbehaviour(k.key, k.m);
        }
        const auto ex = c.post(sim.serviceAddress(), requests);
        EXPECT_EQ(ex.failed, k.failed);
        // A cut connection leaves no status, headers or body to compare.
        if (k.failed) continue;
        EXPECT_EQ(ex.status, k.status);
        EXPECT_EQ(ex.contentType, k.contentType);
        EXPECT_EQ(first(ex.body, "faultstring"), k.fault);
        EXPECT_EQ(first(ex.body, "Error"), k.error);
    }
    sim.clearMisbehaviours();
    EXPECT_EQ(c.post(sim.serviceAddress(), requests).status, 200u);
}

TEST(CarrierSimTest, DelaySwitchHoldsTheAnswer) {
    // Held by pointer so that the test can destroy the simulator halfway, while the client and its
    // pending request live on.
    auto sim = std::make_unique<CarrierSim>(fixedDay());
    Client c;
    const auto session = signIn(c, *sim);
    // Long enough never to expire during the test.
    sim->setMisbehaviour("Trans.Client.Summary", {.delayMs = 3600 * 1000});
    Exchange held;
    // start returns at once, whereas post would wait for the delayed answer. The loop that follows
    // runs until the simulator has counted the request, so it is known to be held before the other
    // one is sent.
    auto* heldMsg = c.start(held, sim->serviceAddress(), envelope(session, "Trans.Client.Summary", {{"Language", "PT"}}));
    while (sim->requestCount("Trans.Client.Summary") == 0) g_main_context_iteration(nullptr, TRUE);
    // Another action goes through meanwhile; the held one is still waiting.
    const auto other = c.post(sim->serviceAddress(), envelope(session, "Trans.Combined", {{"Language", "PT"}}));
    EXPECT_EQ(other.status, 200u);
    EXPECT_FALSE(held.done);
    // Stopping the simulator drops the held exchange.
    sim.reset();
    // Runs the loop until the client notices the closed connection and onRead marks the exchange
    // as failed; this also releases the message.
    Client::finish(held, heldMsg);
    EXPECT_TRUE(held.failed);
}

TEST(CarrierSimTest, Latin1Answer) {
    CarrierSim sim(fixedDay());
    Client c;
    sim.setMisbehaviour("Entity.User.Login", {.latin1 = true});
    const auto ex = c.post(sim.serviceAddress(),
                           envelope(kZero, "Entity.User.Login",
                                    loginParams(carrimo::sim::kDemoUser, carrimo::sim::kDemoPassword)));
    EXPECT_EQ(ex.status, 200u);
    EXPECT_EQ(ex.contentType, "text/xml; charset=iso-8859-1");
    // "ção" as single Latin-1 bytes, and no UTF-8 left in the body.
    EXPECT_NE(ex.body.find("Demonstra\xE7\xE3o"), std::string::npos);
    // The byte E7 opens a sequence of three bytes in UTF-8 and would need a continuation byte
    // next, but E3 is not one. A correct Latin-1 body therefore cannot pass as UTF-8.
    EXPECT_FALSE(g_utf8_validate(ex.body.data(), static_cast<gssize>(ex.body.size()), nullptr));
    EXPECT_NE(ex.body.find("encoding=\"iso-8859-1\""), std::string::npos);
}

TEST(CarrierSimTest, KeepsRequestStateWhileRunning) {
    CarrierSim sim(fixedDay());
    Client c;
    const auto session = signIn(c, sim);
    // Gives back just the body, so a refusal shows up in the elements read from it and not as a
    // status.
    auto call = [&](const std::string& action, std::vector<std::pair<std::string, std::string>> params) {
        return c.post(sim.serviceAddress(), envelope(session, action, params)).body;
    };
    // The fields of a Save in the order they are sent. Marcar is the one that varies: 0 keeps a
    // draft, 1 confirms the request.
    auto requestFields = [](std::string marcar) {
        return std::vector<std::pair<std::string, std::string>>{
            {"Combinado", "503"},        {"Quantidade", "2.5"},         {"Quantidade_Fretes", "2"},
            {"Data_Origem", "2025-04-22"}, {"Nome_Origem", "Cais 3"},    {"Nome_Destino", "Armazém B"},
            {"Telefone_Origem", ""},     {"Telefone_Destino", ""},     {"Guia_Transporte", "GT-1"},
            {"Marcar", std::move(marcar)}};
    };
    // Asks the simulator again each time, so the lists before and after a step show what it has
    // really stored.
    auto pedidos = [&] { return texts(call("Trans.Client.Requests", {{"Language", "PT"}}), "Pedido"); };
    const auto before = pedidos();

    const auto saved = first(call("Trans.CustomerRequest.Save", requestFields("0")), "Pedido");
    ASSERT_GT(std::stol(saved), 0);
    auto now = pedidos();
    // Compared with the size before, not with a fixed number, because the simulator starts with
    // requests of its own.
    ASSERT_EQ(now.size(), before.size() + 1);
    EXPECT_EQ(now.front(), saved);  // newest first

    // Confirming the draft keeps its number; a confirmed request can no longer be cancelled.
    auto update = requestFields("1");
    // An Update takes the same fields with Pedido and Language ahead of them, so the pair is
    // inserted at the front and not appended.
    update.insert(update.begin(), {{"Pedido", saved}, {"Language", "PT"}});
    EXPECT_EQ(first(call("Trans.Client.Update", update), "Pedido"), saved);
    // The request is sent with Language GB, so the refusal is expected in English.
    const auto refused = call("Trans.Client.Cancel", {{"Language", "GB"}, {"Pedido", saved}});
    EXPECT_EQ(first(refused, "Error"), "The request has already been sent and can no longer be changed.");

    // A new draft disappears when cancelled.
    const auto draft = first(call("Trans.CustomerRequest.Save", requestFields("0")), "Pedido");
    EXPECT_EQ(first(call("Trans.Client.Cancel", {{"Language", "PT"}, {"Pedido", draft}}), "Pedido"), draft);
    now = pedidos();
    EXPECT_EQ(std::count(now.begin(), now.end(), draft), 0);
    // The confirmed request is still listed exactly once: cancelling the draft removed that draft
    // alone, and the Update above did not add a second entry.
    EXPECT_EQ(std::count(now.begin(), now.end(), saved), 1);

    // A saved date in the past is refused, in the language sent.
    auto late = requestFields("0");
    // Index 3 is Data_Origem in requestFields and has to follow if that list changes. The new
    // value is one day before the simulator's fixed today.
    late[3].second = "2025-04-14";
    EXPECT_EQ(first(c.post(sim.serviceAddress(), envelope(session, "Trans.CustomerRequest.Save", late)).body, "Error"),
              "Dados do pedido inválidos: Data_Origem.");
}

// The two written lists agree; what each facade really sends is held against
// the service's list in facade_envelopes_test.cpp.
TEST(CarrierSimTest, ClientCatalogueAgreesWithWhatTheServiceAccepts) {
    const auto& service = carrimo::sim::serviceOperations();
    // Equal sizes, together with a lookup in both directions, show that the two lists name the
    // same actions. The lookups alone would miss an action listed twice.
    EXPECT_EQ(carrimo::kCatalogue.size(), service.size());
    for (const auto& op : carrimo::kCatalogue) {
        SCOPED_TRACE(std::string(op.action));
        const auto* expected = carrimo::sim::findServiceOperation(op.action);
        // ASSERT, because the lines below read through the pointer.
        ASSERT_NE(expected, nullptr) << "an action the service does not know";
        // Both sides are turned into the same vector type to be compared. The comparison includes
        // the order, so two swapped parameters fail as well.
        EXPECT_EQ(std::vector<std::string_view>(op.parameters.begin(), op.parameters.end()), expected->parameters);
        EXPECT_EQ(std::vector<std::string_view>(op.answer.begin(), op.answer.end()), expected->answer);
        EXPECT_EQ(op.session == carrimo::SessionUse::None, expected->beforeSignIn);
        EXPECT_EQ(op.envelope == carrimo::EnvelopeKind::Own, expected->ownEnvelope);
        // The rule for Language: an action sends it unless it runs before sign-in, has an envelope
        // of its own or is the Save of a new request.
        EXPECT_EQ(op.sendsLanguage(), !expected->beforeSignIn && !expected->ownEnvelope &&
                                          expected->action != "Trans.CustomerRequest.Save");
    }
    // The other direction: an action the service knows and the client does not would go unnoticed
    // in the loop above.
    for (const auto& op : service) EXPECT_NE(carrimo::findOperation(op.action), nullptr) << op.action;
}

TEST(CarrierSimTest, AnswersEveryServiceActionWithWhatTheCallerReadsOn) {
    CarrierSim sim(fixedDay());
    Client c;
    const auto session = signIn(c, sim);
    // Values that name things of the data set: a finished, invoiced transport
    // with files, two drafts, a printable document.
    const std::map<std::string, std::string> values = {
        {"Services", "CarrimoApp"}, {"Email", carrimo::sim::kDemoUser}, {"Password", carrimo::sim::kDemoPassword},
        {"CelularId", "Mobile"},     {"Profile", "Client"},              {"Language", "GB"},
        {"Data_Inicio", "2025-01-01"}, {"Data_Fim", "2025-04-30"},       {"Agenda", "24110"},
        {"Combinado", "503"},        {"Quantidade", "3"},                {"Quantidade_Fretes", "1"},
        {"Data_Origem", "2025-04-16"}, {"Nome_Origem", "A"},             {"Nome_Destino", "B"},
        {"Telefone_Origem", ""},     {"Telefone_Destino", ""},           {"Guia_Transporte", ""},
        {"Marcar", "0"},             {"Pedido", "3101"},                 {"Morada", "%"},                    {"Documento", "70010"},
    };
    for (const auto& op : carrimo::sim::serviceOperations()) {
        SCOPED_TRACE(std::string(op.action));
        std::vector<std::pair<std::string, std::string>> params;
        // Takes names and order from the service's own list. at throws when the map has no value
        // for a name, so a new parameter of the service needs an entry above.
        for (auto name : op.parameters) params.emplace_back(std::string(name), values.at(std::string(name)));
        // Another draft than the 3101 in the map. All actions run against one simulator that keeps
        // its state, where a confirmed request can no longer be cancelled and a cancelled one is
        // gone, so Update and Cancel must not share a number.
        if (op.action == "Trans.Client.Update") params[0].second = "3103";
        // The map's Profile is the word Client that the test sign-in sends, so the profile
        // document is added here. It goes in as nested elements, which works because envelope does
        // not escape values.
        if (op.action == "Trans.Profile.Save")
            params.emplace_back("Profile", "<Addresses><Address><Id>2</Id><Version>1</Version><Morada1>Rua Nova</Morada1>"
                                           "<Numero>1</Numero><Morada2></Morada2><Localidade>Maia</Localidade>"
                                           "<Codigo_Postal>4470-000</Codigo_Postal><Descricao_Postal>MAIA"
                                           "</Descricao_Postal></Address></Addresses><Contacts />");
        // The test sign-in is an unknown action on the normal service, so it goes to the other
        // address.
        const bool test = op.action == "Trans.Test.Login";
        const auto ex = c.post(test ? sim.testServiceAddress() : sim.serviceAddress(),
                               envelope(op.beforeSignIn ? kZero : session,
                                        std::string(op.action), params));
        ASSERT_EQ(ex.status, 200u) << ex.body;
        // Each element the caller reads has to be present, though it may be empty, since texts
        // also lists elements without text.
        for (auto name : op.answer) EXPECT_FALSE(texts(ex.body, std::string(name)).empty()) << name;
        // Both 0 and the all-zero value mean that there was no error; which one appears depends on
        // the action.
        for (const auto& error : texts(ex.body, "Error")) EXPECT_TRUE(error == "0" || error == kZero) << error;
    }
    // The saved proposal was recorded, and a second one waits for the first.
    EXPECT_EQ(sim.profileProposals().size(), 1u);
}

namespace {

// Sends one question to the assistant and waits for the complete stream, so it suits tests that
// look at the events afterwards but not at when they arrive. The session is a parameter so that an
// unknown one can be tried.
Exchange ask(const CarrierSim& sim, const std::string& session, const std::string& prompt) {
    nlohmann::ordered_json q = {{"prompt", prompt}, {"user", "311"}, {"empresa", "C01"}, {"sessao", session},
                                {"nivel", "7"}, {"servidor", "srv-demo-01"}, {"lingua", "pt-PT"},
                                {"modulo", "Transportes"}, {"programa", "Quelmo"}, {"modelo", "rapido"},
                                {"quem", "app_carrimo"}, {"query", ""}, {"file_id", nullptr}, {"ficheiro", ""},
                                {"humor", "0"}, {"modo_teste", false}};
    SoupSession* http = soup_session_new_with_options("timeout", 20, nullptr);
    SoupMessage* msg = soup_message_new("POST", sim.assistantAddress().c_str());
    auto* headers = soup_message_get_request_headers(msg);
    soup_message_headers_replace(headers, "Accept", "application/x-ndjson");
    // Together with the Accept header above, this asks for the answer as a stream of lines with
    // one JSON event each.
    soup_message_headers_replace(headers, "x-ai-stream", "1");
    const auto body = q.dump();
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(msg, "application/json; charset=utf-8", bytes);
    g_bytes_unref(bytes);
    Exchange ex;
    soup_session_send_and_read_async(http, msg, G_PRIORITY_DEFAULT, nullptr, onRead, &ex);
    // Waits for the callback, which writes to the local exchange, and releases the message. Only
    // then may the HTTP session be dropped.
    Client::finish(ex, msg);
    g_object_unref(http);
    return ex;
}

// Splits the body at line ends and parses each line; text that is not JSON throws and fails the
// test. In a body of two lines with two characters each, the line ends are at 2 and 5, and start
// finishes at 6, the size of the body.
std::vector<nlohmann::json> events(const std::string& body) {
    std::vector<nlohmann::json> out;
    std::size_t start = 0;
    for (auto nl = body.find('\n'); nl != std::string::npos; start = nl + 1, nl = body.find('\n', start))
        out.push_back(nlohmann::json::parse(body.substr(start, nl - start)));
    // start is just past the last line end, so any difference is an unfinished last line, which
    // was not parsed. An empty body passes and gives no events, hence the callers' own checks on
    // the size.
    EXPECT_EQ(start, body.size()) << "every event ends its line";
    return out;
}

}  // namespace

TEST(CarrierSimTest, AssistantStreamsProgressThenTheAnswer) {
    CarrierSim sim(fixedDay());
    Client c;
    const auto session = signIn(c, sim);

    const auto table = ask(sim, session, "Quais os próximos transportes?");
    EXPECT_EQ(table.status, 200u);
    EXPECT_EQ(table.contentType, "application/x-ndjson; charset=utf-8");
    auto ev = events(table.body);
    ASSERT_EQ(ev.size(), 4u);
    // fim is 0 in each progress event and 1 in the last one, which carries the full answer.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ev[i]["fim"], 0);
    EXPECT_EQ(ev[3]["fim"], 1);
    EXPECT_NE(ev[3]["resposta"].get<std::string>().find("<table><tr><th>Frete</th>"), std::string::npos);

    // Document links point at copies the simulator serves.
    ev = events(ask(sim, session, "Mostre as facturas").body);
    // Both checks are needed before the link is read, as back and the index require that there is
    // something there.
    ASSERT_FALSE(ev.empty());
    ASSERT_FALSE(ev.back()["attachments"].empty());
    const auto url = ev.back()["attachments"][0]["url"].get<std::string>();
    // rfind with position 0 can match only at the start, so this tests for a prefix: the link must
    // lead to this very simulator.
    EXPECT_EQ(url.rfind(sim.baseAddress() + "/Print?", 0), 0u) << url;
    // The link is opened with a plain GET and a new session, without the headers of the SOAP or
    // assistant requests.
    SoupSession* http = soup_session_new();
    SoupMessage* get = soup_message_new("GET", url.c_str());
    Exchange pdf;
    soup_session_send_and_read_async(http, get, G_PRIORITY_DEFAULT, nullptr, onRead, &pdf);
    Client::finish(pdf, get);
    g_object_unref(http);
    EXPECT_EQ(pdf.status, 200u);
    EXPECT_EQ(pdf.body.rfind("%PDF-", 0), 0u);

    EXPECT_EQ(events(ask(sim, session, "command clear history").body).back()["tipo"], "history_cleared");
    // An unknown session is refused here with status 401, unlike on the SOAP service, which
    // answers with a fault and status 500.
    EXPECT_EQ(ask(sim, "0f0f0f0f-0000-4000-8000-000000000000", "?").status, 401u);

    sim.setMisbehaviour(carrimo::sim::kAssistant, {.cutStream = true});
    EXPECT_TRUE(ask(sim, session, "Olá").failed);
    // Has to take the place of the cut stream set before under the same key, as the next line
    // needs a stream with a complete last event.
    sim.setMisbehaviour(carrimo::sim::kAssistant, {.error = "Serviço indisponível"});
    EXPECT_EQ(events(ask(sim, session, "Olá").body).back()["detail"], "Serviço indisponível");
}

TEST(CarrierSimTest, FeedbackIsRecorded) {
    CarrierSim sim(fixedDay());
    Client c;
    // Sends one rating in which just Like and the ComId vary, the two things whose bad values are
    // tried below.
    auto rating = [&](const std::string& like, const std::string& comId) {
        std::string s = carrimo::testing::envelopeHead(kZero, comId);
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"Action", "IA.PUT_QUESTION"}, {"Empresa", "C01"}, {"Pergunta", "Q"}, {"Resposta", "&lt;p&gt;A"},
                 {"Ideal", "Not OK"}, {"Programa", "Zelvia"}, {"Modulo", "CarrimoApp:req-1"}, {"Nivel", "7"},
                 {"Like", like}, {"Utilizador", "demo@carrimo.pt"}, {"Origem", "app_carrimo"}})
            s += "<" + k + ">" + v + "</" + k + ">";
        return c.post(sim.feedbackAddress(), s + carrimo::testing::kEnvelopeTail);
    };
    const auto ok = rating("0", "3f2b8c1e-9a4d-4e6f-8b7a-1c2d3e4f5a6b");
    EXPECT_EQ(ok.status, 200u);
    // The result is a document of its own, carried as text.
    const auto result = first(ok.body, "MobResult");
    // The outer answer carries the inner document as escaped text. The first call of first undoes
    // the escaping and gives that document, and a second call on the result reads its elements.
    EXPECT_EQ(result.rfind("<Resultado>", 0), 0u) << result;
    EXPECT_EQ(first(result, "Error"), "0");
    ASSERT_EQ(sim.feedbacks().size(), 1u);
    // Sent escaped as text and stored in its plain form, so the record holds the characters the
    // user's answer really had.
    EXPECT_EQ(sim.feedbacks()[0].fields.at("Resposta"), "<p>A");
    EXPECT_EQ(sim.feedbacks()[0].fields.at("Like"), "0");

    EXPECT_EQ(first(first(rating("2", "3f2b8c1e-9a4d-4e6f-8b7a-1c2d3e4f5a6b").body, "MobResult"), "Error"),
              "Like inválido.");
    // A bad Like is a normal answer with an Error text, but a ComId that is not a GUID is refused
    // with status 500. Neither adds a record, as the next line checks.
    EXPECT_EQ(rating("1", "carrimo-123").status, 500u);
    EXPECT_EQ(sim.feedbacks().size(), 1u);
}

TEST(CarrierSimTest, AssistantLinesLeaveOneByOne) {
    // A pause between events far longer than the test: the first progress
    // event must reach the client while the rest are still held back.
    auto options = fixedDay();
    options.streamIntervalMs = 3600 * 1000;
    auto sim = std::make_unique<CarrierSim>(options);
    Client c;
    const auto session = signIn(c, *sim);
    // Built here and not with ask, because ask waits for the whole body, which would take hours
    // with this pause.
    nlohmann::ordered_json q = {{"prompt", "?"}, {"user", "311"}, {"empresa", "C01"}, {"sessao", session},
                                {"nivel", "7"}, {"servidor", "s"}, {"lingua", "en-GB"}, {"modulo", "Transportes"},
                                {"programa", "Quelmo"}, {"modelo", "medio"}, {"quem", "app_carrimo"}, {"query", ""},
                                {"file_id", nullptr}, {"ficheiro", ""}, {"humor", "0"}, {"modo_teste", false}};
    SoupSession* http = soup_session_new();
    SoupMessage* msg = soup_message_new("POST", sim->assistantAddress().c_str());
    soup_message_headers_replace(soup_message_get_request_headers(msg), "Accept", "application/x-ndjson");
    soup_message_headers_replace(soup_message_get_request_headers(msg), "x-ai-stream", "1");
    const auto body = q.dump();
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(msg, "application/json", bytes);
    g_bytes_unref(bytes);

    // Shared by the two callbacks below through a pointer. It has to outlive both operations, and
    // each flag is set last, after the value that it announces.
    struct State {
        GInputStream* stream = nullptr;
        GDataInputStream* lines = nullptr;
        bool sent = false;
        bool read = false;
        std::string line;
    } st;
    // Unlike the send-and-read call used elsewhere, this one finishes once the headers are in and
    // hands over a stream, so the body can be read while it is still arriving.
    soup_session_send_async(http, msg, G_PRIORITY_DEFAULT, nullptr,
                            [](GObject* s, GAsyncResult* r, gpointer d) {
                                auto* state = static_cast<State*>(d);
                                state->stream = soup_session_send_finish(SOUP_SESSION(s), r, nullptr);
                                state->sent = true;
                            },
                            &st);
    while (!st.sent) g_main_context_iteration(nullptr, TRUE);
    // The callback drops the error, so a failed request shows up here as a missing stream.
    ASSERT_NE(st.stream, nullptr);
    st.lines = g_data_input_stream_new(st.stream);
    g_data_input_stream_read_line_async(st.lines, G_PRIORITY_DEFAULT, nullptr,
                                        [](GObject* s, GAsyncResult* r, gpointer d) {
                                            auto* state = static_cast<State*>(d);
                                            gsize n = 0;
                                            char* text = g_data_input_stream_read_line_finish(
                                                G_DATA_INPUT_STREAM(s), r, &n, nullptr);
                                            // The text is null at the end of the stream or on an
                                            // error, and the line then stays empty. The buffer
                                            // belongs to the caller, and g_free accepts null.
                                            if (text) state->line.assign(text, n);
                                            g_free(text);
                                            state->read = true;
                                        },
                                        &st);
    // Guard against a hang only; the line is expected at once.
    bool expired = false;
    const guint guard = g_timeout_add_seconds(
        20, [](gpointer f) -> gboolean { return *static_cast<bool*>(f) = true, G_SOURCE_REMOVE; }, &expired);
    while (!st.read && !expired) g_main_context_iteration(nullptr, TRUE);
    // A timer that has fired is already gone, because its callback returned G_SOURCE_REMOVE.
    // Removing it again would make GLib complain, so this is done only when it did not fire.
    if (!expired) g_source_remove(guard);
    // The line is in English because the question was sent with lingua en-GB, and it comes without
    // its line end, which the reader strips.
    EXPECT_EQ(st.line, R"({"fim":0,"resposta":"Reading the question…"})");

    // The simulator goes first, which ends the stream it still holds open for the remaining
    // events. The objects the test owns are released after that, the line reader before the stream
    // it wraps.
    sim.reset();
    g_object_unref(st.lines);
    g_object_unref(st.stream);
    g_object_unref(msg);
    g_object_unref(http);
}
