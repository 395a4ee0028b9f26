// The agenda and the history against a real SoapTestServer on 127.0.0.1 (and
// the simulator for the pictures): layouts at their breakpoints, the filter
// panel and the status selector, the calendar and the date pickers, empty,
// error and retry, only the newest answer, a late answer after leaving, and
// the export of what is listed.
#include <gtkmm.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "app/api_endpoint.h"
#include "app/native_platform.h"
#include "app/platform.h"
#include "app/preferences_file.h"
#include "screens/frame/client_menu.h"
#include "screens/kit/calendar.h"
#include "screens/transport_detail_page.h"
#include "screens/transport_history_page.h"
#include "screens/kit/states.h"
#include "tests/support/soap_text.h"
#include "tests/ui/summary_fake.h"
#include "tests/ui/ui_harness.h"
#include "services/transport_service.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using testing::SoapTestServer;

using Fields = std::vector<std::pair<std::string, std::string>>;

// A list answer: one record per entry, its leaves in the given order.
std::string historyAnswer(const std::vector<Fields>& records) {
    // The empty xmlns takes Resposta and its children out of any default namespace the surrounding
    // envelope declares.
    std::string inner = "<Resposta xmlns=\"\">";
    for (const auto& record : records) {
        inner += "<Linha>";
        // Values are escaped and element names are not, so a test may pass text such as "<b>x</b>"
        // as a value, while each key has to be a valid XML name.
        for (const auto& [k, v] : record) inner += "<" + k + ">" + testing::xmlText(v) + "</" + k + ">";
        inner += "</Linha>";
    }
    // The Error element is added even when there are no records, so an empty vector gives a
    // successful answer without a single Linha. AnAbsentListIsEmpty relies on that.
    inner += "<Error>0</Error></Resposta>";
    return testing::soapAnswer(inner);
}

// Builds one record. Any estado other than "F" or "C" is described as "Em trânsito", which gives
// "77" a code outside the vocabulary with readable text. The order of the leaves matters: the
// search runs over consecutive values, so "lisboa 2025-05-10" matches only because Cidade_Origem
// stands directly before Data_Origem. The blanks and lower case in " pt " are deliberate input,
// since the export test expects "PT".
Fields transport(std::string agenda, std::string estado, std::string guide, std::string date = "2025-05-10",
                 std::string from = "Lisboa", std::string to = "Madrid") {
    // A braced list is evaluated from left to right and the second and third entries both read
    // estado, so it is copied here and not moved like agenda and guide.
    return {{"Agenda", std::move(agenda)},
            {"Estado", estado},
            {"Estado_Descricao", estado == "F" ? "Finalizado" : estado == "C" ? "Em curso" : "Em trânsito"},
            {"Guia_Transporte", std::move(guide)},
            {"Tipo_Carga_Descricao", "Paletes"},
            {"Quantidade", "12"},
            {"Chave", "12-AB-34"},
            {"Nome_Origem", "Armazém Norte"},
            {"Pais_Origem", " pt "},
            {"Cidade_Origem", std::move(from)},
            {"Data_Origem", date},
            {"Nome_Destino", "Cliente Sul"},
            {"Pais_Destino", "ES"},
            {"Cidade_Destino", std::move(to)},
            {"Data_Destino", "2025-05-12"}};
}

// Six transports: three finished, one in progress, one outside the vocabulary.
std::vector<Fields> sixTransports() {
    // Each row serves some filter rule. "1 2" has a blank inside its number, "312" and "ab12"
    // contain "12" without being equal to it, "gt-200" differs from the other guides in case, "45"
    // carries a time of day in its date, and "77" has no guide and swaps the cities. Changing a
    // value here changes the expected lists of many tests below.
    return {transport("12", "F", "GT-100/A"), transport("312", "F", "gt-200"),
            transport("1 2", "C", "GT-300", "2025-05-11"), transport("45", "F", "X-1", "2025-05-11T08:00:00"),
            transport("77", "K", "", "2025-05-11", "Porto", "Lisboa"), transport("ab12", "C", "AB", "2025-05-20")};
}

// The page takes this date in place of the clock, so the expected ranges can be written out: the
// agenda reads 2025-05-01 to 2025-05-31, the history 2025-03-03 to 2025-06-01. The last day of a
// long month also makes the history's start overflow a short one.
constexpr CalendarDate kToday{2025, 5, 31};

