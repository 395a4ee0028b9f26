// The data table under a real display: cells read from the screen's rows only
// while drawn, filters swapped in at once, banding, two-line cells, keyboard
// and screen-reader activation, per-row buttons and the identity key.
#include <gtkmm.h>

#include <cairomm/surface.h>

#include <set>

#include "screens/kit/data_table.h"
#include "screens/kit/theme.h"
#include "tests/support/ui_steps.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

struct Item {
    std::string name, city, country, amount;
    bool invoice;
};

std::vector<Item> makeItems(std::size_t n) {
    static const char* cities[] = {"Lisboa", "Porto", "Madrid", "Vigo", "Lyon"};
    static const char* countries[] = {"PT", "PT", "ES", "ES", "FR"};
    std::vector<Item> items;
    for (std::size_t i = 0; i < n; ++i)
        items.push_back({"Row " + std::to_string(i), cities[i % 5], countries[i % 5],
                         std::to_string(i) + ",00 €", i % 3 != 1});
    return items;
}

class TableTest : public GtkTest {
protected:
    // Columns over `items_`, counting every cell read.
    std::vector<TableColumn> columns(bool twoLine = false) {
        std::vector<TableColumn> c;
        c.push_back({.title = "Name",
                     .text =
                         [this](std::size_t r) {
                             reads_.insert(r);
                             return items_[r].name;
                         },
                     .bold = true});
        if (twoLine) c.back().detail = [this](std::size_t r) { return items_[r].city; };
        c.push_back({.title = "Place",
                     .kind = CellKind::Place,
                     .text = [this](std::size_t r) { return items_[r].city; },
                     .country = [this](std::size_t r) { return items_[r].country; }});
        c.push_back({.title = "Amount", .kind = CellKind::Money, .text = [this](std::size_t r) { return items_[r].amount; }});
        c.push_back({.title = "",
                     .kind = CellKind::IconButton,
                     .text = [this](std::size_t r) { return items_[r].invoice ? "Invoice of " + items_[r].name : ""; },
                     .icon = "document-open-symbolic",
                     .onPress = [this](std::size_t r) { pressed_.push_back(r); },
                     .width = 48});
        return c;
    }

    DataTable& showTable(std::size_t rows, bool twoLine = false, int height = 400) {
        items_ = makeItems(rows);
        auto& table = show(std::make_unique<DataTable>("test-table", columns(twoLine)), 700, height);
        table.onActivate([this](std::size_t r) { activated_.push_back(r); });
        table.setRows(items_.size());
        settle();
        return table;
    }

    // What a screen reader reads in a cell (the text part of a flag-and-text cell).
    static std::string cellName(DataTable& table, int position, int column) {
        AtkObject* view = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
        AtkObject* cell = atk_table_ref_at(ATK_TABLE(view), position, column);
        if (!cell) return "<none>";
        const char* name = atk_object_get_name(cell);
        std::string out = name ? name : "";
        if (out.empty() && atk_object_get_n_accessible_children(cell) > 1) {
            AtkObject* text = atk_object_ref_accessible_child(cell, 1);
            if (const char* inner = atk_object_get_name(text)) out = inner;
            g_object_unref(text);
        }
        g_object_unref(cell);
        return out;
    }

    // A pixel of the view's rows as drawn on the display (bin window coordinates).
    static std::uint32_t pixel(Gtk::TreeView& view, int x, int y) {
        redrawNow(view);
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(view.get_bin_window()->gobj(), x, y, 1, 1);
        if (!shot) return 0xFFFFFFFFu;
        const guchar* p = gdk_pixbuf_get_pixels(shot);
        std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        g_object_unref(shot);
        return rgb;
    }

    static Gdk::Rectangle rowArea(DataTable& table, int position) {
        Gdk::Rectangle area;
        table.view().get_background_area(Gtk::TreeModel::Path(std::to_string(position)), *table.view().get_column(0),
                                         area);
        return area;
    }

    std::vector<Item> items_;
    std::set<std::size_t> reads_;
    std::vector<std::size_t> activated_, pressed_;
};

TEST_F(TableTest, CellsAreReadFromTheRowsOnlyWhileShown) {
    auto& table = showTable(10000);
    ASSERT_EQ(table.shownCount(), 10000u);
    // A 400-pixel view asks for its first rows, not for all 10,000.
    EXPECT_FALSE(reads_.empty());
    EXPECT_LT(reads_.size(), 60u);
    EXPECT_EQ(reads_.count(0), 1u);

    reads_.clear();
    auto adjustment = table.get_vadjustment();
    adjustment->set_value(adjustment->get_upper());
    ASSERT_TRUE(waitFor([&] { return reads_.count(9999) == 1; }));
    EXPECT_LT(reads_.size(), 60u);
    EXPECT_EQ(reads_.count(0), 0u);

    // A row changed in place shows its new text once drawn again.
    items_[9999].name = "Changed";
    table.refreshCells();
    ASSERT_TRUE(waitFor([&] { return cellName(table, 9999, 0) == "Changed"; }));
}

