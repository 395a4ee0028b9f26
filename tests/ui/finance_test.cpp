// The finance screen against the carrier simulator on 127.0.0.1: both modes
// with the simulator's rows, access by level, the date check, the newest read
// winning, the print column while a copy is fetched, the layout at two
// widths, and pictures of each state.
#include <gtkmm.h>

#include <gtk/gtk-a11y.h>
#include <libsoup/soup.h>

#include <algorithm>

#include "app/api_endpoint.h"
#include "app/platform.h"
#include "screens/finance_page.h"
#include "screens/kit/calendar.h"
#include "services/calendar_date.h"
#include "services/finance_service.h"
#include "services/finance_view.h"
#include "services/transport_service.h"
#include "tests/support/ui_steps.h"
#include "tests/ui/summary_fake.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Stands in for the desktop's browser, which cannot run here: notes each
// address it is handed and answers when the test says so.
class RecordingBrowser : public LinkOpener {
public:
    // Addresses in the order they were handed over. An entry stays after its answer, so the size
    // counts every copy opened since the test began.
    std::vector<std::string> opened;
    // One completer per address still unanswered. Whoever awaits open() stays suspended for as
    // long as its completer sits here.
    std::vector<Completer<bool>> waiting;
    // The address is noted before the task is handed back, so a test can wait for `opened` to grow
    // while the page is still waiting for the result.
    Task<bool> open(std::string uri) override {
        opened.push_back(uri);
        waiting.emplace_back();
        return waiting.back().task();
    }
    // Resolves every open call with the same result. The list is moved out first, so a caller that
    // resumes and opens another address adds to an empty `waiting` rather than to the vector being
    // walked.
    void answer(bool ok) {
        auto pending = std::move(waiting);
        for (auto& c : pending) c.resolve(ok);
    }
};

// Gives each test its own simulator, a logged-in level 7 session in Portuguese and a browser that
// only records. The service address, the link opener and the SOAP factory are shared by the whole
// process, so TearDown puts them back for the next test.
class FinanceTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip in the base SetUp does not end this one. Returning here leaves `browser_` and
        // `sim_` null, which TearDown has to cope with because it still runs.
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        // Login and all later reads go to the current address, so it must be set before the login
        // on the next line.
        ApiEndpoint::setCurrent(sim_->serviceAddress());
        session_ = ui::await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        // The page opens only for level 7. Checking it here makes a wrong demo account fail in the
        // setup and not as a puzzling denied screen in each test.
        ASSERT_EQ(session_.get("Level"), "7");
        // The texts expected below are the Portuguese ones, so the language is fixed and not left
        // to what the login returned.
        session_.set("Lingua", "PT");
        browser_ = std::make_shared<RecordingBrowser>();
        platform().links = browser_;
    }
    void TearDown() override {
        // Releases any copy still waiting for the browser while the page and the simulator exist.
        // The pointer is null when SetUp stopped early.
        if (browser_) browser_->answer(false);
        GtkTest::TearDown();
        // A test that swaps the factory may stop at a failed ASSERT before its own restore, so it
        // is put back here as well.
        FinanceService::soapFactory = defaultSoap;
        platform().links.reset();
        // The simulator goes only after the window was torn down, so no page is left to talk to a
        // server that has gone.
        sim_.reset();
        ApiEndpoint::resetForTests();
    }

    // Shows a new page in the shared window and returns a reference to it. The window holds the
    // page, so the reference is good only until the next call or until the child is removed.
    FinancePage& showFinance(bool debt, Session s, int width = 1280, int height = 720) {
        // Lets one test show several pages in turn: the earlier page leaves the window before the
        // next one enters.
        if (window().get_child()) window().remove();
        auto& page = show(std::make_unique<FinancePage>(ScreenInputs{.session = std::move(s)},
                                                        debt ? FinanceMode::Debt : FinanceMode::Statement),
                          width, height);
        settle();
        return page;
    }
    // Says only that no read is running, which is also true after a failed one. Tests that need
    // the table wait for `page.grid()` too.
    static bool settled(FinancePage& page) { return !page.state().loading; }

    // Counts what the simulator received and not what the page believes it sent, so a suppressed
    // or doubled read shows up.
    unsigned reads(bool debt) const {
        return sim_->requestCount(debt ? "Trans.Finance.Debt" : "Trans.Finance.Statement");
    }

    // The accessible cell of a row's print button, found by its identity key.
    static AtkObject* printCell(FinancePage& page, const std::string& key) {
        // The print buttons live in the pinned list beside the main one, in its only relevant
        // column, 0.
        Gtk::TreeView* view = page.grid()->table().pinnedView();
        AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(view->gobj()));
        const int rows = atk_table_get_n_rows(ATK_TABLE(table));
        for (int r = 0; r < rows; ++r) {
            // Returns a new reference. Cells that do not match are released in the loop, while the
            // match goes to the caller, who must unref it. Null means that no row has the key.
            AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), r, 0);
            if (!cell) continue;
            const char* id = atk_object_get_accessible_id(cell);
            // The id can be null for a cell without one, so it is tested before the comparison
            // with the string.
            if (id && key == id) return cell;
            g_object_unref(cell);
        }
        return nullptr;
    }

    std::unique_ptr<sim::CarrierSim> sim_;
    Session session_;
    std::shared_ptr<RecordingBrowser> browser_;
};

