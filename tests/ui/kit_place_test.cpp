// The pie painter and the place label.
#include <gtkmm.h>

#include <cmath>

#include "screens/kit/country_label.h"
#include "screens/kit/pie.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Checks two small widgets by what they put on screen. The pie is painted into an image in memory
// and single pixels are compared with the palette, using points given as an angle and a distance
// from the centre; a counter of repaint requests shows when new values really change it. The place
// label is laid out in a real window, and the test reads its flag, code and text, the gap between
// them and their style classes. Layout needs the main loop, so positions are read only after the
// label has been given its size.
class PlaceTest : public GtkTest {};

// Colour at (x, y) of a painted pie as 0xAARRGGBB.
std::uint32_t pixelAt(PiePainter& pie, int size, int x, int y) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
    pie.paint(Cairo::Context::create(surface), size, size);
    // Cairo may hold back drawing, so it is flushed before the memory is read directly.
    surface->flush();
    // An ARGB32 pixel is one 32-bit word in the machine's byte order, so reading it whole gives
    // 0xAARRGGBB. Rows are stepped by the stride, which can be larger than four times the width.
    return *reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride() + x * 4);
}

// A point at `degrees` clockwise from 12 o'clock, `r` from the centre of a 100 square.
std::pair<int, int> at(double degrees, double r) {
    double a = degrees * M_PI / 180;
    // The y axis points down, so the cosine is subtracted. For example, 90 degrees at radius 30
    // gives (80, 50), to the right of the centre.
    return {int(std::lround(50 + r * std::sin(a))), int(std::lround(50 - r * std::cos(a)))};
}

TEST_F(PlaceTest, PieWedgesRunClockwiseFromTwelve) {
    struct Probe {
        double degrees, radius;
        std::uint32_t colour;  // 0 = nothing painted
    };
    struct Case {
        const char* what;
        std::vector<double> values;
        std::optional<double> disc;
        std::vector<Probe> probes;
    };
    // Values 1 and 3 split the circle at 90 degrees. Seven equal values take about 51.4 degrees
    // each, so the seventh runs from about 308.6 to 360, and 334 lies in its middle. A colour goes
    // by place in the list, so a zero or negative first value still uses up the first colour. With
    // a disc of 60 the probe at radius 40 still meets a wedge, and with no positive value not even
    // the disc is painted.
    const Case cases[] = {
        {"quarter then rest", {1, 3}, {}, {{45, 30, kChartPalette[0]}, {135, 30, kChartPalette[1]}, {315, 30, kChartPalette[1]}}},
        {"zero first adds nothing", {0, 5}, {}, {{10, 30, kChartPalette[1]}, {200, 30, kChartPalette[1]}}},
        {"seventh row takes the first colour again",
         {1, 1, 1, 1, 1, 1, 1},
         {},
         {{283, 35, kChartPalette[5]}, {334, 35, kChartPalette[0]}, {26, 35, kChartPalette[0]}, {77, 35, kChartPalette[1]}}},
        {"ring", {2, 2}, 60.0, {{90, 10, 0xFFFFFFFF}, {90, 40, kChartPalette[0]}, {270, 40, kChartPalette[1]}}},
        {"all zero", {0, 0}, 60.0, {{90, 40, 0}, {0, 0, 0}}},
        {"nothing", {}, {}, {{90, 40, 0}}},
        {"negative counts as zero", {-4, 1}, {}, {{45, 30, kChartPalette[1]}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PiePainter pie;
        pie.setValues(c.values);
        if (c.disc) pie.setCentre(*c.disc, "");
        for (const auto& p : c.probes) {
            auto [x, y] = at(p.degrees, p.radius);
            EXPECT_EQ(pixelAt(pie, 100, x, y), p.colour) << std::hex << "at " << p.degrees << "°";
        }
    }
}

TEST_F(PlaceTest, PieRepaintsOnlyForADifferentList) {
    auto& pie = show(std::make_unique<PiePainter>());
    int drawn = 0;
    // Runs before the widget's own handler, and returning false lets that handler draw as usual.
    pie.signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>&) { ++drawn; return false; }, false);
    // The numbers are running totals. An added zero makes the list longer and so different, but -3
    // counts as zero and makes {1, 2, -3} equal to the {1, 2, 0} before it.
    const std::pair<std::vector<double>, int> steps[] = {
        {{1, 2}, 1}, {{1, 2}, 1}, {{1, 2, 0}, 2}, {{1, 2, 0}, 2}, {{1, 2, -3}, 2}, {{2, 1, 0}, 3}, {{}, 4}, {{}, 4}};
    for (const auto& [values, requests] : steps) {
        pie.setValues(values);
        EXPECT_EQ(pie.repaintRequests(), requests);
    }
    pie.setCentre(94, "12");
    pie.setCentre(94, "12");
    // Four requests from the lists and one from the first setCentre; repeating the same centre
    // adds none.
    EXPECT_EQ(pie.repaintRequests(), 5);
    // The widget really draws after a request.
    pie.setValues({3});
    EXPECT_TRUE(waitFor([&] { return drawn > 0; }));
}

