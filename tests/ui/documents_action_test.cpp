// "Save documents" in the history and the agenda, against the simulator over
// HTTPS on loopback (its certificate trusted by these runs only): the folder
// chooser and its kinds, what is listed or selected, the progress view and
// its cancel, the summary and "Open folder" through the opener.
#include <gtkmm.h>
#include <glib/gstdio.h>

#include <map>
#include <set>

#include "app/api_endpoint.h"
#include "app/platform.h"
#include "screens/transport_history_page.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "tests/ui/ui_harness.h"
#include "texts/documents_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using namespace std::chrono;

// Stands in for the desktop's file manager: notes each address it is asked to open.
class RecordingOpener : public LinkOpener {
public:
    // Addresses stay in the order they were asked for; the folder chooser test compares the last
    // one.
    std::vector<std::string> opened;
    // The returned task has already finished with true, so the caller goes on as after a
    // successful open and no desktop program starts.
    Task<bool> open(std::string uri) override {
        opened.push_back(std::move(uri));
        return Task<bool>::fromValue(true);
    }
};

// The transport folders below `folder` and the files in each.
std::map<std::string, std::set<std::string>> savedTree(const std::string& folder) {
    std::map<std::string, std::set<std::string>> out;
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    // A folder that cannot be opened gives an empty map, just as an empty folder does, so a loop
    // over the result checks nothing in that case. The chooser test therefore also requires a
    // saved count above zero.
    if (!dir) return out;
    while (const char* name = g_dir_read_name(dir)) {
        const std::string sub = folder + "/" + name;
        // The entry is made before the inner folder is read, so a transport folder without files
        // still appears, with an empty set. A folder A holding x.pdf beside an empty folder B
        // gives {A: {x.pdf}, B: {}}.
        auto& files = out[name];
        if (GDir* inner = g_dir_open(sub.c_str(), 0, nullptr)) {
            while (const char* file = g_dir_read_name(inner)) files.insert(file);
            g_dir_close(inner);
        }
    }
    g_dir_close(dir);
    return out;
}

// Deletes depth first, because g_rmdir removes a directory only once it is empty. A symbolic link
// is unlinked and not followed, so nothing outside the tree is deleted through one.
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

// Each test gets its own simulator, session, temporary folder and certificate database. SetUp
// builds them in order of need: the addresses before the login, and the certificate file before
// the database that reads it.
class DocumentsActionTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself. GoogleTest still calls
        // TearDown afterwards, which is why TearDown checks trust_ and temp_ before using them.
        if (IsSkipped()) return;
        sim::Options o;
        // The same day that showHistory() gives the page as its today, so what is listed does not
        // depend on the day the tests run.
        o.today = sys_days{year{2025} / 4 / 15};
        sim_ = std::make_unique<sim::CarrierSim>(o);
        ASSERT_FALSE(sim_->httpsBaseAddress().empty());
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        setAttachmentHostForTests("127.0.0.1");
        session_ = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        gchar* dir = g_dir_make_tmp("documents-ui-XXXXXX", nullptr);
        temp_ = dir;
        g_free(dir);
        const std::string pem = temp_ + "/sim.pem", certificate = sim_->certificatePem();
        g_file_set_contents(pem.c_str(), certificate.c_str(), static_cast<gssize>(certificate.size()), nullptr);
        trust_ = g_tls_file_database_new(pem.c_str(), nullptr);
        ASSERT_TRUE(trust_);
        // A subfolder of its own keeps sim.pem out of what savedTree() reads, while
        // removeTree(temp_) still deletes both.
        folder_ = temp_ + "/saved";
        g_mkdir(folder_.c_str(), 0700);
        opener_ = std::make_shared<RecordingOpener>();
        // platform() outlives the test, so TearDown has to take this opener out again.
        platform().links = opener_;
    }
    void TearDown() override {
        // The base class goes first, while the opener, the certificate database and the simulator
        // still exist. The simulator goes last, after the addresses that point at it have been
        // reset.
        GtkTest::TearDown();
        platform().links.reset();
        if (trust_) g_object_unref(trust_);
        if (!temp_.empty()) removeTree(temp_);
        setAttachmentHostForTests("");
        ApiEndpoint::resetForTests();
        sim_.reset();
    }

    // The default quiet limit of 20 seconds is well above the 5 seconds that the closing test
    // waits, so a run that ends there in time was not ended by this limit.
    TransportHistoryPage& showHistory(bool agenda = false, milliseconds quiet = seconds(20)) {
        BulkDocumentsOptions documents;
        // The cast adds no reference; the fixture's own reference keeps the database alive until
        // TearDown.
        documents.trust = G_TLS_DATABASE(trust_);
        documents.quietLimit = quiet;
        auto& page = show(std::make_unique<TransportHistoryPage>(
                              ScreenInputs{.session = session_, .back = [] {}},
                              agenda ? TransportList::Agenda : TransportList::History,
                              TransportHistoryOptions{.today = {2025, 4, 15}, .documents = documents}),
                          1100, 800);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the page.
        EXPECT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
        settle();
        return page;
    }

    // The folders the listed rows' documents go to.
    static std::set<std::string> foldersOf(const std::vector<Row>& rows) {
        std::set<std::string> out;
        for (const auto& row : rows) out.insert(transportFolderName(row));
        return out;
    }

    std::unique_ptr<sim::CarrierSim> sim_;
    Session session_;
    std::string temp_, folder_;
    // Holds the one reference that g_tls_file_database_new returned; TearDown drops it.
    GTlsDatabase* trust_ = nullptr;
    std::shared_ptr<RecordingOpener> opener_;
};

