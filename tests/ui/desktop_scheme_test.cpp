// Following the desktop's colour-scheme preference: a stand-in for the desktop's
// settings portal (no real one runs here) owns the portal's name on the test's
// own session bus, answers its reads and signals changes; the palette follows.
#include <cxxabi.h>
#include <dlfcn.h>
#include <giomm.h>
#include <gtkmm.h>

#include "screens/kit/desktop_scheme.h"
#include "screens/kit/theme.h"
#include "tests/support/contrast.h"
#include "tests/ui/ui_harness.h"

// Every C++ exception this test program throws is counted on its way out
// (the C++ runtime's own function does the rest).
namespace {
// Counts for the whole program and is never reset, so a test has to compare it before and after
// what it watches.
int thrown = 0;
}
namespace __cxxabiv1 {
// A definition in the program takes precedence over the one in the C++ runtime library, so
// exceptions thrown inside shared libraries pass through here as well.
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    ++thrown;
    using Throw = void (*)(void*, std::type_info*, void (*)(void*));
    // RTLD_NEXT finds the next definition after this one, the runtime's own; a plain lookup could
    // return this function and recurse without end. The static makes the search happen once.
    static const auto real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    real(object, type, destroy);
    // The real function never returns, and neither may this one.
    __builtin_unreachable();
}
}  // namespace __cxxabiv1

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Both read methods are declared even when the portal plays the older kind, so a call to ReadOne
// still reaches answer(), which refuses it there.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/>
    </signal>
  </interface>
</node>)xml";

// The stand-in portal: org.freedesktop.portal.Desktop with only the Settings
// interface, holding one color-scheme value. `withReadOne` false: an older
// portal, which has only Read and wraps the value in one more variant.
class StandInPortal {
public:
    // The object is registered before the name is requested, so a client that sees the name appear
    // can call at once. Owning a name is asynchronous, hence the wait; if it is not granted,
    // owned() stays false and the tests stop on that.
    StandInPortal(std::uint32_t value, bool withReadOne) : value_(value), withReadOne_(withReadOne) {
        bus_ = Gio::DBus::Connection::get_sync(Gio::DBus::BUS_TYPE_SESSION);
        auto node = Gio::DBus::NodeInfo::create_for_xml(kIntrospection);
        // Kept as a member because the registration goes on using it for each later call; a local
        // one would be gone by then.
        vtable_ = std::make_unique<Gio::DBus::InterfaceVTable>(
            [this](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
                   const Glib::ustring&, const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                   const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
                answer(method, parameters, invocation);
            });
        registration_ = bus_->register_object("/org/freedesktop/portal/desktop", node->lookup_interface(), *vtable_);
        owner_ = Gio::DBus::own_name(
            Gio::DBus::BUS_TYPE_SESSION, "org.freedesktop.portal.Desktop", {},
            [this](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&) { owned_ = true; });
        waitFor([this] { return owned_; });
    }
    // Gives up the name first and then the object, and lets the main loop deliver the change, so
    // the next portal or a test without one starts from a bus where the name is free.
    ~StandInPortal() {
        Gio::DBus::unown_name(owner_);
        bus_->unregister_object(registration_);
        settle();
    }
    bool owned() const { return owned_; }
    int reads() const { return reads_; }

    // The desktop's preference changes: the portal says so.
    void change(Glib::VariantBase value, const char* space = "org.freedesktop.appearance",
                const char* key = "color-scheme") {
        // Sends the signal only and leaves value_ as it was, so a later read would still answer
        // the old number. The value is wrapped once because the signal's third argument is itself
        // a variant.
        bus_->emit_signal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged", {},
                          Glib::VariantContainerBase::create_tuple({Glib::Variant<Glib::ustring>::create(space),
                                                                    Glib::Variant<Glib::ustring>::create(key),
                                                                    Glib::Variant<Glib::VariantBase>::create(value)}));
    }
    // Stores the number before signalling it, so reads and signals agree.
    void change(std::uint32_t value) {
        value_ = value;
        change(Glib::Variant<std::uint32_t>::create(value));
    }