TEST_F(TableTest, FilterSwapsTheShownRowsWithoutRebuildingWidgets) {
    auto& table = showTable(1000);
    Gtk::TreeView* view = &table.view();
    Gtk::TreeViewColumn* firstColumn = table.view().get_column(0);

    table.filter({999, 5, 42, 1000, 77777, 6});  // indices past the rows are dropped
    settle();
    EXPECT_EQ(&table.view(), view);
    EXPECT_EQ(table.view().get_column(0), firstColumn);
    ASSERT_EQ(table.shownCount(), 4u);
    const std::pair<int, std::string> shown[] = {{0, "Row 999"}, {1, "Row 5"}, {2, "Row 42"}, {3, "Row 6"}};
    for (const auto& [position, name] : shown) {
        EXPECT_EQ(table.rowAt(std::size_t(position)), std::stoul(name.substr(4)));
        EXPECT_EQ(cellName(table, position, 0), name) << position;
    }
    EXPECT_EQ(cellName(table, 0, 1), "Lyon");  // row 999 is the fifth city
    EXPECT_EQ(cellName(table, 0, 2), "999,00 €");
    EXPECT_EQ(table.view().get_model()->children().size(), 4u);

    table.filter({});
    settle();
    EXPECT_EQ(table.shownCount(), 0u);
    EXPECT_EQ(table.view().get_model()->children().size(), 0u);

    table.clearFilter();
    settle();
    EXPECT_EQ(table.shownCount(), 1000u);
    EXPECT_EQ(cellName(table, 3, 0), "Row 3");
}

TEST_F(TableTest, FilteringToTheRowsAlreadyShownKeepsTheModelAndTheScroll) {
    auto& table = showTable(1000);
    std::vector<std::size_t> evens;
    for (std::size_t r = 0; r < 1000; r += 2) evens.push_back(r);
    table.filter(evens);
    settle();
    GtkTreeModel* model = gtk_tree_view_get_model(table.view().gobj());
    auto vertical = table.view().get_vadjustment();
    vertical->set_value(vertical->get_upper() / 2);
    const double scrolled = vertical->get_value();
    ASSERT_GT(scrolled, 0);

    table.filter(evens);  // a refined search that lists the same rows
    settle();
    EXPECT_EQ(gtk_tree_view_get_model(table.view().gobj()), model);
    EXPECT_EQ(vertical->get_value(), scrolled);

    evens.pop_back();  // one row fewer: a new model of the new length
    table.filter(evens);
    settle();
    EXPECT_NE(gtk_tree_view_get_model(table.view().gobj()), model);
    EXPECT_EQ(table.shownCount(), 499u);
    // New rows are rows of their own, even where the positions are the same.
    model = gtk_tree_view_get_model(table.view().gobj());
    table.setRows(1000, evens);
    settle();
    EXPECT_NE(gtk_tree_view_get_model(table.view().gobj()), model);
    EXPECT_EQ(table.shownCount(), 499u);
    EXPECT_EQ(cellName(table, 1, 0), "Row 2");
}

