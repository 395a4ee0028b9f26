#include "screens/kit/identity.h"

#include <gtk/gtk.h>

namespace carrimo {

Gtk::Widget& setIdentity(Gtk::Widget& widget, std::string key) {
    widget.set_name(key);
    // Widget names never reach the accessibility tree; the accessible id does.
    if (AtkObject* accessible = gtk_widget_get_accessible(widget.gobj()))
        atk_object_set_accessible_id(accessible, key.c_str());
    return widget;
}

std::string identityOf(const Gtk::Widget& widget) {
    AtkObject* accessible = gtk_widget_get_accessible(const_cast<GtkWidget*>(widget.gobj()));
    const char* id = accessible ? atk_object_get_accessible_id(accessible) : nullptr;
    return id ? id : "";
}

}  // namespace carrimo
