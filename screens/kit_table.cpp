/*
 * Draws a scrolling table whose rows live elsewhere: GTK's tree view sees only a list of
 * positions, and the cell functions fetch the contents through the callbacks of each TableColumn.
 * On the way to the screen an iterator gives a position, rowAt() turns it into a row number, and
 * the column's callbacks turn that into text. Clicks and keys go from a tree path through rowAt()
 * to the press or activate callback. A filter is a list of row numbers in shown_, and changing it
 * or the row count installs a new model. columns_ and viewColumns_ share their indices, which is
 * how a clicked view column finds its description.
 */
#include "screens/kit_table.h"

#include <gdkmm/pixbuf.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "screens/country_label.h"
#include "screens/identity.h"
#include "screens/kit_table_model.h"
#include "screens/theme.h"

// ------------------------------------------------------------ the list model
//
// A flat list of positions 0..n-1 and nothing else: the table maps a position
// to a row of the screen and reads the cells itself. Replacing the rows is a
// new model of the new length, so the view rebuilds its row tree once instead
// of hearing one signal per row.

struct CarrimoPositions {
    // Must stay the first field: GObject treats a pointer to this struct as a pointer to its
    // parent.
    GObject parent;
    gint stamp;
    gsize count;
};
struct CarrimoPositionsClass {
    GObjectClass parent_class;
};

static void carrimo_positions_model_init(GtkTreeModelIface* iface);
// Generates carrimo_positions_get_type() and registers the tree model interface, which is why
// carrimo_positions_model_init is declared above.
G_DEFINE_TYPE_WITH_CODE(CarrimoPositions, carrimo_positions, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, carrimo_positions_model_init))

static void carrimo_positions_class_init(CarrimoPositionsClass*) {}
static void carrimo_positions_init(CarrimoPositions* self) {
    // A fresh stamp per model: iterators of a replaced model never pass as ours.
    static gint next = 1;
    // Counting starts at 1 because setIter() marks an invalid iterator with stamp 0.
    self->stamp = next++;
    // Stays empty until newPositionsModel() sets the length, before a view gets the model.
    self->count = 0;
}

namespace {

CarrimoPositions* positionsOf(GtkTreeModel* model) { return reinterpret_cast<CarrimoPositions*>(model); }

// Points the iterator at a position, or voids it when the position is past the end. The position
// is stored in the pointer field itself, so nothing is allocated or freed. With count 3, position
// 2 succeeds and position 3 returns false, which is how walking forward ends; with count 0 even
// position 0 fails.
bool setIter(CarrimoPositions* self, GtkTreeIter* iter, gsize position) {
    if (position >= self->count) {
        iter->stamp = 0;
        return false;
    }
    iter->stamp = self->stamp;
    iter->user_data = GSIZE_TO_POINTER(position);
    iter->user_data2 = nullptr;
    iter->user_data3 = nullptr;
    return true;
}

// Trusts the iterator without looking at its stamp, so pass only one that setIter() has filled.
// The cell functions of DataTable use it too.
gsize positionOf(GtkTreeIter* iter) { return GPOINTER_TO_SIZE(iter->user_data); }

// Iterators persist because they hold a number and not a pointer to a row; LIST_ONLY tells the
// view that no row has children.
GtkTreeModelFlags modelFlags(GtkTreeModel*) { return GtkTreeModelFlags(GTK_TREE_MODEL_LIST_ONLY | GTK_TREE_MODEL_ITERS_PERSIST); }
gint modelColumns(GtkTreeModel*) { return 1; }
// The single column carries the position. The table's cell functions do not ask for it: they take
// the position straight from the iterator.
GType modelColumnType(GtkTreeModel*, gint) { return G_TYPE_ULONG; }

gboolean modelGetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    // A flat list has only paths of depth 1, such as "4"; a deeper one like "4:0" names no row.
    if (gtk_tree_path_get_depth(path) != 1) return FALSE;
    gint index = gtk_tree_path_get_indices(path)[0];
    return index >= 0 && setIter(positionsOf(model), iter, gsize(index));
}

GtkTreePath* modelGetPath(GtkTreeModel*, GtkTreeIter* iter) {
    // The -1 ends the variable list of indices. The new path belongs to the caller.
    return gtk_tree_path_new_from_indices(gint(positionOf(iter)), -1);
}

