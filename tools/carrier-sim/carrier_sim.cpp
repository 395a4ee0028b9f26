#include "tools/carrier-sim/carrier_sim.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>
#include <stdexcept>
#include <vector>

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "build_config.h"
#include "tools/carrier-sim/sim_data.h"
#include "tools/carrier-sim/sim_assistant.h"
#include "tools/carrier-sim/sim_tls.h"

namespace carrimo::sim {

namespace {

// The reader compares against this value and the writer puts it into answers. kPartialXml spells
// the same address out in its own literal, so a change has to be made in both places.
constexpr const char* kSoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
// A rating must carry this value as its Session, and a sign-in that sent no session gets it back
// in the Error element.
constexpr const char* kZeroGuid = "00000000-0000-0000-0000-000000000000";

// The calendar day in the machine's time zone, which around midnight can differ from the UTC day.
std::chrono::sys_days localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    using namespace std::chrono;
    // tm counts years from 1900 and months from 0: 5 March 2024 arrives as tm_year 124 and tm_mon
    // 2, and becomes 2024, 3, 5 here.
    return sys_days{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                    day{static_cast<unsigned>(tm.tm_mday)}};
}

// Cuts at the first colon, so "soap:Body" gives "Body" and a name without a prefix comes back
// whole. Together with prefixOf this lets the reader accept whichever prefix a client chose.
std::string localName(std::string_view name) {
    const auto colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

std::string prefixOf(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon));
}

// Namespace of an element, resolved through the declarations in scope.
std::string namespaceOf(pugi::xml_node node) {
    const auto prefix = prefixOf(node.name());
    const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // The search goes from the element outwards, so the nearest declaration wins. An empty default
    // declaration also ends it, because the attribute exists even though its value is empty; that
    // is how an inner element leaves an outer default namespace.
    for (auto n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (auto a = n.attribute(attr.c_str())) return a.value();
    return {};
}

// Returns the first match among the direct children, or a null node. A null node has no children
// either, so looking inside a missing element gives another null node and not a crash.
pugi::xml_node child(pugi::xml_node node, std::string_view local) {
    for (auto c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
    return {};
}

// Collects the text of all descendants in document order, CDATA included, and drops the tags. Two
// nested elements holding "a" and "b" therefore give "ab". The overload below starts it with an
// empty string.
void innerText(pugi::xml_node node, std::string& out) {
    for (auto c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        else if (c.type() == pugi::node_element) innerText(c, out);
    }
}
std::string innerText(pugi::xml_node node) {
    std::string out;
    innerText(node, out);
    return out;
}

// What pugixml lets through but XML forbids: unknown entities, more than one
// root element, prefixes without a declaration.
bool entitiesKnown(std::string_view body) {
    // Works on the raw bytes because the parsed tree no longer shows which references were
    // written. A lone ampersand is caught too: the text from it to the next semicolon is neither
    // one of the five names nor a number, and with no semicolon left the body fails at once.
    for (auto pos = body.find('&'); pos != std::string_view::npos; pos = body.find('&', pos + 1)) {
        const auto rest = body.substr(pos + 1);
        const auto semi = rest.find(';');
        if (semi == std::string_view::npos || semi == 0) return false;
        const auto name = rest.substr(0, semi);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") continue;
        if (name[0] != '#' || name.size() < 2) return false;
        // After the # an x announces hexadecimal digits. The reference #xE9 passes with the digits
        // E9, #E9 fails because E is no decimal digit, and #x fails because no digits follow.
        const bool hexRef = name[1] == 'x';
        const auto digits = name.substr(hexRef ? 2 : 1);
        if (digits.empty()) return false;
        for (char c : digits)
            if (!(std::isdigit(static_cast<unsigned char>(c)) || (hexRef && std::isxdigit(static_cast<unsigned char>(c)))))
                return false;
    }
    return true;
}

// The set is passed by value, so a declaration reaches the element's descendants but not its
// siblings.
bool prefixesDeclared(pugi::xml_node node, std::set<std::string> inScope) {
    // Declarations are gathered before any name is checked, because a prefix may be declared on
    // the very element that uses it, and after other attributes that use it.
    for (auto a : node.attributes()) {
        const std::string_view n = a.name();
        if (n.rfind("xmlns:", 0) == 0) inScope.insert(std::string(n.substr(6)));
    }
    // The prefixes xml and xmlns are reserved by the XML namespace rules and need no declaration.
    auto ok = [&](std::string_view name) {
        const auto p = prefixOf(name);
        return p.empty() || p == "xml" || p == "xmlns" || inScope.count(p) > 0;
    };
    if (!ok(node.name())) return false;
    for (auto a : node.attributes())
        if (!ok(a.name())) return false;
    for (auto c : node.children())
        if (c.type() == pugi::node_element && !prefixesDeclared(c, inScope)) return false;
    return true;
}

// Thrown by readEnvelope when a request breaks the rules. The handlers catch it and send its text
// as the faultstring with status 500.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns the parsed documents together with what was read from them. The profile node is a handle
// into doc or jobDoc, so the Envelope has to stay alive until the answer is built.
struct Envelope {
    pugi::xml_document doc;
    pugi::xml_document jobDoc;  // when the job travels as text
    std::string session;
    std::string action;
    std::string comId;
    Params params;
    // Set when Profile holds elements; a null node otherwise. The flattened text of Profile is in
    // params either way.
    pugi::xml_node profile;
};

// Reads a Mob envelope strictly; Refusal carries the faultstring.
void readEnvelope(std::string_view body, Envelope& e) {
    // The length is passed explicitly, so a zero byte inside the body is refused as well and does
    // not end the check early.
    if (!g_utf8_validate(body.data(), static_cast<gssize>(body.size()), nullptr))
        throw Refusal("The request body is not valid UTF-8.");
    // load_buffer copies the bytes, so the nodes outlive the caller's temporary body string.
    // Keeping whitespace nodes matters for values: a parameter made of blanks would otherwise read
    // as empty.
    const auto result = e.doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) throw Refusal(std::string("The request is not well-formed XML: ") + result.description());
    // One element must stand at the top. Text beside it adds 2 and not 1, so that text without any
    // element cannot pass as a single root: 0 + 2 is still not 1.
    int roots = 0;
    for (auto c : e.doc.children()) {
        if (c.type() == pugi::node_element) ++roots;
        if (c.type() == pugi::node_pcdata && std::string_view(c.value()).find_first_not_of(" \t\r\n") != std::string_view::npos)
            roots += 2;
    }
    if (roots != 1 || !entitiesKnown(body) || !prefixesDeclared(e.doc.document_element(), {}))
        throw Refusal("The request is not well-formed XML.");
    const auto root = e.doc.document_element();
    if (localName(root.name()) != "Envelope" || namespaceOf(root) != kSoapNs)
        throw Refusal("The request is not a SOAP 1.1 envelope.");
    const auto bodyNode = child(root, "Body");
    if (!bodyNode || namespaceOf(bodyNode) != kSoapNs) throw Refusal("The envelope has no SOAP body.");
    const auto mob = child(bodyNode, "Mob");
    // The method element has to be in the service's namespace. One with the right name but another
    // namespace gets the same refusal as an unknown method.
    if (!mob || namespaceOf(mob) != carrimo::build::kServiceNamespace)
        throw Refusal("Server did not recognize the method of the request.");
    const auto session = child(mob, "Session");
    if (!session) throw Refusal("The request carries no Session.");
    e.session = innerText(session);
    const auto job = child(mob, "job");
    if (!job) throw Refusal("The request carries no job.");
    // The job may hold the xml element directly or carry it as escaped text. The text form is
    // tried second, and text that does not parse leaves xml null and ends in the refusal below.
    auto xml = child(job, "xml");
    if (!xml) {
        const auto text = innerText(job);
        if (text.find('<') != std::string::npos &&
            e.jobDoc.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
            xml = child(e.jobDoc, "xml");
    }
    if (!xml) throw Refusal("The job carries no xml element.");
    e.comId = xml.attribute("ComId").value();
    // The first element has to be the Action, and the ones after it become parameters in the order
    // they were sent. No refusal follows once the Action is read, so a refused request leaves
    // e.action empty.
    bool first = true;
    for (auto c : xml.children()) {
        // Whitespace nodes are kept by the parser, so the indentation between parameters has to be
        // skipped here.
        if (c.type() != pugi::node_element) continue;
        const auto name = localName(c.name());
        if (first) {
            if (name != "Action") throw Refusal("The job does not start with its Action.");
            e.action = innerText(c);
            first = false;
            continue;
        }
        // A sign-in sends Profile as a plain word, while other actions may send a tree. The very
        // first node decides: even a line break before the first inner element makes the value
        // count as text.
        if (name == "Profile" && c.first_child().type() == pugi::node_element) e.profile = c;
        e.params.emplace_back(name, innerText(c));
    }
    if (first) throw Refusal("The job carries no Action.");
}

// Accepts 36 characters grouped 8-4-4-4-12 with hyphens at 8, 13, 18 and 23, and hex digits in
// either case. A form in braces fails on its length of 38.
bool isGuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
    }
    return true;
}

