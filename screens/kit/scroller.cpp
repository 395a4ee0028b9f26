#include "screens/kit/scroller.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>

namespace carrimo {

OnDemandScroller::OnDemandScroller(Gtk::Widget& content) : content_(content) {
    set_has_window(false);
    add(content_);
}

OnDemandScroller::~OnDemandScroller() { pending_.disconnect(); }

void OnDemandScroller::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child(); child && child->get_visible()) child->get_preferred_width(minimum, natural);
}

void OnDemandScroller::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
    minimum = natural = 0;
    const Gtk::Widget* child = get_child();
    if (!child || !child->get_visible()) return;
    child->get_preferred_height_for_width(width, minimum, natural);
    // Like a scrolled window, any height will do: what does not fit scrolls.
    if (!scroller_) minimum = 0;
}

void OnDemandScroller::on_size_allocate(Gtk::Allocation& allocation) {
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (!child || !child->get_visible()) return;
    if (scroller_) {
        child->size_allocate(allocation);
        return;
    }
    int needed = 0, unused = 0;
    child->get_preferred_height_for_width(allocation.get_width(), needed, unused);
    if (allocation.get_height() >= needed) {
        child->size_allocate(allocation);
        return;
    }
    // Too short: this frame the content runs past the bottom edge; before
    // the next one it moves into a scrolled window. Not from here: the
    // widget tree may not change while it is being laid out.
    Gtk::Allocation overflowing = allocation;
    overflowing.set_height(needed);
    child->size_allocate(overflowing);
    if (!pending_.connected())
        pending_ = Glib::signal_idle().connect(
            [this] {
                startScrolling();
                return false;
            },
            Glib::PRIORITY_HIGH_IDLE);
}

void OnDemandScroller::startScrolling() {
    if (scroller_) return;
    // The focus goes with the content, and a field keeps its selection.
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    Gtk::Widget* focus = window ? window->get_focus() : nullptr;
    const bool focusInside = focus && (focus == &content_ || focus->is_ancestor(content_));

    // Held while it has no parent, in case nothing else holds it.
    content_.reference();
    remove();
    scroller_ = std::make_unique<Gtk::ScrolledWindow>();
    scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_->add(content_);
    content_.unreference();
    if (Gtk::Widget* viewport = scroller_->get_child()) viewport->show();
    scroller_->show();
    add(*scroller_);

    if (focusInside) {
        if (GTK_IS_ENTRY(focus->gobj()))
            gtk_entry_grab_focus_without_selecting(GTK_ENTRY(focus->gobj()));
        else
            focus->grab_focus();
    }
}

namespace {

void bringIntoView(Gtk::Widget& widget) {
    if (!widget.get_mapped()) return;
    Gtk::ScrolledWindow* scrolled = nullptr;
    for (Gtk::Widget* p = widget.get_parent(); p && !scrolled; p = p->get_parent())
        scrolled = dynamic_cast<Gtk::ScrolledWindow*>(p);
    if (!scrolled || !scrolled->get_child()) return;
    // Places are measured on the scrolled content's own plane.
    Gtk::Widget* plane = scrolled->get_child();
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(plane); viewport && viewport->get_child())
        plane = viewport->get_child();
    int x = 0, top = 0;
    if (!widget.translate_coordinates(*plane, 0, 0, x, top)) return;
    const int bottom = top + widget.get_allocated_height();
    auto adjustment = scrolled->get_vadjustment();
    double value = adjustment->get_value();
    const double page = adjustment->get_page_size();
    if (bottom > value + page) value = bottom - page;
    // Brought down from above, it keeps a little room under the view's top edge.
    constexpr int kRoomAbove = 12;
    if (top < value) value = top - kRoomAbove;
    const double lowest = adjustment->get_lower();
    value = std::clamp(value, lowest, std::max(lowest, adjustment->get_upper() - page));
    if (value != adjustment->get_value()) adjustment->set_value(value);
}

}  // namespace

void scrollIntoView(Gtk::Widget& widget) {
    // The first tick comes before the frame's layout, the second after it.
    auto ticks = std::make_shared<int>(0);
    widget.add_tick_callback([&widget, ticks](const Glib::RefPtr<Gdk::FrameClock>&) {
        if (++*ticks < 2) return true;
        bringIntoView(widget);
        return false;
    });
}

void announce(Gtk::Widget& widget, const std::string& text) {
    if (text.empty()) return;
    AtkObject* accessible = gtk_widget_get_accessible(widget.gobj());
    if (!accessible) return;
    // A notification that shows is what screen readers speak unasked; its
    // name is what they say.
    atk_object_set_role(accessible, ATK_ROLE_NOTIFICATION);
    atk_object_set_name(accessible, text.c_str());
    atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, TRUE);
}

void showMessage(Gtk::Widget& message, const std::string& text) {
    scrollIntoView(message);
    announce(message, text);
}

}  // namespace carrimo
