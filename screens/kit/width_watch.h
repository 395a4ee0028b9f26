// A box that reports its allocated width, for layouts that switch at a
// breakpoint.
#pragma once

#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <functional>
#include <vector>

namespace carrimo {

// A box that tells its content the width it was actually given, so a screen
// can switch layout at a breakpoint when the window is resized, keeping its
// state (the callbacks rearrange; nothing is rebuilt by the box).
class WidthWatch : public Gtk::Box {
public:
    explicit WidthWatch(Gtk::Orientation orientation = Gtk::ORIENTATION_VERTICAL, int spacing = 0);
    ~WidthWatch() override;
    int allocatedWidth() const { return width_; }
    // Called with (width >= threshold) at the first allocation and whenever
    // that answer changes. Runs during allocation, so it may re-pack children.
    void onWidthAtLeast(int threshold, std::function<void(bool)> callback);
    // The same for the allocated height (layouts that also depend on it).
    void onHeightAtLeast(int threshold, std::function<void(bool)> callback);
    int allocatedHeight() const { return height_; }
    // Every allocation whose width differs from the last one.
    sigc::signal<void(int)>& signal_width_changed() { return widthChanged_; }

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    struct Watch {
        int threshold;
        std::function<void(bool)> callback;
        int last = -1;  // -1 unknown, else 0/1
        bool height = false;
    };
    std::vector<Watch> watches_;
    int width_ = -1;
    int height_ = -1;
    sigc::signal<void(int)> widthChanged_;
    sigc::connection relayout_;
};

}  // namespace carrimo
