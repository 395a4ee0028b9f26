#include "screens/kit/data_table.h"

#include <gdkmm/pixbuf.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "screens/kit/country_label.h"
#include "screens/kit/identity.h"
#include "screens/kit/positions_model.h"
#include "screens/kit/table_cells.h"
#include "screens/kit/theme.h"

namespace carrimo {

// ------------------------------------------------------------ DataTable

struct DataTable::Cells {
    struct Binding {
        DataTable* table;
        std::size_t column;
        std::size_t button = 0;  // IconButtons: which of the column's buttons
    };
    std::vector<std::unique_ptr<Binding>> bindings;
    GdkRGBA band{};
    GdkRGBA muted{};
    GdkRGBA navy{};
    unsigned schemeHook = 0;
    ~Cells() { theme::forgetSchemeHook(schemeHook); }
    guint pulse = 0;
    std::map<std::string, Glib::RefPtr<Gdk::Pixbuf>> flags;

    const Glib::RefPtr<Gdk::Pixbuf>& flag(const std::string& code) {
        auto it = flags.find(code);
        if (it != flags.end()) return it->second;
        return flags.emplace(code, CountryLabel::flagPixbuf(code)).first->second;
    }
};

namespace {

GdkRGBA parse(std::string_view colour) {
    GdkRGBA rgba{};
    gdk_rgba_parse(&rgba, std::string(colour).c_str());
    return rgba;
}

}  // namespace

DataTable::DataTable(std::string key, std::vector<TableColumn> columns)
    : columns_(std::move(columns)), cells_(std::make_unique<Cells>()) {
    auto paint = [cells = cells_.get()] {
        cells->band = parse(theme::shown(theme::RowBand));
        cells->muted = parse(theme::shown(theme::DetailText));
        cells->navy = parse(theme::shown(theme::BrandNavy));
    };
    paint();
    // Another palette: the cells' own colours follow it.
    cells_->schemeHook = theme::onSchemeChanged([this, paint] {
        paint();
        view_.queue_draw();
    });
    // The lists' accessibles are made when asked for, with these names as their ids.
    view_.set_name(key + "-view");
    view_.onAccessibleMade([this] { nameHeadings(); });
    get_style_context()->add_class("carrimo-table");
    set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    set_shadow_type(Gtk::SHADOW_NONE);
    set_hexpand(true);
    set_vexpand(true);

    const bool anyPinned =
        std::any_of(columns_.begin(), columns_.end(), [](const TableColumn& c) { return c.pinned; });
    evenHeights_ = anyPinned || std::any_of(columns_.begin(), columns_.end(),
                                            [](const TableColumn& c) { return c.lines > 1; });
    prepareView(view_);
    view_.get_selection()->set_mode(Gtk::SELECTION_BROWSE);
    if (anyPinned) {
        // Its own list over the same rows, scrolled by the table's vertical
        // adjustment: it stays in place while the table scrolls sideways.
        pinnedView_ = Gtk::make_managed<QuietAccessible<Gtk::TreeView>>();
        pinnedView_->set_name(key + "-pinned");
        prepareView(*pinnedView_);
        pinnedView_->get_selection()->set_mode(Gtk::SELECTION_NONE);
        pinnedScroll_ = Gtk::make_managed<Gtk::ScrolledWindow>(Glib::RefPtr<Gtk::Adjustment>(), get_vadjustment());
        pinnedScroll_->get_style_context()->add_class("carrimo-table");
        pinnedScroll_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
        pinnedScroll_->set_shadow_type(Gtk::SHADOW_NONE);
        pinnedScroll_->set_vexpand(true);
        pinnedScroll_->add(*pinnedView_);
        pinnedView_->show();
        // Its container may destroy it before this table goes.
        pinnedGone_ = g_signal_connect(pinnedView_->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
            static_cast<DataTable*>(self)->pinnedDestroyed();
        }), this);
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) addColumn(i);
    // Every row is as high as the first: the view never measures the others.
    gtk_tree_view_set_fixed_height_mode(view_.gobj(), TRUE);
    if (pinnedView_) gtk_tree_view_set_fixed_height_mode(pinnedView_->gobj(), TRUE);
    if (evenHeights_) evenRowHeights();
    add(view_);
    // Only now: a container with an accessible makes one for every child
    // added to it, and the list's must wait until something asks for it.
    setIdentity(*this, key);
    install(nullptr);
    view_.show();
}

void DataTable::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::ScrolledWindow::on_size_allocate(allocation);
    fitColumns(int(get_hadjustment()->get_page_size()));
}

