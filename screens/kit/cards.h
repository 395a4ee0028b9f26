// Cards: white rounded panels, and a panel that reacts to a tap.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>

namespace carrimo {

// A white rounded panel (vertical box).
class Card : public Gtk::Box {
public:
    explicit Card(int spacing = 8);
};

// A card that reacts to a tap (a button drawn as a card); put content in box().
class CardButton : public Gtk::Button {
public:
    explicit CardButton(std::function<void()> onClick);
    Gtk::Box& box() { return box_; }

private:
    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 4};
};

}  // namespace carrimo