TEST_F(TableTest, ALongNewListIsDrawnFirstAndTakenInByTheViewAfterThatFrame) {
    auto& table = showTable(20000);
    ASSERT_TRUE(waitFor([&] { return table.viewRows() == 20000; }));
    table.allowMultipleSelection();
    auto modelRows = [&] { return std::size_t(table.view().get_model()->children().size()); };
    auto vertical = table.view().get_vadjustment();
    vertical->set_value(vertical->get_upper() / 2);
    table.view().get_selection()->select(Gtk::TreeModel::Path("10"));
    settle();

    // Longer together than kRowsAtOnce: the old model is not rebuilt before the frame.
    std::vector<std::size_t> threeInFour;
    for (std::size_t r = 0; r < 20000; ++r)
        if (r % 4) threeInFour.push_back(r);
    reads_.clear();
    table.filter(threeInFour);
    EXPECT_EQ(modelRows(), 20000u);
    EXPECT_EQ(table.shownCount(), 15000u);
    EXPECT_TRUE(table.newListPending());
    // A new list, from its top, with no selection nor cursor.
    EXPECT_TRUE(table.selectedRows().empty());
    EXPECT_FALSE(table.activateCursorRow());
    redrawNow(table.view());
    EXPECT_EQ(reads_.count(1), 1u);
    for (std::size_t r : reads_) EXPECT_NE(r % 4, 0u) << r;
    ASSERT_TRUE(waitFor([&] { return !table.newListPending(); }));
    EXPECT_EQ(modelRows(), 15000u);
    EXPECT_EQ(table.viewRows(), 15000u);
    Gtk::TreeModel::Path top, bottom;
    redrawNow(table.view());
    ASSERT_TRUE(table.view().get_visible_range(top, bottom));
    EXPECT_EQ(top.to_string(), "0");
    EXPECT_EQ(cellName(table, 14999, 0), "Row 19999");
    // Selection and keys work on the whole new list.
    table.view().get_selection()->select_all();
    EXPECT_EQ(table.selectedRows().size(), 15000u);
    table.view().grab_focus();
    table.view().set_cursor(Gtk::TreeModel::Path("14999"), *table.view().get_column(0), false);
    settle();
    sendKey(table.view(), GDK_KEY_Return);
    settle();
    EXPECT_EQ(activated_, std::vector<std::size_t>{19999});

    // Much shorter: the view's positions past the new end draw blank until then.
    reads_.clear();
    table.filter({7, 3, 5});
    EXPECT_EQ(modelRows(), 15000u);
    redrawNow(table.view());
    EXPECT_EQ(reads_, (std::set<std::size_t>{7, 3, 5}));
    ASSERT_TRUE(waitFor([&] { return !table.newListPending(); }));
    EXPECT_EQ(modelRows(), 3u);

    // From fewer positions than a screen needs: its first rows at once, then the rest.
    table.clearFilter();
    EXPECT_EQ(modelRows(), DataTable::kRowsDrawnFirst);
    ASSERT_TRUE(waitFor([&] { return !table.newListPending(); }));
    EXPECT_EQ(modelRows(), 20000u);
}

TEST_F(TableTest, RowsAlternateTheBandColourByShownPosition) {
    auto& table = showTable(20);
    Gdk::RGBA band{Glib::ustring(std::string(theme::RowBand))};
    const std::uint32_t bandPixel = std::uint32_t(band.get_red_u() >> 8) << 16 |
                                    std::uint32_t(band.get_green_u() >> 8) << 8 | (band.get_blue_u() >> 8);
    auto bandAt = [&](int position) {
        Gdk::Rectangle area = rowArea(table, position);
        // A point of the amount column left of its right-aligned text.
        return pixel(table.view(), area.get_x() + 300, area.get_y() + area.get_height() - 2) == bandPixel;
    };
    // The selected (cursor) row is drawn in the selection colour: move it away.
    table.view().set_cursor(Gtk::TreeModel::Path("10"));
    settle();
    EXPECT_FALSE(bandAt(0));
    EXPECT_TRUE(bandAt(1));
    EXPECT_FALSE(bandAt(2));
    EXPECT_TRUE(bandAt(3));

    // Filtered rows band by where they stand, not by their index.
    table.filter({1, 3, 5, 7, 9, 11, 13});
    table.view().set_cursor(Gtk::TreeModel::Path("6"));
    settle();
    EXPECT_FALSE(bandAt(0));
    EXPECT_TRUE(bandAt(1));
    EXPECT_FALSE(bandAt(2));
}

TEST_F(TableTest, TwoLineCellsKeepTwoLinesAndEllipsiseLongTexts) {
    items_ = makeItems(5);
    std::vector<Item> longItems = makeItems(5);
    longItems[0].name = std::string(400, 'W');
    longItems[0].city = std::string(400, 'M');
    // Three tables side by side: one line, two lines, two lines with a very long first row.
    auto& box = show(std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0), 700, 600);
    auto* oneLine = Gtk::make_managed<DataTable>("one-line", columns(false));
    auto* twoLines = Gtk::make_managed<DataTable>("two-lines", columns(true));
    auto longColumns = columns(true);
    longColumns[0].text = [&](std::size_t r) { return longItems[r].name; };
    longColumns[0].detail = [&](std::size_t r) { return longItems[r].city; };
    auto* longTable = Gtk::make_managed<DataTable>("long", std::move(longColumns));
    for (DataTable* table : {oneLine, twoLines, longTable}) {
        table->setRows(5);
        box.pack_start(*table, Gtk::PACK_EXPAND_WIDGET);
    }
    box.show_all();
    // Laid out on the frame clock's next frame, which may come after the loop went idle.
    ASSERT_TRUE(waitFor([&] {
        for (DataTable* table : {oneLine, twoLines, longTable})
            if (table->view().get_column(0)->get_width() == 0 || rowArea(*table, 0).get_height() == 0) return false;
        return true;
    }));
    int one = rowArea(*oneLine, 0).get_height();
    int two = rowArea(*twoLines, 0).get_height();
    EXPECT_GT(two, one * 3 / 2);
    // The first row sets every row's height: a very long text stays on its two lines.
    EXPECT_EQ(rowArea(*longTable, 0).get_height(), two);
    EXPECT_EQ(cellName(*longTable, 0, 0), std::string(400, 'W') + "\n" + std::string(400, 'M'));
    // Both directions scroll: the long text does not widen the column.
    EXPECT_EQ(longTable->view().get_column(0)->get_width(), 140);
}

