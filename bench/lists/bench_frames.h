// Waiting for drawn frames, shared by the cases of the list benchmark.
#pragma once

#include <glib.h>
#include <gtkmm.h>

#include <chrono>
#include <functional>

namespace bench {

using Clock = std::chrono::steady_clock;

// Runs the loop until the widget has drawn once more.
inline double untilDrawn(Gtk::Widget& widget, Clock::time_point start, const std::function<void()>& change) {
    bool drawn = false;
    auto connection = widget.signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            drawn = true;
            return false;
        },
        true);
    change();
    while (!drawn) g_main_context_iteration(nullptr, TRUE);
    connection.disconnect();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the loop until the widget is drawn again after a change made before
// the call: a change that leaves the widget as it was is timed to the frame
// that draws it anyway, as a person would see it.
inline double untilNextDraw(Gtk::Widget& widget, Clock::time_point start) {
    bool drawn = false;
    auto connection = widget.signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            drawn = true;
            return false;
        },
        true);
    widget.queue_draw();
    while (!drawn) g_main_context_iteration(nullptr, TRUE);
    connection.disconnect();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The frame clock draws at most once a frame interval: a change made right
// after a frame waits out the rest of it. A person types slower than that,
// so before each keystroke the display is left alone for longer than a frame
// (on both sides of every case), and keystroke -> frame measures the work, not the wait.
inline void quietFrame() {
    bool done = false;
    Glib::signal_timeout().connect_once([&done] { done = true; }, 25);
    while (!done) g_main_context_iteration(nullptr, TRUE);
}

inline void drain() {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace bench
