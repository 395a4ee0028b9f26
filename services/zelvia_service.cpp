/*
 * Puts a question to the assistant over HTTP, reads the reply as a stream of JSON lines, and posts
 * the user's verdict on an answer as a SOAP message. A question becomes an AskStream that lives
 * from one GLib callback to the next; its bytes are cut into lines, and each line is sifted by
 * EventMembers before ZelviaAnswer::fromJson reads it. Progress events go to the caller's
 * callback, while the last other event becomes the result once the stream ends. Feedback is a
 * single request whose reply judgeZelviaFeedback accepts or turns into an exception. Closing the
 * service cancels one shared cancellable that both kinds of request listen to.
 */
#include "services/zelvia_service.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <libsoup/soup.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "app/errors.h"
#include "build_config.h"
#include "services/http_message.h"
#include "services/http_post.h"
#include "services/soap_client.h"
#include "services/test_session.h"

namespace carrimo {

// ---------------------------------------------------------------- answers

std::string zelviaTextForm(const nlohmann::json& value) {
    // A string comes back without its JSON quotes; anything else comes back as compact JSON, so
    // the number 12 gives "12" and true gives "true". The replace handler substitutes invalid
    // UTF-8 instead of throwing.
    if (value.is_string()) return value.get<std::string>();
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Absent and null read alike.
const nlohmann::json* member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// The addresses already listed, looked up in constant time: an answer may
// carry any number of links.
void addDocument(std::vector<ZelviaDocument>& documents, std::unordered_set<std::string>& seen, std::string label,
                 std::string url) {
    // An empty address is how callers say there is none. The set takes its copy before the address
    // is moved below, and for a repeated address the first label stays.
    if (url.empty() || !seen.insert(url).second) return;
    documents.push_back({std::move(label), std::move(url)});
}

}  // namespace

ZelviaAnswer ZelviaAnswer::fromJson(const nlohmann::json& event) {
    if (!event.is_object()) throw ZelviaTypeError("An answer event must be a JSON object.");
    ZelviaAnswer answer;
    std::unordered_set<std::string> seen;
    const auto add = [&](std::string label, std::string url) {
        addDocument(answer.documents, seen, std::move(label), std::move(url));
    };
    // Attachments are read before "document_url", so an address found in both keeps the label of
    // its attachment.
    if (const auto* attachments = member(event, "attachments")) {
        if (!attachments->is_array()) throw ZelviaTypeError("\"attachments\" must be a list.");
        std::size_t read = 0;
        for (const auto& item : *attachments) {
            // Every element counts towards the limit, including ones that are not objects, which
            // matches how EventMembers counts them.
            if (read++ == kZelviaMaxAttachments) break;
            if (!item.is_object()) continue;
            const auto* url = member(item, "url");
            const auto* label = member(item, "label");
            add(label ? zelviaTextForm(*label) : kZelviaDocumentLabel,
                url ? trimmed(zelviaTextForm(*url)) : std::string());
        }
    }
    if (const auto* url = member(event, "document_url"))
        add(kZelviaDocumentLabel, trimmed(zelviaTextForm(*url)));
    if (const auto* text = member(event, "resposta")) answer.text = zelviaTextForm(*text);
    if (const auto* id = member(event, "request_id")) answer.requestId = zelviaTextForm(*id);
    if (const auto* type = member(event, "tipo")) answer.type = zelviaTextForm(*type);
    return answer;
}

// ---------------------------------------------------------------- lines

namespace {

// A "fim" of 0, false or "0" marks an event as progress. A missing "fim", or one such as 1, true
// or "1", makes it a candidate for the final answer.
bool isProgressEvent(const nlohmann::json& event) {
    auto it = event.find("fim");
    if (it == event.end()) return false;
    if (it->is_number()) return it->get<double>() == 0.0;
    if (it->is_boolean()) return !it->get<bool>();
    if (it->is_string()) return it->get<std::string>() == "0";
    return false;
}

// Builds zelviaEventMembers from the parser's events in one pass. Each open
// list or object has a frame saying what becomes of what it holds.
class EventMembers {
public:
    using json = nlohmann::json;

