#include "screens/kit/width_watch.h"

namespace carrimo {

WidthWatch::WidthWatch(Gtk::Orientation orientation, int spacing) : Gtk::Box(orientation, spacing) {}

WidthWatch::~WidthWatch() { relayout_.disconnect(); }

void WidthWatch::onWidthAtLeast(int threshold, std::function<void(bool)> callback) {
    watches_.push_back(Watch{threshold, std::move(callback)});
    if (width_ >= 0) {
        auto& w = watches_.back();
        w.last = width_ >= threshold;
        w.callback(w.last);
    }
}

void WidthWatch::onHeightAtLeast(int threshold, std::function<void(bool)> callback) {
    watches_.push_back(Watch{threshold, std::move(callback), -1, true});
    if (height_ >= 0) {
        auto& w = watches_.back();
        w.last = height_ >= threshold;
        w.callback(w.last);
    }
}

void WidthWatch::on_size_allocate(Gtk::Allocation& allocation) {
    int width = allocation.get_width();
    int height = allocation.get_height();
    bool changed = width != width_;
    bool changedHeight = height != height_;
    width_ = width;
    height_ = height;
    if (changed || changedHeight) {
        // Rearrange first, so this very allocation lays out the new arrangement.
        bool rearranged = false;
        for (std::size_t i = 0; i < watches_.size(); ++i) {
            int now = (watches_[i].height ? height : width) >= watches_[i].threshold;
            if (now == watches_[i].last) continue;
            watches_[i].last = now;
            watches_[i].callback(now);
            rearranged = true;
        }
        // This allocation's height was measured for the old arrangement (two
        // cards stacked leave a gap once side by side): measure again once
        // the allocation is over. Same width next time, so no loop.
        if (rearranged && !relayout_.connected())
            relayout_ = Glib::signal_idle().connect([this] {
                queue_resize();
                return false;
            });
    }
    if (changed) widthChanged_.emit(width);
    Gtk::Box::on_size_allocate(allocation);
}

}  // namespace carrimo