// The parameter is an unsigned char because std::tolower is undefined for negative values, which
// bytes of UTF-8 letters can be where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A web server's error page in place of SOAP, for testing how a client copes with an answer that
// is not the XML it asked for.
const char* kHtmlError =
    "<!DOCTYPE html>\n<html><head><title>Runtime Error</title></head>\n<body><h1>Server Error in '/' "
    "Application.</h1><p>An unexpected error occurred while processing the request.<br><hr>"
    "</body></html>\n";

// Inserts the content as it stands, so the callers escape their texts before they get here.
std::string envelopeWith(std::string_view bodyContent) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    out += "<soap:Envelope xmlns:soap=\"";
    out += kSoapNs;
    out += "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
    out += bodyContent;
    out += "</soap:Body></soap:Envelope>";
    return out;
}

std::string faultEnvelope(std::string_view text) {
    return envelopeWith("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + xmlEscape(text) +
                        "</faultstring><detail /></soap:Fault>");
}

// The content goes in unescaped: answerEnvelope passes elements, while handleFeedback passes a
// document it has already escaped into text.
std::string resultEnvelope(std::string_view resultContent) {
    std::string inner = "<MobResponse xmlns=\"";
    inner += carrimo::build::kServiceNamespace;
    inner += "\"><MobResult>";
    inner += resultContent;
    inner += "</MobResult></MobResponse>";
    return envelopeWith(inner);
}

// The empty xmlns takes Resposta and its children out of the service namespace that MobResponse
// sets as default. The records must be ready XML, while the error is escaped here. Error is
// written on success too, where most answers carry "0".
std::string answerEnvelope(std::string_view records, std::string_view error) {
    std::string content = "<Resposta xmlns=\"\">";
    content += records;
    content += "<Error>" + xmlEscape(error) + "</Error></Resposta>";
    return resultEnvelope(content);
}

// Characters outside Latin-1 become "?", so an ellipsis is lost while "ã" shrinks from two bytes
// to one.
std::string toLatin1(const std::string& utf8) {
    gsize written = 0;
    GError* error = nullptr;
    char* converted = g_convert_with_fallback(utf8.data(), static_cast<gssize>(utf8.size()), "ISO-8859-1", "UTF-8",
                                              "?", nullptr, &written, &error);
    // A null result means that the input could not be converted, and the text then goes back as it
    // came.
    if (!converted) {
        g_clear_error(&error);
        return utf8;
    }
    std::string out(converted, written);
    g_free(converted);
    // The XML declaration has to name the new encoding, or a parser would read the bytes as UTF-8.
    // JSON lines have no declaration and pass through without this step.
    const std::string from = "encoding=\"utf-8\"";
    if (auto pos = out.find(from); pos != std::string::npos) out.replace(pos, from.size(), "encoding=\"iso-8859-1\"");
    return out;
}

// An answer that is ready but not yet sent, so it can wait in a Pending. When cut is set, deliver
// ignores status and type and breaks the connection.
struct Reply {
    bool cut = false;
    unsigned status = 200;
    std::string contentType = "text/xml; charset=utf-8";
    std::string body;
};

Reply cutReply() {
    Reply r;
    r.cut = true;
    return r;
}

// Body, declaration and Content-Type change together, so a Latin-1 answer is consistent in itself
// and tests just the client's decoding.
Reply xmlReply(unsigned status, std::string body, bool latin1) {
    Reply r;
    r.status = status;
    if (latin1) {
        r.body = toLatin1(body);
        r.contentType = "text/xml; charset=iso-8859-1";
    } else {
        r.body = std::move(body);
    }
    return r;
}

