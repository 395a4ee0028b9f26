// A real libsoup server on 127.0.0.1 in the test process, answering each
// request with a reply the test sets, and the bounded wait that runs the main
// loop until a task is done.
#pragma once

#include "loopback_listen.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

#include "app/api_endpoint.h"
#include "app/task.h"
#include "tests/support/soap_text.h"

namespace carrimo::testing {

// Iterates the default main context until done() holds, or gives up after a
// generous guard so a broken exchange fails the test instead of hanging it.
template <class Done>
bool runUntil(Done done, unsigned guardMs = 10000) {
    bool expired = false;
    guint guard = g_timeout_add(
        guardMs,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(guard);
    return done();
}

template <class T>
T await(const Task<T>& task) {
    EXPECT_TRUE(runUntil([&] { return task.done(); })) << "task did not finish";
    return task.get();
}

class SoapTestServer {
public:
    struct Reply {
        unsigned status = 200;
        std::string contentType = "text/xml; charset=utf-8";  // empty: no Content-Type header
        std::string body;
        bool hold = false;  // keep the request unanswered until release()
        bool drop = false;  // read the request, then close the connection without a word
    };
    struct Request {
        std::string method, path, body;
        unsigned clientPort = 0;  // the client's end of the connection it came on
        std::vector<std::pair<std::string, std::string>> headers;
        std::string header(const std::string& name) const {
            for (const auto& [k, v] : headers)
                if (g_ascii_strcasecmp(k.c_str(), name.c_str()) == 0) return v;
            return {};
        }
    };

    SoapTestServer() {
        port_ = listenOnLoopback(server_, &SoapTestServer::handle, this);
    }
    ~SoapTestServer() {
        releaseAll({});
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    SoapTestServer(const SoapTestServer&) = delete;
    SoapTestServer& operator=(const SoapTestServer&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/service.asmx"; }
    int port() const { return port_; }

    // `location`, when not empty, goes out as the Location header.
    void reply(Reply r, std::string location = {}) {
        reply_ = std::move(r);
        location_ = std::move(location);
    }
    // Answers every held request with r.
    void releaseAll(const Reply& r) {
        auto held = std::move(held_);
        for (auto* msg : held) {
            respond(msg, r);
            soup_server_message_unpause(msg);
            g_object_unref(msg);
        }
    }
    std::size_t heldCount() const { return held_.size(); }

    std::vector<Request> requests;

    // The job of the last request: its Session text, Action and parameters in order.
    struct Job {
        std::string session, action;
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    Job lastJob() const {
        Job job;
        if (requests.empty()) return job;
        pugi::xml_document doc;
        if (!doc.load_string(requests.back().body.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) {
            ADD_FAILURE() << "request is not XML";
            return job;
        }
        auto mob = doc.child("soap:Envelope").child("soap:Body").child("Mob");
        job.session = mob.child("Session").text().get();
        for (auto p = mob.child("job").child("xml").first_child(); p; p = p.next_sibling()) {
            if (p.type() != pugi::node_element) continue;
            if (std::string(p.name()) == "Action")
                job.action = p.text().get();
            else
                job.parameters.emplace_back(p.name(), p.text().get());
        }
        return job;
    }

private:
    static void respond(SoupServerMessage* msg, const Reply& r) {
        soup_server_message_set_status(msg, r.status, nullptr);
        auto* headers = soup_server_message_get_response_headers(msg);
        if (!r.contentType.empty()) soup_message_headers_replace(headers, "Content-Type", r.contentType.c_str());
        soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY, r.body.data(),
                                 r.body.size());
    }

    static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
        auto* s = static_cast<SoapTestServer*>(self);
        Request req;
        req.method = soup_server_message_get_method(msg);
        req.path = path;
        if (auto* remote = soup_server_message_get_remote_address(msg); G_IS_INET_SOCKET_ADDRESS(remote))
            req.clientPort = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(remote));
        auto* body = soup_server_message_get_request_body(msg);
        GBytes* bytes = soup_message_body_flatten(body);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        req.body.assign(data ? data : "", size);
        g_bytes_unref(bytes);
        SoupMessageHeadersIter it;
        soup_message_headers_iter_init(&it, soup_server_message_get_request_headers(msg));
        const char *name, *value;
        while (soup_message_headers_iter_next(&it, &name, &value)) req.headers.emplace_back(name, value);
        s->requests.push_back(std::move(req));
        if (s->reply_.drop) {
            if (GIOStream* stream = soup_server_message_steal_connection(msg)) {
                g_io_stream_close(stream, nullptr, nullptr);
                g_object_unref(stream);
            }
            return;
        }
        if (s->reply_.hold) {
            soup_server_message_pause(msg);
            s->held_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(msg)));
            return;
        }
        respond(msg, s->reply_);
        if (!s->location_.empty())
            soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Location",
                                         s->location_.c_str());
    }

    SoupServer* server_ = nullptr;
    int port_ = 0;
    Reply reply_;
    std::string location_;
    std::vector<SoupServerMessage*> held_;
};

// A server plus the current service address pointing at it.
class SoapServerTest : public ::testing::Test {
protected:
    void SetUp() override { ApiEndpoint::setCurrent(server.address()); }
    void TearDown() override { ApiEndpoint::resetForTests(); }

    void answer(std::string body, unsigned status = 200, std::string contentType = "text/xml; charset=utf-8") {
        server.reply({status, std::move(contentType), std::move(body), false});
    }

    SoapTestServer server;
};

// The message of the failure a finished task holds, or "" when it succeeded.
template <class T>
std::string failureOf(const Task<T>& task) {
    if (!runUntil([&] { return task.done(); })) return "<not finished>";
    try {
        task.get();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace carrimo::testing
