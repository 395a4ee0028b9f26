// Widgets freed once the current event is over.
#pragma once

#include <sigc++/connection.h>
#include <gtkmm/widget.h>

#include <memory>
#include <vector>

namespace carrimo {

// Frees widgets once the current event is over, so a widget may be replaced
// or removed from inside one of its own signal handlers. An owner keeps one
// as a member and hands it what it takes out of its containers:
//   container.remove(*old_);  freeLater_.add(std::move(old_));
// Whatever is still waiting goes with the owner.
class FreeLater {
public:
    FreeLater() = default;
    ~FreeLater() { idle_.disconnect(); }
    FreeLater(const FreeLater&) = delete;
    FreeLater& operator=(const FreeLater&) = delete;
    void add(std::unique_ptr<Gtk::Widget> widget);

private:
    std::vector<std::unique_ptr<Gtk::Widget>> waiting_;
    sigc::connection idle_;
};

}  // namespace carrimo