// Ends the exchange without a complete answer: headers promise more bytes
// than ever come.
void cutConnection(SoupServerMessage* msg, std::string_view partial) {
    // Stealing the connection takes the socket out of libsoup's hands, so the server adds no
    // response of its own and raw bytes can be written. The stream then belongs to this function,
    // which closes and releases it.
    GIOStream* stream = soup_server_message_steal_connection(msg);
    if (!stream) return;
    auto* out = g_io_stream_get_output_stream(stream);
    // Write errors are ignored: the client may be gone already, and the exchange is meant to fail
    // anyway.
    g_output_stream_write_all(out, partial.data(), partial.size(), nullptr, nullptr, nullptr);
    g_output_stream_flush(out, nullptr, nullptr);
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
}

// Promises 4096 bytes and stops inside the MobResponse tag, so a client sees a truncated body and
// not a short but complete one.
constexpr std::string_view kPartialXml =
    "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: 4096\r\n\r\n"
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<soap:Body><MobResponse";

}  // namespace

// ---------------------------------------------------------------- server

struct SessionInfo {
    std::string enterprise;
    bool test = false;
};

// One answer waiting for its delay. It holds a reference on the message and sits in Impl::pending
// until its timer runs or the destructor cancels it.
struct Pending {
    CarrierSim::Impl* impl;
    SoupServerMessage* msg;
    Reply reply;
    // Kept so that the destructor can cancel the timer. The callback does not need it, because
    // returning G_SOURCE_REMOVE ends the timer.
    guint source = 0;
};

// One running assistant stream. It lives from handleAssistant until the message's "finished"
// signal or the destructor, and holds a reference on the message for that time.
struct StreamJob {
    CarrierSim::Impl* impl;
    SoupServerMessage* msg;
    std::vector<std::string> lines;
    std::size_t next = 0;
    unsigned intervalMs = 0;
    // Zero when no timer is waiting, which is also the state after the last line of a held stream.
    guint source = 0;
    gulong finishedHandler = 0;
    bool started = false;  // headers sent: the first line went out
    bool hold = false;     // after the last line the stream stays open
};

struct CarrierSim::Impl {
    Options options;
    SoupServer* server = nullptr;
    std::uint16_t port = 0;
    std::string base;
    std::string httpsBase;
    std::string certificatePem;
    std::chrono::sys_days today;
    DataSet data;
    std::map<std::string, SessionInfo> sessions;
    std::map<std::string, Misbehaviour> switches;
    std::vector<Feedback> feedbacks;
    std::map<std::string, unsigned> counts;
    std::set<Pending*> pending;
    std::set<StreamJob*> streams;
    std::map<std::string, FileTrouble> fileTroubles;
    std::map<std::string, unsigned> fileCounts;
    // Each file answered whole, as path and query, for walks comparing what
    // they saved with what was served.
    std::vector<std::string> servedFiles;
    std::set<SoupServerMessage*> stalledFiles;
    unsigned requestSerial = 0;
    std::optional<std::string> unconfirmedSave;
    bool evolving = false;  // each history read lets time pass by one step

    // The data set starts with empty addresses, because the port is not known yet. The constructor
    // calls resetData() after listening to replace it.
    Impl(Options o, std::chrono::sys_days day)
        : options(std::move(o)), today(day), data(day, "", "") {}

    // An action's own switch replaces the general one as a whole; the two are not merged. With a
    // delay of 500 for all actions and a fault for one, that one faults without any delay.
    Misbehaviour switchFor(const std::string& key) const {
        if (auto it = switches.find(key); it != switches.end()) return it->second;
        if (auto it = switches.find(kAllActions); it != switches.end()) return it->second;
        return {};
    }

    // The body is copied into the message, because the Reply is destroyed soon after this returns.
    void deliver(SoupServerMessage* msg, const Reply& reply) {
        if (reply.cut) {
            cutConnection(msg, kPartialXml);
            return;
        }
        soup_server_message_set_status(msg, reply.status, nullptr);
        soup_server_message_set_response(msg, reply.contentType.c_str(), SOUP_MEMORY_COPY, reply.body.data(),
                                         reply.body.size());
    }

    // Leaves the pending set before the answer goes out, so the destructor cannot release the same
    // entry again. The reference taken in respond() is dropped last, once the message is no longer
    // used.
    static gboolean onDelayDone(gpointer data) {
        auto* p = static_cast<Pending*>(data);
        p->impl->pending.erase(p);
        soup_server_message_unpause(p->msg);
        p->impl->deliver(p->msg, p->reply);
        g_object_unref(p->msg);
        delete p;
        return G_SOURCE_REMOVE;
    }

    // Answers now, or after the switch's delay.
    void respond(SoupServerMessage* msg, Reply reply, unsigned delayMs) {
        if (delayMs == 0) {
            deliver(msg, reply);
            return;
        }
        // A handler that returns without an answer would let libsoup finish the message. Pausing
        // holds it back, and the extra reference keeps it alive until onDelayDone unpauses it.
        auto* p = new Pending{this, SOUP_SERVER_MESSAGE(g_object_ref(msg)), std::move(reply)};
        soup_server_message_pause(msg);
        p->source = g_timeout_add(delayMs, &Impl::onDelayDone, p);
        pending.insert(p);
    }

    // The identifier is both the map key and the token the client must send back. Each sign-in
    // adds a new one, so several sessions can be valid side by side.
    std::string newSession(std::string enterprise, bool test) {
        char* guid = g_uuid_string_random();
        std::string s(guid);
        g_free(guid);
        sessions[s] = {std::move(enterprise), test};
        return s;
    }

    // ------------------------------------------------------------ SOAP

