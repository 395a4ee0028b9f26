// The data table of every list screen (transports, requests, prices, finance
// rows). A screen hands over column descriptions and the number of its rows;
// each cell is asked for by row index while it is drawn, so the data stays in
// the screen's own rows and nothing is copied into a store. Filtering swaps in
// the list of rows to show at once, without a signal per row and without
// rebuilding a widget, so a keystroke over 100,000 rows stays cheap.
//
//   std::vector<TableColumn> columns = {
//       {.title = texts["date"], .text = [this](std::size_t r) { return rows_[r].get("Data"); }},
//       {.title = texts["amount"], .kind = CellKind::Money, .text = ..., .bold = true},
//       {.title = texts["invoice"], .kind = CellKind::IconButton, .icon = "document-open-symbolic",
//        .text = [this](std::size_t r) { return texts["openInvoice"]; },  // tooltip and accessible name
//        .onPress = [this](std::size_t r) { openInvoice(r); }},
//   };
//   auto& table = *Gtk::make_managed<DataTable>("history-table", std::move(columns));
//   table.onActivate([this](std::size_t r) { openDetail(r); });   // click or Enter on a row
//   table.setRows(rows_.size());                                    // after each load
//   table.filter(matching);                                         // per keystroke: rows to show, in order
//
// Keyboard: arrows move between rows, Enter activates the row, Space presses
// the row's button (the focused icon column, else the first one). Screen
// readers read every cell, an icon button by its text.
#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "screens/kit/identity.h"

namespace carrimo {

enum class CellKind {
    Text,        // plain text (bold through TableColumn::bold)
    Place,       // a country's flag before the text (the code in small type without a flag file)
    Money,       // an amount, aligned right
    IconButton,  // an icon that acts on its row; its text is the tooltip and accessible name
    Button,      // a filled button with its text as its words; acts on its row like an icon button
    IconButtons,  // several icon buttons side by side (TableColumn::buttons), each acting on its row
};

// Whether cells of that kind act on their row when pressed.
inline bool isButtonCell(CellKind kind) {
    return kind == CellKind::IconButton || kind == CellKind::Button || kind == CellKind::IconButtons;
}

// Which rows of a column are drawn bold: none, every one (`.bold = true`), or
// those a rule picks (`.bold = [](std::size_t r) { return isTotal(r); }`, a
// balance line among movements). The one way to ask for bold.
struct BoldRows {
    BoldRows() = default;
    template <typename B>
        requires std::same_as<B, bool>
    BoldRows(B every) : all(every) {}
    template <typename F>
        requires std::is_invocable_r_v<bool, F, std::size_t>
    BoldRows(F pick) : rule(std::move(pick)) {}
    bool all = false;
    std::function<bool(std::size_t row)> rule{};
};

// One of the icon buttons of an IconButtons column.
struct RowButton {
    std::string icon;
    // The tooltip and accessible name for a row; empty: that row has no such button.
    std::function<std::string(std::size_t row)> text;
    std::function<void(std::size_t row)> onPress;
    // The identity key of a row's button (its cell's accessible id).
    std::function<std::string(std::size_t row)> identity{};
};

struct TableColumn {
    Glib::ustring title{};
    // What a screen reader hears for the heading when the title is blank on
    // screen (a column of icon buttons).
    Glib::ustring heading{};
    CellKind kind = CellKind::Text;
    // The cell's text for a row index of the screen's rows. An empty text in
    // an icon-button column means that row has no button.
    std::function<std::string(std::size_t row)> text{};
    // A second line under the text (each line ellipsised); absent: one line.
    std::function<std::string(std::size_t row)> detail{};
    // Place: the two-letter country code of the row.
    std::function<std::string(std::size_t row)> country{};
    // IconButton: the icon and what pressing it does.
    std::string icon{};
    std::function<void(std::size_t row)> onPress{};
    BoldRows bold{};          // the text in bold (any kind; a rule: Text and Money)
    bool boldDetail = false;  // the second line in bold navy instead of muted
    int width = 140;      // fixed width in pixels (every row is as high as the first)
    bool expand = false;  // takes the width left over
    // Text and Money: the text wraps at the column's width onto this many
    // lines, the last one ellipsised; every row is that high.
    int lines = 1;
    // IconButton: the column stands beside the table, outside its horizontal
    // scrolling, and scrolls up and down with it (see DataTable::pinned()).
    bool pinned = false;
    // IconButton: rows whose work is under way show a spinner instead of the icon.
    std::function<bool(std::size_t row)> busy{};
    // IconButton: whether the buttons can be pressed now; when not, they are
    // drawn insensitive and presses are ignored.
    std::function<bool()> enabled{};
    // IconButton and Button: the identity key of a row's button (its cell's accessible id).
    std::function<std::string(std::size_t row)> identity{};
    // IconButtons: the buttons, left to right. A click presses the one under
    // the pointer; from the keyboard, Left and Right move between them and
    // Space presses the one with the focus.
    std::vector<RowButton> buttons{};
};

class DataTable : public Gtk::ScrolledWindow {
public:
    // `key`: the identity key of the table (its list view gets `key`-view).
    DataTable(std::string key, std::vector<TableColumn> columns);
    ~DataTable() override;

