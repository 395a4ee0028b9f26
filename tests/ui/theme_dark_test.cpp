// Under the toolkit's dark theme every text keeps a readable contrast with
// the background it is drawn on: the application sets both colours of every
// pair itself, so the theme's light text never lands on our light pages.
#include <gtkmm.h>

#include "screens/kit/data_table.h"
#include "screens/kit/label_style.h"
#include "screens/kit/theme.h"
#include "tests/support/contrast.h"
#include "tests/ui/ui_harness.h"
#include "tests/ui/widget_contrast.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// The dark preference lives in the process-wide GtkSettings object, not in a widget the test owns,
// so SetUp turns it on and TearDown has to turn it off again for the tests that run afterwards.
class DarkThemeTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip in the base SetUp leaves only that function, so this one must return by itself
        // before it touches settings that may not exist without a display.
        if (IsSkipped()) return;
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme",
                     TRUE, nullptr);
        settle();
    }
    void TearDown() override {
        GtkTest::TearDown();
        // TearDown also runs after a skipped SetUp. GTK gives null here when there is no default
        // screen, hence the check.
        if (GtkSettings* settings = gtk_settings_get_default())
            g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
        settle();
    }
};

// One text and the colour behind it. The name is printed when the pair fails, so it has to
// identify the text by itself. Colour channels run from 0 to 1.
struct Measured {
    std::string what;
    test::Rgb text, background;
};

