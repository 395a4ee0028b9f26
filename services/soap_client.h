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

typedef struct _SoupSession SoupSession;

namespace carrimo {

// Ordered name/value pairs: the order of insertion is the order on the wire.
using Parameters = std::vector<std::pair<std::string, std::string>>;

// Where an element of an answer stands in the answer's text, as the checking
// pass met it: rows are then read from these marks instead of a walk over the
// document node by node.
struct ElementMark {
    std::uint32_t name = 0;  // offset of the local name
    // A leaf's trimmed text: where it starts and how long it is. Where the
    // parser would change the text (a reference, a carriage return) or it is
    // too long for textLength, the text is written out changed and trimmed
    // after the answer's own (an offset from Answer::size on, into
    // Answer::replaced), ended by a NUL and of length kLengthUnknown if long.
    std::uint32_t text = 0;
    std::uint32_t end = 0;  // index of the first element after this one's subtree
    std::uint16_t textLength = 0;
    std::uint8_t nameLength = 0;
    // kHasChildren, kEmpty, and above them the name's hash (hashOf).
    std::uint8_t flags = 0;
    static constexpr std::uint16_t kLengthUnknown = UINT16_MAX;
    static constexpr std::uint8_t kHasChildren = 1;
    static constexpr std::uint8_t kEmpty = 2;

    // Six bits of a local name, so that most names differ without a look at the text.
    static std::uint8_t hashOf(std::string_view name) {
        auto h = static_cast<unsigned>(name.size());
        if (!name.empty())
            h += static_cast<unsigned>(static_cast<unsigned char>(name.front())) * 31u +
                 static_cast<unsigned>(static_cast<unsigned char>(name.back())) * 7u;
        return static_cast<std::uint8_t>(h & 63u);
    }
    std::uint8_t hash() const { return flags >> 2; }
};

class Answer;
// Shared and read-only.
using XmlDocument = std::shared_ptr<const Answer>;

// Decodes an answer body by the charset of its Content-Type (Latin-1 when none
// is named) and checks it, refusing what is not well-formed XML. Throws
// ServiceError(kInvalidAnswer).
XmlDocument parseAnswer(std::string_view body, std::string_view contentType);

// A checked answer. Rows, values and the judging read it from the marks the
// checking pass left; its document of nodes is parsed only when something
// asks for it (from a copy, so the text the rows point into never changes).
// An answer holding markup the marks do not describe (comments, character
// data sections, mixed text) is parsed at once instead.
class Answer : public std::enable_shared_from_this<Answer> {
public:
    Answer();
    ~Answer();
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // The document of nodes. Throws ServiceError(kInvalidAnswer) if the
    // parser refuses a text the checks let through.
    const pugi::xml_document& tree() const;
    operator const pugi::xml_node&() const { return tree(); }

    // Parses UTF-8 text as a document without marks, read only by walking
    // it; false when the parser refuses it.
    bool parseUnmarked(std::string_view utf8);

    // The checked text, its length, and its elements in document order
    // (no marks: the answer is read from its document).
    const char* text = nullptr;
    std::size_t size = 0;
    std::vector<ElementMark> marks;
    // The marks of the elements an answer is judged by ("faultstring",
    // "Error"), in document order; valid with the marks.
    std::vector<std::uint32_t> judged;
    // Leaf texts as the parser would leave them, trimmed, where they differ
    // from the text's own bytes (see ElementMark::text).
    std::string replaced;

private:
    friend XmlDocument parseAnswer(std::string_view, std::string_view);
    struct Release {
        void operator()(char* p) const;
    };
    std::unique_ptr<char, Release> own_;  // the text, when the document does not own it
    mutable pugi::xml_document tree_;
    mutable std::once_flag parsed_;
};

// The session of a call made without one.
inline constexpr std::string_view kNoSession = "00000000-0000-0000-0000-000000000000";

// Bounds on one reading of records (CustomerSoap::rows): far above any real
// answer (a year of a large customer's transports is some tens of thousands
// of records of under fifty values each), low enough that the rows of a
// hostile answer cost no more memory than a few times the answer itself.
// Past them the answer is refused as unreadable (kInvalidAnswer).
inline constexpr std::size_t kMaxAnswerRows = 250000;
inline constexpr std::size_t kMaxAnswerRowValues = 4000000;  // values of all rows, markers included

inline constexpr const char* kInvalidAnswer = "O serviço não devolveu uma resposta válida.";
inline constexpr const char* kWrongCredentials = "Utilizador ou senha inválidos.";

// XML text escaping shared by every envelope we write: "&", "<", the sequence
// "]]>" and the C0/C1 controls (except tab, line feed, carriage return and
// U+0085) become references; everything else passes unchanged.
std::string escapeXmlText(std::string_view text);

// The element name without its prefix: everything up to and including the
// first ":" goes, unless that ":" is the first character.
std::string_view localName(std::string_view qualified);

// Whitespace (Unicode White_Space) removed at both ends.
std::string trimmed(std::string_view text);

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