    // The screen now has `count` rows: all of them are shown, in order.
    void setRows(std::size_t count);
    // The screen now has `count` rows, of which these are shown, in this
    // order: setRows and filter in one step, so the view builds its rows once.
    void setRows(std::size_t count, std::vector<std::size_t> shown);
    // Shows only these row indices, in this order (each below the row count).
    // Rows the table shows already, in this order, leave it as it is.
    void filter(std::vector<std::size_t> rows);
    // Shows every row again.
    void clearFilter();
    // Cells changed in place (same rows): redraws what is shown.
    void refreshCells();
    // Rows are banded from the second row on (white first); `true` bands the
    // first, third, ... instead. The pinned columns follow the same banding.
    void setBandFromFirstRow(bool first);
    bool bandFromFirstRow() const { return bandFirst_; }
    // Every row at least this high, its cells centred in it.
    void setMinimumRowHeight(int pixels);

    // A row was activated: click, Enter, or the screen reader's action.
    void onActivate(std::function<void(std::size_t row)> callback) { activate_ = std::move(callback); }

    // Lets the user select several rows: Ctrl+A, Shift+click, Ctrl+click (a
    // plain click still activates its row). Off unless a screen asks.
    void allowMultipleSelection();
    // The selected rows' indices, in shown order.
    std::vector<std::size_t> selectedRows();
    std::size_t rowCount() const { return count_; }
    std::size_t shownCount() const;
    // The row index shown at a position of the view (0 is the top).
    std::size_t rowAt(std::size_t position) const;
    const std::vector<TableColumn>& columns() const { return columns_; }
    Gtk::TreeView& view() { return view_; }
    // The pinned columns, for the screen to place right of the table (they
    // share its vertical scrolling, rows and banding); null when none is pinned.
    // The screen's container owns it once it is placed there.
    Gtk::Widget* pinned() { return pinnedScroll_; }
    Gtk::TreeView* pinnedView() { return pinnedView_; }
    // Whether a row of an icon-button column is under way right now.
    bool busyShown() const;

    // Acts on the row under the keyboard cursor as Enter and Space do (false when none).
    bool activateCursorRow();
    bool pressCursorButton();

    // Narrower than its columns, the table takes width from its text columns
    // in proportion, each keeping kNarrowestShare of it, before it scrolls
    // sideways: a list's last column (its row actions) is not cut at the
    // usual window. Off for a screen that gives the widths itself.
    void fitToWidth() { fit_ = true; }
    static constexpr double kNarrowestShare = 0.75;

