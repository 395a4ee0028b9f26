/*
 * Ends an exchange early through one cancellable, either from a GLib timer or from the closer's
 * "cancelled" signal. Both paths call the owner first and cancel second, so the owner has already
 * settled its call when the cancellation arrives. A quiet limit reuses the same one-shot timer
 * and, on firing, re-arms it for whatever time is left.
 */
#include "services/exchange_guard.h"

#include <algorithm>
#include <utility>

namespace carrimo {

ExchangeGuard::ExchangeGuard(std::function<void()> onTimeLimit, std::function<void()> onClosed)
    : onTimeLimit_(std::move(onTimeLimit)), onClosed_(std::move(onClosed)) {}

ExchangeGuard::~ExchangeGuard() {
    stopTimer();
    if (closer_ && closerHandler_) g_cancellable_disconnect(closer_.get(), closerHandler_);
}

void ExchangeGuard::startTimer(std::chrono::milliseconds limit) {
    stopTimer();
    quietLimitUs_ = 0;
    timer_ = g_timeout_add(static_cast<guint>(limit.count()), &ExchangeGuard::onTimer, this);
}

void ExchangeGuard::startQuietTimer(std::chrono::milliseconds limit) {
    startTimer(limit);
    // Set after startTimer(), which resets it to 0. The minimum of 1 keeps a zero limit from
    // reading as a plain one.
    quietLimitUs_ = std::max<gint64>(1, std::chrono::duration_cast<std::chrono::microseconds>(limit).count());
    noteActivity();
}

void ExchangeGuard::stopTimer() {
    if (timer_) g_source_remove(timer_);
    timer_ = 0;
}

void ExchangeGuard::watch(GCancellable* closer) {
    closer_ = GObjectPtr<GCancellable>::ref(closer);
    closerHandler_ = g_cancellable_connect(closer, G_CALLBACK(&ExchangeGuard::onCloserCancelled), this, nullptr);
}

gboolean ExchangeGuard::onTimer(gpointer data) {
    auto* guard = static_cast<ExchangeGuard*>(data);
    guard->timer_ = 0;
    if (guard->quietLimitUs_ > 0) {
        // Something came since the timer was set: wait out the rest of the limit from then.
        const gint64 left = guard->lastActivity_ + guard->quietLimitUs_ - g_get_monotonic_time();
        if (left > 0) {
            // Rounded up so the timer does not fire early: 1500 microseconds left become 2 ms.
            guard->timer_ = g_timeout_add(static_cast<guint>((left + 999) / 1000), &ExchangeGuard::onTimer, guard);
            return G_SOURCE_REMOVE;
        }
    }
    // The callback must leave the guard alive, as cancel() still uses it.
    guard->onTimeLimit_();
    guard->cancel();
    return G_SOURCE_REMOVE;
}

void ExchangeGuard::onCloserCancelled(GCancellable*, gpointer data) {
    auto* guard = static_cast<ExchangeGuard*>(data);
    guard->onClosed_();
    guard->cancel();
}

}  // namespace carrimo
