// The home summary against a real SoupServer on 127.0.0.1 with exact answers:
// cards by level, money rounding, the updated line, charts, card columns,
// read errors, refresh and a language change.
#include <gtkmm.h>

#include <cairomm/surface.h>

#include <cmath>

#include "app/api_endpoint.h"
#include "screens/summary_page.h"
#include "app/root/app.h"
#include "tests/ui/summary_fake.h"
#include "tests/ui/ui_harness.h"
#include "texts/app_formats.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using testing::SoapTestServer;

// The expected strings need this no-break space between digit groups and before the euro sign. A
// plain space looks the same in a failure message but compares unequal.
const std::string kNbsp = "\u00A0";

// Gives each test its own server, which answers with whatever was last passed to reply(). The page
// sends its first read when it is shown, so a test sets the reply before it shows the page.
class SummaryTest : public GtkTest {
protected:
    // A skipped test has no server. The server must exist before its address is handed out, and
    // both endpoint addresses lead to it, so whichever one a call uses ends up in the same request
    // list.
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        server_ = std::make_unique<SoapTestServer>();
        ApiEndpoint::setAddressesForTests(server_->address(), server_->address());
    }
    // The base teardown runs while the server and the test addresses are still in place. After a
    // skipped SetUp the pointer is null and resetting it does nothing.
    void TearDown() override {
        GtkTest::TearDown();
        server_.reset();
        ApiEndpoint::resetForTests();
    }

    // An empty level or language leaves the field out of the session altogether, which is how the
    // cases get a session without a level. The name holds markup so that a test can check it is
    // shown literally.
    static Session session(std::string level, std::string lingua = "PT") {
        Session s{{"Sessao", "6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"}, {"Name", "Transportes <b>Lda</b>"}};
        if (!level.empty()) s.set("Level", level);
        if (!lingua.empty()) s.set("Lingua", lingua);
        return s;
    }

    // Returns once the first read has ended, whether it succeeded or failed, so callers check the
    // phase themselves. The callbacks write to this fixture's members. It uses EXPECT because
    // ASSERT can't be used in a function that returns a value.
    SummaryPage& showSummary(Session s, int width = 800) {
        auto& page = show(std::make_unique<SummaryPage>(
                              ScreenInputs{.session = std::move(s),
                                           .back = [this] { ++backs_; },
                                           .open = [this](ScreenId i) { opened_.push_back(int(i)); }}),
                          width, 700);
        EXPECT_TRUE(waitFor([&] { return page.state().phase != SummaryState::Phase::Pending; }));
        settle();
        return page;
    }

    // The value shown on a card (its first label), or "<none>" when there is no such card.
    static std::string cardValue(Gtk::Widget& page, const std::string& key) {
        Gtk::Widget* card = find(page, "summary-card-" + key);
        if (!card) return "<none>";
        auto t = texts(*card);
        return t.empty() ? "" : t.front();
    }

    std::unique_ptr<SoapTestServer> server_;
    int backs_ = 0;
    // Screen ids as numbers, in the order the cards asked for them.
    std::vector<int> opened_;
};

// An empty level means a session without that field. Cards that `expected` doesn't name are not
// checked.
struct CardsCase {
    std::string name;
    std::string level;
    Fields fields;
    std::vector<std::pair<std::string, std::string>> expected;  // card key -> shown value
};

class SummaryCardsTest : public SummaryTest, public ::testing::WithParamInterface<CardsCase> {};

// Counts are compared as the exact text sent, so "007" keeps its zeros, while money passes through
// parsing, rounding and formatting.
TEST_P(SummaryCardsTest, CardsByLevelWithValuesAsSentAndMoneyRoundedAwayFromZero) {
    const CardsCase& c = GetParam();
    server_->reply(okReply(summaryAnswer({c.fields})));
    auto& page = showSummary(session(c.level));
    ASSERT_EQ(page.state().phase, SummaryState::Phase::Ready);
    for (const auto& [key, value] : c.expected) EXPECT_EQ(cardValue(page, key), value) << key;
}