    // The view rebuilds its whole row tree for every new model, which for
    // 100,000 rows takes longer than a frame. So a new list, while the table
    // is on screen and the old and new lists together are longer than
    // kRowsAtOnce, after another list, is drawn first and taken in by the view after that frame:
    // the frame shows its first rows from the top (through the positions the
    // view has, or a model of kRowsDrawnFirst when it has fewer), and the
    // view gets the model of the whole length right after. The table's own
    // answers (shownCount, rowAt) are the new list's throughout; until then
    // there is no cursor nor selection, as with any new list.
    static constexpr std::size_t kRowsAtOnce = 4000;
    static constexpr std::size_t kRowsDrawnFirst = 200;
    // Rows the view's model holds (other than shownCount only until the
    // first frame of a new list is out).
    std::size_t viewRows() const { return viewRows_; }
    bool newListPending() const { return restClock_ || restIdle_; }

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    void fitColumns(int width);
    struct Cells;
    void install(std::shared_ptr<const std::vector<std::size_t>> shown);
    void setModelLength(std::size_t length);
    void cancelRest();
    void afterFirstRows();
    void addColumn(std::size_t index);
    void prepareView(Gtk::TreeView& view);
    void nameHeadings();
    bool evenRowHeights();
    bool firstRowHeights();
    void pinnedDestroyed();
    void tickBusy();
    void rowActivated(const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn* column);
    bool onKey(GdkEventKey* event, Gtk::TreeView& view);
    bool cursorRow(std::size_t& row, Gtk::TreeViewColumn** column, const Gtk::TreeView& view) const;
    void pressButton(std::size_t columnIndex, std::size_t row, std::size_t button = 0);
    // Which button of an IconButtons column a press or activation means.
    std::size_t chosenButton(std::size_t columnIndex, Gtk::TreeViewColumn* column, bool pointer);
    // The button of an IconButtons column at a horizontal place in its cell (none: the count).
    std::size_t buttonAt(std::size_t columnIndex, Gtk::TreeViewColumn* column, const Gtk::TreeModel::Path& path,
                         int cellX);
    void addButtons(std::size_t index, GtkTreeViewColumn* column);
    bool moveAmongButtons(bool forward);

    std::vector<TableColumn> columns_;
    std::unique_ptr<Cells> cells_;
    QuietAccessible<Gtk::TreeView> view_;
    Gtk::TreeView* pinnedView_ = nullptr;
    Gtk::ScrolledWindow* pinnedScroll_ = nullptr;
    gulong pinnedGone_ = 0;
    std::vector<GtkCellRenderer*> renderers_;
    // Icon-button renderers that ask their column whether they can be pressed.
    std::vector<GtkCellRenderer*> iconCells_;
    // Per column: the renderers of its buttons, left to right (IconButtons only).
    std::vector<std::vector<GtkCellRenderer*>> buttonRenderers_;
    bool evenHeights_ = false;
    bool bandFirst_ = false;
    // The background of the row shown at `position` (null: the view's own, white).
    const GdkRGBA* band(std::size_t position) const;
    int rowHeight_ = -1;
    int minimumRowHeight_ = 0;
    sigc::connection busyTimer_;
    std::size_t count_ = 0;
    std::shared_ptr<const std::vector<std::size_t>> shown_;  // null: every row in order
    std::vector<Gtk::TreeViewColumn*> viewColumns_;
    // Per column: the width asked for (by the description, the screen or a
    // drag) and the width fitting gave it last.
    std::vector<int> askedWidths_;
    std::vector<int> fittedWidths_;
    bool fit_ = false;
    std::size_t viewRows_ = 0;
    // The second step of a new list: waiting for the frame, then for the loop.
    GdkFrameClock* restClock_ = nullptr;
    gulong restPainted_ = 0;
    guint restIdle_ = 0;
    std::function<void(std::size_t)> activate_;
};

}  // namespace carrimo