private:
    void answer(const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
        // Refused calls are counted too. The requested namespace and key are not looked at: the
        // same value is returned for whatever is asked.
        ++reads_;
        if (method == "ReadOne" && !withReadOne_) {
            invocation->return_error(Gio::DBus::Error(Gio::DBus::Error::UNKNOWN_METHOD, "No such method"));
            return;
        }
        Glib::VariantBase value = Glib::Variant<std::uint32_t>::create(value_);
        // For the value 1, ReadOne answers the number inside one variant, and Read answers it
        // inside two, as the line below adds the outer one for both.
        if (method == "Read") value = Glib::Variant<Glib::VariantBase>::create(value);
        invocation->return_value(
            Glib::VariantContainerBase::create_tuple({Glib::Variant<Glib::VariantBase>::create(value)}));
    }

    std::uint32_t value_;
    bool withReadOne_;
    Glib::RefPtr<Gio::DBus::Connection> bus_;
    std::unique_ptr<Gio::DBus::InterfaceVTable> vtable_;
    guint registration_ = 0;
    guint owner_ = 0;
    bool owned_ = false;
    int reads_ = 0;
};

class DesktopSchemeTest : public GtkTest {
protected:
    void TearDown() override {
        // The followed choice outlives a test, so it is set back to Light; otherwise a dark
        // palette could carry over into the next one.
        theme::follow(theme::Choice::Light);
        GtkTest::TearDown();
    }
};

TEST_F(DesktopSchemeTest, ThePaletteFollowsThePortalLive) {
    for (bool withReadOne : {true, false}) {
        SCOPED_TRACE(withReadOne ? "ReadOne" : "only Read");
        auto page = std::make_unique<Gtk::Box>();
        page->get_style_context()->add_class("carrimo-page");
        page->pack_start(*Gtk::make_managed<Gtk::Label>("Carrimo"));
        auto& shown = show(std::move(page), 300, 200);
        // Reads the background that the page really gets from the style, so the test proves that
        // the colours changed and not just the reported scheme. Luminance runs from 0 for black to
        // 1 for white.
        auto pageLuminance = [&] {
            GdkRGBA* colour = nullptr;
            gtk_style_context_get(shown.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                                  GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &colour, nullptr);
            const double l = test::luminance({colour->red, colour->green, colour->blue});
            gdk_rgba_free(colour);
            return l;
        };

        // The portal has to exist before the palette starts to follow it. It is destroyed at the
        // end of each pass, which frees the name for the next one.
        StandInPortal portal(1, withReadOne);  // the desktop prefers dark
        ASSERT_TRUE(portal.owned());
        theme::follow(theme::Choice::System);
        ASSERT_TRUE(waitFor([] { return theme::scheme() == theme::Scheme::Dark; }));
        EXPECT_LT(pageLuminance(), 0.05);

        portal.change(2);  // prefers light
        ASSERT_TRUE(waitFor([] { return theme::scheme() == theme::Scheme::Light; }));
        EXPECT_GT(pageLuminance(), 0.8);
        portal.change(1);
        ASSERT_TRUE(waitFor([] { return theme::scheme() == theme::Scheme::Dark; }));
        portal.change(0);  // no preference: light
        ASSERT_TRUE(waitFor([] { return theme::scheme() == theme::Scheme::Light; }));

        // A choice of the user's own wins over the desktop's.
        portal.change(1);
        ASSERT_TRUE(waitFor([] { return theme::scheme() == theme::Scheme::Dark; }));
        theme::follow(theme::Choice::Light);
        const int reads = portal.reads();
        portal.change(1);
        portal.change(0);
        // The last signal asks for dark, so a palette that still followed the desktop would end up
        // dark. The unchanged read count shows that the portal is no longer asked either.
        portal.change(1);
        settle();
        EXPECT_EQ(theme::scheme(), theme::Scheme::Light);
        EXPECT_EQ(portal.reads(), reads);
        // Run by hand after each pass, so the second pass shows its page on fresh ground. The
        // fixture calls it once more at the end, so it has to bear being repeated.
        GtkTest::TearDown();
    }
}

