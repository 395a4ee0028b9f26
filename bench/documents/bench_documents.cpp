// Saving documents in bulk: 500 attachments of 256 KB from the simulator over
// HTTPS on loopback (a file server of its own beside the simulated service,
// each its own process, as real servers are: their work does not share this
// main loop), by BulkDocuments (which also reads each transport's
// detail and file list) against a bare libsoup client that fetches the same
// addresses, with the same parallelism, and streams each to a file in the same
// 64 KB pieces. Rounds alternate; the medians are compared. Each side has a client of its own per
// run with the same connection settings, and both write every file to disk.
// Memory: the peak growth of the process while saving (the kernel's
// high-water mark), against the bytes saved (flat: no document is held
// whole, let alone twice).
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/api_endpoint.h"
#include "bench/process_status.h"
#include "services/bulk_documents_service.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "tools/carrier-sim/carrier_sim.h"

using namespace carrimo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kDocuments = 500;
constexpr std::size_t kParallel = 4;
constexpr std::size_t kFileBytes = 256 * 1024;
constexpr int kRounds = 5;

template <class Done>
void runUntil(Done done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
}

template <class T>
T await(const Task<T>& task) {
    runUntil([&] { return task.done(); });
    return task.get();
}

void removeTree(const std::string& path) {
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) && !g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK)) {
        if (GDir* dir = g_dir_open(path.c_str(), 0, nullptr)) {
            while (const char* name = g_dir_read_name(dir)) removeTree(path + "/" + name);
            g_dir_close(dir);
        }
        g_rmdir(path.c_str());
    } else {
        g_unlink(path.c_str());
    }
}

// The reference: GET, fill a 64 KB piece (a read gives one TLS record, 16 KB),
// write it, next; `parallel` at once. The same pieces as BulkDocuments writes,
// so both make as many trips to the I/O threads.
struct Bare {
    SoupSession* session;
    std::vector<std::string> uris;
    std::string folder;
    std::size_t next = 0, done = 0, whole = 0;
    std::uint64_t bytes = 0;

    struct One {
        Bare* bare = nullptr;
        SoupMessage* msg = nullptr;
        GInputStream* in = nullptr;
        GOutputStream* out = nullptr;
        guint8 piece[64 * 1024];
        gsize filled = 0;
        bool ended = false;
    };

    void start() {
        if (next >= uris.size()) return;
        auto* one = new One();
        one->bare = this;
        const std::size_t i = next++;
        one->msg = soup_message_new("GET", uris[i].c_str());
        GFile* file = g_file_new_for_path((folder + "/" + std::to_string(i) + ".pdf").c_str());
        one->out = G_OUTPUT_STREAM(g_file_replace(file, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr));
        g_object_unref(file);
        soup_session_send_async(session, one->msg, G_PRIORITY_DEFAULT, nullptr, onSent, one);
    }
    static void finish(One* one) {
        Bare* bare = one->bare;
        if (one->in) g_object_unref(one->in);
        g_output_stream_close(one->out, nullptr, nullptr);
        g_object_unref(one->out);
        g_object_unref(one->msg);
        if (one->ended) ++bare->whole;
        delete one;
        ++bare->done;
        bare->start();
    }
    static void readMore(One* one) {
        g_input_stream_read_async(one->in, one->piece + one->filled, sizeof one->piece - one->filled,
                                  G_PRIORITY_DEFAULT, nullptr, onRead, one);
    }
    static void write(One* one) {
        g_output_stream_write_all_async(one->out, one->piece, one->filled, G_PRIORITY_DEFAULT, nullptr, onWritten,
                                        one);
    }
    static void onSent(GObject* source, GAsyncResult* result, gpointer data) {
        auto* one = static_cast<One*>(data);
        one->in = soup_session_send_finish(SOUP_SESSION(source), result, nullptr);
        if (!one->in) return finish(one);
        readMore(one);
    }
    static void onRead(GObject* source, GAsyncResult* result, gpointer data) {
        auto* one = static_cast<One*>(data);
        const gssize size = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
        if (size < 0) return finish(one);
        if (size == 0) {
            one->ended = true;
            return one->filled ? write(one) : finish(one);
        }
        one->filled += static_cast<gsize>(size);
        if (one->filled < sizeof one->piece) return readMore(one);
        write(one);
    }
    static void onWritten(GObject* source, GAsyncResult* result, gpointer data) {
        auto* one = static_cast<One*>(data);
        gsize written = 0;
        g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, &written, nullptr);
        one->bare->bytes += written;
        one->filled = 0;
        if (one->ended) return finish(one);
        readMore(one);
    }
};