    // The frames hold pointers into this tree, so neither it nor the whole object may be moved
    // while parsing runs.
    json root;
    bool tooDeep = false;

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(json::number_integer_t v) { return value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(v); }
    bool string(json::string_t& v) { return value(std::move(v)); }
    bool binary(json::binary_t&) { return value(nullptr); }  // never in JSON text
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool key(json::string_t& k) {
        // The name waits here until place() uses it for the value that follows. Names inside a
        // nested object may overwrite it, because the outer value has been placed by then.
        if (frames_.back().role != Role::skip) key_ = std::move(k);
        return true;
    }
    bool end_object() {
        // Copied because the frame is popped before its role and node are looked at.
        const Frame done = frames_.back();
        frames_.pop_back();
        // An item without an address is passed over by the answer rule.
        if (done.role == Role::item && !member(*done.node, "url")) {
            // With the item's frame gone, the top frame is the attachments list and the item is
            // its last element. Its place in the items count is not given back.
            json& list = *frames_.back().node;
            list.erase(list.size() - 1);
        }
        return true;
    }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        // Returning false makes sax_parse report failure, which zelviaEventMembers turns into the
        // bad-answer exception.
        return false;
    }

private:
    enum class Role {
        skip,         // nothing below is kept
        whole,        // everything below is kept
        event,        // the line's object: only the members read
        attachments,  // the "attachments" list: only object items
        item,         // an attachment: only "url" and "label"
    };
    struct Frame {
        // Stays valid while the frame is open: a list grows only when its own frame is on top, so
        // no element that could be relocated still has a frame, and inserting into an object
        // leaves its other members where they are.
        json* node;
        Role role;
        std::size_t items = 0;  // of the attachments list: how many met so far
    };

    // These are the names that readZelviaLine, isProgressEvent and ZelviaAnswer::fromJson look up.
    // A member that one of them starts to read must be added here as well, or it will always seem
    // absent.
    static bool kept(const std::string& name) {
        static constexpr std::string_view kMembers[] = {"fim", "detail", "resposta", "request_id", "tipo",
                                                        "document_url", "attachments"};
        for (auto m : kMembers)
            if (m == name) return true;
        return false;
    }

    // Where a value read now goes, and the role of what it holds when it is a
    // list or an object; null when it is not kept.
    json* place(json&& v, Role& role) {
        if (frames_.empty()) {
            // A line that is not an object is refused by its type alone.
            role = v.is_object() ? Role::event : Role::skip;
            // A scalar or list is stored too, so that readZelviaLine can see its type and refuse
            // it.
            root = std::move(v);
            return &root;
        }
        Frame& f = frames_.back();
        switch (f.role) {
            case Role::skip:
                return nullptr;
            case Role::whole:
                role = Role::whole;
                if (f.node->is_array()) {
                    f.node->push_back(std::move(v));
                    return &f.node->back();
                }
                // A name that occurs twice in one object keeps its last value.
                return &((*f.node)[key_] = std::move(v));
            case Role::event:
                if (!kept(key_)) return nullptr;
                // A list of attachments is sifted; any other value is
                // refused by its type, so what it holds is not needed.
                role = key_ != "attachments" ? Role::whole : v.is_array() ? Role::attachments : Role::skip;
                return &((*f.node)[key_] = std::move(v));
            case Role::attachments:
                // The increment comes first in the condition, so elements that are not objects use
                // up the limit too. Past the limit, elements are still parsed but not stored,
                // which bounds memory however long the list is.
                if (f.items++ >= kZelviaMaxAttachments || !v.is_object()) return nullptr;
                role = Role::item;
                f.node->push_back(std::move(v));
                return &f.node->back();
            case Role::item:
                if (key_ != "url" && key_ != "label") return nullptr;
                role = Role::whole;
                return &((*f.node)[key_] = std::move(v));
        }
        return nullptr;
    }

