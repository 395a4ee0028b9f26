/*
 * Draws a pie with an optional disc and text at its centre. The setters store cleaned values and
 * ask for a repaint only when something changed. Drawing then gathers the colours of the current
 * scheme and a text layout, and hands them to a free function that needs only a Cairo context and
 * plain data.
 */
#include "screens/kit/pie.h"

#include <gdkmm/general.h>
#include <pangomm.h>

#include <algorithm>
#include <cmath>

#include "screens/kit/theme.h"

namespace carrimo {

std::uint32_t chartColour(std::size_t index) {
    const auto& palette = theme::scheme() == theme::Scheme::Dark ? kDarkChartPalette : kChartPalette;
    // Indexes past the end of the palette start again at its first colour.
    return palette[index % palette.size()];
}

PiePainter::PiePainter(int size) {
    set_size_request(size, size);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_START);
}

void PiePainter::setValues(std::vector<double> values) {
    for (double& v : values)
        if (!(v > 0)) v = 0;  // negatives and NaN add nothing
    // Compared after the clean-up above: a NaN never equals itself, so left in it would force a
    // repaint on each call.
    if (values == values_) return;
    values_ = std::move(values);
    requestRepaint();
}

void PiePainter::setCentre(double diameter, Glib::ustring text) {
    if (centre_ && centre_->first == diameter && centre_->second == text) return;
    centre_.emplace(diameter, std::move(text));
    requestRepaint();
}

void PiePainter::requestRepaint() {
    ++repaintRequests_;
    queue_draw();
}

bool PiePainter::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    paint(cr, get_allocated_width(), get_allocated_height());
    return true;
}

void paintPie(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const std::vector<double>& values,
              const PieColours& colours, double disc, const Glib::RefPtr<Pango::Layout>& centre) {
    double total = 0;
    for (double v : values)
        if (v > 0) total += v;
    // With nothing to share out, the disc and its text are not drawn either.
    if (!(total > 0)) return;
    const double side = std::min(width, height);
    const double cx = width / 2.0, cy = height / 2.0, radius = side / 2.0;
    const auto& palette = *colours.palette;
    // Cairo's angle 0 is 3 o'clock and grows clockwise on screen.
    double start = -M_PI / 2;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Values 1, 1 and 2 total 4 and sweep 90, 90 and 180 degrees, the first starting at 12
        // o'clock.
        double sweep = values[i] / total * 2 * M_PI;
        if (!(sweep > 0)) continue;
        // The colour follows the value's position, so a skipped zero does not shift the colours
        // after it.
        std::uint32_t argb = palette[i % palette.size()];
        cr->set_source_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                            ((argb >> 24) & 0xFF) / 255.0);
        cr->move_to(cx, cy);
        cr->arc(cx, cy, radius, start, start + sweep);
        cr->close_path();
        cr->fill();
        start += sweep;
    }
    if (!(disc > 0)) return;
    Gdk::Cairo::set_source_rgba(cr, colours.disc);
    cr->arc(cx, cy, disc / 2, 0, 2 * M_PI);
    cr->fill();
    if (!centre) return;
    double tw = 0, th = 0;
    {
        int w = 0, h = 0;
        centre->get_size(w, h);
        // Pango reports sizes in its own units, PANGO_SCALE to one drawing unit.
        tw = double(w) / PANGO_SCALE;
        th = double(h) / PANGO_SCALE;
    }
    // A long total shrinks to stay inside the disc.
    double room = disc - 12 * disc / PiePainter::kChartDisc;
    double scale = tw > room && tw > 0 ? room / tw : 1.0;
    cr->save();
    cr->translate(cx, cy);
    cr->scale(scale, scale);
    // The origin is now the centre of the pie, so half the text's size up and left centres it at
    // any scale.
    cr->move_to(-tw / 2.0, -th / 2.0);
    Gdk::Cairo::set_source_rgba(cr, colours.words);
    centre->show_in_cairo_context(cr);
    cr->restore();
}

void PiePainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    // Looked up on each paint, so a repaint after a scheme change uses the new colours.
    const PieColours colours{.palette = theme::scheme() == theme::Scheme::Dark ? &kDarkChartPalette : &kChartPalette,
                             .disc = Gdk::RGBA{std::string(theme::shown(theme::Surface))},
                             .words = Gdk::RGBA{std::string(theme::shown(theme::BrandNavy))}};
    Glib::RefPtr<Pango::Layout> layout;
    const double disc = centre_ ? centre_->first : 0;
    if (centre_ && !centre_->second.empty()) {
        layout = create_pango_layout(centre_->second);
        Pango::FontDescription font = get_style_context()->get_font();
        font.set_weight(Pango::WEIGHT_BOLD);
        font.set_absolute_size(16 * PANGO_SCALE);
        layout->set_font_description(font);
    }
    paintPie(cr, width, height, values_, colours, disc, layout);
}

}  // namespace carrimo
