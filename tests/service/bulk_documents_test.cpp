// Saving many transports' documents at once, against the simulator over
// HTTPS on loopback: its certificate is trusted by these runs only.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>

#include "app/api_endpoint.h"
#include "services/bulk_documents_service.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using testing::await;
using testing::runUntil;
using namespace std::chrono;

// Every regular file below `folder`, by its path relative to it.
void listFiles(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out) {
    // A folder that cannot be opened adds nothing to `out`, so listing a folder that was never
    // created gives an empty map and not a failure.
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (!dir) return;
    while (const char* name = g_dir_read_name(dir)) {
        const std::string path = folder + "/" + name;
        // With prefix "a" and name "b.pdf" the key becomes "a/b.pdf", the same form as a result's
        // `path`, which expectFolderAsServed looks up in this map.
        const std::string relative = prefix.empty() ? name : prefix + "/" + name;
        if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
            listFiles(path, relative, out);
        } else {
            gchar* text = nullptr;
            gsize size = 0;
            // The size is passed along because a document may hold zero bytes. A file that cannot
            // be read is left out of the map, and `text` stays null, which g_free accepts.
            if (g_file_get_contents(path.c_str(), &text, &size, nullptr)) out[relative].assign(text, size);
            g_free(text);
        }
    }
    g_dir_close(dir);
}

// Works depth first, because g_rmdir removes only an empty folder. A folder that does not exist is
// passed over quietly.
void removeTree(const std::string& folder) {
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (dir) {
        while (const char* name = g_dir_read_name(dir)) {
            const std::string path = folder + "/" + name;
            // The directory test follows links, so a link to a folder would count as one. The
            // second test keeps the recursion inside the tree: such a link is unlinked and its
            // target left alone.
            if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) && !g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK))
                removeTree(path);
            else
                g_unlink(path.c_str());
        }
        g_dir_close(dir);
    }
    g_rmdir(folder.c_str());
}

class BulkDocumentsSim : public ::testing::Test {
protected:
    static sim::Options options() {
        sim::Options o;
        // The day is fixed and not taken from the clock. It lies inside the period SetUp asks for,
        // September 2024 to June 2025.
        o.today = sys_days{year{2025} / 4 / 15};
        o.transports = 200;
        return o;
    }
    // The options come in as an argument so that a derived fixture can change them before the
    // simulator is built. That is also why options() is static: it runs before the object exists.
    explicit BulkDocumentsSim(sim::Options o = options()) : sim(std::move(o)) {}

    void SetUp() override {
        ASSERT_FALSE(sim.httpsBaseAddress().empty()) << "the simulator serves files over HTTPS";
        // The endpoint has to be set before the login below, which goes to the current address.
        // Like the attachment host, it outlives the test, so TearDown puts both back.
        ApiEndpoint::setCurrent(sim.serviceAddress());
        setAttachmentHostForTests("127.0.0.1");
        session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        gchar* dir = g_dir_make_tmp("bulk-documents-XXXXXX", nullptr);
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs,
        // with `temp` empty and `trust` null.
        ASSERT_TRUE(dir);
        temp = dir;
        g_free(dir);
        // The simulator's certificate, as the one trusted anchor of these runs.
        const std::string pem = temp + "/sim.pem";
        const auto certificate = sim.certificatePem();
        // The certificate goes through a file because GIO's file database reads its anchors from a
        // path.
        ASSERT_TRUE(g_file_set_contents(pem.c_str(), certificate.c_str(), static_cast<gssize>(certificate.size()), nullptr));
        trust = g_tls_file_database_new(pem.c_str(), nullptr);
        ASSERT_TRUE(trust);
        // Only named here, not created. Being a level below `temp`, it keeps sim.pem out of the
        // folder whose exact contents the tests check.
        folder = temp + "/saved";
        rows = await(ClientService(session).history("2024-09-01", "2025-06-30"));
    }
    void TearDown() override {
        if (trust) g_object_unref(trust);
        if (!temp.empty()) removeTree(temp);
        setAttachmentHostForTests("");
        ApiEndpoint::resetForTests();
    }