    bool value(json&& v) {
        Role role = Role::skip;
        // The role is ignored because a scalar holds nothing. Parsing goes on whether or not the
        // value was kept.
        place(std::move(v), role);
        return true;
    }

    bool open(json&& v) {
        // The depth is checked before anything is stored, and skipped containers count as well.
        // Stopping here makes the whole line a bad answer.
        if (frames_.size() >= static_cast<std::size_t>(kZelviaMaxDepth)) {
            tooDeep = true;
            return false;
        }
        Role role = Role::skip;
        json* node = place(std::move(v), role);
        // A frame is pushed even for a container that was dropped, so each end_object or end_array
        // finds its own frame to pop; the skip role then drops everything below it.
        frames_.push_back({node, node ? role : Role::skip});
        return true;
    }

    std::vector<Frame> frames_;
    std::string key_;
};

}  // namespace

nlohmann::json zelviaEventMembers(std::string_view line) {
    EventMembers members;
    // Parsing is strict, so text left after the first JSON value fails just like broken syntax or
    // too much nesting.
    if (!nlohmann::json::sax_parse(line.begin(), line.end(), &members)) throw ZelviaException(kZelviaBadAnswer);
    return std::move(members.root);
}

std::optional<ZelviaEvent> readZelviaLine(std::string_view line) {
    // A blank line carries no event and is not an error, unlike a line that cannot be parsed.
    if (trimmed(line).empty()) return std::nullopt;
    // Also refuses NUL bytes, which the JSON parser would take for the end of
    // the text and so pass over whatever follows them.
    if (!g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr))
        throw ZelviaException(kZelviaBadAnswer);
    const nlohmann::json event = zelviaEventMembers(line);
    if (!event.is_object()) throw ZelviaTypeError("An answer event must be a JSON object.");
    // A "detail" that is not null is the service's own error message. It overrides whatever else
    // the line holds and ends the call.
    if (const auto* detail = member(event, "detail")) throw ZelviaException(zelviaTextForm(*detail));
    return ZelviaEvent{isProgressEvent(event), ZelviaAnswer::fromJson(event)};
}

// ---------------------------------------------------------------- question

