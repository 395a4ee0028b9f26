/*
 * Gives a box and a button one card look through a shared CSS class, and passes the button's
 * clicks on.
 */
#include "screens/kit/cards.h"

namespace carrimo {

Card::Card(int spacing) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing) {
    get_style_context()->add_class("carrimo-card");
}

CardButton::CardButton(std::function<void()> onClick) {
    get_style_context()->add_class("carrimo-card");
    get_style_context()->add_class("carrimo-card-button");
    add(box_);
    signal_clicked().connect([onClick = std::move(onClick)] {
        // Calling an empty std::function would throw.
        if (onClick) onClick();
    });
}

}  // namespace carrimo
