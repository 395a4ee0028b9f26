// The home summary: counters of the last 30 days that open their lists,
// money amounts for full-access users, when the figures were computed, and
// three cargo pie charts.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/cards.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/width_watch.h"
#include "screens/kit/pie.h"
#include "screens/kit/print.h"
#include "screens/frame/screen_registry.h"
#include "services/client_service.h"

namespace carrimo {

double chartValue(std::optional<std::string_view> text);

// A money card's text: the amount (absent or empty is zero) rounded to cents,
// halves away from zero, in the language's euro layout. Throws FormatError for
// text that is not an amount.
std::string summaryEuros(std::optional<std::string_view> text, std::string_view lingua);

// A cargo chart's figures, as its card and its printed page show them: the
// values in row order, their total, the total's text for the disc (three
// decimals for weights, none for counts) and a legend line for each row of a
// value above 0, keeping its position's colour.
struct ChartFigures {
    std::vector<double> values;
    double total = 0;
    std::string centre;
    std::vector<PieLegendLine> legend;
};
ChartFigures chartFigures(const std::vector<Row>& rows, bool weight, const std::string& lingua);

// One cargo chart in its white card.
class CargoChart : public Card {
public:
    static constexpr int kSideBySideFrom = 500;
    static constexpr int kPie = 148;
    static constexpr int kDisc = 94;
    CargoChart(std::string lingua, std::string title, std::string emptyText, std::vector<Row> rows, bool weight);

    double total() const { return total_; }
    bool sideBySide() const { return sideBySide_; }
    PiePainter* pie() const { return pie_; }

private:
    void arrange(bool sideBySide);

    double total_ = 0;
    bool sideBySide_ = false;
    PiePainter* pie_ = nullptr;
    WidthWatch* row_ = nullptr;
    Gtk::Widget* pieBox_ = nullptr;
};

// What a finished summary request brought.
struct SummaryData {
    Row summary;
    std::vector<Row> charts;
    // Money card texts, made when the answer arrived (full access only).
    std::string debt, unbilled;
};

struct SummaryState {
    using Phase = LoadPhase;
    Phase phase = Phase::Pending;
    // Requests sent by this screen.
    unsigned requests = 0;
};

// The worked example of a data screen: the screen base holds the record and
// its language, the loading body the request and its three phases; the
// screen itself only fetches, builds its content and switches its texts.
class SummaryPage : public PageScaffold, public ScreenBase {
public:
    static constexpr int kThreeColumnsFrom = 700;

    explicit SummaryPage(const ScreenInputs& in);

    // Asks the service again; only the newest answer is shown.
    void refresh();

    SummaryState state() const { return {body_.phase(), body_.requests()}; }
    // The printed summary: the counters, the amounts, when they were computed and the charts.
    PrintDocument printDocument() const;
    PrintAction& printAction() { return *print_; }
    int columns() const { return columns_; }

private:
    // Another record from the frame: texts switch at once; another language reads again.
    void sessionChanged(bool otherLanguage) override;
    void applyTexts();
    std::unique_ptr<Gtk::Widget> content(const SummaryData& data);
    void placeCards(int columns);

    std::function<void()> back_;
    std::function<void(ScreenId)> open_;
    LoadingBody<SummaryData> body_;
    int columns_ = 0;
    Gtk::Button* backButton_ = nullptr;
    Gtk::Button* refreshButton_ = nullptr;
    std::unique_ptr<PrintAction> print_;
    Gtk::Grid* grid_ = nullptr;
    std::vector<Gtk::Widget*> cards_;
};

}  // namespace carrimo
