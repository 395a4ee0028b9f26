// The application root: owns the session record, the language and the test
// counter, and shows the sign-in screen or the signed-in frame accordingly.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/corner_ribbon.h"
#include "screens/kit/free_later.h"

namespace carrimo {

// What the sign-in screen receives from the root.
struct SignInInputs {
    std::function<void(Session)> onSignedIn;
    std::function<void(std::string)> onLanguage;
    std::function<void()> onTest;
    bool testMode = false;
    std::string key;     // address text + ":" + test counter
    std::string locale;  // the window's locale tag, such as "pt-PT"
};

// What the signed-in frame receives from the root.
struct FrameInputs {
    Session session;
    std::function<void()> onLogout;
    std::function<void(std::string)> onLanguage;
    std::string locale;
};

// Makes the two screens the root switches between. Widgets are returned
// managed (Gtk::manage); the root owns them once added.
class RootScreens {
public:
    virtual ~RootScreens() = default;
    virtual Gtk::Widget* makeSignIn(const SignInInputs& inputs) = 0;
    virtual Gtk::Widget* makeFrame(const FrameInputs& inputs) = 0;
    // The same screen with new inputs (another language). True when the page
    // took them in place; false makes the root create it afresh.
    virtual bool updateSignIn(Gtk::Widget& page, const SignInInputs& inputs) { return false; }
    // Whether the shown sign-in screen is in the middle of a sign-in of its own.
    virtual bool signingIn(Gtk::Widget& page) { return false; }
    virtual bool updateFrame(Gtk::Widget& page, const FrameInputs& inputs) { return false; }
};

// Makes and updates the navigation frame: the screens after sign-in.
struct FrameFactory {
    Gtk::Widget* (*make)(const FrameInputs& inputs);
    bool (*update)(Gtk::Widget& page, const FrameInputs& inputs);
};

// The screens the application shows, the frame from `frame`, asked the first
// time a frame is needed (null: none can be had). The application library
// passes one that loads the frame's own library, so its first frame does not
// wait for the screens after sign-in.
std::unique_ptr<RootScreens> rootScreens(std::function<const FrameFactory*()> frame);

// The same with the frame linked in (app/frame/shell_frame.cpp).
std::unique_ptr<RootScreens> defaultRootScreens();

class App : public Gtk::Overlay {
public:
    // The narrowest window every screen is laid out for.
    static constexpr int kMinWidth = 420;

    explicit App(std::unique_ptr<RootScreens> screens = defaultRootScreens());
    ~App() override;

    // Handlers given to the screens.
    void signedIn(Session session);
    void startTest();
    void logout();
    void changeLanguage(std::string tag);
    void endpointChanged();

    const std::optional<Session>& session() const { return session_; }
    int testCounter() const { return testCounter_; }
    const std::string& language() const { return language_; }
    bool languageChosen() const { return languageChosen_; }
    // Identity key of the sign-in screen.
    std::string signInKey() const;
    // The window's locale: from the session's "Lingua", else the root language.
    std::string localeTag() const;
    bool ribbonShown() const;
    Gtk::Widget* page() const { return page_; }

    // The start-up settings load and the last sign-out reload (for tests).
    const Task<void>& startup() const { return startup_; }
    const Task<void>& lastReload() const { return reload_; }

private:
    Task<void> loadStartSettings(LiveToken alive);
    Task<void> reloadSettings();
    void rebuild();

    std::unique_ptr<RootScreens> screens_;
    std::optional<Session> session_;
    int testCounter_ = 0;
    std::string language_ = "pt-PT";
    bool languageChosen_ = false;

    Gtk::Widget* page_ = nullptr;
    FreeLater retired_;  // replaced pages
    enum class PageKind { None, SignIn, Frame } pageKind_ = PageKind::None;
    std::string pageKey_;      // sign-in key, or the sign-in number for the frame
    unsigned long signIns_ = 0;
    CornerRibbon ribbon_{"TEST · x"};
    int batch_ = 0;  // rebuilds are held while one handler makes several changes
    bool dirty_ = false;
    int subscription_ = 0;
    Task<void> startup_;
    Task<void> reload_;
    Liveness liveness_;
};

}  // namespace carrimo