// What BulkDocuments asks before it fetches: each transport's detail and
// file list, `kParallel` transports at a time.
Task<void> readLists(const Session* session, const std::vector<Row>* rows, std::size_t* next) {
    while (*next < rows->size()) {
        const std::string agenda = (*rows)[(*next)++].get("Agenda");
        const ClientService client(*session);
        Task<Row> detail = client.detail(agenda);
        co_await detail;
        Task<std::vector<Row>> files = client.files(agenda);
        co_await files;
    }
}

// Sets the process's peak resident size back to its present size.
bool resetPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The simulator program beside this one, started with `args`; its base address.
std::string startSim(const std::string& temp, const std::string& name, const std::vector<std::string>& args,
                     GPid& pid) {
    gchar* self = g_file_read_link("/proc/self/exe", nullptr);
    gchar* bin = g_path_get_dirname(self);
    const std::string program = std::string(bin) + "/carrier-sim";
    g_free(bin);
    g_free(self);
    const std::string ready = temp + "/" + name + ".ready";
    std::vector<std::string> all = {program, "--port", "0", "--ready-file", ready};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, &pid, nullptr))
        return {};
    gchar* text = nullptr;
    for (int i = 0; i < 200 && !g_file_get_contents(ready.c_str(), &text, nullptr, nullptr); ++i) g_usleep(50000);
    std::string base = text ? g_strstrip(text) : "";
    g_free(text);
    return base;
}

// A port free on loopback right now.
unsigned freePort() {
    GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
    g_socket_bind(socket, any, TRUE, nullptr);
    GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
    const unsigned port = bound ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound)) : 0;
    if (bound) g_object_unref(bound);
    g_object_unref(any);
    g_object_unref(loopback);
    g_socket_close(socket, nullptr);
    g_object_unref(socket);
    return port;
}

}  // namespace

