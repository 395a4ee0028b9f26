// The one SOAP method of the carrier's service: building the job envelope,
// posting it, judging the answer, and the two readers that turn an answer
// into values and rows.
#pragma once

#include <pugixml.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/record.h"
#include "app/secret_text.h"
#include "app/task.h"
#include "services/http_post.h"
#include "services/soap/answer.h"
#include "services/soap/xml_text.h"

typedef struct _SoupSession SoupSession;

namespace carrimo {

// Ordered name/value pairs: the order of insertion is the order on the wire.
using Parameters = std::vector<std::pair<std::string, std::string>>;

// The session of a call made without one.
inline constexpr std::string_view kNoSession = "00000000-0000-0000-0000-000000000000";

// Bounds on one reading of records (CustomerSoap::rows): far above any real
// answer (a year of a large customer's transports is some tens of thousands
// of records of under fifty values each), low enough that the rows of a
// hostile answer cost no more memory than a few times the answer itself.
// Past them the answer is refused as unreadable (kInvalidAnswer).
inline constexpr std::size_t kMaxAnswerRows = 250000;
inline constexpr std::size_t kMaxAnswerRowValues = 4000000;  // values of all rows, markers included

inline constexpr const char* kWrongCredentials = "Utilizador ou senha inválidos.";

// Judges a parsed answer as every exchange does: a fault text fails first,
// then an HTTP status other than 200, then the first Error text that is not
// empty, "0" or the session sent. Throws ServiceError.
void judgeAnswer(const Answer& answer, unsigned status, std::string_view session);

struct SoapOptions {
    // The HTTP client; null takes the process-wide one.
    SoupSession* client = nullptr;
    // Limit on the whole exchange, up to the last byte of the answer.
    std::chrono::milliseconds timeLimit{30000};
    // Limit on the answer body in bytes; a longer one fails as unreadable.
    std::size_t bodyLimit = kAnswerBodyLimit;
};

class CustomerSoap {
public:
    explicit CustomerSoap(SoapOptions options = {});
    ~CustomerSoap();
    CustomerSoap(const CustomerSoap&) = delete;
    CustomerSoap& operator=(const CustomerSoap&) = delete;

    // Sends one job. Fails with ServiceError (one message), TimeoutError or
    // ConnectionError. The parameters' values and the request body are
    // zeroed once sent (one of them may be a password). The exchange keeps its own references: the object may
    // go away while the call is pending.
    Task<XmlDocument> call(std::string action, Parameters parameters,
                           std::string session = std::string(kNoSession)) const;

    // The same job for a large read in the background: the answer is checked,
    // judged and read into the rows called `name` (compacted, as a list's are)
    // in a worker thread, so no turn of the main loop waits for it. The same
    // limits and failures as call followed by rows.
    Task<std::vector<Row>> callForRows(std::string action, Parameters parameters, std::string session,
                                       std::string name) const;

    // Normal sign-in: a session record, or ServiceError.
    Task<Session> login(std::string userName, SecretText password) const;

    // The request body of a job (exposed for the profile and feedback
    // envelopes' tests and the simulator's checks).
    static std::string envelope(std::string_view action, const Parameters& parameters, std::string_view session,
                                long long microsecondsSinceEpoch);

    // One named value: the first leaf of that local name (else the first
    // element of it), its trimmed inner text; "" when absent.
    static std::string value(const pugi::xml_node& document, std::string_view name);
    static std::string value(const Answer& answer, std::string_view name);
    // Records: each leaf called `name` starts a row that takes its following
    // leaf siblings until the next `name`. FormatError(kInvalidAnswer) past
    // kMaxAnswerRows rows or kMaxAnswerRowValues values. Rows of an answer refer into it
    // (and keep it alive); rows of any other node hold copies of their texts.
    static std::vector<Row> rows(const Answer& answer, std::string_view name);
    static std::vector<Row> rows(const pugi::xml_node& document, std::string_view name);

    static std::string languageCode(std::string_view value);
    // The current service address at the moment of the call.
    static std::string endpoint();

    // The process-wide HTTP client (created on first use).
    static SoupSession* defaultClient();

private:
    // The post of one job; the parameters' values are zeroed.
    HttpPost post(const std::string& action, Parameters& parameters, const std::string& session) const;

    SoupSession* client_;
    std::chrono::milliseconds timeLimit_;
    std::size_t bodyLimit_;
};

// Each facade class makes a fresh CustomerSoap per operation from its own
// replaceable factory of this type.
using SoapFactory = std::function<std::unique_ptr<CustomerSoap>()>;

// The factories' default: a CustomerSoap over the process-wide HTTP client.
std::unique_ptr<CustomerSoap> defaultSoap();

}  // namespace carrimo
