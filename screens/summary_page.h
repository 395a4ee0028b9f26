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
#include "screens/kit_widgets.h"
#include "screens/pie.h"
#include "screens/screen_table.h"
#include "services/client_service.h"

namespace carrimo {

double chartValue(std::optional<std::string_view> text);

// A money card's text: the amount (absent or empty is zero) rounded to cents,
// halves away from zero, in the language's euro layout. Throws FormatError for
// text that is not an amount.
std::string summaryEuros(std::optional<std::string_view> text, std::string_view lingua);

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

struct SummaryState {
    enum class Phase { Pending, Failed, Ready };
    Phase phase = Phase::Pending;
    Row summary;
    std::vector<Row> charts;
    // Money card texts, made when the answer arrived (level "7" only).
    std::string debt, unbilled;
    // Requests sent by this screen.
    unsigned requests = 0;
};

class SummaryPage : public PageScaffold, public SessionScreen {
public:
    static constexpr int kThreeColumnsFrom = 700;

    SummaryPage(Session session, std::function<void()> back, std::function<void(int)> open);
    ~SummaryPage() override;

    // Asks the service again; only the newest answer is shown.
    void refresh();
    // Another record from the frame: texts switch at once; another language reads again.
    void setSession(Session session) override;

    const SummaryState& state() const { return state_; }
    const Session& session() const { return session_; }
    int columns() const { return columns_; }

private:
    Task<void> load(Generation::Ticket ticket, LiveToken alive, Session session);
    void applyTexts();
    void showBody();
    void placeCards(int columns);

    Session session_;
    std::function<void()> back_;
    std::function<void(int)> open_;
    SummaryState state_;
    Generation generation_;
    Liveness liveness_;
    int columns_ = 0;
    Gtk::Button* backButton_ = nullptr;
    Gtk::Button* refreshButton_ = nullptr;
    Gtk::Grid* grid_ = nullptr;
    std::vector<Gtk::Widget*> cards_;
};

}  // namespace carrimo