namespace {

// A whole number with an optional sign; nullopt otherwise. Values beyond the
// range saturate (they only ever meet lower or upper bounds).
std::optional<long long> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Growth stops once the value has 13 digits: at most 999999999999 is still multiplied,
        // giving 9999999999999, far inside long long. Later characters are still checked, so a
        // letter at the end makes the text invalid.
        if (value < 1000000000000LL) value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace


nlohmann::ordered_json ZelviaService::questionBody(const Session& session, std::string_view question,
                                                   std::string_view model) {
    const std::string user = trimmed(session.get("User"));
    const std::string enterprise = trimmed(session.get("Empresa"));
    const std::string guid = trimmed(session.get("Sessao"));
    const std::string server = trimmed(session.get("Server"));
    // The parsed numbers serve only the range checks: the user must be at least 1 and the level
    // from 0 to 8. The body carries the session's texts instead.
    const auto userNumber = wholeNumber(user);
    const auto level = wholeNumber(trimmed(session.get("Level")));
    if (!userNumber || *userNumber < 1 || enterprise.empty() || !isSessionGuid(guid) || server.empty() || !level ||
        *level < 0 || *level > 8)
        throw ZelviaException(kZelviaSessionEnded);
    // Checked after the session, so an ended session is reported first even when the model is
    // wrong too.
    if (model != "rapido" && model != "medio") throw ZelviaException(kZelviaInvalidModel);
    // The ordered type writes the members in the order they are set below; the plain json type
    // would sort them by name.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["prompt"] = std::string(question);
    body["user"] = user;
    body["empresa"] = enterprise;
    body["sessao"] = guid;
    body["nivel"] = session.get("Level");
    body["servidor"] = server;
    body["lingua"] = locale(session.maybe("Lingua").value_or("PT"));
    body["modulo"] = "Transportes";
    body["programa"] = "Quelmo";
    body["modelo"] = std::string(model);
    body["quem"] = "app_carrimo";
    body["query"] = "";
    body["file_id"] = nullptr;
    body["ficheiro"] = "";
    body["humor"] = "0";
    body["modo_teste"] = false;
    return body;
}

std::string ZelviaService::locale(std::string_view language) {
    static constexpr std::pair<std::string_view, std::string_view> kLocales[] = {
        {"PT", "pt-PT"}, {"BR", "pt-BR"}, {"ES", "es-ES"}, {"GL", "gl-ES"}, {"CA", "ca-ES"}, {"EU", "eu-ES"},
        {"FR", "fr-FR"}, {"DE", "de-DE"}, {"IT", "it-IT"}, {"NL", "nl-NL"}, {"GA", "ga-IE"}, {"SV", "sv-SE"},
        {"DA", "da-DK"}, {"FI", "fi-FI"}, {"NB", "nb-NO"}, {"GB", "en-GB"}, {"US", "en-US"},
    };
    // The language is normalised before the lookup. A code in the table such as GL gives "gl-ES",
    // and one that is not there falls back to "pt-PT".
    const std::string code = CustomerSoap::languageCode(language);
    for (const auto& [c, l] : kLocales)
        if (c == code) return std::string(l);
    return "pt-PT";
}

// ---------------------------------------------------------------- addresses

namespace {

std::string& streamAddress() {
    // A function-local static is built on first use, so it is ready even for code that runs during
    // static initialisation. The returned reference is what the test setters write through.
    static std::string address = build::kAssistantStreamAddress;
    return address;
}
std::string& feedbackAddress() {
    static std::string address = build::kFeedbackServiceAddress;
    return address;
}

}  // namespace

std::string ZelviaService::endpoint() { return streamAddress(); }
std::string ZelviaService::feedbackEndpoint() { return feedbackAddress(); }
void ZelviaService::setAddressesForTests(std::string stream, std::string feedback) {
    streamAddress() = std::move(stream);
    feedbackAddress() = std::move(feedback);
}
void ZelviaService::resetAddressesForTests() {
    streamAddress() = build::kAssistantStreamAddress;
    feedbackAddress() = build::kFeedbackServiceAddress;
}

// Replaceable as a whole, so a caller that creates its service here can be given another one.
std::function<std::unique_ptr<ZelviaService>()> ZelviaService::factory = [] {
    return std::make_unique<ZelviaService>();
};

// The service holds its own reference to the client, whether it was passed in or is the shared
// default, so the destructor never ends a session that others still use.
ZelviaService::ZelviaService(SoupSession* client, ZelviaLimits limits)
    : client_(SOUP_SESSION(g_object_ref(client ? client : CustomerSoap::defaultClient()))),
      closer_(g_cancellable_new()),
      limits_(limits) {}

ZelviaService::~ZelviaService() {
    close();
    g_object_unref(closer_);
}

void ZelviaService::close() {
    // A null client marks the service as closed. This makes a second close, such as the one in the
    // destructor, do nothing, and it makes ask and feedback refuse new work.
    if (!client_) return;
    // Cancelling runs the connected onClosed handlers before it returns, so pending questions fail
    // with "Cancelled" at this point. Each stream has its own reference to the client and outlives
    // the release below.
    g_cancellable_cancel(closer_);
    g_object_unref(client_);
    client_ = nullptr;
}

// ---------------------------------------------------------------- asking

namespace {

constexpr gsize kReadSize = 64 * 1024;

// The state of one question, allocated on the heap and owned by whichever asynchronous operation
// is pending. Each callback takes it into a unique_ptr and releases it only to start the next
// read, so every other way out frees it. The timer and the close handler merely set the outcome
// and cancel; the pending operation then calls back and does the freeing.
struct AskStream {
    Completer<ZelviaAnswer> done;
    SoupSession* client = nullptr;
    SoupMessage* message = nullptr;
    GInputStream* body = nullptr;
    // Separate from the service's cancellable, so a time limit stops this question and leaves
    // others running.
    GCancellable* cancellable = g_cancellable_new();
    GCancellable* closer = nullptr;
    gulong closerHandler = 0;
    guint timer = 0;
    bool timedOut = false;
    std::chrono::milliseconds startLimit{}, idleLimit{};
    ZelviaService::Progress progress;
    ZelviaLines lines;
    std::optional<ZelviaAnswer> latest;