// Built from kNbsp, so it must stay below it: globals in one source file are initialised from top
// to bottom.
const std::string kZero = "0,00" + kNbsp + "€";
// The tie -0,015 goes to -0,02, while 0,0149 stays at 0,01 and 0,0049 drops to 0,00. In "1.234,56"
// the point groups digits and the comma starts the decimals. Counts that were not sent show 0, and
// a missing or empty amount shows zero euros. At level 3, or without a level, the money cards are
// absent even though the answer carries an amount.
INSTANTIATE_TEST_SUITE_P(
    Levels, SummaryCardsTest,
    ::testing::Values(
        CardsCase{"FullAccessHalfCentAwayFromZero",
                  "7",
                  {{"Transportes", "007"}, {"Rascunhos", "12"}, {"Divida", "-0,015"}},
                  {{"Transportes", "007"}, {"Proximos", "0"}, {"Rascunhos", "12"}, {"NaoFacturados", "0"},
                   {"Divida", "-0,02" + kNbsp + "€"}, {"PorFacturar", kZero}}},
        CardsCase{"FullAccessBelowHalfCents",
                  "7",
                  {{"Divida", "0,0149"}, {"PorFacturar", "0,0049"}},
                  {{"Divida", "0,01" + kNbsp + "€"}, {"PorFacturar", kZero}}},
        CardsCase{"FullAccessGroupedAndEmpty",
                  "7",
                  {{"Divida", "1.234,56"}, {"PorFacturar", ""}},
                  {{"Divida", "1" + kNbsp + "234,56" + kNbsp + "€"}, {"PorFacturar", kZero}}},
        CardsCase{"OtherLevelHasNoMoneyCards",
                  "3",
                  {{"Divida", "10,00"}, {"Aceites", "x"}},
                  {{"Aceites", "x"}, {"Divida", "<none>"}, {"PorFacturar", "<none>"}}},
        CardsCase{"NoLevelHasNoMoneyCards",
                  "",
                  {{"Divida", "10,00"}},
                  {{"Pendentes", "0"}, {"Divida", "<none>"}, {"PorFacturar", "<none>"}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SummaryTest, CardsShowLabelsAndOpenTheirScreens) {
    server_->reply(okReply(summaryAnswer({{{"Transportes", "3"}}})));
    auto& page = showSummary(session("7"));
    EXPECT_TRUE(hasText(page, "Transportes <b>Lda</b>"));  // the name as plain text
    EXPECT_TRUE(hasText(page, "Resumo dos últimos 30 dias"));
    EXPECT_TRUE(hasText(need(page, "summary-card-Proximos"), "Próximos transportes (30 dias)"));
    EXPECT_TRUE(hasText(need(page, "summary-card-Divida"), "Valor em dívida"));
    // The numbers are ScreenId values cast to int, so reordering that enum breaks this table.
    // Several cards share a target: six of the nine lead to 9.
    const std::pair<std::string, int> cases[] = {{"Transportes", 9}, {"Proximos", 3}, {"Rascunhos", 8},
                                                 {"Pendentes", 9},   {"Aceites", 9},  {"Realizados", 9},
                                                 {"NaoFacturados", 9}, {"Divida", 5}, {"PorFacturar", 9}};
    for (const auto& [key, index] : cases) {
        // Cleared for each card, so the comparison also proves that one click opens exactly one
        // screen.
        opened_.clear();
        EXPECT_TRUE(click(need(page, "summary-card-" + key)));
        EXPECT_EQ(opened_, std::vector<int>{index}) << key;
    }
    EXPECT_TRUE(click(need(page, "summary-back")));
    // Exactly one also shows that none of the card clicks above went back.
    EXPECT_EQ(backs_, 1);
}

// A screen reader reads each card by what it counts and its figure, the
// cards in the order they are seen, in two columns and in three.
class SummaryReadingTest : public SummaryTest, public ::testing::WithParamInterface<int> {};

// The parameter is the window width. The same names in the same order must come out of both column
// layouts.
TEST_P(SummaryReadingTest, CardsAreNamedByCaptionAndValueInReadingOrder) {
    server_->reply(okReply(summaryAnswer({{{"Transportes", "79"}, {"Proximos", "4"}, {"Divida", "12,5"}}})));
    auto& page = showSummary(session("7"), GetParam());
    const int columns = GetParam() >= SummaryPage::kThreeColumnsFrom ? 3 : 2;
    // The column count follows the allocated width, so it may settle later than the answer.
    ASSERT_TRUE(waitFor([&] { return page.columns() == columns; }));
    EXPECT_EQ(accessibleNameOf(need(page, "summary-card-Transportes")), "Transportes nos últimos 30 dias: 79");
    EXPECT_EQ(accessibleNameOf(need(page, "summary-card-Divida")), "Valor em dívida: 12,50" + kNbsp + "€");
    // Three of these figures were sent; the others are the zeros shown for missing fields. The
    // amount 12,5 is read out as formatted, 12,50.
    const std::vector<std::string> expected = {
        "Transportes nos últimos 30 dias: 79", "Próximos transportes (30 dias): 4", "Pedidos em rascunho: 0",
        "A aguardar validação: 0",            "Pedidos aceites: 0",                "Transportes concluídos: 0",
        "Concluídos por faturar: 0",          "Valor em dívida: 12,50" + kNbsp + "€",
        "Valor ainda a faturar: 0,00" + kNbsp + "€"};
    // Reads the container that holds the cards, so a missing, extra or misplaced card fails the
    // comparison.
    EXPECT_EQ(readingOrder(*need(page, "summary-card-Transportes").get_parent()), expected);
}

// One width on each side of the three-column limit: 600 gives two columns and 800 gives three.
INSTANTIATE_TEST_SUITE_P(Widths, SummaryReadingTest, ::testing::Values(600, 800),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

struct UpdatedCase {
    std::string name, sent, shown;  // shown "": no line
};

class SummaryUpdatedTest : public SummaryTest, public ::testing::WithParamInterface<UpdatedCase> {};

// "2025-04-15T10:30:00" becomes "2025-04-15 10:30:00" behind the caption. With an empty time the
// label must not exist at all, rather than stand there empty.
TEST_P(SummaryUpdatedTest, UpdatedLineReplacesTheTimeSeparator) {
    const UpdatedCase& c = GetParam();
    server_->reply(okReply(summaryAnswer({{{"Actualizado", c.sent}}})));
    auto& page = showSummary(session("7"));
    auto* line = findAs<Gtk::Label>(page, "summary-updated");
    if (c.shown.empty())
        EXPECT_EQ(line, nullptr);
    else
        EXPECT_TRUE(line && line->get_text() == c.shown) << c.sent;
}

INSTANTIATE_TEST_SUITE_P(Lines, SummaryUpdatedTest,
                         ::testing::Values(UpdatedCase{"DateAndTime", "2025-04-15T10:30:00",
                                                       "Atualizado: 2025-04-15 10:30:00"},
                                           UpdatedCase{"EmptyHasNoLine", "", ""}),
                         [](const auto& info) { return info.param.name; });

// A legend key is "legend-<row>-colour-<colour>". The row counts from 0 and includes rows that are
// left out, so a row keeps its number and colour when an earlier one is dropped.
struct ChartCase {
    std::string name;
    std::vector<std::vector<std::string>> rows;
    std::string chart;
    // legend line key -> its texts; empty: the chart shows "Sem dados"
    std::vector<std::pair<std::string, std::vector<std::string>>> legend;
    // Not compared when the legend is empty, since such a chart is checked for its "no data" text
    // instead.
    std::string total;
};

class SummaryChartTest : public SummaryTest, public ::testing::WithParamInterface<ChartCase> {};

// Each case sends its rows with a one-card summary and looks at a single chart. The listed legend
// lines must match exactly; beyond them, the last check covers just the first row, whose line must
// be there if and only if the case lists it.
TEST_P(SummaryChartTest, ChartLegendsColoursAndEmptyCharts) {
    const ChartCase& c = GetParam();
    server_->reply(okReply(summaryAnswer({{{"Transportes", "1"}}}, c.rows)));
    auto& page = showSummary(session("7"));
    auto& chart = need(page, "summary-chart-" + c.chart);
    std::string title = ClientTexts("PT").lookup(c.chart == "Todos" ? "chartAll" : c.chart == "Dias30" ? "chart30" : "chartWeight");
    EXPECT_TRUE(hasText(chart, title));
    if (c.legend.empty()) {
        EXPECT_TRUE(hasText(chart, "Sem dados"));
    } else {
        EXPECT_FALSE(hasText(chart, "Sem dados"));
        for (const auto& [key, shown] : c.legend) EXPECT_EQ(texts(need(chart, key)), shown) << key;
        // The total is what the painter draws on the disc, whole.
        auto* cargo = dynamic_cast<CargoChart*>(&chart);
        ASSERT_TRUE(cargo && cargo->pie());
        EXPECT_EQ(std::string(cargo->pie()->centreText()), c.total);
    }
    // Left-out rows have no line of their own.
    EXPECT_EQ(find(chart, "legend-0-colour-0") != nullptr,
              std::any_of(c.legend.begin(), c.legend.end(), [](auto& l) { return l.first == "legend-0-colour-0"; }));
}

// The share of a row that makes up the whole chart. It comes from the app's own formatter, so the
// cases don't depend on how a percentage is written.
const std::string kAll = AppFormats("PT").percent(1.0, 1);
// Chart values take a point as the decimal sign, unlike the money fields: "2.5" counts, while
// "1,5" is left out like zero, negative or non-numeric values, so B alone is 100 %. In the
// seven-row case the total is 6 × 1 + 2 = 8, so A has 1/8 = 0.125 and G has 2/8 = 0.25. G is row 6
// and wraps round to colour 0.
INSTANTIATE_TEST_SUITE_P(
    Charts, SummaryChartTest,
    ::testing::Values(
        ChartCase{"ZeroRowLeftOut",
                  {{"Todos", "A", "0"}, {"Todos", "B", "5"}},
                  "Todos",
                  {{"legend-1-colour-1", {"B", "5 · " + kAll}}},
                  "5"},
        ChartCase{"NothingPositiveIsEmpty", {{"Dias30", "A", "-3"}, {"Dias30", "B", "x"}, {"Dias30", "C", "0"}}, "Dias30", {}, ""},
        ChartCase{"NoRowsIsEmpty", {}, "Peso30", {}, ""},
        ChartCase{"WeightWithThreeDecimals",
                  {{"Peso30", "A", "1,5"}, {"Peso30", "B", "2.5"}},
                  "Peso30",
                  {{"legend-1-colour-1", {"B", "2,500 · " + kAll}}},
                  "2,500"},
        ChartCase{"SeventhRowTakesTheFirstColourAgain",
                  {{"Todos", "A", "1"}, {"Todos", "B", "1"}, {"Todos", "C", "1"}, {"Todos", "D", "1"},
                   {"Todos", "E", "1"}, {"Todos", "F", "1"}, {"Todos", "G", "2"}},
                  "Todos",
                  {{"legend-0-colour-0", {"A", "1 · " + AppFormats("PT").percent(0.125, 1)}},
                   {"legend-6-colour-0", {"G", "2 · " + AppFormats("PT").percent(0.25, 1)}}},
                  "8"},
        ChartCase{"GroupedTotal",
                  {{"Dias30", "A", "18000"}},
                  "Dias30",
                  {{"legend-0-colour-0", {"A", "18" + kNbsp + "000 · " + kAll}}},
                  "18" + kNbsp + "000"},
        ChartCase{"LongWeightTotal",
                  {{"Peso30", "A", "12345.5"}},
                  "Peso30",
                  {{"legend-0-colour-0", {"A", "12" + kNbsp + "345,500 · " + kAll}}},
                  "12" + kNbsp + "345,500"},
        ChartCase{"LongCountTotal",
                  {{"Todos", "A", "1234567"}},
                  "Todos",
                  {{"legend-0-colour-0", {"A", "1" + kNbsp + "234" + kNbsp + "567 · " + kAll}}},
                  "1" + kNbsp + "234" + kNbsp + "567"}),
    [](const auto& info) { return info.param.name; });

// However long, the total is drawn inside the white disc: not one pixel of it
// reaches the ring around it.
TEST_F(SummaryTest, TheTotalIsDrawnWholeInsideTheDisc) {
    struct Case {
        std::string value;
        bool weight;
    };
    // From one digit to twelve, with one weight that gains three decimals, so the text has to fit
    // at very different lengths.
    const Case cases[] = {{"5", false}, {"12345.5", true}, {"1234567", false}, {"123456789012", false}};
    for (const auto& c : cases) {
        // The second row's colour (green) fills the ring, so navy text over it would show.
        CargoChart chart("PT", "T", "E", {Row{{"Valor", "0"}}, Row{{"Valor", c.value}}}, c.weight);
        ASSERT_TRUE(chart.pie()) << c.value;
        // The text must be the full formatted number. Otherwise a shortened total could pass the
        // pixel checks below.
        EXPECT_EQ(std::string(chart.pie()->centreText()),
                  AppFormats("PT").number(c.weight ? 3 : 0, chartValue(c.value)));
        const int side = CargoChart::kPie;
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, side, side);
        auto cr = Cairo::Context::create(surface);
        // A black ground makes a ring pixel that was never painted differ from the ring's colour,
        // so it counts as spoiled.
        cr->set_source_rgb(0, 0, 0);
        cr->paint();
        chart.pie()->paint(cr, side, side);
        // Cairo may still hold drawing back; flushing is required before the pixels are read
        // directly.
        surface->flush();
        int inked = 0, spoiled = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Rows are stepped by the stride because cairo may pad them. A pixel takes four
                // bytes, on a little-endian machine blue, green, red and an unused one.
                const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
                const std::uint32_t rgb = unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0];
                // Distance from the centre of the pixel, hence the 0.5, to the centre of the pie.
                const double r = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0);
                // Ink is a pixel with little red and little green. Blue is ignored so that navy
                // counts, while the white disc doesn't. The outermost pixel of the disc is left
                // out because its edge blends with the ring.
                if (r < CargoChart::kDisc / 2.0 - 1 && p[2] < 0x80 && p[1] < 0x80) ++inked;
                // The two-pixel margins skip the blended edges of the ring. Between them the
                // colour must match exactly, so even a faint trace of text counts. The mask drops
                // the palette's top byte, which the surface doesn't store.
                if (r > CargoChart::kDisc / 2.0 + 2 && r < side / 2.0 - 2 && rgb != (kChartPalette[1] & 0xFFFFFF))
                    ++spoiled;
            }
        }
        // Without this check a chart that drew no total would pass the ring check below.
        EXPECT_GT(inked, 20) << c.value << ": no total on the disc";
        EXPECT_EQ(spoiled, 0) << c.value << ": the total runs over the ring";
    }
}

