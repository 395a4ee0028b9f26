// The customer's transports in two modes: the agenda (one month with its
// calendar) and the history (a free range with the filter panel). Filters
// only re-filter the list already received; a reload keeps them.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/documents_action.h"
#include "screens/kit/export.h"
#include "screens/kit/fields.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/responsive_list.h"
#include "screens/kit/page_scaffold.h"
#include "screens/frame/screen_registry.h"
#include "services/transport_search.h"

namespace carrimo {

class MonthCalendar;

// What the screen keeps between reloads.
struct TransportHistoryState {
    bool agenda = false;
    std::string initialStatus;  // "" for the agenda, "F" for the history
    DateRange range;
    TransportFilter filter;
    // The three text inputs as typed (the filter holds their values).
    std::string searchInput, numberInput, guideInput;
};

// A finished list request: the rows in answer order and, per row, what the
// filters compare (made once, so a keystroke reads no row and builds no text).
struct TransportHistoryData {
    std::vector<Row> rows;
    TransportKeyList keys;
    std::vector<StatusEntry> statuses;
};

// Where the list comes from; the service unless a caller replaces it.
using TransportHistoryFetch = std::function<Task<std::vector<Row>>(const Session&, const DateRange&)>;

struct TransportHistoryOptions {
    CalendarDate today = carrimo::today();
    TransportHistoryFetch fetch{};
    // How "Save documents" fetches (tests trust their own server's certificate).
    BulkDocumentsOptions documents{};
};

// The two lists of the transports screen: the agenda (any status) and the
// history (opening on the finished ones, "F").
enum class TransportList { Agenda, History };

class TransportHistoryPage : public PageScaffold, public ScreenBase {
public:
    static constexpr int kTableFrom = 700;           // list width
    static constexpr int kCalendarBesideFrom = 780;  // body width
    static constexpr int kCalendarAboveFrom = 520;   // body height
    static constexpr int kCardsPerStep = 40;         // cards made at a time while scrolling
    // The layout's numbers, used by the screen and its tests. The history's
    // column has kHistoryMargin around it; the agenda's frame kAgendaMargin,
    // with the calendar kCalendarWidth wide and kCalendarGap from the list
    // beside it, or kCalendarAboveHeight high and kAgendaSpacing from it above.
    static constexpr int kHistoryMargin = 16;
    static constexpr int kAgendaMargin = 12;
    static constexpr int kCalendarWidth = 320;
    static constexpr int kCalendarGap = 12;
    static constexpr int kCalendarAboveHeight = 360;
    static constexpr int kAgendaSpacing = 8;

    enum class AgendaLayout { None, Beside, Above, Button };

    TransportHistoryPage(const ScreenInputs& in, TransportList list, TransportHistoryOptions options = {});
    ~TransportHistoryPage() override;

    // Asks the service again for the current range; only the newest answer is shown.
    void reload();

    const TransportHistoryState& state() const { return state_; }
    LoadPhase phase() const { return body_.phase(); }
    unsigned requests() const { return body_.requests(); }
    // The received rows (empty unless the list has arrived).
    const std::vector<Row>& rows() const;
    // Positions of the listed rows after the filters, in list order.
    const std::vector<std::size_t>& listed() const { return listed_; }
    AgendaLayout agendaLayout() const { return layout_; }
    // The table (at 700 pixels of list width and more) rather than the cards.
    bool showsTable() const { return tableShown_; }
    DataTable* table() const;
    // The file the export writes: the listed rows as CSV.
    std::string csv() const;
    // "Save documents" (history-documents, agenda-documents).
    DocumentsAction& documents() { return *documents_; }
    // The rows whose documents it saves now: the selected ones, or what is listed.
    std::vector<Row> documentRowsNow();

    // A transport was opened (its "Agenda"), before its detail is shown.
    sigc::signal<void(std::string)>& signal_opened() { return opened_; }

private:
    struct View;

    void sessionChanged(bool otherLanguage) override;
    void applyTexts();
    std::unique_ptr<Gtk::Widget> content(const TransportHistoryData& data);
    Gtk::Widget& filterPanel();
    Gtk::Widget& listColumn();
    void arrangeAgenda();
    std::vector<TableColumn> columns();
    void applyFilter();
    void showListed();
    std::unique_ptr<Gtk::Widget> card(std::size_t row);
    std::unique_ptr<Gtk::Widget> placeBlock(const Row& row, std::string_view side, bool centred);
    void fillStatusChoice();
    void onStatusChosen();
    void onSearchPressed();
    void onClearPressed();
    void onDayChosen(CalendarDate day);
    void onMonthShown(int year, int month);
    void pickBound(bool start);
    void pickAgendaDay();
    void updateHeading();
    void openTransport(std::size_t row);

    std::function<void()> back_;
    TransportHistoryOptions options_;
    std::string key_;
    TransportHistoryState state_;
    LoadingBody<TransportHistoryData> body_;
    std::vector<std::size_t> listed_;
    AgendaLayout layout_ = AgendaLayout::None;
    bool tableShown_ = false;
    bool listPlaced_ = false;  // the list's width has chosen table or cards
    bool quiet_ = false;  // inputs set by the screen itself, not typed
    std::unique_ptr<View> view_;
    std::unique_ptr<ListActions> actions_;
    std::unique_ptr<DocumentsAction> documents_;
    sigc::signal<void(std::string)> opened_;
};

}  // namespace carrimo
