// A single-child container that gives its child at most a fixed width and
// centres it in any wider allocation (a page column that grows with the
// window up to a limit, then stays centred).
#pragma once

#include <gtkmm.h>

namespace carrimo {

class MaxWidth : public Gtk::Bin {
public:
    explicit MaxWidth(int maxWidth);
    int maxWidth() const { return maxWidth_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    int maxWidth_;
};

}  // namespace carrimo
