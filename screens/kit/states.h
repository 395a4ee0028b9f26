// What a screen shows instead of its content: progress, an error with a
// retry, or nothing to show.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <functional>
#include <string>

namespace carrimo {

// A spinner in the middle of the space.
class ProgressState : public Gtk::Box {
public:
    ProgressState();

private:
    Gtk::Spinner spinner_;
};

// How a screen's error state looks: an optional icon above the message, and
// the retry button filled, outlined or as words only, optionally with an icon.
struct ErrorLook {
    enum class Retry { Filled, Outlined, Text };
    std::string icon{};  // a kit icon name (screens/kit/icons.h); empty: none
    Retry retry = Retry::Filled;
    std::string retryIcon{};
};

// A centred message with a retry button.
class ErrorState : public Gtk::Box {
public:
    ErrorState(const Glib::ustring& message, const Glib::ustring& retryText, std::function<void()> onRetry,
               const ErrorLook& look = {});
    // Without retry: the message alone (and the look's icon).
    explicit ErrorState(const Glib::ustring& message, const ErrorLook& look = {});
    Gtk::Label& message() { return message_; }
    Gtk::Button& retry() { return retry_; }
    Gtk::Image& icon() { return icon_; }

private:
    Gtk::Image icon_;
    Gtk::Label message_;
    Gtk::Button retry_;
};

// A centred, muted message for "nothing to show".
class EmptyState : public Gtk::Box {
public:
    explicit EmptyState(const Glib::ustring& message);
    Gtk::Label& message() { return message_; }

private:
    Gtk::Label message_;
};

}  // namespace carrimo