TEST_F(SummaryTest, PieIsARingOfWedgesFromTwelveOClock) {
    // Paints a pie with the given values on black and returns one pixel as 0xRRGGBB. x runs to the
    // right and y downwards from the top left corner.
    auto pixel = [](const std::vector<double>& values, int x, int y) {
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, CargoChart::kPie, CargoChart::kPie);
        auto cr = Cairo::Context::create(surface);
        cr->set_source_rgb(0, 0, 0);
        cr->paint();
        // Set up as the chart sets it up.
        Row a{{"Valor", "1"}};
        CargoChart chart("PT", "T", "E", {a}, false);
        // Replaces the single value the chart was built with, so the wedges come from the case
        // alone.
        chart.pie()->setValues(values);
        chart.pie()->paint(cr, CargoChart::kPie, CargoChart::kPie);
        surface->flush();
        const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
        return unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0];
    };
    struct Case {
        std::vector<double> values;
        int x, y;
        std::uint32_t colour;
    };
    // A zero takes no angle but keeps its place in the palette, so {0, 5} is a full ring in the
    // second colour. With {1, 3} the first wedge covers 1/4 of the turn, from twelve to three
    // o'clock: the point at the top right is in it, the one at the bottom right already belongs to
    // the second. With {0, 0} the black ground stays visible where the ring would be.
    const Case cases[] = {
        {{0, 5}, 74, 6, kChartPalette[1]},      // one full green ring
        {{0, 5}, 6, 74, kChartPalette[1]},
        {{0, 5}, 74, 40, 0xFFFFFF},             // the white disc, above the total
        {{1, 1}, 140, 74, kChartPalette[0]},    // first half: clockwise from 12, the right side
        {{1, 1}, 8, 74, kChartPalette[1]},
        {{1, 3}, 120, 20, kChartPalette[0]},    // first quarter: top right
        {{1, 3}, 120, 128, kChartPalette[1]},
        {{0, 0}, 74, 6, 0x000000},              // nothing to draw
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixel(c.values, c.x, c.y), c.colour & 0xFFFFFF) << c.values.size() << " values at " << c.x << "," << c.y;
}

