// The usual shape of a page: a top bar (title, back button, actions) over a
// body, with a bottom notice and a bottom sheet layered above.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <glibmm/main.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/revealer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/kit/focus_return.h"
#include "screens/kit/free_later.h"

namespace carrimo {

// Title, optional back button, trailing actions. White bar, navy title.
class TopBar : public Gtk::Box {
public:
    explicit TopBar(const Glib::ustring& title = {});
    void setTitle(const Glib::ustring& title);
    Gtk::Label& titleLabel() { return title_; }
    // Shows the back button (icon, tooltip and accessible name from our tables), identity key `key`.
    Gtk::Button& setBack(const Glib::ustring& tooltip, std::function<void()> onBack, const std::string& key = "back");
    Gtk::Button& backButton() { return back_; }
    // A trailing icon button named by its tooltip; actions line up from left to right in call order.
    Gtk::Button& addAction(const std::string& iconName, const Glib::ustring& tooltip, std::function<void()> onClick,
                           const std::string& key);
    // Any other trailing widget (a switch, a drop-down); owned by the bar.
    void addTrailing(Gtk::Widget& widget);

private:
    Gtk::Button back_;
    Gtk::Label title_;
    Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 2};
    std::vector<std::unique_ptr<Gtk::Button>> actionButtons_;
};

// A transient message at the bottom of a page that hides itself.
class BottomNotice : public Gtk::Revealer {
public:
    BottomNotice();
    ~BottomNotice() override;
    void show(const Glib::ustring& text, std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    void dismiss();
    bool shown() const { return get_reveal_child(); }
    Glib::ustring text() const { return label_.get_text(); }

private:
    Gtk::Box box_;
    Gtk::Label label_;
    sigc::connection timer_;
};

// Moves the focus to the next control inside `root` in `direction`, going
// round at its ends (the focus stays inside); false when it holds none.
bool focusInside(Gtk::Widget& root, Gtk::DirectionType direction);

// A panel that slides up over the page on a dimmed scrim. Tapping the scrim,
// Escape or the platform back action closes it. While it is open the focus is
// inside it (Tab and Shift+Tab go round its controls); closed, the focus goes
// back to what had it before (the button that opened it).
class BottomSheet {
public:
    explicit BottomSheet(Gtk::Overlay& host);
    ~BottomSheet();
    BottomSheet(const BottomSheet&) = delete;
    BottomSheet& operator=(const BottomSheet&) = delete;

    // Shows `content` in the sheet (replacing any previous content).
    Gtk::Widget& open(std::unique_ptr<Gtk::Widget> content);
    void close();
    bool isOpen() const { return open_; }
    Gtk::Widget* content() const { return content_.get(); }
    sigc::signal<void()>& signal_closed() { return closed_; }

private:
    void releaseBackHooks();
    bool onTab(GdkEventKey* event);
    void takeFocus();
    Gtk::Overlay& host_;
    Gtk::EventBox scrim_;
    Gtk::Revealer revealer_;
    Gtk::Box panel_{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Box handle_;
    std::unique_ptr<Gtk::Widget> content_;
    FreeLater retired_;
    bool open_ = false;
    unsigned layer_ = 0;
    Gtk::Widget* layerStack_ = nullptr;
    sigc::connection keyConnection_;
    sigc::connection tabConnection_;
    FocusReturn opener_;
    bool focusPending_ = false;
    sigc::signal<void()> closed_;
};

// The usual shape of a page: a top bar over a body, with a bottom notice and
// a bottom sheet layered above.
class PageScaffold : public Gtk::Overlay {
public:
    PageScaffold();
    ~PageScaffold() override;
    TopBar& topBar() { return topBar_; }
    // Hidden for good: a show_all over the page does not bring it back.
    void hideTopBar() {
        topBar_.set_no_show_all(true);
        topBar_.hide();
    }
    // Replaces the body (owned by the scaffold).
    Gtk::Widget& setBody(std::unique_ptr<Gtk::Widget> body);
    Gtk::Widget* body() const { return body_.get(); }
    BottomNotice& notice() { return notice_; }
    BottomSheet& sheet() { return *sheet_; }
    // The nearest scaffold among the widget's ancestors.
    static PageScaffold* of(Gtk::Widget& widget);

private:
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
    TopBar topBar_;
    std::unique_ptr<Gtk::Widget> body_;
    FreeLater retired_;
    BottomNotice notice_;
    std::unique_ptr<BottomSheet> sheet_;
};

}  // namespace carrimo
