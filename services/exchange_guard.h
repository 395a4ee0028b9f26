// The time limit and cancelling of one libsoup exchange.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>

#include "services/gobject_ptr.h"

namespace carrimo {

// Owns the cancellable an exchange runs under and cancels it when its time
// limit passes or when the closer of the service that started it is
// cancelled; each cause first runs its own callback (the owner fails its
// call there), then cancels. Dropped, it stops the timer and lets the closer go.
class ExchangeGuard {
public:
    ExchangeGuard(std::function<void()> onTimeLimit, std::function<void()> onClosed);
    ~ExchangeGuard();
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

    GCancellable* cancellable() const { return cancellable_.get(); }
    void cancel() { g_cancellable_cancel(cancellable_.get()); }

    // Starts the time limit afresh (a running one is stopped first).
    void startTimer(std::chrono::milliseconds limit);
    // A limit on quiet: it passes once `limit` has gone by since the last
    // noteActivity() (or since this call). A stream noting each piece that
    // arrives costs a clock read per piece rather than a timer re-armed.
    void startQuietTimer(std::chrono::milliseconds limit);
    void noteActivity() { lastActivity_ = g_get_monotonic_time(); }
    void stopTimer();

    // Follows the closer; runs onClosed at once when it is already cancelled.
    void watch(GCancellable* closer);

private:
    static gboolean onTimer(gpointer data);
    static void onCloserCancelled(GCancellable*, gpointer data);

    std::function<void()> onTimeLimit_;
    std::function<void()> onClosed_;
    GObjectPtr<GCancellable> cancellable_{g_cancellable_new()};
    GObjectPtr<GCancellable> closer_;
    gulong closerHandler_ = 0;
    guint timer_ = 0;
    gint64 quietLimitUs_ = 0;  // 0: a plain time limit
    gint64 lastActivity_ = 0;
};

}  // namespace carrimo