// Gives each test its own server, with both service addresses pointing at it, and the helpers to
// open a page, size it and read what it lists. A test that needs another answer calls
// server_->reply before it opens the page, because opening sends the first request.
class HistoryTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip raised in the base's SetUp only returns from that function, so it has to be
        // checked again here before a server is started.
        if (IsSkipped()) return;
        server_ = std::make_unique<SoapTestServer>();
        // The standing answer for tests that don't set their own. It holds for later requests too,
        // so a reload gets the same six rows.
        server_->reply(okReply(historyAnswer(sixTransports())));
        ApiEndpoint::setAddressesForTests(server_->address(), server_->address());
    }
    void TearDown() override {
        // The base tears down while the server still exists, and the addresses are reset last.
        // Google Test also runs TearDown after a skipped SetUp, so server_ may be null here, which
        // reset accepts.
        GtkTest::TearDown();
        server_.reset();
        ApiEndpoint::resetForTests();
    }

    static Session session(std::string lingua = "PT") {
        return Session{{"Sessao", "6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"}, {"Level", "7"}, {"Lingua", lingua}};
    }

    // Opens the page and returns once its first request has ended. Waiting for "not Pending" lets
    // both Ready and Failed through, so failure tests can use it as well. A test that holds the
    // answer back can't, because the wait would run out; OnlyTheNewestAnswerIsShown builds its
    // page directly for that reason.
    TransportHistoryPage& showPage(bool agenda, int width = 1000, int height = 700, std::string lingua = "PT") {
        auto& page = show(std::make_unique<TransportHistoryPage>(
                              ScreenInputs{.session = session(lingua), .back = [this] { ++backs_; }},
                              agenda ? TransportList::Agenda : TransportList::History,
                              TransportHistoryOptions{.today = kToday}),
                          width, height);
        // The lambda's agenda is the number of the opened transport, not the bool parameter of the
        // same name.
        page.signal_opened().connect([this](std::string agenda) { opened_.push_back(agenda); });
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // returns a reference.
        EXPECT_TRUE(waitFor([&] { return page.phase() != LoadPhase::Pending; }));
        settle();
        return page;
    }

    // The body's size is the window's less the top bar.
    void resizeBody(TransportHistoryPage& page, int width, int height) {
        int bar = page.topBar().get_allocated_height();
        window().resize(width, height + bar);
        // A resize takes effect only after the window system and GTK have handled it, so the real
        // allocation is awaited. On a timeout ASSERT leaves just this helper and the calling test
        // goes on, which is why the tests check the resulting layout or width themselves.
        ASSERT_TRUE(waitFor([&] {
            return page.get_allocated_width() == width && page.get_allocated_height() - bar == height;
        }, std::chrono::seconds(5))) << width << "x" << height << " got " << page.get_allocated_width() << "x"
                                       << page.get_allocated_height() - bar;
        settle();
    }

    // The transport numbers the list shows, in order.
    static std::vector<std::string> shown(TransportHistoryPage& page) {
        // listed() holds indexes into rows(), already filtered and in display order. Translating
        // them to transport numbers lets a test compare with a plain list such as {"12", "312"}.
        std::vector<std::string> out;
        for (std::size_t r : page.listed()) out.push_back(page.rows()[r].get("Agenda"));
        // In table mode the widget is compared with the page's own list, so each call to shown
        // also checks that the two agree. An empty result skips this comparison.
        if (page.showsTable() && !out.empty()) {
            // The table shows exactly the listed rows.
            DataTable* table = page.table();
            EXPECT_EQ(table->shownCount(), out.size());
            for (std::size_t i = 0; i < table->shownCount(); ++i)
                EXPECT_EQ(page.rows()[table->rowAt(i)].get("Agenda"), out[i]);
        }
        return out;
    }

    static std::string parameter(const SoapTestServer& server, const std::string& key) {
        for (const auto& [k, v] : server.lastJob().parameters)
            if (k == key) return v;
        return "<none>";
    }

    std::unique_ptr<SoapTestServer> server_;
    // Counts calls of the back callback that showPage hands to the page.
    int backs_ = 0;
    // Numbers of the transports the page asked to open, in order and with repeats, so two ways of
    // opening the same row show up as two entries.
    std::vector<std::string> opened_;
};

using Agendas = std::vector<std::string>;

// ---------------------------------------------------------------- layouts

struct ListWidthCase {
    std::string name;
    // The width of the list itself, not of the window: the test adds the margins on both sides.
    int listWidth;
    bool table;
};

class HistoryListWidthTest : public HistoryTest, public ::testing::WithParamInterface<ListWidthCase> {};

// Checks one side of the breakpoint per case, and on that side each way to open a transport.
TEST_P(HistoryListWidthTest, TableFromSevenHundredPixelsOfListCardsBelow) {
    const auto& c = GetParam();
    auto& page = showPage(false);
    resizeBody(page, c.listWidth + 2 * TransportHistoryPage::kHistoryMargin, 700);
    auto& list = need(page, "history-list");
    // Stops unless the list got exactly the wanted width, because a single pixel off would put the
    // case on the other side of the breakpoint.
    ASSERT_EQ(list.get_allocated_width(), c.listWidth);
    EXPECT_EQ(page.showsTable(), c.table);
    EXPECT_EQ(isShown(need(page, "history-table")), c.table);
    EXPECT_EQ(isShown(need(page, "history-cards")), !c.table);
    // The history opens filtered to status "F", which leaves three of the six rows.
    EXPECT_EQ(shown(page), (Agendas{"12", "312", "45"}));
    if (!c.table) {
        // A card per listed transport, each opening it, also by its chevron.
        EXPECT_NE(find(page, "history-card-312"), nullptr);
        // "77" was received but has status "K", so no card may exist for it.
        EXPECT_EQ(find(page, "history-card-77"), nullptr);
        ASSERT_TRUE(click(need(page, "history-card-312")));
        ASSERT_TRUE(click(need(page, "history-view-45")));
        EXPECT_EQ(opened_, (Agendas{"312", "45"}));
        EXPECT_TRUE(hasText(need(page, "history-card-312"), "#312"));
        EXPECT_TRUE(hasText(need(page, "history-card-312"), "Armazém Norte"));
        // A screen reader hears the card's number, status and guide.
        EXPECT_EQ(accessibleNameOf(need(page, "history-card-312")), "#312, Finalizado, gt-200");
    } else {
        // A row opens its transport; so does its eye button.
        DataTable& table = *page.table();
        // Path "1" is the second listed row, transport 312.
        table.view().set_cursor(Gtk::TreePath("1"));
        EXPECT_TRUE(table.activateCursorRow());
        // Moves the cursor to the last column, the one with the eye button, because
        // pressCursorButton acts on the cell under the cursor. Both ways open 312, hence the same
        // number twice below.
        table.view().set_cursor(Gtk::TreePath("1"), *table.view().get_column(int(table.view().get_n_columns()) - 1),
                                false);
        EXPECT_TRUE(table.pressCursorButton());
        EXPECT_EQ(opened_, (Agendas{"312", "312"}));
        EXPECT_EQ(table.columns().back().text(0), "Ver");
    }
    // Comparing with an empty vector instead of checking the size makes a failure print the
    // controls that have no accessible name.
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
}

// The two cases are neighbours, 699 and 700, so moving the breakpoint by one pixel in either
// direction fails one of them.
INSTANTIATE_TEST_SUITE_P(Breakpoint, HistoryListWidthTest,
                         ::testing::Values(ListWidthCase{"Width699Cards", 699, false},
                                           ListWidthCase{"Width700Table", 700, true}),
                         [](const auto& info) { return info.param.name; });