TEST_F(SummaryTest, CardColumnsFollowTheAllocatedWidth) {
    server_->reply(okReply(summaryAnswer({{{"Transportes", "1"}}})));
    auto& page = showSummary(session("7"), 700);
    // 700 and 699 lie on either side of the limit. The sequence both shrinks and grows the window,
    // and ends at 700 to show that the third column comes back.
    for (int width : {700, 699, 1000, 520, 700}) {
        window().resize(width, 700);
        int columns = width >= 700 ? 3 : 2;
        // Resizing takes effect later, in the main loop. Waiting for the body's width as well
        // keeps the measurements below from using the previous layout.
        ASSERT_TRUE(waitFor([&] { return page.columns() == columns && need(page, "summary-body").get_allocated_width() == width; }))
            << width;
        settle();
        int cardWidth = need(page, "summary-card-Transportes").get_allocated_width();
        // 48 is the two side margins of 24 and 12 is the gap between cards. At 700 this gives (700
        // - 48 - 24) / 3 = 209, at 699 (699 - 48 - 12) / 2 = 319. The tolerance of one pixel
        // covers the remainder of the division.
        int expected = (width - 48 - 12 * (columns - 1)) / columns;
        EXPECT_NEAR(cardWidth, expected, 1) << width;
        // A full row fills the width: the third (or second) card ends at the right margin.
        auto& last = need(page, columns == 3 ? "summary-card-Rascunhos" : "summary-card-Proximos");
        int x = 0, y = 0;
        // Converts the card's right edge into the body's coordinates, so the result can be
        // compared with the body's width less its margin.
        last.translate_coordinates(need(page, "summary-body"), last.get_allocated_width(), 0, x, y);
        EXPECT_NEAR(x, width - 24, 1) << width;
    }
}