// Wider again, the table gives the width back. A width set since by a drag
// counts as asked for.
void DataTable::fitColumns(int width) {
    if (!fit_ || width <= 1) return;
    int asked = 0, text = 0;
    for (std::size_t i = 0; i < viewColumns_.size(); ++i) {
        if (columns_[i].pinned) continue;
        const int now = viewColumns_[i]->get_fixed_width();
        if (now != fittedWidths_[i]) askedWidths_[i] = now;
        asked += askedWidths_[i];
        if (!isButtonCell(columns_[i].kind)) text += askedWidths_[i];
    }
    double share = 1;
    if (asked > width && text > 0) share = std::max(kNarrowestShare, double(width - (asked - text)) / text);
    for (std::size_t i = 0; i < viewColumns_.size(); ++i) {
        if (columns_[i].pinned) continue;
        const int fitted = isButtonCell(columns_[i].kind) ? askedWidths_[i] : int(askedWidths_[i] * share);
        fittedWidths_[i] = fitted;
        if (viewColumns_[i]->get_fixed_width() != fitted) viewColumns_[i]->set_fixed_width(fitted);
    }
}

void DataTable::nameHeadings() {
    // A heading's accessible hands out the list's as its parent: named only
    // once the list's has been asked for.
    for (std::size_t i = 0; i < viewColumns_.size(); ++i) {
        if (columns_[i].heading.empty() || columns_[i].pinned) continue;
        if (GtkWidget* heading = gtk_tree_view_column_get_button(viewColumns_[i]->gobj()))
            atk_object_set_name(gtk_widget_get_accessible(heading), columns_[i].heading.c_str());
    }
}

void DataTable::pinnedDestroyed() {
    for (std::size_t i = 0; i < viewColumns_.size(); ++i)
        if (columns_[i].pinned) gtk_tree_view_column_clear(viewColumns_[i]->gobj());
    pinnedView_ = nullptr;
    pinnedScroll_ = nullptr;
}

void DataTable::prepareView(Gtk::TreeView& view) {
    view.set_headers_visible(true);
    view.set_headers_clickable(false);
    view.set_enable_search(false);
    view.set_activate_on_single_click(true);
    view.signal_row_activated().connect(sigc::mem_fun(*this, &DataTable::rowActivated));
    view.signal_key_press_event().connect([this, &view](GdkEventKey* event) { return onKey(event, view); }, false);
    view.signal_style_updated().connect([this] {
        // Another font: the rows are measured again (only then, as a new
        // model costs the view its whole row tree).
        if (evenHeights_ ? evenRowHeights() : rowHeight_ >= 0 && firstRowHeights()) install(shown_);
    });
    view.set_has_tooltip(true);
    view.signal_query_tooltip().connect(
        [this, &view](int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
            Gtk::TreeModel::Path path;
            Gtk::TreeViewColumn* column = nullptr;
            int cx = 0;
            if (keyboard) {
                view.get_cursor(path, column);
            } else {
                int bx = 0, by = 0, cy = 0;
                view.convert_widget_to_bin_window_coords(x, y, bx, by);
                if (!view.get_path_at_pos(bx, by, path, column, cx, cy)) return false;
            }
            if (path.empty() || !column || std::size_t(path[0]) >= shownCount()) return false;
            auto at = std::find(viewColumns_.begin(), viewColumns_.end(), column);
            if (at == viewColumns_.end()) return false;
            const std::size_t index = std::size_t(at - viewColumns_.begin());
            const TableColumn& c = columns_[index];
            std::string text;
            if (c.kind == CellKind::IconButtons) {
                // The button under the pointer, or the one with the focus.
                const std::size_t b =
                    keyboard ? chosenButton(index, column, false) : buttonAt(index, column, path, cx);
                if (b >= c.buttons.size() || !c.buttons[b].text) return false;
                text = c.buttons[b].text(rowAt(std::size_t(path[0])));
            } else {
                if (c.kind != CellKind::IconButton || !c.text) return false;  // a text button shows its words
                text = c.text(rowAt(std::size_t(path[0])));
            }
            if (text.empty()) return false;
            tooltip->set_text(text);
            view.set_tooltip_row(tooltip, path);
            return true;
        });
}

bool DataTable::firstRowHeights() {
    // The view gives every row the first one's height (fixed-height mode),
    // but with a new model it measures each row it shows again: measured
    // here once, from the first row, it is every cell's height from then on.
    GtkTreeModel* model = gtk_tree_view_get_model(view_.gobj());
    GtkTreeIter iter;
    if (!model || !gtk_tree_model_get_iter_first(model, &iter)) return false;
    for (Gtk::TreeViewColumn* column : viewColumns_)
        gtk_tree_view_column_cell_set_cell_data(column->gobj(), model, &iter, FALSE, FALSE);
    return evenRowHeights();
}