// What a screen reader reads of a table cell's first run: its text's weight.
std::string firstRunWeight(DataTable& table, int position, int column) {
    // Goes through ATK because a tree view's cells are drawn by renderers and are not widgets that
    // could be inspected. atk_table_ref_at returns a reference the caller owns, so the cell is
    // released at the end.
    AtkObject* view = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
    AtkObject* cell = atk_table_ref_at(ATK_TABLE(view), position, column);
    if (!cell) return "<no cell>";
    AtkObject* text = cell;
    // A cell with several renderers is exposed as a container with a child for each. With a single
    // text renderer the cell itself is the text and no child is taken.
    if (!ATK_IS_TEXT(cell) && atk_object_get_n_accessible_children(cell) > 1)
        text = atk_object_ref_accessible_child(cell, 1);  // the words after the flag
    std::string weight = "<none>";
    if (ATK_IS_TEXT(text)) {
        gint start = 0, end = 0;
        // Asks for the attributes of the run that starts at offset 0, the first line of the cell.
        // The returned set belongs to the caller and is freed below.
        AtkAttributeSet* attributes = atk_text_get_run_attributes(ATK_TEXT(text), 0, &start, &end);
        for (GSList* a = attributes; a; a = a->next) {
            auto* attribute = static_cast<AtkAttribute*>(a->data);
            if (std::string(attribute->name) == "weight") weight = attribute->value;
        }
        atk_attribute_set_free(attributes);
    }
    // The child carries a reference of its own only when it was taken above. If text is the cell
    // itself, the next line releases it, and a second unref would be one too many.
    if (text != cell) g_object_unref(text);
    g_object_unref(cell);
    return weight;
}

// Turns a label's Pango attributes into text, so that two labels can be compared by look although
// each has its own list object. The list stays the label's property and is not released; the
// string is a new allocation and is. A label without attributes gives "".
std::string attributesOf(Gtk::Label& label) {
    PangoAttrList* attributes = gtk_label_get_attributes(label.gobj());
    if (!attributes) return "";
    gchar* text = pango_attr_list_to_string(attributes);
    std::string out = text;
    g_free(text);
    return out;
}

class HistoryTableLookTest : public HistoryTest, public ::testing::WithParamInterface<bool> {};

// Rows tall enough for their three lines with room around them; each place's
// city in bold; in the history the status selector labelled like the fields
// beside it.
TEST_P(HistoryTableLookTest, RowsAreNinetyToAHundredAndTenHighWithTheCityInBold) {
    // The parameter chooses the mode: true is the agenda, false the history.
    const bool agenda = GetParam();
    auto& page = showPage(agenda, 1400, 800);
    ASSERT_TRUE(page.showsTable());
    DataTable& table = *page.table();
    // Row areas are measured in the tree view's bin window, so the rows are measured once that
    // window is on screen.
    ASSERT_TRUE(waitFor([&] { return table.view().get_bin_window() && table.view().get_bin_window()->is_viewable(); }));
    settle();
    for (int position : {0, 1}) {
        Gdk::Rectangle area;
        // The background area spans the full row including its padding, which is the height a user
        // sees; the cell area would leave the padding out.
        table.view().get_background_area(Gtk::TreeModel::Path(std::to_string(position)), *table.view().get_column(0),
                                         area);
        EXPECT_GE(area.get_height(), 90) << position;
        EXPECT_LE(area.get_height(), 110) << position;
    }
    // 700 is Pango's bold weight. Columns 1 and 2 hold the origin and the destination.
    for (int column : {1, 2}) EXPECT_EQ(firstRunWeight(table, 0, column), "700") << column;
    if (agenda) return;
    LabelledChoice* selector = nullptr;
    forEachWidget(page, [&](Gtk::Widget& w) {
        // The callback can't end the walk, so the check for an unset selector keeps the first
        // match.
        if (auto* c = dynamic_cast<LabelledChoice*>(&w); c && !selector) selector = c;
    });
    ASSERT_NE(selector, nullptr);
    // Climbs from the entry to the field that holds both entry and label. The cast is checked, so
    // a change in that nesting fails the test here.
    auto* os = dynamic_cast<LabelledField*>(need(page, "history-os").get_parent()->get_parent());
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(attributesOf(selector->label()), attributesOf(os->label()));
}

