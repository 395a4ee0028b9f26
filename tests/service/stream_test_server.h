// A loopback server that answers every request with a scripted stream: a
// status, then pieces of body each after its own pause, then the end, or
// silence with the connection left open. Records what it was asked.
#pragma once

#include "loopback_listen.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace carrimo::testing {

// Plays a script to a client over real HTTP on the default main loop, so the test must keep that
// loop running for anything to go out. handle() notes the request, prepares the response headers,
// pauses the message and hands it to a Job. The Job's timers then append one piece at a time until
// the body is completed or left open. jobs_ holds the exchanges still running: a finished one
// removes itself, and the destructor drops the rest.
class StreamTestServer {
public:
    struct Piece {
        unsigned delayMs = 0;
        std::string bytes;
    };
    struct Script {
        unsigned status = 200;
        std::vector<Piece> pieces;
        bool endStream = true;      // false: stay open and silent after the pieces
        unsigned headersDelayMs = 0;  // pause before anything (headers included) goes out
        long long contentLength = -1;  // >= 0: announced as Content-Length instead of chunked
    };
    struct Request {
        std::string path, body, contentType, accept, stream;
    };

    StreamTestServer() {
        port_ = listenOnLoopback(server_, &StreamTestServer::handle, this);
    }
    // Jobs go first: drop() disconnects each finished handler, so that disconnecting the server
    // cannot call back into a deleted Job. drop() leaves jobs_ alone, which keeps this loop valid.
    ~StreamTestServer() {
        for (auto* job : jobs_) job->drop();
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    StreamTestServer(const StreamTestServer&) = delete;
    StreamTestServer& operator=(const StreamTestServer&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/stream"; }
    void script(Script s) { script_ = std::move(s); }
    std::vector<Request> requests;

private:
    struct Job {
        StreamTestServer* owner;
        SoupServerMessage* msg;
        Script script;
        std::size_t next = 0;
        guint source = 0;
        gulong finished = 0;
        // Ends the Job and frees it, so nothing may use it afterwards. A pending timer is removed
        // first, as it would otherwise fire with a dangling pointer.
        void drop() {
            if (source) g_source_remove(source);
            source = 0;
            if (finished) g_signal_handler_disconnect(msg, finished);
            g_object_unref(msg);
            delete this;
        }
        // Past the last piece the delay is 0: one more tick runs then, to end the stream or leave
        // it silent.
        void schedule() {
            const unsigned delay = next < script.pieces.size() ? script.pieces[next].delayMs : 0;
            source = g_timeout_add(delay, &Job::tick, this);
        }
        static gboolean tick(gpointer data) {
            auto* job = static_cast<Job*>(data);
            // This source is removed on return, so its id is forgotten before schedule() may store
            // a new one; drop() must not remove a source already gone.
            job->source = 0;
            auto* body = soup_server_message_get_response_body(job->msg);
            if (job->next < job->script.pieces.size()) {
                const auto& bytes = job->script.pieces[job->next++].bytes;
                soup_message_body_append(body, SOUP_MEMORY_COPY, bytes.data(), bytes.size());
                soup_server_message_unpause(job->msg);
                job->schedule();
                return G_SOURCE_REMOVE;
            }
            // With endStream false the body stays incomplete. If there were no pieces either, the
            // message was never unpaused and not even the headers go out.
            if (job->script.endStream) {
                soup_message_body_complete(body);
                soup_server_message_unpause(job->msg);
            }
            return G_SOURCE_REMOVE;
        }
        static void onFinished(SoupServerMessage*, gpointer data) {
            auto* job = static_cast<Job*>(data);
            job->owner->jobs_.erase(job);
            job->drop();
        }
    };

    static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
        auto* s = static_cast<StreamTestServer*>(self);
        auto* headers = soup_server_message_get_request_headers(msg);
        auto header = [&](const char* name) {
            const char* v = soup_message_headers_get_one(headers, name);
            return std::string(v ? v : "");
        };
        GBytes* bytes = soup_message_body_flatten(soup_server_message_get_request_body(msg));
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        s->requests.push_back({path, std::string(data ? data : "", size), header("Content-Type"), header("Accept"),
                               header("x-ai-stream")});
        g_bytes_unref(bytes);

        soup_server_message_set_status(msg, s->script_.status, nullptr);
        auto* response = soup_server_message_get_response_headers(msg);
        soup_message_headers_set_content_type(response, "application/x-ndjson; charset=utf-8", nullptr);
        if (s->script_.contentLength >= 0)
            soup_message_headers_set_content_length(response, s->script_.contentLength);
        else
            soup_message_headers_set_encoding(response, SOUP_ENCODING_CHUNKED);
        // The Job keeps its own reference to the message and its own copy of the script, so a
        // later script() call does not change a stream under way.
        auto* job = new Job{s, SOUP_SERVER_MESSAGE(g_object_ref(msg)), s->script_};
        job->finished = g_signal_connect(msg, "finished", G_CALLBACK(&Job::onFinished), job);
        s->jobs_.insert(job);
        soup_server_message_pause(msg);
        job->source = g_timeout_add(job->script.headersDelayMs, [](gpointer d) -> gboolean {
            auto* j = static_cast<Job*>(d);
            j->source = 0;
            j->schedule();
            return G_SOURCE_REMOVE;
        }, job);
    }

    SoupServer* server_ = nullptr;
    int port_ = 0;
    Script script_;
    std::set<Job*> jobs_;
};

}  // namespace carrimo::testing
