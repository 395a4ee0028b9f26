/*
 * Draws a short text on a diagonal band over a corner of other content. addTo places the widget in
 * an overlay, and each draw passes its allocated size to paint. The geometry is written once, for
 * the top right corner, and mirrored into the others.
 */
#include "screens/kit/corner_ribbon.h"

#include <cmath>

#include "screens/kit/theme.h"

namespace carrimo {

CornerRibbon::CornerRibbon(Glib::ustring text, Corner corner) : text_(std::move(text)), corner_(corner) {
    set_size_request(120, 120);
    bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
    bool end = corner == Corner::TopEnd || corner == Corner::BottomEnd;
    set_halign(end != rtl ? Gtk::ALIGN_END : Gtk::ALIGN_START);
    set_valign(corner == Corner::TopEnd || corner == Corner::TopStart ? Gtk::ALIGN_START : Gtk::ALIGN_END);
    set_can_focus(false);
    set_tooltip_text(text_);
}

CornerRibbon& CornerRibbon::addTo(Gtk::Overlay& overlay, Glib::ustring text, Corner corner) {
    auto* ribbon = Gtk::make_managed<CornerRibbon>(std::move(text), corner);
    overlay.add_overlay(*ribbon);
    // Pass-through is a property of the overlay's child, so the ribbon must be added first.
    overlay.set_overlay_pass_through(*ribbon, true);
    ribbon->show();
    return *ribbon;
}

bool CornerRibbon::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    paint(cr, get_allocated_width(), get_allocated_height());
    return true;
}

void CornerRibbon::paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
    // TopEnd is right in a left-to-right widget (true != false) and left in a right-to-left one
    // (true != true).
    bool right = (corner_ == Corner::TopEnd || corner_ == Corner::BottomEnd) != rtl;
    bool top = corner_ == Corner::TopEnd || corner_ == Corner::TopStart;
    double side = std::min(width, height);
    // The band's centre line cuts the corner at 45°, `reach` from the corner.
    const double reach = side * 0.58;
    const double band = 24;

    cr->save();
    // Work in a frame where the corner is the top right one.
    cr->translate(right ? width : 0, top ? 0 : height);
    cr->scale(right ? 1 : -1, top ? 1 : -1);
    cr->translate(-reach / 2, reach / 2);  // middle of the band's centre line
    cr->rotate(M_PI / 4);
    // At side 120, reach is 69.6 and the centre line about 98; the extra 48 pushes the band's
    // square ends past the edges, where they cannot show.
    double length = reach * std::sqrt(2.0) + band * 2;
    cr->rectangle(-length / 2, -band / 2, length, band);
    cr->set_source_rgba(0, 0, 0, 0.18);
    cr->save();
    cr->translate(0, 1.5);
    cr->fill_preserve();
    cr->restore();
    Gdk::RGBA colour{Glib::ustring(std::string(theme::shown(theme::Ribbon)))};
    cr->set_source_rgb(colour.get_red(), colour.get_green(), colour.get_blue());
    cr->fill();

    // Undo the mirroring for the text so it always reads left to right.
    cr->scale(right ? 1 : -1, top ? 1 : -1);
    auto layout = create_pango_layout(text_);
    Pango::FontDescription font = get_style_context()->get_font();
    // Pango counts in 1024ths of a point: 10.2 becomes 10444.
    font.set_size(int(10.2 * PANGO_SCALE));
    font.set_weight(Pango::WEIGHT_ULTRAHEAVY);
    layout->set_font_description(font);
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    // The origin is still the band's middle, so a 60 by 16 text starts at (-30, -8).
    cr->move_to(-tw / 2.0, -th / 2.0);
    cr->set_source_rgb(1, 1, 1);
    layout->show_in_cairo_context(cr);
    cr->restore();
}

}  // namespace carrimo