// In German the amounts are the longest ("233.313,43 €"): at every width down to
// the window's minimum each amount stays whole on one line, nothing cut, and
// the cards keep the page within its width.
TEST_F(SummaryTest, AmountsNeverWrapInsideThemselves) {
    // The negative amount is longer still: eight digits before the comma, plus a sign and two
    // group separators.
    server_->reply(okReply(summaryAnswer({{{"Divida", "233313,43"}, {"PorFacturar", "-98765432,10"}}})));
    auto& page = showSummary(session("7", "DE"), 700);
    for (int width : {700, 699, 520, App::kMinWidth}) {
        window().resize(width, 700);
        ASSERT_TRUE(waitFor([&] { return need(page, "summary-body").get_allocated_width() == width; })) << width;
        for (const char* key : {"Divida", "PorFacturar"}) {
            Gtk::Label* value = nullptr;  // the card's first label
            forEachWidget(need(page, std::string("summary-card-") + key), [&](Gtk::Widget& w) {
                // The cast gives null for other widgets, so the search goes on until the first
                // label is found and then keeps it.
                if (!value) value = dynamic_cast<Gtk::Label*>(&w);
            });
            ASSERT_NE(value, nullptr) << key;
            // The smaller size for a narrow card is applied after the allocation.
            EXPECT_TRUE(waitFor([&] {
                settle();
                // Both conditions are needed: an ellipsized label also has a single line, but it
                // hides part of the amount.
                return value->get_layout()->get_line_count() == 1 && !value->get_layout()->is_ellipsized();
            }, std::chrono::seconds(2)))
                << key << " at " << width << ": " << value->get_layout()->get_line_count() << " lines";
            EXPECT_EQ(value->get_text(), cardValue(page, key));
            EXPECT_NE(std::string(value->get_text()).find("€"), std::string::npos) << key;
        }
    }
}

