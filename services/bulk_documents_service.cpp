#include "services/bulk_documents_service.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "app/errors.h"
#include "services/client_service.h"
#include "services/exchange_guard.h"
#include "services/gobject_ptr.h"
#include "services/http_message.h"
#include "services/soap/xml_text.h"

namespace carrimo {

namespace {

// A document is written in pieces of this size: its stream gives what one
// TLS record holds (16 KB) per read, and reads fill the piece before it is
// written, so each write (a trip to the I/O threads) carries 64 KB. Each piece
// is written before the next is read: a run holds at most this much per
// document in flight.
constexpr gsize kPieceSize = 64 * 1024;

struct Job {
    std::size_t transport = 0, result = 0;  // its entry in the run's results
    std::string uri = {};
    std::string folder = {};
    std::string file = {};
};

// What one transport's lists gave: documents to fetch, or why not.
struct Listed {
    std::string uri = {};  // "" when `failure` says why there is nothing to fetch
    std::string file = {};
    DocumentFailure failure = DocumentFailure::None;
    std::string detail = {};
};

}  // namespace

// One run: what it was asked, where it is, and its results.
struct BulkDocuments::State {
    Session session;
    BulkDocumentsOptions options;
    GObjectPtr<SoupSession> client;
    GObjectPtr<GCancellable> closer{g_cancellable_new()};
    bool cancelled = false;
    BulkRequest request;
    std::function<void(const BulkProgress&)> onProgress;
    BulkProgress progress;
    std::size_t nextTransport = 0, nextJob = 0;
    std::vector<std::string> folders;                  // per transport, claimed up front
    // Per transport: its folder is made (or found) once, by its first document.
    enum class Folder { Unknown, Made, Found };
    std::vector<Folder> folderStates;
    std::vector<std::vector<DocumentResult>> results;  // per transport, once listed
    std::vector<Job> jobs;
    // Documents are fetched while later transports are still being read:
    // fetchers with nothing to do wait here until a list or the end arrives.
    std::size_t listersLeft = 0;
    std::vector<Completer<void>> waiting;

    void wake() {
        auto all = std::move(waiting);
        waiting.clear();
        for (auto& w : all) w.resolve();
    }

    // Nothing is reported once cancelled: whoever cancelled may be gone.
    void report() const {
        if (onProgress && !cancelled) onProgress(progress);
    }
};

namespace {

using State = BulkDocuments::State;

struct Fetched {
    DocumentOutcome outcome = DocumentOutcome::Failed;
    DocumentFailure failure = DocumentFailure::None;
    std::string detail;
    std::uint64_t bytes = 0;  // written by this attempt
};

std::optional<std::uint64_t> regularFileSize(GFile* file) {
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE,
                                        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    if (!info) return std::nullopt;
    std::optional<std::uint64_t> size;
    if (g_file_info_get_file_type(info) == G_FILE_TYPE_REGULAR)
        size = static_cast<std::uint64_t>(g_file_info_get_size(info));
    g_object_unref(info);
    return size;
}

// The transport's folder below the chosen one, made when missing (`made`
// says so). A link found in its place is refused: followed, it would write
// elsewhere.
std::optional<std::string> ensureFolder(GFile* folder, bool& made) {
    GError* error = nullptr;
    made = g_file_make_directory(folder, nullptr, &error);
    if (made) return std::nullopt;
    const bool exists = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_EXISTS);
    std::string message = error->message;
    g_clear_error(&error);
    if (!exists) return message;
    if (g_file_query_file_type(folder, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr) == G_FILE_TYPE_DIRECTORY)
        return std::nullopt;
    return std::string("Not a folder");
}

// Replaces a leftover temporary file, never following a link there.
GFileOutputStream* openPartial(GFile* partial, GError** error) {
    return g_file_replace(partial, nullptr, FALSE,
                          static_cast<GFileCreateFlags>(G_FILE_CREATE_PRIVATE | G_FILE_CREATE_REPLACE_DESTINATION),
                          nullptr, error);
}

// One document: GET, stream to a temporary file beside its final name,
// rename when whole. Resolves once every operation it started is over, so
// a retry never meets its own leftovers.
struct FileFetch {
    Completer<Fetched> done;
    std::shared_ptr<State> state;
    ExchangeGuard guard{[this] { fail(DocumentFailure::TimeLimit); }, [this] { fail(DocumentFailure::Cancelled); }};
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GInputStream> body;
    GObjectPtr<GFile> target, partial;
    GObjectPtr<GOutputStream> out;
    std::unique_ptr<guint8[]> piece;
    gsize filled = 0;       // bytes of `piece` read and not yet written
    bool ended = false;     // the body's end was read
    bool pollable = false;  // the body can be read without a task per read
    // Set by the I/O thread while a piece is written there: what it wrote,
    // whether the document took its name, what failed on the disk.
    gsize written = 0;
    bool renamed = false;
    std::optional<std::string> diskError;
    std::optional<std::uint64_t> existing, announced;
    Fetched result;
    bool finished = false;
    bool announcedCounted = false;  // its size is in the run's announced bytes