    Reply soapAnswer(Envelope& e, bool testService, const Misbehaviour& m) {
        if (m.cutConnection) return cutReply();
        if (m.htmlError) return Reply{false, 500, "text/html; charset=utf-8", kHtmlError};
        if (!m.fault.empty()) return xmlReply(500, faultEnvelope(m.fault), m.latin1);
        if (!m.error.empty()) return xmlReply(200, answerEnvelope("", m.error), m.latin1);

        const auto expected = expectedParameters(e.action);
        if (!expected || (e.action == "Trans.Test.Login" && !testService))
            return xmlReply(500, faultEnvelope("Unknown action: " + e.action), m.latin1);
        if (e.action != "Trans.Profile.Read" && e.action != "Trans.Profile.Save") {
            std::vector<std::string> names;
            for (const auto& [k, v] : e.params) names.push_back(k);
            if (names != *expected) {
                std::string got, want;
                for (const auto& n : names) got += (got.empty() ? "" : ", ") + n;
                for (const auto& n : *expected) want += (want.empty() ? "" : ", ") + n;
                return xmlReply(500, faultEnvelope("Parameters of " + e.action + " must be [" + want + "], not [" + got + "]."),
                                m.latin1);
            }
        }
        auto p = [&](std::string_view name) {
            for (const auto& [k, v] : e.params)
                if (k == name) return v;
            return std::string();
        };

        if (e.action == "Entity.User.Login") {
            // Blanks around the typed name do not matter to the service.
            std::string user = lower(p("Email"));
            user.erase(0, user.find_first_not_of(" \t"));
            user.erase(user.find_last_not_of(" \t") + 1);
            if (p("Services") != "CarrimoApp" || p("CelularId").empty())
                return xmlReply(500, faultEnvelope("Sign-in from an unknown application."), m.latin1);
            const bool staff = user == kStaffUser && p("Password") == kStaffPassword;
            if (!staff && (user != kDemoUser || p("Password") != kDemoPassword))
                return xmlReply(200, answerEnvelope("", "1"), m.latin1);
            const auto session = newSession("C01", false);
            std::string rec = "<Utilizador>";
            for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                     {"Session", session}, {"Entity", "1042"}, {"Enterprise", "C01"}, {"user", "311"},
                     {"Server", "srv-demo-01"}, {"Name", "Transportes Demonstração, Lda."}, {"level", staff ? "5" : "7"},
                     {"Country", "PT"}, {"VatNumber", "PT509876543"}, {"Langue", "pt-PT"}})
                rec += "<" + k + ">" + xmlEscape(v) + "</" + k + ">";
            rec += "</Utilizador>";
            // The service echoes the caller's session in its Error element.
            return xmlReply(200, answerEnvelope(rec, e.session.empty() ? kZeroGuid : e.session), m.latin1);
        }
        if (e.action == "Trans.Test.Login") {
            if (p("Profile") != "Client") return xmlReply(200, answerEnvelope("", "Perfil desconhecido."), m.latin1);
            const auto session = newSession("X", true);
            std::string rec = "<Utilizador>";
            for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                     {"Session", session}, {"Enterprise", "X"}, {"Entity", "1"}, {"level", "7"}, {"user", "1"},
                     {"Name", "Cliente de Teste"}, {"Server", "srv-test"}, {"Country", "PT"}})
                rec += "<" + k + ">" + xmlEscape(v) + "</" + k + ">";
            rec += "</Utilizador>";
            return xmlReply(200, answerEnvelope(rec, "0"), m.latin1);
        }

        const auto who = sessions.find(e.session);
        if (who == sessions.end()) return xmlReply(500, faultEnvelope("Invalid or expired session."), m.latin1);
        if (unconfirmedSave && (e.action == "Trans.CustomerRequest.Save" || e.action == "Trans.Client.Update"))
            return xmlReply(200, answerEnvelope("<Pedido>" + xmlEscape(*unconfirmedSave) + "</Pedido>", "0"),
                            m.latin1);
        Call call{e.action, e.params, who->second.enterprise, e.profile};
        if (evolving && e.action == "Trans.Client.History") data.advance();
        try {
            return xmlReply(200, answerEnvelope(data.answer(call), "0"), m.latin1);
        } catch (const ActionError& err) {
            return xmlReply(200, answerEnvelope("", err.what()), m.latin1);
        } catch (const ActionFault& err) {
            return xmlReply(500, faultEnvelope(err.what()), m.latin1);
        }
    }

    // Header checks shared by both SOAP endpoints; empty when fine.
    static std::string headerProblem(SoupServerMessage* msg) {
        auto* headers = soup_server_message_get_request_headers(msg);
        const char* action = soup_message_headers_get_one(headers, "SOAPAction");
        const std::string want = std::string(carrimo::build::kServiceNamespace) + "Mob";
        // The header value is accepted bare or in double quotes, but otherwise has to match
        // exactly.
        if (!action || (action != want && action != "\"" + want + "\""))
            return "Missing or wrong SOAPAction header (expected " + want + ").";
        GHashTable* params = nullptr;
        const char* type = soup_message_headers_get_content_type(headers, &params);
        std::string problem;
        const char* charset = params ? static_cast<const char*>(g_hash_table_lookup(params, "charset")) : nullptr;
        // Type and charset are compared without regard to case, so "UTF-8" passes. A missing
        // charset is refused even though the type is right.
        if (!type || lower(type) != "text/xml" || !charset || lower(charset) != "utf-8")
            problem = "Content-Type must be text/xml; charset=utf-8.";
        // The charset text belongs to this table, so the table can go only after the comparison
        // above.
        if (params) g_hash_table_destroy(params);
        return problem;
    }

    static std::string requestBody(SoupServerMessage* msg) {
        auto* body = soup_server_message_get_request_body(msg);
        GBytes* bytes = soup_message_body_flatten(body);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // An empty body may come as a null pointer with size 0, and std::string must not be built
        // from null. The explicit size keeps zero bytes inside the body.
        std::string out(data ? data : "", size);
        g_bytes_unref(bytes);
        return out;
    }

    // Shared by the main and the test address. A request refused for its headers or its XML still
    // counts, still waits for the delay, and gets a fault.
    void handleSoap(SoupServerMessage* msg, bool testService) {
        if (std::strcmp(soup_server_message_get_method(msg), "POST") != 0) {
            soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
            return;
        }
        Envelope e;
        std::string refusal = headerProblem(msg);
        if (refusal.empty()) {
            try {
                readEnvelope(requestBody(msg), e);
            } catch (const Refusal& r) {
                refusal = r.what();
            }
        }
        // The action is empty after a refusal, so refused requests add up under "?".
        ++counts[e.action.empty() ? "?" : e.action];
        // Without an action the general switch is looked up directly. A refused request takes just
        // the delay from it and ignores the other switches.
        const auto m = switchFor(e.action.empty() ? kAllActions : e.action);
        if (!refusal.empty()) {
            respond(msg, xmlReply(500, faultEnvelope(refusal), false), m.delayMs);
            return;
        }
        respond(msg, soapAnswer(e, testService, m), m.delayMs);
    }

    // ------------------------------------------------------------ feedback

    void handleFeedback(SoupServerMessage* msg) {
        if (std::strcmp(soup_server_message_get_method(msg), "POST") != 0) {
            soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
            return;
        }
        // Counted before any check, so refused ratings are included, unlike in handleSoap, where
        // they go under "?".
        ++counts[kFeedbackAction];
        const auto m = switchFor(kFeedbackAction);
        Envelope e;
        std::string refusal = headerProblem(msg);
        if (refusal.empty()) {
            try {
                readEnvelope(requestBody(msg), e);
            } catch (const Refusal& r) {
                refusal = r.what();
            }
        }
        static const std::vector<std::string> fields = {"Empresa", "Pergunta", "Resposta", "Ideal", "Programa",
                                                        "Modulo", "Nivel", "Like", "Utilizador", "Origem"};
        if (refusal.empty()) {
            std::vector<std::string> names;
            // Comparing the name list with fields checks presence, order and duplicates in one
            // step.
            for (const auto& [k, v] : e.params) names.push_back(k);
            if (e.action != kFeedbackAction) refusal = "Unknown action: " + e.action;
            else if (names != fields) refusal = "The rating fields are not the expected ones, in order.";
            else if (e.session != kZeroGuid) refusal = "The rating must travel without a session.";
            else if (!isGuid(e.comId) || e.comId[14] != '4') refusal = "ComId must be a random identifier.";
        }
        // The form of the request is checked before the switches, the opposite of soapAnswer: a
        // badly formed rating gets its own fault even when a cut or an error page is set.
        if (!refusal.empty()) {
            respond(msg, xmlReply(500, faultEnvelope(refusal), false), m.delayMs);
            return;
        }
        Reply reply;
        if (m.cutConnection) reply = cutReply();
        else if (m.htmlError) reply = Reply{false, 500, "text/html; charset=utf-8", kHtmlError};
        else if (!m.fault.empty()) reply = xmlReply(500, faultEnvelope(m.fault), m.latin1);
        else {
            // An error set by the switch wins over the check of Like, and in both cases the rating
            // is not stored.
            std::string error = m.error;
            std::map<std::string, std::string> values(e.params.begin(), e.params.end());
            if (error.empty() && values["Like"] != "0" && values["Like"] != "1") error = "Like inválido.";
            // Stored before the answer is built, so the Id counts this rating too: the first one
            // gets Id 1. After two stored ratings a rejected third one is answered with Id 2.
            if (error.empty()) feedbacks.push_back({values, e.comId});
            // The result is a document of its own, carried as text.
            const std::string inner = "<Resultado><Error>" + xmlEscape(error.empty() ? "0" : error) + "</Error><Id>" +
                                      std::to_string(feedbacks.size()) + "</Id></Resultado>";
            // The inner document is escaped as a whole, so its error text is escaped twice on the
            // wire. A client has to parse the envelope, take the text of MobResult and parse that
            // again.
            reply = xmlReply(200, resultEnvelope(xmlEscape(inner)), m.latin1);
        }
        respond(msg, std::move(reply), m.delayMs);
    }

    // ------------------------------------------------------------ assistant

    static void jsonReply(SoupServerMessage* msg, unsigned status, const std::string& detail) {
        const std::string body = nlohmann::json{{"detail", detail}}.dump();
        soup_server_message_set_status(msg, status, nullptr);
        soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
    }

    // Runs when libsoup is done with the message, whether all lines were sent or the client left
    // early. A waiting timer has to go first, since it would run with a deleted job.
    static void onStreamFinished(SoupServerMessage*, gpointer data) {
        auto* job = static_cast<StreamJob*>(data);
        // The client went away: stop feeding lines.
        if (job->source) g_source_remove(job->source);
        job->source = 0;
        job->impl->streams.erase(job);
        job->impl->releaseStream(job);
    }

    // The handler is disconnected while the message is still referenced. This also keeps
    // "finished" from reaching a deleted job when the destructor releases streams. The caller
    // takes the job out of the set.
    void releaseStream(StreamJob* job) {
        if (job->finishedHandler) g_signal_handler_disconnect(job->msg, job->finishedHandler);
        g_object_unref(job->msg);
        delete job;
    }

    // Sends one line and sets up the next tick. At least one line must be left, because the line
    // is read before the end is checked.
    static gboolean onStreamTick(gpointer data) {
        auto* job = static_cast<StreamJob*>(data);
        // This timer ends when the function returns, so its id is cleared first; otherwise
        // onStreamFinished could try to remove a source that no longer exists.
        job->source = 0;
        auto* body = soup_server_message_get_response_body(job->msg);
        const auto& line = job->lines[job->next++];
        soup_message_body_append(body, SOUP_MEMORY_COPY, line.data(), line.size());
        const bool last = job->next == job->lines.size();
        // Completing the body sends the closing chunk. A held stream skips this, so the client has
        // every line but keeps waiting for the end.
        if (last && !job->hold) soup_message_body_complete(body);
        // The writer pauses by itself when it runs out of lines.
        soup_server_message_unpause(job->msg);
        if (!last) job->source = g_timeout_add(job->intervalMs, &Impl::onStreamTick, job);
        return G_SOURCE_REMOVE;
    }

    // Checks the question, builds all lines in advance, and then sends them as a stream or breaks
    // the answer as the switch says. A rejected question gets its 4xx at once, without the switch
    // or its delay.
    void handleAssistant(SoupServerMessage* msg) {
        if (std::strcmp(soup_server_message_get_method(msg), "POST") != 0) {
            soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
            return;
        }
        ++counts[kAssistant];
        auto* headers = soup_server_message_get_request_headers(msg);
        const char* type = soup_message_headers_get_content_type(headers, nullptr);
        const char* accept = soup_message_headers_get_one(headers, "Accept");
        const char* stream = soup_message_headers_get_one(headers, "x-ai-stream");
        if (!type || std::strcmp(type, "application/json") != 0 || !accept ||
            std::string_view(accept).find("application/x-ndjson") == std::string_view::npos || !stream ||
            std::string_view(stream) != "1")
            return jsonReply(msg, 400, "Expected a JSON question asking for an NDJSON stream.");
        // The ordered JSON type keeps the members as they were sent. The plain type sorts them by
        // name, and the order check below would then mean nothing.
        nlohmann::ordered_json q;
        try {
            q = nlohmann::ordered_json::parse(requestBody(msg));
        } catch (const std::exception&) {
            return jsonReply(msg, 400, "The question is not valid JSON.");
        }
        static const std::vector<std::string> members = {"prompt", "user", "empresa", "sessao", "nivel", "servidor",
                                                         "lingua", "modulo", "programa", "modelo", "quem", "query",
                                                         "file_id", "ficheiro", "humor", "modo_teste"};
        std::vector<std::string> got;
        if (q.is_object())
            for (const auto& item : q.items()) got.push_back(item.key());
        // A question that is not an object leaves got empty and ends here too. Once this passes,
        // the members used below are known to exist.
        if (got != members) return jsonReply(msg, 422, "The question does not have the expected members, in order.");
        if (!q["prompt"].is_string() || !q["sessao"].is_string() || !q["lingua"].is_string() || !q["modelo"].is_string())
            return jsonReply(msg, 422, "The question has members of the wrong type.");
        // The question must name a session from a SOAP sign-in, at either the main or the test
        // address.
        if (sessions.find(q["sessao"].get<std::string>()) == sessions.end())
            return jsonReply(msg, 401, "Sessão inválida.");
        const auto model = q["modelo"].get<std::string>();
        if (model != "rapido" && model != "medio") return jsonReply(msg, 422, "Modelo desconhecido.");

        const auto m = switchFor(kAssistant);
        const auto locale = q["lingua"].get<std::string>();
        std::vector<std::string> lines;
        // Progress lines carry fim 0. One JSON object per line with a line break at its end is
        // what lets the client split the stream.
        for (const auto& text : data.assistantProgress(locale))
            lines.push_back(nlohmann::ordered_json{{"fim", 0}, {"resposta", text}}.dump() + "\n");
        // Rises with every accepted question: the first gets "req-1", the second "req-2". A reset
        // does not restart it.
        const std::string requestId = "req-" + std::to_string(++requestSerial);
        // A failure takes the place of the final line alone, so the client sees progress first and
        // then a detail object. The error text is preferred when both are set.
        if (!m.error.empty() || !m.fault.empty())
            lines.push_back(nlohmann::ordered_json{{"detail", m.error.empty() ? m.fault : m.error}}.dump() + "\n");
        else
            lines.push_back(data.assistantFinal(q["prompt"].get<std::string>(), locale, requestId) + "\n");
        // The comparison is true when nothing but the delay is set. Under any other switch the
        // extra lines stay out, so tests of broken streams see the plain sequence.
        if (options.streamIntervalMs > 0 && m == Misbehaviour{.delayMs = m.delayMs}) {
            // Paced for people: the opening words appear one by one before the answer.
            auto words = wordByWord(lines.back(), 12);
            // They go in before the last line, so the complete answer still ends the stream.
            lines.insert(lines.end() - 1, words.begin(), words.end());
        }
        if (m.latin1)
            for (auto& l : lines) l = toLatin1(l);
        // The switch works on the finished list of lines, and its result tells whether the stream
        // stays open after the last one.
        const bool hold = applyStreamSwitch(lines, m.stream);
        // A set status wins over a cut and over the error page, and none of the prepared lines are
        // sent.
        if (m.status) {
            respond(msg, Reply{false, m.status, "text/html; charset=utf-8", kHtmlError}, m.delayMs);
            return;
        }

        if (m.cutConnection || m.htmlError || m.cutStream) {
            Reply r;
            if (m.htmlError) r = Reply{false, 500, "text/html; charset=utf-8", kHtmlError};
            else r.cut = true;
            if (r.cut && m.cutStream) {
                // Progress goes out, then the stream stops mid-answer.
                std::string partial = "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson; charset=utf-8\r\n"
                                      "Transfer-Encoding: chunked\r\n\r\n";
                // The last line, the answer, is left out. Each other line is framed as an HTTP
                // chunk by hand, with its length in hex: a line of 26 bytes is preceded by "1a".
                for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                    char size[16];
                    std::snprintf(size, sizeof size, "%zx\r\n", lines[i].size());
                    partial += size + lines[i] + "\r\n";
                }
                // This chunk announces hex 40, which is 64 bytes, but just 14 follow, so the
                // client loses the connection in the middle of a chunk.
                partial += "40\r\n{\"fim\":1,\"resp";
                if (m.delayMs == 0) {
                    cutConnection(msg, partial);
                    return;
                }
                // respond() cannot be used here: for a cut, deliver() sends the fixed kPartialXml,
                // while this path has its own partial text. The entry still joins the pending set,
                // so the destructor can cancel it.
                auto* p = new Pending{this, SOUP_SERVER_MESSAGE(g_object_ref(msg)), {}};
                // Delay first, then the cut stream.
                p->reply.cut = true;
                p->reply.body = partial;
                soup_server_message_pause(msg);
                p->source = g_timeout_add(m.delayMs, [](gpointer d) -> gboolean {
                    auto* pp = static_cast<Pending*>(d);
                    pp->impl->pending.erase(pp);
                    soup_server_message_unpause(pp->msg);
                    cutConnection(pp->msg, pp->reply.body);
                    g_object_unref(pp->msg);
                    delete pp;
                    return G_SOURCE_REMOVE;
                }, p);
                pending.insert(p);
                return;
            }
            respond(msg, r, m.delayMs);
            return;
        }

        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        auto* response = soup_server_message_get_response_headers(msg);
        soup_message_headers_set_content_type(response, "application/x-ndjson; charset=utf-8", nullptr);
        // Chunked encoding lets lines go out while the total length is still open.
        soup_message_headers_set_encoding(response, SOUP_ENCODING_CHUNKED);
        auto* job = new StreamJob{this, SOUP_SERVER_MESSAGE(g_object_ref(msg)), std::move(lines)};
        job->intervalMs = options.streamIntervalMs;
        job->hold = hold;
        // The id is kept because releaseStream has to disconnect this handler before the job is
        // deleted.
        job->finishedHandler = g_signal_connect(msg, "finished", G_CALLBACK(&Impl::onStreamFinished), job);
        streams.insert(job);
        soup_server_message_pause(msg);
        // The first tick waits for the switch's delay, later ones for the interval. The message is
        // paused until then, so the client does not get its headers earlier either.
        job->source = g_timeout_add(m.delayMs, &Impl::onStreamTick, job);
    }

    // ------------------------------------------------------------ control

    void handleControl(SoupServerMessage* msg) {
        if (std::strcmp(soup_server_message_get_method(msg), "POST") != 0) {
            soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
            return;
        }
        auto reply = [&](unsigned status, const nlohmann::json& j) {
            const auto body = j.dump();
            soup_server_message_set_status(msg, status, nullptr);
            soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
        };
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(requestBody(msg));
            if (!j.is_object()) throw std::invalid_argument("not an object");
            if (j.value("reset", false)) {
                switches.clear();
                resetData();
            } else if (j.value("clear", false)) {
                switches.clear();
            } else if (j.contains("evolve")) {
                evolving = j["evolve"].get<bool>();
            } else if (j.contains("unconfirmed")) {
                if (j["unconfirmed"].is_null()) unconfirmedSave.reset();
                else unconfirmedSave = j["unconfirmed"].get<std::string>();
            } else {
                const auto key = j.value("action", std::string(kAllActions));
                Misbehaviour m;
                m.delayMs = j.value("delay", 0u);
                m.cutConnection = j.value("cut", false);
                m.htmlError = j.value("html500", false);
                m.fault = j.value("fault", std::string());
                m.error = j.value("error", std::string());
                m.latin1 = j.value("latin1", false);
                m.cutStream = j.value("cutStream", false);
                m.status = j.value("status", 0u);
                m.stream = j.value("stream", std::string());
                if (m == Misbehaviour{}) switches.erase(key);
                else switches[key] = m;
            }
        } catch (const std::exception& ex) {
            return reply(400, {{"ok", false}, {"error", ex.what()}});
        }
        // What was rated so far, for walks that cannot call feedbacks().
        nlohmann::json ratings = nlohmann::json::array();
        for (const auto& f : feedbacks) ratings.push_back(f.fields);
        reply(200, {{"ok", true}, {"ratings", ratings}, {"served", servedFiles}});
    }

    void pad(std::string& body) const {
        if (body.size() >= options.fileBytes) return;
        body.reserve(options.fileBytes);
        while (body.size() < options.fileBytes) {
            const std::size_t line = std::min<std::size_t>(79, options.fileBytes - body.size());
            body += '%';
            body.append(line > 1 ? line - 1 : 0, 'x');
            if (body.size() < options.fileBytes) body += '\n';
        }
        body.resize(options.fileBytes);
    }

    void handleFile(SoupServerMessage* msg) {
        auto* uri = soup_server_message_get_uri(msg);
        const char* query = g_uri_get_query(uri);
        const std::string path = g_uri_get_path(uri);
        ++fileCounts[path];
        if (const auto trouble = fileTroubles.find(path); trouble != fileTroubles.end()) {
            if (trouble->second.stall) {
                // Held without a byte; let go when the client closes or the simulator ends.
                soup_server_message_pause(msg);
                stalledFiles.insert(msg);
                g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage* m, gpointer self) {
                                     static_cast<Impl*>(self)->stalledFiles.erase(m);
                                 }), this);
                return;
            }
            if (!trouble->second.stallMidway) {
                soup_server_message_set_status(msg, trouble->second.status, nullptr);
                return;
            }
        }
        auto file = data.file(path, query ? query : "");
        if (file) pad(file->first);
        if (const auto trouble = fileTroubles.find(path);
            file && trouble != fileTroubles.end() && trouble->second.stallMidway) {
            // The whole length announced, half of it sent, the rest never.
            soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
            auto* headers = soup_server_message_get_response_headers(msg);
            soup_message_headers_set_content_type(headers, file->second.c_str(), nullptr);
            soup_message_headers_set_content_length(headers, static_cast<goffset>(file->first.size()));
            soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY,
                                     file->first.data(), file->first.size() / 2);
            stalledFiles.insert(msg);
            g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage* m, gpointer self) {
                                 static_cast<Impl*>(self)->stalledFiles.erase(m);
                             }), this);
            return;
        }
        if (!file) {
            soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
            return;
        }
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(msg, file->second.c_str(), SOUP_MEMORY_COPY, file->first.data(),
                                         file->first.size());
        servedFiles.push_back(query ? path + "?" + query : path);
    }

    // A second listener on loopback over TLS; without a certificate or a TLS
    // backend the simulator goes on with plain HTTP only.
    void listenHttps() {
        const auto tls = makeLoopbackCertificate();
        if (!tls) return;
        // GLib reads the certificate and its private key from one PEM text, so the two are joined.
        const std::string pem = tls->certificatePem + tls->keyPem;
        GError* error = nullptr;
        GTlsCertificate* certificate = g_tls_certificate_new_from_pem(pem.c_str(), -1, &error);
        if (!certificate) {
            g_clear_error(&error);
            return;
        }
        // The certificate has to be set before the HTTPS listener starts. The server keeps its own
        // reference, so the local one can go.
        soup_server_set_tls_certificate(server, certificate);
        g_object_unref(certificate);
        GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        GSocketAddress* address = g_inet_socket_address_new(loopback, options.httpsPort);
        g_object_unref(loopback);
        const bool ok = soup_server_listen(server, address, SOUP_SERVER_LISTEN_HTTPS, &error);
        g_object_unref(address);
        if (!ok) {
            g_clear_error(&error);
            return;
        }
        // The server is asked for its addresses because the real port is known only after
        // listening when the option leaves the choice to the system. The HTTP listener is in the
        // list as well, hence the test of the scheme.
        GSList* uris = soup_server_get_uris(server);
        for (GSList* u = uris; u; u = u->next) {
            auto* uri = static_cast<GUri*>(u->data);
            if (std::string_view(g_uri_get_scheme(uri)) == "https")
                httpsBase = "https://127.0.0.1:" + std::to_string(g_uri_get_port(uri));
        }
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        // Published without the private key, and just when the listener works, so an empty value
        // tells callers that there is no HTTPS.
        if (!httpsBase.empty()) certificatePem = tls->certificatePem;
    }

    // Needs base, and httpsBase if there is one, so it must run after the listeners are up. It
    // discards changes made to the data and the ratings, but keeps sessions, counts, switches and
    // the fixed save answer.
    void resetData() {
        // Files and print copies are named on the HTTPS listener when there is
        // one, else on the application's own attachment host.
        std::string publicBase = !options.publicBase.empty() ? options.publicBase
                                 : !httpsBase.empty()        ? httpsBase
                                                             : std::string("https://") + carrimo::build::kAttachmentHost;
        while (!publicBase.empty() && publicBase.back() == '/') publicBase.pop_back();
        data = DataSet(today, publicBase, base, options.transports, options.statementRows);
        feedbacks.clear();
    }
};