INSTANTIATE_TEST_SUITE_P(Modes, HistoryTableLookTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Agenda" : "History"; });

struct AgendaLayoutCase {
    std::string name;
    // Size of the body below the top bar, as resizeBody takes it.
    int width, height;
    TransportHistoryPage::AgendaLayout layout;
};

class AgendaLayoutTest : public HistoryTest, public ::testing::WithParamInterface<AgendaLayoutCase> {};

// Shows the agenda at one body size and checks which of the three layouts it takes, then the
// measurements that belong to that layout.
TEST_P(AgendaLayoutTest, CalendarBesideAboveOrBehindAButton) {
    const auto& c = GetParam();
    auto& page = showPage(true, 1000, 700);
    resizeBody(page, c.width, c.height);
    using L = TransportHistoryPage::AgendaLayout;
    EXPECT_EQ(page.agendaLayout(), c.layout);
    auto& card = need(page, "agenda-calendar-card");
    EXPECT_EQ(isShown(card), c.layout != L::Button);
    // The range button takes the place of the calendar card, so exactly one of the two is visible
    // in each layout.
    EXPECT_EQ(isShown(need(page, "agenda-range")), c.layout == L::Button);
    using P = TransportHistoryPage;
    if (c.layout == L::Beside) {
        EXPECT_EQ(card.get_allocated_width(), P::kCalendarWidth);
        // The list takes the rest: the frame's margin around, the gap between.
        EXPECT_EQ(need(page, "agenda-list").get_allocated_width(),
                  c.width - 2 * P::kAgendaMargin - P::kCalendarWidth - P::kCalendarGap);
    }
    if (c.layout == L::Above) {
        EXPECT_EQ(card.get_allocated_height(), P::kCalendarAboveHeight);
        EXPECT_EQ(card.get_allocated_width(), c.width - 2 * P::kAgendaMargin);
    }
    if (c.layout == L::Button) {
        EXPECT_TRUE(hasText(need(page, "agenda-range"), "2025-05-01 — 2025-05-31"));
    }
    // The range has to be readable somewhere on the page in each layout, not just on the button.
    EXPECT_TRUE(hasText(page, "2025-05-01 — 2025-05-31"));
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
}

using L = TransportHistoryPage::AgendaLayout;
// Width is decided first: 780 puts the calendar beside the list even at a height of 480. Below
// that the height decides: 779x600 and 520x520 put it above, and one pixel less, 520x519, leaves
// only the button.
INSTANTIATE_TEST_SUITE_P(Breakpoints, AgendaLayoutTest,
                         ::testing::Values(AgendaLayoutCase{"Wide780ShortBeside", 780, 480, L::Beside},
                                           AgendaLayoutCase{"Narrow779Above", 779, 600, L::Above},
                                           AgendaLayoutCase{"High520Above", 520, 520, L::Above},
                                           AgendaLayoutCase{"High519Button", 520, 519, L::Button}),
                         [](const auto& info) { return info.param.name; });

// Goes from table to cards and back with a filter set. The list has to stay the same and the
// request count at one, since a new layout rebuilds the view from the rows already received.
TEST_F(HistoryTest, LayoutFollowsResizesAndKeepsTheFilters) {
    auto& page = showPage(false, 1000, 700);
    type(need(page, "history-guide"), "gt");
    // "gt" finds GT-100/A and gt-200. GT-300 matches too but is in progress, and the history still
    // shows finished ones only.
    EXPECT_EQ(shown(page), (Agendas{"12", "312"}));
    resizeBody(page, 500, 700);
    EXPECT_FALSE(page.showsTable());
    EXPECT_EQ(shown(page), (Agendas{"12", "312"}));
    EXPECT_NE(find(page, "history-card-12"), nullptr);
    resizeBody(page, 1000, 700);
    EXPECT_TRUE(page.showsTable());
    EXPECT_EQ(shown(page), (Agendas{"12", "312"}));
    EXPECT_EQ(server_->requests.size(), 1u);
}

// ---------------------------------------------------------------- filters

struct FilterCase {
    std::string name;
    // An empty text doesn't filter, and an empty status stands for all of them.
    std::string number, guide, search, status;
    Agendas expected;
};

class HistoryFilterTest : public HistoryTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(HistoryFilterTest, InputsAndStatusFilterTheReceivedList) {
    const auto& c = GetParam();
    auto& page = showPage(false);
    // Makes sure the page starts at "F", because the selector is looked up by a key that contains
    // the chosen code.
    ASSERT_EQ(page.state().filter.status, "F");
    // The key changes with the choice, for instance to "status-C-3", so the pointer is fetched
    // once before the status is set and kept from then on.
    auto* status = findAs<Gtk::ComboBoxText>(page, "status-F-3");
    ASSERT_NE(status, nullptr);
    status->set_active_id(c.status);
    type(need(page, "history-os"), c.number);
    type(need(page, "history-guide"), c.guide);
    type(need(page, "history-search"), c.search);
    EXPECT_EQ(shown(page), c.expected);
    // Filtering never asks the service.
    EXPECT_EQ(server_->requests.size(), 1u);
    if (c.expected.empty()) {
        EXPECT_TRUE(isShown(need(page, "history-empty")));
        EXPECT_TRUE(hasText(need(page, "history-empty"), "Sem dados"));
    }
}

// Traced over the six rows: "# 12" loses its hash and blank and is found in "12", "312" and
// "ab12", but not in "1 2". " Gt-" is trimmed and compared without case, so it finds three guides.
// "lisboa 2025-05-10" spans the origin city and the loading date, which rules out "77", whose
// Lisboa is the destination. "trânsito" appears only in the description of the row with code "K".
INSTANTIATE_TEST_SUITE_P(
    Rules, HistoryFilterTest,
    ::testing::Values(
        FilterCase{"NumberWithHashMatchesInsideNotAcrossBlanks", "# 12", "", "", "", {"12", "312", "ab12"}},
        FilterCase{"NumberIsCaseSensitive", "AB", "", "", "", {}},
        FilterCase{"GuideIgnoresCase", "", " Gt-", "", "", {"12", "312", "1 2"}},
        FilterCase{"SearchLowerCasedOverConsecutiveValues", "", "", "  LISBOA 2025-05-10 ", "", {"12", "312"}},
        FilterCase{"SearchOutsideTheVocabularyKeepsTheDescription", "", "", "trânsito", "", {"77"}},
        FilterCase{"FinishedStatusAndGuide", "", "x-", "", "F", {"45"}},
        FilterCase{"NothingMatches", "9", "", "", "", {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(HistoryTest, TypingOnAndErasingListWhatTheSameFilterListsAfresh) {
    // The screen narrows what it listed while a search grows and takes back
    // what it listed before when the search is erased: each step must list
    // exactly what the filter lists over the whole answer.
    auto& page = showPage(false);
    auto* status = findAs<Gtk::ComboBoxText>(page, "status-F-3");
    ASSERT_NE(status, nullptr);
    auto& search = need(page, "history-search");
    // The expected list comes from running listedTransports over all received rows with the page's
    // current filter, so it depends on nothing the page has kept from earlier steps.
    auto check = [&](const std::string& what) {
        std::vector<std::string> fresh;
        for (std::size_t r : listedTransports(page.rows(), page.state().filter))
            fresh.push_back(page.rows()[r].get("Agenda"));
        EXPECT_EQ(shown(page), fresh) << what;
    };
    // Covers growing one character at a time, a jump of several characters, going back to an
    // earlier search, clearing, and starting over with unrelated text. Each is a different way to
    // reuse a kept list or to have to drop it.
    for (const char* text : {"2", "20", "202", "2025-05-1", "202", "2", "", "l", "li", "lisboa", "li", ""}) {
        type(search, text);
        check(std::string("search \"") + text + "\"");
    }
    // Another status with the same search, then back: nothing listed under
    // one status is kept for the other.
    type(search, "2025");
    check("search 2025, finished");
    // "2025" is in the date of each row, so only the status separates the two lists: three
    // finished rows against six in all. A list carried over from the other status would differ at
    // once.
    status->set_active_id("");
    check("search 2025, every status");
    type(search, "2025-05-1");
    check("search 2025-05-1, every status");
    status->set_active_id("F");
    check("search 2025-05-1, finished");
    // This search was listed before under "F", and a longer one under both statuses since. Erasing
    // must bring back the finished rows.
    type(search, "2025");
    check("search 2025 again, finished");
}

TEST_F(HistoryTest, StatusSelectorOffersEveryCodeOnceAndFinishedAlways) {
    // No finished row: "F" is still offered, at the end, and chosen.
    server_->reply(okReply(historyAnswer({transport("1", "C", ""), transport("2", "K", ""), transport("3", "C", "")})));
    auto& page = showPage(false);
    auto* status = findAs<Gtk::ComboBoxText>(page, "status-F-3");
    ASSERT_NE(status, nullptr);
    std::vector<std::string> items;
    // Reads the items by choosing each in turn, which also changes the page's filter; the status
    // is set again before the list is checked. The codes arrive as C, K, C and are offered once
    // each, in order of first appearance, after "Todas".
    for (int i = 0; i < 4; ++i) {
        status->set_active(i);
        items.push_back(status->get_active_text());
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Todas", "Em curso", "Em trânsito", "Finalizado"}));
    // Index 1 is "Em curso", code "C". The filter, the widget's key and the list all have to
    // follow.
    status->set_active(1);
    EXPECT_EQ(page.state().filter.status, "C");
    EXPECT_EQ(identityOf(*status), "status-C-3");
    EXPECT_EQ(shown(page), (Agendas{"1", "3"}));
    // The selector is named by its label.
    EXPECT_EQ(accessibleNameOf(*status), "Estado");
}

TEST_F(HistoryTest, ClearEmptiesTheInputsAndShowsEveryStatusSearchRereadsThem) {
    auto& page = showPage(false);
    type(need(page, "history-guide"), "GT");
    type(need(page, "history-os"), "3");
    // Both inputs apply together with the status: of the finished "gt" rows only 312 has a 3 in
    // its number.
    EXPECT_EQ(shown(page), (Agendas{"312"}));
    ASSERT_TRUE(click(need(page, "history-clear")));
    for (const char* key : {"history-guide", "history-os", "history-search"})
        EXPECT_EQ(findAs<Gtk::Entry>(page, key)->get_text(), "") << key;
    // Clearing goes to every status and not back to the initial "F", so all six rows appear.
    EXPECT_EQ(shown(page), (Agendas{"12", "312", "1 2", "45", "77", "ab12"}));
    // The key holds the chosen code between its hyphens, and that code is now empty.
    EXPECT_NE(find(page, "status--3"), nullptr);
    // The search button reads what the inputs hold, and sends nothing.
    findAs<Gtk::Entry>(page, "history-search")->grab_focus();
    ASSERT_TRUE(click(need(page, "history-apply")));
    // The focus was put into the search entry first, so this shows that the click took it away.
    EXPECT_FALSE(findAs<Gtk::Entry>(page, "history-search")->has_focus());
    EXPECT_EQ(server_->requests.size(), 1u);
    // The fields are named by their labels.
    EXPECT_EQ(accessibleNameOf(need(page, "history-os")), "OS");
    EXPECT_EQ(accessibleNameOf(need(page, "history-guide")), "Guia de transporte");
    EXPECT_EQ(accessibleNameOf(need(page, "history-search")), "Pesquisar");
}

TEST_F(HistoryTest, ServiceTextIsShownAsTextNeverAsMarkup) {
    auto row = transport("5", "F", "<i>g</i>");
    // The binding is by reference, so the assignment changes the record itself.
    for (auto& [k, v] : row)
        if (k == "Nome_Origem") v = "<b>x</b>";
    server_->reply(okReply(historyAnswer({row})));
    // At 500 pixels the history shows cards, so the text ends up in labels, where Pango markup
    // would take effect if it were parsed.
    auto& page = showPage(false, 500, 700);
    // The angle brackets themselves have to be visible. Parsed as markup they would disappear and
    // leave a plain "x".
    EXPECT_TRUE(hasText(page, "<b>x</b>"));
    EXPECT_TRUE(hasText(page, "<i>g</i>"));
}

// ---------------------------------------------------------------- agenda

TEST_F(HistoryTest, AgendaShowsTheMonthAndADayPickedInTheCalendar) {
    auto& page = showPage(true, 1000, 700);
    EXPECT_EQ(parameter(*server_, "Data_Inicio"), "2025-05-01");
    EXPECT_EQ(parameter(*server_, "Data_Fim"), "2025-05-31");
    // The agenda starts without a status filter, so all six rows are listed, unlike in the
    // history.
    EXPECT_EQ(shown(page), (Agendas{"12", "312", "1 2", "45", "77", "ab12"}));
    auto& calendar = need(page, "agenda-calendar");
    ASSERT_TRUE(click(need(calendar, "calendar-day-11")));
    EXPECT_EQ(findAs<Gtk::Label>(page, "agenda-heading")->get_text(), "2025-05-11");
    // A date with a time of day is not that day's date text.
    EXPECT_EQ(shown(page), (Agendas{"1 2", "77"}));
    ASSERT_TRUE(click(need(page, "agenda-all")));
    EXPECT_EQ(findAs<Gtk::Label>(page, "agenda-heading")->get_text(), "2025-05-01 — 2025-05-31");
    EXPECT_EQ(shown(page).size(), 6u);
    // Picking a day and going back to the whole month only filter the rows already received.
    EXPECT_EQ(server_->requests.size(), 1u);

    // Another month reads that month.
    ASSERT_TRUE(click(need(calendar, "calendar-next")));
    // The request count is part of the condition because the page may still be Ready from the
    // first answer when the wait begins.
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready && server_->requests.size() == 2; }));
    EXPECT_EQ(parameter(*server_, "Data_Inicio"), "2025-06-01");
    EXPECT_EQ(parameter(*server_, "Data_Fim"), "2025-06-30");
    // The picked day belonged to May, so changing the month drops it.
    EXPECT_FALSE(page.state().filter.day.has_value());
}

TEST_F(HistoryTest, TheFirstTransportIsAFewTabStopsAwayInTheAgenda) {
    auto& page = showPage(true, 1000, 700);
    ASSERT_EQ(shown(page).size(), 6u);
    // The controls Tab stops at, in order, up to the first transport card.
    std::vector<std::string> before;
    bool reached = false;
    // Walks the widget tree in order as a substitute for pressing Tab, skipping whatever can't
    // take the focus, isn't drawn or is insensitive.
    forEachWidget(page, [&](Gtk::Widget& w) {
        if (reached || !w.get_can_focus() || !w.get_is_drawable() || !w.is_sensitive()) return;
        const std::string key = identityOf(w);
        // The hyphen after "card" matters: a transport's key continues with its number, while
        // "agenda-calendar-card" ends there and must not end the walk early.
        if (key.find("-card-") != std::string::npos) reached = true;
        else before.push_back(key);
    });
    ASSERT_TRUE(reached);
    // The app bar (back, refresh, export, documents, print), the month's arrows and its one day
    // stop, the "all" button: not a stop per day.
    EXPECT_LE(before.size(), 12u) << ::testing::PrintToString(before);
    EXPECT_EQ(std::count(before.begin(), before.end(), "calendar-previous"), 1);
    // rfind with position 0 tests for a prefix. Only one day of the month may take the focus; with
    // a stop for each day it would take some thirty presses of Tab to get past the calendar.
    EXPECT_EQ(std::count_if(before.begin(), before.end(),
                            [](const std::string& k) { return k.rfind("calendar-day-", 0) == 0; }),
              1);
}

TEST_F(HistoryTest, AgendaButtonPicksADayAndReadsItsMonth) {
    auto& page = showPage(true, 1000, 700);
    // 500x400 is below both limits, so the calendar is hidden and only the range button is left.
    resizeBody(page, 500, 400);
    ASSERT_TRUE(click(need(page, "agenda-range")));
    Gtk::Widget* dialog = nullptr;
    // The picker is a window of its own, so it is searched for outside the page and has to be
    // waited for.
    ASSERT_TRUE(waitFor([&] { return (dialog = findAnywhere("agenda-picker")) != nullptr; }));
    auto* calendar = findAs<MonthCalendar>(*dialog, "agenda-picker-calendar");
    ASSERT_NE(calendar, nullptr);
    // Opens on the range start.
    EXPECT_EQ(calendar->selected(), (CalendarDate{2025, 5, 1}));
    calendar->select({2025, 2, 11});
    ASSERT_TRUE(click(need(*dialog, "agenda-picker-ok")));
    ASSERT_TRUE(waitFor([&] { return server_->requests.size() == 2 && page.phase() == LoadPhase::Ready; }));
    // The request covers the whole month of the picked day, 28 days in February 2025, while the
    // heading shows that the list is narrowed to the day itself.
    EXPECT_EQ(parameter(*server_, "Data_Inicio"), "2025-02-01");
    EXPECT_EQ(parameter(*server_, "Data_Fim"), "2025-02-28");
    EXPECT_EQ(findAs<Gtk::Label>(page, "agenda-heading")->get_text(), "2025-02-11");
}

struct PickCase {
    std::string name;
    // True picks the start of the range, false the end.
    bool start;
    CalendarDate picked;
    std::string expectedStart, expectedEnd;
};

class HistoryPickTest : public HistoryTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(HistoryPickTest, PickedBoundReloadsAndAnEndBeforeTheStartBecomesTheStart) {
    const auto& c = GetParam();
    auto& page = showPage(false);
    // Opened on 31 May 2025: three months back, carried, to tomorrow.
    EXPECT_EQ(parameter(*server_, "Data_Inicio"), "2025-03-03");
    // Three months before 31 May would be 31 February. February 2025 has 28 days, so the three
    // left over carry to 3 March. The end is the day after kToday.
    EXPECT_EQ(parameter(*server_, "Data_Fim"), "2025-06-01");
    EXPECT_TRUE(hasText(need(page, "history-start"), "Início\n2025-03-03"));
    type(need(page, "history-guide"), "gt");
    ASSERT_TRUE(click(need(page, c.start ? "history-start" : "history-end")));
    Gtk::Widget* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = findAnywhere("history-picker")) != nullptr; }));
    auto* calendar = findAs<MonthCalendar>(*dialog, "history-picker-calendar");
    // The calendar opens on the bound being changed, not on today.
    EXPECT_EQ(calendar->selected(), c.start ? (CalendarDate{2025, 3, 3}) : (CalendarDate{2025, 6, 1}));
    calendar->select(c.picked);
    ASSERT_TRUE(click(need(*dialog, "history-picker-ok")));
    ASSERT_TRUE(waitFor([&] { return server_->requests.size() == 2 && page.phase() == LoadPhase::Ready; }));
    EXPECT_EQ(parameter(*server_, "Data_Inicio"), c.expectedStart);
    EXPECT_EQ(parameter(*server_, "Data_Fim"), c.expectedEnd);
    // The filters survive the reload.
    EXPECT_EQ(findAs<Gtk::Entry>(page, "history-guide")->get_text(), "gt");
    EXPECT_EQ(shown(page), (Agendas{"12", "312"}));
}

