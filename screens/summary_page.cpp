/*
 * Loads a customer's figures and shows them as a grid of counter cards and a set of pie charts,
 * with a printed form of the same data. refresh() starts the read and prepares the amounts as
 * text; content() then builds the whole body from the result, and printDocument() reads that same
 * loaded value. Two tables, kCounters and kCharts, drive both the screen and the print, so their
 * order and keys count in both places. Charts on either side get their numbers from
 * chartFigures(). The grid and card pointers belong to the current body and are dropped before a
 * new one is built.
 */
#include "screens/summary_page.h"

#include <charconv>
#include <cmath>

#include "app/errors.h"
#include "screens/kit/identity.h"
#include "screens/kit/fields.h"
#include "screens/kit/theme.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "screens/kit/width_watch.h"
#include "screens/kit/reading_order.h"
#include "services/current_account_rows.h"
#include "texts/app_formats.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"

namespace carrimo {

namespace {

// Takes a colour as 0xRRGGBB and scales each byte to Cairo's range of 0 to 1: 0x336699 gives 0.2,
// 0.4 and 0.6.
void setColour(const Cairo::RefPtr<Cairo::Context>& cr, unsigned rgb) {
    cr->set_source_rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// The 12-by-12 colour square of a legend line: the colour of its series in the palette in use.
class LegendSquare : public Gtk::DrawingArea {
public:
    explicit LegendSquare(std::size_t series) : series_(series) {
        set_size_request(12, 12);
        set_valign(Gtk::ALIGN_CENTER);
    }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        setColour(cr, chartColour(series_) & 0xFFFFFF);
        cr->rectangle(0, 0, 12, 12);
        cr->fill();
        // True ends the draw signal here, so no later handler paints over the square.
        return true;
    }

private:
    std::size_t series_;
};

// One counter: the field of the summary record it shows, the key of its label text, and the screen
// its card opens. recordKey also becomes part of the card's identity.
struct CounterCard {
    const char* recordKey;
    const char* labelKey;
    ScreenId opens;
};
// The order here is the order of the cards and of the printed lines. Several counters may open the
// same screen.
constexpr CounterCard kCounters[] = {
    {"Transportes", "transports", ScreenId::Confirmed}, {"Proximos", "upcoming", ScreenId::Agenda},
    {"Rascunhos", "draftCount", ScreenId::Drafts},      {"Pendentes", "pending", ScreenId::Confirmed},
    {"Aceites", "accepted", ScreenId::Confirmed},       {"Realizados", "completed", ScreenId::Confirmed},
    {"NaoFacturados", "unbilled", ScreenId::Confirmed},
};

// One chart: id is compared with the "Grafico" field of the rows, and weight selects three
// decimals instead of none.
struct ChartKind {
    const char* id;
    const char* titleKey;
    bool weight;
};
constexpr ChartKind kCharts[] = {
    {"Todos", "chartAll", false},
    {"Dias30", "chart30", false},
    {"Peso30", "chartWeight", true},
};

// The rows of one chart, in the answer's order.
std::vector<Row> chartRows(const std::vector<Row>& charts, std::string_view id) {
    // An id that no row carries gives an empty list, which ends as a chart with its "empty" text.
    std::vector<Row> rows;
    for (const auto& row : charts)
        if (row.get("Grafico") == id) rows.push_back(row);
    return rows;
}

// When the figures were computed, "T" between date and time shown as a space.
std::string updatedText(const Row& summary) {
    std::string updated = summary.get("Actualizado");
    for (char& ch : updated)
        if (ch == 'T') ch = ' ';
    return updated;
}

}  // namespace

// Reads a chart figure strictly and answers 0 for whatever cannot be drawn: a missing or empty
// text, a negative or non-finite number, or anything left over after the number. So "12.5" gives
// 12.5, while "12,5", "1e3" and "-4" give 0.
double chartValue(std::optional<std::string_view> text) {
    if (!text || text->empty()) return 0;
    std::string_view s = *text;
    // from_chars takes no leading plus, so one is removed: "+7" gives 7. In "+-7" it stays, which
    // makes the parse fail and the result 0 instead of reading a doubled sign as a number.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value) || value < 0) return 0;
    return value;
}

std::string summaryEuros(std::optional<std::string_view> text, std::string_view lingua) {
    Money value = financialMoney(text);
    // The sign is taken from the amount before rounding and handed over apart from the cents.
    return AppFormats(std::string(lingua)).euros(roundedCents(value), value < 0);
}

// Works out what one chart shows: a value per row, their total, the text for the centre and the
// legend. Values 30, 0 and 10 give a total of 40 and legend entries for series 0 and 2, with
// shares of 0.75 and 0.25.
ChartFigures chartFigures(const std::vector<Row>& rows, bool weight, const std::string& lingua) {
    ChartFigures out;
    for (const auto& row : rows) out.values.push_back(chartValue(row.maybe("Valor")));
    for (double v : out.values) out.total += v;
    // Returns with centre and legend empty but values filled, one per row. It also keeps the
    // division by the total below from dividing by zero.
    if (!(out.total > 0)) return out;
    const int digits = weight ? 3 : 0;
    AppFormats formats(lingua);
    out.centre = formats.number(digits, out.total);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(out.values[i] > 0)) continue;  // left out, but its position keeps its colour
        out.legend.push_back({i, rows[i].get("Carga"),
                              formats.number(digits, out.values[i]) + " · " +
                                  formats.percent(out.values[i] / out.total, 1)});
    }
    return out;
}