    ~FileFetch() {
        guard.stopTimer();
        if (body && !g_input_stream_is_closed(body.get()))
            g_input_stream_close_async(body.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
        if (out) {
            g_output_stream_close(out.get(), nullptr, nullptr);
            out.reset();
        }
        // Whatever did not become the document goes.
        if (partial && result.outcome != DocumentOutcome::Saved) g_file_delete(partial.get(), nullptr, nullptr);
        // A failed try's bytes no longer count: a retry starts from nothing.
        if (result.outcome == DocumentOutcome::Failed) {
            state->progress.bytesDone -= result.bytes;
            if (announcedCounted) state->progress.bytesAnnounced -= *announced;
        }
        const auto completer = done;
        completer.resolve(std::move(result));
    }

    // The first outcome stands; what is in flight is cancelled.
    void finish(DocumentOutcome outcome, DocumentFailure failure = DocumentFailure::None, std::string detail = {}) {
        if (finished) return;
        finished = true;
        result.outcome = outcome;
        result.failure = failure;
        result.detail = std::move(detail);
    }
    void fail(DocumentFailure failure, std::string detail = {}) {
        finish(DocumentOutcome::Failed, failure, std::move(detail));
        guard.cancel();
    }

    // The piece goes to the I/O threads, where the file is opened before
    // the first and closed and renamed after the last (the main loop makes
    // no file call per document; the one trip per piece carries them).
    void writePiece() {
        GTask* task = g_task_new(nullptr, nullptr, onWritten, this);
        g_task_set_task_data(task, this, nullptr);
        g_task_run_in_thread(task, writeOnDisk);
        g_object_unref(task);
    }
    static void writeOnDisk(GTask* task, gpointer, gpointer data, GCancellable*);
    static void onSent(GObject* source, GAsyncResult* result, gpointer data);
    static void read(std::unique_ptr<FileFetch> f);
    static bool took(std::unique_ptr<FileFetch>& f, gssize size, GError* error);
    static void onRead(GObject* source, GAsyncResult* result, gpointer data);
    static gboolean onReadable(GObject* stream, gpointer data);
    static void onWritten(GObject* source, GAsyncResult* result, gpointer data);
};

void FileFetch::onSent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<FileFetch> f(static_cast<FileFetch*>(data));
    GError* error = nullptr;
    f->body.reset(soup_session_send_finish(SOUP_SESSION(source), result, &error));
    if (f->finished) {
        g_clear_error(&error);
        return;
    }
    if (!f->body) {
        f->fail(DocumentFailure::Connection, error ? error->message : "");
        g_clear_error(&error);
        return;
    }
    const unsigned status = soup_message_get_status(f->message.get());
    if (status != SOUP_STATUS_OK) return f->fail(DocumentFailure::Status, std::to_string(status));
    auto* headers = soup_message_get_response_headers(f->message.get());
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
        const goffset length = soup_message_headers_get_content_length(headers);
        if (length >= 0) f->announced = static_cast<std::uint64_t>(length);
    }
    if (alreadySaved(f->existing, f->announced)) return f->finish(DocumentOutcome::Skipped);
    if (f->announced && *f->announced > f->state->options.documentLimit) return f->fail(DocumentFailure::TooLarge);
    f->pollable = G_IS_POLLABLE_INPUT_STREAM(f->body.get()) &&
                  g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(f->body.get()));
    f->piece = std::make_unique_for_overwrite<guint8[]>(kPieceSize);
    if (f->announced) {
        f->state->progress.bytesAnnounced += *f->announced;
        f->announcedCounted = true;
        f->state->report();
    }
    read(std::move(f));
}