    // With a quiet limit of 400 ms, a stalled document tried twice costs about a second, far
    // inside the minute run() allows. The database stays owned by the fixture and is released in
    // TearDown, after the test's own BulkDocuments objects are gone.
    BulkDocumentsOptions fast() const {
        BulkDocumentsOptions o;
        o.trust = G_TLS_DATABASE(trust);
        o.quietLimit = milliseconds(400);
        return o;
    }
    // Takes `rows` as they are at the time of the call, so a test that wants fewer transports must
    // shorten them first. The label is the start of each invoice's file name.
    BulkRequest request(DocumentKinds kinds = {.attachments = true, .invoices = true}) const {
        return {.transports = rows, .kinds = kinds, .folder = folder, .invoiceLabel = "Factura do cliente"};
    }

    // Waits until the task is done, for at most 60,000 ms. Progress callbacks run within that
    // wait, which is why the tests let them capture locals by reference.
    BulkSummary run(BulkDocuments& bulk, BulkRequest r, std::function<void(const BulkProgress&)> progress = {}) {
        auto task = bulk.save(std::move(r), std::move(progress));
        EXPECT_TRUE(runUntil([&] { return task.done(); }, 60000)) << "the run did not finish";
        return task.get();
    }

    // The document the simulator serves at a result's address.
    std::string served(const DocumentResult& d) const {
        // The encoded flag leaves percent escapes in the path and query as they are written, so
        // the simulator is asked with the same text as the address holds.
        GUri* uri = g_uri_parse(d.uri.c_str(), G_URI_FLAGS_ENCODED, nullptr);
        EXPECT_TRUE(uri) << d.uri;
        if (!uri) return {};
        const char* query = g_uri_get_query(uri);
        // GLib returns null for an address without a query. Both strings belong to `uri`, so it is
        // released only after the lookup.
        const auto body = sim.fileBody(g_uri_get_path(uri), query ? query : "");
        g_uri_unref(uri);
        EXPECT_TRUE(body) << d.uri;
        return body.value_or("");
    }

    // The folder holds exactly the documents saved or skipped, each as served:
    // nothing half written, nothing else.
    void expectFolderAsServed(const BulkSummary& summary) {
        // Checked in both directions: each result that did not fail needs its file with the right
        // bytes, and each file needs such a result. Two different documents given one path would
        // also show, since one file cannot equal both bodies.
        std::map<std::string, std::string> files;
        listFiles(folder, "", files);
        std::set<std::string> expected;
        for (const auto& d : summary.documents) {
            // A failed document is not expected on disk, so a partial file it left behind is
            // reported as stray below.
            if (d.outcome == DocumentOutcome::Failed) continue;
            expected.insert(d.path);
            ASSERT_TRUE(files.contains(d.path)) << d.path;
            EXPECT_EQ(files[d.path], served(d)) << d.path;
        }
        for (const auto& [path, body] : files) EXPECT_TRUE(expected.contains(path)) << "stray file " << path;
    }

    // The member shares its name with the namespace. Before `::` the lookup skips variables, so
    // sim::kDemoUser still finds the namespace inside this class.
    sim::CarrierSim sim;
    Session session;
    std::vector<Row> rows;
    std::string temp, folder;
    GTlsDatabase* trust = nullptr;
};

