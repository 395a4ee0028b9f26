// The export action on a page: the button, the desktop's file chooser (GTK's
// own dialog here, without a portal), the written file and the notice.
#include <glib/gstdio.h>

#include <fstream>
#include <sstream>

#include "screens/kit/export.h"
#include "screens/kit/page_scaffold.h"
#include "services/csv_export.h"
#include "tests/support/ui_steps.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using ui::click;
using ui::need;
using ui::waitFor;

// Runs the export action from the click on its button to the file on disk, with a real page, a
// real file chooser and a temporary folder for each test. Clicking opens the chooser; once a name
// is accepted the action asks the fixture's callback for the CSV text, writes it and tells the
// result in the page's notice. The callback counts its calls, so a test can tell whether the text
// was made at all. Because the chooser and the write finish later, the tests wait for the dialog
// or the notice before they check the outcome.
class ExportActionTest : public ui::GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // The base SetUp can skip the test, but that only returns from the base, so the rest has
        // to be left out here.
        if (IsSkipped()) return;
        char* d = g_dir_make_tmp("export-action-XXXXXX", nullptr);
        folder_ = d;
        g_free(d);
    }
    void TearDown() override {
        // The action was built on the page's top bar, so it is released before the base class
        // tears down.
        action_.reset();
        GtkTest::TearDown();
        // After a skipped SetUp folder_ is still empty and there is nothing to remove.
        if (!folder_.empty()) {
            g_spawn_command_line_sync(("rm -rf '" + folder_ + "'").c_str(), nullptr, nullptr, nullptr, nullptr);
        }
    }

    // A page with the action; the list it exports has two rows, the second filtered out.
    PageScaffold& page(const std::string& lingua) {
        auto& scaffold = show(std::make_unique<PageScaffold>());
        action_ = std::make_unique<ExportAction>(scaffold.topBar(), lingua, "Histórico", "history-export", [this] {
            ++made_;
            // Row 0 gives 2026-03-01 and -12345 times 1, which the file shows as -1.2345, four
            // decimal places. Row 1 would give 2026-03-02.
            const std::vector<CsvColumn<std::size_t>> columns{
                {"Data", [](std::size_t r) { return CsvCell::date(std::chrono::year(2026) / 3 / int(r + 1)); }},
                {"Valor", [](std::size_t r) { return CsvCell::money(Money(-12345) * Money(long(r + 1))); }},
            };
            // Just index 0 is handed over, so row 1 must not turn up in the file.
            return csvText(columns, std::vector<std::size_t>{0});
        });
        return scaffold;
    }

    // GTK's own file chooser dialog, once shown.
    Gtk::FileChooserDialog* dialog() { return ui::shownFileChooser(); }

    std::string folder_;
    std::unique_ptr<ExportAction> action_;
    int made_ = 0;
};

TEST_F(ExportActionTest, SavesWhatTheListShowsWhereTheUserChose) {
    auto& scaffold = page("PT");
    auto& button = need(scaffold, "history-export");
    EXPECT_EQ(button.get_tooltip_text(), "Exportar para CSV");
    EXPECT_EQ(button.get_accessible()->get_name(), "Exportar para CSV");

    ASSERT_TRUE(click(button));
    ASSERT_TRUE(waitFor([&] { return dialog() != nullptr; }));
    auto* chooser = dialog();
    EXPECT_EQ(chooser->get_title(), "Exportar a lista");
    EXPECT_TRUE(chooser->get_modal());
    char today[32];
    GDateTime* now = g_date_time_new_now_local();
    std::snprintf(today, sizeof today, "%04d-%02d-%02d", g_date_time_get_year(now), g_date_time_get_month(now),
                  g_date_time_get_day_of_month(now));
    g_date_time_unref(now);
    EXPECT_EQ(chooser->get_current_name(), std::string("Histórico ") + today + ".csv");

    ASSERT_TRUE(ui::saveAs(*chooser, folder_, "lista.csv"));
    // The notice comes at the end of the export, so the file can be read after this.
    ASSERT_TRUE(waitFor([&] { return scaffold.notice().shown(); }));
    EXPECT_EQ(scaffold.notice().text(), "Lista exportada para lista.csv.");
    // The file starts with the UTF-8 byte order mark and its lines end in CR LF. The literal is
    // split after \xBF because the "Da" of "Data" are hex digits and would be taken into the
    // escape.
    EXPECT_EQ(ui::fileBytes(folder_ + "/lista.csv"), "\xEF\xBB\xBF"
                                                "Data,Valor\r\n2026-03-01,-1.2345\r\n");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(action_->chooser());
}

TEST_F(ExportActionTest, CancellingWritesNothingAndSaysNothing) {
    auto& scaffold = page("GB");
    EXPECT_EQ(need(scaffold, "history-export").get_tooltip_text(), "Export to CSV");
    ASSERT_TRUE(click(need(scaffold, "history-export")));
    ASSERT_TRUE(waitFor([&] { return dialog() != nullptr; }));
    dialog()->response(Gtk::RESPONSE_CANCEL);
    ASSERT_TRUE(waitFor([&] { return dialog() == nullptr; }));
    // Nothing is expected to happen, so pending events are run first to give a late notice the
    // chance to show up.
    ui::settle();
    EXPECT_FALSE(scaffold.notice().shown());
    // The text is not made until a file has been chosen.
    EXPECT_EQ(made_, 0);
    EXPECT_FALSE(action_->chooser());
}

TEST_F(ExportActionTest, AFailedWriteIsToldAndLeavesTheTargetAsItWas) {
    auto& scaffold = page("GB");
    // The chosen name is taken by a folder (the chooser itself would step into
    // it; a race with another program can leave it so).
    const std::string target = folder_ + "/taken";
    // A folder under the chosen name makes the write fail.
    ASSERT_EQ(g_mkdir(target.c_str(), 0700), 0);
    ASSERT_TRUE(click(need(scaffold, "history-export")));
    ASSERT_TRUE(waitFor([&] { return bool(action_->chooser()); }));
    auto chooser = action_->chooser();
    chooser->set_current_folder(folder_);
    // The chooser takes up the folder in its own time, and the full path checked below depends on
    // it, so folder and name are waited for in turn.
    ASSERT_TRUE(waitFor([&] { return chooser->get_current_folder() == folder_; }));
    chooser->set_current_name("taken");
    ASSERT_TRUE(waitFor([&] { return chooser->get_filename() == target; }));
    // Emitted on the chooser itself, since accepting in the dialog would open the folder instead
    // of answering.
    g_signal_emit_by_name(chooser->gobj(), "response", GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(waitFor([&] { return scaffold.notice().shown(); }));
    const std::string told = scaffold.notice().text();
    // rfind with position 0 matches only at the start; the cause after the colon varies, but has
    // to name the target.
    EXPECT_EQ(told.rfind("The list could not be exported: ", 0), 0u) << told;
    EXPECT_NE(told.find("taken"), std::string::npos) << told;
    EXPECT_TRUE(g_file_test(target.c_str(), G_FILE_TEST_IS_DIR));
    // The text was made once, so the failure came after it, in the writing.
    EXPECT_EQ(made_, 1);
}

}  // namespace
}  // namespace carrimo
