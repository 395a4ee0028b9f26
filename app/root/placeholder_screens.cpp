// Until the sign-in screen and the navigation frame exist, the root shows two
// plain pages in their place.
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/root/app.h"

namespace carrimo {

namespace {

class PlaceholderScreens : public RootScreens {
public:
    Gtk::Widget* makeSignIn(const SignInInputs& in) override { return page("sign-in", in.key); }
    Gtk::Widget* makeFrame(const FrameInputs& in) override { return page("frame", in.session.get("Name")); }

private:
    static Gtk::Widget* page(const std::string& name, const std::string& detail) {
        auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
        box->set_name(name);
        auto* label = Gtk::manage(new Gtk::Label(detail));
        label->set_vexpand(true);
        box->pack_start(*label);
        box->show_all();
        return box;
    }
};

}  // namespace

std::unique_ptr<RootScreens> defaultRootScreens() { return std::make_unique<PlaceholderScreens>(); }

}  // namespace carrimo