TEST_F(PlaceTest, CountryLabelShowsFlagOrCodeBeforeTheText) {
    struct Case {
        std::string code;
        bool flag;
        const char* codeShown;  // nullptr when no code text
    };
    // Case does not matter when looking for a flag, but a code without one is shown just as it was
    // written. The last code is shown as text too, though read as a path it would lead to a flag.
    const Case cases[] = {
        {"PT", true, nullptr}, {"pt", true, nullptr}, {"", false, nullptr},
        {"XQ", false, "XQ"},   {"xq", false, "xq"},   {"../flags/pt", false, "../flags/pt"},
    };
    auto& box = show(std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto* label = Gtk::manage(new CountryLabel(c.code, "Lisboa"));
        box.pack_start(*label, Gtk::PACK_SHRINK);
        label->show();
        // Until the first layout a widget's width is 1, and the positions measured below would
        // mean nothing.
        ASSERT_TRUE(waitFor([&] { return label->textLabel().get_allocated_width() > 1; }));
        EXPECT_EQ(label->flag() != nullptr, c.flag);
        if (c.flag) {
            EXPECT_EQ(label->flag()->get_storage_type(), Gtk::IMAGE_SURFACE);
            EXPECT_EQ(label->flag()->get_allocated_width(), 20);
            EXPECT_EQ(label->flag()->get_allocated_height(), 14);
        }
        if (c.codeShown) {
            ASSERT_NE(label->codeLabel(), nullptr);
            EXPECT_EQ(label->codeLabel()->get_text(), c.codeShown);
            EXPECT_TRUE(label->codeLabel()->get_style_context()->has_class("carrimo-country-code"));
        } else {
            EXPECT_EQ(label->codeLabel(), nullptr);
        }
        // 7 between the flag (or code) and the text; the text starts the row without one.
        Gtk::Widget* lead = label->flag() ? static_cast<Gtk::Widget*>(label->flag()) : label->codeLabel();
        // Allocations are not relative to the label, so its own x is taken off. With a 20 wide
        // flag at offset 0 the text starts at 27, and 27 - 0 - 20 leaves 7.
        int textX = label->textLabel().get_allocation().get_x() - label->get_allocation().get_x();
        if (lead)
            EXPECT_EQ(textX - (lead->get_allocation().get_x() - label->get_allocation().get_x()) -
                          lead->get_allocated_width(),
                      7);
        else
            EXPECT_EQ(textX, 0);
        EXPECT_EQ(texts(*label).back(), "Lisboa");
        EXPECT_TRUE(label->textLabel().get_style_context()->has_class("carrimo-navy"));
    }
    // The file name is in lower case whatever the case of the code.
    EXPECT_EQ(CountryLabel::flagPath("PT"), sourceAssetsDir() + "/flags/pt.png");
}

TEST_F(PlaceTest, CountryLabelTextTakesTheGivenStyleAndWraps) {
    auto& box = show(std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0), 120, 200);
    auto* label = Gtk::manage(new CountryLabel("ES", "Santiago de Compostela, Galiza", std::string("carrimo-muted")));
    box.pack_start(*label, Gtk::PACK_SHRINK);
    box.set_size_request(120, -1);
    label->show();
    settle();
    EXPECT_TRUE(label->textLabel().get_style_context()->has_class("carrimo-muted"));
    // The given class replaces the default one; it is not added to it.
    EXPECT_FALSE(label->textLabel().get_style_context()->has_class("carrimo-navy"));
    ASSERT_TRUE(waitFor([&] { return label->get_allocated_width() > 0; }));
    EXPECT_LE(label->get_allocated_width(), 120);
    // The label keeps within 120 pixels by breaking the text into lines.
    EXPECT_GT(label->textLabel().get_layout()->get_line_count(), 1);
}

}  // namespace
}  // namespace carrimo
