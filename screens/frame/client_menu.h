// The signed-in frame: the current screen index, the wide layout with a
// permanent side menu and the compact layout with one screen at a time and a
// bottom bar; settings and the help guide open as pages on top.
#pragma once

#include <gtkmm.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/record.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/free_later.h"
#include "screens/kit/width_watch.h"
#include "screens/frame/screen_registry.h"

namespace carrimo {

class AppFooter;
class AlertsCenter;
class FindBox;

// The list of screens: headings, one entry per screen and sign-out.
class ClientMenu : public Gtk::Box {
public:
    ClientMenu(std::string lingua, std::function<void(int)> open, int selected, std::function<void()> onLogout,
               bool sidePanel);
};

// The compact layout's screen 0: the menu on the page background.
class MobileMenu : public Gtk::ScrolledWindow {
public:
    MobileMenu(std::function<void(int)> open, std::string lingua, std::function<void()> onLogout);
    // A widget at the end of the row above the menu (not owned).
    void addTrailing(Gtk::Widget& widget);

private:
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Box trailing_{Gtk::ORIENTATION_HORIZONTAL, 0};
    ClientMenu menu_;
};

// The compact layout's bottom bar with five items.
class MobileNav : public Gtk::Box {
public:
    MobileNav(int index, std::function<void(int)> open, std::string lingua);
};

// The wide layout's row: the navy side panel with the menu and the content.
class TabletShell : public Gtk::Box {
public:
    TabletShell(int index, const Session& session, std::function<void(int)> open, std::function<void()> onLogout);
    // Puts the content screen right of the panel (not owned).
    void setContent(Gtk::Widget& content);

private:
    Gtk::EventBox panel_;
    Gtk::ScrolledWindow menuScroll_;
    std::unique_ptr<ClientMenu> menu_;
};

struct ShellInputs {
    Session session;
    std::function<void()> onLogout;
    std::function<void(std::string)> onLanguage;
    // The background rounds, the bell and "What changed" (the signed-in app's frame).
    bool alerts = false;
};

class Shell : public PageStack {
public:
    static constexpr int kWideFrom = 900;

    explicit Shell(ShellInputs inputs);
    ~Shell() override;

    // The single way to change screens.
    void open(int index);
    // A language picked in settings: applied to the frame at once, then passed on.
    void changeLanguage(std::string tag);
    // New inputs from the root (a replaced session record); the index stays.
    void update(ShellInputs inputs);
    // The root's hook: update the shown frame in place (false when `page` is no frame).
    static bool update(Gtk::Widget& page, ShellInputs inputs);

    // The record every screen of the frame uses: the language override applied.
    Session session() const;
    // Language value of that record ("PT" without one).
    std::string lingua() const;
    int index() const { return index_; }
    bool wide() const { return wide_; }
    Gtk::Widget* content() const { return content_.get(); }
    AlertsCenter* alerts() const { return alerts_.get(); }

    // Which screen an index shows in a layout: 0 is the compact menu, any other
    // value an index of the screen table with a screen of its own.
    static int screenFor(int index, bool wide);

    // The frame's keyboard shortcuts (Ctrl+F, F5 and Ctrl+R, F1, Ctrl+comma,
    // Ctrl+W, Ctrl+Q, Ctrl+?, Ctrl+K); true when the key was one of them.
    bool shortcut(GdkEventKey* event);
    // The window listing them, in the frame's language (nullptr until first asked).
    Gtk::Window* shortcutsWindow() const { return shortcutsWindow_.get(); }
    // Opens the find box (Ctrl+K, the top bar's field) with `text` typed.
    void openFind(const std::string& text = {});
    FindBox* findBox() const { return find_.get(); }

private:
    void watchShortcuts();
    bool focusSearch();
    bool refresh();
    // Ctrl+P: the shown screen's print action ("<screen key>-print").
    bool print();
    void openOnTop(ScreenId id);
    void showShortcuts();
    void setWide(bool wide);
    ScreenInputs screenInputs();
    void rebuild();
    void placeContent();
    bool onBack();
    // The menus' sign-out: the alerts forget first when asked to, then the root's.
    void signOut();

    ShellInputs inputs_;
    std::optional<std::string> override_;
    int index_ = 0;
    bool wide_ = true;
    bool laidOut_ = false;

    WidthWatch* frame_ = nullptr;  // the bottom page, owned by the stack
    std::unique_ptr<Gtk::Widget> content_;
    int contentKey_ = -1;
    std::string contentLingua_;
    std::unique_ptr<AppFooter> footer_;
    bool contentWide_ = true;
    std::unique_ptr<Gtk::Widget> chrome_;  // the layout around the content and the footer
    FreeLater retired_;
    sigc::connection shortcutKeys_;
    Gtk::Widget* onTop_ = nullptr;  // the page a shortcut last put on top
    ScreenId onTopId_ = ScreenId::Menu;
    std::unique_ptr<Gtk::Window> shortcutsWindow_;
    std::unique_ptr<AlertsCenter> alerts_;
    std::unique_ptr<Gtk::Widget> findTrigger_;  // in the shown screen's top bar
    std::unique_ptr<FindBox> find_;  // made at the first need, dropped with the sign-in
};

}  // namespace carrimo
