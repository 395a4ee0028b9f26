// The assistant: one JSON question answered as a stream of newline-delimited
// JSON events (progress, then a final answer), and the rating of an answer
// sent as a SOAP job to the feedback endpoint.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "app/task.h"

typedef struct _SoupSession SoupSession;
typedef struct _GCancellable GCancellable;

namespace carrimo {

// The assistant's error: one message text.
class ZelviaException : public std::runtime_error {
public:
    explicit ZelviaException(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// An event that is valid JSON but of the wrong shape (a line that is not an
// object, "attachments" that is neither a list nor null). Not translated.
class ZelviaTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kZelviaSessionEnded = "Sessão terminada. Volte a entrar.";
inline constexpr const char* kZelviaInvalidModel = "Modelo inválido.";
inline constexpr const char* kZelviaBadAnswer = "Erro ao processar resposta do servidor";
inline constexpr const char* kZelviaTimeout = "Tempo limite excedido.";
inline constexpr const char* kZelviaConnection = "Falha ao conectar com o servidor";
inline constexpr const char* kZelviaNotDone = "Não foi possível concluir a operação.";
inline constexpr const char* kZelviaDocumentLabel = "Abrir documento";

struct ZelviaDocument {
    std::string label;
    std::string url;
    bool operator==(const ZelviaDocument&) const = default;
};

struct ZelviaAnswer {
    std::string text;  // may hold HTML; never to be handed to a markup renderer
    std::optional<std::string> requestId;
    std::optional<std::string> type;
    std::vector<ZelviaDocument> documents;  // no two of the same url

    // From one decoded event object; ZelviaTypeError for a wrong shape.
    static ZelviaAnswer fromJson(const nlohmann::json& event);
    bool operator==(const ZelviaAnswer&) const = default;
};

// The text form of a JSON value: a string itself, anything else printed.
std::string zelviaTextForm(const nlohmann::json& value);

// The longest stream line read. The largest answer the screen is made for (a
// few paragraphs and a table of a thousand rows, each cell escaped in JSON) is
// well under 1 MB; a line that grows past this is refused while it arrives.
inline constexpr std::size_t kZelviaMaxLine = 4u << 20;
// Lists and objects nested deeper than this in a line are refused.
inline constexpr int kZelviaMaxDepth = 256;
// Of an answer's "attachments" list, only the first this many items are read:
// the screen shows a handful of document buttons, and a list of 100,000
// links would otherwise cost a fifth of a second and tens of MB to read.
inline constexpr std::size_t kZelviaMaxAttachments = 1000;

// One stream line read as an event.
struct ZelviaEvent {
    bool progress = false;  // "fim" is 0, false or "0"
    ZelviaAnswer answer;
};

// Of one line's JSON, the members the event rules read: the event's "fim",
// "detail", "resposta", "request_id", "tipo" and "document_url" whole, and of
// the first kZelviaMaxAttachments items of "attachments" the objects that have a "url", each with only its "url"
// and "label". Everything else is walked once without being built, so a line
// costs its length in time and what is read in memory. ZelviaException
// (kZelviaBadAnswer) for text that is not JSON or nests deeper than
// kZelviaMaxDepth.
nlohmann::json zelviaEventMembers(std::string_view line);

// A line of the stream: nullopt when blank; ZelviaException for a line that is
// not JSON or not UTF-8 and for an event with a "detail"; ZelviaTypeError for
// a wrong shape.
std::optional<ZelviaEvent> readZelviaLine(std::string_view line);

// Cuts a byte stream into lines at line feeds, carriage returns or both (the
// empty line between a CR and its LF is blank like any other). At most
// `limit` bytes of a line are ever held: a longer one is refused before more
// of it is stored.
class ZelviaLines {
public:
    explicit ZelviaLines(std::size_t limit = kZelviaMaxLine) : limit_(limit) {}

    // Hands each finished line to `line`, which returns false to stop. False
    // when stopped, or when a line outgrew the limit (then tooLong()).
    template <class Line>
    bool feed(std::string_view bytes, Line&& line) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\n' && bytes[i] != '\r') continue;
            if (!fits(i - from)) return false;
            bool more;
            if (partial_.empty()) {
                more = line(bytes.substr(from, i - from));
            } else {
                partial_.append(bytes.substr(from, i - from));
                more = line(std::string_view(partial_));
                partial_.clear();
            }
            if (!more) return false;
            from = i + 1;
        }
        if (!fits(bytes.size() - from)) return false;
        partial_.append(bytes.substr(from));
        return true;
    }
    // The last line, when the stream ended without a break after it.
    template <class Line>
    bool finish(Line&& line) {
        if (partial_.empty()) return true;
        const std::string last = std::move(partial_);
        partial_.clear();
        return line(std::string_view(last));
    }
    bool tooLong() const { return tooLong_; }

private:
    bool fits(std::size_t more) {
        if (partial_.size() + more <= limit_) return true;
        tooLong_ = true;
        partial_.clear();
        return false;
    }
    std::string partial_;  // bytes after the last line break
    std::size_t limit_;
    bool tooLong_ = false;
};

// Judges the answer to a rating: the status, then a fault, then the result
// and its Error texts. Returns when the rating was recorded; throws
// ZelviaException otherwise.
void judgeZelviaFeedback(unsigned status, std::string_view body);

struct ZelviaLimits {
    // For the response (status and headers) to begin.
    std::chrono::milliseconds start{90000};
    // The longest wait for more of the answer stream.
    std::chrono::milliseconds idle{60000};
    // The whole rating exchange.
    std::chrono::milliseconds feedback{30000};
    // The longest stream line.
    std::size_t line = kZelviaMaxLine;
};

class ZelviaService {
public:
    using Progress = std::function<void(const std::string&)>;

    // client: null takes the process-wide one (whose per-host limit lets a
    // stream run beside other requests).
    explicit ZelviaService(SoupSession* client = nullptr, ZelviaLimits limits = {});
    ~ZelviaService();
    ZelviaService(const ZelviaService&) = delete;
    ZelviaService& operator=(const ZelviaService&) = delete;

    // Creates the service for the assistant screen; by default the constructor.
    static std::function<std::unique_ptr<ZelviaService>()> factory;

    // The stream and rating addresses (the built-in constants unless a test
    // pointed them at loopback).
    static std::string endpoint();
    static std::string feedbackEndpoint();
    static void setAddressesForTests(std::string stream, std::string feedback);
    static void resetAddressesForTests();

    // The final answer; progress texts go to `progress` as each line arrives.
    Task<ZelviaAnswer> ask(std::string model, std::string question, Session session, Progress progress = nullptr);
    // Records a rating; completes without a value.
    Task<void> feedback(ZelviaAnswer answer, std::string comment, bool useful, std::string question,
                        Session session);

    // The question object, members in order; ZelviaException when the session
    // or the model is not acceptable.
    static nlohmann::ordered_json questionBody(const Session& session, std::string_view question,
                                               std::string_view model);
    // The locale sent in "lingua" for any language value.
    static std::string locale(std::string_view language);
    // The rating envelope (exposed for tests).
    static std::string feedbackEnvelope(const ZelviaAnswer& answer, std::string_view comment, bool useful,
                                        std::string_view question, const Session& session, std::string_view comId);
    // A random version-4 UUID from the system's secure random source.
    static std::string _guid();

    // Releases the HTTP client; requests still running end.
    void close();

private:
    SoupSession* client_;
    GCancellable* closer_;
    ZelviaLimits limits_;
};

}  // namespace carrimo