namespace {

// Turns a member function into the plain callback libsoup expects. The user data is the Impl given
// at registration.
template <void (CarrierSim::Impl::*Method)(SoupServerMessage*)>
void handler(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    (static_cast<CarrierSim::Impl*>(data)->*Method)(msg);
}

void serviceHandler(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
    auto* impl = static_cast<CarrierSim::Impl*>(data);
    // libsoup also calls a handler for paths below the registered one, so the path is compared in
    // full and anything longer gets 404.
    const std::string_view p = path;
    if (p == "/service.asmx") impl->handleSoap(msg, false);
    else if (p == "/test/service.asmx") impl->handleSoap(msg, true);
    else soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
}

}  // namespace

CarrierSim::CarrierSim(Options options) {
    // Read before the options are moved away in the next line.
    const auto day = options.today.value_or(localToday());
    impl_ = std::make_unique<Impl>(std::move(options), day);
    // The trailing blank in the name makes libsoup append its own product name and version to the
    // header.
    impl_->server = soup_server_new("server-header", "carrier-sim ", nullptr);
    GError* error = nullptr;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, impl_->options.port);
    g_object_unref(loopback);
    const bool ok = soup_server_listen(impl_->server, address, static_cast<SoupServerListenOptions>(0), &error);
    g_object_unref(address);
    if (!ok) {
        std::string message = error ? error->message : "listen failed";
        g_clear_error(&error);
        // The destructor does not run when a constructor throws, so the server has to be released
        // here.
        g_object_unref(impl_->server);
        throw std::runtime_error("carrier-sim: " + message);
    }
    // HTTP is the only listener at this point, so the first address is the right one. Starting
    // HTTPS earlier would break that assumption.
    GSList* uris = soup_server_get_uris(impl_->server);
    impl_->port = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    impl_->base = "http://127.0.0.1:" + std::to_string(impl_->port);
    // HTTPS has to come before resetData(), which takes the public address of files from it.
    if (impl_->options.https) impl_->listenHttps();
    impl_->resetData();

    // The handlers keep this raw pointer, which stays valid as long as impl_ owns the object. They
    // are added last, when the data set is already complete.
    auto* self = impl_.get();
    soup_server_add_handler(impl_->server, "/service.asmx", serviceHandler, self, nullptr);
    soup_server_add_handler(impl_->server, "/test/service.asmx", serviceHandler, self, nullptr);
    soup_server_add_handler(impl_->server, "/feedback/service.asmx", handler<&Impl::handleFeedback>, self, nullptr);
    soup_server_add_handler(impl_->server, "/assistant/stream", handler<&Impl::handleAssistant>, self, nullptr);
    soup_server_add_handler(impl_->server, "/control", handler<&Impl::handleControl>, self, nullptr);
    soup_server_add_handler(impl_->server, "/File", handler<&Impl::handleFile>, self, nullptr);
    soup_server_add_handler(impl_->server, "/Print", handler<&Impl::handleFile>, self, nullptr);
}

