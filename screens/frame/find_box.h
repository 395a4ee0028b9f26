// Find anything: one search box over the page (Ctrl+K, the top bar's field or
// button) over the references of the signed-in customer, read once per
// sign-in in the background at the first need and kept in memory only.
//
// Identity keys: find-panel (the box), find-box (the field), find-results
// (the list), a result
// find-result-<kind>-<number> (kinds transport, request, document), its
// group's heading find-group-<kind>, find-progress (the loading line),
// find-error-<part> and find-retry-<part> (parts history, requests, debt,
// statement), find-none (nothing found); in the top bar find-field (wide)
// or find-open (compact).
#pragma once

#include <gtkmm.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/focus_return.h"
#include "screens/kit/free_later.h"
#include "screens/frame/find_results.h"
#include "services/calendar_date.h"
#include "services/find_index.h"

namespace carrimo {

class PageStack;

// What the box searches, read part by part: the transports of the last 12
// months, the drafts and confirmed requests and, for level "7", the
// outstanding documents and the statement of the last 12 months.
enum class FindPart : std::uint8_t { History, Requests, Debt, Statement };
inline constexpr std::size_t kFindParts = 4;
std::string_view findPartWord(FindPart part);  // "history", "requests", "debt", "statement"

enum class FindPhase : std::uint8_t { Idle, Pending, Failed, Ready, Skipped };

class FindData {
public:
    // Reads one part's rows; by default through the facades.
    using Fetch = std::function<Task<std::vector<Row>>(Session, FindPart, CalendarDate today)>;
    static Task<std::vector<Row>> fetchFromService(Session session, FindPart part, CalendarDate today);

    explicit FindData(Session session, Fetch fetch = &FindData::fetchFromService);
    ~FindData();
    FindData(const FindData&) = delete;
    FindData& operator=(const FindData&) = delete;

    // Starts the reads not started yet (the first need).
    void need();
    // Reads every part again (F5 in the box); what was read stays searchable
    // until the new rows of its part arrive.
    void refresh();
    void retry(FindPart part);

    FindPhase phase(FindPart part) const { return phases_[std::size_t(part)]; }
    bool loading() const;
    const FindIndex& index() const { return index_; }
    const Session& session() const { return session_; }
    // Told after each change of a part's phase or rows.
    sigc::signal<void()>& signal_changed() { return changed_; }

private:
    void start(FindPart part);
    Task<void> read(FindPart part, Generation::Ticket ticket, LiveToken alive);
    void rebuild();

    Session session_;
    Fetch fetch_;
    std::array<FindPhase, kFindParts> phases_{};
    std::array<std::vector<Row>, kFindParts> rows_;
    std::array<Generation, kFindParts> generations_;
    FindIndex index_;
    Liveness liveness_;
    sigc::signal<void()> changed_;
};

// Where Enter takes a result: the frame opens it.
struct FindDestinations {
    std::function<void(const Row&)> transport;  // a transport's detail ("Agenda")
    std::function<void(const Row&)> draft;      // a draft's continue page
    std::function<void(const Row&)> confirmed;  // a confirmed request's transport ("Agenda")
    std::function<void(const Row&)> document;   // the statement filtered to the document
};

class FindBox {
public:
    // Results kept per kind.
    static constexpr std::size_t kShown = 8;

    // The box lies over the top of `over` (the frame, a page stack whose
    // back action closes the box first), in a panel of the nearest overlay
    // holding it (the window's root).
    FindBox(PageStack& over, Session session, FindDestinations to, FindData::Fetch fetch = &FindData::fetchFromService);
    ~FindBox();
    FindBox(const FindBox&) = delete;
    FindBox& operator=(const FindBox&) = delete;

    // Opens the box (reading the data at the first need) with `text` typed.
    void open(const std::string& text = {});
    void close();
    bool isOpen() const { return open_; }
    // The frame's keys while the box is open: F5 reads again, Ctrl+K selects
    // the field's text; true when the key was one of them.
    bool key(GdkEventKey* event);
    // The language of the box's texts.
    void setLingua(std::string lingua);

    FindData& data() { return *data_; }
    // The panel holding the field, the status lines and the results.
    Gtk::Widget& panel() { return panel_; }
    Gtk::Entry& field() { return field_; }
    FindResultList& results() { return results_; }
    // The shown results, in list order, as (kind, entry of the index).
    std::vector<std::pair<FindKind, std::size_t>> shown() const;
    // Opens a shown result (as Enter on its row does).
    void activate(std::size_t position);

private:
    struct Slot {
        FindKind kind = FindKind::Transport;
        std::size_t entry = 0;
        bool used = false;
    };
    void build();
    void applyTexts();
    void search();
    void showStatus();
    void placeHeadings();
    void fill(std::size_t at, FindKind kind, const FindHit& hit);
    bool onFieldKey(GdkEventKey* event);
    bool onListKey(GdkEventKey* event);
    void onClosed();
    bool place(Gtk::Widget* child, Gdk::Rectangle& where);
    bool onPress(GdkEventButton* event);
    void grab(bool on);

    // The focus goes round inside the panel while it is open, as in a popup.
    class Panel : public Gtk::Box {
    public:
        Panel() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {}

    protected:
        bool on_focus(Gtk::DirectionType direction) override;
    };

    PageStack& over_;
    FindDestinations to_;
    std::string lingua_;
    std::unique_ptr<FindData> data_;
    // A panel of the window, not a popup: a change of its height moves no
    // window of its own (a popup's shape is redrawn on every allocation).
    Panel panel_;
    Gtk::Overlay* host_ = nullptr;
    sigc::connection placing_;
    sigc::connection active_;
    sigc::connection unmapped_;
    bool grabbed_ = false;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
    Gtk::Entry field_;
    Gtk::Box progress_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Spinner spinner_;
    Gtk::Label progressText_;
    Gtk::Box errors_{Gtk::ORIENTATION_VERTICAL, 4};
    std::vector<std::unique_ptr<Gtk::Box>> errorLines_;
    FreeLater retired_;
    Gtk::Label none_;
    Gtk::ScrolledWindow scroller_;
    FindResultList results_{kShown * kFindKinds};
    std::vector<Slot> slots_;
    std::array<std::size_t, kFindKinds> totals_{};
    FocusReturn opener_;
    unsigned layer_ = 0;
    bool open_ = false;
    bool leaving_ = false;  // a result is being opened: the focus goes to it, not back
    sigc::connection changed_;
};

// The top bar's way into the box: a search field (wide) or an icon button
// (compact); `open` is called with what was typed into the field.
std::unique_ptr<Gtk::Widget> makeFindTrigger(bool wide, const std::string& lingua,
                                             std::function<void(std::string)> open);

}  // namespace carrimo
