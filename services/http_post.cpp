#include "services/http_post.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <memory>

#include "app/errors.h"
#include "app/secret_text.h"
#include "services/exchange_guard.h"
#include "services/gobject_ptr.h"
#include "services/http_message.h"
#include "services/soap_client.h"

namespace carrimo {

namespace {

// Bytes asked of the stream at a time: the body grows by this much at most
// past what was read, whatever the server sends.
constexpr gsize kReadSize = 64 * 1024;

struct PostExchange {
    Completer<HttpReply> done;
    GObjectPtr<SoupSession> client;
    // Fail now on either; whatever the client still delivers is dropped.
    ExchangeGuard guard{[this] { done.fail(TimeoutError()); },
                        [this] {
                            closed = true;
                            done.fail(ServiceError("Cancelled"));
                        }};
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GInputStream> body;
    bool closed = false;
    bool sent = false;  // the whole request went out
    std::size_t bodyLimit = kAnswerBodyLimit;
    int priority = G_PRIORITY_DEFAULT;
    HttpReply reply;
    ~PostExchange() {
        guard.stopTimer();
        // Stopped early: the connection is dropped rather than drained.
        if (body && !g_input_stream_is_closed(body.get()))
            g_input_stream_close_async(body.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
        if (message) g_signal_handlers_disconnect_by_data(message.get(), this);
    }
    void failWith(const GError* error) {
        const char* text = error ? error->message : "Connection failed";
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            done.fail(TimeoutError());
        else if (sent)
            done.fail(InterruptedError(text));
        else
            done.fail(ConnectionError(text));
    }
    void refuseBody() {
        done.fail(FormatError(kInvalidAnswer));
        guard.cancel();
    }
    static void readMore(PostExchange* ex) {
        g_input_stream_read_bytes_async(ex->body.get(), kReadSize, ex->priority, ex->guard.cancellable(), onRead, ex);
    }
    static void onRead(GObject* source, GAsyncResult* result, gpointer data);
    static void onSent(GObject* source, GAsyncResult* result, gpointer data);
};

void PostExchange::onSent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PostExchange> ex(static_cast<PostExchange*>(data));
    GError* error = nullptr;
    ex->body.reset(soup_session_send_finish(SOUP_SESSION(source), result, &error));
    if (ex->done.done()) {
        g_clear_error(&error);
        return;
    }
    if (!ex->body) {
        ex->failWith(error);
        g_clear_error(&error);
        return;
    }
    ex->reply.status = soup_message_get_status(ex->message.get());
    auto* headers = soup_message_get_response_headers(ex->message.get());
    if (const char* type = soup_message_headers_get_one(headers, "Content-Type")) ex->reply.contentType = type;
    // A length named beyond the limit is refused before a byte of it is read.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
        const goffset length = soup_message_headers_get_content_length(headers);
        if (length < 0 || static_cast<std::size_t>(length) > ex->bodyLimit) {
            ex->refuseBody();
            return;
        }
        ex->reply.body.reserve(static_cast<std::size_t>(length));
    }
    readMore(ex.release());
}

void PostExchange::onRead(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PostExchange> ex(static_cast<PostExchange*>(data));
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (ex->done.done()) {
        if (bytes) g_bytes_unref(bytes);
        g_clear_error(&error);
        return;
    }
    if (!bytes) {
        ex->failWith(error);
        g_clear_error(&error);
        return;
    }
    gsize size = 0;
    const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (size == 0) {
        g_bytes_unref(bytes);
        g_input_stream_close(ex->body.get(), nullptr, nullptr);
        ex->done.resolve(std::move(ex->reply));
        return;
    }
    if (size > ex->bodyLimit - ex->reply.body.size()) {
        g_bytes_unref(bytes);
        ex->refuseBody();
        return;
    }
    ex->reply.body.append(chunk, size);
    g_bytes_unref(bytes);
    readMore(ex.release());
}

}  // namespace

Task<HttpReply> postAndRead(SoupSession* client, HttpPost post, GCancellable* closer) {
    auto* ex = new PostExchange();
    auto task = ex->done.task();
    ex->client = GObjectPtr<SoupSession>::ref(client);
    ex->bodyLimit = post.bodyLimit;
    ex->priority = post.priority;
    // A redirect is an answer like any other, never a second request.
    ex->message.reset(newServiceMessage("POST", post.uri));
    if (!ex->message) {
        ex->done.fail(ConnectionError("Invalid address: " + post.uri));
        delete ex;
        return task;
    }
    if (post.idempotent) soup_message_add_flags(ex->message.get(), SOUP_MESSAGE_IDEMPOTENT);
    // The client reads the body from our own buffer, zeroed when it lets the
    // body go: a sign-in body holds the password.
    auto* owned = new std::string(std::move(post.body));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(), +[](gpointer data) {
        auto* body = static_cast<std::string*>(data);
        wipe(*body);
        delete body;
    }, owned);
    soup_message_set_request_body_from_bytes(ex->message.get(), post.contentType.c_str(), bytes);
    g_bytes_unref(bytes);
    auto* headers = soup_message_get_request_headers(ex->message.get());
    for (const auto& [name, value] : post.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
    if (closer) {
        // Runs at once when already cancelled: the exchange then fails before it starts.
        ex->guard.watch(closer);
        if (ex->closed) {
            delete ex;
            return task;
        }
    }
    // Lost after this, the request may have been acted on (InterruptedError).
    g_signal_connect(ex->message.get(), "wrote-body",
                     G_CALLBACK(+[](SoupMessage*, gpointer data) { static_cast<PostExchange*>(data)->sent = true; }), ex);
    ex->guard.startTimer(post.timeLimit);
    soup_session_send_async(ex->client.get(), ex->message.get(), ex->priority, ex->guard.cancellable(),
                            PostExchange::onSent, ex);
    return task;
}

}  // namespace carrimo