bool DataTable::evenRowHeights() {
    // The table and its pinned columns are two lists: each row must be as
    // high in both, whatever each column holds.
    // Each cell keeps the width it was given; only its height changes.
    auto setHeight = [](GtkCellRenderer* renderer, gint height) {
        gint width = -1;
        gtk_cell_renderer_get_fixed_size(renderer, &width, nullptr);
        gtk_cell_renderer_set_fixed_size(renderer, width, height);
    };
    int height = 0;
    for (GtkCellRenderer* renderer : renderers_) {
        setHeight(renderer, -1);
        gint minimum = 0, natural = 0;
        gtk_cell_renderer_get_preferred_height(renderer, GTK_WIDGET(view_.gobj()), &minimum, &natural);
        height = std::max(height, natural);
    }
    height = std::max(height, minimumRowHeight_);
    for (GtkCellRenderer* renderer : renderers_) setHeight(renderer, height);
    const bool changed = height != rowHeight_;
    rowHeight_ = height;
    return changed;
}

void DataTable::tickBusy() {
    if (busyTimer_.connected()) return;
    busyTimer_ = Glib::signal_timeout().connect(
        [this] {
            if (!busyShown()) return false;
            ++cells_->pulse;
            view_.queue_draw();
            if (pinnedView_) pinnedView_->queue_draw();
            return true;
        },
        80);
}

bool DataTable::busyShown() const {
    for (const auto& c : columns_) {
        if (c.kind != CellKind::IconButton || !c.busy) continue;
        for (std::size_t p = 0; p < shownCount(); ++p)
            if (c.busy(rowAt(p))) return true;
    }
    return false;
}

DataTable::~DataTable() {
    busyTimer_.disconnect();
    cancelRest();
    // Accessible cells may keep a renderer longer than the screen that answers.
    for (GtkCellRenderer* cell : iconCells_) {
        *reinterpret_cast<CarrimoIconCell*>(cell)->enabled = nullptr;
        g_object_unref(cell);
    }
    if (pinnedView_) g_signal_handler_disconnect(pinnedView_->gobj(), pinnedGone_);
    // The cell functions point into this table: the views let go of them first.
    for (std::size_t i = 0; i < viewColumns_.size(); ++i)
        if (!columns_[i].pinned || pinnedView_) gtk_tree_view_column_clear(viewColumns_[i]->gobj());
    if (pinnedView_) gtk_tree_view_set_model(pinnedView_->gobj(), nullptr);
    // Never placed: nobody else will free it.
    if (pinnedScroll_ && !pinnedScroll_->get_parent()) delete pinnedScroll_;
}

