// What every facade has in common (a fresh CustomerSoap per operation from the
// class's factory, "Language" first, the session GUID) and the
// "Trans.Client." family built on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "services/soap_client.h"

namespace carrimo {

// The service language code of a session: its "Lingua", or PT without one.
std::string sessionLanguage(const Session& session);

// The session GUID a facade sends: "Sessao", or "" when the record has none.
std::string sessionGuid(const Session& session);

// "Language" first, then the operation's own parameters in order; a given
// "Language" replaces the value but keeps the first place.
Parameters withLanguage(const Session& session, const Parameters& own);

// Whether a text holds only characters an address may hold as written
// (letters, digits, the reserved and unreserved marks and "%").
bool onlyUriCharacters(std::string_view text);

// The message of a refused attachment address.
inline constexpr const char* kInvalidAttachment = "Invalid freight attachment";

// Whether a path is one of an attachment file: "/File/", hexadecimal digits
// and dashes, "_", decimal digits, ".pdf". Linear in the path's length.
bool isAttachmentPath(std::string_view path);

// An attachment's address as the opener may take it, or FormatError
// kInvalidAttachment. Only https on `host` (by default the build's
// AttachmentHost), any port, no user information, query or fragment, and a
// path "/File/<hex and dashes>_<number>.pdf". The address given back is the
// parsed one written out again (dot segments resolved, escapes of plain
// letters undone), so what is opened is exactly what was checked.
std::string attachmentUri(std::string_view address, std::string_view host);
std::string attachmentUri(std::string_view address);

// The host attachment files come from: the build's AttachmentHost, unless a
// test has pointed it at a loopback server ("" restores the build's).
std::string attachmentHost();
void setAttachmentHostForTests(std::string host);

inline constexpr const char* kCancelNotConfirmed = "Cancellation not confirmed";

struct SummaryResult {
    Row summary;              // the one "Resumo" record
    std::vector<Row> charts;  // "Grafico" records in answer order
};

class ClientService {
public:
    static SoapFactory soapFactory;

    explicit ClientService(Session session) : session_(std::move(session)) {}

    // The customer's transport requests: the "Pedido" records in answer order.
    Task<std::vector<Row>> requests() const;
    // Cancels a draft. Succeeds only when the answer's "Pedido" repeats the
    // number character for character; otherwise FormatError
    // kCancelNotConfirmed.
    Task<void> cancel(std::string pedido) const;

    // Sends "Trans.Client." + name.
    Task<XmlDocument> call(std::string name, Parameters parameters = {}) const;
    std::string language() const { return sessionLanguage(session_); }

    // The home summary; FormatError("Invalid summary") unless exactly one record.
    Task<SummaryResult> summary() const;

    // Transports between two isoDate texts: the "Agenda" records in answer order.
    Task<std::vector<Row>> history(std::string start, std::string end) const;
    // The same read for the background rounds: its answer read in a worker
    // thread (CustomerSoap::callForRows), so the screen shown never waits for it.
    Task<std::vector<Row>> backgroundHistory(std::string start, std::string end) const;
    // How many history() reads are running now: a background round waits
    // while a screen reads the same transports.
    static int historyReadsRunning();
    // The one "Agenda" record of a transport; FormatError("Transport not found")
    // unless exactly one.
    Task<Row> detail(std::string agenda) const;
    // The transport's attachments: "Ficheiro" records in answer order.
    Task<std::vector<Row>> files(std::string agenda) const;
    // The address of the transport's invoice (documentPrintUri of the print
    // answer, in the session's print locale); fails as documentPrintUri does.
    Task<std::string> invoice(std::string agenda) const;

private:
    Session session_;
};

}  // namespace carrimo
