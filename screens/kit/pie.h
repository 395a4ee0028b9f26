// The pie of a cargo chart: wedges from 12 o'clock clockwise, one per value,
// in the chart palette; optionally a white centre disc with a text, which
// makes the pie a ring.
#pragma once

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace carrimo {

// ARGB, used by index modulo 6.
inline constexpr std::array<std::uint32_t, 6> kChartPalette = {0xFF123F66, 0xFF16865B, 0xFFD97706,
                                                               0xFFC2414B, 0xFF6D5BD0, 0xFF238190};
// The same, lifted 35 % towards white, for the dark palette's cards (navy
// would sink into them): each at least 3:1 against the dark card.
inline constexpr std::array<std::uint32_t, 6> kDarkChartPalette = [] {
    std::array<std::uint32_t, 6> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t argb = 0xFF000000;
        for (int shift : {16, 8, 0}) {
            const std::uint32_t v = (kChartPalette[i] >> shift) & 0xFF;
            argb |= ((v * 65 + 255 * 35 + 50) / 100) << shift;
        }
        out[i] = argb;
    }
    return out;
}();
// The colour of the series at `index` in the palette in use.
std::uint32_t chartColour(std::size_t index);

// What a pie is painted in: the palette of its wedges, its centre disc and the disc's text.
struct PieColours {
    const std::array<std::uint32_t, 6>* palette = &kChartPalette;
    Gdk::RGBA disc;
    Gdk::RGBA words;
};

// Paints the wedges of `values` (row order, from 12 o'clock clockwise) into
// the square centred in width × height at the context's origin; over them a
// disc `disc` across (none when 0) and `centre`, the disc's text already laid
// out (may be null), shrunk to stay inside the disc. Nothing when the total is
// not greater than 0. Only paths and the layout's glyphs: on a PDF surface the
// pie stays a vector drawing.
void paintPie(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const std::vector<double>& values,
              const PieColours& colours, double disc, const Glib::RefPtr<Pango::Layout>& centre);

class PiePainter : public Gtk::DrawingArea {
public:
    // The chart's pie square and centre disc, in logical pixels.
    static constexpr int kChartSize = 148;
    static constexpr int kChartDisc = 94;

    explicit PiePainter(int size = kChartSize);

    // Values in row order; negative ones (and NaN) count as 0. Asks for a
    // repaint only when the list differs from the one it has.
    void setValues(std::vector<double> values);
    const std::vector<double>& values() const { return values_; }

    // A white disc of `diameter` over the centre, with `text` in bold on it
    // (empty: the disc alone, for a chart that lays its own label over it).
    void setCentre(double diameter, Glib::ustring text);
    // The text drawn on the disc ("" without one).
    Glib::ustring centreText() const { return centre_ ? centre_->second : Glib::ustring(); }

    // Paints into any context of the given size (the widget uses it too).
    // Nothing is painted when the total is not greater than 0.
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);

    // How many repaints were asked for (each a queue_draw).
    int repaintRequests() const { return repaintRequests_; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    void requestRepaint();
    std::vector<double> values_;
    std::optional<std::pair<double, Glib::ustring>> centre_;
    int repaintRequests_ = 0;
};

}  // namespace carrimo