// A page with one of each kind of text, shown; what each is drawn in.
class SampleTexts {
public:
    // `show`: the fixture's, which shows the page in the test's window.
    explicit SampleTexts(const std::function<void(std::unique_ptr<Gtk::Box>)>& show) {
        // The constructor keeps plain pointers to widgets that their containers own. They stay
        // valid as long as the page handed to `show` lives, so a sample must not be measured after
        // its page is gone.
        auto page = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
        page_ = page.get();
        page->get_style_context()->add_class("carrimo-page");
        // What tells that a dark theme is in force: the toolkit's own header bar.
        themed = Gtk::make_managed<Gtk::HeaderBar>();
        page->pack_start(*themed, Gtk::PACK_SHRINK);

        entry_ = Gtk::make_managed<Gtk::Entry>();
        entry_->get_style_context()->add_class("carrimo-field");
        entry_->set_text("Lisboa");
        page->pack_start(*entry_, Gtk::PACK_SHRINK);

        auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        card->get_style_context()->add_class("carrimo-card");
        legend_ = Gtk::make_managed<Gtk::Label>("Paletes");  // a chart legend's cargo line
        card->pack_start(*legend_);
        title_ = Gtk::make_managed<Gtk::Label>("Transporte 4711");  // coloured by value
        // This puts the colour on the label as a Pango attribute, which is why titleColour() reads
        // the attribute list and not the style context.
        styleLabel(*title_, theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
        card->pack_start(*title_);
        page->pack_start(*card, Gtk::PACK_SHRINK);

        plain_ = Gtk::make_managed<Gtk::Button>("Teste");
        text_ = Gtk::make_managed<Gtk::Button>("Limpar");
        text_->get_style_context()->add_class("carrimo-text");
        filled_ = Gtk::make_managed<Gtk::Button>("Guardar");
        filled_->get_style_context()->add_class("carrimo-filled");
        muted_ = Gtk::make_managed<Gtk::Label>("3 linhas");
        muted_->get_style_context()->add_class("carrimo-muted");
        muted_->get_style_context()->add_class("carrimo-on-white");  // as a small muted line on the page stands
        page->pack_start(*plain_, Gtk::PACK_SHRINK);
        page->pack_start(*text_, Gtk::PACK_SHRINK);
        page->pack_start(*filled_, Gtk::PACK_SHRINK);
        page->pack_start(*muted_, Gtk::PACK_SHRINK);

        // The table gets no data, only functions from a row number to a text. setRows(4) below
        // then makes rows "Porto 0" to "Porto 3".
        std::vector<TableColumn> columns;
        columns.push_back({.title = "Destino",
                           .text = [](std::size_t r) { return "Porto " + std::to_string(r); },
                           .detail = [](std::size_t) { return std::string("Metalúrgica"); }});
        table_ = Gtk::make_managed<DataTable>("dark-table", std::move(columns));
        table_->set_size_request(-1, 160);
        page->pack_start(*table_, Gtk::PACK_EXPAND_WIDGET);

        // Ownership of the page passes to the fixture here. The members set above keep pointing at
        // the same widgets.
        show(std::move(page));
        table_->setRows(4);
        settle();
    }

    Gtk::HeaderBar* themed = nullptr;

    test::Rgb page() const { return backgroundOf(GTK_WIDGET(page_->gobj())); }

    // The label coloured by value, as drawn: its foreground attribute.
    test::Rgb titleColour() const {
        // The list belongs to the label and is not freed here, while the iterator is ours and is
        // destroyed below. A fresh iterator stands on the first range, so this reads the colour at
        // the start of the text.
        PangoAttrList* attrs = gtk_label_get_attributes(title_->gobj());
        PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
        // Pango stores 16 bits per channel, so 65535 becomes 1.0. Without a foreground attribute
        // the result is -1 in each channel, which no real colour can have.
        auto* fg = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
        test::Rgb out = fg ? test::Rgb{fg->color.red / 65535.0, fg->color.green / 65535.0, fg->color.blue / 65535.0}
                           : test::Rgb{-1, -1, -1};
        pango_attr_iterator_destroy(it);
        return out;
    }

    // Reads the colours anew on each call, so the same sample can be measured before and after a
    // change of palette. The banded row takes its background from the palette's RowBand through
    // theme::shown, as the band is not asked from a widget.
    std::vector<Measured> pairs() const {
        GtkWidget* view = GTK_WIDGET(table_->view().gobj());
        // The heading is a button that GTK makes inside the tree view, so it is reached through
        // its column.
        GtkWidget* heading = gtk_tree_view_column_get_button(table_->view().get_column(0)->gobj());
        // A button's words are drawn by its child label, which has a style of its own. Measuring
        // the button could miss the colour the words really get.
        GtkWidget* plainLabel = GTK_WIDGET(plain_->get_child()->gobj());
        GtkWidget* textLabel = GTK_WIDGET(text_->get_child()->gobj());
        GtkWidget* filledLabel = GTK_WIDGET(filled_->get_child()->gobj());
        return {
            {"typed text", foregroundOf(GTK_WIDGET(entry_->gobj())), backgroundOf(GTK_WIDGET(entry_->gobj()))},
            {"legend", foregroundOf(GTK_WIDGET(legend_->gobj())), backgroundOf(GTK_WIDGET(legend_->gobj()))},
            {"title coloured by value", titleColour(), backgroundOf(GTK_WIDGET(title_->gobj()))},
            {"plain button", foregroundOf(plainLabel), backgroundOf(plainLabel)},
            {"text button", foregroundOf(textLabel), backgroundOf(textLabel)},
            {"filled button", foregroundOf(filledLabel), backgroundOf(filledLabel)},
            {"muted text on the page", foregroundOf(GTK_WIDGET(muted_->gobj())),
             backgroundOf(GTK_WIDGET(muted_->gobj()))},
            {"table row", foregroundOf(view), backgroundOf(view)},
            {"banded table row", foregroundOf(view), test::parseHex(theme::shown(theme::RowBand))},
            {"selected row", foregroundOf(view, GTK_STATE_FLAG_SELECTED), backgroundOf(view, GTK_STATE_FLAG_SELECTED)},
            {"table heading", foregroundOf(heading), backgroundOf(heading)},
        };
    }

private:
    Gtk::Box* page_ = nullptr;
    Gtk::Entry* entry_ = nullptr;
    Gtk::Label* legend_ = nullptr;
    Gtk::Label* title_ = nullptr;
    Gtk::Button* plain_ = nullptr;
    Gtk::Button* text_ = nullptr;
    Gtk::Button* filled_ = nullptr;
    Gtk::Label* muted_ = nullptr;
    DataTable* table_ = nullptr;
};

// 4.5 is the WCAG AA minimum for text of normal size. EXPECT lets the loop go on, so one run names
// each unreadable pair and not just the first.
void expectReadable(const std::vector<Measured>& pairs) {
    for (const Measured& c : pairs) EXPECT_GE(test::contrast(c.text, c.background), 4.5) << c.what;
}

TEST_F(DarkThemeTest, EveryTextStaysReadableOnItsBackground) {
    SampleTexts sample([this](std::unique_ptr<Gtk::Box> page) { show(std::move(page), 600, 560); });
    // This stops the test when the theme did not take effect. The pairs could then pass on a light
    // theme and prove nothing.
    ASSERT_LT(test::luminance(backgroundOf(GTK_WIDGET(sample.themed->gobj()))), 0.1)
        << "the dark theme is not in force";
    expectReadable(sample.pairs());
}

// Our own dark palette, switched while the page is shown: dark pages, every
// text readable on its background, and a colour given by value follows too.
class OwnPaletteTest : public GtkTest {
protected:
    // The scheme is set through a free function and outlives the test. Restoring it here also
    // covers a test that an ASSERT ended while the dark palette was on.
    void TearDown() override {
        theme::useScheme(theme::Scheme::Light);
        GtkTest::TearDown();
    }
};

TEST_F(OwnPaletteTest, TheDarkPaletteKeepsEveryTextReadable) {
    SampleTexts sample([this](std::unique_ptr<Gtk::Box> page) { show(std::move(page), 600, 560); });
    // A copy of the colour before the switch, compared at the end with the one after switching
    // back.
    const test::Rgb lightTitle = sample.titleColour();
    EXPECT_GT(test::luminance(sample.page()), 0.8);

    // The page is not built again: the widgets already on screen have to take the new colours.
    theme::useScheme(theme::Scheme::Dark);
    settle();
    EXPECT_LT(test::luminance(sample.page()), 0.05) << "the page is not drawn in the dark palette";
    expectReadable(sample.pairs());
    // The title's colour is an attribute and not a style class, so a new style sheet alone would
    // leave it navy and dark on the dark page.
    EXPECT_GT(test::luminance(sample.titleColour()), 0.5) << "the navy title stayed navy";

    theme::useScheme(theme::Scheme::Light);
    settle();
    EXPECT_GT(test::luminance(sample.page()), 0.8);
    const test::Rgb back = sample.titleColour();
    // Going back must restore the first colour and not a colour derived from the dark one. The
    // tolerance of 0.01 is about two and a half steps of 255.
    EXPECT_NEAR(back.r, lightTitle.r, 0.01);
    EXPECT_NEAR(back.b, lightTitle.b, 0.01);
}

// A selected row's second line was drawn in its own muted colour on the
// selection: the words of a selected row take the selection's white.
TEST_F(DarkThemeTest, SelectedRowDrawsItsSecondLineInTheSelectionsText) {
    std::vector<TableColumn> columns;
    columns.push_back({.title = "Destino",
                       .text = [](std::size_t) { return std::string("Porto"); },
                       .detail = [](std::size_t) { return std::string("Metalúrgica Bracarense"); }});
    auto& table = show(std::make_unique<DataTable>("dark-detail", std::move(columns)), 500, 300);
    table.setRows(3);
    settle();
    Gtk::TreeView& view = table.view();
    const Gtk::TreeModel::Path first("0");
    view.get_selection()->select(first);
    // Selecting a row only marks it for drawing. The pixels read below need the new state to be on
    // the window already.
    redrawNow(view);
    Gdk::Rectangle cell;
    // The cell area comes in bin window coordinates, so the picture is taken from that same window
    // and needs no offset for the headings.
    view.get_cell_area(first, *view.get_column(0), cell);
    // The second line: the cell's lower half.
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(view.get_bin_window()->gobj(), cell.get_x(),
                                                 cell.get_y() + cell.get_height() / 2, cell.get_width(),
                                                 cell.get_height() / 2);
    ASSERT_NE(shot, nullptr);
    // Rows of a pixbuf may be padded, so a row starts at y times the stride, not at y times width
    // times channels. With an alpha channel a pixel takes 4 bytes instead of 3.
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    double lightest = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            lightest = std::max(lightest, test::luminance({p[0] / 255.0, p[1] / 255.0, p[2] / 255.0}));
        }
    // The picture is ours to release, but only after the last read, since `pixels` points into it.
    g_object_unref(shot);
    // White words on the selection (4.7:1) have near-white pixels; muted ones none above 0.2.
    EXPECT_GT(lightest, 0.8);
}