TEST_F(DesktopSchemeTest, OtherSettingsAndStrangeValuesAreNoPreference) {
    StandInPortal portal(1, true);
    ASSERT_TRUE(portal.owned());
    DesktopSchemeWatch watch({});
    ASSERT_TRUE(waitFor([&] { return watch.value() == DesktopScheme::Dark; }));
    // Another key of the namespace, or another namespace: not ours.
    portal.change(Glib::Variant<std::uint32_t>::create(2), "org.freedesktop.appearance", "accent-color");
    // Both signals carry 2, which would mean light if it were taken, so staying dark shows that
    // they were ignored.
    portal.change(Glib::Variant<std::uint32_t>::create(2), "org.gnome.desktop.interface", "color-scheme");
    settle();
    EXPECT_EQ(watch.value(), DesktopScheme::Dark);
    // A value of another type, or a number the portal does not define.
    portal.change(Glib::Variant<Glib::ustring>::create("dark"));
    ASSERT_TRUE(waitFor([&] { return watch.value() == DesktopScheme::NoPreference; }));
    // Goes through Light in between, so that the last NoPreference can come only from the 7 and
    // not be left over from the text.
    portal.change(2);
    ASSERT_TRUE(waitFor([&] { return watch.value() == DesktopScheme::Light; }));
    portal.change(Glib::Variant<std::uint32_t>::create(7));
    ASSERT_TRUE(waitFor([&] { return watch.value() == DesktopScheme::NoPreference; }));
}

TEST_F(DesktopSchemeTest, WithoutAPortalThePaletteIsLight) {
    // Taken before the watch is created, so that its very first steps are covered by the count.
    int before = thrown;
    DesktopSchemeWatch watch({});
    // The value is compared only after the watch has settled, so it is the outcome of a finished
    // enquiry.
    ASSERT_TRUE(waitFor([&] { return watch.settled(); }));
    EXPECT_EQ(watch.value(), DesktopScheme::NoPreference);
    // The portal's absence is an answer, not a fault: nothing is thrown (that
    // unwound through three libraries before the first frame).
    EXPECT_EQ(thrown, before);
    theme::follow(theme::Choice::System);
    settle();
    EXPECT_EQ(theme::scheme(), theme::Scheme::Light);
}

// Tests the conversion by itself, without a display or a bus. One or two variants around the
// number are unwrapped, while four are too many. A signed 1 is refused although an unsigned 1
// means dark, and the empty variant passes a null pointer, which has to be accepted.
TEST(DesktopSchemeValue, ReadsOnlyAPortalsNumber) {
    using V = Glib::VariantBase;
    auto u = [](std::uint32_t n) -> V { return Glib::Variant<std::uint32_t>::create(n); };
    auto wrapped = [](V v) -> V { return Glib::Variant<V>::create(v); };
    struct Case {
        const char* what;
        V value;
        DesktopScheme scheme;
    } cases[] = {
        {"dark", u(1), DesktopScheme::Dark},
        {"light", u(2), DesktopScheme::Light},
        {"no preference", u(0), DesktopScheme::NoPreference},
        {"undefined number", u(3), DesktopScheme::NoPreference},
        {"in a variant (ReadOne)", wrapped(u(1)), DesktopScheme::Dark},
        {"in two (Read)", wrapped(wrapped(u(2))), DesktopScheme::Light},
        {"too deep", wrapped(wrapped(wrapped(wrapped(u(1))))), DesktopScheme::NoPreference},
        {"a text", Glib::Variant<Glib::ustring>::create("dark"), DesktopScheme::NoPreference},
        {"a signed number", Glib::Variant<gint32>::create(1), DesktopScheme::NoPreference},
        {"nothing", V(), DesktopScheme::NoPreference},
    };
    for (Case& c : cases) EXPECT_EQ(desktopSchemeFrom(c.value.gobj()), c.scheme) << c.what;
}

}  // namespace
}  // namespace carrimo
