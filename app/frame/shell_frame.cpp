// The navigation frame and, through it, every screen after sign-in. Built
// into the frame's own library (libframe.so), which the application library
// loads at the first sign-in, and linked straight into the tests.
#include "app/root/app.h"
#include "screens/frame/client_menu.h"

namespace carrimo {

namespace {

Gtk::Widget* makeShell(const FrameInputs& in) {
    return Gtk::make_managed<Shell>(ShellInputs{in.session, in.onLogout, in.onLanguage, true});
}

bool updateShell(Gtk::Widget& page, const FrameInputs& in) {
    return Shell::update(page, {in.session, in.onLogout, in.onLanguage, true});
}

constexpr FrameFactory kShellFrame{makeShell, updateShell};

}  // namespace

std::unique_ptr<RootScreens> defaultRootScreens() {
    return rootScreens([] { return &kShellFrame; });
}

}  // namespace carrimo

// The frame library's entry point, looked up by name.
extern "C" __attribute__((visibility("default"))) const carrimo::FrameFactory* carrimo_frame_factory() {
    return &carrimo::kShellFrame;
}