// What differs between the two modes: the column titles in their order and how far back the
// default range starts.
struct ModeCase {
    std::string name;
    bool debt;
    std::vector<std::string> titles;
    // The default start is today less this many months: with 3, a page opened on 2025-06-15 starts
    // at 2025-03-15.
    int monthsBack;
};

class FinanceModeTest : public FinanceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FinanceModeTest, ShowsTheRowsOfTheDefaultRangeWithTheirCount) {
    const auto& c = GetParam();
    auto& page = showFinance(c.debt, session_);
    // The grid is built from the rows, so waiting for `loading` alone would not be enough to use
    // it below.
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    const CalendarDate now = today();
    EXPECT_EQ(page.state().end, isoDate(now));
    EXPECT_EQ(page.state().start, isoDate(addMonths(now, -c.monthsBack)));
    // Opening the page costs exactly one read, and only of its own mode.
    EXPECT_EQ(reads(c.debt), 1u);
    EXPECT_EQ(reads(!c.debt), 0u);

    auto& table = page.grid()->table();
    EXPECT_EQ(identityOf(table), "finance-table");
    std::vector<std::string> titles;
    for (auto* column : table.view().get_columns()) titles.push_back(column->get_title());
    EXPECT_EQ(titles, c.titles);
    ASSERT_FALSE(page.rows().empty());
    EXPECT_EQ(table.rowCount(), page.rows().size());

    // Balance lines are shown and bold, but not counted.
    std::size_t counted = 0, balance = 0;
    // Mirrors the page's own count. A balance line is left out whatever its number, and of the
    // others only those with a document number above zero count, so a row with "0" falls in
    // neither group.
    for (const auto& row : page.rows()) {
        if (row.get("Sistema") == "1" || row.get("Sistema") == "true") ++balance;
        else if (std::stol(row.get("Documento")) > 0) ++counted;
    }
    // Without at least one balance line in the simulator's data, the bold check below would pass
    // without having tested anything.
    EXPECT_GT(balance, 0u);
    // Each row as the view draws it: its place, and the weight of every text cell.
    std::vector<bool> shown(page.rows().size(), false);
    auto model = table.view().get_model();
    for (std::size_t position = 0; position < table.shownCount(); ++position) {
        // A place in the view is not taken to be the index in `rows()`; rowAt() translates one to
        // the other, and `shown` is kept by row index.
        const std::size_t r = table.rowAt(position);
        const Gtk::TreePath path(std::to_string(position));
        Gdk::Rectangle area;
        // GTK gives height 0 for a path that is not a displayed row, so a hidden or filtered row
        // leaves its flag false.
        table.view().get_background_area(path, *table.view().get_column(0), area);
        shown[r] = area.get_height() > 0;
        const bool isBalance = page.rows()[r].get("Sistema") == "1" || page.rows()[r].get("Sistema") == "true";
        auto iter = model->get_iter(path);
        for (auto* column : table.view().get_columns()) {
            if (column->get_title().empty()) continue;  // the print button
            // A column draws all its rows with the same renderers. This loads them with the values
            // of this row, and the weight has to be read before the next row overwrites it.
            gtk_tree_view_column_cell_set_cell_data(column->gobj(), model->gobj(), iter.gobj(), FALSE, FALSE);
            for (auto* cell : column->get_cells()) {
                // Only text renderers have a "weight" property; asking another kind for it would
                // raise a GLib warning.
                if (!GTK_IS_CELL_RENDERER_TEXT(cell->gobj())) continue;
                gint weight = PANGO_WEIGHT_NORMAL;
                g_object_get(cell->gobj(), "weight", &weight, nullptr);
                EXPECT_EQ(weight, isBalance ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL)
                    << "row " << r << ", " << column->get_title();
            }
        }
    }
    // Checked by row index after the walk, so a row that never got a place in the view fails too,
    // not just one drawn with no height.
    for (std::size_t r = 0; r < page.rows().size(); ++r) EXPECT_TRUE(shown[r]) << "row " << r << " not shown";
    // The singular is used for exactly one, so 0 takes the plural as well: "EUR · 1 documento",
    // but "EUR · 0 documentos".
    const std::string noun = c.debt ? (counted == 1 ? "documento" : "documentos")
                                    : (counted == 1 ? "movimento" : "movimentos");
    EXPECT_TRUE(hasText(page, "EUR · " + std::to_string(counted) + " " + noun));
    // The address list came in beside the rows: "all" first.
    EXPECT_GT(page.state().addresses, 0u);
    // The drop-down's key ends in the chosen address code, and "%" is the code for all addresses.
    EXPECT_TRUE(find(page, "finance-address-%"));
}

