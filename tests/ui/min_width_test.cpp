// Every screen at the window's minimum width, signed in against the simulator:
// nothing stands outside the window (only what a scroll area scrolls across may
// reach past it), the app bar's buttons are inside and usable, every control is
// drawn and either in view or inside a scroll area, and no control's text is cut.
#include <gtkmm.h>

#include "tests/ui/signed_in_screens.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Shown: visible with every ancestor up to the toplevel.
bool shownToTop(Gtk::Widget& w) {
    for (Gtk::Widget* p = &w; p; p = p->get_parent())
        if (!p->get_visible()) return false;
    return true;
}

// The nearest scroll area around the widget that scrolls across (or down).
Gtk::ScrolledWindow* scrollerAround(Gtk::Widget& w, bool across) {
    for (Gtk::Widget* p = w.get_parent(); p; p = p->get_parent()) {
        auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(p);
        if (!sw) continue;
        Gtk::PolicyType h, v;
        sw->get_policy(h, v);
        if ((across ? h : v) != Gtk::POLICY_NEVER && (across ? h : v) != Gtk::POLICY_EXTERNAL) return sw;
    }
    return nullptr;
}

bool isControl(Gtk::Widget& w) {
    return dynamic_cast<Gtk::Button*>(&w) || dynamic_cast<Gtk::Entry*>(&w) || dynamic_cast<Gtk::ComboBox*>(&w) ||
           dynamic_cast<Gtk::Switch*>(&w) || dynamic_cast<Gtk::TextView*>(&w) || dynamic_cast<Gtk::TreeView*>(&w);
}

std::string describe(Gtk::Widget& w) {
    std::string key = w.get_name();
    if (auto* label = dynamic_cast<Gtk::Label*>(&w)) key += " \"" + std::string(label->get_text()) + "\"";
    return key;
}

// What a user could not see or reach in the window's top page.
std::vector<std::string> faults(Gtk::Widget& page, Gtk::Window& window) {
    std::vector<std::string> found;
    const int width = window.get_allocated_width();
    forEachWidget(page, [&](Gtk::Widget& w) {
        if (!w.get_mapped() || !w.get_child_visible()) return;
        int x = 0, y = 0;
        if (!w.translate_coordinates(window, 0, 0, x, y)) return;
        const int right = x + w.get_allocated_width();
        if ((x < 0 || right > width) && !scrollerAround(w, true))
            found.push_back("outside [" + std::to_string(x) + "," + std::to_string(right) + "]: " + describe(w));
        // A cut label inside a button: its text is no longer there to read. (A
        // table's heading is no control: it ends in an ellipsis, whole on hover.)
        if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
            bool inButton = false, inTable = false;
            for (Gtk::Widget* p = w.get_parent(); p && p != &page; p = p->get_parent()) {
                if (dynamic_cast<Gtk::TreeView*>(p)) inTable = true;
                if (dynamic_cast<Gtk::Button*>(p)) inButton = true;
            }
            inButton = inButton && !inTable;
            if (inButton && label->get_layout()->is_ellipsized()) found.push_back("cut: " + describe(w));
        }
    });
    // Controls meant to be shown are drawn, and out of view only inside a scroll area.
    forEachWidget(page, [&](Gtk::Widget& w) {
        if (!isControl(w) || !shownToTop(w)) return;
        for (Gtk::Widget* p = &w; p; p = p->get_parent())
            if (auto* stack = dynamic_cast<Gtk::Stack*>(p->get_parent()); stack && stack->get_visible_child() != p)
                return;  // on a page of a stack that is not shown
        if (!w.get_mapped()) {
            found.push_back("not drawn: " + describe(w));
            return;
        }
        int x = 0, y = 0;
        w.translate_coordinates(window, 0, 0, x, y);
        const bool inWindow = x >= 0 && x + w.get_allocated_width() <= width && y >= 0 &&
                              y + w.get_allocated_height() <= window.get_allocated_height();
        if (!inWindow && !scrollerAround(w, true) && !scrollerAround(w, false))
            found.push_back("unreachable: " + describe(w));
    });
    // The app bar's buttons: inside the window, drawn and usable; its title whole.
    forEachWidget(page, [&](Gtk::Widget& bar) {
        if (!bar.get_mapped() || !bar.get_style_context()->has_class("carrimo-topbar")) return;
        forEachWidget(bar, [&](Gtk::Widget& w) {
            if (auto* title = dynamic_cast<Gtk::Label*>(&w); title && title->get_mapped() &&
                                                               w.get_style_context()->has_class("carrimo-topbar-title") &&
                                                               title->get_layout()->is_ellipsized())
                found.push_back("cut title: " + describe(w));
            auto* button = dynamic_cast<Gtk::Button*>(&w);
            if (!button || !shownToTop(w)) return;
            int x = 0, y = 0;
            w.translate_coordinates(window, 0, 0, x, y);
            if (!w.get_mapped() || x < 0 || x + w.get_allocated_width() > width)
                found.push_back("app bar button outside: " + describe(w));
        });
    });
    return found;
}