// ---------------------------------------------------------------- CargoChart

CargoChart::CargoChart(std::string lingua, std::string title, std::string emptyText, std::vector<Row> rows,
                       bool weight)
    : Card(0) {
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->set_xalign(0);
    heading->set_line_wrap(true);
    heading->get_style_context()->add_class("carrimo-title");
    pack_start(*heading, Gtk::PACK_SHRINK);

    const ChartFigures figures = chartFigures(rows, weight, lingua);
    total_ = figures.total;

    // Nothing to draw: the constructor ends before row_ and pieBox_ are set, so arrange(), which
    // dereferences both, must not be called for such a chart.
    if (!(total_ > 0)) {
        auto* empty = Gtk::make_managed<Gtk::Label>(emptyText);
        empty->set_xalign(0);
        empty->set_margin_top(18);
        empty->get_style_context()->add_class("carrimo-muted");
        pack_start(*empty, Gtk::PACK_SHRINK);
        show_all();
        return;
    }

    row_ = Gtk::make_managed<WidthWatch>(Gtk::ORIENTATION_HORIZONTAL, 24);
    row_->set_margin_top(18);

    pie_ = Gtk::make_managed<PiePainter>(kPie);
    // The zero values go in as well, so a slice's position stays equal to the series number that
    // the legend uses for its colour.
    pie_->setValues(figures.values);
    // The painter draws the total whole on the disc, shrunk to fit when long.
    pie_->setCentre(kDisc, figures.centre);
    pieBox_ = pie_;
    row_->pack_start(*pie_, Gtk::PACK_SHRINK);

    auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    legend->set_valign(Gtk::ALIGN_CENTER);
    for (const auto& entry : figures.legend) {
        // The position in the chart's rows, not in the legend: once a zero row is skipped the two
        // differ, and counting legend lines would shift the colours.
        const std::size_t i = entry.series;
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        line->pack_start(*Gtk::make_managed<LegendSquare>(i), Gtk::PACK_SHRINK);
        auto* cargo = Gtk::make_managed<Gtk::Label>(entry.label);
        cargo->set_xalign(0);
        cargo->set_line_wrap(true);
        line->pack_start(*cargo, Gtk::PACK_EXPAND_WIDGET);
        auto* value = Gtk::manage(new Gtk::Label(entry.value));
        styleLabel(*value, theme::BrandNavy, 13, Pango::WEIGHT_BOLD);
        value->set_xalign(1);
        line->pack_start(*value, Gtk::PACK_SHRINK);
        // The colour number in the identity repeats after six series: series 7 is named
        // "legend-7-colour-1".
        setIdentity(*line, "legend-" + std::to_string(i) + "-colour-" + std::to_string(i % 6));
        legend->pack_start(*line, Gtk::PACK_SHRINK);
    }
    row_->pack_start(*legend, Gtk::PACK_EXPAND_WIDGET);
    pack_start(*row_, Gtk::PACK_SHRINK);
    // Starts stacked, so the chart has a complete arrangement before its width is known; the watch
    // then switches it at kSideBySideFrom.
    arrange(false);
    row_->onWidthAtLeast(kSideBySideFrom, [this](bool side) { arrange(side); });
    show_all();
}