// An amount never breaks across lines, even in a column asking for two: a
// two-line text column is twice as high as an amount column of the same width.
TEST_F(TableTest, AmountsStayOnOneLineInTwoLineColumns) {
    auto& box = show(std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0), 400, 400);
    const std::string amount = "-233" + std::string("\u202F") + "313" + "\u202F" + "313,43" + "\u00A0€";
    auto table = [&](const char* key, CellKind kind) {
        auto* t = Gtk::make_managed<DataTable>(
            key, std::vector<TableColumn>{{.title = "Saldo", .kind = kind,
                                           .text = [amount](std::size_t) { return amount; }, .width = 60, .lines = 2}});
        t->setRows(1);
        box.pack_start(*t, Gtk::PACK_EXPAND_WIDGET);
        return t;
    };
    DataTable* text = table("text", CellKind::Text);
    DataTable* money = table("money", CellKind::Money);
    box.show_all();
    ASSERT_TRUE(waitFor([&] {
        for (DataTable* t : {text, money})
            if (t->view().get_column(0)->get_width() == 0 || rowArea(*t, 0).get_height() == 0) return false;
        return true;
    }));
    settle();
    EXPECT_GT(rowArea(*text, 0).get_height(), rowArea(*money, 0).get_height() * 3 / 2);
}

// Enter does the row's action wherever the cursor is; Space presses the
// focused cell's button and nothing when the focused cell has none.
struct KeyCase {
    std::string name;
    guint key;
    std::vector<std::size_t> filter;  // empty: every row
    int cursor;                       // shown position
    int column;                       // the focused cell's column; -1: the list's own choice
    std::vector<std::size_t> activated, pressed;
};

constexpr int buttonColumn = 3;

