#include "services/client_service.h"

#include <glib.h>

#include "app/errors.h"
#include "build_config.h"
#include "services/catalogue.h"
#include "services/finance_service.h"

namespace carrimo {

std::string sessionLanguage(const Session& session) {
    return CustomerSoap::languageCode(session.maybe("Lingua").value_or("PT"));
}

std::string sessionGuid(const Session& session) { return session.get("Sessao"); }

// A "Language" among the caller's own parameters replaces the session's value in the first slot
// instead of being sent twice: Agenda=7, Language=EN becomes Language=EN, Agenda=7.
Parameters withLanguage(const Session& session, const Parameters& own) {
    Parameters out{{"Language", sessionLanguage(session)}};
    for (const auto& p : own) {
        if (p.first == "Language")
            out.front().second = p.second;
        else
            out.push_back(p);
    }
    return out;
}

// Static, so replacing it changes the exchange for every ClientService at once.
SoapFactory ClientService::soapFactory = defaultSoap;

Task<XmlDocument> ClientService::call(std::string name, Parameters parameters) const {
    // The exchange keeps what it needs; the CustomerSoap may go at once.
    auto soap = soapFactory();
    return soap->call(std::string(actions::kClientPrefix) + name, withLanguage(session_, parameters),
                      sessionGuid(session_));
}

namespace {
Task<SummaryResult> readSummary(Task<XmlDocument> answer) {
    XmlDocument doc = co_await answer;
    auto records = CustomerSoap::rows(*doc, "Resumo");
    // No record and several records are both refused, so front() below is valid; the number of
    // "Grafico" rows is not checked.
    if (records.size() != 1) throw FormatError("Invalid summary");
    co_return SummaryResult{std::move(records.front()), CustomerSoap::rows(*doc, "Grafico")};
}
}  // namespace

Task<SummaryResult> ClientService::summary() const { return readSummary(call("Summary")); }

namespace {
// The name is taken by value because the coroutine is still using it after the caller's
// temporaries are gone.
Task<std::vector<Row>> readRows(Task<XmlDocument> answer, std::string name) {
    XmlDocument doc = co_await answer;
    co_return CustomerSoap::rows(*doc, name);
}

// A list that may run to many thousands of rows: its texts are kept in a
// block of their own, and the answer's document goes.
Task<std::vector<Row>> readList(Task<XmlDocument> answer, std::string name) {
    XmlDocument doc = co_await answer;
    auto rows = CustomerSoap::rows(*doc, name);
    // Only the rows hold the document now, until they are compacted.
    doc = {};
    answer = {};
    Record::compact(rows);
    co_return rows;
}

Task<Row> readDetail(Task<XmlDocument> answer) {
    XmlDocument doc = co_await answer;
    auto records = CustomerSoap::rows(*doc, "Agenda");
    if (records.size() != 1) throw FormatError("Transport not found");
    co_return std::move(records.front());
}

Task<std::string> readInvoice(Task<XmlDocument> answer, std::string language) {
    XmlDocument doc = co_await answer;
    co_return documentPrintUri(printAnswer(*doc, language));
}
}  // namespace

bool onlyUriCharacters(std::string_view text) {
    // Unreserved, reserved and "%": blanks, controls, backslashes and raw
    // non-ASCII are what a lenient parser would let through into a host.
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
    // An embedded NUL is refused as well, which matters because attachmentUri goes on to parse a C
    // string that would end there.
    for (char c : text)
        if (!g_ascii_isalnum(c) && kAllowed.find(c) == std::string_view::npos) return false;
    return true;
}

namespace {

int historyReads = 0;

// Counted from the read's start until its rows (or its failure) are handed on.
Task<std::vector<Row>> countedHistory(Task<std::vector<Row>> read) {
    struct Counted {
        Counted() { ++historyReads; }
        ~Counted() { --historyReads; }
    } counted;
    co_return co_await read;
}

}  // namespace

int ClientService::historyReadsRunning() { return historyReads; }

Task<std::vector<Row>> ClientService::history(std::string start, std::string end) const {
    return countedHistory(
        readList(call("History", {{"Data_Inicio", std::move(start)}, {"Data_Fim", std::move(end)}}), "Agenda"));
}

Task<std::vector<Row>> ClientService::backgroundHistory(std::string start, std::string end) const {
    // The exchange keeps what it needs; the CustomerSoap may go at once.
    auto soap = soapFactory();
    return soap->callForRows(std::string(actions::kClientPrefix) + "History",
                             withLanguage(session_, {{"Data_Inicio", std::move(start)}, {"Data_Fim", std::move(end)}}),
                             sessionGuid(session_), "Agenda");
}

Task<Row> ClientService::detail(std::string agenda) const {
    return readDetail(call("Detail", {{"Agenda", std::move(agenda)}}));
}

Task<std::vector<Row>> ClientService::files(std::string agenda) const {
    return readRows(call("Files", {{"Agenda", std::move(agenda)}}), "Ficheiro");
}

Task<std::string> ClientService::invoice(std::string agenda) const {
    // The language is read when the call is made, not when the answer arrives.
    return readInvoice(call("Invoice", {{"Agenda", std::move(agenda)}}), language());
}

bool isAttachmentPath(std::string_view path) {
    // "/File/", hexadecimal digits and dashes, "_", decimal digits, ".pdf":
    // one pass, no backtracking (the first part cannot hold "_").
    constexpr std::string_view kStart = "/File/", kEnd = ".pdf";
    if (path.size() < kStart.size() + kEnd.size() || path.substr(0, kStart.size()) != kStart ||
        path.substr(path.size() - kEnd.size()) != kEnd)
        return false;
    const std::string_view name = path.substr(kStart.size(), path.size() - kStart.size() - kEnd.size());
    std::size_t i = 0;
    while (i < name.size() && (g_ascii_isxdigit(name[i]) || name[i] == '-')) ++i;
    if (i == 0 || i == name.size() || name[i] != '_') return false;
    const std::size_t digits = ++i;
    while (i < name.size() && g_ascii_isdigit(name[i])) ++i;
    return i > digits && i == name.size();
}

std::string attachmentUri(std::string_view address, std::string_view host) {
    if (!onlyUriCharacters(address)) throw FormatError(kInvalidAttachment);
    const std::string text(address);
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!uri) throw FormatError(kInvalidAttachment);
    const char* uriHost = g_uri_get_host(uri);
    const bool ok = std::string_view(g_uri_get_scheme(uri)) == "https" && uriHost && uriHost == host &&
                    !g_uri_get_userinfo(uri) && !g_uri_get_query(uri) && !g_uri_get_fragment(uri) &&
                    isAttachmentPath(g_uri_get_path(uri));
    // The address handed on is the one just checked, written out again.
    std::string out;
    if (ok) {
        gchar* written = g_uri_to_string(uri);
        out = written;
        g_free(written);
    }
    g_uri_unref(uri);
    if (!ok) throw FormatError(kInvalidAttachment);
    return out;
}

namespace {
// Returned by reference so that the setter and attachmentHost work on the same string, built on
// first use.
std::string& attachmentHostOverride() {
    static std::string host;
    return host;
}
}  // namespace

std::string attachmentHost() {
    const auto& host = attachmentHostOverride();
    // An empty override selects the built-in host, so setting an empty string undoes an earlier
    // override.
    return host.empty() ? std::string(build::kAttachmentHost) : host;
}

void setAttachmentHostForTests(std::string host) { attachmentHostOverride() = std::move(host); }

std::string attachmentUri(std::string_view address) { return attachmentUri(address, attachmentHost()); }

}  // namespace carrimo