// The first two cases move one bound and leave the other. In the third, 1 February lies before the
// start of 3 March, so the end becomes 3 March and the range is a single day.
INSTANTIATE_TEST_SUITE_P(Bounds, HistoryPickTest,
                         ::testing::Values(PickCase{"Start", true, {2025, 1, 15}, "2025-01-15", "2025-06-01"},
                                           PickCase{"End", false, {2025, 4, 30}, "2025-03-03", "2025-04-30"},
                                           PickCase{"EndBeforeStart", false, {2025, 2, 1}, "2025-03-03", "2025-03-03"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HistoryTest, CancellingAPickerChangesNothing) {
    auto& page = showPage(false);
    ASSERT_TRUE(click(need(page, "history-end")));
    Gtk::Widget* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = findAnywhere("history-picker")) != nullptr; }));
    // The selection is changed before cancelling, so the test would notice a page that takes over
    // the calendar's date without the confirmation.
    findAs<MonthCalendar>(*dialog, "history-picker-calendar")->select({2025, 4, 2});
    ASSERT_TRUE(click(need(*dialog, "history-picker-cancel")));
    ASSERT_TRUE(waitFor([&] { return findAnywhere("history-picker") == nullptr; }));
    settle();
    EXPECT_EQ(server_->requests.size(), 1u);
    EXPECT_EQ(isoDate(page.state().range.end), "2025-06-01");
}

