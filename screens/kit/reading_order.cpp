/*
 * Makes GTK's accessibility layer report buttons and grids the way they look: cells in reading
 * order, a list's current button as selected, a grid of texts as a table. The widgets leave their
 * state as GObject data under the `carrimo-` keys, and the accessible subclasses registered here
 * read it back whenever they are asked. Each subclass keeps its parent class at class init, and
 * its overrides call the parent's version first.
 */
#include "screens/kit/reading_order.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>

namespace carrimo {

void attachInReadingOrder(Gtk::Grid& grid, std::vector<GridCell> cells) {
    std::stable_sort(cells.begin(), cells.end(), [](const GridCell& a, const GridCell& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    // Attached backwards because the grid lists the last attached first: cells at (left, top)
    // (0,0), (1,0), (0,1) go in as (0,1), (1,0), (0,0) and are listed as sorted.
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
        grid.attach(*cell->widget, cell->left, cell->top, cell->width, cell->height);
}

GType derivedAccessibleType(GType parent, const char* name, GClassInitFunc classInit) {
    // GLib type names are process-wide and cannot be registered twice, so a name already taken
    // returns its type, and `parent` and `classInit` then go unused.
    if (GType known = g_type_from_name(name)) return known;
    GTypeQuery query;
    // The derived type adds no fields, so the parent's class and instance sizes serve unchanged.
    g_type_query(parent, &query);
    return g_type_register_static_simple(parent, name, query.class_size, classInit, query.instance_size, nullptr,
                                         GTypeFlags(0));
}

namespace {

GType accessibleType(GType parent, const char* name, GClassInitFunc classInit, const GInterfaceInfo* table) {
    // Asked before deriving, since afterwards the name is known in any case; a type registered
    // earlier must not be given the interface a second time.
    const bool known = g_type_from_name(name) != 0;
    GType type = derivedAccessibleType(parent, name, classInit);
    if (table && !known) g_type_add_interface_static(type, ATK_TYPE_TABLE, table);
    return type;
}

// The type counts when the widget's accessible is first created, so the constructors call this
// before anything asks for one.
void useAccessible(GtkWidget* widget, GType type) {
    // Set on the widget's own class (a type of ours): the toolkit's buttons and grids keep theirs.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(widget), type);
}

// ---------------------------------------------------------------- selected state

const char* const kSelected = "carrimo-selected";
AtkObjectClass* buttonAccessibleClass = nullptr;

// The parent returns a new reference to a state set, which is extended and passed on to the
// caller. Without a widget the accessible has outlived its button, and the parent's states stand
// alone.
AtkStateSet* selectableStates(AtkObject* accessible) {
    AtkStateSet* states = buttonAccessibleClass->ref_state_set(accessible);
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    if (!widget) return states;
    atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
    if (g_object_get_data(G_OBJECT(widget), kSelected)) atk_state_set_add_state(states, ATK_STATE_SELECTED);
    return states;
}

void selectableClassInit(gpointer klass, gpointer) {
    buttonAccessibleClass = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
    ATK_OBJECT_CLASS(klass)->ref_state_set = selectableStates;
}

GType selectableAccessibleType() {
    static const GType type =
        accessibleType(GTK_TYPE_BUTTON_ACCESSIBLE, "CarrimoSelectableAccessible", selectableClassInit, nullptr);
    return type;
}

// ---------------------------------------------------------------- table

const char* const kColumns = "carrimo-table-columns";
const char* const kRows = "carrimo-table-rows";
AtkObjectClass* containerAccessibleClass = nullptr;

GtkWidget* tableWidget(AtkTable* table) { return gtk_accessible_get_widget(GTK_ACCESSIBLE(table)); }

// Gives 0 before setCells has stored anything and once the widget is gone, so the table then
// reports no rows and no columns.
int count(AtkTable* table, const char* which) {
    GtkWidget* widget = tableWidget(table);
    return widget ? GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), which)) : 0;
}

gint tableColumns(AtkTable* table) { return count(table, kColumns); }
// The header row is not one of the table's rows: it holds the column headers.
gint tableRows(AtkTable* table) { return std::max(0, count(table, kRows) - 1); }

// `gridRow` counts the header as 0. The accessible returned is borrowed from its widget:
// tableRefAt adds the reference that ATK expects from ref_at, while a column header goes out
// without one.
AtkObject* cellAt(AtkTable* table, gint gridRow, gint column) {
    GtkWidget* widget = tableWidget(table);
    if (!widget || column < 0 || column >= tableColumns(table) || gridRow < 0) return nullptr;
    GtkWidget* cell = gtk_grid_get_child_at(GTK_GRID(widget), column, gridRow);
    return cell ? gtk_widget_get_accessible(cell) : nullptr;
}

AtkObject* tableRefAt(AtkTable* table, gint row, gint column) {
    AtkObject* cell = row < tableRows(table) ? cellAt(table, row + 1, column) : nullptr;
    return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
}

AtkObject* tableColumnHeader(AtkTable* table, gint column) { return cellAt(table, 0, column); }

// Children are listed header row first, then row by row: index = (row + 1) × columns + column.
gint tableIndexAt(AtkTable* table, gint row, gint column) { return (row + 1) * tableColumns(table) + column; }

// With tableRowAt, the inverse of tableIndexAt: for 3 columns, index 7 is column 7 % 3 = 1 and row
// 7 / 3 - 1 = 1, while index 1 falls in the header, row -1. This holds only while the grid has no
// gaps.
gint tableColumnAt(AtkTable* table, gint index) {
    const gint columns = tableColumns(table);
    return columns > 0 ? index % columns : -1;
}

gint tableRowAt(AtkTable* table, gint index) {
    const gint columns = tableColumns(table);
    return columns > 0 ? index / columns - 1 : -1;
}

void tableInterfaceInit(gpointer iface, gpointer) {
    auto* table = static_cast<AtkTableIface*>(iface);
    table->ref_at = tableRefAt;
    table->get_index_at = tableIndexAt;
    table->get_column_at_index = tableColumnAt;
    table->get_row_at_index = tableRowAt;
    table->get_n_columns = tableColumns;
    table->get_n_rows = tableRows;
    table->get_column_header = tableColumnHeader;
}

void tableAccessibleInit(AtkObject* accessible, gpointer data) {
    containerAccessibleClass->initialize(accessible, data);
    accessible->role = ATK_ROLE_TABLE;
}

void tableClassInit(gpointer klass, gpointer) {
    containerAccessibleClass = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
    ATK_OBJECT_CLASS(klass)->initialize = tableAccessibleInit;
}

GType tableAccessibleType() {
    static const GInterfaceInfo table{tableInterfaceInit, nullptr, nullptr};
    static const GType type =
        accessibleType(GTK_TYPE_CONTAINER_ACCESSIBLE, "CarrimoTableAccessible", tableClassInit, &table);
    return type;
}

}  // namespace

