// Waiting for drawn frames, and the stock list every case is measured
// against, shared by the cases of the list benchmark.
#pragma once

#include <glib.h>
#include <gtkmm.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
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
// the call.
inline double untilNextDraw(Gtk::Widget& widget, Clock::time_point start) {
    return untilDrawn(widget, start, [&widget] { widget.queue_draw(); });
}

// A person types a word at most about eight keys a second (100 words a
// minute): before each keystroke the display is left alone that long, on
// both sides of every case, so a keystroke never waits for the drawing of
// the one before it.
inline void typistPause() {
    bool done = false;
    Glib::signal_timeout().connect_once([&done] { done = true; }, 120);
    while (!done) g_main_context_iteration(nullptr, TRUE);
}

// The visible rows of a list, by their index in the data.
using RowsShown = std::function<std::vector<std::size_t>()>;

// A keystroke to the frame that shows its result: the first frame the window
// draws after it or, when it changed the rows the list shows, the first
// drawing of the list (the rows on screen, not only the typed letter). A
// keystroke that leaves the rows as they are needs no new drawing of the
// list, and is timed to the frame that shows the letter. The rows are read
// before the keystroke and after that first frame, outside the time.
inline double keystrokeShown(Gtk::Window& window, Gtk::Widget& list, const RowsShown& rows,
                             const std::function<void()>& keystroke) {
    const std::vector<std::size_t> before = rows();
    typistPause();
    std::optional<Clock::time_point> frame, listDrawn;
    auto mark = [](std::optional<Clock::time_point>& when) {
        return [&when](const Cairo::RefPtr<Cairo::Context>&) {
            if (!when) when = Clock::now();
            return false;
        };
    };
    auto windowConnection = window.signal_draw().connect(mark(frame), true);
    auto listConnection = list.signal_draw().connect(mark(listDrawn), true);
    const auto start = Clock::now();
    keystroke();
    while (!frame) g_main_context_iteration(nullptr, TRUE);
    const bool changed = rows() != before;
    while (changed && !listDrawn) g_main_context_iteration(nullptr, TRUE);
    windowConnection.disconnect();
    listConnection.disconnect();
    return std::chrono::duration<double, std::milli>((changed ? *listDrawn : *frame) - start).count();
}

// The rows a stock filter model shows, by the index kept in `column`.
inline RowsShown stockRows(const Glib::RefPtr<Gtk::TreeModel>& model, int column) {
    return [model, column] {
        std::vector<std::size_t> rows;
        for (const auto& row : model->children()) {
            unsigned index = 0;
            row.get_value(column, index);
            rows.push_back(index);
        }
        return rows;
    };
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
