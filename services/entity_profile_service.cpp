/*
 * Runs one profile job as a SOAP exchange: load() and save() both go through request(), which
 * builds the body with message() and hands it to exchange() to post, parse and judge.
 * readProfile() and judgeSave() then turn the judged document into a profile or into bare
 * completion. The session text is read once per request and serves both the message and the
 * judging of its answer. The client pointer doubles as the open flag: after dispose() it is null
 * and request() fails with "Cancelled" before it builds a message.
 */
#include "services/entity_profile_service.h"

#include <gio/gio.h>
#include <glib.h>
#include <libsoup/soup.h>

#include "build_config.h"
#include "services/client_service.h"
#include "services/http_post.h"
#include "services/soap/tree_reading.h"

#include <sstream>

namespace carrimo {

// Meant for finished XML: run before the writer's own escaping, "&#233;" would end up as
// "&amp;#233;". Markup is ASCII and passes through untouched, while the two bytes C3 A9 come out
// as "&#233;".
std::string numericEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 4);
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++p;
            continue;
        }
        // Reads no further than the bytes left; -1 means an invalid sequence, -2 one cut off by
        // the end. Either way a single byte is replaced and the scan resumes at the next, so a
        // three-byte character cut after two bytes gives two references.
        gunichar cp = g_utf8_get_char_validated(p, end - p);
        if (cp == static_cast<gunichar>(-1) || cp == static_cast<gunichar>(-2)) {
            out += "&#65533;";
            ++p;
            continue;
        }
        out += "&#" + std::to_string(cp) + ";";
        p = g_utf8_next_char(p);
    }
    return out;
}

namespace {

bool localIs(const char* qualified, std::string_view name) { return localName(qualified) == name; }

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// "Trans.Profile.Read" gives "loadError"; an action with another ending counts as a save.
std::string failureOfAction(std::string_view action) {
    return endsWith(action, "Read") ? "loadError" : "saveError";
}

}  // namespace

std::string EntityProfileService::field(const pugi::xml_node& document, std::string_view name) {
    pugi::xml_node found;
    // The callback returns true to go on and false to stop, so the walk ends at the first match.
    soap_reading::forEachElement(document, [&](pugi::xml_node& n) {
        if (!localIs(n.name(), name)) return true;
        found = n;
        return false;
    });
    return found ? elementText(found) : std::string();
}

std::optional<std::string> profileAnswerFailure(const pugi::xml_node& document, std::string_view action,
                                                std::string_view session) {
    if (!EntityProfileService::field(document, "faultstring").empty()) return "saveError";
    std::string code;
    bool zero = false;
    // Success needs at least one "0" and no other code, so the walk goes on after a match: "0"
    // followed by "3" is a conflict. The first other code wins. Empty texts and an Error that
    // merely repeats the session text are passed over.
    soap_reading::forEachElement(document, [&](pugi::xml_node& n) {
        if (!localIs(n.name(), "Error")) return true;
        std::string text = elementText(n, TextTrim::Trim);
        if (text == "0") zero = true;
        else if (code.empty() && !text.empty() && text != session) code = std::move(text);
        return true;
    });
    if (code.empty() && zero) return std::nullopt;
    if (code == "2") return "readOnly";
    if (code == "3") return "conflict";
    if (code == "4") return "invalid";
    if (code == "5") return "shared";
    if (code == "7") return "pending";
    // Reached by a code outside the list, such as "6", and by an answer that has neither a code
    // nor a "0".
    return failureOfAction(action);
}

std::function<std::unique_ptr<EntityProfileService>(const Session&)> EntityProfileService::factory =
    [](const Session& session) { return std::make_unique<EntityProfileService>(session); };

// Takes a reference of its own on the client, passed in or shared, which dispose() gives back. The
// closer belongs to this object until the destructor.
EntityProfileService::EntityProfileService(Session session, EntityProfileOptions options)
    : session_(std::move(session)),
      client_(SOUP_SESSION(g_object_ref(options.client ? options.client : CustomerSoap::defaultClient()))),
      closer_(g_cancellable_new()),
      timeLimit_(options.timeLimit),
      bodyLimit_(options.bodyLimit) {}

EntityProfileService::~EntityProfileService() {
    dispose();
    g_object_unref(closer_);
}

// The null test lets the destructor follow an explicit dispose() without releasing the client
// twice. The closer is cancelled first, so running exchanges are told to end before the service
// gives up its client.
void EntityProfileService::dispose() {
    if (!client_) return;
    g_cancellable_cancel(closer_);
    g_object_unref(client_);
    client_ = nullptr;
}

