#include "services/exchange_guard.h"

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
    timer_ = g_timeout_add(static_cast<guint>(limit.count()), &ExchangeGuard::onTimer, this);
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
