/*
 * Asks the desktop portal over the session bus which colour scheme the user prefers, keeps
 * listening for changes, and applies the result to the theme while the choice is System.
 * Connecting, reading and signals arrive as asynchronous callbacks around one shared State. They
 * hold it weakly, so an answer that comes after the watch is gone finds nothing to update. The
 * read and the signal both end in State::set, which reports only real changes. The theme functions
 * keep a single watch, created on the first System choice and dropped on a fixed one.
 */
#include "screens/kit/desktop_scheme.h"

#include <giomm/dbusconnection.h>

#include <optional>

#include "screens/kit/theme.h"

namespace carrimo {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";

}  // namespace

struct DesktopSchemeWatch::State {
    std::function<void(DesktopScheme)> changed;
    Glib::RefPtr<Gio::DBus::Connection> bus;
    guint subscription = 0;
    DesktopScheme value = DesktopScheme::NoPreference;
    // Turns true once the first read has ended, with a value or without, or when there is no bus;
    // a signal alone does not set it.
    bool settled = false;
    // A change signalled while the first read was under way is newer than its answer.
    bool signalled = false;

    // The value starts as NoPreference, so a first answer of NoPreference calls nobody. It is
    // stored before the callback runs, so value() already agrees with what is reported.
    void set(DesktopScheme next) {
        if (next == value) return;
        value = next;
        if (changed) changed(next);
    }
};

namespace {

using StateRef = std::weak_ptr<DesktopSchemeWatch::State>;

void read(const StateRef& weak, const Glib::RefPtr<Gio::DBus::Connection>& bus, bool readOne);

void answered(const StateRef& weak, const Glib::RefPtr<Gio::DBus::Connection>& bus, bool readOne,
              const Glib::RefPtr<Gio::AsyncResult>& result) {
    // Stays empty when the call fails or the reply has another shape; the value held so far is
    // then kept.
    std::optional<DesktopScheme> value;
    bool tryOlder = false;
    // The C call: without a portal (the usual answer on a plain X11 desktop)
    // the error comes back as a value. Thrown, it unwound through three
    // libraries before the first frame, which read their unwinding tables.
    GError* error = nullptr;
    if (GVariant* reply = g_dbus_connection_call_finish(bus->gobj(), result->gobj(), &error)) {
        if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(v)"))) {
            GVariant* child = g_variant_get_child_value(reply, 0);
            value = desktopSchemeFrom(child);
            g_variant_unref(child);
        }
        g_variant_unref(reply);
    } else {
        // A portal older than ReadOne still answers Read.
        tryOlder = readOne && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
        g_error_free(error);
    }
    // Locked only after the reply or error is released, so neither leaks when the watch is gone.
    auto state = weak.lock();
    if (!state) return;
    if (tryOlder) {
        read(weak, bus, false);
        return;
    }
    state->settled = true;
    // If Dark is signalled during the read and the reply then says Light, Dark stays.
    if (value && !state->signalled) state->set(*value);
}

void read(const StateRef& weak, const Glib::RefPtr<Gio::DBus::Connection>& bus, bool readOne) {
    auto parameters = Glib::VariantContainerBase::create_tuple(
        {Glib::Variant<Glib::ustring>::create(kNamespace), Glib::Variant<Glib::ustring>::create(kKey)});
    // The callback holds the bus, which answered() needs to finish the call. The time limit counts
    // per call, so the fallback to Read gets a full one again.
    bus->call(
        kPath, kSettings, readOne ? "ReadOne" : "Read", parameters,
        [weak, bus, readOne](Glib::RefPtr<Gio::AsyncResult>& result) { answered(weak, bus, readOne, result); },
        kPortal, DesktopSchemeWatch::kReadLimitMs);
}

void settingChanged(const StateRef& weak, Glib::VariantContainerBase parameters) {
    auto state = weak.lock();
    if (!state || !parameters.is_of_type(Glib::VariantType("(ssv)"))) return;
    Glib::Variant<Glib::ustring> space, key;
    parameters.get_child(space, 0);
    parameters.get_child(key, 1);
    // The subscription filters by namespace only, so other keys of that namespace arrive here too.
    if (space.get() != kNamespace || key.get() != kKey) return;
    state->signalled = true;
    state->set(desktopSchemeFrom(parameters.get_child(2).gobj()));
}

}  // namespace

DesktopSchemeWatch::DesktopSchemeWatch(std::function<void(DesktopScheme)> changed)
    : state_(std::make_shared<State>()) {
    state_->changed = std::move(changed);
    StateRef weak = state_;
    Gio::DBus::Connection::get(Gio::DBus::BUS_TYPE_SESSION, [weak](Glib::RefPtr<Gio::AsyncResult>& result) {
        Glib::RefPtr<Gio::DBus::Connection> bus;
        try {
            bus = Gio::DBus::Connection::get_finish(result);
        } catch (const Glib::Error&) {
            // No session bus: no preference, as without a portal.
        }
        auto state = weak.lock();
        if (!state) return;
        if (!bus) {
            state->settled = true;
            return;
        }
        state->bus = bus;
        // Subscribed before the read, so no change falls between the two.
        state->subscription = bus->signal_subscribe(
            [weak](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
                   const Glib::ustring&, const Glib::ustring&,
                   const Glib::VariantContainerBase& parameters) { settingChanged(weak, parameters); },
            kPortal, kSettings, "SettingChanged", kPath, kNamespace);
        read(weak, bus, true);
    });
}

DesktopSchemeWatch::~DesktopSchemeWatch() {
    // Both are unset when the bus never arrived, and then there is nothing to undo.
    if (state_->bus && state_->subscription) state_->bus->signal_unsubscribe(state_->subscription);
}

DesktopScheme DesktopSchemeWatch::value() const { return state_->value; }

bool DesktopSchemeWatch::settled() const { return state_->settled; }

}  // namespace carrimo

namespace carrimo::theme {

namespace {

Choice chosen = Choice::Light;
std::unique_ptr<DesktopSchemeWatch> desktop;

}  // namespace

// Matches exactly; anything else, an empty text included, means System.
Choice choiceFrom(std::string_view stored) {
    if (stored == "light") return Choice::Light;
    if (stored == "dark") return Choice::Dark;
    return Choice::System;
}

std::string_view choiceKey(Choice choice) {
    switch (choice) {
        case Choice::Light: return "light";
        case Choice::Dark: return "dark";
        case Choice::System: break;
    }
    return "system";
}

void follow(Choice choice) {
    chosen = choice;
    if (choice != Choice::System) {
        desktop.reset();
        useScheme(choice == Choice::Dark ? Scheme::Dark : Scheme::Light);
        return;
    }
    // Choosing System again keeps the running watch and the value it has learnt.
    if (!desktop)
        desktop = std::make_unique<DesktopSchemeWatch>([](DesktopScheme value) {
            if (chosen == Choice::System) useScheme(value == DesktopScheme::Dark ? Scheme::Dark : Scheme::Light);
        });
    // A new watch has no answer yet, so this applies Light first; the callback switches to Dark if
    // the portal reports it.
    useScheme(desktop->value() == DesktopScheme::Dark ? Scheme::Dark : Scheme::Light);
}

Choice followed() { return chosen; }

}  // namespace carrimo::theme