// ---------------------------------------------------------------- SelectableButton

SelectableButton::SelectableButton() : Glib::ObjectBase("CarrimoSelectableButton") {
    useAccessible(GTK_WIDGET(gobj()), selectableAccessibleType());
}

void SelectableButton::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    // Stored before the notification at the end, so a reader that queries the states in response
    // finds the new one; null removes the entry.
    g_object_set_data(G_OBJECT(gobj()), kSelected, selected ? GINT_TO_POINTER(1) : nullptr);
    if (selected)
        get_style_context()->add_class("selected");
    else
        get_style_context()->remove_class("selected");
    atk_object_notify_state_change(gtk_widget_get_accessible(GTK_WIDGET(gobj())), ATK_STATE_SELECTED, selected);
}

// ---------------------------------------------------------------- TextTable

TextTable::TextTable() : Glib::ObjectBase("CarrimoTextTable") {
    useAccessible(GTK_WIDGET(gobj()), tableAccessibleType());
}

void TextTable::setCells(const std::vector<std::vector<Gtk::Widget*>>& rows) {
    std::vector<GridCell> cells;
    std::size_t columns = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        columns = std::max(columns, rows[r].size());
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            cells.push_back({rows[r][c], int(c), int(r)});
            atk_object_set_role(gtk_widget_get_accessible(rows[r][c]->gobj()),
                                r == 0 ? ATK_ROLE_COLUMN_HEADER : ATK_ROLE_TABLE_CELL);
        }
    }
    // Both counts are in place before the cells are attached, so a reader reacting to the new
    // children gets the right size. The row count includes the header.
    g_object_set_data(G_OBJECT(gobj()), kColumns, GINT_TO_POINTER(int(columns)));
    g_object_set_data(G_OBJECT(gobj()), kRows, GINT_TO_POINTER(int(rows.size())));
    attachInReadingOrder(*this, std::move(cells));
}

}  // namespace carrimo