// Reads until the piece is full or the body ends, then writes it. What the
// body holds already is taken at once; only an empty stream is waited on
// (the wait ends on the guard's cancel too).
void FileFetch::read(std::unique_ptr<FileFetch> f) {
    for (;;) {
        if (!f->pollable) {
            g_input_stream_read_async(f->body.get(), f->piece.get() + f->filled, kPieceSize - f->filled,
                                      G_PRIORITY_DEFAULT, f->guard.cancellable(), onRead, f.get());
            f.release();
            return;
        }
        auto* body = G_POLLABLE_INPUT_STREAM(f->body.get());
        GError* error = nullptr;
        const gssize size = g_pollable_input_stream_read_nonblocking(
            body, f->piece.get() + f->filled, kPieceSize - f->filled, f->guard.cancellable(), &error);
        if (size < 0 && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            g_clear_error(&error);
            GSource* source = g_pollable_input_stream_create_source(body, f->guard.cancellable());
            g_source_set_callback(source, G_SOURCE_FUNC(onReadable), f.release(), nullptr);
            g_source_attach(source, g_main_context_get_thread_default());
            g_source_unref(source);
            return;
        }
        if (!took(f, size, error)) return;
    }
}

gboolean FileFetch::onReadable(GObject*, gpointer data) {
    read(std::unique_ptr<FileFetch>(static_cast<FileFetch*>(data)));
    return G_SOURCE_REMOVE;
}

void FileFetch::onRead(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<FileFetch> f(static_cast<FileFetch*>(data));
    GError* error = nullptr;
    const gssize size = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    if (took(f, size, error)) read(std::move(f));
}