TEST_F(DocumentsActionTest, SavesWhatTheFilteredHistoryListsThroughTheFolderChooser) {
    auto& page = showHistory();
    // Only the transports whose number holds "1": the filters decide what is saved.
    type(need(page, "history-os"), "1");
    settle();
    // More than one row and fewer than were loaded: with all rows or none listed, the folder check
    // at the end could not tell whether the filter was respected.
    ASSERT_GT(page.listed().size(), 1u);
    ASSERT_LT(page.listed().size(), page.rows().size());
    std::vector<Row> listed;
    // listed() holds positions in rows(), not rows. The rows are copied now, so the expected set
    // is fixed before the run starts.
    for (auto r : page.listed()) listed.push_back(page.rows()[r]);

    auto& button = need(page, "history-documents");
    EXPECT_EQ(accessibleNameOf(button), "Guardar documentos");
    ASSERT_TRUE(click(button));
    auto chooser = page.documents().chooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->get_action(), Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
    EXPECT_EQ(chooser->get_title(), DocumentsTexts("PT")["dialog"]);
    // Both kinds are offered at full access, attachments only is chosen here.
    auto* files = GTK_FILE_CHOOSER(chooser->gobj());
    EXPECT_STREQ(gtk_file_chooser_get_choice(files, "invoices"), "true");
    gtk_file_chooser_set_choice(files, "invoices", "false");
    ASSERT_TRUE(chooser->set_current_folder(folder_));
    // The chooser takes up a new folder while the main loop runs. A response sent before that
    // could still carry the earlier folder.
    ASSERT_TRUE(waitFor([&] { return chooser->get_filename() == folder_; }));
    // Stands in for pressing the accept button. Handlers of a signal run before the emit call
    // returns, so the checks below need no wait to find the run started.
    g_signal_emit_by_name(chooser->gobj(), "response", GTK_RESPONSE_ACCEPT);

    EXPECT_TRUE(page.documents().running());
    EXPECT_TRUE(find(page, "documents-progress"));
    EXPECT_TRUE(find(page, "documents-cancel"));
    EXPECT_FALSE(button.is_sensitive());
    ASSERT_TRUE(waitFor([&] { return page.documents().summary().has_value(); }, seconds(60)));
    settle();
    const auto& summary = *page.documents().summary();
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_GT(summary.saved, 0u);
    auto* shown = dynamic_cast<Gtk::Label*>(&need(page, "documents-summary"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->get_text(), DocumentsTexts("PT").summary(summary.saved, 0, 0));
    EXPECT_TRUE(button.is_sensitive());

    // Exactly the listed transports' folders, no invoice among the files.
    std::set<std::string> withFiles;
    for (const auto& [name, names] : savedTree(folder_)) {
        if (!names.empty()) withFiles.insert(name);
        for (const auto& n : names) EXPECT_EQ(n.find("Factura"), std::string::npos) << n;
    }
    const auto expected = foldersOf(listed);
    // Checks that folders with files belong to listed rows. A listed row without such a folder
    // passes, as a transport may have no attachments.
    for (const auto& name : withFiles) EXPECT_TRUE(expected.contains(name)) << name;

    ASSERT_TRUE(click(need(page, "documents-open-folder")));
    ASSERT_TRUE(waitFor([&] { return !opener_->opened.empty(); }));
    // g_filename_to_uri returns a new string, which has to be freed, and escapes the path as a
    // file URI, the form in which the opener receives it.
    gchar* uri = g_filename_to_uri(folder_.c_str(), nullptr, nullptr);
    EXPECT_EQ(opener_->opened.back(), uri);
    g_free(uri);
}

TEST_F(DocumentsActionTest, TheSelectedRowsOnlyAndCtrlASelectsEveryListedRow) {
    auto& page = showHistory();
    ASSERT_TRUE(page.showsTable());
    DataTable* table = page.table();
    ASSERT_TRUE(table);
    ASSERT_GT(page.listed().size(), 3u);
    // One row under the cursor is no choice: everything listed is saved.
    auto selection = table->view().get_selection();
    selection->select(Gtk::TreePath(std::to_string(1)));
    EXPECT_EQ(page.documentRowsNow().size(), page.listed().size());

    table->view().grab_focus();
    sendKey(table->view(), GDK_KEY_a, GDK_CONTROL_MASK);
    EXPECT_EQ(table->selectedRows().size(), page.listed().size());

    // Ctrl+A left all rows selected; without clearing them, the two selects below would change
    // nothing.
    selection->unselect_all();
    selection->select(Gtk::TreePath("0"));
    selection->select(Gtk::TreePath("2"));
    // Two selected rows do count as a choice. Leaving out row 1 matters: a result that simply took
    // the first two listed rows would fail on chosen[1].
    const auto chosen = page.documentRowsNow();
    ASSERT_EQ(chosen.size(), 2u);
    // A table path counts listed rows, so path 2 is listed()[2], and that number in turn is the
    // position in rows().
    EXPECT_EQ(chosen[0].get("Agenda"), page.rows()[page.listed()[0]].get("Agenda"));
    EXPECT_EQ(chosen[1].get("Agenda"), page.rows()[page.listed()[2]].get("Agenda"));

    // Starts the run directly, without the chooser, with the folder and both kinds given here.
    page.documents().start(folder_, {.attachments = true, .invoices = true});
    ASSERT_TRUE(waitFor([&] { return page.documents().summary().has_value(); }, seconds(60)));
    EXPECT_EQ(page.documents().summary()->failed, 0u);
    std::set<std::string> folders;
    for (const auto& [name, names] : savedTree(folder_)) folders.insert(name);
    // Equality in both directions: the two chosen transports must each have a folder, and no other
    // folder may exist. Empty folders count here too.
    EXPECT_EQ(folders, foldersOf(chosen));
}

TEST_F(DocumentsActionTest, CancelStopsTheRunAndTheSummarySaysWhatIsLeft) {
    auto& page = showHistory(true);
    // The first listed transport's first file never answers: the run waits on it.
    std::string stalled;
    // Transports without files are passed over, since they offer nothing to stall. The path left
    // after cutting off the base address is the key by which the simulator sets the trouble and
    // counts requests.
    for (auto r : page.listed()) {
        const auto files = await(ClientService(session_).files(page.rows()[r].get("Agenda")));
        if (!files.empty()) {
            stalled = std::string(files.front().get("URL")).substr(sim_->httpsBaseAddress().size());
            break;
        }
    }
    ASSERT_FALSE(stalled.empty());
    // Has to be set before the run starts, or the file could be answered before it stalls.
    sim_->setFileTrouble(stalled, {.stall = true});
    ASSERT_TRUE(click(need(page, "agenda-documents")));
    ASSERT_TRUE(page.documents().chooser());
    ASSERT_TRUE(page.documents().chooser()->set_current_folder(folder_));
    ASSERT_TRUE(waitFor([&] { return page.documents().chooser()->get_filename() == folder_; }));
    g_signal_emit_by_name(page.documents().chooser()->gobj(), "response", GTK_RESPONSE_ACCEPT);
    // A request for the stalled file proves that the run has reached it, so the cancel below hits
    // a download under way and not a run still to begin.
    ASSERT_TRUE(waitFor([&] { return sim_->fileRequestCount(stalled) > 0; }, seconds(30)));
    auto* status = dynamic_cast<Gtk::Label*>(&need(page, "documents-status"));
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->get_text().empty());
    ASSERT_TRUE(click(need(page, "documents-cancel")));
    ASSERT_TRUE(waitFor([&] { return page.documents().summary().has_value(); }));
    settle();
    const auto& summary = *page.documents().summary();
    EXPECT_TRUE(summary.cancelled);
    // At least the stalled document cannot have been finished.
    EXPECT_GE(summary.left, 1u);
    auto* shown = dynamic_cast<Gtk::Label*>(&need(page, "documents-summary"));
    ASSERT_TRUE(shown);
    const std::string said = shown->get_text();
    // Searched for as a part of the text, because the summary may also say how many documents were
    // saved.
    EXPECT_NE(said.find(DocumentsTexts("PT").left(summary.left)), std::string::npos) << said;
    // Nothing half written stays behind.
    for (const auto& [name, names] : savedTree(folder_))
        for (const auto& n : names) EXPECT_EQ(n.find(".part"), std::string::npos) << name << "/" << n;
}