CarrierSim::~CarrierSim() {
    for (auto* p : impl_->pending) {
        g_source_remove(p->source);
        g_object_unref(p->msg);
        delete p;
    }
    for (auto* job : impl_->streams) {
        if (job->source) g_source_remove(job->source);
        impl_->releaseStream(job);
    }
    impl_->pending.clear();
    impl_->streams.clear();
    for (auto* msg : impl_->stalledFiles) g_signal_handlers_disconnect_by_data(msg, impl_.get());
    impl_->stalledFiles.clear();
    soup_server_disconnect(impl_->server);
    g_object_unref(impl_->server);
}

std::uint16_t CarrierSim::port() const { return impl_->port; }
std::string CarrierSim::baseAddress() const { return impl_->base; }
std::string CarrierSim::serviceAddress() const { return impl_->base + "/service.asmx"; }
std::string CarrierSim::testServiceAddress() const { return impl_->base + "/test/service.asmx"; }
std::string CarrierSim::assistantAddress() const { return impl_->base + "/assistant/stream"; }
std::string CarrierSim::feedbackAddress() const { return impl_->base + "/feedback/service.asmx"; }
std::string CarrierSim::controlAddress() const { return impl_->base + "/control"; }
std::chrono::sys_days CarrierSim::today() const { return impl_->today; }
// Empty when HTTPS was not asked for or could not be started, and certificatePem() is empty then
// too.
std::string CarrierSim::httpsBaseAddress() const { return impl_->httpsBase; }
std::string CarrierSim::certificatePem() const { return impl_->certificatePem; }

