#include "screens/kit/table_cells.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <string>

#include "screens/kit/theme.h"

namespace carrimo {

// The renderer whose cell a screen reader is activating right now: the list
// hears only that a row of a column was activated, and a column may hold
// several buttons.
GtkCellRenderer* activatingRenderer = nullptr;

}  // namespace carrimo

using carrimo::activatingRenderer;
using carrimo::innerIcon;

// A cell given a fixed height answers with it: the stock text cell lays its
// text out to say how high it is for a width, on every row the view shows
// after each new model, though every row is as high as the first.
namespace {

bool fixedHeight(GtkCellRenderer* cell, gint* minimum, gint* natural) {
    gint height = -1;
    gtk_cell_renderer_get_fixed_size(cell, nullptr, &height);
    if (height < 0) return false;
    if (minimum) *minimum = height;
    if (natural) *natural = height;
    return true;
}

// For the cells built on the stock text cell: a fixed height, else the text's.
void textHeightForWidth(GtkCellRenderer* cell, GtkWidget* widget, gint width, gint* minimum, gint* natural) {
    if (fixedHeight(cell, minimum, natural)) return;
    auto* text = GTK_CELL_RENDERER_CLASS(g_type_class_peek(GTK_TYPE_CELL_RENDERER_TEXT));
    text->get_preferred_height_for_width(cell, widget, width, minimum, natural);
}

}  // namespace

// ------------------------------------------------------------ the icon button cell
//
// Painted as an icon, but a text cell underneath: accessibility tools read a
// text cell's text as its name, so each row's button is announced by its own
// words. The text itself is never painted.

struct CarrimoIconCellClass {
    GtkCellRendererTextClass parent_class;
};

G_DEFINE_TYPE(CarrimoIconCell, carrimo_icon_cell, GTK_TYPE_CELL_RENDERER_TEXT)

namespace {

void iconCellRender(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle* background,
                    const GdkRectangle* area, GtkCellRendererState flags) {
    auto* self = reinterpret_cast<CarrimoIconCell*>(cell);
    // A row without a button shows only its background.
    if (!self->shown) return;
    // The inner renderers draw in the state they are handed: a button that
    // cannot be pressed is drawn disabled.
    if (!gtk_cell_renderer_get_sensitive(cell)) flags = GtkCellRendererState(flags | GTK_CELL_RENDERER_INSENSITIVE);
    gtk_cell_renderer_render(self->busy ? self->spinner : self->icon, cr, widget, background, area, flags);
}

void iconCellWidth(GtkCellRenderer* cell, GtkWidget* widget, gint* minimum, gint* natural) {
    gtk_cell_renderer_get_preferred_width(innerIcon(cell), widget, minimum, natural);
}

void iconCellHeight(GtkCellRenderer* cell, GtkWidget* widget, gint* minimum, gint* natural) {
    gtk_cell_renderer_get_preferred_height(innerIcon(cell), widget, minimum, natural);
}

void iconCellHeightForWidth(GtkCellRenderer* cell, GtkWidget* widget, gint, gint* minimum, gint* natural) {
    gtk_cell_renderer_get_preferred_height(innerIcon(cell), widget, minimum, natural);
}

void iconCellFinalize(GObject* object) {
    auto* self = reinterpret_cast<CarrimoIconCell*>(object);
    g_object_unref(self->icon);
    g_object_unref(self->spinner);
    g_free(self->identity);
    delete self->enabled;
    G_OBJECT_CLASS(carrimo_icon_cell_parent_class)->finalize(object);
}

}  // namespace

static const gchar* buttonCellIdentity(GtkCellRenderer* renderer);

// The accessible cell of an icon or a text button: besides its text (the
// name), it carries the row's identity key as its accessible id, so tools
// find one row's button the way they find any other control.
struct CarrimoIconCellAccessible {
    GtkTextCellAccessible parent;
};
struct CarrimoIconCellAccessibleClass {
    GtkTextCellAccessibleClass parent_class;
};

static void iconCellActionInit(AtkActionIface* iface);
G_DEFINE_TYPE_WITH_CODE(CarrimoIconCellAccessible, carrimo_icon_cell_accessible, GTK_TYPE_TEXT_CELL_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, iconCellActionInit))

namespace {

AtkActionIface* parentAction = nullptr;
gboolean iconCellDoAction(AtkAction* action, gint index) {
    GtkCellRenderer* renderer = nullptr;
    g_object_get(action, "renderer", &renderer, nullptr);
    GtkCellRenderer* before = activatingRenderer;
    activatingRenderer = renderer;
    const gboolean done = parentAction->do_action(action, index);
    activatingRenderer = before;
    if (renderer) g_object_unref(renderer);
    return done;
}

}  // namespace

