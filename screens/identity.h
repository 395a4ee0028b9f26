// Identity keys: the one way a widget gets the fixed key that tests and
// accessibility tools find it by.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace carrimo {

// Sets the key as the widget name (found by in-process tests) and as the
// accessible id (found by AT-SPI clients). Returns the widget for chaining.
Gtk::Widget& setIdentity(Gtk::Widget& widget, std::string key);

// The key previously set on the widget ("" when none).
std::string identityOf(const Gtk::Widget& widget);

}  // namespace carrimo
