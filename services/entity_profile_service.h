// Reads the customer's profile and sends change proposals. Its SOAP message
// differs from the common exchange (job layout, numeric escaping of every
// non-ASCII character) and it judges the answer's error codes itself.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/errors.h"
#include "app/record.h"
#include "app/task.h"
#include "services/entity_profile.h"
#include "services/soap_client.h"

typedef struct _SoupSession SoupSession;
typedef struct _GCancellable GCancellable;

namespace carrimo {

// A failure of the profile service; its code is also the key of the message
// the change screen shows: "loadError", "saveError", "readOnly", "conflict",
// "invalid", "shared", "pending".
class EntityProfileFailure : public ServiceError {
public:
    explicit EntityProfileFailure(std::string code) : ServiceError(code), code_(std::move(code)) {}
    const std::string& code() const { return code_; }

private:
    std::string code_;
};

// Every character at or above U+0080 becomes "&#" + its decimal code point +
// ";" (one reference per code point, also beyond the basic plane). A byte
// that is not valid UTF-8 becomes U+FFFD's reference.
std::string numericEscape(std::string_view utf8);

// The error code an answer carries, or the failure it means: nothing when the
// answer is a success; else the EntityProfileFailure code for this action.
std::optional<std::string> profileAnswerFailure(const pugi::xml_node& document, std::string_view action,
                                                std::string_view session);

struct EntityProfileOptions {
    // The HTTP client; null takes the process-wide one.
    SoupSession* client = nullptr;
    // Limit on the whole exchange.
    std::chrono::milliseconds timeLimit{30000};
    // Limit on the answer body in bytes; a longer one fails as unreadable.
    std::size_t bodyLimit = kAnswerBodyLimit;
};

class EntityProfileService {
public:
    explicit EntityProfileService(Session session, EntityProfileOptions options = {});
    ~EntityProfileService();
    EntityProfileService(const EntityProfileService&) = delete;
    EntityProfileService& operator=(const EntityProfileService&) = delete;

    // Creates the service for the change screen; by default the constructor.
    static std::function<std::unique_ptr<EntityProfileService>(const Session&)> factory;

    // The profile, or EntityProfileFailure; network failures, time-outs and
    // answers that are not XML fail with their own ServiceError kinds.
    Task<EntityProfile> load();
    // Sends a proposal ("Profile" element); completes on success.
    Task<void> save(ProfileElement proposal);
    // One job and its judged answer document.
    Task<XmlDocument> request(std::string action, std::optional<ProfileElement> profile = std::nullopt);

    // The profile a read's judged answer carries, or EntityProfileFailure
    // ("loadError") when it holds none or an unreadable one.
    static EntityProfile profileOf(const Answer& answer);

    // Text content of the first element of that local name, unchanged; "" when none.
    static std::string field(const pugi::xml_node& document, std::string_view name);

    // The request body of one job (exposed for tests).
    static std::string message(std::string_view action, const ProfileElement* profile, std::string_view session,
                               long long microsecondsSinceEpoch);

    // Closes the HTTP client: pending exchanges of this service end.
    void dispose();

private:
    Session session_;
    SoupSession* client_;
    GCancellable* closer_;
    std::chrono::milliseconds timeLimit_;
    std::size_t bodyLimit_;
};

}  // namespace carrimo