static void iconCellActionInit(AtkActionIface* iface) {
    parentAction = static_cast<AtkActionIface*>(g_type_interface_peek_parent(iface));
    iface->do_action = iconCellDoAction;
}

static void iconCellAccessibleUpdate(GtkCellAccessible* cell, gboolean emit) {
    GTK_CELL_ACCESSIBLE_CLASS(carrimo_icon_cell_accessible_parent_class)->update_cache(cell, emit);
    GtkCellRenderer* renderer = nullptr;
    g_object_get(cell, "renderer", &renderer, nullptr);
    if (!renderer) return;
    const gchar* identity = G_TYPE_CHECK_INSTANCE_TYPE(renderer, carrimo_button_cell_get_type())
                                ? buttonCellIdentity(renderer)
                                : reinterpret_cast<CarrimoIconCell*>(renderer)->identity;
    atk_object_set_accessible_id(ATK_OBJECT(cell), identity ? identity : "");
    g_object_unref(renderer);
}

// A cell reports the states of the cells of its kind; a button that cannot
// be pressed now reports itself neither sensitive nor enabled.
static AtkStateSet* iconCellAccessibleStates(AtkObject* object) {
    AtkStateSet* states = ATK_OBJECT_CLASS(carrimo_icon_cell_accessible_parent_class)->ref_state_set(object);
    GtkCellRenderer* renderer = nullptr;
    g_object_get(object, "renderer", &renderer, nullptr);
    if (!renderer) return states;
    if (G_TYPE_CHECK_INSTANCE_TYPE(renderer, carrimo_icon_cell_get_type())) {
        auto* self = reinterpret_cast<CarrimoIconCell*>(renderer);
        if (self->enabled && *self->enabled && !(*self->enabled)()) {
            atk_state_set_remove_state(states, ATK_STATE_SENSITIVE);
            atk_state_set_remove_state(states, ATK_STATE_ENABLED);
        }
    }
    g_object_unref(renderer);
    return states;
}

static void carrimo_icon_cell_accessible_class_init(CarrimoIconCellAccessibleClass* klass) {
    GTK_CELL_ACCESSIBLE_CLASS(klass)->update_cache = iconCellAccessibleUpdate;
    ATK_OBJECT_CLASS(klass)->ref_state_set = iconCellAccessibleStates;
}
static void carrimo_icon_cell_accessible_init(CarrimoIconCellAccessible*) {}

static void carrimo_icon_cell_class_init(CarrimoIconCellClass* klass) {
    auto* cellClass = GTK_CELL_RENDERER_CLASS(klass);
    cellClass->render = iconCellRender;
    cellClass->get_preferred_width = iconCellWidth;
    cellClass->get_preferred_height = iconCellHeight;
    cellClass->get_preferred_height_for_width = iconCellHeightForWidth;
    G_OBJECT_CLASS(klass)->finalize = iconCellFinalize;
    gtk_cell_renderer_class_set_accessible_type(cellClass, carrimo_icon_cell_accessible_get_type());
}

static void carrimo_icon_cell_init(CarrimoIconCell* self) {
    self->icon = gtk_cell_renderer_pixbuf_new();
    g_object_ref_sink(self->icon);
    g_object_set(self->icon, "stock-size", GTK_ICON_SIZE_SMALL_TOOLBAR, nullptr);
    self->spinner = gtk_cell_renderer_spinner_new();
    g_object_ref_sink(self->spinner);
    g_object_set(self->spinner, "active", TRUE, "size", GTK_ICON_SIZE_SMALL_TOOLBAR, nullptr);
    self->busy = FALSE;
    self->shown = TRUE;
    self->identity = nullptr;
    self->enabled = nullptr;
}

// ------------------------------------------------------------ the text button cell
//
// A text cell painted over a filled, rounded background: the button's words
// are the cell's text, so screen readers announce each row's button by them.
// A row whose text is empty has no button and paints nothing.

struct CarrimoButtonCellClass {
    GtkCellRendererTextClass parent_class;
};

G_DEFINE_TYPE(CarrimoButtonCell, carrimo_button_cell, GTK_TYPE_CELL_RENDERER_TEXT)

