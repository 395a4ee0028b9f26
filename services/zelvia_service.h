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

struct ZelviaLimits {
    // For the response (status and headers) to begin.
    std::chrono::milliseconds start{90000};
    // The longest wait for more of the answer stream.
    std::chrono::milliseconds idle{60000};
    // The whole rating exchange.
    std::chrono::milliseconds feedback{30000};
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