    ~AskStream() {
        stopTimer();
        if (closer) {
            // The handler holds a raw pointer to this object and must be gone before the memory
            // is. GLib deadlocks when a handler disconnects itself this way, so onClosed must not
            // delete the stream.
            if (closerHandler) g_cancellable_disconnect(closer, closerHandler);
            g_object_unref(closer);
        }
        if (body) {
            // Stopped early: the connection is dropped rather than drained.
            if (!g_input_stream_is_closed(body))
                g_input_stream_close_async(body, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
            g_object_unref(body);
        }
        if (message) g_object_unref(message);
        g_object_unref(cancellable);
        // Released without a null check, so the client has to be set before the stream can be
        // deleted.
        g_object_unref(client);
    }

    void stopTimer() {
        if (timer) g_source_remove(timer);
        // Cleared because GLib complains when an id that no longer exists is removed. onTimeLimit
        // clears it too, since its source ends by itself.
        timer = 0;
    }
    void startTimer(std::chrono::milliseconds limit) {
        // Restarting replaces the running limit, so the idle limit applies to each read and not to
        // the answer as a whole.
        stopTimer();
        timer = g_timeout_add(static_cast<guint>(limit.count()), &AskStream::onTimeLimit, this);
    }
    static gboolean onTimeLimit(gpointer data) {
        auto* s = static_cast<AskStream*>(data);
        s->timer = 0;
        s->timedOut = true;
        // The outcome is set before cancelling, so the caller learns of a timeout and not of the
        // cancelled read that follows from it.
        s->done.fail(ZelviaException(kZelviaTimeout));
        g_cancellable_cancel(s->cancellable);
        return G_SOURCE_REMOVE;
    }
    static void onClosed(GCancellable*, gpointer data) {
        auto* s = static_cast<AskStream*>(data);
        s->done.fail(ServiceError("Cancelled"));
        g_cancellable_cancel(s->cancellable);
    }

    // The failure of a send or a read, translated.
    void failWith(GError* error) {
        // A time limit reported by the socket layer gives the same message as the stream's own
        // timer. Other errors count as a failed connection.
        if (timedOut || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            done.fail(ZelviaException(kZelviaTimeout));
        else
            done.fail(ZelviaException(kZelviaConnection));
    }

    // One line of the stream; false once the call has its outcome.
    bool line(std::string_view text) {
        // This runs inside GLib callbacks, and an exception must not unwind through C code.
        // Whatever the parser or the progress callback throws therefore becomes the outcome of the
        // call.
        try {
            auto event = readZelviaLine(text);
            if (!event) return true;
            if (event->progress) {
                // Progress without text is not passed on, so the caller is never handed an empty
                // interim answer.
                if (!event->answer.text.empty() && progress) progress(event->answer.text);
            } else {
                // Kept and not resolved yet: a later event may replace it, and a later "detail" or
                // broken line still fails the call.
                latest = std::move(event->answer);
            }
        } catch (...) {
            done.reject(std::current_exception());
            return false;
        }
        return !done.done();  // the progress callback may have closed the service
    }

    bool feed(std::string_view bytes) {
        // A chunk may end in the middle of a line, so lines gathers the bytes and calls back per
        // line. A false result means either that line() already settled the call or that the
        // length limit was passed, which is settled below.
        if (lines.feed(bytes, [this](std::string_view text) { return line(text); })) return true;
        // A line past the limit is no answer the screen could show.
        if (lines.tooLong()) done.fail(ZelviaException(kZelviaBadAnswer));
        return false;
    }

    void finish() {
        // A last line may still be handed over here, so the answer is judged only afterwards.
        if (!lines.finish([this](std::string_view text) { return line(text); })) return;
        if (latest && !trimmed(latest->text).empty())
            done.resolve(std::move(*latest));
        else
            done.fail(ZelviaException(kZelviaBadAnswer));
    }

    void readMore() {
        // The caller must have released the unique_ptr by now, because the read started here
        // becomes the owner and frees the stream in onRead.
        startTimer(idleLimit);
        g_input_stream_read_bytes_async(body, kReadSize, G_PRIORITY_DEFAULT, cancellable, &AskStream::onRead, this);
    }

    static void onRead(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<AskStream> s(static_cast<AskStream*>(data));
        GError* error = nullptr;
        // The result is collected even when the call is already settled, since the bytes or the
        // error would otherwise leak.
        GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        s->stopTimer();
        // True when the time limit ran out or the service was closed during the read. What arrived
        // is discarded, and leaving frees the stream.
        if (s->done.done()) {
            if (bytes) g_bytes_unref(bytes);
            g_clear_error(&error);
            return;
        }
        if (!bytes) {
            s->failWith(error);
            g_clear_error(&error);
            return;
        }
        gsize size = 0;
        const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // An empty chunk is the end of the body. Closing it here keeps the destructor from
        // treating the stream as stopped early.
        if (size == 0) {
            g_bytes_unref(bytes);
            g_input_stream_close(s->body, nullptr, nullptr);
            s->finish();
            return;
        }
        const bool more = s->feed(std::string_view(chunk, size));
        // Released only after feed, because the view passed to it points into these bytes.
        g_bytes_unref(bytes);
        if (!more) return;
        s.release()->readMore();
    }

    static void onSent(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<AskStream> s(static_cast<AskStream*>(data));
        GError* error = nullptr;
        GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        s->stopTimer();
        // Stored before any early return, so the destructor closes and releases the body even if
        // the question was abandoned while it was being sent.
        s->body = stream;
        if (s->done.done()) {
            g_clear_error(&error);
            return;
        }
        if (!stream) {
            s->failWith(error);
            g_clear_error(&error);
            return;
        }
        const unsigned status = soup_message_get_status(s->message);
        // Only 2xx replies are read as a stream. For others, such as 503, the message is "HTTP
        // 503" and the body is left unread.
        if (status < 200 || status > 299) {
            s->done.fail(ZelviaException("HTTP " + std::to_string(status)));
            return;
        }
        s.release()->readMore();
    }
};

}  // namespace

Task<ZelviaAnswer> ZelviaService::ask(std::string model, std::string question, Session session, Progress progress) {
    nlohmann::ordered_json body;
    // Failures come back as a failed task and not as an exception from the call, so callers handle
    // them in one place, where they await.
    try {
        body = questionBody(session, question, model);
    } catch (...) {
        Completer<ZelviaAnswer> failed;
        failed.reject(std::current_exception());
        return failed.task();
    }
    if (!client_) return Task<ZelviaAnswer>::fromError(ServiceError("Cancelled"));
    auto* s = new AskStream();
    // Taken before anything can delete the stream; the task is what the caller keeps.
    auto task = s->done.task();
    s->client = SOUP_SESSION(g_object_ref(client_));
    s->startLimit = limits_.start;
    s->idleLimit = limits_.idle;
    s->progress = std::move(progress);
    s->lines = ZelviaLines(limits_.line);
    const std::string uri = endpoint();
    s->message = newServiceMessage("POST", uri);
    if (!s->message) {
        s->done.fail(ZelviaException(kZelviaConnection));
        delete s;
        return task;
    }
    const std::string text = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    soup_message_set_request_body_from_bytes(s->message, "application/json; charset=utf-8", bytes);
    g_bytes_unref(bytes);
    auto* headers = soup_message_get_request_headers(s->message);
    soup_message_headers_replace(headers, "Accept", "application/x-ndjson");
    soup_message_headers_replace(headers, "x-ai-stream", "1");
    s->closer = G_CANCELLABLE(g_object_ref(closer_));
    // close() cancels and clears client_ together, so the check above means closer_ is not
    // cancelled yet. Connecting to a cancelled one would run the handler at once.
    s->closerHandler = g_cancellable_connect(closer_, G_CALLBACK(&AskStream::onClosed), s, nullptr);
    // The start limit covers the time until the response headers arrive in onSent; from then on
    // the idle limit takes over.
    s->startTimer(s->startLimit);
    soup_session_send_async(s->client, s->message, G_PRIORITY_DEFAULT, s->cancellable, &AskStream::onSent, s);
    return task;
}

// ---------------------------------------------------------------- feedback

std::string ZelviaService::_guid() {
    unsigned char b[16];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until all 16 are there. Any other error leads to the device below.
    while (got < sizeof b) {
        const ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    if (got < sizeof b) {
        // Kernels without getrandom: the same source through its device.
        const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        while (fd >= 0 && got < sizeof b) {
            const ssize_t n = ::read(fd, b + got, sizeof b - got);
            if (n > 0) got += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
        if (fd >= 0) ::close(fd);
        // An id is never built from partly filled bytes. If the device cannot be opened or read
        // either, the feedback fails.
        if (got < sizeof b) throw ZelviaException(kZelviaNotDone);
    }
    // Sets the version and variant bits of a random GUID. A byte 6 of 0xA7 becomes 0x47, so the
    // third group starts with 4; a byte 8 of 0xFF becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits: 32 digits
        // and 4 dashes, the 36 characters reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 0x0F];
    }
    return out;
}

std::string ZelviaService::feedbackEnvelope(const ZelviaAnswer& answer, std::string_view comment, bool useful,
                                            std::string_view question, const Session& session,
                                            std::string_view comId) {
    // For a useful answer the ideal text is the answer itself and the comment is not sent.
    // Otherwise it is the trimmed comment, or "Not OK" when that is blank.
    std::string ideal = answer.text;
    if (!useful) {
        ideal = trimmed(comment);
        if (ideal.empty()) ideal = "Not OK";
    }
    std::string user = session.get("Email");
    // "User" stands in only when the session has no "Email" key at all; an empty e-mail is sent as
    // it is.
    if (!session.contains("Email")) user = session.get("User");
    const std::pair<std::string_view, std::string> fields[] = {
        {"Action", "IA.PUT_QUESTION"},
        {"Empresa", session.get("Empresa")},
        {"Pergunta", std::string(question)},
        {"Resposta", answer.text},
        {"Ideal", ideal},
        {"Programa", "Zelvia"},
        {"Modulo", "CarrimoApp:" + answer.requestId.value_or("")},
        {"Nivel", session.get("Level")},
        {"Like", useful ? "1" : "0"},
        {"Utilizador", user},
        {"Origem", "app_carrimo"},
    };
    std::string out;
    out.reserve(512 + answer.text.size() * 2 + question.size());
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n";
    out += "<soap:Body><Mob xmlns=\"";
    out += build::kServiceNamespace;
    out += "\">\n";
    out += "<Session>";
    out += kNoSession;
    out += "</Session><job><xml xmlns=\"\" ComId=\"";
    out += comId;
    out += "\">";
    for (const auto& [name, value] : fields) {
        out += '<';
        out += name;
        out += '>';
        // The values can hold any text the user or the assistant wrote, so a "<" or "&" in them
        // has to be escaped to keep the envelope well-formed. The element names are the literals
        // above.
        out += escapeXmlText(value);
        out += "</";
        out += name;
        out += '>';
    }
    out += "</xml></job>\n";
    out += "</Mob></soap:Body></soap:Envelope>";
    return out;
}

namespace {

// Error texts left after dropping empty ones, "0" and the all-zero GUID.
std::string firstServiceError(const pugi::xml_node& document) {
    std::string found;
    struct Walker : pugi::xml_tree_walker {
        std::string& found;
        explicit Walker(std::string& f) : found(f) {}
        bool for_each(pugi::xml_node& node) override {
            // The prefix is ignored, so "Error" and "x:Error" both match. Returning true moves on
            // to the next node, while false ends the walk at the first real error.
            if (node.type() != pugi::node_element || localName(node.name()) != "Error") return true;
            // Joins plain and CDATA text from every level below the element, so a message split
            // over child elements is still found.
            struct Texts : pugi::xml_tree_walker {
                std::string text;
                bool for_each(pugi::xml_node& n) override {
                    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
                    return true;
                }
            } texts;
            node.traverse(texts);
            std::string text = trimmed(texts.text);
            if (text.empty() || text == "0" || text == kNoSession) return true;
            found = std::move(text);
            return false;
        }
    } walker(found);
    // traverse is not a const method, so it runs on a copy of the handle, which still refers to
    // the same document.
    pugi::xml_node start = document;
    start.traverse(walker);
    return found;
}

Task<void> sendFeedback(SoupSession* client, GCancellable* closer, HttpPost post) {
    HttpReply reply;
    try {
        // The three failures caught below become the assistant's own messages; any other
        // exception, a cancellation for instance, reaches the caller unchanged.
        reply = co_await postAndRead(client, std::move(post), closer);
    } catch (const TimeoutError&) {
        throw ZelviaException(kZelviaTimeout);
    } catch (const ConnectionError&) {
        throw ZelviaException(kZelviaConnection);
    } catch (const FormatError&) {  // a body over the size limit
        throw ZelviaException(kZelviaBadAnswer);
    }
    judgeZelviaFeedback(reply.status, reply.body);
}

}  // namespace

void judgeZelviaFeedback(unsigned status, std::string_view body) {
    if (status != 200) throw ZelviaException("HTTP " + std::to_string(status));
    // The body is read as UTF-8 whatever the answer says.
    XmlDocument outer;
    try {
        outer = parseAnswer(body, "text/xml; charset=utf-8");
    } catch (const ServiceError&) {
        throw ZelviaException(kZelviaBadAnswer);
    }
    // A SOAP fault is checked first, so its text is what the user sees even if the reply holds
    // other errors.
    const std::string fault = CustomerSoap::value(*outer, "faultstring");
    if (!fault.empty()) throw ZelviaException(fault);
    const std::string result = CustomerSoap::value(*outer, "MobResult");
    XmlDocument judged = outer;
    // The result may itself be XML carried as text, in which case it is parsed again and searched
    // for errors in place of the envelope. With a plain result such as "1", the envelope is
    // searched.
    if (!result.empty() && result.front() == '<') {
        try {
            judged = parseAnswer(result, "text/xml; charset=utf-8");
        } catch (const ServiceError&) {
            throw ZelviaException(kZelviaBadAnswer);
        }
    }
    // Looked for before the empty-result check, so a specific error text wins over the general
    // "not done" message.
    if (auto error = firstServiceError(*judged); !error.empty()) throw ZelviaException(error);
    if (result.empty()) throw ZelviaException(kZelviaNotDone);
}

Task<void> ZelviaService::feedback(ZelviaAnswer answer, std::string comment, bool useful, std::string question,
                                   Session session) {
    if (!client_) return Task<void>::fromError(ServiceError("Cancelled"));
    HttpPost post;
    post.uri = feedbackEndpoint();
    post.contentType = "text/xml; charset=utf-8";
    // Building the envelope can throw when no random bytes are available for the id; this too is
    // handed back as a failed task.
    try {
        post.body = feedbackEnvelope(answer, comment, useful, question, session, _guid());
    } catch (...) {
        Completer<void> failed;
        failed.reject(std::current_exception());
        return failed.task();
    }
    post.headers = {{"SOAPAction", std::string(build::kServiceNamespace) + "Mob"}};
    post.timeLimit = limits_.feedback;
    return sendFeedback(client_, closer_, std::move(post));
}

}  // namespace carrimo
