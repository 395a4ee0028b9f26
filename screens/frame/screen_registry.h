// The one table of the frame's screens: for each screen index its menu entry
// (key and icon), its builder and how the frame places it. The enum names the
// indices; every other place (the menu, the help guide, which screen a layout
// shows, what the frame builds) reads the table.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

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

// What the frame hands every screen it builds.
struct ScreenInputs {
    Session session{};                             // the frame's record, language override applied
    std::function<void()> back{};                  // runs open(Menu)
    std::function<void(ScreenId)> open{};
    std::function<void(std::string)> onLanguage{};  // the frame's language change (settings)
    bool wide = true;                              // the frame's layout (the new-request screen differs)
};

using ScreenBuilder = std::unique_ptr<Gtk::Widget> (*)(const ScreenInputs&);

// One row per screen index.
struct ScreenEntry {
    ScreenId id;
    std::string_view menuKey{};     // "" without a menu entry; else "menu-" + key is the entry's identity key
    std::string_view icon{};        // the menu entry's icon name
    std::string_view heading{};     // a menu section starts here: the heading's text key
    ScreenBuilder build = nullptr;  // nullptr: no screen of its own, the frame shows Home
    bool onTop = false;             // opened as a page on top of the frame; the index stays
    bool perLayout = false;         // built anew when the frame's layout changes
    bool hidesBar = false;          // the compact layout shows no bottom bar with it
};

// The menu entries, in menu order; the help guide uses them too.
std::span<const ScreenEntry> menuEntries();
// The row of an index, or nullptr outside 0..kLastScreen.
const ScreenEntry* screenEntry(int index);
// The builder of an index, or nullptr when it has no screen of its own.
ScreenBuilder screenBuilder(int index);

}  // namespace carrimo