// The lambda turns each case's name into the test's suffix, so a failure reads as ".../Statement"
// or ".../Debt" and not as a number.
INSTANTIATE_TEST_SUITE_P(
    Modes, FinanceModeTest,
    ::testing::Values(ModeCase{"Statement", false, {"Data", "Descrição", "Débito", "Crédito", "Saldo"}, 3},
                      ModeCase{"Debt",
                               true,
                               {"Vencimento", "Data", "Documento", "Valor", "Em dívida", "Saldo acumulado"},
                               24}),
    [](const auto& info) { return info.param.name; });

// The level is compared as text: "07" is refused although it equals 7 as a number, and a session
// with no level at all is refused too.
TEST_F(FinanceTest, OtherLevelsAreDeniedAndNothingIsRead) {
    for (const char* level : {"5", "", "07"}) {
        Session s = session_;
        if (*level) s.set("Level", level);
        else s.erase("Level");
        // Each pass replaces the page of the pass before, while the simulator's counters run on,
        // so the zeros after the loop cover all the levels together.
        auto& page = showFinance(false, s);
        EXPECT_TRUE(hasText(page, "Esta opção está disponível apenas para clientes de nível 7.")) << level;
        EXPECT_TRUE(find(page, "finance-denied"));
        EXPECT_FALSE(need(page, "finance-refresh").is_sensitive());
        EXPECT_FALSE(isShown(need(page, "finance-search")));
        // Calls the loaders directly, past the disabled buttons: the refusal has to sit in the
        // methods themselves and not only in the widgets.
        page.load();
        page.loadAddresses();
        settle();
    }
    EXPECT_EQ(reads(false), 0u);
    EXPECT_EQ(sim_->requestCount("Trans.Finance.Addresses"), 0u);
}

TEST_F(FinanceTest, AStartAfterTheEndSendsNothingAndEqualDatesAreRead) {
    auto& page = showFinance(false, session_);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    // Kept to show that a refused range leaves the rows already on screen alone.
    const auto rows = page.rows().size();
    type(need(page, "finance-start"), "2025-03-02");
    type(need(page, "finance-end"), "2025-03-01");
    ASSERT_TRUE(click(need(page, "finance-search")));
    settle();
    EXPECT_TRUE(hasText(page, "Indique um intervalo de datas válido."));
    // The one read is the page's own first load; the refused search must not add to it.
    EXPECT_EQ(reads(false), 1u);
    EXPECT_FALSE(page.state().loading);
    EXPECT_EQ(page.rows().size(), rows);
    // Retry keeps saying so until the range is valid.
    ASSERT_TRUE(click(need(page, "finance-dates-retry")));
    settle();
    EXPECT_TRUE(hasText(page, "Indique um intervalo de datas válido."));
    EXPECT_EQ(reads(false), 1u);

    type(need(page, "finance-start"), "2025-03-01");
    // Start and end are now both 2025-03-01. A range of a single day is valid, so the same retry
    // button that repeated the message sends the read this time.
    ASSERT_TRUE(click(need(page, "finance-dates-retry")));
    // There is no settle() between the click and these checks, because they need the read to be
    // still under way.
    EXPECT_TRUE(page.state().loading);
    // Every trigger waits for the read.
    for (const char* key : {"finance-search", "finance-refresh", "finance-start", "finance-end", "finance-address-%"})
        EXPECT_FALSE(need(page, key).is_sensitive()) << key;
    ASSERT_TRUE(waitFor([&] { return settled(page); }));
    // The first load and the retry make two; the two refused attempts sent nothing.
    EXPECT_EQ(reads(false), 2u);
    EXPECT_FALSE(hasText(page, "Indique um intervalo de datas válido."));
    EXPECT_TRUE(need(page, "finance-search").is_sensitive());
}

TEST_F(FinanceTest, TheDatePickerWritesTheFieldAndReadsNothing) {
    auto& page = showFinance(false, session_);
    ASSERT_TRUE(waitFor([&] { return settled(page); }));
    // A leap day shows that the picker takes over the typed date as it is, without moving it to
    // another day.
    type(need(page, "finance-start"), "2024-02-29");
    need(page, "finance-start").activate();
    Gtk::Widget* calendar = nullptr;
    // The picker is looked up outside the page, since it is not one of the page's own children.
    // The assignment inside the condition keeps the widget found by the last poll.
    ASSERT_TRUE(waitFor([&] { return (calendar = findAnywhere("finance-start-picker-calendar")) != nullptr; }));
    auto* month = dynamic_cast<MonthCalendar*>(calendar);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->selected(), (CalendarDate{2024, 2, 29}));
    EXPECT_EQ(month->title(), "fevereiro de 2024");
    month->select(CalendarDate{2024, 2, 3});
    ASSERT_TRUE(click(*findAnywhere("finance-start-picker-ok")));
    ASSERT_TRUE(waitFor([&] { return !findAnywhere("finance-start-picker-calendar"); }));
    // The day is written with a leading zero, in the same form as the typed dates.
    EXPECT_EQ(page.state().start, "2024-02-03");
    // Choosing a date only fills the field. The count is still that of the first load, because
    // reading is left to the search button.
    EXPECT_EQ(reads(false), 1u);

    // Cancelling leaves the field.
    need(page, "finance-start").activate();
    ASSERT_TRUE(waitFor([&] { return findAnywhere("finance-start-picker-cancel") != nullptr; }));
    ASSERT_TRUE(click(*findAnywhere("finance-start-picker-cancel")));
    ASSERT_TRUE(waitFor([&] { return !findAnywhere("finance-start-picker-cancel"); }));
    EXPECT_EQ(page.state().start, "2024-02-03");
}