TEST_F(BulkDocumentsSim, TwoHundredTransportsEachInItsFolder) {
    // Shows that the period in SetUp covers all the generated transports. The count of transports
    // read below rests on it.
    ASSERT_EQ(rows.size(), 200u);
    BulkDocuments bulk(session, fast());
    std::size_t reports = 0;
    BulkProgress last;
    const auto summary = run(bulk, request(), [&](const BulkProgress& p) {
        ++reports;
        EXPECT_LE(p.documentsDone, p.documentsTotal);
        last = p;
    });
    EXPECT_FALSE(summary.cancelled);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_EQ(summary.left, 0u);
    EXPECT_EQ(summary.saved, summary.documents.size());
    EXPECT_GT(summary.saved, 200u);
    EXPECT_EQ(last.transportsRead, 200u);
    EXPECT_EQ(last.documentsDone, summary.saved);
    // In the last report the bytes received must equal the bytes announced, so the progress ends
    // at exactly its full length.
    EXPECT_EQ(last.bytesDone, last.bytesAnnounced);
    EXPECT_GT(reports, summary.saved);
    expectFolderAsServed(summary);

    // A finished transport with three attachments and its invoice, named
    // from its number, guide and CMR number.
    std::map<std::string, std::set<std::string>> byFolder;
    // Splits each path at its first slash: "24100 GT2024_0300/Guia de transporte.pdf" gives the
    // transport's folder and the file name in it.
    for (const auto& d : summary.documents) {
        const auto slash = d.path.find('/');
        ASSERT_NE(slash, std::string::npos) << d.path;
        byFolder[d.path.substr(0, slash)].insert(d.path.substr(slash + 1));
    }
    bool seen = false;
    for (const auto& row : rows) {
        // Only the first transport in state "F" is compared. The check on `seen` after the loop
        // keeps the test from passing when there is none.
        if (row.get("Estado") != "F" || seen) continue;
        const auto detail = await(ClientService(session).detail(row.get("Agenda")));
        const auto name = transportFolderName(row);  // "24100 GT2024_0300": the guide's "/" made safe
        ASSERT_TRUE(byFolder.contains(name)) << name;
        std::set<std::string> expected = {"CMR " + detail.get("Guia_Remessa") + ".pdf", "Guia de transporte.pdf",
                                          "Fotografia da descarga.pdf"};
        // "0" stands for no invoice, which leaves three expected names. With "70010" a fourth
        // joins them, "Factura do cliente 70010.pdf".
        if (detail.get("Documento_Cliente") != "0")
            expected.insert("Factura do cliente " + detail.get("Documento_Cliente") + ".pdf");
        EXPECT_EQ(byFolder[name], expected) << name;
        seen = true;
    }
    EXPECT_TRUE(seen);
}

// Documents of several pieces each, the last one short: every byte lands, in order.
class BulkDocumentsLargeSim : public BulkDocumentsSim {
protected:
    static sim::Options large() {
        sim::Options o = options();
        o.transports = 12;
        // 3 * 65536 + 4099 = 200707 bytes, which is not a multiple of 64 KiB: three full pieces
        // and a last one of 4099 bytes.
        o.fileBytes = 3 * 64 * 1024 + 4099;
        return o;
    }
    BulkDocumentsLargeSim() : BulkDocumentsSim(large()) {}
};

TEST_F(BulkDocumentsLargeSim, DocumentsOfManyPiecesAreSavedWhole) {
    ASSERT_FALSE(rows.empty());
    BulkDocuments bulk(session, fast());
    BulkProgress last;
    const auto summary = run(bulk, request(), [&](const BulkProgress& p) { last = p; });
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_EQ(summary.saved, summary.documents.size());
    EXPECT_GT(summary.saved, rows.size());
    for (const auto& d : summary.documents) EXPECT_GE(d.bytes, 3u * 64 * 1024 + 4099) << d.path;
    EXPECT_EQ(last.bytesDone, last.bytesAnnounced);
    expectFolderAsServed(summary);
}

TEST_F(BulkDocumentsSim, AStaffUserGetsNoInvoices) {
    const Session staff = await(TransportService::login(sim::kStaffUser, sim::kStaffPassword));
    rows.resize(30);
    // The request below still asks for invoices, so it is the staff session that must keep them
    // out. The counter is compared with its earlier value, so calls made before the run do not
    // matter.
    const unsigned invoicesBefore = sim.requestCount("Trans.Client.Invoice");
    BulkDocuments bulk(staff, fast());
    const auto summary = run(bulk, request());
    EXPECT_EQ(sim.requestCount("Trans.Client.Invoice"), invoicesBefore);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_GT(summary.saved, 0u);
    for (const auto& d : summary.documents) EXPECT_EQ(d.path.find("Factura"), std::string::npos) << d.path;
    expectFolderAsServed(summary);
}

