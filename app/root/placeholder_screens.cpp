// Until the sign-in screen and the navigation frame exist, the root shows two
// plain pages in their place.
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/root/app.h"
#include "screens/client_menu.h"
#include "screens/login_page.h"

namespace carrimo {

namespace {

class PlaceholderScreens : public RootScreens {
public:
    Gtk::Widget* makeSignIn(const SignInInputs& in) override {
        return Gtk::make_managed<SignInScreen>(LoginInputs{in.onSignedIn, in.onLanguage, in.onTest, in.testMode, in.locale});
    }
    // A language change keeps the screen, its fields and any page opened on top.
    bool updateSignIn(Gtk::Widget& page, const SignInInputs& in) override {
        auto* screen = dynamic_cast<SignInScreen*>(&page);
        if (screen) {
            screen->login().setLingua(in.locale);
            screen->login().setTestMode(in.testMode);
        }
        return screen != nullptr;
    }
    bool signingIn(Gtk::Widget& page) override {
        auto* screen = dynamic_cast<SignInScreen*>(&page);
        return screen && screen->login().state().busy;
    }
    Gtk::Widget* makeFrame(const FrameInputs& in) override {
        return Gtk::make_managed<Shell>(ShellInputs{in.session, in.onLogout, in.onLanguage});
    }
    bool updateFrame(Gtk::Widget& page, const FrameInputs& in) override {
        return Shell::update(page, {in.session, in.onLogout, in.onLanguage});
    }

private:
    static Gtk::Widget* page(const std::string& name, const std::string& detail) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        box->set_name(name);
        auto* label = Gtk::make_managed<Gtk::Label>(detail);
        label->set_vexpand(true);
        box->pack_start(*label);
        box->show_all();
        return box;
    }
};

}  // namespace

std::unique_ptr<RootScreens> defaultRootScreens() { return std::make_unique<PlaceholderScreens>(); }

}  // namespace carrimo