void modelGetValue(GtkTreeModel*, GtkTreeIter* iter, gint, GValue* value) {
    // GTK hands over an uninitialised value, so the type must be set before the number.
    g_value_init(value, G_TYPE_ULONG);
    g_value_set_ulong(value, positionOf(iter));
}

gboolean modelIterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    return setIter(positionsOf(model), iter, positionOf(iter) + 1);
}

gboolean modelIterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    gsize position = positionOf(iter);
    // Answered before the subtraction, which would wrap around because gsize is unsigned.
    if (position == 0) {
        iter->stamp = 0;
        return FALSE;
    }
    return setIter(positionsOf(model), iter, position - 1);
}

// A null parent stands for the invisible root, whose first child is position 0. A real row has no
// children.
gboolean modelIterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    if (parent) {
        iter->stamp = 0;
        return FALSE;
    }
    return setIter(positionsOf(model), iter, 0);
}

gboolean modelIterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

gint modelIterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
    // A null iterator asks for the number of top-level rows; a given row has none below it.
    return iter ? 0 : gint(positionsOf(model)->count);
}

gboolean modelIterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
    // Only the root has children, and a negative n is turned away before it is cast to an unsigned
    // type. Too large an n is caught by setIter().
    if (parent || n < 0) {
        iter->stamp = 0;
        return FALSE;
    }
    return setIter(positionsOf(model), iter, gsize(n));
}

gboolean modelIterParent(GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) {
    iter->stamp = 0;
    return FALSE;
}

}  // namespace

// Fills the function table through which GTK calls the model. The optional ref_node and unref_node
// stay unset, as rows hold nothing to count references for.
static void carrimo_positions_model_init(GtkTreeModelIface* iface) {
    iface->get_flags = modelFlags;
    iface->get_n_columns = modelColumns;
    iface->get_column_type = modelColumnType;
    iface->get_iter = modelGetIter;
    iface->get_path = modelGetPath;
    iface->get_value = modelGetValue;
    iface->iter_next = modelIterNext;
    iface->iter_previous = modelIterPrevious;
    iface->iter_children = modelIterChildren;
    iface->iter_has_child = modelIterHasChild;
    iface->iter_n_children = modelIterNChildren;
    iface->iter_nth_child = modelIterNthChild;
    iface->iter_parent = modelIterParent;
}

// ------------------------------------------------------------ the icon button cell
//
// Painted as an icon, but a text cell underneath: accessibility tools read a
// text cell's text as its name, so each row's button is announced by its own
// words. The text itself is never painted.

struct CarrimoIconCell {
    GtkCellRendererText parent;
    // An owned reference, taken in carrimo_icon_cell_init and released in iconCellFinalize.
    GtkCellRenderer* icon;
};
struct CarrimoIconCellClass {
    GtkCellRendererTextClass parent_class;
};

G_DEFINE_TYPE(CarrimoIconCell, carrimo_icon_cell, GTK_TYPE_CELL_RENDERER_TEXT)

namespace {

// The cast is unchecked, so the cell must be a CarrimoIconCell; DataTable calls this only for
// IconButton columns.
GtkCellRenderer* innerIcon(GtkCellRenderer* cell) { return reinterpret_cast<CarrimoIconCell*>(cell)->icon; }

void iconCellRender(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle* background,
                    const GdkRectangle* area, GtkCellRendererState flags) {
    gtk_cell_renderer_render(innerIcon(cell), cr, widget, background, area, flags);
}

// Measures the icon instead of the unpainted text, so long words do not widen the cell.
void iconCellWidth(GtkCellRenderer* cell, GtkWidget* widget, gint* minimum, gint* natural) {
    gtk_cell_renderer_get_preferred_width(innerIcon(cell), widget, minimum, natural);
}

void iconCellHeight(GtkCellRenderer* cell, GtkWidget* widget, gint* minimum, gint* natural) {
    gtk_cell_renderer_get_preferred_height(innerIcon(cell), widget, minimum, natural);
}

// The width is ignored because an icon does not wrap. Without this override the text parent would
// measure its text for that width.
void iconCellHeightForWidth(GtkCellRenderer* cell, GtkWidget* widget, gint, gint* minimum, gint* natural) {
    gtk_cell_renderer_get_preferred_height(innerIcon(cell), widget, minimum, natural);
}

void iconCellFinalize(GObject* object) {
    // Released before chaining up, since the parent's finalize ends the life of the object that
    // holds the pointer.
    g_object_unref(reinterpret_cast<CarrimoIconCell*>(object)->icon);
    G_OBJECT_CLASS(carrimo_icon_cell_parent_class)->finalize(object);
}

}  // namespace

