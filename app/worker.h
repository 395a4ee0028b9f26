// Work run in GLib's pool of worker threads, its result handed back on the
// main loop: only for a piece of work too large for one turn of the loop
// that touches nothing but what it is given and owns (the alerts' background
// read of thousands of transports: checking the answer and reading its rows).
// The work must not touch widgets, screens, settings or any other state the
// main loop uses; its value (or failure) is moved back when it is done.
#pragma once

#include <gio/gio.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/task.h"

namespace carrimo {

template <class T>
Task<T> inWorker(std::function<T()> work) {
    struct Job {
        std::function<T()> work;
        std::optional<T> value;
        std::exception_ptr error;
        Completer<T> done;
    };
    auto* job = new Job{std::move(work), std::nullopt, nullptr, {}};
    Task<T> task = job->done.task();
    // The ready callback runs in the main context of the caller's thread: the
    // task's state and its waiters are only ever touched there.
    GTask* gtask = g_task_new(
        nullptr, nullptr,
        [](GObject*, GAsyncResult*, gpointer data) {
            std::unique_ptr<Job> finished(static_cast<Job*>(data));
            if (finished->error)
                finished->done.reject(finished->error);
            else
                finished->done.resolve(std::move(*finished->value));
        },
        job);
    g_task_set_task_data(gtask, job, nullptr);
    // Handed back when input and drawing are done.
    g_task_set_priority(gtask, G_PRIORITY_DEFAULT_IDLE);
    g_task_run_in_thread(gtask, [](GTask* self, gpointer, gpointer data, GCancellable*) {
        auto* running = static_cast<Job*>(data);
        try {
            running->value.emplace(running->work());
        } catch (...) {
            running->error = std::current_exception();
        }
        running->work = nullptr;  // what it held goes here, off the main loop
        // Last: from here on the job belongs to the main loop again.
        g_task_return_boolean(self, TRUE);
    });
    g_object_unref(gtask);
    return task;
}

}  // namespace carrimo
