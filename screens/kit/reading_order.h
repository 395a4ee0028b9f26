// What a screen reader reads besides names: the order of a grid's cells, the
// selected entry of a list of buttons, a grid of texts read as a table.
//
//   attachInReadingOrder(grid, {{&label, 0, 0, 2}, {&value, 2, 0, 3}});
//   auto* entry = Gtk::make_managed<SelectableButton>();
//   entry->setSelected(index == current);         // style class and ATK state
//   auto* table = Gtk::make_managed<TextTable>();
//   table->setCells(cells);                       // first row: the column headers
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/grid.h>

#include <vector>

namespace carrimo {

// An accessible type of our own, derived from the toolkit's accessible
// `parent` and set up by `classInit`; the same type when the kit is loaded twice.
GType derivedAccessibleType(GType parent, const char* name, GClassInitFunc classInit);

struct GridCell {
    Gtk::Widget* widget = nullptr;
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
};

// Attaches the cells so that the grid lists them, to screen readers and to
// anything else that asks for its children, top to bottom and left to right
// whatever order they come in. A grid lists its children last attached
// first, so cells attached one by one are read backwards.
void attachInReadingOrder(Gtk::Grid& grid, std::vector<GridCell> cells);

// A button that can stand for the current one of a list (a menu's entry):
// while selected it has the style class "selected" and its accessible the
// states selectable and selected.
class SelectableButton : public Gtk::Button {
public:
    SelectableButton();
    void setSelected(bool selected);
    bool selected() const { return selected_; }

private:
    bool selected_ = false;
};

// A grid of widgets read as a table: the accessible role table, the first
// row its column headers, the other rows its rows, in reading order.
class TextTable : public Gtk::Grid {
public:
    TextTable();
    // Row by row, every row as long as the first, which holds the headers.
    void setCells(const std::vector<std::vector<Gtk::Widget*>>& rows);
};

}  // namespace carrimo