class TableKeyTest : public TableTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TableKeyTest, KeysActOnTheCursorRow) {
    const KeyCase& c = GetParam();
    auto& table = showTable(30);
    if (!c.filter.empty()) table.filter(c.filter);
    table.view().grab_focus();
    const Gtk::TreeModel::Path path(std::to_string(c.cursor));
    if (c.column < 0)
        table.view().set_cursor(path);
    else
        table.view().set_cursor(path, *table.view().get_column(c.column), false);
    settle();
    sendKey(table.view(), c.key);
    settle();
    EXPECT_EQ(activated_, c.activated);
    EXPECT_EQ(pressed_, c.pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TableKeyTest,
    ::testing::Values(KeyCase{"EnterActivatesTheRow", GDK_KEY_Return, {}, 4, 0, {4}, {}},
                      KeyCase{"KeypadEnterActivatesTheRow", GDK_KEY_KP_Enter, {}, 0, -1, {0}, {}},
                      KeyCase{"EnterOnAFilteredPosition", GDK_KEY_Return, {20, 9, 3}, 1, 0, {9}, {}},
                      KeyCase{"EnterOnAButtonCellActivatesTheRow", GDK_KEY_Return, {}, 3, buttonColumn, {3}, {}},
                      KeyCase{"SpacePressesTheFocusedButton", GDK_KEY_space, {}, 3, buttonColumn, {}, {3}},
                      KeyCase{"SpaceOnAFilteredPosition", GDK_KEY_space, {29, 27}, 1, buttonColumn, {}, {27}},
                      KeyCase{"SpaceOnACellWithoutButton", GDK_KEY_space, {}, 3, 0, {}, {}},
                      KeyCase{"SpaceOnAMoneyCell", GDK_KEY_space, {}, 3, 2, {}, {}},
                      KeyCase{"SpaceWithoutAFocusedCell", GDK_KEY_space, {}, 3, -1, {}, {}},
                      KeyCase{"SpaceOnARowWithoutButton", GDK_KEY_space, {}, 4, buttonColumn, {}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TableTest, ScreenReadersNameEachRowButtonAndActivateIt) {
    auto& table = showTable(30);
    table.filter({6, 4, 12});
    settle();
    EXPECT_EQ(cellName(table, 0, 3), "Invoice of Row 6");
    EXPECT_EQ(cellName(table, 1, 3), "");  // row 4 has no invoice
    EXPECT_EQ(cellName(table, 2, 3), "Invoice of Row 12");

    auto act = [&](int position, int column) {
        AtkObject* view = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
        AtkObject* cell = atk_table_ref_at(ATK_TABLE(view), position, column);
        ASSERT_TRUE(ATK_IS_ACTION(cell));
        int n = atk_action_get_n_actions(ATK_ACTION(cell));
        int activate = -1;
        for (int i = 0; i < n; ++i)
            if (std::string(atk_action_get_name(ATK_ACTION(cell), i)) == "activate") activate = i;
        ASSERT_GE(activate, 0);
        EXPECT_TRUE(atk_action_do_action(ATK_ACTION(cell), activate));
        g_object_unref(cell);
        waitFor([&] { return !pressed_.empty() || !activated_.empty(); }, std::chrono::seconds(2));
        settle();
    };
    act(2, 3);
    EXPECT_EQ(pressed_, std::vector<std::size_t>{12});
    EXPECT_TRUE(activated_.empty());
    pressed_.clear();
    act(0, 0);
    EXPECT_EQ(activated_, std::vector<std::size_t>{6});
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(TableTest, TheTableCarriesItsIdentityKey) {
    auto& table = showTable(3);
    EXPECT_EQ(identityOf(table), "test-table");
    EXPECT_EQ(identityOf(table.view()), "test-table-view");
    EXPECT_EQ(find(window(), "test-table"), &table);
    Gtk::PolicyType horizontal{}, vertical{};
    table.get_policy(horizontal, vertical);
    EXPECT_EQ(horizontal, Gtk::POLICY_AUTOMATIC);
    EXPECT_EQ(vertical, Gtk::POLICY_AUTOMATIC);
    EXPECT_TRUE(gtk_tree_view_get_fixed_height_mode(table.view().gobj()));
}

TEST_F(TableTest, APinnedButtonColumnStaysBesideTheTableRowForRow) {
    items_ = makeItems(200);
    std::optional<std::size_t> busy;
    bool enabled = true;
    std::vector<TableColumn> c;
    c.push_back({.title = "Name",
                 .text = [this](std::size_t r) { return items_[r].name + " with a long description to wrap"; },
                 .bold = [](std::size_t r) { return r % 4 == 0; },
                 .width = 120,
                 .lines = 2});
    c.push_back({.title = "City", .text = [this](std::size_t r) { return items_[r].city; }, .width = 600});
    c.push_back({.title = "",
                 .kind = CellKind::IconButton,
                 .text = [this](std::size_t r) { return items_[r].invoice ? "Invoice of " + items_[r].name : ""; },
                 .icon = "document-open-symbolic",
                 .onPress = [this](std::size_t r) { pressed_.push_back(r); },
                 .width = 48,
                 .pinned = true,
                 .busy = [&](std::size_t r) { return busy == r; },
                 .enabled = [&] { return enabled; },
                 .identity = [](std::size_t r) { return "row-" + std::to_string(r); }});
    auto owner = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto& table = *Gtk::make_managed<DataTable>("pin-table", std::move(c));
    ASSERT_TRUE(table.pinned());
    owner->pack_start(table, Gtk::PACK_EXPAND_WIDGET);
    owner->pack_start(*table.pinned(), Gtk::PACK_SHRINK);
    auto& box = show(std::move(owner), 500, 300);
    table.setRows(items_.size());
    settle();
    Gtk::TreeView& side = *table.pinnedView();
    EXPECT_EQ(identityOf(side), "pin-table-pinned");
    EXPECT_EQ(table.view().get_n_columns(), 2u);
    EXPECT_EQ(side.get_n_columns(), 1u);

    // Every row is as high in both lists, and two lines high.
    auto area = [](Gtk::TreeView& view, int position) {
        Gdk::Rectangle a;
        view.get_background_area(Gtk::TreeModel::Path(std::to_string(position)), *view.get_column(0), a);
        return a;
    };
    auto line = table.view().create_pango_layout("Ag");
    int lw = 0, lh = 0;
    line->get_pixel_size(lw, lh);
    for (int p : {0, 1, 7}) {
        EXPECT_EQ(area(table.view(), p).get_y(), area(side, p).get_y()) << p;
        EXPECT_EQ(area(table.view(), p).get_height(), area(side, p).get_height()) << p;
        EXPECT_GE(area(table.view(), p).get_height(), 2 * lh) << p;
    }

    // Up and down together; sideways the pinned list stays where it is.
    const int x = table.pinned()->get_allocation().get_x();
    EXPECT_EQ(x + table.pinned()->get_allocated_width(), box.get_allocated_width());
    table.get_hadjustment()->set_value(table.get_hadjustment()->get_upper());
    table.get_vadjustment()->set_value(1500);
    settle();
    EXPECT_GT(table.get_hadjustment()->get_value(), 0);
    EXPECT_EQ(table.pinned()->get_allocation().get_x(), x);
    Gdk::Rectangle shownMain, shownSide;
    table.view().get_visible_rect(shownMain);
    side.get_visible_rect(shownSide);
    EXPECT_GT(shownMain.get_y(), 0);
    EXPECT_EQ(shownMain.get_y(), shownSide.get_y());

    // Each row's button carries its key and name; a row without one has neither.
    AtkObject* list = gtk_widget_get_accessible(GTK_WIDGET(side.gobj()));
    auto cell = [&](int position) { return atk_table_ref_at(ATK_TABLE(list), position, 0); };
    AtkObject* three = cell(3);
    ASSERT_TRUE(three);
    EXPECT_STREQ(atk_object_get_accessible_id(three), "row-3");
    EXPECT_STREQ(atk_object_get_name(three), "Invoice of Row 3");
    AtkObject* four = cell(4);
    const char* none = atk_object_get_accessible_id(four);
    EXPECT_TRUE(!none || std::string(none).empty()) << none;
    g_object_unref(four);

    EXPECT_TRUE(activateCell(three));
    ASSERT_TRUE(waitFor([&] { return !pressed_.empty(); }, std::chrono::seconds(2)));
    EXPECT_EQ(pressed_, std::vector<std::size_t>{3});
    EXPECT_TRUE(activated_.empty());

    // While one row works, it spins and no button reacts.
    busy = 3;
    enabled = false;
    table.refreshCells();
    EXPECT_TRUE(table.busyShown());
    pressed_.clear();
    activateCell(three);
    settle();
    EXPECT_TRUE(pressed_.empty());
    busy.reset();
    EXPECT_FALSE(table.busyShown());
    g_object_unref(three);
}

// A click of the primary button at a place of the list's rows (bin window coordinates).
void clickRowsAt(Gtk::TreeView& view, int x, int y) {
    GdkWindow* win = view.get_bin_window()->gobj();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(win)));
    for (GdkEventType type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* e = gdk_event_new(type);
        if (type == GDK_MOTION_NOTIFY) {
            e->motion.window = GDK_WINDOW(g_object_ref(win));
            e->motion.send_event = TRUE;
            e->motion.time = GDK_CURRENT_TIME;
            e->motion.x = x;
            e->motion.y = y;
        } else {
            e->button.window = GDK_WINDOW(g_object_ref(win));
            e->button.send_event = TRUE;
            e->button.time = GDK_CURRENT_TIME;
            e->button.button = 1;
            e->button.x = x;
            e->button.y = y;
            if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK;
        }
        gdk_event_set_device(e, pointer);
        gtk_main_do_event(e);
        gdk_event_free(e);
    }
    settle();
}

// Several buttons of a row in one column under one blank heading: a click,
// a screen reader and the keyboard each press the button they mean.
TEST_F(TableTest, ButtonsSideBySideInOneColumnEachActOnTheirRow) {
    items_ = makeItems(4);
    std::vector<std::pair<char, std::size_t>> presses;
    std::vector<TableColumn> c;
    c.push_back({.title = "Name", .text = [this](std::size_t r) { return items_[r].name; }});
    c.push_back({.title = "",
                 .heading = "Actions",
                 .kind = CellKind::IconButtons,
                 .width = 96,
                 .buttons = {
                     {.icon = "document-edit-symbolic",
                      .text = [this](std::size_t r) { return "Edit " + items_[r].name; },
                      .onPress = [&](std::size_t r) { presses.emplace_back('E', r); },
                      .identity = [](std::size_t r) { return "edit-" + std::to_string(r); }},
                     // Row 1 has no delete button.
                     {.icon = "user-trash-symbolic",
                      .text = [this](std::size_t r) { return r == 1 ? std::string() : "Delete " + items_[r].name; },
                      .onPress = [&](std::size_t r) { presses.emplace_back('D', r); },
                      .identity = [](std::size_t r) { return "delete-" + std::to_string(r); }},
                 }});
    auto& table = show(std::make_unique<DataTable>("buttons-table", std::move(c)), 500, 300);
    table.setRows(items_.size());
    settle();
    ASSERT_EQ(table.view().get_n_columns(), 2u);
    Gtk::TreeViewColumn* column = table.view().get_column(1);
    EXPECT_EQ(std::string(column->get_title()), "");

    // A click on each button presses it; the empty place of row 1's delete presses nothing.
    auto clickButton = [&](int position, int button) {
        Gdk::Rectangle area;
        table.view().get_cell_area(Gtk::TreeModel::Path(std::to_string(position)), *column, area);
        GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column->gobj()));
        auto* cell = static_cast<GtkCellRenderer*>(g_list_nth_data(cells, guint(button)));
        g_list_free(cells);
        gint start = 0, width = 0;
        ASSERT_TRUE(gtk_tree_view_column_cell_get_position(column->gobj(), cell, &start, &width));
        clickRowsAt(table.view(), area.get_x() + start + width / 2, area.get_y() + area.get_height() / 2);
    };
    clickButton(0, 1);
    clickButton(2, 0);
    clickButton(1, 1);
    EXPECT_EQ(presses, (std::vector<std::pair<char, std::size_t>>{{'D', 0}, {'E', 2}}));
    EXPECT_TRUE(activated_.empty());