void DataTable::addColumn(std::size_t index) {
    const TableColumn& description = columns_[index];
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    gtk_tree_view_column_set_title(column, description.title.c_str());
    if (!description.title.empty()) {
        // The stock heading is as wide as its words and is clipped mid-letter
        // by a narrower column: this one ends in an ellipsis, and the whole
        // title shows on hover.
        GtkWidget* heading = gtk_label_new(description.title.c_str());
        gtk_label_set_ellipsize(GTK_LABEL(heading), PANGO_ELLIPSIZE_END);
        gtk_label_set_width_chars(GTK_LABEL(heading), 1);
        gtk_widget_set_tooltip_text(heading, description.title.c_str());
        gtk_widget_show(heading);
        gtk_tree_view_column_set_widget(column, heading);
    }
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(column, description.width);
    gtk_tree_view_column_set_expand(column, description.expand);
    gtk_tree_view_column_set_resizable(column, !isButtonCell(description.kind));
    if (description.kind == CellKind::Money) gtk_tree_view_column_set_alignment(column, 1.0f);

    buttonRenderers_.resize(columns_.size());
    if (description.kind == CellKind::IconButtons) {
        addButtons(index, column);
        return;
    }

    cells_->bindings.push_back(std::make_unique<Cells::Binding>(Cells::Binding{this, index}));
    gpointer binding = cells_->bindings.back().get();

    if (description.kind == CellKind::Place) {
        GtkCellRenderer* flag = gtk_cell_renderer_pixbuf_new();
        g_object_set(flag, "xpad", 2, nullptr);
        gtk_tree_view_column_pack_start(column, flag, FALSE);
        renderers_.push_back(flag);
        gtk_tree_view_column_set_cell_data_func(
            column, flag,
            [](GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel*, GtkTreeIter* iter, gpointer data) {
                auto* b = static_cast<Cells::Binding*>(data);
                DataTable& table = *b->table;
                std::size_t position = positionOf(iter);
                const TableColumn& c = table.columns_[b->column];
                // Past the end of a shorter list still being taken in (see install): blank.
                const bool listed = position < table.shownCount();
                std::string code = c.country && listed ? c.country(table.rowAt(position)) : std::string();
                const auto& pixbuf = table.cells_->flag(code);
                g_object_set(cell, "pixbuf", pixbuf ? pixbuf->gobj() : nullptr, "visible", bool(pixbuf),
                             "cell-background-rgba", listed ? table.band(position) : nullptr, nullptr);
            },
            binding, nullptr);
    }

    // An amount is never broken across lines: one line, cut at its end only when too long.
    const bool wrapped = description.lines > 1 && description.kind != CellKind::IconButton &&
                         description.kind != CellKind::Button && description.kind != CellKind::Money &&
                         !description.detail;
    GtkCellRenderer* renderer =
        description.kind == CellKind::IconButton ? GTK_CELL_RENDERER(g_object_new(carrimo_icon_cell_get_type(), nullptr))
        : description.kind == CellKind::Button ? GTK_CELL_RENDERER(g_object_new(carrimo_button_cell_get_type(), nullptr))
        : wrapped                              ? GTK_CELL_RENDERER(g_object_new(carrimo_wrap_cell_get_type(), nullptr))
                                               : GTK_CELL_RENDERER(g_object_new(carrimo_text_cell_get_type(), nullptr));
    if (wrapped) reinterpret_cast<CarrimoWrapCell*>(renderer)->lines = description.lines;
    g_object_set(renderer, "ellipsize", PANGO_ELLIPSIZE_END, "ypad", 6, nullptr);
    if (description.bold.all) g_object_set(renderer, "weight", PANGO_WEIGHT_BOLD, nullptr);
    switch (description.kind) {
        case CellKind::Money: g_object_set(renderer, "xalign", 1.0f, nullptr); break;
        case CellKind::IconButton:
            g_object_set(innerIcon(renderer), "icon-name", description.icon.c_str(), nullptr);
            if (description.enabled) {
                reinterpret_cast<CarrimoIconCell*>(renderer)->enabled = new std::function<bool()>(description.enabled);
                // Kept until the table goes, which then takes the question back.
                iconCells_.push_back(GTK_CELL_RENDERER(g_object_ref(renderer)));
            }
            break;
        default: break;
    }
    gtk_tree_view_column_pack_start(column, renderer, TRUE);
    // The column's fixed width places its words: asking the text how wide it
    // would like to be lays it out, on every row shown after each new model.
    if (!isButtonCell(description.kind)) gtk_cell_renderer_set_fixed_size(renderer, 1, -1);
    renderers_.push_back(renderer);
    gtk_tree_view_column_set_cell_data_func(
        column, renderer,
        [](GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel*, GtkTreeIter* iter, gpointer data) {
            auto* b = static_cast<Cells::Binding*>(data);
            DataTable& table = *b->table;
            std::size_t position = positionOf(iter);
            const TableColumn& c = table.columns_[b->column];
            if (position >= table.shownCount()) {
                // Past the end of a shorter list still being taken in (see install).
                g_object_set(cell, "text", "", "cell-background-rgba", nullptr, nullptr);
                if (c.kind == CellKind::IconButton) {
                    auto* self = reinterpret_cast<CarrimoIconCell*>(cell);
                    self->busy = FALSE;
                    self->shown = FALSE;
                    g_clear_pointer(&self->identity, g_free);
                    g_object_set(innerIcon(cell), "visible", FALSE, nullptr);
                } else if (c.kind == CellKind::Button) {
                    g_clear_pointer(&reinterpret_cast<CarrimoButtonCell*>(cell)->identity, g_free);
                }
                return;
            }
            std::size_t row = table.rowAt(position);
            std::string text = c.text ? c.text(row) : std::string();
            const GdkRGBA* band = table.band(position);
            if (c.kind == CellKind::Button) {
                auto* self = reinterpret_cast<CarrimoButtonCell*>(cell);
                g_free(self->identity);
                self->identity = c.identity && !text.empty() ? g_strdup(c.identity(row).c_str()) : nullptr;
                g_object_set(cell, "text", text.c_str(), "cell-background-rgba", band, nullptr);
                return;
            }
            if (c.kind == CellKind::IconButton) {
                auto* self = reinterpret_cast<CarrimoIconCell*>(cell);
                // The icon shows only on rows that have a button.
                bool busy = !text.empty() && c.busy && c.busy(row);
                bool enabled = !c.enabled || c.enabled();
                self->busy = busy;
                self->shown = !text.empty();
                g_free(self->identity);
                self->identity = c.identity && !text.empty() ? g_strdup(c.identity(row).c_str()) : nullptr;
                g_object_set(innerIcon(cell), "visible", !text.empty(), nullptr);
                if (busy) {
                    g_object_set(self->spinner, "pulse", table.cells_->pulse, nullptr);
                    table.tickBusy();
                }
                g_object_set(cell, "text", text.c_str(), "cell-background-rgba", band, "sensitive", enabled,
                             nullptr);
                return;
            }
            if (c.kind == CellKind::Place && c.country) {
                // Without a flag the code stands before the text.
                std::string code = c.country(row);
                if (!code.empty() && !table.cells_->flag(code)) text = code + "  " + text;
            }
            PangoAttrList* attributes = nullptr;
            if (c.detail) {
                // Always two lines, so every row is as high as the first.
                guint start = guint(text.size() + 1);
                text += '\n';
                text += c.detail(row);
                attributes = pango_attr_list_new();
                const GdkRGBA& tint = c.boldDetail ? table.cells_->navy : table.cells_->muted;
                PangoAttribute* colour = pango_attr_foreground_new(
                    guint16(tint.red * 65535), guint16(tint.green * 65535), guint16(tint.blue * 65535));
                colour->start_index = start;
                pango_attr_list_insert(attributes, colour);
                PangoAttribute* weight = pango_attr_weight_new(c.boldDetail ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
                weight->start_index = start;
                pango_attr_list_insert(attributes, weight);
            }
            g_object_set(cell, "text", text.c_str(), "attributes", attributes, "cell-background-rgba", band,
                         nullptr);
            if (c.bold.rule)
                g_object_set(cell, "weight", c.bold.rule(row) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL, nullptr);
            if (attributes) pango_attr_list_unref(attributes);
        },
        binding, nullptr);

    GtkTreeView* view = description.pinned && pinnedView_ ? pinnedView_->gobj() : view_.gobj();
    gtk_tree_view_append_column(view, column);
    viewColumns_.push_back(Glib::wrap(column));
    askedWidths_.push_back(description.width);
    fittedWidths_.push_back(description.width);
}

void DataTable::addButtons(std::size_t index, GtkTreeViewColumn* column) {
    const TableColumn& description = columns_[index];
    for (std::size_t b = 0; b < description.buttons.size(); ++b) {
        cells_->bindings.push_back(std::make_unique<Cells::Binding>(Cells::Binding{this, index, b}));
        GtkCellRenderer* renderer = GTK_CELL_RENDERER(g_object_new(carrimo_icon_cell_get_type(), nullptr));
        g_object_set(innerIcon(renderer), "icon-name", description.buttons[b].icon.c_str(), nullptr);
        // Each button takes the keyboard focus of its own within the column.
        g_object_set(renderer, "ypad", 6, "xpad", 4, "mode", GTK_CELL_RENDERER_MODE_ACTIVATABLE, nullptr);
        gtk_tree_view_column_pack_start(column, renderer, FALSE);
        renderers_.push_back(renderer);
        buttonRenderers_[index].push_back(renderer);
        gtk_tree_view_column_set_cell_data_func(
            column, renderer,
            [](GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel*, GtkTreeIter* iter, gpointer data) {
                auto* bound = static_cast<Cells::Binding*>(data);
                DataTable& table = *bound->table;
                const std::size_t position = positionOf(iter);
                const TableColumn& c = table.columns_[bound->column];
                const RowButton& button = c.buttons[bound->button];
                // Past the end of a shorter list still being taken in (see install): no button.
                const bool listed = position < table.shownCount();
                const std::size_t row = listed ? table.rowAt(position) : 0;
                const std::string text = button.text && listed ? button.text(row) : std::string();
                auto* self = reinterpret_cast<CarrimoIconCell*>(cell);
                // A row without this button keeps its place empty, so the others stay where they are.
                self->busy = FALSE;
                self->shown = !text.empty();
                g_free(self->identity);
                self->identity = button.identity && !text.empty() ? g_strdup(button.identity(row).c_str()) : nullptr;
                g_object_set(innerIcon(cell), "visible", !text.empty(), nullptr);
                g_object_set(cell, "text", text.c_str(), "cell-background-rgba",
                             position % 2 ? &table.cells_->band : nullptr, "sensitive", !c.enabled || c.enabled(),
                             nullptr);
            },
            cells_->bindings.back().get(), nullptr);
    }
    gtk_tree_view_append_column(view_.gobj(), column);
    viewColumns_.push_back(Glib::wrap(column));
}

std::size_t DataTable::buttonAt(std::size_t columnIndex, Gtk::TreeViewColumn* column, const Gtk::TreeModel::Path& path,
                                int cellX) {
    const auto& cells = buttonRenderers_[columnIndex];
    GtkTreeModel* model = gtk_tree_view_get_model(view_.gobj());
    GtkTreeIter iter;
    if (!model || !gtk_tree_model_get_iter(model, &iter, const_cast<GtkTreePath*>(path.gobj()))) return cells.size();
    gtk_tree_view_column_cell_set_cell_data(column->gobj(), model, &iter, FALSE, FALSE);
    for (std::size_t b = 0; b < cells.size(); ++b) {
        gint start = 0, width = 0;
        if (gtk_tree_view_column_cell_get_position(column->gobj(), cells[b], &start, &width) && cellX >= start &&
            cellX < start + width)
            return b;
    }
    return cells.size();
}

std::size_t DataTable::chosenButton(std::size_t columnIndex, Gtk::TreeViewColumn* column, bool pointer) {
    const auto& cells = buttonRenderers_[columnIndex];
    // A screen reader activating one button's cell.
    auto activating = std::find(cells.begin(), cells.end(), activatingRenderer);
    if (activating != cells.end()) return std::size_t(activating - cells.begin());
    // A click: the button under the pointer.
    if (GdkEvent* event = pointer ? gtk_get_current_event() : nullptr) {
        std::size_t at = cells.size();
        gdouble x = 0, y = 0;
        if ((event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) &&
            event->button.window == gtk_tree_view_get_bin_window(view_.gobj()) && gdk_event_get_coords(event, &x, &y)) {
            Gtk::TreeModel::Path path;
            Gtk::TreeViewColumn* hit = nullptr;
            int cellX = 0, cellY = 0;
            if (view_.get_path_at_pos(int(x), int(y), path, hit, cellX, cellY) && hit == column)
                at = buttonAt(columnIndex, column, path, cellX);
        }
        gdk_event_free(event);
        if (at < cells.size()) return at;
    }
    // The keyboard: the button with the focus.
    GtkCellRenderer* focus = gtk_cell_area_get_focus_cell(gtk_cell_layout_get_area(GTK_CELL_LAYOUT(column->gobj())));
    auto focused = std::find(cells.begin(), cells.end(), focus);
    return focused != cells.end() ? std::size_t(focused - cells.begin()) : 0;
}

void DataTable::install(std::shared_ptr<const std::vector<std::size_t>> shown) {
    shown_ = std::move(shown);
    cancelRest();
    const std::size_t length = shownCount();
    GdkFrameClock* clock = view_.get_mapped() ? gtk_widget_get_frame_clock(GTK_WIDGET(view_.gobj())) : nullptr;
    // Freeing the view's row tree and building the next one is about a
    // microsecond per ten rows: small lists take the new model at once.
    if (!clock || viewRows_ == 0 || viewRows_ + length <= kRowsAtOnce) {
        setModelLength(length);
        return;
    }
    // A new model scrolls the view to its top; the new list is drawn there
    // at once, and the view takes its length once that frame is out.
    if (viewRows_ >= std::min(length, kRowsDrawnFirst)) {
        // The view's positions already reach past the screen: they show the
        // new rows (those past the new end blank) until then.
        auto vertical = get_vadjustment();
        vertical->set_value(vertical->get_lower());
        refreshCells();
    } else {
        setModelLength(kRowsDrawnFirst);
    }
    restClock_ = GDK_FRAME_CLOCK(g_object_ref(clock));
    restPainted_ = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
        static_cast<DataTable*>(self)->afterFirstRows();
    }), this);
}