// The page's first read is held for 1.5 s, and a language change meanwhile starts a second that
// answers at once. The old Portuguese answer then comes in last and must not replace the English
// rows.
TEST_F(FinanceTest, ASlowFirstReadOvertakenByALanguageChangeIsDropped) {
    sim_->setMisbehaviour("Trans.Finance.Statement", sim::Misbehaviour{.delayMs = 1500});
    auto& page = showFinance(false, session_);
    // The first read has to reach the simulator while the delay is set; otherwise it could be
    // answered quickly and nothing would be overtaken.
    ASSERT_TRUE(waitFor([&] { return reads(false) == 1; }));
    // A request sent now with the same delay comes back after the page's first one.
    Session pt = session_;
    // This read serves as a clock: once it has come back, the page's earlier one has had its time
    // to arrive as well.
    auto marker = FinanceService(pt).read("%", false, page.state().start, page.state().end);
    // From here on answers come without delay, so the read for the new language can pass the held
    // one.
    sim_->clearMisbehaviours();

    // The user picked dates and an address; another language keeps them.
    auto& choice = *findAs<Gtk::ComboBoxText>(page, "finance-address-%");
    // The drop-down has no second entry until the address list has come in, and choosing it
    // earlier would select nothing.
    ASSERT_TRUE(waitFor([&] { return page.state().addresses > 0; }));
    Session gb = session_;
    gb.set("Lingua", "GB");
    // The second entry is the first address.
    choice.set_active(1);
    const std::string code = page.state().address;
    ASSERT_NE(code, "%");
    page.setSession(gb);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    // The first load is generation 1 and the language change generation 2. A higher number would
    // mean that choosing the address had started a read of its own.
    EXPECT_EQ(page.state().generation, 2u);
    EXPECT_EQ(page.state().address, code);
    EXPECT_TRUE(find(page, "finance-address-" + code));
    // A copy, not a reference, so that it still holds the English rows if the late answer were to
    // change the page's.
    const auto english = page.rows();
    ui::await(marker, std::chrono::seconds(20));
    settle();
    EXPECT_EQ(page.rows(), english);
    // A fresh read with the same language, address and dates has to give the same rows, which ties
    // the page's content to the filters the user had set.
    auto expected = ui::await(FinanceService(gb).read(code, false, page.state().start, page.state().end));
    EXPECT_EQ(english, expected);
    std::vector<std::string> titles;
    for (auto* column : page.grid()->table().view().get_columns()) titles.push_back(column->get_title());
    EXPECT_EQ(titles.front(), "Date");
}

TEST_F(FinanceTest, AFailedReadShowsTheErrorAndEmptiesTheRows) {
    auto& page = showFinance(true, session_);
    // A good read comes first, so that there are rows for the failed one to clear.
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    // The simulator's fault text is not what the user sees: the page shows its own general
    // message, which is also what its state holds.
    sim_->setMisbehaviour("Trans.Finance.Debt", sim::Misbehaviour{.fault = "Servidor em manutenção"});
    ASSERT_TRUE(click(need(page, "finance-refresh")));
    ASSERT_TRUE(waitFor([&] { return settled(page); }));
    EXPECT_TRUE(hasText(page, "Não foi possível consultar os dados."));
    EXPECT_TRUE(page.rows().empty());
    EXPECT_EQ(page.state().error, "Não foi possível consultar os dados.");
    // With no rows there is nothing to export, while the filters and refresh stay usable so that
    // the user can try again.
    EXPECT_FALSE(page.exportAction().button().is_sensitive());
    EXPECT_TRUE(need(page, "finance-search").is_sensitive());
    EXPECT_TRUE(need(page, "finance-refresh").is_sensitive());
    sim_->clearMisbehaviours();
    ASSERT_TRUE(click(need(page, "finance-retry")));
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    EXPECT_FALSE(page.rows().empty());
    EXPECT_TRUE(page.exportAction().button().is_sensitive());
}