struct FailureCase {
    std::string name;
    SoapTestServer::Reply reply;
};

class SummaryFailureTest : public SummaryTest, public ::testing::WithParamInterface<FailureCase> {};

// A failure must replace the cards with the error text and leave the refresh button usable. The
// retry then has to recover on the same page, without building a new one.
TEST_P(SummaryFailureTest, FailuresShowTheReadErrorAndRefreshRetries) {
    const std::string readError(RequestTexts("PT")["readError"]);
    server_->reply(GetParam().reply);
    auto& page = showSummary(session("7"));
    EXPECT_EQ(page.state().phase, SummaryState::Phase::Failed);
    EXPECT_TRUE(hasText(need(page, "summary-error"), readError));
    EXPECT_EQ(find(page, "summary-card-Transportes"), nullptr);
    EXPECT_TRUE(isShown(need(page, "summary-refresh")));

    // Set before the click, because the click sends the next read.
    server_->reply(okReply(summaryAnswer({{{"Transportes", "4"}}})));
    ASSERT_TRUE(click(need(page, "summary-refresh")));
    // Checked without waiting for the answer: the progress indicator has to be up by the time the
    // click returns.
    EXPECT_TRUE(find(page, "summary-progress") && isShown(need(page, "summary-progress")));
    ASSERT_TRUE(waitFor([&] { return page.state().phase == SummaryState::Phase::Ready; }));
    EXPECT_EQ(cardValue(page, "Transportes"), "4");
}