TEST_F(DocumentsActionTest, ClosingTheProgressViewStopsTheRun) {
    auto& page = showHistory();
    const auto files = await(ClientService(session_).files(page.rows()[page.listed().front()].get("Agenda")));
    ASSERT_FALSE(files.empty());
    const std::string stalled = std::string(files.front().get("URL")).substr(sim_->httpsBaseAddress().size());
    sim_->setFileTrouble(stalled, {.stall = true});
    page.documents().start(folder_, {.attachments = true, .invoices = false});
    ASSERT_TRUE(waitFor([&] { return sim_->fileRequestCount(stalled) > 0; }, seconds(30)));
    page.sheet().close();
    // The run ends at once, not when the stalled document's time limit passes.
    ASSERT_TRUE(waitFor([&] { return page.documents().summary().has_value(); }, seconds(5)));
    EXPECT_TRUE(page.documents().summary()->cancelled);
    // Closing the sheet leaves the summary in the page, where it can still be found.
    EXPECT_TRUE(find(page, "documents-summary"));
}

// Pictures of the progress view and the summary, at 1280 and at the window's
// narrowest, for looking at (light, or dark under GTK_THEME=Adwaita:dark).
TEST_F(DocumentsActionTest, Screenshots) {
    const char* pictures = g_getenv("CARRIMO_SCREENSHOTS");
    if (!pictures) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    const std::string theme = g_getenv("GTK_THEME") ? "-dark" : "";
    for (int width : {1280, 420}) {
        auto& page = showHistory(false, seconds(20));
        window().resize(width, 800);
        // A resize takes effect only when the main loop has laid the window out again; a picture
        // taken earlier would have the old width.
        ASSERT_TRUE(waitFor([&] { return page.get_allocated_width() == width; }));
        const auto files = await(ClientService(session_).files(page.rows()[page.listed().front()].get("Agenda")));
        ASSERT_FALSE(files.empty());
        const std::string stalled = std::string(files.front().get("URL")).substr(sim_->httpsBaseAddress().size());
        sim_->setFileTrouble(stalled, {.stall = true});
        page.documents().start(folder_, {.attachments = true, .invoices = true});
        ASSERT_TRUE(waitFor([&] { return page.documents().summary().has_value() || sim_->fileRequestCount(stalled) > 0; }));
        // The status label is looked up afresh on each try, as it may not exist yet. Its text must
        // contain the word before the picture is taken, so that the progress line is filled in.
        ASSERT_TRUE(waitFor([&] {
            auto* status = dynamic_cast<Gtk::Label*>(find(page, "documents-status"));
            return status && status->get_text().find("documentos") != Glib::ustring::npos;
        }));
        savePicture(window(), pictures, "documents-progress-" + std::to_string(width) + theme);
        click(need(page, "documents-cancel"));
        ASSERT_TRUE(waitFor([&] { return page.documents().summary().has_value(); }));
        savePicture(window(), pictures, "documents-summary-" + std::to_string(width) + theme);
        sim_->setFileTrouble(stalled, {});
        // The second width gets a fresh window, folder and simulator, and `page` must not be used
        // after this. The calls stay paired: SetUp, 1280, TearDown, SetUp, 420, TearDown, SetUp,
        // and GoogleTest's own TearDown at the end.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace carrimo