// Moves between pie beside legend and pie above legend by changing the one box's orientation, so
// no widget is rebuilt. The pie is centred only when stacked.
void CargoChart::arrange(bool sideBySide) {
    sideBySide_ = sideBySide;
    row_->set_orientation(sideBySide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL);
    row_->set_spacing(sideBySide ? 24 : 14);
    pieBox_->set_halign(sideBySide ? Gtk::ALIGN_START : Gtk::ALIGN_CENTER);
}

// ---------------------------------------------------------------- SummaryPage

SummaryPage::SummaryPage(const ScreenInputs& in)
    : ScreenBase(in.session),
      back_(in.back),
      open_(in.open),
      body_(
          *this, "summary", [this](const SummaryData& data) { return content(data); },
          [this] { return RequestTexts(lingua())["readError"]; }) {
    setIdentity(*this, "summary");
    backButton_ = &topBar().setBack(
        "",
        [this] {
            // Called through a copy, because going back may take this page away, and back_ with
            // it, while the function still runs.
            auto back = back_;
            if (back) back();
        },
        "summary-back");
    refreshButton_ = &topBar().addAction("view-refresh-symbolic", "", [this] { refresh(); }, "summary-refresh");
    print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(), "summary-print",
                                           [this] { return printDocument(); });
    // Needs both buttons and print_, which it dereferences, so it follows their creation.
    applyTexts();
    refresh();
}

void SummaryPage::applyTexts() {
    RequestTexts request(lingua());
    topBar().setTitle(ClientTexts(lingua())["home"]);
    nameIconButton(*backButton_, request["back"]);
    nameIconButton(*refreshButton_, request["refresh"]);
    print_->setLanguage(lingua());
}

// Points: the longest chart title in bold, in the longer languages, on one line.
constexpr double kPrintLabels = 300;

// Prints from the loaded value, not from the widgets. Before a read has succeeded there is no
// value, and the document has its header but no items.
PrintDocument SummaryPage::printDocument() const {
    ClientTexts texts(lingua());
    std::vector<PrintItem> items;
    if (const auto& data = body_.value()) {
        items.push_back({{texts["summary"], "", true}, nullptr});
        for (const auto& c : kCounters)
            items.push_back({{texts.lookup(c.labelKey), data->summary.maybe(c.recordKey).value_or("0")}, nullptr});
        // The same condition as for the cards, so the amounts are printed just where the screen
        // shows them.
        if (isFullAccess(session())) {
            items.push_back({{texts["debtAmount"], data->debt}, nullptr});
            items.push_back({{texts["unbilledAmount"], data->unbilled}, nullptr});
        }
        if (const std::string updated = updatedText(data->summary); !updated.empty())
            items.push_back({{texts["updated"], updated}, nullptr});
        for (const auto& kind : kCharts) {
            items.push_back({{texts.lookup(kind.titleKey), "", true}, nullptr});
            ChartFigures figures = chartFigures(chartRows(data->charts, kind.id), kind.weight, lingua());
            if (figures.total > 0) {
                // Built in place: GCC 12 warned a false uninitialised read of an empty line's texts.
                PrintItem& item = items.emplace_back();
                // The figures are a local copy of this turn of the loop and are moved out; the
                // total was tested before that.
                item.figure = pieFigure(std::move(figures.values), std::move(figures.centre), std::move(figures.legend));
            } else
                items.push_back({{texts["empty"], ""}, nullptr});
        }
    }
    // Labels as wide as the charts' titles, which stand in the label column.
    return itemsPrint(std::move(items), printHeader(session(), texts["home"]), lingua(), kPrintLabels);
}