// What one read gave; true when the next read is due. Otherwise `f` is
// either on its way to the file (released) or done with.
bool FileFetch::took(std::unique_ptr<FileFetch>& f, gssize size, GError* error) {
    if (f->finished) {
        g_clear_error(&error);
        return false;
    }
    if (size < 0) {
        f->fail(DocumentFailure::Connection, error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    if (size == 0) {
        f->ended = true;
        // A body shorter than announced was cut off.
        if (f->announced && f->result.bytes + f->filled != *f->announced) {
            f->fail(DocumentFailure::Connection, "Incomplete document");
            return false;
        }
        // Its end was read, so closing waits for nothing and hands the
        // connection back before the next document asks for one.
        g_input_stream_close(f->body.get(), nullptr, nullptr);
        f.release()->writePiece();
        return false;
    }
    // The time limit counts from the last byte that came.
    f->guard.noteActivity();
    f->filled += static_cast<gsize>(size);
    if (f->result.bytes + f->filled > f->state->options.documentLimit) {
        f->fail(DocumentFailure::TooLarge);
        return false;
    }
    if (f->filled < kPieceSize) return true;
    f.release()->writePiece();
    return false;
}

void FileFetch::writeOnDisk(GTask* task, gpointer, gpointer data, GCancellable*) {
    auto* f = static_cast<FileFetch*>(data);
    GError* error = nullptr;
    auto failed = [&] {
        f->diskError = error ? error->message : "";
        g_clear_error(&error);
        g_task_return_boolean(task, FALSE);
    };
    if (!f->out) {
        GFileOutputStream* stream = openPartial(f->partial.get(), &error);
        if (!stream && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
            // The folder went after this run made or found it: made again.
            g_clear_error(&error);
            GObjectPtr<GFile> folder(g_file_get_parent(f->partial.get()));
            bool made = false;
            if (auto problem = ensureFolder(folder.get(), made)) {
                f->diskError = std::move(problem);
                return g_task_return_boolean(task, FALSE);
            }
            stream = openPartial(f->partial.get(), &error);
        }
        if (!stream) return failed();
        f->out.reset(G_OUTPUT_STREAM(stream));
    }
    if (f->filled &&
        !g_output_stream_write_all(f->out.get(), f->piece.get(), f->filled, &f->written, f->guard.cancellable(), &error))
        return failed();
    if (f->ended) {
        const bool closed = g_output_stream_close(f->out.get(), nullptr, &error);
        f->out.reset();
        if (!closed) return failed();
        // One rename(2), the file system's own atomic replace: it replaces a
        // link in the way rather than following it, and refuses a folder there.
        if (g_rename(g_file_peek_path(f->partial.get()), g_file_peek_path(f->target.get())) != 0) {
            const int code = errno;
            f->diskError = g_strerror(code);
            return g_task_return_boolean(task, FALSE);
        }
        f->renamed = true;
    }
    g_task_return_boolean(task, TRUE);
}

void FileFetch::onWritten(GObject*, GAsyncResult*, gpointer data) {
    std::unique_ptr<FileFetch> f(static_cast<FileFetch*>(data));
    f->filled = 0;
    const gsize written = std::exchange(f->written, 0);
    f->result.bytes += written;
    f->state->progress.bytesDone += written;
    if (f->renamed) {
        // Whole under its name: saved, even when a cancel came meanwhile.
        f->guard.stopTimer();
        f->finished = true;
        f->result.outcome = DocumentOutcome::Saved;
        f->result.failure = DocumentFailure::None;
        f->result.detail.clear();
        f->state->report();
        return;
    }
    if (f->finished) return;
    if (f->diskError) return f->fail(DocumentFailure::Disk, *f->diskError);
    f->state->report();
    f->guard.noteActivity();
    read(std::move(f));
}

Task<Fetched> fetch(std::shared_ptr<State> state, const Job& job) {
    auto* f = new FileFetch();
    f->state = state;
    auto task = f->done.task();
    GObjectPtr<GFile> root(g_file_new_for_path(state->request.folder.c_str()));
    GObjectPtr<GFile> folder(g_file_get_child(root.get(), job.folder.c_str()));
    // Checked by each document until one finds it; one that fails says why.
    auto& known = state->folderStates[job.transport];
    if (known == State::Folder::Unknown) {
        bool made = false;
        if (auto problem = ensureFolder(folder.get(), made)) {
            f->finish(DocumentOutcome::Failed, DocumentFailure::Disk, *problem);
            delete f;
            return task;
        }
        known = made ? State::Folder::Made : State::Folder::Found;
    }
    f->target.reset(g_file_get_child(folder.get(), job.file.c_str()));
    f->partial.reset(g_file_get_child(folder.get(), partialName(job.file).c_str()));
    // In a folder this run made, only this run has written.
    if (known == State::Folder::Found) f->existing = regularFileSize(f->target.get());
    f->message.reset(newServiceMessage("GET", job.uri));
    if (!f->message) {
        f->finish(DocumentOutcome::Failed, DocumentFailure::Address);
        delete f;
        return task;
    }
    f->guard.watch(state->closer.get());
    if (f->finished) {
        delete f;
        return task;
    }
    f->guard.startQuietTimer(state->options.quietLimit);
    soup_session_send_async(state->client.get(), f->message.get(), G_PRIORITY_DEFAULT, f->guard.cancellable(),
                            FileFetch::onSent, f);
    return task;
}

bool worthRetrying(const Fetched& f) {
    switch (f.failure) {
        case DocumentFailure::TimeLimit:
        case DocumentFailure::Connection:
            return true;
        case DocumentFailure::Status:
            return f.detail.size() == 3 && f.detail.front() == '5';
        default:
            return false;
    }
}

// Every document of a transport's lists gets its entry, in list order, and
// a file name no other in its folder has; those to fetch become jobs.
void planTransport(State& s, std::size_t i, std::vector<Listed> found) {
    const std::string agenda = trimmed(s.request.transports[i].get("Agenda"));
    const std::string& folder = s.folders[i];
    NameBook files;
    auto& results = s.results[i];
    for (auto& item : found) {
        DocumentResult r{.transport = agenda, .uri = item.uri};
        if (!item.file.empty()) r.path = folder + "/" + (item.file = files.claim(item.file));
        else r.path = folder;
        if (item.failure != DocumentFailure::None) {
            r.failure = item.failure;
            r.detail = item.detail;
        } else {
            r.failure = DocumentFailure::Cancelled;  // until it is fetched
            s.jobs.push_back(
                {.transport = i, .result = results.size(), .uri = item.uri, .folder = folder, .file = item.file});
            ++s.progress.documentsTotal;
        }
        results.push_back(std::move(r));
    }
}

// Reads the transports' lists, one transport at a time, until none is left.
Task<void> listTransports(std::shared_ptr<State> s) {
    while (!s->cancelled && s->nextTransport < s->request.transports.size()) {
        const std::size_t i = s->nextTransport++;
        const std::string agenda = trimmed(s->request.transports[i].get("Agenda"));
        s->progress.currentTransport = agenda;
        s->report();
        std::vector<Listed> found;
        const ClientService service(s->session);
        // The list rows lack what the names and the invoice need (the CMR
        // number, the customer invoice): the detail has it, as on its screen.
        Row transport;
        bool read = false;
        try {
            transport = co_await service.detail(agenda);
            read = true;
        } catch (const ServiceError& e) {
            found.push_back({.failure = DocumentFailure::List, .detail = e.message()});
        }
        if (read && s->request.kinds.attachments) {
            try {
                const auto files = co_await service.files(agenda);
                for (const auto& file : files) {
                    Listed item{.file = attachmentFileName(file, transport)};
                    try {
                        item.uri = s->options.attachmentHost.empty()
                                       ? attachmentUri(file.get("URL"))
                                       : attachmentUri(file.get("URL"), s->options.attachmentHost);
                    } catch (const FormatError& e) {
                        item.failure = DocumentFailure::Address;
                        item.detail = e.message();
                    }
                    found.push_back(std::move(item));
                }
            } catch (const ServiceError& e) {
                found.push_back({.failure = DocumentFailure::List, .detail = e.message()});
            }
        }
        if (read && !s->cancelled && fetchesInvoice(s->session, transport, s->request.kinds)) {
            Listed item{.file = invoiceFileName(s->request.invoiceLabel, transport)};
            try {
                // Only what the print address rule accepts comes back.
                item.uri = co_await service.invoice(agenda);
            } catch (const ServiceError& e) {
                item.failure = DocumentFailure::List;
                item.detail = e.message();
            }
            found.push_back(std::move(item));
        }
        planTransport(*s, i, std::move(found));
        ++s->progress.transportsRead;
        s->report();
        s->wake();
    }
    --s->listersLeft;
    s->wake();
}

// Fetches documents until none is left and no list is still being read,
// each tried up to the attempts allowed.
Task<void> fetchDocuments(std::shared_ptr<State> s) {
    while (!s->cancelled) {
        if (s->nextJob == s->jobs.size()) {
            if (s->listersLeft == 0) break;
            Completer<void> more;
            s->waiting.push_back(more);
            Task<void> arrived = more.task();
            co_await arrived;
            continue;
        }
        const Job job = s->jobs[s->nextJob++];
        s->progress.currentTransport = s->results[job.transport][job.result].transport;
        s->report();
        Fetched got;
        for (unsigned attempt = 0; attempt < std::max(1u, s->options.attempts); ++attempt) {
            got = co_await fetch(s, job);
            if (got.outcome != DocumentOutcome::Failed || !worthRetrying(got) || s->cancelled) break;
        }
        auto& r = s->results[job.transport][job.result];
        r.outcome = got.outcome;
        r.failure = got.failure;
        r.detail = std::move(got.detail);
        r.bytes = got.outcome == DocumentOutcome::Saved ? got.bytes : 0;
        ++s->progress.documentsDone;
        s->report();
    }
}

Task<BulkSummary> run(std::shared_ptr<State> s) {
    const std::size_t parallel = std::max<std::size_t>(1, s->options.parallel);
    const std::size_t count = s->request.transports.size();
    s->results.resize(count);
    s->folderStates.assign(count, State::Folder::Unknown);
    s->progress.transportsTotal = count;
    // Folders are named in the list's order, whichever transport is read first.
    NameBook folders;
    for (const auto& transport : s->request.transports) s->folders.push_back(folders.claim(transportFolderName(transport)));
    s->report();
    GError* error = nullptr;
    GObjectPtr<GFile> root(g_file_new_for_path(s->request.folder.c_str()));
    if (!g_file_make_directory_with_parents(root.get(), nullptr, &error) &&
        !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_EXISTS)) {
        // Nothing can be saved: every transport fails on the folder.
        for (std::size_t i = 0; i < count; ++i)
            s->results[i].push_back({.transport = trimmed(s->request.transports[i].get("Agenda")),
                                     .path = s->folders[i],
                                     .failure = DocumentFailure::Disk,
                                     .detail = error->message});
        s->nextTransport = count;
    }
    g_clear_error(&error);

    std::vector<Task<void>> workers;
    s->listersLeft = std::min(parallel, count - s->nextTransport);
    for (std::size_t k = 0, n = s->listersLeft; k < n; ++k) workers.push_back(listTransports(s));
    for (std::size_t k = 0; k < parallel; ++k) workers.push_back(fetchDocuments(s));
    for (const auto& w : workers) co_await w;

    BulkSummary summary;
    summary.cancelled = s->cancelled;
    for (auto& list : s->results)
        for (auto& d : list) {
            if (d.outcome == DocumentOutcome::Saved) ++summary.saved;
            else if (d.outcome == DocumentOutcome::Skipped) ++summary.skipped;
            else if (d.failure == DocumentFailure::Cancelled) ++summary.left;
            else ++summary.failed;
            summary.documents.push_back(std::move(d));
        }
    co_return summary;
}

}  // namespace