// An answer needs exactly one record, so none and two both fail. An error text inside a 200 answer
// counts as much as a 500. "1,234.56" has its separators the wrong way round for the amount
// parser, and that one bad amount fails the whole summary, whereas a count such as "x" is shown as
// it came.
INSTANTIATE_TEST_SUITE_P(
    Failures, SummaryFailureTest,
    ::testing::Values(
        FailureCase{"TwoRecords", okReply(summaryAnswer({{{"Transportes", "1"}}, {{"Transportes", "2"}}}))},
        FailureCase{"NoRecord", okReply(summaryAnswer({}))},
        FailureCase{"ServiceError",
                    okReply(testing::soapAnswer("<Resposta><Error>Sessão expirada</Error></Resposta>"))},
        FailureCase{"ServerError", {500, "text/html", "<html>down</html>", false}},
        FailureCase{"AmountTheParserRejects", okReply(summaryAnswer({{{"Divida", "1,234.56"}}}))}),
    [](const auto& info) { return info.param.name; });

TEST_F(SummaryTest, OnlyTheNewestRefreshIsShown) {
    server_->reply({200, "text/xml; charset=utf-8", "", true});  // the first answer waits
    // Shown directly rather than through showSummary, which would wait for the held answer until
    // it timed out.
    auto& page = show(std::make_unique<SummaryPage>(ScreenInputs{.session = session("7")}));
    // The first request must be held before the reply changes; otherwise it could be given the
    // "new" answer and nothing would arrive late.
    ASSERT_TRUE(waitFor([&] { return server_->heldCount() == 1; }));
    server_->reply(okReply(summaryAnswer({{{"Transportes", "new"}}})));
    ASSERT_TRUE(click(need(page, "summary-refresh")));
    ASSERT_TRUE(waitFor([&] { return page.state().phase == SummaryState::Phase::Ready; }));
    // The older read is answered after the newer one has been shown, which is the order that could
    // overwrite fresh figures with stale ones.
    server_->releaseAll(okReply(summaryAnswer({{{"Transportes", "old"}}})));
    ASSERT_TRUE(waitFor([&] { return server_->heldCount() == 0; }));
    // Let the late answer arrive and be dropped.
    std::size_t served = server_->requests.size();
    // The probe is a separate read that bypasses the page. Waiting for its round trip gives the
    // late answer time to get through the main loop, and its own value would be noticed if it ever
    // reached the card.
    server_->reply(okReply(summaryAnswer({{{"Transportes", "probe"}}})));
    auto probe = ClientService(session("7")).summary();
    ASSERT_TRUE(waitFor([&] { return probe.done(); }));
    settle();
    // The one extra request is the probe, so the late answer didn't make the page read again.
    EXPECT_EQ(server_->requests.size(), served + 1);
    EXPECT_EQ(cardValue(page, "Transportes"), "new");
    // The page counts its own reads: the first one and the refresh, not the probe.
    EXPECT_EQ(page.state().requests, 2u);
}

