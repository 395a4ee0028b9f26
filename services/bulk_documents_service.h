// Saving the documents of many transports in one go: for each transport its
// attachment list and, where allowed, its invoice's print address; then each
// document fetched over HTTPS (certificates checked), a few at once, into a
// folder per transport under the chosen folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "services/bulk_documents_rules.h"

typedef struct _GTlsDatabase GTlsDatabase;

namespace carrimo {

struct BulkDocumentsOptions {
    // Documents fetched at once (and transports read at once before that).
    std::size_t parallel = 4;
    // A document fails when no byte of it arrived for this long.
    std::chrono::milliseconds quietLimit{60000};
    // Tries per document before it counts as failed.
    unsigned attempts = 2;
    // The largest document written: far above any real PDF.
    std::uint64_t documentLimit = 512ull * 1024 * 1024;
    // The certificates trusted; null trusts the system's. Tests trust their
    // own loopback server's certificate here and nowhere else.
    GTlsDatabase* trust = nullptr;
    // The host attachments are taken from; empty takes the application's own.
    std::string attachmentHost = {};
};

struct BulkRequest {
    std::vector<Row> transports;  // rows of the agenda or history
    DocumentKinds kinds;
    std::string folder;        // the chosen folder; created when missing
    std::string invoiceLabel;  // the invoice file's name before its number
};

struct BulkProgress {
    std::size_t transportsRead = 0, transportsTotal = 0;
    std::size_t documentsDone = 0, documentsTotal = 0;
    // Bytes written so far, and the sizes announced by the documents started.
    std::uint64_t bytesDone = 0, bytesAnnounced = 0;
    std::string currentTransport;  // the number of the transport last started
};

enum class DocumentOutcome { Saved, Skipped, Failed };

// Why a document (or a transport's list) failed.
enum class DocumentFailure { None, List, Address, Status, TimeLimit, Connection, TooLarge, Disk, Cancelled };

struct DocumentResult {
    std::string transport = {};  // the transport's number
    std::string path = {};       // below the chosen folder: "4711 GT2026-1952/CMR 772015.pdf"
    std::string uri = {};        // where it was fetched from ("" when it was not listed)
    DocumentOutcome outcome = DocumentOutcome::Failed;
    DocumentFailure failure = DocumentFailure::None;
    std::string detail = {};  // the status number, or the system's message
    std::uint64_t bytes = 0;
};

struct BulkSummary {
    std::vector<DocumentResult> documents;  // in transport order, then list order
    std::size_t saved = 0, skipped = 0, failed = 0;
    std::size_t left = 0;  // not fetched: the run was cancelled first
    bool cancelled = false;
};

class BulkDocuments {
public:
    explicit BulkDocuments(Session session, BulkDocumentsOptions options = {});
    // Cancels what is running; it still finishes (and resolves its task).
    ~BulkDocuments();
    BulkDocuments(const BulkDocuments&) = delete;
    BulkDocuments& operator=(const BulkDocuments&) = delete;

    // One run; `progress` is called as work advances, on the main loop.
    // Never fails: what failed is in the summary. Nothing is left half
    // written: each document goes to a temporary name first.
    Task<BulkSummary> save(BulkRequest request, std::function<void(const BulkProgress&)> progress = {});
    // Stops the run: nothing new starts, documents in flight are dropped.
    void cancel();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace carrimo