// Follows two copies through the page: the first is refused by the browser and brings up the
// notice, the second opens and leaves none.
TEST_F(FinanceTest, OneCopyAtATimeWithTheRowsSpinnerAndTheErrorWhenNothingOpens) {
    auto& page = showFinance(false, session_);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    std::vector<std::size_t> printable;
    for (std::size_t r = 0; r < page.rows().size(); ++r)
        if (financeDocumentCanPrint(page.rows()[r])) printable.push_back(r);
    // Two rows are needed: one to be fetched and one to be pressed in vain meanwhile.
    ASSERT_GE(printable.size(), 2u);
    // Copies of the rows, so that they do not depend on the page's list while copies are being
    // fetched.
    const Row first = page.rows()[printable[0]];
    const Row second = page.rows()[printable[1]];
    // The print column is the last one. Its members are functions that look at the page's state
    // when called, so this one reference shows the change from waiting to ready.
    const auto& print = page.grid()->table().columns().back();
    ASSERT_TRUE(print.pinned);
    // A row without a printable document has an empty cell, and a row with one never does.
    for (std::size_t r = 0; r < page.rows().size(); ++r)
        EXPECT_EQ(print.text(r).empty(), !financeDocumentCanPrint(page.rows()[r])) << r;

    // The screen reader finds the row's button by its key and presses it.
    AtkObject* cell = printCell(page, "finance-copy-" + first.get("Documento"));
    ASSERT_TRUE(cell);
    EXPECT_STREQ(atk_object_get_name(cell), "Ver segunda via");
    EXPECT_TRUE(activateCell(cell));
    g_object_unref(cell);
    // The opener has been called but not answered, which holds the page in the printing state for
    // the checks that follow.
    ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == 1; }));
    // Holds the document number of the copy under way and is empty when there is none, which the
    // waits below use as the sign that it has finished.
    EXPECT_EQ(page.state().printing, first.get("Documento"));
    EXPECT_TRUE(print.busy(printable[0]));
    EXPECT_FALSE(print.busy(printable[1]));
    EXPECT_FALSE(print.enabled());
    EXPECT_TRUE(page.grid()->table().busyShown());
    // Every other button waits.
    page.grid()->table().columns().back().onPress(printable[1]);
    // Tries the second row by both routes, the column's press handler and the page's method, since
    // either could start another copy on its own.
    page.printRow(second);
    settle();
    EXPECT_EQ(browser_->opened.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the address.
    EXPECT_EQ(browser_->opened[0].rfind("https://127.0.0.1:", 0), 0u) << browser_->opened[0];
    EXPECT_NE(browser_->opened[0].find("d=" + first.get("Documento")), std::string::npos);

    // The browser could not open it: the short message, and the buttons are back.
    browser_->answer(false);
    ASSERT_TRUE(waitFor([&] { return !page.state().printing; }));
    EXPECT_TRUE(page.notice().shown());
    EXPECT_EQ(page.notice().text(), "Não foi possível consultar os dados.");
    EXPECT_TRUE(print.enabled());
    EXPECT_FALSE(page.grid()->table().busyShown());

    // Clears the notice of the failed copy; otherwise the last check could not tell an old message
    // from a new one.
    page.notice().dismiss();
    page.printRow(second);
    ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == 2; }));
    browser_->answer(true);
    ASSERT_TRUE(waitFor([&] { return !page.state().printing; }));
    settle();
    EXPECT_FALSE(page.notice().shown());
}

// Whether an accessible reports itself sensitive and enabled.
bool reportsEnabled(AtkObject* object) {
    // ATK hands over a new reference to the state set, so it is released once both flags have been
    // read.
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool enabled =
        atk_state_set_contains_state(states, ATK_STATE_SENSITIVE) && atk_state_set_contains_state(states, ATK_STATE_ENABLED);
    g_object_unref(states);
    return enabled;
}

// The darkest grey level of a row's print cell as the display shows it: the
// icon's darkest line.
int darkestInPrintCell(Gtk::TreeView& view, int position) {
    // The pixels are taken from the window itself, so pending drawing has to be carried out first
    // or the icon's former look would be measured.
    redrawNow(view);
    Gdk::Rectangle area;
    // The area is in the coordinates of the list's bin window, which is why the picture is taken
    // from that window and not from the widget's outer one.
    view.get_cell_area(Gtk::TreeModel::Path(std::to_string(position)), *view.get_column(0), area);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(view.get_bin_window()->gobj(), area.get_x(), area.get_y(),
                                                 area.get_width(), area.get_height());
    if (!shot) return -1;
    int darkest = 255;
    // A line of pixels may be padded, so rows are stepped by the stride and not by width times
    // channels.
    const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
    for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) {
            const guchar* p = gdk_pixbuf_get_pixels(shot) + y * stride + x * channels;
            // Grey is the mean of the three colours: a pixel of 30, 60 and 90 counts as 60.
            // Starting from 255, the lowest mean in the cell remains.
            darkest = std::min(darkest, (p[0] + p[1] + p[2]) / 3);
        }
    g_object_unref(shot);
    return darkest;
}