TEST_F(SummaryTest, AnotherLanguageReadsAgainInThatLanguage) {
    server_->reply(okReply(summaryAnswer({{{"Transportes", "1"}}})));
    auto& page = showSummary(session("7"));
    EXPECT_EQ(lastLanguage(*server_), "PT");
    std::size_t before = server_->requests.size();

    // A new session object with an unchanged language must not cost a request.
    page.setSession(session("7", "PT"));  // same language: nothing sent
    settle();
    EXPECT_EQ(server_->requests.size(), before);

    // A different count from the first answer, so the card can prove that it shows the second
    // read.
    server_->reply(okReply(summaryAnswer({{{"Transportes", "2"}, {"Divida", "5"}}})));
    page.setSession(session("7", "FR"));
    EXPECT_TRUE(hasText(page, ClientTexts("FR")["home"]));  // texts switch at once
    // Ready alone could still describe the first answer, so the request count is checked along
    // with it.
    ASSERT_TRUE(waitFor([&] { return page.state().phase == SummaryState::Phase::Ready && server_->requests.size() == before + 1; }));
    EXPECT_EQ(lastLanguage(*server_), "FR");
    EXPECT_EQ(cardValue(page, "Transportes"), "2");
    EXPECT_TRUE(hasText(page, ClientTexts("FR")["summary"]));
    EXPECT_EQ(cardValue(page, "Divida"), "5,00" + kNbsp + "€");
}

// On a narrow card a long amount is never broken: it stays on one line, every
// digit and the euro sign shown (drawn smaller where the card needs it).
TEST_F(SummaryTest, LongAmountsStayWholeOnNarrowCards) {
    server_->reply(okReply(summaryAnswer({{{"Divida", "1252234,43"}, {"PorFacturar", "10928,76"}}})));
    // At 420 the page is well below the three-column limit, and the seven-digit amount has little
    // room in its card.
    auto& page = showSummary(session("7"), 420);
    for (const char* key : {"Divida", "PorFacturar"}) {
        SCOPED_TRACE(key);
        Gtk::Label* value = nullptr;
        forEachWidget(need(page, std::string("summary-card-") + key), [&](Gtk::Widget& w) {
            if (!value) value = dynamic_cast<Gtk::Label*>(&w);
        });
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(waitFor([&] {
            settle();
            return value->get_layout()->get_line_count() == 1 && !value->get_layout()->is_ellipsized();
        }, std::chrono::seconds(2)));
        // Every digit is still shown: nothing is cut off.
        EXPECT_EQ(value->get_text(), key == std::string("Divida")
                                         ? "1" + kNbsp + "252" + kNbsp + "234,43" + kNbsp + "€"
                                         : "10" + kNbsp + "928,76" + kNbsp + "€");
    }
}

class ChartWidthTest : public SummaryTest, public ::testing::WithParamInterface<int> {};

// The chart is shown on its own, without a summary page, so no reply has to be set.
TEST_P(ChartWidthTest, ChartsStandBesideTheirLegendOnlyWhenWide) {
    const int width = GetParam();
    Row a{{"Grafico", "Todos"}, {"Carga", "Paletes"}, {"Valor", "3"}};
    auto& chart = show(std::make_unique<CargoChart>("PT", "T", "Sem dados", std::vector<Row>{a}, false), width, 400);
    settle();
    // Two levels above the pie is the box whose width decides the layout. It can be narrower than
    // the window, so the limit is compared with this width and not with the parameter.
    int inner = chart.pie()->get_parent()->get_parent()->get_allocated_width();
    EXPECT_EQ(chart.sideBySide(), inner >= CargoChart::kSideBySideFrom) << width;
    // Fixes the outcome for the two windows, stacked at 420 and side by side at 900. The check
    // above would still pass if the limit moved past both of them.
    EXPECT_EQ(chart.sideBySide(), width == 900);
}

INSTANTIATE_TEST_SUITE_P(Widths, ChartWidthTest, ::testing::Values(420, 900),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

}  // namespace
}  // namespace carrimo
