/*
 * Wraps one-shot GLib sources as Tasks: the source owns the heap Completer and deletes it once
 * removed, while the Task shares its state and so outlives it.
 */
#include "app/task.h"

#include <glib.h>

namespace carrimo {

namespace {
gboolean resolveOnce(gpointer data) {
    auto* c = static_cast<Completer<void>*>(data);
    c->resolve();
    return G_SOURCE_REMOVE;
}
void freeCompleter(gpointer data) { delete static_cast<Completer<void>*>(data); }
}  // namespace

Task<void> sleepFor(unsigned milliseconds) {
    auto* c = new Completer<void>();
    auto t = c->task();
    g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, resolveOnce, c, freeCompleter);
    return t;
}

Task<void> nextIdle() {
    auto* c = new Completer<void>();
    auto t = c->task();
    // Idle priority lets ready default-priority sources run first.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, resolveOnce, c, freeCompleter);
    return t;
}

}  // namespace carrimo
