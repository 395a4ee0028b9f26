/*
 * Sizes a single child under a width limit. The child's natural width is cut to the limit, its
 * height is asked for at no more than the limit, and the allocation step places it in the middle
 * of whatever width arrives. A child whose minimum width exceeds the limit still gets that
 * minimum. With no visible child the size request is zero.
 */
#include "screens/kit/max_width.h"

#include <algorithm>

namespace carrimo {

Gtk::SizeRequestMode HeightForWidthBin::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void HeightForWidthBin::get_preferred_height_vfunc(int& minimum, int& natural) const {
    int width = 0, unused = 0;
    get_preferred_width_vfunc(width, unused);
    get_preferred_height_for_width_vfunc(width, minimum, natural);
}

void HeightForWidthBin::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

MaxWidth::MaxWidth(int maxWidth) : maxWidth_(maxWidth) { set_has_window(false); }

void MaxWidth::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = natural = 0;
    const Gtk::Widget* child = get_child();
    if (!child || !child->get_visible()) return;
    child->get_preferred_width(minimum, natural);
    natural = std::max(minimum, std::min(natural, maxWidth_));
}

void MaxWidth::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
    minimum = natural = 0;
    const Gtk::Widget* child = get_child();
    if (!child || !child->get_visible()) return;
    child->get_preferred_height_for_width(std::min(width, maxWidth_), minimum, natural);
}

void MaxWidth::on_size_allocate(Gtk::Allocation& allocation) {
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (!child || !child->get_visible()) return;
    int childMin = 0, childNat = 0;
    child->get_preferred_width(childMin, childNat);
    // With a limit of 600 and a child minimum of 200, an allocation 1000 wide gives width 600 and
    // a left offset of 200. At 100 wide the child keeps 200, and the offset stays 0 instead of
    // becoming -50.
    int width = std::max(childMin, std::min(allocation.get_width(), maxWidth_));
    Gtk::Allocation inner(allocation.get_x() + std::max(0, (allocation.get_width() - width) / 2), allocation.get_y(),
                          width, allocation.get_height());
    child->size_allocate(inner);
}

}  // namespace carrimo