// ---------------------------------------------------------------- loading states

TEST_F(HistoryTest, FailureShowsTheReadErrorAndRetryReadsTheSameRange) {
    server_->reply({500, "text/html", "<html>down</html>", false});
    auto& page = showPage(false);
    ASSERT_EQ(page.phase(), LoadPhase::Failed);
    auto& error = need(page, "history-error");
    EXPECT_TRUE(hasText(error, std::string(RequestTexts("PT")["readError"])));
    EXPECT_TRUE(hasText(need(page, "history-retry"), "Tentar novamente"));
    // The retry is a text button: words only, no fill and no icon.
    auto& retry = *findAs<Gtk::Button>(page, "history-retry");
    EXPECT_TRUE(retry.get_style_context()->has_class("carrimo-text"));
    EXPECT_FALSE(retry.get_style_context()->has_class("carrimo-filled"));
    EXPECT_EQ(retry.get_image(), nullptr);
    EXPECT_FALSE(findAs<ErrorState>(page, "history-error")->icon().get_visible());
    // The new answer has to be in place before the click, because the retry sends its request
    // straight away.
    server_->reply(okReply(historyAnswer(sixTransports())));
    ASSERT_TRUE(click(need(page, "history-retry")));
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
    EXPECT_EQ(server_->requests.size(), 2u);
    // The retry repeats the range of the failed request, and the status filter is still "F"
    // afterwards.
    EXPECT_EQ(parameter(*server_, "Data_Inicio"), "2025-03-03");
    EXPECT_EQ(shown(page), (Agendas{"12", "312", "45"}));
}