// Forgets the grid and cards before the read, as they belong to the body about to be replaced;
// with grid_ null, placeCards() does nothing if the width changes meanwhile. columns_ is kept, so
// the next body can start with the same layout.
void SummaryPage::refresh() {
    grid_ = nullptr;
    cards_.clear();
    body_.load([session = session()]() -> Task<SummaryData> {
        SummaryResult result = co_await ClientService(session).summary();
        SummaryData data;
        // Amounts the parser rejects make the summary unreadable rather than half shown.
        if (isFullAccess(session)) {
            // Turned into text here, in the language of the session the read began with. Without
            // full access both amounts stay empty, and neither the cards nor the print use them.
            data.debt = summaryEuros(result.summary.maybe("Divida"), sessionLingua(session));
            data.unbilled = summaryEuros(result.summary.maybe("PorFacturar"), sessionLingua(session));
        }
        // Moved only after the amounts have been read out of it.
        data.summary = std::move(result.summary);
        data.charts = std::move(result.charts);
        co_return data;
    });
}

// A new language needs a new read, because the amounts in SummaryData are already worded in the
// old one. The same language needs no request to the service.
void SummaryPage::sessionChanged(bool otherLanguage) {
    applyTexts();
    if (otherLanguage)
        refresh();
    else
        body_.show();
}

