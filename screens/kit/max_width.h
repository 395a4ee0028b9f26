// A single-child container that gives its child at most a fixed width and
// centres it in any wider allocation (a page column that grows with the
// window up to a limit, then stays centred).
#pragma once

#include <gtkmm.h>

namespace carrimo {

// A single-child container whose height depends on its width: asked for a
// height alone, it answers for its minimum width; its width does not depend
// on the height. Subclasses size the child across and allocate it.
class HeightForWidthBin : public Gtk::Bin {
protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
};

class MaxWidth : public HeightForWidthBin {
public:
    explicit MaxWidth(int maxWidth);
    int maxWidth() const { return maxWidth_; }

protected:
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    int maxWidth_;
};

}  // namespace carrimo
