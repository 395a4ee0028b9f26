// The root's screens: the sign-in screen, and the navigation frame from
// wherever the caller gets it.
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/root/app.h"
#include "screens/frame/login_page.h"
#include "texts/request_texts.h"

namespace carrimo {

namespace {

class PlaceholderScreens : public RootScreens {
public:
    explicit PlaceholderScreens(std::function<const FrameFactory*()> frame) : frameSource_(std::move(frame)) {}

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
        if (const FrameFactory* frame = this->frame()) return frame->make(in);
        // A broken installation: say it in the user's language (why is on
        // standard error) rather than show an empty window.
        return page("frame-missing", RequestTexts(in.locale)["readError"]);
    }
    bool updateFrame(Gtk::Widget& page, const FrameInputs& in) override {
        const FrameFactory* frame = this->frame();
        return frame && frame->update(page, in);
    }

private:
    const FrameFactory* frame() {
        if (!frame_ && frameSource_) frame_ = frameSource_();
        return frame_;
    }

    std::function<const FrameFactory*()> frameSource_;
    const FrameFactory* frame_ = nullptr;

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

std::unique_ptr<RootScreens> rootScreens(std::function<const FrameFactory*()> frame) {
    return std::make_unique<PlaceholderScreens>(std::move(frame));
}

}  // namespace carrimo