// While one copy is fetched, every print button looks and reports itself
// disabled; once the copy is done they are back.
TEST_F(FinanceTest, WhileACopyIsFetchedThePrintButtonsAreDrawnAndReportedDisabled) {
    auto& page = showFinance(false, session_);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    std::vector<std::size_t> printable;
    for (std::size_t r = 0; r < page.rows().size(); ++r)
        if (financeDocumentCanPrint(page.rows()[r])) printable.push_back(r);
    ASSERT_GE(printable.size(), 2u);
    const Row first = page.rows()[printable[0]];
    const std::string otherKey = "finance-copy-" + page.rows()[printable[1]].get("Documento");
    Gtk::TreeView& pinned = *page.grid()->table().pinnedView();
    // The row's index is used as its place in the view, which holds while the table keeps the
    // order of `rows()`.
    const int other = int(printable[1]);

    AtkObject* cell = printCell(page, otherKey);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(reportsEnabled(cell));
    g_object_unref(cell);
    // The icon's normal darkness, measured before any copy starts, is the yardstick for the dimmed
    // and the restored look.
    const int enabledInk = darkestInPrintCell(pinned, other);

    page.printRow(first);
    ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == 1; }));
    // Both kinds of button are looked at: the one that only waits and the one whose copy is being
    // fetched. The cells are looked up anew, so their state is the present one.
    for (const std::string& key : {otherKey, "finance-copy-" + first.get("Documento")}) {
        AtkObject* c = printCell(page, key);
        ASSERT_TRUE(c) << key;
        EXPECT_FALSE(reportsEnabled(c)) << key;
        g_object_unref(c);
    }
    // Drawn dimmed: the icon's darkest line is lighter than when it can be pressed.
    EXPECT_GT(darkestInPrintCell(pinned, other), enabledInk + 40);

    // While disabled the icon had to be more than 40 levels lighter: from 50 normally to above 90.
    // After this answer it must return to exactly the first value.
    browser_->answer(true);
    ASSERT_TRUE(waitFor([&] { return !page.state().printing; }));
    cell = printCell(page, otherKey);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(reportsEnabled(cell));
    g_object_unref(cell);
    EXPECT_EQ(darkestInPrintCell(pinned, other), enabledInk);
}

// A copy whose print answer arrives after the user left the screen opens nothing.
TEST_F(FinanceTest, ACopyAnsweredAfterTheScreenWentOpensNothing) {
    // The print exchange runs on a client of the test's own, which tells when it is done.
    SoupSession* client = soup_session_new();
    // Counts the messages the client has finished with, whatever their outcome, and so tells when
    // waiting longer would prove nothing more.
    int finished = 0;
    // The plus sign turns the lambda into a plain function pointer, which G_CALLBACK can cast. The
    // counter's address is passed as the handler's data.
    g_signal_connect(client, "request-unqueued", G_CALLBACK(+[](SoupSession*, SoupMessage*, int* n) { ++*n; }),
                     &finished);
    auto& page = showFinance(false, session_);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    // Keeps the last printable row; if there were none it would stay empty, which the check on the
    // document number catches.
    Row row;
    for (const Row& r : page.rows())
        if (financeDocumentCanPrint(r)) row = r;
    ASSERT_FALSE(row.get("Documento").empty());

    // The delay leaves time to remove the page between the arrival of the request and its answer.
    sim_->setMisbehaviour("Trans.Finance.Print", {.delayMs = 300});
    // The factory holds a bare pointer to the client, so it is put back before the client is
    // released at the end of the test.
    FinanceService::soapFactory = [client] { return std::make_unique<CustomerSoap>(SoapOptions{client}); };
    page.printRow(row);
    // Leaving before the request was received would test a copy that was never asked for, not one
    // answered too late.
    ASSERT_TRUE(waitFor([&] { return sim_->requestCount("Trans.Finance.Print") == 1u; }));
    // The user leaves: the screen goes while the answer is on its way.
    window().remove();
    show(std::make_unique<Gtk::Label>("elsewhere"));
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    settle();
    EXPECT_TRUE(browser_->opened.empty());
    FinanceService::soapFactory = defaultSoap;
    g_object_unref(client);
}

// Light blue-grey first, white second, in the table and in the print column.
TEST_F(FinanceTest, RowsAreBandedFromTheFirstAndThePrintColumnFollows) {
    auto& page = showFinance(false, session_);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    ASSERT_GE(page.rows().size(), 5u);
    auto& table = page.grid()->table();
    // A selected row is drawn in the selection colour.
    table.view().get_selection()->unselect_all();
    settle();
    // True stands for the tinted band, so the first row and every second one after it are tinted.
    const std::vector<bool> expected{true, false, true, false};
    EXPECT_EQ(bandedRows(table.view(), 4), expected);
    ASSERT_TRUE(table.pinnedView());
    EXPECT_EQ(bandedRows(*table.pinnedView(), 4), expected);
}

// The service's amount notation ("1.234,56", "12.3456", "0") as the exact
// plain decimal a spreadsheet reads: point, two decimals or more.
std::string plainDecimal(std::string text) {
    // An absent amount stays empty and does not turn into "0.00".
    if (text.empty()) return text;
    // A comma marks the decimals, so points before it only group thousands: "1.234,56" loses the
    // point and becomes "1234.56". Without a comma a point is the decimal one, and "12.3456" is
    // kept.
    if (text.find(',') != std::string::npos) {
        std::erase(text, '.');
        std::replace(text.begin(), text.end(), ',', '.');
    }
    auto point = text.find('.');
    // "0" has no point, so one is added and its index noted, and filling up gives "0.00". The last
    // loop drops surplus zeros but no other digit: "5.1000" ends as "5.10", while "12.3456" keeps
    // all four decimals.
    if (point == std::string::npos) text += ".", point = text.size() - 1;
    while (text.size() - point - 1 < 2) text += '0';
    while (text.size() - point - 1 > 2 && text.back() == '0') text.pop_back();
    return text;
}

