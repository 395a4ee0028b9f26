// The simulator's data set and the answers of every business action. Pure:
// no HTTP here, so the server part stays about envelopes and switches.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace carrimo::sim {

// The service's own languages; other codes fall back (see langOf).
enum class Lang { PT, GB, ES, FR, DE };
Lang langOf(std::string_view languageParameter);

using Params = std::vector<std::pair<std::string, std::string>>;

// The answer is an Error element with this text.
struct ActionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The answer is a SOAP fault with this faultstring.
struct ActionFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Call {
    std::string action;
    Params params;
    std::string enterprise;   // of the signed-in session
    pugi::xml_node profile;   // the proposal element of a profile save
};

std::string isoDate(std::chrono::sys_days day);
std::optional<std::chrono::sys_days> parseIsoDate(std::string_view text);
// XML text escaping for element content.
std::string xmlEscape(std::string_view text);
// Parameter names, in order, each action expects; nullopt for an unknown one.
std::optional<std::vector<std::string>> expectedParameters(std::string_view action);

struct Transport;
struct Request;
struct Combined;
struct Document;
struct Movement;
struct ProfileData;

inline constexpr int kDefaultTransports = 140;

class DataSet {
public:
    // `transports`: how many transports the data set holds (spread over the
    // same months whatever the count); `statementRows`: extra invoices and
    // receipts over the last two years, for large statements.
    DataSet(std::chrono::sys_days today, std::string publicBase, std::string ownBase, int transports = kDefaultTransports,
            int statementRows = 0);
    ~DataSet();
    DataSet(DataSet&&) noexcept;
    DataSet& operator=(DataSet&&) noexcept;

    // The XML content of a successful answer (records without the envelope);
    // throws ActionError or ActionFault.
    std::string answer(const Call& call);

    // Assistant: the progress texts and the final event (a JSON object text)
    // for one question in the given locale ("pt-PT"...).
    std::vector<std::string> assistantProgress(std::string_view locale) const;
    std::string assistantFinal(std::string_view prompt, std::string_view locale,
                               std::string_view requestId) const;

    // Body and type of a served file (attachments, print copies); nullopt
    // when there is none of that name.
    std::optional<std::pair<std::string, std::string>> file(std::string_view path,
                                                            std::string_view query) const;

    // Time passes by one step: in the window of 30 days around today, the
    // first two transports under way arrive (finished, with their three files),
    // the first two confirmed ones set off, and the first finished one without
    // an invoice is invoiced.
    void advance();

    const std::vector<std::string>& profileProposals() const { return proposals_; }
    std::chrono::sys_days today() const { return today_; }

private:
    std::string summary(Lang l);
    std::string history(Lang l, const Params& p);
    std::string detail(Lang l, const Params& p);
    std::string files(Lang l, const Params& p);
    std::string invoice(Lang l, const Params& p, const std::string& enterprise);
    std::string requests(Lang l);
    std::string cancel(Lang l, const Params& p);
    std::string combined(Lang l);
    std::string saveRequest(Lang l, const Params& p, std::optional<long> pedido);
    std::string statement(Lang l, const Params& p, bool debt, const std::string& enterprise);
    std::string addresses(Lang l);
    std::string print(Lang l, const Params& p, const std::string& enterprise);
    std::string profileRead();
    std::string profileSave(pugi::xml_node proposal);

    const Transport* transport(std::string_view agenda) const;
    std::string transportRecord(const Transport& t, Lang l, bool full) const;
    std::string printValues(const Document& d, const std::string& enterprise) const;

    std::chrono::sys_days today_;
    std::string publicBase_;
    std::string ownBase_;
    std::vector<Transport> transports_;
    std::vector<Combined> combined_;
    std::vector<Request> requests_;
    std::vector<Document> documents_;
    std::vector<Movement> movements_;
    std::vector<ProfileData> profile_;  // one element, kept by value
    std::vector<std::string> proposals_;
    long nextPedido_ = 3201;
};

}  // namespace carrimo::sim