void DataTable::afterFirstRows() {
    g_signal_handler_disconnect(restClock_, restPainted_);
    g_clear_object(&restClock_);
    restPainted_ = 0;
    // Once the frame is out, before the next key or click is read.
    restIdle_ = g_idle_add_full(
        G_PRIORITY_HIGH, +[](gpointer self) {
            auto* table = static_cast<DataTable*>(self);
            table->restIdle_ = 0;
            // Freeing the old row tree and building the new one take up to
            // about ten milliseconds each at 100,000 rows: apart, with what
            // came in meanwhile between them, a key typed then waits for one.
            if (table->viewRows_ > kRowsDrawnFirst && table->shownCount() > kRowsDrawnFirst) {
                table->setModelLength(kRowsDrawnFirst);
                table->restIdle_ = g_idle_add_full(
                    G_PRIORITY_DEFAULT, +[](gpointer self) {
                        auto* table = static_cast<DataTable*>(self);
                        table->restIdle_ = 0;
                        table->setModelLength(table->shownCount());
                        return G_SOURCE_REMOVE;
                    },
                    table, nullptr);
                return G_SOURCE_REMOVE;
            }
            table->setModelLength(table->shownCount());
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void DataTable::cancelRest() {
    if (restClock_) {
        g_signal_handler_disconnect(restClock_, restPainted_);
        g_clear_object(&restClock_);
        restPainted_ = 0;
    }
    if (restIdle_) g_source_remove(restIdle_);
    restIdle_ = 0;
}

void DataTable::setModelLength(std::size_t length) {
    // One new model of the new length: the views rebuild their rows in one go.
    GtkTreeModel* model = newPositionsModel(length);
    gtk_tree_view_set_model(view_.gobj(), model);
    if (pinnedView_) gtk_tree_view_set_model(pinnedView_->gobj(), model);
    g_object_unref(model);
    viewRows_ = length;
    if (!evenHeights_ && rowHeight_ < 0) firstRowHeights();
}

void DataTable::setRows(std::size_t count) {
    count_ = count;
    install(nullptr);
}

void DataTable::setRows(std::size_t count, std::vector<std::size_t> shown) {
    count_ = count;
    std::erase_if(shown, [this](std::size_t row) { return row >= count_; });
    install(std::make_shared<const std::vector<std::size_t>>(std::move(shown)));
}

void DataTable::filter(std::vector<std::size_t> rows) {
    std::erase_if(rows, [this](std::size_t row) { return row >= count_; });
    // Refining a search often lists the same rows: the view, its measured
    // rows and where it is scrolled stay as they are.
    if (shown_ && *shown_ == rows) return;
    install(std::make_shared<const std::vector<std::size_t>>(std::move(rows)));
}

void DataTable::clearFilter() { install(nullptr); }

const GdkRGBA* DataTable::band(std::size_t position) const {
    return (position % 2 == 0) == bandFirst_ ? &cells_->band : nullptr;
}

void DataTable::setBandFromFirstRow(bool first) {
    if (bandFirst_ == first) return;
    bandFirst_ = first;
    refreshCells();
}

void DataTable::setMinimumRowHeight(int pixels) {
    minimumRowHeight_ = pixels;
    // Rows measured already are measured again; otherwise the first measure takes it.
    if (evenHeights_ ? evenRowHeights() : rowHeight_ >= 0 && firstRowHeights()) install(shown_);
}

void DataTable::refreshCells() {
    view_.queue_draw();
    if (pinnedView_) pinnedView_->queue_draw();
}

std::size_t DataTable::shownCount() const { return shown_ ? shown_->size() : count_; }

std::size_t DataTable::rowAt(std::size_t position) const { return shown_ ? (*shown_)[position] : position; }

bool DataTable::cursorRow(std::size_t& row, Gtk::TreeViewColumn** column, const Gtk::TreeView& view) const {
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* focus = nullptr;
    // A new list has no cursor (its model comes after the first frame).
    if (newListPending()) return false;
    gtk_tree_view_get_cursor(const_cast<GtkTreeView*>(view.gobj()), &path, &focus);
    if (!path) return false;
    gint position = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    if (position < 0 || std::size_t(position) >= shownCount()) return false;
    row = rowAt(std::size_t(position));
    if (column) *column = focus ? Glib::wrap(focus) : nullptr;
    return true;
}

bool DataTable::activateCursorRow() {
    std::size_t row = 0;
    if (!cursorRow(row, nullptr, view_)) return false;
    if (activate_) activate_(row);
    return true;
}

bool DataTable::pressCursorButton() {
    // The pinned list presses its own buttons; the table those it shows.
    const bool inPinned = pinnedView_ && pinnedView_->has_focus();
    const Gtk::TreeView& view = inPinned ? *pinnedView_ : view_;
    std::size_t row = 0;
    Gtk::TreeViewColumn* focus = nullptr;
    if (!cursorRow(row, &focus, view)) return false;
    // Only the focused cell's button: Space on a cell without one presses
    // nothing (Enter is the row's own action). The pinned list holds buttons
    // only, so there a row without a focused cell stands for its first.
    std::size_t chosen = columns_.size();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!isButtonCell(columns_[i].kind)) continue;
        if (pinnedView_ && columns_[i].pinned != inPinned) continue;
        if (viewColumns_[i] == focus || (inPinned && chosen == columns_.size())) chosen = i;
    }
    if (chosen == columns_.size()) return true;  // spent: the list's own Space would act on the cell
    pressButton(chosen, row,
                columns_[chosen].kind == CellKind::IconButtons ? chosenButton(chosen, viewColumns_[chosen], false) : 0);
    return true;
}

void DataTable::pressButton(std::size_t columnIndex, std::size_t row, std::size_t button) {
    const TableColumn& c = columns_[columnIndex];
    if (c.enabled && !c.enabled()) return;  // a disabled button does nothing
    if (c.kind == CellKind::IconButtons) {
        if (button >= c.buttons.size()) return;
        const RowButton& b = c.buttons[button];
        if (b.onPress && b.text && !b.text(row).empty()) b.onPress(row);
        return;
    }
    // A row without a button text has no button.
    if (!c.onPress || (c.text && c.text(row).empty())) return;
    c.onPress(row);
}

void DataTable::allowMultipleSelection() { view_.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE); }

