#include "services/soap_client.h"

#include <glib.h>
#include <libsoup/soup.h>

#include "app/api_endpoint.h"
#include "app/errors.h"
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

Task<XmlDocument> CustomerSoap::call(std::string action, Parameters parameters, std::string session) const {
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
    // Nothing of this object is used past this point: it may go away meanwhile.
    const HttpReply reply = co_await postAndRead(client_, std::move(post));
    XmlDocument doc = parseAnswer(reply.body, reply.contentType);
    judgeAnswer(*doc, reply.status, session);
    co_return doc;
}

}  // namespace carrimo