static void carrimo_icon_cell_class_init(CarrimoIconCellClass* klass) {
    auto* cellClass = GTK_CELL_RENDERER_CLASS(klass);
    cellClass->render = iconCellRender;
    cellClass->get_preferred_width = iconCellWidth;
    cellClass->get_preferred_height = iconCellHeight;
    cellClass->get_preferred_height_for_width = iconCellHeightForWidth;
    G_OBJECT_CLASS(klass)->finalize = iconCellFinalize;
}

static void carrimo_icon_cell_init(CarrimoIconCell* self) {
    self->icon = gtk_cell_renderer_pixbuf_new();
    // A new renderer comes with a floating reference; sinking it makes this cell the owner, to
    // match the unref in iconCellFinalize.
    g_object_ref_sink(self->icon);
    g_object_set(self->icon, "stock-size", GTK_ICON_SIZE_SMALL_TOOLBAR, nullptr);
}

// ------------------------------------------------------------ the text button cell
//
// A text cell painted over a filled, rounded background: the button's words
// are the cell's text, so screen readers announce each row's button by them.
// A row whose text is empty has no button and paints nothing.

struct CarrimoButtonCell {
    GtkCellRendererText parent;
};
struct CarrimoButtonCellClass {
    GtkCellRendererTextClass parent_class;
};

G_DEFINE_TYPE(CarrimoButtonCell, carrimo_button_cell, GTK_TYPE_CELL_RENDERER_TEXT)

namespace {

void buttonCellRender(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle* background,
                      const GdkRectangle* area, GtkCellRendererState flags) {
    gchar* text = nullptr;
    // g_object_get() returns a copy of the string, which is freed as soon as it has been tested.
    g_object_get(cell, "text", &text, nullptr);
    const bool empty = !text || !*text;
    g_free(text);
    if (empty) return;
    gint natural = 0;
    // The natural width already includes the xpad of 16 on both sides, so the fill reaches past
    // the words by that much.
    gtk_cell_renderer_get_preferred_width(cell, widget, nullptr, &natural);
    // Keeps the fill at least 2 pixels inside the cell on each side. In an area 120 wide and 40
    // high, a natural width of 90 gives a fill of 90 by 32, offset by 15 and 4; a natural width of
    // 150 is cut to 116, offset by 2.
    const double width = std::min(natural, area->width - 4);
    const double height = std::max(area->height - 8, 12);
    const double x = area->x + (area->width - width) / 2.0;
    const double y = area->y + (area->height - height) / 2.0;
    const double r = 8;
    GdkRGBA fill{};
    gdk_rgba_parse(&fill, std::string(carrimo::theme::BrandNavy).c_str());
    cairo_save(cr);
    // Starts afresh, so no line is drawn from a leftover point to the first arc.
    cairo_new_sub_path(cr);
    // The corners run clockwise from the top right, and cairo joins one arc to the next with a
    // straight edge.
    cairo_arc(cr, x + width - r, y + r, r, -G_PI / 2, 0);
    cairo_arc(cr, x + width - r, y + height - r, r, 0, G_PI / 2);
    cairo_arc(cr, x + r, y + height - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
    gdk_cairo_set_source_rgba(cr, &fill);
    cairo_fill(cr);
    cairo_restore(cr);
    // Selection must not turn the words dark on the navy fill.
    GTK_CELL_RENDERER_CLASS(carrimo_button_cell_parent_class)
        ->render(cell, cr, widget, background, area, GtkCellRendererState(flags & ~GTK_CELL_RENDERER_SELECTED));
}

}  // namespace

static void carrimo_button_cell_class_init(CarrimoButtonCellClass* klass) {
    GTK_CELL_RENDERER_CLASS(klass)->render = buttonCellRender;
}

static void carrimo_button_cell_init(CarrimoButtonCell* self) {
    // The text is centred because the fill is centred too; the two are placed separately and must
    // agree.
    g_object_set(self, "foreground", "#ffffff", "weight", PANGO_WEIGHT_BOLD, "xalign", 0.5f, "xpad", 16, nullptr);
}

namespace carrimo {

// The caller owns the one reference returned; install() drops it once the view holds its own.
GtkTreeModel* newPositionsModel(std::size_t count) {
    auto* self = static_cast<CarrimoPositions*>(g_object_new(carrimo_positions_get_type(), nullptr));
    self->count = count;
    return GTK_TREE_MODEL(self);
}

// Changes the length in place and emits no row signals, so a view attached to the model does not
// hear of it.
void resizePositionsModel(GtkTreeModel* model, std::size_t count) {
    auto* self = positionsOf(model);
    // Iterators handed out for the old length are void now.
    static gint next = 1 << 24;
    // These stamps start at 16777216, far above the ones that carrimo_positions_init counts from
    // 1, to keep the two sequences apart.
    self->stamp = next++;
    self->count = count;
}

// ------------------------------------------------------------ DataTable

namespace {
constexpr int kFlagWidth = 20;
constexpr int kFlagHeight = 14;
}  // namespace

// What the cell functions need while painting: their bindings, the parsed colours and the loaded
// flags.
struct DataTable::Cells {
    struct Binding {
        DataTable* table;
        std::size_t column;
    };
    // Held by pointer because GTK keeps each binding's address as callback data; the address must
    // not move when the vector grows.
    std::vector<std::unique_ptr<Binding>> bindings;
    GdkRGBA band{};
    GdkRGBA muted{};
    GdkRGBA navy{};
    std::map<std::string, Glib::RefPtr<Gdk::Pixbuf>> flags;

