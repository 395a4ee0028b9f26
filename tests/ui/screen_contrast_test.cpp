// Every text of every screen, in both palettes, at the widest and the
// narrowest window: each shown label measured against what lies under it
// reaches 4.5:1, or 3:1 where it is large (24 px, or 18.66 px bold).
#include <gtkmm.h>

#include "screens/frame/find_box.h"
#include "screens/kit/states.h"
#include "tests/ui/signed_in_screens.h"
#include "tests/ui/widget_contrast.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// The compact layout's own screen: the light menu.
const ScreenCase kMenu{"menu", ScreenId::Menu};

// The compact menu goes in front of the kScreens cases, so the Screens suite below measures it by
// the same path as the rest.
std::vector<ScreenCase> allScreens() {
    std::vector<ScreenCase> out{kMenu};
    out.insert(out.end(), std::begin(kScreens), std::end(kScreens));
    return out;
}

// Also the test for the expected layout: the shell must be wide at exactly this width and compact
// at App::kMinWidth, so the value has to stay at or above the width where the shell turns wide.
constexpr int kWide = 1280;

// Both palettes, back to light at the end; with CARRIMO_SCREENSHOTS, a picture of each.
std::vector<std::string> unreadableInBothPalettes(Gtk::Window& window, Gtk::Widget& root, const std::string& name) {
    // An empty list is the pass. Callers compare it with an empty vector, so a failure prints the
    // palette and the text of each fault instead of a bare false.
    std::vector<std::string> found;
    for (theme::Scheme scheme : {theme::Scheme::Light, theme::Scheme::Dark}) {
        const std::string palette = scheme == theme::Scheme::Dark ? "dark" : "light";
        theme::useScheme(scheme);
        for (std::string& fault : unreadableLabels(root)) found.push_back(palette + ": " + fault);
        if (const char* pictures = g_getenv("CARRIMO_SCREENSHOTS")) {
            redrawNow(window);
            savePicture(window, pictures, "contrast-" + name + "-" + palette);
        }
    }
    theme::useScheme(theme::Scheme::Light);
    settle();
    return found;
}

// The texts the find box's results draw themselves: the headings on the
// list, a result in its row at rest and selected.
std::vector<std::string> unreadableResults(FindResultList& results) {
    std::vector<std::string> found;
    // One text to measure. The style and state give its colour and font; ownBackground tells
    // whether that style paints a background of its own or the text stands straight on the list.
    // The style pointers are borrowed from the result list and not released here.
    struct Drawn {
        const char* what;
        GtkStyleContext* style;
        GtkStateFlags state;
        bool ownBackground;
    };
    for (theme::Scheme scheme : {theme::Scheme::Light, theme::Scheme::Dark}) {
        theme::useScheme(scheme);
        settle();
        // Read once per palette, after the switch has settled, because the list's own background
        // changes with the scheme.
        const test::Rgb under = backgroundOf(GTK_WIDGET(results.gobj()));
        for (const Drawn& d : {Drawn{"heading", results.headingStyle(), GTK_STATE_FLAG_NORMAL, false},
                               Drawn{"result", results.rowStyle(), GTK_STATE_FLAG_NORMAL, true},
                               Drawn{"selected result", results.rowStyle(), GTK_STATE_FLAG_SELECTED, true}}) {
            GdkRGBA colour{};
            gtk_style_context_get_color(d.style, d.state, &colour);
            // A GdkRGBA can be translucent, so the colours are laid down in drawing order: the
            // row's background over the list's, then the text over that result. Comparing the raw
            // colours would give a ratio nobody sees.
            const test::Rgb background = d.ownBackground ? over(backgroundColour(d.style, d.state), under) : under;
            const test::Rgb text = over(colour, background);
            PangoFontDescription* font = nullptr;
            // The style context hands out a newly allocated font description, so size and weight
            // are read before it is freed below. The closing nullptr ends the property list.
            gtk_style_context_get(d.style, d.state, "font", &font, nullptr);
            double pixels = double(pango_font_description_get_size(font)) / PANGO_SCALE;
            // A size that is not absolute is in points and becomes pixels at 96 to the inch: 14 pt
            // gives 14 * 96 / 72 = 18.67 px, just enough to count as large when bold. An absolute
            // size is in pixels already.
            if (!pango_font_description_get_size_is_absolute(font)) pixels = pixels * 96 / 72;
            // Bold starts at weight 700, so a semibold text (600) is held to the limit for normal
            // weight.
            const bool bold = pango_font_description_get_weight(font) >= PANGO_WEIGHT_BOLD;
            pango_font_description_free(font);
            const double ratio = test::contrast(text, background);
            if (ratio < test::neededContrast(pixels, bold))
                found.push_back(std::string(scheme == theme::Scheme::Dark ? "dark: " : "light: ") + d.what + " " +
                                hexOf(text) + " on " + hexOf(background));
        }
    }
    theme::useScheme(theme::Scheme::Light);
    settle();
    return found;
}

// The parameter is a screen and a window width. The find box and sign-in fixtures derive from this
// class for its teardown and parameter type; they do not inherit its test, because a TEST_P
// belongs to the suite it names.
class ScreenContrastTest : public SignedInTest,
                           public ::testing::WithParamInterface<std::tuple<ScreenCase, int>> {
protected:
    // Runs after a failed ASSERT too, so a test that ends early does not hand its palette on to
    // the next one.
    void TearDown() override {
        theme::useScheme(theme::Scheme::Light);
        SignedInTest::TearDown();
    }
};