BulkDocuments::BulkDocuments(Session session, BulkDocumentsOptions options) {
    state_ = std::make_shared<State>();
    state_->session = std::move(session);
    state_->options = options;
}

BulkDocuments::~BulkDocuments() { cancel(); }

Task<BulkSummary> BulkDocuments::save(BulkRequest request, std::function<void(const BulkProgress&)> progress) {
    // Each run has its state of its own; an earlier one still finishing keeps its own.
    auto s = std::make_shared<State>();
    s->session = state_->session;
    s->options = state_->options;
    const auto conns = static_cast<int>(std::max<std::size_t>(1, s->options.parallel));
    // Own time limits per document, so the client's socket limit is off.
    if (s->options.trust)
        s->client.reset(SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "max-conns-per-host", conns, "max-conns",
                                                  conns * 2, "timeout", 0u, "tls-database", s->options.trust,
                                                  nullptr)));
    else
        s->client.reset(SOUP_SESSION(
            g_object_new(SOUP_TYPE_SESSION, "max-conns-per-host", conns, "max-conns", conns * 2, "timeout", 0u, nullptr)));
    s->request = std::move(request);
    s->request.kinds = allowedKinds(s->session, s->request.kinds);
    s->onProgress = std::move(progress);
    cancel();
    state_ = s;
    return run(std::move(s));
}

void BulkDocuments::cancel() {
    if (!state_ || state_->cancelled) return;
    state_->cancelled = true;
    g_cancellable_cancel(state_->closer.get());
    // Fetchers waiting for more work stop.
    state_->wake();
}

}  // namespace carrimo