int main() {
    gchar* dir = g_dir_make_tmp("bench-documents-XXXXXX", nullptr);
    const std::string temp = dir;
    g_free(dir);
    // The attachment host is not the service: one simulator answers the
    // service, another of the same data set serves the files (as a real file
    // server would, beside it), each in its own process.
    const std::string filesPem = temp + "/files.pem";
    const std::string port = std::to_string(freePort());
    const std::vector<std::string> data = {"--today", "2025-04-15", "--transports", "600"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), data.begin(), data.end());
        return more;
    };
    GPid files = 0, sim = 0;
    const std::string filesBase = startSim(
        temp, "files", with({"--file-bytes", std::to_string(kFileBytes), "--https-port", port, "--cert-file", filesPem}),
        files);
    const std::string base =
        filesBase.empty() ? "" : startSim(temp, "service", with({"--public-base", "https://127.0.0.1:" + port}), sim);
    GTlsDatabase* trust = base.empty() ? nullptr : g_tls_file_database_new(filesPem.c_str(), nullptr);
    if (!trust) {
        std::printf("documents: the simulators did not start over HTTPS\n");
        if (sim) kill(sim, SIGTERM);
        if (files) kill(files, SIGTERM);
        return 1;
    }
    ApiEndpoint::setCurrent(base + "/service.asmx");
    setAttachmentHostForTests("127.0.0.1");
    const Session session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));

    // Transports whose attachments make exactly 500 documents, and their addresses.
    const ClientService client(session);
    std::vector<Row> rows;
    std::vector<std::string> uris;
    for (const auto& row : await(client.history("2024-01-01", "2025-12-31"))) {
        const auto files = await(client.files(row.get("Agenda")));
        if (files.empty() || uris.size() + files.size() > kDocuments) continue;
        rows.push_back(row);
        for (const auto& f : files) uris.push_back(attachmentUri(f.get("URL")));
        if (uris.size() == kDocuments) break;
    }
    if (uris.size() != kDocuments) {
        std::printf("documents: only %zu documents in the data set\n", uris.size());
        kill(sim, SIGTERM);
        kill(files, SIGTERM);
        return 1;
    }

    BulkDocumentsOptions bulkOptions;
    bulkOptions.parallel = kParallel;
    bulkOptions.trust = trust;

    std::vector<double> ours, bare, lists;
    long peakGrowthKb = 0;
    std::size_t saved = 0, bareSaved = 0;
    for (int round = 0; round < kRounds; ++round) {
        {
            const std::string folder = temp + "/bare";
            g_mkdir(folder.c_str(), 0700);
            // A client of its own per run, as BulkDocuments has: both open
            // (and shake hands on) their connections within the time measured.
            const int conns = static_cast<int>(kParallel);
            SoupSession* bareSession =
                SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "max-conns-per-host", conns, "max-conns", conns * 2,
                                          "timeout", 0u, "tls-database", trust, nullptr));
            Bare b{bareSession, uris, folder};
            const auto t0 = Clock::now();
            for (std::size_t k = 0; k < kParallel; ++k) b.start();
            runUntil([&] { return b.done == uris.size(); });
            bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            bareSaved = b.whole;
            g_object_unref(bareSession);
            removeTree(folder);
        }
        {
            std::size_t next = 0;
            std::vector<Task<void>> readers;
            const auto t0 = Clock::now();
            for (std::size_t k = 0; k < kParallel; ++k) readers.push_back(readLists(&session, &rows, &next));
            for (const auto& r : readers) runUntil([&] { return r.done(); });
            lists.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        {
            const std::string folder = temp + "/ours";
            BulkDocuments bulk(session, bulkOptions);
            // The peak is the kernel's high-water mark, reset here, rather than
            // samples taken while saving: the run does no extra work for it.
            const long before = bench::statusKb("VmRSS");
            const bool peakReset = resetPeak();
            const auto t0 = Clock::now();
            auto task = bulk.save({.transports = rows, .kinds = {.attachments = true, .invoices = false},
                                   .folder = folder, .invoiceLabel = "Factura"},
                                  [&](const BulkProgress&) {});
            runUntil([&] { return task.done(); });
            ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            const auto summary = task.get();
            saved = summary.saved;
            if (!peakReset) peakGrowthKb = -1;
            else if (round > 0 && peakGrowthKb >= 0)
                peakGrowthKb = std::max(peakGrowthKb, bench::statusKb("VmHWM") - before);
            removeTree(folder);
        }
    }
    const double o = median(ours), b = median(bare);
    std::printf("500 documents of %zu KB, %zu at once: BulkDocuments %.1f ms (saved %zu, with each transport's "
                "detail and file list), bare libsoup %.1f ms (saved %zu; median of %d)\n",
                kFileBytes / 1024, kParallel, o, saved, b, bareSaved, kRounds);
    std::printf("reading the %zu transports' details and file lists alone, %zu at once: %.1f ms\n", rows.size(),
                kParallel, median(lists));
    if (peakGrowthKb >= 0)
        std::printf("memory: peak growth %.1f MB while saving %.1f MB\n", double(peakGrowthKb) / 1024.0,
                    double(kDocuments * kFileBytes) / (1024.0 * 1024.0));
    else
        std::printf("memory: no peak measured (the kernel's high-water mark cannot be reset here)\n");
    std::printf("documents: ratio %.2f (goal <= 1.2)\n", o / b);
    g_object_unref(trust);
    kill(sim, SIGTERM);
    kill(files, SIGTERM);
    g_spawn_close_pid(sim);
    g_spawn_close_pid(files);
    removeTree(temp);
    setAttachmentHostForTests("");
    return 0;
}