std::vector<std::size_t> DataTable::selectedRows() {
    std::vector<std::size_t> rows;
    // A new list has nothing selected (its model comes after the first frame).
    if (newListPending()) return rows;
    for (const auto& path : view_.get_selection()->get_selected_rows())
        if (!path.empty() && std::size_t(path[0]) < shownCount()) rows.push_back(rowAt(std::size_t(path[0])));
    return rows;
}

void DataTable::rowActivated(const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn* column) {
    if (path.empty()) return;
    std::size_t position = std::size_t(path[0]);
    if (position >= shownCount() || newListPending()) return;
    std::size_t row = rowAt(position);
    auto at = std::find(viewColumns_.begin(), viewColumns_.end(), column);
    if (at != viewColumns_.end() && isButtonCell(columns_[std::size_t(at - viewColumns_.begin())].kind)) {
        const std::size_t index = std::size_t(at - viewColumns_.begin());
        pressButton(index, row, columns_[index].kind == CellKind::IconButtons ? chosenButton(index, column, true) : 0);
        return;
    }
    // A click beside the pinned buttons is no activation of the row.
    if (column && pinnedView_ && gtk_tree_view_column_get_tree_view(column->gobj()) == GTK_WIDGET(pinnedView_->gobj()))
        return;
    if (activate_) activate_(row);
}