// What makes the window wider than its minimum: the widgets asking for more
// width than the window may have.
std::string widest(Gtk::Widget& root) {
    std::string found;
    forEachWidget(root, [&](Gtk::Widget& w) {
        if (!w.get_mapped()) return;
        int minimum = 0, natural = 0;
        w.get_preferred_width(minimum, natural);
        if (minimum > App::kMinWidth - 48) found += describe(w) + " " + std::to_string(minimum) + "; ";
    });
    return found;
}

class MinWidthTest : public SignedInTest,
                     public ::testing::WithParamInterface<std::tuple<ScreenCase, const char*>> {};

TEST_P(MinWidthTest, EveryScreenFitsTheNarrowestWindow) {
    const auto [c, tag] = GetParam();
    auto& app = show(std::make_unique<App>(), App::kMinWidth, 860);
    Shell& shell = signIn(app);
    // The window cannot be made narrower than the application's minimum width.
    window().resize(App::kMinWidth - 60, 860);
    ASSERT_TRUE(waitFor([&] { return !shell.wide() && app.get_allocated_width() == App::kMinWidth; }))
        << app.get_allocated_width();
    // German: among the longest texts of every screen.
    if (std::string(tag) != "pt-PT") {
        shell.changeLanguage(tag);
        ASSERT_TRUE(waitFor([&] { return shell.lingua() == "DE"; }));
    }

    openCase(shell, c);
    if (HasFatalFailure()) return;
    settle();
    ASSERT_TRUE(waitFor([&] { return app.get_allocated_width() == App::kMinWidth; })) << widest(app);
    // Laid out once the last read has been drawn.
    waitFor([&] { return faults(*shell.get_visible_child(), window()).empty(); }, std::chrono::seconds(3));
    EXPECT_EQ(faults(*shell.get_visible_child(), window()), std::vector<std::string>{});

    if (const char* pictures = g_getenv("CARRIMO_SCREENSHOTS")) {
        redrawNow(window());
        savePicture(window(), pictures, std::string("min-width-") + c.name + "-" + tag);
    }
}

// Before any screen of the frame: the sign-in screen.
class SignInWidthTest : public MinWidthTest {};

TEST_F(SignInWidthTest, TheSignInFitsTheNarrowestWindow) {
    auto& app = show(std::make_unique<App>(), App::kMinWidth, 860);
    ASSERT_TRUE(waitFor([&] { return app.startup().done() && find(app, "login-submit"); }));
    window().resize(App::kMinWidth - 60, 860);
    ASSERT_TRUE(waitFor([&] { return app.get_allocated_width() == App::kMinWidth; })) << widest(app);
    settle();
    EXPECT_EQ(faults(app, window()), std::vector<std::string>{});
    if (const char* pictures = g_getenv("CARRIMO_SCREENSHOTS")) {
        redrawNow(window());
        savePicture(window(), pictures, "min-width-sign-in-pt-PT");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MinWidthTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Values("pt-PT", "de-DE")),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace carrimo
