// The desktop's colour-scheme preference, read from the settings portal
// (org.freedesktop.appearance color-scheme) over the session bus, and followed
// while it changes.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>

namespace carrimo {

enum class DesktopScheme { NoPreference, Dark, Light };

// The portal's value: a uint32 in a variant (Read wraps it in one more);
// anything else (or null), or a number the portal does not define, is no preference.
DesktopScheme desktopSchemeFrom(GVariant* value);

// Watches the preference: one read at the start, then every SettingChanged
// signal. Without a portal (or a bus) the value stays NoPreference.
class DesktopSchemeWatch {
public:
    explicit DesktopSchemeWatch(std::function<void(DesktopScheme)> changed);
    ~DesktopSchemeWatch();
    DesktopSchemeWatch(const DesktopSchemeWatch&) = delete;
    DesktopSchemeWatch& operator=(const DesktopSchemeWatch&) = delete;

    DesktopScheme value() const;
    // The first read has finished: answered, or failed for want of a portal.
    bool settled() const;

    // How long a read may take before it counts as failed.
    static constexpr int kReadLimitMs = 5000;

    struct State;  // shared with the bus's callbacks, which may outlive the watch

private:
    std::shared_ptr<State> state_;
};

}  // namespace carrimo