std::string EntityProfileService::message(std::string_view action, const ProfileElement* profile,
                                          std::string_view session, long long microsecondsSinceEpoch) {
    pugi::xml_document doc;
    auto job = doc.append_child("xml");
    // The empty namespace takes the job's content out of the default one that the surrounding Mob
    // element declares.
    job.append_attribute("xmlns").set_value("");
    job.append_attribute("ComId").set_value(("profile-" + std::to_string(microsecondsSinceEpoch)).c_str());
    appendProfileElement(job, profileElement("Action", std::string(action)));
    if (profile) appendProfileElement(job, *profile);
    std::ostringstream written;
    job.print(written, "", pugi::format_raw);

    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><Mob xmlns=\"";
    out += build::kServiceNamespace;
    out += "\"><Session>" + escapeXmlText(session) + "</Session><job>";
    // Only the job gets numeric references; the session text above has just the ordinary XML
    // escaping.
    out += numericEscape(written.str());
    out += "</job></Mob></soap:Body></soap:Envelope>";
    return out;
}

namespace {

// The strings come by value so that the coroutine's frame owns them after request() has returned.
// The status is tested before parsing, so the body of a reply other than 200 is not looked at.
Task<XmlDocument> exchange(SoupSession* client, GCancellable* closer, std::chrono::milliseconds limit,
                           std::size_t bodyLimit, std::string action, std::string body, std::string session) {
    HttpPost post;
    post.uri = CustomerSoap::endpoint();
    post.contentType = "text/xml; charset=utf-8";
    post.body = std::move(body);
    post.headers = {{"SOAPAction", std::string(build::kServiceNamespace) + "Mob"}};
    post.timeLimit = limit;
    post.bodyLimit = bodyLimit;
    const HttpReply reply = co_await postAndRead(client, std::move(post), closer);
    if (reply.status != 200) throw EntityProfileFailure(failureOfAction(action));
    XmlDocument doc = parseAnswer(reply.body, reply.contentType);
    if (auto failure = profileAnswerFailure(*doc, action, session)) throw EntityProfileFailure(*failure);
    co_return doc;
}

Task<EntityProfile> readProfile(Task<XmlDocument> answer) {
    const XmlDocument doc = co_await answer;
    co_return EntityProfileService::profileOf(*doc);
}

// Waiting is all there is to do: a failure passes on to the caller, and the document of a success
// is dropped.
Task<void> judgeSave(Task<XmlDocument> answer) {
    co_await answer;
}

}  // namespace

EntityProfile EntityProfileService::profileOf(const Answer& answer) {
    const pugi::xml_node& doc = answer;
    const std::string text = EntityProfileService::field(doc, "Profile");
    if (text.empty()) throw EntityProfileFailure("loadError");
    // The profile travels as a document of its own inside a text element:
    // untrusted, so it must be well-formed like any answer.
    XmlDocument embedded;
    // Without this translation a broken inner document would look like an answer that is itself
    // not XML.
    try {
        embedded = parseAnswer(text, "text/xml; charset=utf-8");
    } catch (const ServiceError&) {
        throw EntityProfileFailure("loadError");
    }
    const pugi::xml_node root = embedded->tree().document_element();
    EntityProfile profile;
    // The name and "CanEdit" stand in the outer answer, "RequestOnly" and "Pending" in the
    // embedded document. Requests need both "CanEdit" and "RequestOnly" set.
    profile.name = EntityProfileService::field(doc, "Name");
    profile.mayRequest = profileFlag(EntityProfileService::field(doc, "CanEdit")) &&
                         profileFlag(profileValue(root, "RequestOnly"));
    profile.pending = profileFlag(profileValue(root, "Pending"));
    // Looks only at direct children and stops after the first container of that name; a missing
    // container leaves the list empty.
    auto each = [&](std::string_view container, std::string_view item, auto add) {
        for (auto c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || container != c.name()) continue;
            for (auto e = c.first_child(); e; e = e.next_sibling())
                if (e.type() == pugi::node_element && item == e.name()) add(e);
            break;
        }
    };
    each("Addresses", "Address", [&](pugi::xml_node e) { profile.addresses.push_back(EntityAddress::fromXml(e)); });
    each("Contacts", "Contact", [&](pugi::xml_node e) { profile.contacts.push_back(EntityContact::fromXml(e)); });
    return profile;
}

Task<XmlDocument> EntityProfileService::request(std::string action, std::optional<ProfileElement> profile) {
    const std::string session = session_.get("Sessao");
    if (!client_) return Task<XmlDocument>::fromError(ServiceError("Cancelled"));
    // The body must be complete before the next line moves the action away.
    std::string body = message(action, profile ? &*profile : nullptr, session, g_get_real_time());
    return exchange(client_, closer_, timeLimit_, bodyLimit_, std::move(action), std::move(body), session);
}

Task<EntityProfile> EntityProfileService::load() { return readProfile(request("Trans.Profile.Read")); }

Task<void> EntityProfileService::save(ProfileElement proposal) {
    return judgeSave(request("Trans.Profile.Save", std::move(proposal)));
}

}  // namespace carrimo
