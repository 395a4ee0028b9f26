// The responsive list under a real display: table, cards or the empty state
// by the list's own width, only the shown one made, cards a step at a time,
// and a resize switching back and forth without losing what is listed.
#include <gtkmm.h>

#include "screens/kit/responsive_list.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Shows a list that presents the same rows as a table, as cards or as an empty text, and checks
// which of these exists at a given width. The fixture supplies the row names, the builder of each
// card and a record of every layout the list chose; the list reads the names back through
// callbacks, so names and list have to stay together. Rows are passed as a total and a list of row
// indexes in the order to show. Tests then resize the window or scroll and wait for the list to
// react.
class ResponsiveListTest : public GtkTest {
protected:
    ResponsiveList& showList(int width, std::size_t rows, std::vector<std::size_t> listed) {
        names_.clear();
        // Filled before the list is made, because its callbacks look names up by row index.
        for (std::size_t r = 0; r < rows; ++r) names_.push_back("Row " + std::to_string(r));
        auto list = std::make_unique<ResponsiveList>(ResponsiveList::Parts{
            .key = "things",
            .tableFrom = 500,
            .columns = {{.title = "Name", .text = [this](std::size_t r) { return names_[r]; }, .bold = true}},
            .card = [this](std::size_t r) -> Gtk::Widget& {
                auto* label = Gtk::make_managed<Gtk::Label>(names_[r]);
                // The key carries the row index, not the position on screen, so a test can ask for
                // one particular row.
                setIdentity(*label, "thing-" + std::to_string(r));
                // Each step of cards more than fills the view, so scrolling reaches for more.
                label->set_size_request(-1, 100);
                return *label;
            },
            .emptyText = "Nothing here",
            .cardsKey = "things-cards",
            .cardsPerStep = 5,
            .chosen = [this](bool table) { chosen_.push_back(table); }});
        list->show(rows, std::move(listed));
        return show(std::move(list), width, 400);
    }
    std::vector<std::string> names_;
    // One entry for each choice of layout, true for the table.
    std::vector<bool> chosen_;
};

// The name becomes the last part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct WidthCase {
    std::string name;
    int width;
    bool table;
};

class ResponsiveListWidthTest : public ResponsiveListTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(ResponsiveListWidthTest, TableFromItsBreakpointCardsBelowOnlyTheShownOneMade) {
    const auto& c = GetParam();
    auto& list = showList(c.width, 20, {3, 1, 7});
    EXPECT_EQ(list.showsTable(), c.table);
    // Exactly one entry: the list did not start with one layout and then change to the other.
    EXPECT_EQ(chosen_, std::vector<bool>{c.table});
    EXPECT_EQ(find(list, "things-table") != nullptr, c.table);
    EXPECT_EQ(find(list, "things-cards") != nullptr, !c.table);
    EXPECT_EQ(find(list, "things-empty"), nullptr);
    if (c.table) {
        ASSERT_NE(list.table(), nullptr);
        EXPECT_EQ(list.table()->shownCount(), 3u);
        // The order given is kept and not sorted, so row 3 comes first.
        EXPECT_EQ(list.table()->rowAt(0), 3u);
        EXPECT_TRUE(isShown(*list.table()));
    } else {
        // Three rows fit in the first step of five, so all their cards are there at once.
        EXPECT_EQ(list.cardsMade(), 3u);
        EXPECT_TRUE(isShown(need(list, "thing-7")));
        EXPECT_EQ(find(list, "thing-0"), nullptr);
    }
}

// The breakpoint belongs to the table: 500 gives the table and 499 the cards.
INSTANTIATE_TEST_SUITE_P(Widths, ResponsiveListWidthTest,
                         ::testing::Values(WidthCase{"Wide", 800, true}, WidthCase{"AtTheBreakpoint", 500, true},
                                           WidthCase{"OnePixelNarrower", 499, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ResponsiveListTest, NothingListedShowsTheEmptyTextAndRowsBringTheListBack) {
    // Four rows exist but none is listed; what counts for the empty text is the listed ones.
    auto& list = showList(800, 4, {});
    EXPECT_TRUE(isShown(need(list, "things-empty")));
    EXPECT_TRUE(hasText(need(list, "things-empty"), "Nothing here"));
    list.show(4, {2});
    settle();
    ASSERT_NE(list.table(), nullptr);
    EXPECT_TRUE(isShown(*list.table()));
    // The empty text stays among the widgets and is only hidden, so need() still finds it.
    EXPECT_FALSE(isShown(need(list, "things-empty")));
}

TEST_F(ResponsiveListTest, CardsComeAStepAtATimeAndAResizeSwitchesBothWays) {
    // The lambda is called on the spot and lists rows 0 to 99 in order.
    auto& list = showList(300, 100, [] {
        std::vector<std::size_t> all(100);
        for (std::size_t r = 0; r < all.size(); ++r) all[r] = r;
        return all;
    }());
    EXPECT_FALSE(list.showsTable());
    EXPECT_LT(list.cardsMade(), 100u);
    // A step of five cards, each 100 high, is more than the 400 high window, so the first step
    // alone can be scrolled.
    EXPECT_GE(list.cardsMade(), 5u);
    // Scrolled to the end, the rest follow.
    auto adjustment = findAs<Gtk::ScrolledWindow>(list, "things-cards")->get_vadjustment();
    // At five cards a step the remaining 95 need at most 19 rounds; the limit of 50 makes a list
    // that stops growing fail instead of looping for ever.
    for (int i = 0; i < 50 && list.cardsMade() < 100; ++i) {
        // Once the cards just made have grown the scrolled length.
        waitFor([&] { return adjustment->get_value() + adjustment->get_page_size() < adjustment->get_upper(); },
                std::chrono::seconds(2));
        // The adjustment limits this to the upper end less the page size, which is the very
        // bottom.
        adjustment->set_value(adjustment->get_upper());
        settle();
    }
    EXPECT_EQ(list.cardsMade(), 100u);

    window().resize(800, 400);
    ASSERT_TRUE(waitFor([&] { return list.showsTable(); }));
    EXPECT_EQ(list.table()->shownCount(), 100u);
    window().resize(300, 400);
    ASSERT_TRUE(waitFor([&] { return !list.showsTable(); }));
    // One entry for the start and one for each switch, so resizing did not choose the same layout
    // twice.
    EXPECT_EQ(chosen_, (std::vector<bool>{false, true, false}));
    // Made anew from the first card, the view at the top.
    EXPECT_EQ(adjustment->get_value(), 0);
    EXPECT_NE(find(list, "thing-0"), nullptr);
}

TEST_F(ResponsiveListTest, MakeAllPutsEachPartThereBeforeItIsShown) {
    auto list = std::make_unique<ResponsiveList>(ResponsiveList::Parts{.key = "all",
                                                                       .columns = {{.title = "Name"}},
                                                                       .card = nullptr,
                                                                       .emptyText = "None",
                                                                       .cardsKey = "all-cards"});
    // The list was never put in a window or given rows, so without this call nothing would have
    // settled which part to make. With no rows no card is built either, which is why the card
    // builder can be null.
    list->makeAll();
    EXPECT_NE(find(*list, "all-table"), nullptr);
    EXPECT_NE(find(*list, "all-cards"), nullptr);
    EXPECT_NE(find(*list, "all-empty"), nullptr);
}

}  // namespace
}  // namespace carrimo