TEST_P(ScreenContrastTest, EveryTextIsReadableOnWhatLiesUnderIt) {
    const auto [c, width] = GetParam();
    auto& app = show(std::make_unique<App>(), width, 860);
    Shell& shell = signIn(app);
    // The init capture turns the structured binding into an ordinary variable, since a C++17
    // lambda cannot capture the binding itself.
    ASSERT_TRUE(waitFor([&, width = width] { return shell.wide() == (width == kWide); }));
    openCase(shell, c);
    // A failed ASSERT inside openCase ends only that helper. Without this check the test would go
    // on to measure whatever screen happened to be there.
    if (HasFatalFailure()) return;
    // The pointer out of the window: what lies under it is drawn as hovered.
    GdkDisplay* display = gdk_display_get_default();
    // Coordinates start at 0, so width - 1 and height - 1 are the last pixel, in the bottom right
    // corner.
    gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), gdk_screen_get_default(),
                    gdk_screen_get_width(gdk_screen_get_default()) - 1, gdk_screen_get_height(gdk_screen_get_default()) - 1);
    settle();
    // The whole window: the frame's menu and footer with the screen.
    EXPECT_EQ(unreadableInBothPalettes(window(), app, std::string(c.name) + "-" + std::to_string(width)),
              std::vector<std::string>{});
}

// The find box: a panel over the frame, with its group headings.
class FindContrastTest : public ScreenContrastTest {};

TEST_P(FindContrastTest, TheFindBoxTextsAreReadable) {
    // The width is the one part of the parameter that matters here; the screen case just fills the
    // inherited tuple.
    const int width = std::get<1>(GetParam());
    auto& app = show(std::make_unique<App>(), width, 860);
    Shell& shell = signIn(app);
    ASSERT_TRUE(waitFor([&] { return loaded(shell); }));
    ASSERT_TRUE(sendKey(shell, GDK_KEY_k, GDK_CONTROL_MASK));
    FindBox* box = shell.findBox();
    ASSERT_NE(box, nullptr);
    // The search text goes in after the box has its data, so that the wait below is for the
    // results alone.
    ASSERT_TRUE(waitFor([&] { return !box->data().loading(); }));
    box->field().set_text("a");
    // Settling inside the condition lets pending work run between two looks at the list.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return box->results().size() > 1;
    }));
    Gtk::Widget* popover = &box->panel();
    // Confirms that the panel really holds the field, so the widget tree measured next is the one
    // on show.
    ASSERT_TRUE(box->field().is_ancestor(*popover));
    EXPECT_EQ(unreadableInBothPalettes(window(), *popover, "find-" + std::to_string(width)),
              std::vector<std::string>{});
    // The results draw their own text and are no labels, so the label walk above does not cover
    // them and they are measured apart.
    EXPECT_EQ(unreadableResults(box->results()), std::vector<std::string>{});
    // Nothing found: a muted line says so.
    box->field().set_text("qqzzxq");
    // Waits for the line itself to be shown, as the list for the earlier search may still be up
    // just after the text changes.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return isShown(need(*popover, "find-none"));
    }));
    EXPECT_EQ(unreadableInBothPalettes(window(), *popover, "find-none-" + std::to_string(width)),
              std::vector<std::string>{});
}

// A list without rows: its sentence on the page.
class KitContrastTest : public GtkTest {
protected:
    void TearDown() override {
        theme::useScheme(theme::Scheme::Light);
        GtkTest::TearDown();
    }
};

TEST_F(KitContrastTest, AnEmptyListsSentenceIsReadableOnThePage) {
    // Built without an App: the box carries the page's style class itself, so the sentence has a
    // page under it with no sign-in and no service.
    auto page = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    page->get_style_context()->add_class("carrimo-page");
    page->pack_start(*Gtk::make_managed<EmptyState>("Sem dados"), Gtk::PACK_EXPAND_WIDGET);
    auto& shown = show(std::move(page), 420, 300);
    EXPECT_EQ(unreadableInBothPalettes(window(), shown, "empty-state"), std::vector<std::string>{});
}

class SignInContrastTest : public ScreenContrastTest {};

TEST_P(SignInContrastTest, TheSignInTextsAreReadable) {
    auto& app = show(std::make_unique<App>(), std::get<1>(GetParam()), 860);
    // Nobody signs in here. The form is measured once startup is over and its button exists.
    ASSERT_TRUE(waitFor([&] { return app.startup().done() && find(app, "login-submit"); }));
    settle();
    EXPECT_EQ(unreadableInBothPalettes(window(), app, "sign-in-" + std::to_string(std::get<1>(GetParam()))),
              std::vector<std::string>{});
}

// One case times two widths makes two tests. The width alone names them, which is enough because
// names need to be unique only within one instantiation.
INSTANTIATE_TEST_SUITE_P(Widths, FindContrastTest,
                         ::testing::Combine(::testing::Values(ScreenCase{"find", ScreenId::Home}),
                                            ::testing::Values(kWide, App::kMinWidth)),
                         [](const auto& info) { return std::to_string(std::get<1>(info.param)); });

INSTANTIATE_TEST_SUITE_P(Widths, SignInContrastTest,
                         ::testing::Combine(::testing::Values(ScreenCase{"sign-in", ScreenId::Menu}),
                                            ::testing::Values(kWide, App::kMinWidth)),
                         [](const auto& info) { return std::to_string(std::get<1>(info.param)); });

INSTANTIATE_TEST_SUITE_P(Screens, ScreenContrastTest,
                         ::testing::Combine(::testing::ValuesIn(allScreens()), ::testing::Values(kWide, App::kMinWidth)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                                std::to_string(std::get<1>(info.param));
                             // Test names may hold only letters, digits and underscores, so a
                             // screen called "a-b" at 1280 becomes "a_b_1280".
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace carrimo