TEST_F(BulkDocumentsSim, AFailingAndAStalledDocumentStopNoOther) {
    rows.resize(40);
    // Three attachments of the listed transports: one answers 500, one never
    // answers, one stops halfway.
    std::vector<std::string> paths;
    for (const auto& row : rows) {
        // Whole transports are read until at least three paths are known. More may be collected,
        // but only the first three are used.
        for (const auto& file : await(ClientService(session).files(row.get("Agenda")))) {
            const std::string url = file.get("URL");
            // Cutting off the base address leaves the path by which the simulator sets file
            // trouble and counts requests. This relies on the URL starting with that base.
            paths.push_back(url.substr(sim.httpsBaseAddress().size()));
        }
        if (paths.size() >= 3) break;
    }
    ASSERT_GE(paths.size(), 3u);
    sim.setFileTrouble(paths[0], {.status = 500});
    sim.setFileTrouble(paths[1], {.stall = true});
    sim.setFileTrouble(paths[2], {.stallMidway = true});

    BulkDocuments bulk(session, fast());
    // Invoices are left out so that the results are attachments only, and exactly the three
    // troubled ones may fail.
    const auto summary = run(bulk, request({.attachments = true, .invoices = false}));
    EXPECT_EQ(summary.failed, 3u);
    EXPECT_EQ(summary.saved, summary.documents.size() - 3);
    std::map<std::string, DocumentResult> failed;
    for (const auto& d : summary.documents)
        if (d.outcome == DocumentOutcome::Failed) failed[d.uri.substr(sim.httpsBaseAddress().size())] = d;
    ASSERT_TRUE(failed.contains(paths[0]) && failed.contains(paths[1]));
    EXPECT_EQ(failed[paths[0]].failure, DocumentFailure::Status);
    EXPECT_EQ(failed[paths[0]].detail, "500");
    EXPECT_EQ(failed[paths[1]].failure, DocumentFailure::TimeLimit);
    ASSERT_TRUE(failed.contains(paths[2]));
    // Having received the first half does not help: silence in the middle ends in the same failure
    // as no answer at all.
    EXPECT_EQ(failed[paths[2]].failure, DocumentFailure::TimeLimit);
    // Each was tried again once.
    EXPECT_EQ(sim.fileRequestCount(paths[0]), 2u);
    EXPECT_EQ(sim.fileRequestCount(paths[1]), 2u);
    EXPECT_EQ(sim.fileRequestCount(paths[2]), 2u);
    expectFolderAsServed(summary);
}

TEST_F(BulkDocumentsSim, ACancelMidwayLeavesWholeDocumentsAndTheNextRunResumes) {
    BulkDocumentsOptions o = fast();
    // With few transfers at once, only a few documents can be under way when the cancel comes, so
    // plenty of the 200 transports' documents are left over.
    o.parallel = 4;
    auto bulk = std::make_unique<BulkDocuments>(session, o);
    BulkDocuments* running = bulk.get();
    const auto first = run(*bulk, request(), [&](const BulkProgress& p) {
        // Reports outnumber documents, so the count may stand at 25 in more than one of them and
        // cancel() may be called again.
        if (p.documentsDone == 25) running->cancel();
    });
    EXPECT_TRUE(first.cancelled);
    // At least 25 and not exactly 25, because documents under way at the cancel may still be
    // finished and counted.
    EXPECT_GE(first.saved, 25u);
    EXPECT_GT(first.left, 0u);
    EXPECT_EQ(first.failed, 0u);
    expectFolderAsServed(first);

    const unsigned listedBefore = sim.requestCount("Trans.Client.Files");
    BulkDocuments again(session, fast());
    const auto second = run(again, request());
    EXPECT_FALSE(second.cancelled);
    // Each document the first run saved is recognised on disk and not saved again. The attachment
    // lists are still asked for anew, once for each of the 200 transports, as the request count
    // below shows.
    EXPECT_EQ(second.skipped, first.saved);
    EXPECT_EQ(second.saved, second.documents.size() - first.saved);
    EXPECT_EQ(second.failed, 0u);
    EXPECT_EQ(sim.requestCount("Trans.Client.Files"), listedBefore + 200);
    expectFolderAsServed(second);
}

