// The cell renderers of the data table: an icon button, a text button, a
// plain text cell and a text cell that wraps onto a fixed number of lines.
// Each is a text cell underneath, so accessibility tools read its words; the
// buttons hand their row's identity key to their accessible cells.
#pragma once

#include <gtk/gtk.h>

#include <functional>

struct CarrimoIconCell {
    GtkCellRendererText parent;
    GtkCellRenderer* icon;
    GtkCellRenderer* spinner;  // painted instead of the icon while the row's work runs
    gboolean busy;
    gboolean shown;   // the row has a button
    gchar* identity;  // the row's identity key, handed to its accessible cell
    // Whether the column's buttons can be pressed now, asked by its accessible
    // cells; reset by the table when it goes.
    std::function<bool()>* enabled;
};
GType carrimo_icon_cell_get_type();

struct CarrimoButtonCell {
    GtkCellRendererText parent;
    gchar* identity;  // the row's identity key, handed to its accessible cell
    // The width of the words last measured, for one font setting of one
    // widget: every row's button says the same, and measuring lays it out.
    gchar* measured;
    PangoContext* measuredIn;
    guint measuredSerial;
    gint measuredWidth;
};
GType carrimo_button_cell_get_type();

struct CarrimoWrapCell {
    GtkCellRendererText parent;
    gint lines;
};
GType carrimo_wrap_cell_get_type();

GType carrimo_text_cell_get_type();

namespace carrimo {

// The icon an icon-button cell paints.
inline GtkCellRenderer* innerIcon(GtkCellRenderer* cell) { return reinterpret_cast<CarrimoIconCell*>(cell)->icon; }

// The renderer whose cell a screen reader is activating right now (null when none).
extern GtkCellRenderer* activatingRenderer;

}  // namespace carrimo