TEST_F(FinanceTest, ExportsTheShownRowsWithExactAmounts) {
    auto& page = showFinance(false, session_);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    auto& button = need(page, "finance-export");
    EXPECT_EQ(button.get_tooltip_text(), "Exportar para CSV");
    ASSERT_TRUE(click(button));
    Gtk::FileChooserDialog* chooser = nullptr;
    ASSERT_TRUE(waitFor([&] { return (chooser = shownFileChooser()) != nullptr; }));
    EXPECT_EQ(chooser->get_current_name(), "Conta corrente " + isoDate(today()) + ".csv");
    TemporaryFolder folder("finance-export-XXXXXX");
    ASSERT_TRUE(saveAs(*chooser, folder.path(), "conta.csv"));
    // The notice appears when the export has ended, so the file is not read before then.
    ASSERT_TRUE(waitFor([&] { return page.notice().shown(); }));

    gchar* bytes = nullptr;
    gsize size = 0;
    ASSERT_TRUE(g_file_get_contents((folder.path() + "/conta.csv").c_str(), &bytes, &size, nullptr));
    const std::string csv(bytes, size);
    g_free(bytes);

    std::vector<std::string> lines;
    // Splits at CRLF and relies on the last line ending with it too. No empty piece is left after
    // it, so the count is the header plus one line per row.
    for (std::size_t at = 0; at < csv.size();) {
        auto end = csv.find("\r\n", at);
        lines.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), page.rows().size() + 1);
    // The file begins with the UTF-8 byte order mark. The literal is split after it because "Da"
    // are hex digits and would otherwise be read as part of the last escape.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF"
                        "Data,Descrição,Débito,Crédito,Saldo");
    for (std::size_t r = 0; r < page.rows().size(); ++r) {
        const Row& row = page.rows()[r];
        const std::string description = row.get("Descricao");
        // Only the description can hold a comma of its own, and it is put in quotes only when it
        // does.
        const bool quoted = description.find(',') != std::string::npos;
        // The first ten characters keep the date and drop whatever follows it in the field.
        EXPECT_EQ(lines[r + 1], row.get("Data_Movimento").substr(0, 10) + "," +
                                    (quoted ? "\"" + description + "\"" : description) + "," +
                                    plainDecimal(row.get("Valor_Debito")) + "," +
                                    plainDecimal(row.get("Valor_Credito")) + "," + plainDecimal(row.get("Subtotal")))
            << r;
    }
}

// One window width and mode with the layout expected for it.
struct WidthCase {
    std::string name;
    int width;
    bool debt;
    int description;  // the "Descricao" column's width
    bool scrolls;     // the table scrolls sideways
};

