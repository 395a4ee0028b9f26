// A loopback stand-in for the carrier's SOAP service, its test service, the
// assistant stream and the feedback endpoint: for tests, benchmarks and the
// demo. Runs on the thread-default GLib main context of the thread that
// creates it; never linked into the application.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace carrimo::sim {

// The one account of the data set.
inline constexpr const char* kDemoUser = "demo@carrimo.pt";
inline constexpr const char* kDemoPassword = "demo1234";
// A user of the same company without full access (level 5).
inline constexpr const char* kStaffUser = "staff@carrimo.pt";
inline constexpr const char* kStaffPassword = "staff1234";

// Switch keys besides action names: every action, and the assistant stream.
inline constexpr const char* kAllActions = "*";
inline constexpr const char* kAssistant = "assistant";
inline constexpr const char* kFeedbackAction = "IA.PUT_QUESTION";

struct Options {
    std::uint16_t port = 0;  // 0: any free port
    // The data set's "today"; the real local date when absent.
    std::optional<std::chrono::sys_days> today;
    // Written before "/File/..." in attachment rows and as the print server:
    // the application only opens such links on its own attachment host, so
    // the default is that host. The simulator itself serves both paths too.
    std::string publicBase;
    // Pause between two events of an assistant answer (the demo looks alive).
    unsigned streamIntervalMs = 0;
    // How many transports (the data set's default is 140) and how many extra
    // statement rows (invoices and receipts over two years) to make.
    int transports = 140;
    int statementRows = 0;
    // A second listener over HTTPS (certificate made at start-up) for the
    // attachment files and print copies; 0 takes any free port.
    bool https = true;
    std::uint16_t httpsPort = 0;
    // Attachment files and print copies padded (a comment after the end of
    // the PDF) to at least this many bytes, for benchmarks of large files.
    std::size_t fileBytes = 0;
};

// How one action (or all, or the assistant) misbehaves. Delay comes first,
// then the first set outcome in this order.
struct Misbehaviour {
    unsigned delayMs = 0;
    bool cutConnection = false;  // close without a complete answer
    bool htmlError = false;      // status 500 with an HTML page
    std::string fault = {};      // SOAP fault with this faultstring
    std::string error = {};      // answer with this Error element text
    bool latin1 = false;         // answer encoded in ISO-8859-1
    bool cutStream = false;      // assistant: progress events, then cut
    unsigned status = 0;         // assistant: this HTTP status with an error page (502...)
    // Assistant: the progress events, then instead of the answer one of
    // kStreamSwitches ("stall" keeps the stream open without another byte).
    std::string stream = {};
    bool operator==(const Misbehaviour&) const = default;
};

// What the assistant stream can do instead of its final answer.
inline constexpr const char* kStreamSwitches[] = {"no-final", "blank-final", "invalid-json",
                                                  "not-object", "invalid-utf8", "stall"};

// How the file at one path ("/File/<id>_<n>.pdf", "/Print") answers
// instead of with its document.
struct FileTrouble {
    unsigned status = 0;  // this status and no document
    bool stall = false;   // no answer at all, until the client gives up
    bool stallMidway = false;  // the headers and half the document, then nothing
    bool operator==(const FileTrouble&) const = default;
};

struct Feedback {
    std::map<std::string, std::string> fields;  // field name to value
    std::string comId;
};

class CarrierSim {
public:
    explicit CarrierSim(Options options = {});
    ~CarrierSim();
    CarrierSim(const CarrierSim&) = delete;
    CarrierSim& operator=(const CarrierSim&) = delete;

    std::uint16_t port() const;
    std::string baseAddress() const;         // http://127.0.0.1:<port>
    std::string serviceAddress() const;      // base + /service.asmx
    std::string testServiceAddress() const;  // base + /test/service.asmx
    std::string assistantAddress() const;    // base + /assistant/stream
    std::string feedbackAddress() const;     // base + /feedback/service.asmx
    std::string controlAddress() const;      // base + /control
    // https://127.0.0.1:<port> of the HTTPS listener, or "" without one.
    std::string httpsBaseAddress() const;
    // The HTTPS listener's self-signed certificate (PEM), or "" without one:
    // what a client that fetches from it must trust.
    std::string certificatePem() const;
    std::chrono::sys_days today() const;

    // key: an action name, kAllActions, kAssistant or kFeedbackAction. A
    // default-constructed value removes the switch.
    void setMisbehaviour(const std::string& key, Misbehaviour m);
    void clearMisbehaviours();
    // While set, a request save or update stores nothing and answers with
    // this "Pedido" text ("0", "", "abc"): a service that did not confirm
    // the number. nullopt answers normally again.
    void setUnconfirmedSave(std::optional<std::string> pedido);
    // While on, every history read first lets time pass by one step
    // (DataSet::advance): transports arrive and invoices appear.
    void setEvolving(bool on);
    // A default-constructed value lets the path answer normally again.
    void setFileTrouble(const std::string& path, FileTrouble trouble);
    // Requests for one file path (any query) so far.
    unsigned fileRequestCount(const std::string& path) const;
    // The document served at a path ("/Print" with its query), or nothing.
    std::optional<std::string> fileBody(const std::string& path, const std::string& query = {}) const;
    // Back to the data set of the start (sessions stay valid).
    void resetData();

    // What arrived: feedback ratings and profile proposals (job text).
    std::vector<Feedback> feedbacks() const;
    std::vector<std::string> profileProposals() const;
    // Number of SOAP requests answered or refused, per action name.
    unsigned requestCount(const std::string& action) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace carrimo::sim
