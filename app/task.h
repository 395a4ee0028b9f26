// Asynchronous core: everything runs on the GLib main loop, so a Task is a
// single-threaded, eagerly started coroutine result that can be awaited once
// or more (once when its value cannot be copied), or simply dropped (the work
// still runs to its end).
//
// Rules that keep this safe:
//  * Coroutines are free functions or members taking their inputs by value;
//    never a capturing lambda (its captures die before the coroutine resumes).
//  * After every co_await, code that touches a screen first checks the
//    screen's LiveToken.
//  * Every leaf operation finishes (each exchange has a time limit), so a
//    suspended coroutine is always resumed and never leaks.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace carrimo {

namespace detail {

template <class T>
struct TaskState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
    std::vector<std::function<void()>> callbacks;
    void setValue(T v) {
        value.emplace(std::move(v));
        finish();
    }
    void setError(std::exception_ptr e) {
        error = std::move(e);
        finish();
    }
    T get() {
        if (error) std::rethrow_exception(error);
        // A value that cannot be copied (one holding views into itself) is
        // handed out once, moved: its one awaiter takes it.
        if constexpr (std::is_copy_constructible_v<T>)
            return *value;
        else
            return std::move(*value);
    }
    void finish() {
        done = true;
        auto ws = std::move(waiters);
        auto cbs = std::move(callbacks);
        for (auto& cb : cbs) cb();
        for (auto w : ws) w.resume();
    }
};

template <>
struct TaskState<void> {
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
    std::vector<std::function<void()>> callbacks;
    void setValue() { finish(); }
    void setError(std::exception_ptr e) {
        error = std::move(e);
        finish();
    }
    void get() const {
        if (error) std::rethrow_exception(error);
    }
    void finish() {
        done = true;
        auto ws = std::move(waiters);
        auto cbs = std::move(callbacks);
        for (auto& cb : cbs) cb();
        for (auto w : ws) w.resume();
    }
};

}  // namespace detail

template <class T>
class Task;

// Completes a Task from callback-style code (libsoup, libsecret, timers).
template <class T>
class Completer {
public:
    Completer() : state_(std::make_shared<detail::TaskState<T>>()) {}
    Task<T> task() const;
    template <class... A>
    void resolve(A&&... a) const {
        if (!state_->done) state_->setValue(std::forward<A>(a)...);
    }
    void reject(std::exception_ptr e) const {
        if (!state_->done) state_->setError(std::move(e));
    }
    template <class E>
    void fail(E e) const {
        reject(std::make_exception_ptr(std::move(e)));
    }
    bool done() const { return state_->done; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {

template <class T, class Derived>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    // The frame frees itself when the body ends; waiters were resumed by the state.
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->setError(std::current_exception()); }
};

template <class T>
struct Promise : PromiseBase<T, Promise<T>> {
    Task<T> get_return_object();
    template <class V>
    void return_value(V&& v) {
        this->state->setValue(T(std::forward<V>(v)));
    }
};

template <>
struct Promise<void> : PromiseBase<void, Promise<void>> {
    Task<void> get_return_object();
    void return_void() { this->state->setValue(); }
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using value_type = T;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}

    bool valid() const { return static_cast<bool>(state_); }
    bool done() const { return state_ && state_->done; }
    bool failed() const { return state_ && state_->done && state_->error; }
    // Only once done: the value, or the failure rethrown.
    T get() const { return state_->get(); }
    std::exception_ptr error() const { return state_ ? state_->error : nullptr; }

    // Runs f once the task has finished (at once when it already has).
    void onDone(std::function<void()> f) const {
        if (state_->done)
            f();
        else
            state_->callbacks.push_back(std::move(f));
    }

    // Runs f with the failure (null after a value) once the task has finished;
    // f does not keep the task alive.
    void onSettled(std::function<void(std::exception_ptr)> f) const {
        std::weak_ptr<detail::TaskState<T>> weak = state_;
        onDone([weak, f = std::move(f)] {
            if (auto s = weak.lock()) f(s->error);
        });
    }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<detail::TaskState<T>> s;
            bool await_ready() const noexcept { return s->done; }
            void await_suspend(std::coroutine_handle<> h) { s->waiters.push_back(h); }
            T await_resume() { return s->get(); }
        };
        return Awaiter{state_};
    }

    template <class V>
    static Task fromValue(V v) {
        Completer<T> c;
        c.resolve(std::move(v));
        return c.task();
    }
    template <class E>
    static Task fromError(E e) {
        Completer<T> c;
        c.fail(std::move(e));
        return c.task();
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> Completer<T>::task() const {
    return Task<T>(state_);
}

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> Promise<void>::get_return_object() { return Task<void>(this->state); }
}  // namespace detail

// A task that is already finished without a value.
inline Task<void> completedTask() {
    Completer<void> c;
    c.resolve();
    return c.task();
}

void detachedFailure(std::exception_ptr error);  // app/errors.h

// Fire and forget: the result is dropped, and so is a ServiceError; any other
// failure is a fault of the program and surfaces (detachedFailure).
template <class T>
void detach(Task<T> task) {
    if (!task.valid()) return;
    task.onSettled([](std::exception_ptr error) {
        if (error) detachedFailure(std::move(error));
    });
}

// Waits on the main loop for the given milliseconds.
Task<void> sleepFor(unsigned milliseconds);

// Resolves once the main loop gets round to it: lets callers yield.
Task<void> nextIdle();

// "Is the screen still shown": owned by the screen, checked by its coroutines.
class LiveToken {
public:
    LiveToken() = default;
    explicit LiveToken(std::shared_ptr<const bool> f) : flag_(std::move(f)) {}
    explicit operator bool() const { return flag_ && *flag_; }

private:
    std::shared_ptr<const bool> flag_;
};

class Liveness {
public:
    Liveness() : flag_(std::make_shared<bool>(true)) {}
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;
    ~Liveness() { *flag_ = false; }
    LiveToken token() const { return LiveToken(flag_); }
    bool alive() const { return *flag_; }
    // For owners that outlive their shown state (a page removed but not yet freed).
    void end() { *flag_ = false; }

private:
    std::shared_ptr<bool> flag_;
};

// Only the newest pending result is applied: one counter per kind of request.
class Generation {
public:
    struct Ticket {
        std::shared_ptr<const unsigned long> counter;
        unsigned long value = 0;
        bool current() const { return counter && *counter == value; }
    };
    Ticket next() {
        ++*counter_;
        return Ticket{counter_, *counter_};
    }
    // Makes every pending ticket stale (a screen that resets its request).
    void invalidate() { ++*counter_; }

private:
    std::shared_ptr<unsigned long> counter_ = std::make_shared<unsigned long>(0);
};

}  // namespace carrimo