TEST_F(BulkDocumentsSim, LinksInTheWayAreNeverFollowed) {
    rows.resize(6);
    const auto kinds = DocumentKinds{.attachments = true, .invoices = false};
    BulkDocuments first(session, fast());
    // A first run without obstacles is needed to learn the names that the links must take. Its
    // folder is then removed, so that the second run meets only what is planted here.
    const auto named = run(first, request(kinds));
    ASSERT_GT(named.saved, 2u);
    const std::string file = named.documents.front().path;
    const std::string linkedFolder = named.documents.back().path.substr(0, named.documents.back().path.find('/'));
    // The two links must concern different transports. Otherwise the document meant to replace its
    // link would fail because of its folder.
    ASSERT_NE(file.substr(0, file.find('/')), linkedFolder);
    removeTree(folder);

    // A link where a document goes, and one where a transport's folder goes,
    // both to a folder outside the chosen one.
    const std::string outside = temp + "/outside";
    ASSERT_EQ(g_mkdir_with_parents((outside + "/kept").c_str(), 0700), 0);
    ASSERT_TRUE(g_file_set_contents((outside + "/victim").c_str(), "keep", -1, nullptr));
    // The document's own folder is made as a real one, since a link cannot be created in a missing
    // folder. `linkedFolder` is not made, as its name must be free for the link.
    ASSERT_EQ(g_mkdir_with_parents((folder + "/" + file.substr(0, file.find('/'))).c_str(), 0700), 0);
    ASSERT_EQ(symlink((outside + "/victim").c_str(), (folder + "/" + file).c_str()), 0);
    ASSERT_EQ(symlink((outside + "/kept").c_str(), (folder + "/" + linkedFolder).c_str()), 0);

    BulkDocuments again(session, fast());
    const auto summary = run(again, request(kinds));
    for (const auto& d : summary.documents) {
        // The slash matters: without it, a folder "24100 A" would also match documents of "24100
        // AB".
        if (d.path.starts_with(linkedFolder + "/")) {
            EXPECT_EQ(d.outcome, DocumentOutcome::Failed) << d.path;
            EXPECT_EQ(d.failure, DocumentFailure::Disk) << d.path;
        } else {
            EXPECT_EQ(d.outcome, DocumentOutcome::Saved) << d.path;
        }
    }
    // The link at the document's name was replaced by the document itself.
    EXPECT_FALSE(g_file_test((folder + "/" + file).c_str(), G_FILE_TEST_IS_SYMLINK));
    gchar* text = nullptr;
    ASSERT_TRUE(g_file_get_contents((outside + "/victim").c_str(), &text, nullptr, nullptr));
    EXPECT_STREQ(text, "keep");
    g_free(text);
    GDir* kept = g_dir_open((outside + "/kept").c_str(), 0, nullptr);
    ASSERT_TRUE(kept);
    // GLib leaves out "." and "..", so a null first name means that the folder is empty.
    EXPECT_EQ(g_dir_read_name(kept), nullptr) << "written through the folder's link";
    g_dir_close(kept);
    std::map<std::string, std::string> files;
    // Listed with an empty prefix, so the keys are bare file names. The lookup below therefore
    // cuts the folder off `file`.
    listFiles(folder + "/" + file.substr(0, file.find('/')), "", files);
    const auto saved = std::find_if(summary.documents.begin(), summary.documents.end(),
                                    [&](const DocumentResult& d) { return d.path == file; });
    ASSERT_NE(saved, summary.documents.end());
    EXPECT_EQ(files[file.substr(file.find('/') + 1)], served(*saved));
}

TEST_F(BulkDocumentsSim, AnUntrustedCertificateFetchesNothing) {
    rows.resize(10);
    BulkDocumentsOptions o = fast();
    o.trust = nullptr;  // the system's certificates only
    BulkDocuments bulk(session, o);
    const auto summary = run(bulk, request({.attachments = true, .invoices = false}));
    EXPECT_GT(summary.failed, 0u);
    EXPECT_EQ(summary.saved, 0u);
    for (const auto& d : summary.documents) EXPECT_EQ(d.failure, DocumentFailure::Connection) << d.path;
    std::map<std::string, std::string> files;
    // Passes whether or not the run created the folder, since listFiles gives an empty map either
    // way. It does not report empty subfolders.
    listFiles(folder, "", files);
    EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace carrimo