    // A screen reader finds each button by its own id and name, and activates it.
    presses.clear();
    AtkObject* view = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
    AtkObject* cell = atk_table_ref_at(ATK_TABLE(view), 3, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(atk_object_get_n_accessible_children(cell), 2);
    for (int b : {1, 0}) {
        AtkObject* button = atk_object_ref_accessible_child(cell, b);
        EXPECT_STREQ(atk_object_get_accessible_id(button), b ? "delete-3" : "edit-3");
        EXPECT_STREQ(atk_object_get_name(button), b ? "Delete Row 3" : "Edit Row 3");
        EXPECT_TRUE(activateCell(button));
        g_object_unref(button);
    }
    g_object_unref(cell);
    settle();
    EXPECT_EQ(presses, (std::vector<std::pair<char, std::size_t>>{{'D', 3}, {'E', 3}}));

    // The keyboard: Right reaches the first button, then the second; Space presses it.
    presses.clear();
    table.view().grab_focus();
    table.view().set_cursor(Gtk::TreeModel::Path("2"), *table.view().get_column(0), false);
    settle();
    ASSERT_TRUE(sendKey(table.view(), GDK_KEY_Right));
    ASSERT_TRUE(sendKey(table.view(), GDK_KEY_space));
    ASSERT_TRUE(sendKey(table.view(), GDK_KEY_Right));
    ASSERT_TRUE(sendKey(table.view(), GDK_KEY_space));
    ASSERT_TRUE(sendKey(table.view(), GDK_KEY_Left));
    ASSERT_TRUE(sendKey(table.view(), GDK_KEY_space));
    EXPECT_EQ(presses, (std::vector<std::pair<char, std::size_t>>{{'E', 2}, {'D', 2}, {'E', 2}}));
    EXPECT_TRUE(activated_.empty());
}

// A heading wider than its column ends in an ellipsis, never cut through a
// letter; one that fits is shown whole. The widths are those the screens give.
struct HeadingCase {
    std::string name;
    std::string title;
    int width;
    bool cut;
};

class TableHeadingTest : public TableTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(TableHeadingTest, AHeadingFitsItsColumnOrEndsInAnEllipsis) {
    const auto& c = GetParam();
    items_ = makeItems(3);
    std::vector<TableColumn> columns{{.title = c.title, .text = [this](std::size_t r) { return items_[r].name; },
                                      .width = c.width},
                                     {.title = "Rest", .text = [this](std::size_t r) { return items_[r].city; },
                                      .expand = true}};
    auto& table = show(std::make_unique<DataTable>("heading-table", std::move(columns)), 700, 300);
    table.setRows(items_.size());
    settle();
    GtkWidget* button = gtk_tree_view_column_get_button(table.view().get_column(0)->gobj());
    ASSERT_NE(button, nullptr);
    Gtk::Label* label = nullptr;
    forEachWidget(*Glib::wrap(button), [&](Gtk::Widget& w) {
        if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && !label) label = l;
    });
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), c.title);
    // The words stay inside the heading's own width.
    EXPECT_LE(label->get_allocated_width(), gtk_widget_get_allocated_width(button));
    int lineWidth = 0, lineHeight = 0;
    label->get_layout()->get_pixel_size(lineWidth, lineHeight);
    EXPECT_LE(lineWidth, label->get_allocated_width()) << "drawn wider than the heading";
    EXPECT_EQ(bool(label->get_layout()->is_ellipsized()), c.cut);
    // A cut heading still tells its whole title on hover.
    if (c.cut) {
        EXPECT_EQ(label->get_tooltip_text(), c.title);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headings, TableHeadingTest,
    ::testing::Values(HeadingCase{"RunningBalanceAt128", "Saldo acumulado", 128, true},
                      HeadingCase{"VehicleAndTrailersAt170", "Matrícula / Reboques", 170, true},
                      HeadingCase{"ShortTitleFits", "Data", 112, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace carrimo

namespace carrimo {
namespace {

// A column of text buttons: painted filled with their words, named by them,
// pressed by Space and by the screen reader; a row without words has none.
TEST_F(TableTest, TextButtonCellsPaintTheirWordsOnTheFillAndActOnTheirRow) {
    items_ = makeItems(6);
    std::vector<TableColumn> c;
    c.push_back({.title = "Name", .text = [this](std::size_t r) { return items_[r].name; }});
    c.push_back({.title = "",
                 .kind = CellKind::Button,
                 .text = [this](std::size_t r) { return items_[r].invoice ? std::string("Choose") : std::string(); },
                 .onPress = [this](std::size_t r) { pressed_.push_back(r); },
                 .width = 140,
                 .identity = [](std::size_t r) { return "choose-" + std::to_string(r); }});
    auto& table = show(std::make_unique<DataTable>("button-table", std::move(c)), 700, 400);
    table.setRows(items_.size());
    settle();
    EXPECT_EQ(cellName(table, 0, 1), "Choose");
    EXPECT_EQ(cellName(table, 1, 1), "");
    // A row's button carries its key; a row without one has none.
    AtkObject* list = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
    for (int position : {0, 1}) {
        AtkObject* cell = atk_table_ref_at(ATK_TABLE(list), position, 1);
        ASSERT_TRUE(cell);
        const char* id = atk_object_get_accessible_id(cell);
        EXPECT_EQ(std::string(id ? id : ""), position == 0 ? "choose-0" : "") << position;
        g_object_unref(cell);
    }

    // Above the words in the middle of a row's button is the navy fill; a row without one keeps its background.
    Gdk::Rectangle with, without;
    table.view().get_cell_area(Gtk::TreeModel::Path("0"), *table.view().get_column(1), with);
    table.view().get_cell_area(Gtk::TreeModel::Path("1"), *table.view().get_column(1), without);
    EXPECT_EQ(pixel(table.view(), with.get_x() + with.get_width() / 2, with.get_y() + 5), 0x123F66u);
    EXPECT_NE(pixel(table.view(), without.get_x() + without.get_width() / 2, without.get_y() + 5), 0x123F66u);

    table.view().grab_focus();
    for (int position : {2, 1}) {
        table.view().set_cursor(Gtk::TreeModel::Path(std::to_string(position)), *table.view().get_column(1), false);
        settle();
        sendKey(table.view(), GDK_KEY_space);
        settle();
    }
    EXPECT_EQ(pressed_, std::vector<std::size_t>{2});
}

TEST_F(TableTest, TheListsAccessibleIsMadeWhenAskedForWithItsKeyAndHeadingNames) {
    items_ = makeItems(5000);
    auto c = columns();
    c.back().heading = "Invoices";
    auto& table = show(std::make_unique<DataTable>("quiet-table", std::move(c)), 700, 400);
    table.setRows(items_.size());
    settle();
    // Nothing has asked for the list's accessible yet: swapping thousands of
    // rows tells no accessible about each of them.
    int changes = 0;
    {
        // Per-row signals of accessibles, counted wherever they come from.
        EmissionCount childrenChanged(ATK_TYPE_OBJECT, "children-changed");
        std::vector<std::size_t> even;
        for (std::size_t r = 0; r < items_.size(); r += 2) even.push_back(r);
        table.filter(even);
        table.clearFilter();
        settle();
        changes = childrenChanged.count();
    }
    EXPECT_LT(changes, 100);

    // Asked for, it carries the list's key, and the blank heading its words.
    EXPECT_EQ(identityOf(table.view()), "quiet-table-view");
    GtkWidget* heading = gtk_tree_view_column_get_button(table.view().get_column(3)->gobj());
    ASSERT_NE(heading, nullptr);
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(heading)), "Invoices");
    EXPECT_EQ(cellName(table, 0, 0), "Row 0");
}

TEST_F(TableTest, ABlankHeadingIsNamedEvenWhenItsOwnAccessibleIsAskedForFirst) {
    items_ = makeItems(3);
    auto c = columns();
    c.back().heading = "Invoices";
    auto& table = show(std::make_unique<DataTable>("heading-table", std::move(c)), 700, 400);
    table.setRows(items_.size());
    settle();
    GtkWidget* heading = gtk_tree_view_column_get_button(table.view().get_column(3)->gobj());
    ASSERT_NE(heading, nullptr);
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(heading)), "Invoices");
}

}  // namespace
}  // namespace carrimo
