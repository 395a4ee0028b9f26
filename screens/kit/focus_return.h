// Where the focus goes back to: a page, sheet or window that takes the focus
// remembers the widget that had it and gives it back when it goes away.
#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace carrimo {

class FocusReturn {
public:
    FocusReturn() = default;
    ~FocusReturn() { forget(); }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    // Remembers the widget that has the focus in the window of `anyInside`.
    void rememberFocusOf(Gtk::Widget& anyInside) {
        auto* window = dynamic_cast<Gtk::Window*>(anyInside.get_toplevel());
        remember(window && window->get_is_toplevel() ? window->get_focus() : nullptr);
    }
    void remember(Gtk::Widget* widget) {
        forget();
        if (!widget) return;
        // A weak pointer: a widget freed meanwhile is simply not focused.
        widget_ = widget->gobj();
        g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
    }
    void forget() {
        if (widget_) g_object_remove_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
        widget_ = nullptr;
    }
    GtkWidget* widget() const { return widget_; }
    // Gives the focus back when the widget can still take it (now, or when it is
    // mapped again); false when it cannot.
    bool restore() {
        GtkWidget* w = widget_;
        forget();
        if (!w || !gtk_widget_is_sensitive(w) || !gtk_widget_get_can_focus(w)) return false;
        if (gtk_widget_is_drawable(w)) {
            gtk_widget_grab_focus(w);
            return gtk_widget_is_focus(w);
        }
        // A page coming back is mapped a moment later (its stack's transition):
        // the focus goes to it then, once.
        if (!gtk_widget_get_visible(w)) return false;
        auto* id = new gulong(0);
        *id = g_signal_connect_data(
            w, "map", G_CALLBACK(+[](GtkWidget* mapped, gulong* handler) {
                g_signal_handler_disconnect(mapped, *handler);
                if (gtk_widget_is_sensitive(mapped) && gtk_widget_get_can_focus(mapped)) gtk_widget_grab_focus(mapped);
            }),
            id, [](gpointer data, GClosure*) { delete static_cast<gulong*>(data); }, G_CONNECT_AFTER);
        return true;
    }

private:
    GtkWidget* widget_ = nullptr;
};

}  // namespace carrimo