// A picture of the read failure: the text over a text button.
TEST_F(HistoryTest, ScreenshotsOfTheReadFailure) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    server_->reply({500, "text/html", "<html>down</html>", false});
    auto& page = showPage(false, 800, 500);
    ASSERT_EQ(page.phase(), LoadPhase::Failed);
    savePicture(window(), folder, "history-error");
}

TEST_F(HistoryTest, AnAbsentListIsEmpty) {
    server_->reply(okReply(historyAnswer({})));
    auto& page = showPage(true);
    // An answer without records counts as a successful read, so the page shows its empty state and
    // not the error.
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    EXPECT_TRUE(isShown(need(page, "agenda-empty")));
    EXPECT_TRUE(hasText(page, "Sem dados"));
}

TEST_F(HistoryTest, OnlyTheNewestAnswerIsShown) {
    // The last field set to true makes the server hold requests open until releaseAll answers
    // them.
    server_->reply({200, "text/xml; charset=utf-8", "", true});
    auto& page = show(std::make_unique<TransportHistoryPage>(ScreenInputs{.session = session()}, TransportList::History,
                                                             TransportHistoryOptions{.today = kToday}));
    // The first request has to be held before the reply is changed below, or it would get the new
    // answer as well.
    ASSERT_TRUE(waitFor([&] { return server_->heldCount() == 1; }));
    EXPECT_NE(find(page, "history-progress"), nullptr);
    server_->reply(okReply(historyAnswer({transport("2", "F", "new")})));
    ASSERT_TRUE(click(need(page, "history-refresh")));
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
    EXPECT_EQ(shown(page), Agendas{"2"});
    // The first request's answer comes last and is dropped.
    server_->releaseAll(okReply(historyAnswer(sixTransports())));
    // An empty held count means that the server has sent the answer, not that the page has handled
    // it. The extra main loop rounds below give a late callback the chance to run before the list
    // is checked.
    ASSERT_TRUE(waitFor([&] { return server_->heldCount() == 0; }));
    settle();
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(shown(page), Agendas{"2"});
    // The raw rows are checked too: a dropped answer must not even replace the data behind the
    // list, which would then hold six rows.
    EXPECT_EQ(page.rows().size(), 1u);
}

TEST_F(HistoryTest, ATransportOpensItsDetailOnTheFrameAndBackKeepsTheList) {
    // Each run gets a preferences folder of its own. The returned name has to be released with
    // g_free, so it is copied into a string first.
    gchar* dir = g_dir_make_tmp("carrimo-history-XXXXXX", nullptr);
    std::string folder = dir;
    g_free(dir);
    platform().preferences = std::make_shared<PreferencesFile>(folder);
    platform().version = std::make_shared<BuildVersion>();
    auto& shell = show(std::make_unique<Shell>(ShellInputs{session(), [] {}, [](std::string) {}}), 1200, 720);
    ASSERT_TRUE(click(need(shell, "menu-history")));
    auto* history = dynamic_cast<TransportHistoryPage*>(shell.content());
    ASSERT_NE(history, nullptr);
    // Waits for the table as well as for the data, because the row is opened through the table
    // below.
    ASSERT_TRUE(waitFor([&] { return history->phase() == LoadPhase::Ready && history->table(); }));
    settle();
    type(need(*history, "history-guide"), "gt");
    ASSERT_TRUE(history->showsTable());
    // With "gt" typed, the table holds 12 and 312, so path "1" is 312.
    history->table()->view().set_cursor(Gtk::TreePath("1"));
    ASSERT_TRUE(history->table()->activateCursorRow());
    ASSERT_EQ(shell.depth(), 2u);
    auto* detail = dynamic_cast<TransportDetailPage*>(shell.top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->agenda(), "312");
    EXPECT_TRUE(shell.back());
    settle();
    EXPECT_EQ(shell.depth(), 1u);
    // The same pointer means that the history stayed alive under the detail and wasn't built
    // again, which is why its filter is still set.
    EXPECT_EQ(shell.content(), history);
    EXPECT_EQ(shown(*history), (Agendas{"12", "312"}));
    std::filesystem::remove_all(folder);
}