bool DataTable::onKey(GdkEventKey* event, Gtk::TreeView& view) {
    if (event->state & gtk_accelerator_get_default_mod_mask()) return false;
    const bool pinnedList = &view != &view_;
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            return pinnedList ? pressCursorButton() : activateCursorRow();
        case GDK_KEY_space:
        case GDK_KEY_KP_Space:
            return pressCursorButton();
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return !pinnedList && moveAmongButtons(event->keyval == GDK_KEY_Right || event->keyval == GDK_KEY_KP_Right);
        default:
            return false;
    }
}

bool DataTable::moveAmongButtons(bool forward) {
    // Left and Right step through the buttons of a column one by one, and
    // into such a column at its first (or, going back, its last) button.
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* focus = nullptr;
    gtk_tree_view_get_cursor(view_.gobj(), &path, &focus);
    if (!path) return false;
    auto at = std::find_if(viewColumns_.begin(), viewColumns_.end(),
                           [focus](Gtk::TreeViewColumn* c) { return c->gobj() == focus; });
    const std::size_t current = at == viewColumns_.end() ? 0 : std::size_t(at - viewColumns_.begin());
    std::size_t target = current;
    GtkCellRenderer* cell = nullptr;
    const auto& here = buttonRenderers_[current];
    if (columns_[current].kind == CellKind::IconButtons && !here.empty()) {
        GtkCellRenderer* now = gtk_cell_area_get_focus_cell(
            gtk_cell_layout_get_area(GTK_CELL_LAYOUT(viewColumns_[current]->gobj())));
        auto it = std::find(here.begin(), here.end(), now);
        const std::size_t b = it == here.end() ? 0 : std::size_t(it - here.begin());
        if (forward && b + 1 < here.size()) cell = here[b + 1];
        if (!forward && b > 0) cell = here[b - 1];
    }
    if (!cell) {
        const std::size_t next = forward ? current + 1 : current - 1;
        if ((!forward && current == 0) || next >= columns_.size() || columns_[next].pinned ||
            columns_[next].kind != CellKind::IconButtons || buttonRenderers_[next].empty()) {
            gtk_tree_path_free(path);
            return false;  // the list's own move between columns
        }
        target = next;
        cell = forward ? buttonRenderers_[next].front() : buttonRenderers_[next].back();
    }
    gtk_tree_view_set_cursor_on_cell(view_.gobj(), path, viewColumns_[target]->gobj(), cell, FALSE);
    gtk_tree_path_free(path);
    view_.queue_draw();
    return true;
}

}  // namespace carrimo