void CarrierSim::setMisbehaviour(const std::string& key, Misbehaviour m) {
    if (m == Misbehaviour{}) impl_->switches.erase(key);
    else impl_->switches[key] = std::move(m);
}
void CarrierSim::clearMisbehaviours() { impl_->switches.clear(); }
void CarrierSim::setUnconfirmedSave(std::optional<std::string> pedido) { impl_->unconfirmedSave = std::move(pedido); }
void CarrierSim::resetData() { impl_->resetData(); }
void CarrierSim::setEvolving(bool on) { impl_->evolving = on; }

void CarrierSim::setFileTrouble(const std::string& path, FileTrouble trouble) {
    if (trouble == FileTrouble{}) impl_->fileTroubles.erase(path);
    else impl_->fileTroubles[path] = trouble;
}
unsigned CarrierSim::fileRequestCount(const std::string& path) const {
    const auto it = impl_->fileCounts.find(path);
    return it == impl_->fileCounts.end() ? 0 : it->second;
}
std::optional<std::string> CarrierSim::fileBody(const std::string& path, const std::string& query) const {
    auto file = impl_->data.file(path, query);
    if (!file) return std::nullopt;
    impl_->pad(file->first);
    return file->first;
}

// Returns a copy, so a list fetched earlier keeps its ratings after a reset.
std::vector<Feedback> CarrierSim::feedbacks() const { return impl_->feedbacks; }
std::vector<std::string> CarrierSim::profileProposals() const { return impl_->data.profileProposals(); }
unsigned CarrierSim::requestCount(const std::string& action) const {
    // Looks the action up without creating an entry; one that was not requested yet counts 0.
    // Unreadable SOAP requests are found under "?".
    const auto it = impl_->counts.find(action);
    return it == impl_->counts.end() ? 0 : it->second;
}

}  // namespace carrimo::sim
