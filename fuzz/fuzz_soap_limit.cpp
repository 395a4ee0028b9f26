// Answer bodies as the SOAP exchange receives them: a loopback server in this
// process sends the input (after its first byte) with a Content-Length or in
// chunks of a size the first byte picks, to an exchange with a small body
// limit. A body over the limit fails as unreadable; one within it is read
// byte for byte and judged exactly as the same bytes parsed directly; the
// exchange never waits for its time limit.
#include <glib.h>
#include <libsoup/soup.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "services/soap_client.h"

using namespace carrimo;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kLimit = 64 * 1024;

void check(bool ok) {
    if (!ok) std::abort();
}

struct Sent {
    std::string body;
    bool chunked = false;
    std::size_t piece = 1;
};
Sent sent;

void handle(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
    soup_server_message_set_status(msg, 200, nullptr);
    auto* headers = soup_server_message_get_response_headers(msg);
    soup_message_headers_replace(headers, "Content-Type", "text/xml; charset=utf-8");
    // One connection per exchange: kept alive, the server in this process held
    // a socket of every earlier exchange until the run had none left.
    soup_message_headers_replace(headers, "Connection", "close");
    auto* body = soup_server_message_get_response_body(msg);
    if (!sent.chunked) {
        soup_message_body_append(body, SOUP_MEMORY_COPY, sent.body.data(), sent.body.size());
        return;
    }
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    for (std::size_t at = 0; at < sent.body.size(); at += sent.piece) {
        const std::size_t n = std::min(sent.piece, sent.body.size() - at);
        soup_message_body_append(body, SOUP_MEMORY_COPY, sent.body.data() + at, n);
    }
    soup_message_body_complete(body);
}

SoupSession* client() {
    static SoupSession* session = [] {
        SoupServer* server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(server, nullptr, handle, nullptr, nullptr);
        if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr)) std::abort();
        GSList* uris = soup_server_get_uris(server);
        const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        ApiEndpoint::setCurrent("http://127.0.0.1:" + std::to_string(port) + "/service.asmx");
        return SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "timeout", 0u, nullptr));
    }();
    return session;
}

// The message of a failure, or "" for success.
std::string verdictOf(std::string_view body) {
    try {
        judgeAnswer(*parseAnswer(body, "text/xml; charset=utf-8"), 200, kNoSession);
    } catch (const ServiceError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    SoupSession* session = client();
    sent.chunked = data[0] & 1;
    // 16 bytes to 512 KB: pieces far smaller than the limit and larger than it
    // (single bytes only slowed the search without reaching other code).
    sent.piece = std::size_t{16} << (data[0] >> 4);
    sent.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    CustomerSoap soap({session, 10000ms, kLimit});
    auto task = soap.call("Trans.Client.History", {});
    while (!task.done()) g_main_context_iteration(nullptr, TRUE);
    std::string failure;
    ServiceError::Kind kind = ServiceError::Kind::Message;
    XmlDocument doc;
    try {
        doc = task.get();
    } catch (const ServiceError& e) {
        failure = e.what();
        kind = e.kind();
    }
    check(kind != ServiceError::Kind::Timeout && kind != ServiceError::Kind::Connection);
    if (sent.body.size() > kLimit) {
        check(kind == ServiceError::Kind::Format && failure == kInvalidAnswer);
        return 0;
    }
    check(failure == verdictOf(sent.body));
    if (doc) check(CustomerSoap::rows(*doc, "Agenda").size() <= kMaxAnswerRows);
    return 0;
}