class FinanceLayoutTest : public FinanceTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(FinanceLayoutTest, TheDescriptionTakesWhatIsLeftAndThePrintColumnStaysInView) {
    const auto& c = GetParam();
    auto& page = showFinance(c.debt, session_, c.width, 700);
    ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
    auto& grid = *page.grid();
    // The page keeps 64 pixels of the width for itself, so a window of 1280 leaves the grid 1216.
    // The resize takes effect later, hence the wait.
    ASSERT_TRUE(waitFor([&] { return grid.get_allocated_width() == c.width - 64; })) << grid.get_allocated_width();
    settle();
    const auto widths = grid.columnWidths();
    const auto& columns = financeColumns(c.debt);
    ASSERT_EQ(widths.size(), columns.size());
    // Every column but "Descricao" has exactly its declared width; that one alone takes up the
    // spare room.
    for (std::size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(widths[i], columns[i].rowKey == "Descricao" ? c.description : columns[i].width) << i;

    auto& table = grid.table();
    Gtk::Widget* side = table.pinned();
    ASSERT_TRUE(side);
    ASSERT_TRUE(waitFor([&] { return side->get_allocated_width() == 48; })) << side->get_allocated_width();
    // The print column is 48 wide and ends where the grid ends, so its left edge plus 48 must meet
    // the grid's right edge.
    EXPECT_EQ(side->get_allocation().get_x() + 48, grid.get_allocation().get_x() + grid.get_allocated_width());
    auto h = table.get_hadjustment();
    // There is something to scroll when the content is wider than the visible part; the extra 1
    // keeps a rounding difference from counting as such.
    EXPECT_EQ(h->get_upper() > h->get_page_size() + 1, c.scrolls) << h->get_upper() << " " << h->get_page_size();
    // Scrolling sideways leaves the print column where it is.
    h->set_value(h->get_upper());
    // GTK limits the value to the upper bound less the page size, so the table now stands at its
    // far right end.
    settle();
    EXPECT_EQ(side->get_allocation().get_x() + 48, grid.get_allocation().get_x() + grid.get_allocated_width());
    // Both lists scroll up and down together.
    EXPECT_EQ(table.get_vadjustment()->gobj(), table.pinnedView()->get_vadjustment()->gobj());
}

// The sums are the description's least width plus the spare room: 250 + 470 = 720 for the
// statement at 1280. At 700 the columns do not fit, so it stays at 250 or 230 and the table
// scrolls.
INSTANTIATE_TEST_SUITE_P(Widths, FinanceLayoutTest,
                         ::testing::Values(WidthCase{"Statement1280", 1280, false, 250 + 470, false},
                                           WidthCase{"Debt1280", 1280, true, 230 + 362, false},
                                           WidthCase{"Statement700", 700, false, 250, true},
                                           WidthCase{"Debt700", 700, true, 230, true}),
                         [](const auto& info) { return info.param.name; });

// A very long address is cut in the drop-down: the window keeps the width it
// was asked for, and the entry still reads whole to a screen reader.
// A picture while rows are read: the bar's refresh and the filters drawn disabled.
TEST_F(FinanceTest, ScreenshotsWhileReading) {
    // Pictures are written only when the folder is given, so an ordinary run skips this test.
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    // Three seconds keep the read unfinished while the picture is taken.
    sim_->setMisbehaviour("Trans.Finance.Statement", sim::Misbehaviour{.delayMs = 3000});
    auto& page = showFinance(false, session_, 1000, 400);
    ASSERT_TRUE(page.state().loading);
    savePicture(window(), folder, "finance-reading");
}

// Needs neither simulator nor login: its test uses a small server with one fixed answer and a
// session built by hand.
class FinanceAddressTest : public GtkTest {};

TEST_F(FinanceAddressTest, ALongAddressIsCutAndTheWindowKeepsItsWidth) {
    std::string address;
    while (address.size() < 125) address += "Rua da Estrada Nacional 125, Armazem ";
    // The phrase has 37 characters, so four copies give 148, which are cut to exactly 125. It is
    // plain ASCII, so the cut cannot split a character.
    address.resize(125);
    testing::SoapTestServer server;
    // One answer for both reads: an address and no rows.
    server.reply(okReply(testing::soapAnswer("<Resposta xmlns=\"\"><Linha><Codigo_Morada>7</Codigo_Morada><Morada>" +
                                             address + "</Morada></Linha><Error>0</Error></Resposta>")));
    ApiEndpoint::setAddressesForTests(server.address(), server.address());
    ApiEndpoint::setCurrent(server.address());
    Session session{{"Sessao", "6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"}, {"Level", "7"}, {"Lingua", "PT"}};
    auto& page =
        show(std::make_unique<FinancePage>(ScreenInputs{.session = session}, FinanceMode::Statement), 700, 600);
    // The rows and the address list come from separate requests, so both have to be in before the
    // widths mean anything.
    ASSERT_TRUE(waitFor([&] { return page.state().addresses == 1 && !page.state().loading; }));
    settle();
    auto* choice = findAs<Gtk::ComboBoxText>(page, "finance-address-%");
    ASSERT_TRUE(choice);
    // Tried with the short "all" entry and then with the long address chosen, since the chosen
    // entry is the one the closed drop-down shows.
    for (const char* chosen : {"%", "7"}) {
        choice->set_active_id(chosen);
        settle();
        // Whatever the window is given, it asks for no more than its width.
        int minimum = 0, natural = 0;
        // GTK does not make a window narrower than its minimum, so a minimum above 700 would be
        // what forces it wider.
        window().get_preferred_width(minimum, natural);
        EXPECT_LE(minimum, 700) << chosen;
        EXPECT_EQ(window().get_allocated_width(), 700) << chosen;
        EXPECT_LE(choice->get_allocated_width(), 700) << chosen;
    }
    // The loop ended on the long address. Its text is still complete, so only the drawing is
    // shortened.
    EXPECT_EQ(choice->get_active_text(), address);
    ApiEndpoint::resetForTests();
}

// Pictures of both modes, the denied and the error state (scripts/screenshots).
TEST_F(FinanceTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    // Takes whatever the window shows at that moment, so each block waits for its own state first.
    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };
    {
        auto& page = showFinance(false, session_, 1280, 720);
        ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
        shoot("finance-statement");
    }
    {
        auto& page = showFinance(true, session_, 1280, 720);
        ASSERT_TRUE(waitFor([&] { return settled(page) && page.grid(); }));
        shoot("finance-debt");
        // Narrows the window with the same page in it, so the picture shows a layout that adapted
        // and not one built at 700.
        window().resize(700, 720);
        ASSERT_TRUE(waitFor([&] { return page.get_allocated_width() == 700; }));
        shoot("finance-debt-700");
    }
    {
        Session s = session_;
        s.set("Level", "5");
        // No wait for rows is needed: a denied page sends no read.
        showFinance(false, s, 1280, 720);
        shoot("finance-denied");
    }
    {
        // Comes last because the fault stays set in the simulator and would spoil any statement
        // read after it.
        sim_->setMisbehaviour("Trans.Finance.Statement", sim::Misbehaviour{.fault = "Servidor em manutenção"});
        auto& page = showFinance(false, session_, 1280, 720);
        ASSERT_TRUE(waitFor([&] { return settled(page) && page.state().error; }));
        shoot("finance-error");
    }
}

}  // namespace
}  // namespace carrimo
