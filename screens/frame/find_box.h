// Find anything: one search box over the page (Ctrl+K, the top bar's field or
// button) over the references of the signed-in customer, read once per
// sign-in in the background at the first need and kept in memory only.
//
// Identity keys: find-box (the field), find-results (the list), a result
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

// A result's text (a line, and the field that matched on a second one when
// it is another), drawn over its own layout with the match as attributes:
// its size follows from its number of lines alone, so a keystroke that
// rewrites it only draws it again (a label would be measured again, and the
// whole box with it). The row around it carries the spoken name.
class FindResultText : public Gtk::DrawingArea {
public:
    const std::string& text() const { return text_; }
    const Pango::AttrList& attributes() const { return attributes_; }
    void setText(const std::string& text);
    void setAttributes(Pango::AttrList attributes);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }
    void get_preferred_width_vfunc(int& minimum, int& natural) const override { minimum = natural = 0; }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
        get_preferred_width_vfunc(minimum, natural);
    }
    void get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const override {
        get_preferred_height_vfunc(minimum, natural);
    }
    void on_style_updated() override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    void ensureLayout();
    std::string text_;
    Pango::AttrList attributes_;
    Glib::RefPtr<Pango::Layout> layout_;
    int lines_ = 1;
    int lineHeight_ = 0;
};

class FindBox {
public:
    // Results kept per kind.
    static constexpr std::size_t kShown = 8;

    // The box points at the top of `over` (the frame, a page stack whose
    // back action closes the box first).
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
    Gtk::Popover& popover() { return popover_; }
    Gtk::Entry& field() { return field_; }
    Gtk::ListBox& results() { return list_; }
    // The shown results, in list order, as (kind, entry of the index).
    std::vector<std::pair<FindKind, std::size_t>> shown() const;
    // Opens a shown result (as Enter on its row does).
    void activate(std::size_t position);

private:
    // What a result's label highlights (bytes into its text).
    struct Look {
        std::size_t start = 0, length = 0;            // the match
        std::size_t quietStart = 0, quietLength = 0;  // the matched field's name
        bool operator==(const Look&) const = default;
    };
    struct Slot {
        Gtk::ListBoxRow* row = nullptr;
        FindResultText* label = nullptr;
        std::string text;
        Look look{0, 1, 0, 0};  // none shown yet
        FindKind kind = FindKind::Transport;
        std::size_t entry = 0;
        std::string key;  // the identity key shown
        bool used = false;
    };
    void build();
    void applyTexts();
    void search();
    void showStatus();
    void placeHeadings();
    void fill(Slot& slot, FindKind kind, const FindHit& hit);
    bool onFieldKey(GdkEventKey* event);
    bool onListKey(GdkEventKey* event);
    void onClosed();

    PageStack& over_;
    FindDestinations to_;
    std::string lingua_;
    std::unique_ptr<FindData> data_;
    Gtk::Popover popover_;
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
    Gtk::ListBox list_;
    std::vector<Slot> slots_;
    std::array<std::size_t, kFindKinds> totals_{};
    std::array<std::unique_ptr<Gtk::Label>, kFindKinds> headings_;
    std::array<Gtk::ListBoxRow*, kFindKinds> headingRow_{};  // the row each heading is above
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
