#include "app/root/app.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "app/config.h"
#include "app/root/toolkit_locale.h"
#include "screens/kit/identity.h"
#include "screens/kit/theme.h"
#include "texts/languages.h"

namespace carrimo {

namespace {

// Holds rebuilds while a handler makes several changes, so the screen is
// created once, with the final inputs.
struct Batch {
    int& depth;
    explicit Batch(int& d) : depth(d) { ++depth; }
    ~Batch() { --depth; }
};

}  // namespace

App::App(std::unique_ptr<RootScreens> screens) : screens_(std::move(screens)) {
    theme::installForStart(Gtk::Widget::gobj());
    set_name("app-root");
    // Every screen is laid out down to this width; the window goes no narrower.
    set_size_request(kMinWidth, -1);

    setIdentity(ribbon_, "test-ribbon");
    ribbon_.set_no_show_all(true);
    add_overlay(ribbon_);
    // The ribbon never takes clicks meant for the page below it.
    set_overlay_pass_through(ribbon_, true);

    subscription_ = ApiEndpoint::subscribe([this] { endpointChanged(); });
    rebuild();
    startup_ = loadStartSettings(liveness_.token());
}

App::~App() {
    liveness_.end();
    ApiEndpoint::unsubscribe(subscription_);
}

Task<void> App::loadStartSettings(LiveToken alive) {
    Config config;
    try {
        config = co_await Config::load();
    } catch (const ServiceError&) {
        if (alive) theme::follow(theme::Choice::System);
        co_return;  // the language stays as it is; nothing to show
    } catch (...) {
        programFault("start settings");
        co_return;
    }
    if (!alive) co_return;
    // The palette applies whoever is signed in meanwhile.
    theme::follow(theme::choiceFrom(config.theme));
    if (session_ || languageChosen_) co_return;
    language_ = config.lang;
    rebuild();
}

Task<void> App::reloadSettings() {
    try {
        // With the test flag cleared this brings back the stored address.
        co_await Config::load();
    } catch (const ServiceError&) {
        // The user is on the sign-in screen already; the address stays.
    } catch (...) {
        programFault("settings reload");
    }
}

void App::signedIn(Session session) {
    session_ = std::move(session);
    testCounter_ = 0;
    ++signIns_;
    rebuild();
}

void App::startTest() {
    {
        Batch batch(batch_);
        TestAccess::apiSelected = true;
        ApiEndpoint::setCurrent(ApiEndpoint::testAddress());
        ++testCounter_;
    }
    rebuild();
}

void App::logout() {
    TestAccess::apiSelected = false;
    session_.reset();
    rebuild();
    reload_ = reloadSettings();
}

void App::changeLanguage(std::string tag) {
    language_ = tag;
    languageChosen_ = true;
    if (session_) session_->set("Lingua", languageCode(tag));
    rebuild();
}

void App::endpointChanged() {
    if (!liveness_.alive()) return;
    // Away from the test service there is no test mode.
    if (ApiEndpoint::current() != ApiEndpoint::testAddress()) testCounter_ = 0;
    // A normal sign-in typed on the test-mode screen brings the stored address
    // back itself: that screen stays, with what the user typed, and finishes
    // its sign-in (a new screen would drop it, or sign in as the test user).
    if (batch_ == 0 && !session_ && pageKind_ == PageKind::SignIn && page_ && screens_->signingIn(*page_))
        pageKey_ = signInKey();
    session_.reset();
    rebuild();
}

std::string App::signInKey() const { return ApiEndpoint::current() + ":" + std::to_string(testCounter_); }

std::string App::localeTag() const {
    std::string code = language_;
    if (session_) {
        if (auto lingua = session_->maybe("Lingua")) code = *lingua;
    }
    return localeOf(code).tag();
}

bool App::ribbonShown() const { return ribbon_.get_visible(); }

void App::rebuild() {
    if (batch_ > 0) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    std::string locale = localeTag();
    // Before the screens are built: their fields' menus and dialogs follow it.
    followToolkitLocale(locale);
    Gtk::Widget* next = nullptr;
    if (!session_) {
        SignInInputs in;
        in.onSignedIn = [this](Session s) { signedIn(std::move(s)); };
        in.onLanguage = [this](std::string tag) { changeLanguage(std::move(tag)); };
        in.onTest = [this] { startTest(); };
        in.testMode = testCounter_ > 0;
        in.key = signInKey();
        in.locale = locale;
        // A new key means a new screen: fields emptied, start-up run again.
        bool same = pageKind_ == PageKind::SignIn && pageKey_ == in.key;
        if (!(same && page_ && screens_->updateSignIn(*page_, in))) next = screens_->makeSignIn(in);
        pageKind_ = PageKind::SignIn;
        pageKey_ = in.key;
    } else {
        FrameInputs in;
        in.session = *session_;
        in.onLogout = [this] { logout(); };
        in.onLanguage = [this](std::string tag) { changeLanguage(std::move(tag)); };
        in.locale = locale;
        std::string key = std::to_string(signIns_);
        bool same = pageKind_ == PageKind::Frame && pageKey_ == key;
        if (!(same && page_ && screens_->updateFrame(*page_, in))) next = screens_->makeFrame(in);
        pageKind_ = PageKind::Frame;
        pageKey_ = key;
    }
    if (next) {
        if (page_) {
            // A managed widget taken out of its container is not freed with
            // it: the page is deleted here, once the current event is over
            // (the page itself may have asked for this, from a button).
            Gtk::Bin::remove();
            retired_.add(std::unique_ptr<Gtk::Widget>(page_));
        }
        page_ = next;
        add(*page_);
        page_->show();
    }
    bool ribbon = session_ && session_->maybe("Test") == std::optional<std::string>("1");
    ribbon_.set_visible(ribbon);
}

}  // namespace carrimo