// Builds the whole body anew from the data. It may run more than once, so it first drops the
// pointers into the body it built before.
std::unique_ptr<Gtk::Widget> SummaryPage::content(const SummaryData& data) {
    grid_ = nullptr;
    cards_.clear();
    const std::string& language = lingua();
    ClientTexts texts(language);

    // The outermost box watches the width, since the number of card columns depends on the room
    // the whole page has.
    auto body = std::make_unique<WidthWatch>(Gtk::ORIENTATION_VERTICAL, 0);
    setIdentity(*body, "summary-body");
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll->set_vexpand(true);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->set_margin_start(24);
    column->set_margin_end(24);
    column->set_margin_top(24);
    column->set_margin_bottom(24);

    auto* name = Gtk::make_managed<Gtk::Label>(session().get("Name"));
    name->set_xalign(0);
    name->set_line_wrap(true);
    styleLabel(*name, theme::BrandNavy, 20, Pango::WEIGHT_BOLD);
    setIdentity(*name, "summary-name");
    column->pack_start(*name, Gtk::PACK_SHRINK);

    auto* heading = Gtk::make_managed<Gtk::Label>(texts["summary"]);
    heading->set_xalign(0);
    heading->set_line_wrap(true);
    heading->set_margin_top(4);
    heading->get_style_context()->add_class("carrimo-muted");
    setIdentity(*heading, "summary-heading");
    heading->get_style_context()->add_class("carrimo-on-white");
    heading->set_halign(Gtk::ALIGN_START);
    column->pack_start(*heading, Gtk::PACK_SHRINK);

    grid_ = Gtk::make_managed<Gtk::Grid>();
    grid_->set_column_spacing(12);
    grid_->set_row_spacing(12);
    // Equal columns keep the cards the same width, however long an amount or label is.
    grid_->set_column_homogeneous(true);
    grid_->set_margin_top(16);
    auto addCard = [&](const std::string& key, const std::string& value, const std::string& label, ScreenId opens) {
        auto* card = Gtk::make_managed<CardButton>([this, opens] {
            // Copied for the same reason as back_: opening another screen may remove this page
            // during the call.
            auto open = open_;
            if (open) open(opens);
        });
        setIdentity(*card, "summary-card-" + key);
        card->set_hexpand(true);
        auto* v = Gtk::make_managed<Gtk::Label>(value);
        v->set_xalign(0);
        // One line, never broken inside the amount: drawn smaller where the card is narrow.
        styleLabel(*v, theme::BrandNavy, 26, Pango::WEIGHT_BOLD);
        keepAmountTogether(*v);
        // Shrinks the figure from 26 down to 14 at the least.
        fitToWidth(*v, 26, 14);
        card->box().pack_start(*v, Gtk::PACK_SHRINK);
        auto* l = Gtk::make_managed<Gtk::Label>(label);
        l->set_xalign(0);
        l->set_line_wrap(true);
        l->set_lines(3);
        l->get_style_context()->add_class("carrimo-muted");
        card->box().pack_start(*l, Gtk::PACK_SHRINK);
        // A button reads out its first label alone, the bare figure: named by what the figure counts.
        atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(card->gobj())), (label + ": " + value).c_str());
        // The order of adding is the order in the grid. The card has no parent yet; placeCards()
        // puts it in one.
        cards_.push_back(card);
    };
    for (const auto& c : kCounters)
        addCard(c.recordKey, data.summary.maybe(c.recordKey).value_or("0"), texts.lookup(c.labelKey), c.opens);
    // Added after the counters: seven cards become nine with full access.
    if (isFullAccess(session())) {
        addCard("Divida", data.debt, texts["debtAmount"], ScreenId::Debt);
        addCard("PorFacturar", data.unbilled, texts["unbilledAmount"], ScreenId::Confirmed);
    }
    // Takes over the previous body's column count, so a refresh in a wide window does not fall
    // back to two; the first body starts with two.
    int start = columns_ > 0 ? columns_ : 2;
    // Zero differs from each real count, so placeCards() does not return early and leave the new
    // grid empty.
    columns_ = 0;
    placeCards(start);
    column->pack_start(*grid_, Gtk::PACK_SHRINK);

    if (const std::string updated = updatedText(data.summary); !updated.empty()) {
        auto* line = Gtk::make_managed<Gtk::Label>(texts["updated"] + ": " + updated);
        line->set_xalign(0);
        line->set_margin_top(12);
        line->get_style_context()->add_class("carrimo-muted");
        line->get_style_context()->add_class("carrimo-small");
        setIdentity(*line, "summary-updated");
        line->get_style_context()->add_class("carrimo-on-white");
        line->set_halign(Gtk::ALIGN_START);
        column->pack_start(*line, Gtk::PACK_SHRINK);
    }

    for (const auto& kind : kCharts) {
        auto* chart = Gtk::make_managed<CargoChart>(language, texts.lookup(kind.titleKey), texts["empty"],
                                                    chartRows(data.charts, kind.id), kind.weight);
        chart->set_margin_top(16);
        setIdentity(*chart, std::string("summary-chart-") + kind.id);
        column->pack_start(*chart, Gtk::PACK_SHRINK);
    }

    scroll->add(*column);
    body->pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
    // From kThreeColumnsFrom upwards there are three columns, below it two.
    body->onWidthAtLeast(kThreeColumnsFrom, [this](bool three) { placeCards(three ? 3 : 2); });
    return body;
}

// Puts the cards into the grid row by row. Asking for the count already in place costs nothing, so
// the width watch may call it freely.
void SummaryPage::placeCards(int columns) {
    if (!grid_ || columns == columns_) return;
    columns_ = columns;
    // Held while moved: a managed widget taken out of its container is freed.
    for (auto* card : cards_) {
        card->reference();
        // On the first placement the cards have no parent and there is nothing to remove.
        if (card->get_parent()) grid_->remove(*card);
    }
    std::vector<GridCell> cells;
    // The remainder is the column and the quotient the row: with three columns, card 5 goes to
    // column 2 of row 1, and card 6 to column 0 of row 2.
    for (std::size_t i = 0; i < cards_.size(); ++i) cells.push_back({cards_[i], int(i) % columns, int(i) / columns});
    attachInReadingOrder(*grid_, std::move(cells));
    // Given back only now that the grid holds the cards again; released earlier, a card just
    // removed would be destroyed.
    for (auto* card : cards_) card->unreference();
    grid_->show_all();
}

}  // namespace carrimo