namespace {

void renderLines(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle* area, int lines,
                 bool selected = false);

void buttonCellRender(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle*,
                      const GdkRectangle* area, GtkCellRendererState) {
    gchar* text = nullptr;
    g_object_get(cell, "text", &text, nullptr);
    if (!text || !*text) {
        g_free(text);
        return;
    }
    auto* self = reinterpret_cast<CarrimoButtonCell*>(cell);
    PangoContext* context = gtk_widget_get_pango_context(widget);
    const guint serial = pango_context_get_serial(context);
    if (self->measuredIn != context || self->measuredSerial != serial || g_strcmp0(self->measured, text) != 0) {
        gtk_cell_renderer_get_preferred_width(cell, widget, nullptr, &self->measuredWidth);
        self->measuredIn = context;
        self->measuredSerial = serial;
        g_free(self->measured);
        self->measured = text;
        text = nullptr;
    }
    g_free(text);
    const gint natural = self->measuredWidth;
    const double width = std::min(natural, area->width - 4);
    const double height = std::max(area->height - 8, 12);
    const double x = area->x + (area->width - width) / 2.0;
    const double y = area->y + (area->height - height) / 2.0;
    const double r = 8;
    GdkRGBA fill{};
    gdk_rgba_parse(&fill, std::string(carrimo::theme::colour("Primary", carrimo::theme::scheme())).c_str());
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - r, y + r, r, -G_PI / 2, 0);
    cairo_arc(cr, x + width - r, y + height - r, r, 0, G_PI / 2);
    cairo_arc(cr, x + r, y + height - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
    gdk_cairo_set_source_rgba(cr, &fill);
    cairo_fill(cr);
    cairo_restore(cr);
    // The words keep their own colour when the row is selected: they stand on the navy fill.
    renderLines(cell, cr, widget, area, 1);
}

void buttonCellFinalize(GObject* object) {
    g_free(reinterpret_cast<CarrimoButtonCell*>(object)->identity);
    g_free(reinterpret_cast<CarrimoButtonCell*>(object)->measured);
    G_OBJECT_CLASS(carrimo_button_cell_parent_class)->finalize(object);
}

}  // namespace

static const gchar* buttonCellIdentity(GtkCellRenderer* renderer) {
    return reinterpret_cast<CarrimoButtonCell*>(renderer)->identity;
}

static void carrimo_button_cell_class_init(CarrimoButtonCellClass* klass) {
    GTK_CELL_RENDERER_CLASS(klass)->render = buttonCellRender;
    GTK_CELL_RENDERER_CLASS(klass)->get_preferred_height_for_width = textHeightForWidth;
    G_OBJECT_CLASS(klass)->finalize = buttonCellFinalize;
    gtk_cell_renderer_class_set_accessible_type(GTK_CELL_RENDERER_CLASS(klass),
                                                carrimo_icon_cell_accessible_get_type());
}

static void carrimo_button_cell_init(CarrimoButtonCell* self) {
    self->identity = nullptr;
    self->measured = nullptr;
    self->measuredIn = nullptr;
    self->measuredSerial = 0;
    self->measuredWidth = 0;
    g_object_set(self, "foreground", "#ffffff", "weight", PANGO_WEIGHT_BOLD, "xalign", 0.5f, "xpad", 16, nullptr);
}

// ------------------------------------------------------------ the plain text cell

struct CarrimoTextCell {
    GtkCellRendererText parent;
};
struct CarrimoTextCellClass {
    GtkCellRendererTextClass parent_class;
};

G_DEFINE_TYPE(CarrimoTextCell, carrimo_text_cell, GTK_TYPE_CELL_RENDERER_TEXT)

namespace {
void textCellRender(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle* background,
                    const GdkRectangle* area, GtkCellRendererState flags);
}

static void carrimo_text_cell_class_init(CarrimoTextCellClass* klass) {
    GTK_CELL_RENDERER_CLASS(klass)->get_preferred_height_for_width = textHeightForWidth;
    GTK_CELL_RENDERER_CLASS(klass)->render = textCellRender;
}

static void carrimo_text_cell_init(CarrimoTextCell*) {}

// ------------------------------------------------------------ the wrapped text cell
//
// A text cell that wraps at its width onto a fixed number of lines and
// ellipsises the last one (the stock text cell ellipsises a paragraph on its
// first line). Accessibility tools still read its "text".

struct CarrimoWrapCellClass {
    GtkCellRendererTextClass parent_class;
};

G_DEFINE_TYPE(CarrimoWrapCell, carrimo_wrap_cell, GTK_TYPE_CELL_RENDERER_TEXT)

