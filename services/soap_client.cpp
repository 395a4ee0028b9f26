#include "services/soap_client.h"

#include <glib.h>
#include <libsoup/soup.h>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "app/worker.h"
#include "build_config.h"
#include "services/catalogue.h"
#include "services/http_post.h"
#include "texts/languages.h"

// The exchange itself; the answer's checking, reading and judging are in services/soap/.
namespace carrimo {

SoupSession* CustomerSoap::defaultClient() {
    // Several exchanges may be in flight beside an open assistant stream; the
    // per-host limit can only be set here. Every exchange keeps its own time
    // limits (the assistant may take 90 s to start), so the client's own
    // 60-second socket limit is off.
    static SoupSession* client = SOUP_SESSION(
        g_object_new(SOUP_TYPE_SESSION, "max-conns-per-host", 16, "max-conns", 32, "timeout", 0u, nullptr));
    return client;
}

CustomerSoap::CustomerSoap(SoapOptions options)
    : client_(options.client ? options.client : defaultClient()),
      timeLimit_(options.timeLimit),
      bodyLimit_(options.bodyLimit) {
    g_object_ref(client_);
}

CustomerSoap::~CustomerSoap() { g_object_unref(client_); }

std::unique_ptr<CustomerSoap> defaultSoap() { return std::make_unique<CustomerSoap>(); }

std::string CustomerSoap::languageCode(std::string_view value) { return carrimo::languageCode(value); }

std::string CustomerSoap::endpoint() { return ApiEndpoint::current(); }

std::string CustomerSoap::envelope(std::string_view action, const Parameters& parameters, std::string_view session,
                                   long long microsecondsSinceEpoch) {
    // Room for the longest escaping up front: the text never moves, so no
    // copy of a value (a password) is left in a freed buffer.
    std::size_t room = 512 + (action.size() + session.size()) * kMaxEscapedPerByte;
    for (const auto& [name, value] : parameters) room += 2 * name.size() + 5 + value.size() * kMaxEscapedPerByte;
    std::string out;
    out.reserve(room);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n";
    out += "<soap:Body><Mob xmlns=\"";
    out += build::kServiceNamespace;
    out += "\">\n";
    out += "<Session>";
    appendEscapedXmlText(out, session);
    out += "</Session>";
    out += "<job><xml xmlns=\"\" ComId=\"carrimo-" + std::to_string(microsecondsSinceEpoch) + "\">\n";
    out += "<Action>";
    appendEscapedXmlText(out, action);
    out += "</Action>";
    for (const auto& [name, value] : parameters) {
        out += '<';
        out += name;
        out += '>';
        appendEscapedXmlText(out, value);
        out += "</";
        out += name;
        out += '>';
    }
    out += "</xml></job>\n";
    out += "</Mob></soap:Body></soap:Envelope>";
    return out;
}

HttpPost CustomerSoap::post(const std::string& action, Parameters& parameters, const std::string& session) const {
    HttpPost post;
    post.uri = endpoint();
    post.contentType = "text/xml; charset=utf-8";
    post.body = envelope(action, parameters, session, g_get_real_time());
    // The exchange wipes the body when the client lets it go.
    for (auto& parameter : parameters) wipe(parameter.second);
    post.headers = {{"SOAPAction", std::string(build::kServiceNamespace) + "Mob"}};
    post.timeLimit = timeLimit_;
    post.bodyLimit = bodyLimit_;
    post.idempotent = onlyReads(action);
    return post;
}

Task<XmlDocument> CustomerSoap::call(std::string action, Parameters parameters, std::string session) const {
    // Nothing of this object is used past this point: it may go away meanwhile.
    const HttpReply reply = co_await postAndRead(client_, post(action, parameters, session));
    XmlDocument doc = parseAnswer(reply.body, reply.contentType);
    judgeAnswer(*doc, reply.status, session);
    co_return doc;
}

namespace {

// Not a coroutine: GCC 12 copies a lambda's captured strings wrongly when the
// lambda is made inside one.
Task<std::vector<Row>> rowsInWorker(HttpReply reply, std::string session, std::string name) {
    // The worker owns everything it reads; the answer and its document go there too.
    return inWorker<std::vector<Row>>([reply = std::move(reply), session = std::move(session), name = std::move(name)] {
        XmlDocument doc = parseAnswer(reply.body, reply.contentType);
        judgeAnswer(*doc, reply.status, session);
        auto rows = CustomerSoap::rows(*doc, name);
        doc = {};
        Record::compact(rows);
        return rows;
    });
}

}  // namespace

Task<std::vector<Row>> CustomerSoap::callForRows(std::string action, Parameters parameters, std::string session,
                                                 std::string name) const {
    HttpPost background = post(action, parameters, session);
    // Its 64 KB reads wait while input or drawing is due.
    background.priority = G_PRIORITY_DEFAULT_IDLE;
    // Nothing of this object is used past this point: it may go away meanwhile.
    HttpReply reply = co_await postAndRead(client_, std::move(background));
    auto rows = rowsInWorker(std::move(reply), std::move(session), std::move(name));
    co_return co_await rows;
}

}  // namespace carrimo