    // Loads a flag on first use and keeps the result, including a null one, so a code without a
    // usable file is tried only once. The reference stays valid while other codes are added, since
    // map entries do not move.
    const Glib::RefPtr<Gdk::Pixbuf>& flag(const std::string& code) {
        auto it = flags.find(code);
        if (it != flags.end()) return it->second;
        Glib::RefPtr<Gdk::Pixbuf> pixbuf;
        // Only a plain code names a file.
        bool plain = !code.empty() &&
                     std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c); });
        if (plain) {
            try {
                // Passing false gives up the aspect ratio, so each flag is exactly 20 by 14 and
                // the texts after them line up.
                pixbuf = Gdk::Pixbuf::create_from_file(CountryLabel::flagPath(code), kFlagWidth, kFlagHeight, false);
            } catch (const Glib::Error&) {
                pixbuf.reset();
            }
        }
        return flags.emplace(code, pixbuf).first->second;
    }
};

namespace {

GdkRGBA parse(std::string_view colour) {
    GdkRGBA rgba{};
    // The copy supplies the terminating zero that GDK needs and a string_view does not promise.
    gdk_rgba_parse(&rgba, std::string(colour).c_str());
    return rgba;
}

}  // namespace

// The order matters: cells_ must exist before addColumn() stores bindings in it, and the columns
// must be in place with fixed sizing before fixed height mode is switched on, because GTK checks
// them then.
DataTable::DataTable(std::string key, std::vector<TableColumn> columns)
    : columns_(std::move(columns)), cells_(std::make_unique<Cells>()) {
    cells_->band = parse(theme::RowBand);
    cells_->muted = parse(theme::MutedText);
    cells_->navy = parse(theme::BrandNavy);
    setIdentity(*this, key);
    setIdentity(view_, key + "-view");
    get_style_context()->add_class("carrimo-table");
    set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    set_shadow_type(Gtk::SHADOW_NONE);
    set_hexpand(true);
    set_vexpand(true);

    view_.set_headers_visible(true);
    view_.set_headers_clickable(false);
    view_.set_enable_search(false);
    // Makes one click emit row-activated, so mouse presses on button cells arrive in
    // rowActivated().
    view_.set_activate_on_single_click(true);
    view_.get_selection()->set_mode(Gtk::SELECTION_BROWSE);
    for (std::size_t i = 0; i < columns_.size(); ++i) addColumn(i);
    // Every row is as high as the first: the view never measures the others.
    gtk_tree_view_set_fixed_height_mode(view_.gobj(), TRUE);

    view_.signal_row_activated().connect(sigc::mem_fun(*this, &DataTable::rowActivated));
    // Passing false connects ahead of the view's own handler, which would otherwise take Enter and
    // Space for itself.
    view_.signal_key_press_event().connect(sigc::mem_fun(*this, &DataTable::onKey), false);
    view_.set_has_tooltip(true);
    view_.signal_query_tooltip().connect(
        [this](int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
            Gtk::TreeModel::Path path;
            Gtk::TreeViewColumn* column = nullptr;
            if (keyboard) {
                // A tooltip asked for by keyboard has no useful pointer position, so the cursor
                // cell is used.
                view_.get_cursor(path, column);
            } else {
                int bx = 0, by = 0, cx = 0, cy = 0;
                // The pointer position is relative to the widget, headers included, while
                // get_path_at_pos() expects coordinates of the area below them.
                view_.convert_widget_to_bin_window_coords(x, y, bx, by);
                if (!view_.get_path_at_pos(bx, by, path, column, cx, cy)) return false;
            }
            if (path.empty() || !column) return false;
            auto at = std::find(viewColumns_.begin(), viewColumns_.end(), column);
            if (at == viewColumns_.end()) return false;
            const TableColumn& c = columns_[std::size_t(at - viewColumns_.begin())];
            if (c.kind != CellKind::IconButton || !c.text) return false;  // a text button shows its words
            std::string text = c.text(rowAt(std::size_t(path[0])));
            if (text.empty()) return false;
            tooltip->set_text(text);
            // Ties the tooltip to this row, so GTK asks again when the pointer moves to another
            // one.
            view_.set_tooltip_row(tooltip, path);
            return true;
        });
    add(view_);
    install(nullptr);
    view_.show();
}