// A banded row's second line, as the display shows it, against the band, in
// both palettes: MutedText there was 4.3:1.
TEST_F(OwnPaletteTest, TheSecondLineOfABandedRowIsReadableOnTheBand) {
    std::vector<TableColumn> columns;
    // The capital Hs have upright stems, which give the search below pixels that the text colour
    // covers wholly.
    columns.push_back({.title = "Destino",
                       .text = [](std::size_t) { return std::string("Porto"); },
                       .detail = [](std::size_t) { return std::string("Metalúrgica Bracarense HHHH"); }});
    auto& table = show(std::make_unique<DataTable>("band-detail", std::move(columns)), 500, 300);
    table.setRows(4);
    settle();
    Gtk::TreeView& view = table.view();
    view.get_selection()->unselect_all();
    // Looks for a banded row instead of assuming which rows have the band. With flags false, true,
    // false, true the path becomes "1".
    const std::vector<bool> banded = bandedRows(view, 4);
    const auto row = std::find(banded.begin(), banded.end(), true);
    ASSERT_NE(row, banded.end()) << "no banded row";
    const Gtk::TreeModel::Path path(std::to_string(row - banded.begin()));
    for (theme::Scheme scheme : {theme::Scheme::Light, theme::Scheme::Dark}) {
        theme::useScheme(scheme);
        // A selected row would show the selection's colour in place of the band.
        view.get_selection()->unselect_all();
        redrawNow(view);
        Gdk::Rectangle cell;
        view.get_cell_area(path, *view.get_column(0), cell);
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(view.get_bin_window()->gobj(), cell.get_x(),
                                                     cell.get_y() + cell.get_height() / 2, cell.get_width(),
                                                     cell.get_height() / 2);
        ASSERT_NE(shot, nullptr);
        const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
        const guchar* pixels = gdk_pixbuf_get_pixels(shot);
        auto at = [&](int x, int y) {
            const guchar* p = pixels + y * stride + x * channels;
            return test::Rgb{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
        };
        // The corner pixel stands for the band, so no glyph may reach the left edge of the cell's
        // lower half.
        const test::Rgb band = at(0, 0);
        // The glyphs' pixels farthest from the band: their colour where a stem covers a whole pixel.
        double best = 1;
        // Smoothed edge pixels mix text and band and give a lower ratio, so the maximum is what
        // counts. It starts from 1, the contrast of a colour with itself.
        for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y)
            for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) best = std::max(best, test::contrast(at(x, y), band));
        g_object_unref(shot);
        EXPECT_GE(best, 4.5) << (scheme == theme::Scheme::Dark ? "dark" : "light");
    }
}

}  // namespace
}  // namespace carrimo
