// Waiting for drawn frames, and the stock list every case is measured
// against, shared by the cases of the list benchmark.
#pragma once

#include <glib.h>
#include <gtkmm.h>

#include <array>
#include <chrono>
#include <functional>
#include <vector>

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
    return untilDrawn(widget, start, [&widget] { widget.queue_draw(); });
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

// The stock way of showing a list: a tree view over `model` with one
// fixed-width text column per entry of `text` (one width for all, or one
// each; titled where `titles` is given), rows of one height, inside a
// scroller the caller places.
struct StockList {
    Gtk::TreeView* view;
    Gtk::ScrolledWindow* scroller;
};
template <std::size_t N>
StockList stockList(const Glib::RefPtr<Gtk::TreeModel>& model, const std::array<Gtk::TreeModelColumn<Glib::ustring>, N>& text,
                    const std::vector<int>& widths, const char* const* titles = nullptr) {
    auto* view = Gtk::make_managed<Gtk::TreeView>(model);
    for (std::size_t c = 0; c < N; ++c) {
        view->append_column(titles ? titles[c] : "", text[c]);
        auto* column = view->get_column(int(c));
        column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
        column->set_fixed_width(widths.size() == 1 ? widths[0] : widths[c]);
    }
    view->set_fixed_height_mode(true);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->add(*view);
    return {view, scroller};
}

}  // namespace bench