DataTable::~DataTable() {
    // The cell functions point into this table: the view lets go of them first.
    for (auto* column : viewColumns_) gtk_tree_view_column_clear(column->gobj());
}

// Must be called in ascending index order, since the view column is appended to viewColumns_ and
// has to land at the same index as its description.
void DataTable::addColumn(std::size_t index) {
    const TableColumn& description = columns_[index];
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    gtk_tree_view_column_set_title(column, description.title.c_str());
    // Fixed height mode accepts only columns with this sizing.
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(column, description.width);
    gtk_tree_view_column_set_expand(column, description.expand);
    gtk_tree_view_column_set_resizable(column, !isButtonCell(description.kind));
    if (description.kind == CellKind::Money) gtk_tree_view_column_set_alignment(column, 1.0f);

    cells_->bindings.push_back(std::make_unique<Cells::Binding>(Cells::Binding{this, index}));
    gpointer binding = cells_->bindings.back().get();

    // A place column holds two renderers: the flag, which takes only its own width, and then the
    // text, which takes the rest.
    if (description.kind == CellKind::Place) {
        GtkCellRenderer* flag = gtk_cell_renderer_pixbuf_new();
        g_object_set(flag, "xpad", 2, nullptr);
        gtk_tree_view_column_pack_start(column, flag, FALSE);
        gtk_tree_view_column_set_cell_data_func(
            column, flag,
            [](GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel*, GtkTreeIter* iter, gpointer data) {
                auto* b = static_cast<Cells::Binding*>(data);
                DataTable& table = *b->table;
                std::size_t position = positionOf(iter);
                const TableColumn& c = table.columns_[b->column];
                std::string code = c.country ? c.country(table.rowAt(position)) : std::string();
                const auto& pixbuf = table.cells_->flag(code);
                // One renderer serves all rows of the column, so each property is set on every
                // call, null included; otherwise a row would inherit the flag or band of the one
                // painted before. Hiding the renderer lets the text move left. Bands follow the
                // position and not the row number, so they still alternate under a filter: with
                // rows 4, 7 and 9 shown, row 7 at position 1 is banded.
                g_object_set(cell, "pixbuf", pixbuf ? pixbuf->gobj() : nullptr, "visible", bool(pixbuf),
                             "cell-background-rgba", position % 2 ? &table.cells_->band : nullptr, nullptr);
            },
            binding, nullptr);
    }

    GtkCellRenderer* renderer =
        description.kind == CellKind::IconButton ? GTK_CELL_RENDERER(g_object_new(carrimo_icon_cell_get_type(), nullptr))
        : description.kind == CellKind::Button ? GTK_CELL_RENDERER(g_object_new(carrimo_button_cell_get_type(), nullptr))
                                                : gtk_cell_renderer_text_new();
    // Both custom cells derive from the text renderer, so these properties exist whichever kind
    // was chosen.
    g_object_set(renderer, "ellipsize", PANGO_ELLIPSIZE_END, "ypad", 6, nullptr);
    if (description.bold) g_object_set(renderer, "weight", PANGO_WEIGHT_BOLD, nullptr);
    switch (description.kind) {
        case CellKind::BoldText: g_object_set(renderer, "weight", PANGO_WEIGHT_BOLD, nullptr); break;
        case CellKind::Money: g_object_set(renderer, "xalign", 1.0f, nullptr); break;
        case CellKind::IconButton:
            g_object_set(innerIcon(renderer), "icon-name", description.icon.c_str(), nullptr);
            break;
        default: break;
    }
    gtk_tree_view_column_pack_start(column, renderer, TRUE);
    gtk_tree_view_column_set_cell_data_func(
        column, renderer,
        [](GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel*, GtkTreeIter* iter, gpointer data) {
            auto* b = static_cast<Cells::Binding*>(data);
            DataTable& table = *b->table;
            std::size_t position = positionOf(iter);
            std::size_t row = table.rowAt(position);
            const TableColumn& c = table.columns_[b->column];
            std::string text = c.text ? c.text(row) : std::string();
            const GdkRGBA* band = position % 2 ? &table.cells_->band : nullptr;
            if (c.kind == CellKind::Button) {
                // An empty text is passed on as it is: buttonCellRender then paints no button.
                g_object_set(cell, "text", text.c_str(), "cell-background-rgba", band, nullptr);
                return;
            }
            if (c.kind == CellKind::IconButton) {
                // The icon shows only on rows that have a button.
                g_object_set(innerIcon(cell), "visible", !text.empty(), nullptr);
                // The band is set on the outer cell, whose background GTK fills before it calls
                // iconCellRender.
                g_object_set(cell, "text", text.c_str(), "cell-background-rgba", band, nullptr);
                return;
            }
            if (c.kind == CellKind::Place && c.country) {
                // Without a flag the code stands before the text.
                std::string code = c.country(row);
                // With code "xx" and no flag, "Town" becomes "xx  Town". This must happen before
                // the detail is added, because the start of the second line is counted from the
                // finished first one.
                if (!code.empty() && !table.cells_->flag(code)) text = code + "  " + text;
            }
            PangoAttrList* attributes = nullptr;
            if (c.detail) {
                // Always two lines, so every row is as high as the first.
                guint start = guint(text.size() + 1);
                // Pango counts attribute positions in bytes, as size() does. "Zoë" takes 4 bytes,
                // so the newline is byte 4 and the detail starts at byte 5.
                text += '\n';
                text += c.detail(row);
                attributes = pango_attr_list_new();
                const GdkRGBA& tint = c.boldDetail ? table.cells_->navy : table.cells_->muted;
                // GDK colours run from 0 to 1 and Pango's from 0 to 65535, so 0.5 becomes 32767.
                // Only the start index is set; the end defaults to the end of the text.
                PangoAttribute* colour = pango_attr_foreground_new(
                    guint16(tint.red * 65535), guint16(tint.green * 65535), guint16(tint.blue * 65535));
                colour->start_index = start;
                pango_attr_list_insert(attributes, colour);
                // Normal weight is given explicitly, so a bold column does not make its second
                // line bold as well. The list takes over both attributes.
                PangoAttribute* weight = pango_attr_weight_new(c.boldDetail ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
                weight->start_index = start;
                pango_attr_list_insert(attributes, weight);
            }
            g_object_set(cell, "text", text.c_str(), "attributes", attributes, "cell-background-rgba", band,
                         nullptr);
            // The renderer holds its own reference to the list, so this one is dropped.
            if (attributes) pango_attr_list_unref(attributes);
        },
        binding, nullptr);

    gtk_tree_view_append_column(view_.gobj(), column);
    viewColumns_.push_back(Glib::wrap(column));
}

// A null list means no filter, while an empty one shows no rows. shown_ changes before the model,
// because the cell functions call rowAt() with the new positions as soon as the view paints. The
// cursor does not carry over to the new model.
void DataTable::install(std::shared_ptr<const std::vector<std::size_t>> shown) {
    shown_ = std::move(shown);
    // One new model of the new length: the view rebuilds its rows in one go.
    GtkTreeModel* model = newPositionsModel(shown_ ? shown_->size() : count_);
    gtk_tree_view_set_model(view_.gobj(), model);
    g_object_unref(model);
}

// Drops a filter too, because its row numbers referred to the previous rows.
void DataTable::setRows(std::size_t count) {
    count_ = count;
    install(nullptr);
}

// Rows appear in the order given, so this can sort as well as filter. Numbers past the end are
// dropped: with 5 rows, {4, 9, 1} becomes {4, 1}, and position 0 shows row 4.
void DataTable::filter(std::vector<std::size_t> rows) {
    std::erase_if(rows, [this](std::size_t row) { return row >= count_; });
    install(std::make_shared<const std::vector<std::size_t>>(std::move(rows)));
}

void DataTable::clearFilter() { install(nullptr); }

// Painting runs the cell functions again, so changed contents appear without a new model. It is
// enough only while the number of rows stays the same.
void DataTable::refreshCells() { view_.queue_draw(); }

std::size_t DataTable::shownCount() const { return shown_ ? shown_->size() : count_; }

// Does no range check under a filter, so the position must be below shownCount(); cursorRow() and
// rowActivated() test that first.
std::size_t DataTable::rowAt(std::size_t position) const { return shown_ ? (*shown_)[position] : position; }

// Leaves row untouched when it returns false. On success column may still be set to null, if no
// column has the focus.
bool DataTable::cursorRow(std::size_t& row, Gtk::TreeViewColumn** column) const {
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* focus = nullptr;
    gtk_tree_view_get_cursor(const_cast<GtkTreeView*>(view_.gobj()), &path, &focus);
    if (!path) return false;
    gint position = gtk_tree_path_get_indices(path)[0];
    // The path returned by GTK belongs to the caller, so it is freed before the range check can
    // return.
    gtk_tree_path_free(path);
    if (position < 0 || std::size_t(position) >= shownCount()) return false;
    row = rowAt(std::size_t(position));
    if (column) *column = focus ? Glib::wrap(focus) : nullptr;
    return true;
}

bool DataTable::activateCursorRow() {
    std::size_t row = 0;
    if (!cursorRow(row, nullptr)) return false;
    // A missing handler still counts as handled, so the key goes no further.
    if (activate_) activate_(row);
    return true;
}

bool DataTable::pressCursorButton() {
    std::size_t row = 0;
    Gtk::TreeViewColumn* focus = nullptr;
    if (!cursorRow(row, &focus)) return false;
    // The column count stands for "none found yet", since it is one past the last valid index.
    std::size_t chosen = columns_.size();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!isButtonCell(columns_[i].kind)) continue;
        // The first button column is the default, and the focused one replaces it. With buttons in
        // columns 1 and 3, focus on 3 picks 3, and focus on 0 picks 1.
        if (chosen == columns_.size() || viewColumns_[i] == focus) chosen = i;
    }
    if (chosen == columns_.size()) return false;
    pressButton(chosen, row);
    return true;
}

