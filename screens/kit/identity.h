// Identity keys: the one way a widget gets the fixed key that tests and
// accessibility tools find it by.
#pragma once

#include <atkmm/object.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace carrimo {

// Sets the key as the widget name (found by in-process tests) and as the
// accessible id (found by AT-SPI clients). Returns the widget for chaining.
Gtk::Widget& setIdentity(Gtk::Widget& widget, std::string key);

// The key previously set on the widget ("" when none).
std::string identityOf(const Gtk::Widget& widget);

// A widget whose accessible is made only when something asks for it (an
// accessibility tool, a test) and then gets the widget's name as its
// accessible id; its identity is set with set_name alone. For widgets whose
// accessible costs while it exists: a list view's accessible is told of
// every row that comes or goes, tens of thousands when a filter changes.
template <class Base>
class QuietAccessible : public Base {
public:
    using Base::Base;

    // Runs once, when the accessible has been made: what only a screen
    // reader hears is set up then, not before.
    void onAccessibleMade(std::function<void()> made) { made_ = std::move(made); }

protected:
    Glib::RefPtr<Atk::Object> get_accessible_vfunc() override {
        Glib::RefPtr<Atk::Object> accessible = Base::get_accessible_vfunc();
        if (accessible && !named_) {
            named_ = true;
            atk_object_set_accessible_id(accessible->gobj(), this->get_name().c_str());
            if (made_) made_();
        }
        return accessible;
    }

private:
    bool named_ = false;
    std::function<void()> made_;
};

}  // namespace carrimo
