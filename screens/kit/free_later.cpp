#include "screens/kit/free_later.h"

#include <glibmm/main.h>

namespace carrimo {

void FreeLater::add(std::unique_ptr<Gtk::Widget> widget) {
    if (!widget) return;
    waiting_.push_back(std::move(widget));
    if (idle_.connected()) return;
    idle_ = Glib::signal_idle().connect([this] {
        // Cleared first: freeing a widget may hand this helper another one,
        // which then waits for the next idle round.
        idle_ = sigc::connection();
        auto done = std::move(waiting_);
        waiting_.clear();
        done.clear();
        return false;
    });
}

}  // namespace carrimo