// A button column without a text callback has a button on each row; with one, the row's text
// decides.
void DataTable::pressButton(std::size_t columnIndex, std::size_t row) {
    const TableColumn& c = columns_[columnIndex];
    // A row without a button text has no button.
    if (!c.onPress || (c.text && c.text(row).empty())) return;
    c.onPress(row);
}

void DataTable::rowActivated(const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn* column) {
    if (path.empty()) return;
    std::size_t position = std::size_t(path[0]);
    if (position >= shownCount()) return;
    std::size_t row = rowAt(position);
    auto at = std::find(viewColumns_.begin(), viewColumns_.end(), column);
    // A click in a button column does not activate the row, even where that row has no button.
    if (at != viewColumns_.end() && isButtonCell(columns_[std::size_t(at - viewColumns_.begin())].kind)) {
        pressButton(std::size_t(at - viewColumns_.begin()), row);
        return;
    }
    if (activate_) activate_(row);
}

bool DataTable::onKey(GdkEventKey* event) {
    // Combinations with Ctrl, Shift or Alt are left to the view. Caps Lock and Num Lock are not in
    // the mask, so they do not get in the way.
    if (event->state & gtk_accelerator_get_default_mod_mask()) return false;
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            // Enter activates the row even when a button column has the focus; buttons are pressed
            // with Space. Returning false, as with no cursor row, lets the view handle the key.
            return activateCursorRow();
        case GDK_KEY_space:
        case GDK_KEY_KP_Space:
            return pressCursorButton();
        default:
            return false;
    }
}

}  // namespace carrimo
