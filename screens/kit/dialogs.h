// Modal dialogs with our own texts (never the toolkit's stock labels).
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/task.h"

namespace carrimo {

struct ConfirmTexts {
    // Drawn at the top of the dialog (unless it repeats the message) and its
    // accessible name; may be empty.
    Glib::ustring title;
    Glib::ustring message;
    Glib::ustring confirm;  // the button that answers true
    Glib::ustring cancel;   // the button that answers false
    bool destructive = false;
    // Identity keys: the dialog gets `key`, its title `key`-title, its buttons
    // `key`-ok and `key`-cancel.
    std::string key = "confirm";
};

// Asks over the window of `parent` (the asking screen); `done` gets true only
// for the confirm button (cancel, Escape, closing the dialog, and the asking
// screen going away while it is open all answer false).
void confirm(Gtk::Widget& parent, ConfirmTexts texts, std::function<void(bool)> done);
Task<bool> confirmAsync(Gtk::Widget& parent, ConfirmTexts texts);

struct AskTextTexts {
    Glib::ustring title;        // drawn as the confirmation's is
    Glib::ustring message;      // may be empty
    Glib::ustring placeholder;  // may be empty
    Glib::ustring initial;
    Glib::ustring confirm;
    Glib::ustring cancel;
    bool multiline = false;
    // Keys: dialog `key`, field `key`-field, buttons `key`-ok and `key`-cancel.
    std::string key = "ask";
    // At most this many characters, with a counter (`key`-counter) under the
    // field; 0: no limit and no counter.
    int maxChars = 0;
    // Multi-line only: the field's height in lines (0: a fixed 120 pixels).
    int visibleLines = 0;
};

// A dialog with one text field; `done` gets the text, or nothing when
// cancelled or when the asking screen went away.
void askText(Gtk::Widget& parent, AskTextTexts texts, std::function<void(std::optional<Glib::ustring>)> done);

}  // namespace carrimo
