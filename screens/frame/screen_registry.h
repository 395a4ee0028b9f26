// The one table from a screen index of the frame to the screen it shows.
// Screens that are not built yet have no entry; the frame then shows the
// home summary in their place.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/record.h"

namespace carrimo {

// The frame's screen indices, by name.
enum class ScreenId : int {
    Menu = 0,         // the compact layout's menu (the wide layout shows Home)
    Home = 1,         // the summary
    Unassigned = 2,   // nothing opens it; shows Home
    Agenda = 3,
    Statement = 4,    // current-account statement
    Debt = 5,         // outstanding documents
    Assistant = 6,
    NewRequest = 7,
    Drafts = 8,
    Confirmed = 9,    // confirmed requests
    Settings = 10,    // a page on top; the index stays
    Help = 11,        // a page on top; the index stays
    History = 12,
};
inline constexpr int kLastScreen = int(ScreenId::History);

// What the frame hands every content screen.
struct ScreenInputs {
    Session session;              // the frame's record, language override applied
    std::function<void()> back;   // runs open(0)
    std::function<void(int)> open;
    bool wide = true;             // the frame's layout (the new-request screen differs)
};

using ScreenBuilder = std::unique_ptr<Gtk::Widget> (*)(const ScreenInputs&);

// The builder of a screen index, or nullptr when that screen does not exist yet.
ScreenBuilder screenBuilder(int index);

}  // namespace carrimo