namespace {

// The cell's words laid out at `width`: each paragraph on at most `lines`
// lines, the last one ellipsised.
gboolean isForeground(PangoAttribute* attribute, gpointer) { return attribute->klass->type == PANGO_ATTR_FOREGROUND; }

// `selected`: the row's own colours are dropped, so the words take the
// selection's foreground, the one chosen with its background.
PangoLayout* cellLayout(GtkCellRenderer* cell, GtkWidget* widget, int width, int lines, bool selected = false) {
    gchar* text = nullptr;
    PangoAttrList* attributes = nullptr;
    gint weight = PANGO_WEIGHT_NORMAL;
    gfloat xalign = 0;
    gboolean foregroundSet = FALSE;
    GdkRGBA* foreground = nullptr;
    g_object_get(cell, "text", &text, "attributes", &attributes, "weight", &weight, "xalign", &xalign,
                 "foreground-set", &foregroundSet, "foreground-rgba", &foreground, nullptr);
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text ? text : "");
    PangoAttrList* all = attributes ? pango_attr_list_copy(attributes) : pango_attr_list_new();
    if (weight != PANGO_WEIGHT_NORMAL) pango_attr_list_insert_before(all, pango_attr_weight_new(PangoWeight(weight)));
    if (selected) {
        if (PangoAttrList* dropped = pango_attr_list_filter(all, isForeground, nullptr))
            pango_attr_list_unref(dropped);
    } else if (foregroundSet && foreground)
        pango_attr_list_insert_before(all, pango_attr_foreground_new(guint16(foreground->red * 65535),
                                                                     guint16(foreground->green * 65535),
                                                                     guint16(foreground->blue * 65535)));
    if (foreground) gdk_rgba_free(foreground);
    pango_layout_set_attributes(layout, all);
    pango_attr_list_unref(all);
    if (attributes) pango_attr_list_unref(attributes);
    g_free(text);
    pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -lines);
    pango_layout_set_alignment(layout, xalign > 0.5f   ? PANGO_ALIGN_RIGHT
                                       : xalign == 0.5f ? PANGO_ALIGN_CENTER
                                                        : PANGO_ALIGN_LEFT);
    return layout;
}

// Lays the words out once, at the cell's width, centred in its height. (The
// stock text cell lays them out twice: at their natural width to place them,
// then again at the cell's width to ellipsise them.)
void renderLines(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle* area, int lines,
                 bool selected) {
    gint xpad = 0, ypad = 0;
    gtk_cell_renderer_get_padding(cell, &xpad, &ypad);
    PangoLayout* layout = cellLayout(cell, widget, area->width - 2 * xpad, lines, selected);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    int y = area->y + std::max(0, (area->height - logical.height) / 2);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    // A text with more lines than its row has room for stays in its cell.
    cairo_save(cr);
    gdk_cairo_rectangle(cr, area);
    cairo_clip(cr);
    gtk_render_layout(style, cr, area->x + xpad, y, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void wrapCellRender(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle*,
                    const GdkRectangle* area, GtkCellRendererState flags) {
    renderLines(cell, cr, widget, area, reinterpret_cast<CarrimoWrapCell*>(cell)->lines,
                (flags & GTK_CELL_RENDERER_SELECTED) != 0);
}

// One line a paragraph, as the stock cell shows it.
void textCellRender(GtkCellRenderer* cell, cairo_t* cr, GtkWidget* widget, const GdkRectangle*,
                    const GdkRectangle* area, GtkCellRendererState flags) {
    renderLines(cell, cr, widget, area, 1, (flags & GTK_CELL_RENDERER_SELECTED) != 0);
}

void wrapCellHeight(GtkCellRenderer* cell, GtkWidget* widget, gint* minimum, gint* natural) {
    if (fixedHeight(cell, minimum, natural)) return;
    // As high as its lines, whatever the text: every row is alike.
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, "Ag");
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    gint xpad = 0, ypad = 0;
    gtk_cell_renderer_get_padding(cell, &xpad, &ypad);
    gint height = logical.height * reinterpret_cast<CarrimoWrapCell*>(cell)->lines + 2 * ypad;
    if (minimum) *minimum = height;
    if (natural) *natural = height;
}

void wrapCellHeightForWidth(GtkCellRenderer* cell, GtkWidget* widget, gint, gint* minimum, gint* natural) {
    wrapCellHeight(cell, widget, minimum, natural);
}

}  // namespace

static void carrimo_wrap_cell_class_init(CarrimoWrapCellClass* klass) {
    auto* cellClass = GTK_CELL_RENDERER_CLASS(klass);
    cellClass->render = wrapCellRender;
    cellClass->get_preferred_height = wrapCellHeight;
    cellClass->get_preferred_height_for_width = wrapCellHeightForWidth;
}

static void carrimo_wrap_cell_init(CarrimoWrapCell* self) { self->lines = 2; }