TEST_F(HistoryTest, ALateAnswerAfterLeavingChangesNothing) {
    gchar* dir = g_dir_make_tmp("carrimo-history-XXXXXX", nullptr);
    std::string folder = dir;
    g_free(dir);
    platform().preferences = std::make_shared<PreferencesFile>(folder);
    platform().version = std::make_shared<BuildVersion>();
    server_->reply({200, "text/xml; charset=utf-8", "", true});
    auto& shell = show(std::make_unique<Shell>(ShellInputs{session(), [] {}, [](std::string) {}}), 1200, 720);
    ASSERT_TRUE(click(need(shell, "menu-agenda")));
    // Makes sure that the agenda's request is really under way before the page is left.
    ASSERT_TRUE(waitFor([&] { return server_->heldCount() == 1; }));
    // The history is answered at once; the agenda's answer arrives after it left.
    server_->reply(okReply(historyAnswer({transport("9", "F", "")})));
    ASSERT_TRUE(click(need(shell, "menu-history")));
    auto* history = dynamic_cast<TransportHistoryPage*>(shell.content());
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(waitFor([&] { return history->phase() == LoadPhase::Ready; }));
    server_->releaseAll(okReply(historyAnswer(sixTransports())));
    ASSERT_TRUE(waitFor([&] { return server_->heldCount() == 0; }));
    settle();
    EXPECT_EQ(shell.content(), history);
    // The agenda's late answer has six rows, and none of them may show up in the history's list.
    EXPECT_EQ(shown(*history), Agendas{"9"});
    EXPECT_EQ(find(shell, "agenda"), nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(HistoryTest, AnotherLanguageReadsAgainAndKeepsTheFilters) {
    auto& page = showPage(false);
    type(need(page, "history-guide"), "gt");
    // Setting a session with the same language must not cause another read; only the change to
    // "GB" below does.
    page.setSession(session("PT"));
    settle();
    EXPECT_EQ(server_->requests.size(), 1u);
    page.setSession(session("GB"));
    ASSERT_TRUE(waitFor([&] { return server_->requests.size() == 2 && page.phase() == LoadPhase::Ready; }));
    EXPECT_EQ(lastLanguage(*server_), "GB");
    EXPECT_EQ(page.topBar().titleLabel().get_text(), ClientTexts("GB")["history"]);
    EXPECT_EQ(findAs<Gtk::Entry>(page, "history-guide")->get_text(), "gt");
    EXPECT_EQ(shown(page), (Agendas{"12", "312"}));
    ASSERT_TRUE(click(need(page, "history-back")));
    EXPECT_EQ(backs_, 1);
}

// ---------------------------------------------------------------- export

TEST_F(HistoryTest, ExportWritesTheListedRowsWithAHeaderInTheSessionLanguage) {
    auto row = transport("88", "F", "=cmd()");
    server_->reply(okReply(historyAnswer({row, transport("12", "F", "GT-1"), transport("5", "C", "GT-2")})));
    auto& page = showPage(false);
    EXPECT_NE(find(page, "history-export"), nullptr);
    // "cmd" occurs only in the guide of 88, so the export has to leave out the other two received
    // rows.
    type(need(page, "history-search"), "cmd");
    std::string csv = page.csv();
    // The byte order mark is a literal of its own because the F of "Frete" is a hex digit and
    // would otherwise become part of the last escape. The guide gets a leading apostrophe so that
    // a spreadsheet reads it as text and not as a formula. Fields with commas are quoted, lines
    // end in CRLF, and the last column is empty because the record has no value for it.
    std::string expected =
        "\xEF\xBB\xBF"
        "Frete,Estado,Guia de transporte,Origem,Data de carga,Destino,Fim,Tipo de carga,Quantidade,Matrícula,"
        "Reboques\r\n"
        "88,Finalizado,\"'=cmd()\",\"Armazém Norte, Lisboa, PT\",2025-05-10,\"Cliente Sul, Madrid, ES\",2025-05-12,"
        "Paletes,12,12-AB-34,\r\n";
    EXPECT_EQ(csv, expected);
}

// ---------------------------------------------------------------- pictures

TEST_F(HistoryTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    sim::Options options;
    // The simulator and the page get the same fixed day, 20 May 2025, so its data falls into the
    // range the page asks for and the pictures don't change with the date.
    options.today = std::chrono::sys_days(std::chrono::year_month_day(std::chrono::year(2025), std::chrono::month(5),
                                                                      std::chrono::day(20)));
    sim::CarrierSim simulator(options);
    // Replaces the addresses set in SetUp, so these pages talk to the simulator and not to
    // server_. TearDown resets them.
    ApiEndpoint::setAddressesForTests(simulator.serviceAddress(), simulator.testServiceAddress());
    Session s;
    {
        // A real sign-in against the simulator gives the session.
        auto task = TransportService::login(sim::kDemoUser, sim::kDemoPassword);
        s = await(task);
    }
    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };
    CalendarDate today{2025, 5, 20};
    {
        auto& page = show(std::make_unique<TransportHistoryPage>(ScreenInputs{.session = s}, TransportList::Agenda,
                                                                 TransportHistoryOptions{.today = today}),
                          1100, 720);
        ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
        shoot("agenda-wide");
        window().resize(420, 800);
        // 420 pixels is too narrow for the calendar beside the list and 800 is high enough to keep
        // it above. The picture waits until that layout is in place.
        ASSERT_TRUE(waitFor([&] { return page.agendaLayout() == TransportHistoryPage::AgendaLayout::Above; }));
        ASSERT_TRUE(click(need(need(page, "agenda-calendar"), "calendar-day-14")));
        shoot("agenda-narrow");
    }
    // Takes the agenda out of the window before the next page goes in, and the size is set back
    // from the narrow one.
    window().remove();
    window().resize(1100, 720);
    auto& page = show(std::make_unique<TransportHistoryPage>(ScreenInputs{.session = s}, TransportList::History,
                                                             TransportHistoryOptions{.today = today}),
                      1100, 720);
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
    type(need(page, "history-search"), "lisboa");
    shoot("history-filters");
}

}  // namespace
}  // namespace carrimo
