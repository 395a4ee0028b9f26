/*
 * Lists the transports of a date range as a table or as cards, in two forms: an agenda with a
 * month calendar and a history with a filter panel. A load fetches the rows of the range, derives
 * their search keys and status entries, and content() then builds a fresh View around that result.
 * Filtering works on row indexes, not on copies of rows: applyFilter() fills listed_, and the
 * list, the print, the CSV and the documents action all start from it. Changing the range needs
 * reload(), while a change of day, status or typed text needs applyFilter() alone. What the user
 * has set lives in state_, so it outlasts the widgets, which are replaced with the View.
 */
#include "screens/transport_history_page.h"

#include <algorithm>

#include "screens/kit/country_label.h"
#include "screens/kit/identity.h"
#include "screens/kit/calendar.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/transport_detail_page.h"
#include "screens/kit/theme.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "screens/kit/states.h"
#include "screens/kit/width_watch.h"
#include "services/bulk_documents_rules.h"
#include "services/client_service.h"
#include "services/csv_export.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"
#include "texts/status_texts.h"

namespace carrimo {

namespace {

// The bounds given to the month calendar and to both date pickers, so all three offer the same
// span.
constexpr CalendarDate kFirstDate{2000, 1, 1};
constexpr CalendarDate kLastDate{2100, 1, 1};
// The height of a table row.
constexpr int kTableRowHeight = 100;

// "#" and the transport's number (appended, not "#" + …: GCC 12 at -O3
// warns wrongly about the operator form).
std::string numberText(const Row& row) {
    std::string text = "#";
    text += row.get("Agenda");
    return text;
}

// The label is managed, so the container it is packed into owns it. Ellipsizing lets a long name
// be cut off instead of forcing a card wider.
Gtk::Label& smallLabel(const std::string& text, bool muted) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->get_style_context()->add_class("carrimo-small");
    if (muted) label->get_style_context()->add_class("carrimo-muted");
    return *label;
}

// The calendar's card: beside the list it asks for exactly its width, so
// the list, not empty space, takes what is left.
class CalendarCard : public Card {
public:
    CalendarCard() : Card(0) {}
    // A width of zero or less returns the card to its own natural width. GTK caches size requests,
    // so the new width would go unseen without the queued resize.
    void setWidth(int width) {
        width_ = width;
        queue_resize();
    }

protected:
    // Changes the natural width alone, and never below the minimum, since GTK expects natural to
    // be at least minimum. With a minimum of 300, a width of 340 asks for 340, and a width of 280
    // asks for 300.
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        Card::get_preferred_width_vfunc(minimum, natural);
        if (width_ > 0) natural = std::max(minimum, width_);
    }

private:
    int width_ = -1;
};

}  // namespace

// The widgets of the shown list; replaced with every new body.
struct TransportHistoryPage::View {
    // Agenda
    WidthWatch* root = nullptr;
    // The pointers of this group stay null in the history list, and those of the next group stay
    // null in the agenda; code that serves both lists has to check them, as updateHeading() does.
    Gtk::Box* frame = nullptr;
    CalendarCard* calendarCard = nullptr;
    MonthCalendar* calendar = nullptr;
    Gtk::Button* picker = nullptr;
    Gtk::Label* heading = nullptr;
    // History
    Gtk::Button* start = nullptr;
    Gtk::Button* end = nullptr;
    // The entries show text whose lasting copy is in state_, which is how a half-typed filter
    // survives a new View.
    LabelledField* number = nullptr;
    LabelledField* guide = nullptr;
    LabelledField* search = nullptr;
    LabelledChoice* status = nullptr;
    // Both
    Gtk::Widget* column = nullptr;
    ResponsiveList* list = nullptr;
    // Whether table or cards is known: until the list's width has chosen
    // once, neither is filled, so the first load never builds the one not
    // shown. A reload fills the one shown before at once.
    bool placed = false;
    // Borrowed from the result passed to content(). Its rows and keys run in parallel: index r
    // means the same transport in both, and listed_ holds such indexes.
    const TransportHistoryData* data = nullptr;
    // The last few filters and what they listed, newest first (the first is
    // what the screen lists now): typing on narrows the first, and erasing
    // what was just typed takes back what was listed before, without a search.
    std::vector<std::pair<TransportFilter, std::vector<std::size_t>>> recent;
};

// The order in the body matters: the state and the fetch function must be set before reload() uses
// them, and the actions and the print must exist before applyTexts() names them.
TransportHistoryPage::TransportHistoryPage(const ScreenInputs& in, TransportList list, TransportHistoryOptions options)
    : ScreenBase(in.session),
      back_(in.back),
      options_(std::move(options)),
      key_(list == TransportList::Agenda ? "agenda" : "history"),
      body_(
          *this, key_, [this](const TransportHistoryData& data) { return content(data); },
          [this] { return RequestTexts(lingua())["readError"]; },
          [this] { return RequestTexts(lingua())["retry"]; }) {
    const bool agenda = list == TransportList::Agenda;
    state_.agenda = agenda;
    // The agenda starts without a status, the history with "F"; initialStatusCode() turns this
    // into the code the filter uses, and reload() passes the same value to statusEntries().
    state_.initialStatus = agenda ? "" : "F";
    state_.range = initialRange(agenda, options_.today);
    state_.filter.status = initialStatusCode(agenda, state_.initialStatus);
    // A fetch function given in the options replaces the service call. It is filled in here once,
    // so reload() can call it without checking.
    if (!options_.fetch)
        options_.fetch = [](const Session& s, const DateRange& range) -> Task<std::vector<Row>> {
            return ClientService(s).history(isoDate(range.start), isoDate(range.end));
        };
    setIdentity(*this, key_);
    body_.setErrorLook({.retry = ErrorLook::Retry::Text});
    actions_ = std::make_unique<ListActions>(topBar(), ListActions::Parts{.key = key_,
                                                                          .exportKey = key_ + "-export",
                                                                          .lingua = lingua(),
                                                                          .back = back_,
                                                                          .refresh = [this] { reload(); },
                                                                          .csv = [this] { return csv(); }});
    // The rows are asked for through a callback when they are needed, so the action works with the
    // filter and selection of that moment, not with those at construction.
    documents_ = std::make_unique<DocumentsAction>(
        *this, DocumentsAction::Parts{.key = key_ + "-documents",
                                      .session = session(),
                                      .rows = [this] { return documentRowsNow(); },
                                      .options = options_.documents});
    print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(), key_ + "-print",
                                           [this] { return printDocument(); });
    applyTexts();
    reload();
}

// Defaulted here because View is a complete type only in this source file, and deleting the one
// view_ owns needs the complete type.
TransportHistoryPage::~TransportHistoryPage() = default;

// Null while there is no view, as between reload() and the next content(), so callers have to
// check it.
DataTable* TransportHistoryPage::table() const { return view_ && view_->list ? view_->list->table() : nullptr; }

// The static empty vector gives the reference something to refer to before a load has brought a
// value. Otherwise it points into the loaded result, so a caller that needs a row beyond a reload
// has to copy it.
const std::vector<Row>& TransportHistoryPage::rows() const {
    static const std::vector<Row> none;
    return body_.value() ? body_.value()->rows : none;
}

// Renames the parts that outlive a View: the top bar, its actions and the print. Texts inside the
// body are set while it is built, which is why another language also needs a reload.
void TransportHistoryPage::applyTexts() {
    RequestTexts request(lingua());
    ClientTexts texts(lingua());
    topBar().setTitle(state_.agenda ? texts["agenda"] : texts["history"]);
    actions_->setTexts(lingua(), request["back"], request["refresh"], state_.agenda ? texts["agenda"] : texts["history"]);
    print_->setLanguage(lingua());
}

// Can be called before the rows have arrived: listed_ is then empty, so the column callbacks,
// which read through view_, have no row to be called for.
PrintDocument TransportHistoryPage::printDocument() {
    RequestTexts request(lingua());
    ClientTexts texts(lingua());
    // The dates read, then the filters as set.
    std::string filters = isoDate(state_.range.start) + " \u2013 " + isoDate(state_.range.end);
    // Empty values leave no trace, and an empty label prints the value alone. A range with day
    // 2024-05-07 and number 123 ends in " · 2024-05-07 · OS: 123".
    auto add = [&](const std::string& label, const std::string& value) {
        if (value.empty()) return;
        filters += " \u00b7 " + (label.empty() ? value : label + ": " + value);
    };
    if (state_.filter.day) add("", isoDate(*state_.filter.day));
    // The filter holds a status code; the reader should see its label, so it is looked up among
    // the loaded entries. With every status shown nothing is added.
    if (body_.value())
        for (const auto& entry : body_.value()->statuses)
            if (!state_.filter.status.empty() && entry.code == state_.filter.status) add(texts["status"], entry.label);
    // Prints the three inputs as they were typed, not the converted values the filter compares
    // with.
    add(request["search"], state_.searchInput);
    add("OS", state_.numberInput);
    add(request["guide"], state_.guideInput);
    // The same columns as on screen, over the listed rows in their listed order, so the paper
    // follows the current filter.
    return tablePrint(columns(), listed_, printHeader(session(), state_.agenda ? texts["agenda"] : texts["history"], filters),
                      lingua());
}

// Reads the range in state_ afresh. Whoever changes the range has to call this, since the filter
// can pick only from rows already read.
void TransportHistoryPage::reload() {
    // Dropped before the load starts: the View points into the old rows and widgets, and the
    // indexes in listed_ mean nothing for the new rows. Until content() runs again, the filter and
    // button handlers find no view and return.
    view_.reset();
    listed_.clear();
    layout_ = AgendaLayout::None;
    // The task gets its own copies of the fetch function, session, range and status and does not
    // capture the page, so a later change to state_ cannot alter a load under way.
    body_.load([fetch = options_.fetch, session = session(), range = state_.range,
                initial = state_.initialStatus]() -> Task<TransportHistoryData> {
        TransportHistoryData data;
        data.rows = co_await fetch(session, range);
        // Built from the rows in their order, so the rows must not be sorted or thinned out after
        // this step.
        data.keys = TransportKeyList(data.rows);
        // The labels are made here in the session's language and stored with the data, so they
        // change language only with a new load.
        data.statuses = statusEntries(data.rows, initial, StatusTexts(sessionLingua(session)));
        co_return data;
    });
}

// The documents action keeps a session of its own and has to be handed the new one. Only another
// language costs a new read; otherwise the body is just shown again.
void TransportHistoryPage::sessionChanged(bool otherLanguage) {
    documents_->setSession(session());
    applyTexts();
    if (otherLanguage)
        reload();
    else
        body_.show();
}

// ---------------------------------------------------------------- building

std::unique_ptr<Gtk::Widget> TransportHistoryPage::content(const TransportHistoryData& data) {
    // Made before any widget, because filterPanel(), listColumn() and the column callbacks all
    // store into or read from view_.
    view_ = std::make_unique<View>();
    view_->data = &data;
    // listPlaced_ belongs to the page, not to the View, so a rebuilt body already knows whether
    // table or cards were shown last.
    view_->placed = listPlaced_;
    // A page already laid out (the answer came after its progress showed)
    // tells by its own width which of table and cards the list will be; its
    // width watch still has the last word.
    if (!listPlaced_ && get_allocated_width() > 1) {
        // GTK gives a widget that was never laid out a width of 1, hence the check above. The
        // estimate takes off what will stand beside the list: both margins and, in an agenda wide
        // enough for it, the calendar and its gap.
        const int width = get_allocated_width();
        const int list = !state_.agenda                 ? width - 2 * kHistoryMargin
                         : width >= kCalendarBesideFrom ? width - 2 * kAgendaMargin - kCalendarWidth - kCalendarGap
                                                        : width - 2 * kAgendaMargin;
        // Must use the same limit as the list's own tableFrom; with another one the list would
        // fill one form here and switch to the other at its first layout.
        tableShown_ = list >= kTableFrom;
        view_->placed = true;
    }
    // The new widgets have not been arranged yet. With the old value kept, arrangeAgenda() would
    // take the layout for unchanged, return early and leave both calendar and button hidden.
    layout_ = AgendaLayout::None;
    // A status no row has any more shows every status.
    state_.filter.status = keptStatusCode(state_.filter.status, data.statuses);

    std::unique_ptr<Gtk::Widget> body;
    if (state_.agenda) {
        // The outermost widget watches its own size, since the choice of layout depends on the
        // room the body really gets, not on the window's.
        auto root = std::make_unique<WidthWatch>(Gtk::ORIENTATION_VERTICAL, 0);
        setIdentity(*root, "agenda-body");
        view_->root = root.get();
        auto* frame = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kAgendaSpacing);
        frame->set_margin_start(kAgendaMargin);
        frame->set_margin_end(kAgendaMargin);
        frame->set_margin_top(kAgendaMargin);
        frame->set_margin_bottom(kAgendaMargin);
        frame->set_vexpand(true);
        view_->frame = frame;
        // The frame may be wider than the body for the moment between a shrink
        // and the narrower layout (a window restored from wide): clipped, never
        // holding the window wide.
        auto* clip = Gtk::make_managed<Gtk::ScrolledWindow>();
        // The external policy lets the window become narrower than the frame without showing a
        // scrollbar; vertically nothing scrolls here, so the height still follows the content.
        clip->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
        clip->set_shadow_type(Gtk::SHADOW_NONE);
        clip->add(*frame);
        // GTK wraps a child that cannot scroll by itself in a viewport, which draws a shadow of
        // its own; both have to be turned off.
        if (auto* viewport = dynamic_cast<Gtk::Viewport*>(clip->get_child())) viewport->set_shadow_type(Gtk::SHADOW_NONE);
        root->pack_start(*clip, Gtk::PACK_EXPAND_WIDGET);

        auto* card = Gtk::make_managed<CalendarCard>();
        setIdentity(*card, "agenda-calendar-card");
        card->get_style_context()->add_class("carrimo-calendar-card");
        // The list, not the calendar, takes the room left over.
        card->set_hexpand(false);
        card->set_halign(Gtk::ALIGN_FILL);
        auto* calendar = Gtk::make_managed<MonthCalendar>(lingua(), pickerStart(state_.filter.day, state_.range.start),
                                                          kFirstDate, kLastDate);
        // The calendar shows the range's month even when the range starts on another day.
        if (!state_.filter.day) calendar->showMonth(state_.range.start.y, state_.range.start.m);
        setIdentity(*calendar, "agenda-calendar");
        // Connected after showMonth(), so setting the month while building cannot reach
        // onMonthShown(), which would reload and build the body again.
        calendar->signal_selected().connect([this](CalendarDate d) { onDayChosen(d); });
        calendar->signal_month_changed().connect([this](int y, int m) { onMonthShown(y, m); });
        card->pack_start(*calendar, Gtk::PACK_SHRINK);
        view_->calendar = calendar;
        view_->calendarCard = card;
        frame->pack_start(*card, Gtk::PACK_SHRINK);

        // Stands in for the calendar where there is no room for it. Its text is never updated in
        // place: the ways to change the range end in reload(), which makes a new button.
        auto* picker = Gtk::make_managed<Gtk::Button>();
        auto* pickerRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        auto* icon = Gtk::make_managed<Gtk::Image>();
        setIcon(*icon, "x-office-calendar-symbolic", Gtk::ICON_SIZE_BUTTON);
        pickerRow->pack_start(*icon, Gtk::PACK_SHRINK);
        pickerRow->pack_start(*Gtk::make_managed<Gtk::Label>(rangeText(state_.range)), Gtk::PACK_SHRINK);
        pickerRow->set_halign(Gtk::ALIGN_CENTER);
        picker->add(*pickerRow);
        picker->get_style_context()->add_class("carrimo-outlined");
        picker->signal_clicked().connect([this] { pickAgendaDay(); });
        setIdentity(*picker, "agenda-range");
        view_->picker = picker;
        frame->pack_start(*picker, Gtk::PACK_SHRINK);

        view_->column = &listColumn();
        frame->pack_start(*view_->column, Gtk::PACK_EXPAND_WIDGET);
        // The layout only shows or hides the calendar and the button: nothing is re-packed.
        card->set_no_show_all(true);
        picker->set_no_show_all(true);
        // show_all() on the root passes over both widgets and what is inside them, so their
        // children are shown here. The widgets themselves stay hidden until arrangeAgenda() picks
        // one.
        card->show_all_children();
        picker->show_all_children();
        // Both watches ignore which side of the limit was reached, because the layout depends on
        // width and height together; arrangeAgenda() measures both again.
        root->onWidthAtLeast(kCalendarBesideFrom, [this](bool) { arrangeAgenda(); });
        root->onHeightAtLeast(kCalendarAboveFrom, [this](bool) { arrangeAgenda(); });
        root->show_all();
        body = std::move(root);
    } else {
        auto column = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
        setIdentity(*column, "history-body");
        column->set_margin_start(kHistoryMargin);
        column->set_margin_end(kHistoryMargin);
        column->set_margin_top(kHistoryMargin);
        column->set_margin_bottom(kHistoryMargin);
        column->pack_start(filterPanel(), Gtk::PACK_SHRINK);
        column->pack_start(listColumn(), Gtk::PACK_EXPAND_WIDGET);
        column->show_all();
        body = std::move(column);
    }
    // Comes last because it needs view_->list, which listColumn() sets. The new View remembers no
    // filters, so this goes through all rows once and fills the list.
    applyFilter();
    return body;
}

// Builds the history's filters from state_, so dates, typed text and status are back in place
// after a reload. Typing and choosing a status filter at once; the dates lead to a new read.
Gtk::Widget& TransportHistoryPage::filterPanel() {
    ClientTexts texts(lingua());
    RequestTexts request(lingua());
    auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    setIdentity(*panel, "history-filters");
    panel->get_style_context()->add_class("carrimo-filter-panel");

    auto* bounds = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    bounds->set_homogeneous(true);
    auto bound = [&](bool start) {
        auto* button = Gtk::make_managed<Gtk::Button>((start ? texts["start"] : texts["end"]) + "\n" +
                                                      isoDate(start ? state_.range.start : state_.range.end));
        // A button made from a text holds a label as its child; it has two lines here, the name
        // and the date, and justifying centres them on each other.
        if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child())) label->set_justify(Gtk::JUSTIFY_CENTER);
        button->get_style_context()->add_class("carrimo-outlined");
        button->signal_clicked().connect([this, start] { pickBound(start); });
        setIdentity(*button, start ? "history-start" : "history-end");
        bounds->pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
        return button;
    };
    view_->start = bound(true);
    view_->end = bound(false);
    panel->pack_start(*bounds, Gtk::PACK_SHRINK);

    // Makes one entry for one text in state_, chosen by a pointer to member, so the three entries
    // share one handler.
    auto field = [this](const Glib::ustring& label, const std::string& key, const std::string& text,
                        std::string TransportHistoryState::*input) {
        auto* f = Gtk::make_managed<LabelledField>();
        f->setLabel(label);
        // Set before the handler is connected, so restoring the text does not start a filter run
        // while the panel is half built.
        f->entry().set_text(text);
        setIdentity(f->entry(), key);
        f->entry().signal_changed().connect([this, f, input] {
            // Stored even when quiet_ is set, so state_ always matches the entry; quiet_ holds
            // back only the filtering.
            state_.*input = f->entry().get_text();
            if (quiet_) return;
            // The member pointer tells which part of the filter to renew. The free search goes
            // through searchValue(), the two identifiers through identifierValue(); the raw text
            // stays apart for the entry and the print.
            if (input == &TransportHistoryState::searchInput)
                state_.filter.search = searchValue(state_.searchInput);
            else if (input == &TransportHistoryState::numberInput)
                state_.filter.number = identifierValue(state_.numberInput);
            else
                state_.filter.guide = identifierValue(state_.guideInput);
            applyFilter();
        });
        return f;
    };
    auto* identifiers = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    identifiers->set_homogeneous(true);
    view_->number = field("OS", "history-os", state_.numberInput, &TransportHistoryState::numberInput);
    view_->guide =
        field(request["guide"], "history-guide", state_.guideInput, &TransportHistoryState::guideInput);
    identifiers->pack_start(*view_->number, Gtk::PACK_EXPAND_WIDGET);
    identifiers->pack_start(*view_->guide, Gtk::PACK_EXPAND_WIDGET);
    panel->pack_start(*identifiers, Gtk::PACK_SHRINK);

    auto* choices = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    choices->set_homogeneous(true);
    view_->status = Gtk::make_managed<LabelledChoice>();
    view_->status->setLabel(texts["status"]);
    styleFieldLabel(view_->status->label(), theme::MutedText);
    // Filled before its handler is connected; later refills, from Clear, depend on quiet_ instead.
    fillStatusChoice();
    view_->status->choice().signal_changed().connect([this] { onStatusChosen(); });
    choices->pack_start(*view_->status, Gtk::PACK_EXPAND_WIDGET);
    view_->search =
        field(request["search"], "history-search", state_.searchInput, &TransportHistoryState::searchInput);
    setEntryIcon(view_->search->entry(), "edit-find-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    choices->pack_start(*view_->search, Gtk::PACK_EXPAND_WIDGET);
    panel->pack_start(*choices, Gtk::PACK_SHRINK);

    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    actions->set_halign(Gtk::ALIGN_END);
    auto* clear = Gtk::make_managed<Gtk::Button>(request["clear"]);
    clear->get_style_context()->add_class("carrimo-text");
    clear->signal_clicked().connect([this] { onClearPressed(); });
    setIdentity(*clear, "history-clear");
    auto* search = Gtk::make_managed<Gtk::Button>(request["search"]);
    search->get_style_context()->add_class("carrimo-filled");
    search->signal_clicked().connect([this] { onSearchPressed(); });
    setIdentity(*search, "history-apply");
    actions->pack_start(*clear, Gtk::PACK_SHRINK);
    actions->pack_start(*search, Gtk::PACK_SHRINK);
    panel->pack_start(*actions, Gtk::PACK_SHRINK);
    return *panel;
}

// Makes the list and, in the agenda, the heading above it. The list is still empty on return;
// applyFilter() fills it once the body is complete.
Gtk::Widget& TransportHistoryPage::listColumn() {
    ClientTexts texts(lingua());
    RequestTexts request(lingua());
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column->set_vexpand(true);
    column->set_hexpand(true);

    if (state_.agenda) {
        auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        auto* heading = Gtk::make_managed<Gtk::Label>();
        heading->set_xalign(0);
        heading->set_ellipsize(Pango::ELLIPSIZE_END);
        styleLabel(*heading, theme::BrandNavy, 16, Pango::WEIGHT_BOLD);
        setIdentity(*heading, "agenda-heading");
        view_->heading = heading;
        header->pack_start(*heading, Gtk::PACK_EXPAND_WIDGET);
        auto* all = Gtk::make_managed<Gtk::Button>(request["all"]);
        all->get_style_context()->add_class("carrimo-text");
        // Drops the day and keeps the range: the whole month is already loaded, so filtering again
        // is enough and nothing is read.
        all->signal_clicked().connect([this] {
            state_.filter.day.reset();
            updateHeading();
            applyFilter();
        });
        setIdentity(*all, "agenda-all");
        header->pack_start(*all, Gtk::PACK_SHRINK);
        column->pack_start(*header, Gtk::PACK_SHRINK);
        // Must follow the assignment of view_->heading, without which it does nothing.
        updateHeading();
    }

    // Table and cards get the same row indexes, so opening a transport works alike from either.
    // The choice reported back is kept on the page: content() uses it for the next body,
    // documentRowsNow() to know whether a table selection counts.
    auto* list = Gtk::make_managed<ResponsiveList>(ResponsiveList::Parts{
        .key = key_,
        .tableFrom = kTableFrom,
        .columns = columns(),
        .card = [this](std::size_t r) -> Gtk::Widget& { return *Gtk::manage(card(r).release()); },
        .emptyText = texts["empty"],
        .cardsKey = key_ + "-cards",
        .cardsPerStep = kCardsPerStep,
        .tableMade =
            [this](DataTable& table) {
                table.onActivate([this](std::size_t r) { openTransport(r); });
                // Three lines a row, with room around them.
                table.setMinimumRowHeight(kTableRowHeight);
                table.fitToWidth();
                // Rows chosen for "Save documents": Ctrl+A, Shift+click.
                table.allowMultipleSelection();
            },
        .chosen =
            [this](bool table) {
                tableShown_ = table;
                listPlaced_ = true;
            }});
    list->set_vexpand(true);
    setIdentity(*list, key_ + "-list");
    list->makeAll();
    // Told before the first filling, so that a list whose form is already known can be filled
    // straight away instead of waiting for its first layout.
    if (view_->placed) list->assumeTable(tableShown_);
    view_->list = list;
    column->pack_start(*list, Gtk::PACK_EXPAND_WIDGET);
    return *column;
}

// The table's columns: cells read from the rows as they are drawn.
std::vector<TableColumn> TransportHistoryPage::columns() {
    ClientTexts texts(lingua());
    RequestTexts request(lingua());
    const bool agenda = state_.agenda;
    // Goes through view_ at the moment a cell is read and has no check of its own: it may be
    // called only while a view exists and with an index from listed_.
    auto rowOf = [this](std::size_t r) -> const Row& { return view_->data->rows[r]; };
    // Both places share this recipe; the side is the ending of the field names, as in "Cidade_"
    // plus side. Only the history adds the country, and its cell kind differs accordingly.
    auto place = [this, rowOf, agenda](std::string_view side) {
        // Copied into a string because the callbacks keep it long after this call, when a view of
        // the characters might no longer hold.
        std::string s(side);
        TableColumn c{.title = {},
                      .kind = agenda ? CellKind::Text : CellKind::Place,
                      .text = [rowOf, s](std::size_t r) { return rowOf(r).get("Cidade_" + s); },
                      .detail = [rowOf, s](std::size_t r) {
                          return rowOf(r).get("Nome_" + s) + "\n" + rowOf(r).get("Data_" + s);
                      },
                      .bold = true,  // the city; its name and date below keep their own weight
                      .width = 190};
        if (!agenda) c.country = [rowOf, s](std::size_t r) { return placeCountry(rowOf(r), s); };
        return c;
    };
    std::vector<TableColumn> columns;
    StatusTexts status(lingua());
    // One line of text and two of detail, status and guide, make up the three lines that
    // kTableRowHeight allows for.
    columns.push_back({.title = texts["transport"],
                       .text = [rowOf](std::size_t r) { return numberText(rowOf(r)); },
                       .detail = [rowOf, status](std::size_t r) {
                           return status.label(rowOf(r)) + "\n" + rowOf(r).get("Guia_Transporte");
                       },
                       .bold = true,
                       .width = 170});
    columns.push_back(place(kOrigin));
    // place() leaves the title empty, so it is set on the column just added.
    columns.back().title = request["origin"];
    columns.push_back(place(kDestination));
    columns.back().title = request["destination"];
    columns.push_back({.title = request["cargo"],
                       .text = [rowOf](std::size_t r) { return rowOf(r).get("Tipo_Carga_Descricao"); },
                       .width = 150});
    columns.push_back({.title = request["quantity"],
                       .text = [rowOf](std::size_t r) { return rowOf(r).get("Quantidade"); },
                       .width = 100});
    // The one column that may expand, so it takes the width the others leave over.
    columns.push_back({.title = texts["vehicle"] + " / " + texts["trailers"],
                       .text = [rowOf](std::size_t r) { return vehicleCell(rowOf(r)); },
                       .width = 170,
                       .expand = true});
    // The eye column's heading is blank on screen; a screen reader still hears what it holds.
    columns.push_back({.title = "",
                       .heading = texts["view"],
                       .kind = CellKind::IconButton,
                       .text = [view = texts["view"]](std::size_t) { return view; },
                       .icon = "view-reveal-symbolic",
                       .onPress = [this](std::size_t r) { openTransport(r); },
                       .width = 48});
    return columns;
}

// Width decides first: enough of it puts the calendar beside the list whatever the height. Only a
// narrower body asks for the height, to choose between the calendar above and the button.
void TransportHistoryPage::arrangeAgenda() {
    View& v = *view_;
    AgendaLayout layout = v.root->allocatedWidth() >= kCalendarBesideFrom   ? AgendaLayout::Beside
                          : v.root->allocatedHeight() >= kCalendarAboveFrom ? AgendaLayout::Above
                                                                            : AgendaLayout::Button;
    // Both watches call this, and a resize can cross a limit without changing the outcome, for
    // example in height while the calendar is beside the list. Returning here spares a needless
    // new layout.
    if (layout == layout_) return;
    layout_ = layout;
    const bool calendar = layout != AgendaLayout::Button;
    v.frame->set_orientation(layout == AgendaLayout::Beside ? Gtk::ORIENTATION_HORIZONTAL
                                                            : Gtk::ORIENTATION_VERTICAL);
    v.frame->set_spacing(layout == AgendaLayout::Beside ? kCalendarGap : kAgendaSpacing);
    // A size of -1 lifts the request again, so a width fixed for one layout does not linger in the
    // next.
    v.calendarCard->set_size_request(layout == AgendaLayout::Beside ? kCalendarWidth : -1,
                                     layout == AgendaLayout::Above ? kCalendarAboveHeight : -1);
    v.calendarCard->setWidth(layout == AgendaLayout::Beside ? kCalendarWidth : -1);
    // Beside the list the card keeps its own height at the top instead of being stretched to the
    // height of the list.
    v.calendarCard->set_valign(layout == AgendaLayout::Beside ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
    // Exactly one of the two is visible in any layout, so there is always a way to choose a day.
    v.calendarCard->set_visible(calendar);
    v.picker->set_visible(!calendar);
}

// ---------------------------------------------------------------- filtering

void TransportHistoryPage::applyFilter() {
    // On every way out below, listed_ equals the list stored first in recent, and that entry
    // belongs to the current filter. The narrowing step relies on this.
    if (!view_ || !view_->data) return;
    const auto& keys = view_->data->keys;
    auto& recent = view_->recent;
    auto known = std::find_if(recent.begin(), recent.end(), [this](const auto& r) { return r.first == state_.filter; });
    if (known != recent.end()) {
        // Moves the known filter to the front and keeps the order of the rest: with A, B, C
        // remembered, going back to C gives C, A, B.
        std::rotate(recent.begin(), known, known + 1);
        listed_ = recent.front().second;
    } else {
        const TransportMatch listed(state_.filter);
        // When the new filter can only remove rows, the ones listed now are checked instead of
        // all. From 5000 rows with 40 listed, one more typed letter costs 40 checks. Any other
        // change starts over from all keys.
        if (!recent.empty() && filterNarrows(recent.front().first, state_.filter)) {
            // Typing on: only rows listed now can still match.
            std::erase_if(listed_, [&](std::size_t r) { return !listed(keys[r]); });
        } else {
            // Goes through the keys in order, so the listed rows keep the order in which they were
            // fetched.
            listed_.clear();
            for (std::size_t r = 0; r < keys.size(); ++r)
                if (listed(keys[r])) listed_.push_back(r);
        }
        constexpr std::size_t kRecentFilters = 8;
        // The last entry is the one unused for longest; dropping it before the insertion keeps the
        // number at eight or fewer.
        if (recent.size() == kRecentFilters) recent.pop_back();
        recent.emplace(recent.begin(), state_.filter, listed_);
    }
    showListed();
}

// Passes the total along with the matching indexes, as the indexes alone do not tell how many rows
// were read.
void TransportHistoryPage::showListed() { view_->list->show(view_->data->rows.size(), listed_); }

// The index is a position among all loaded rows, not among the listed ones, so the card still
// opens the right transport after the filter has changed.
std::unique_ptr<Gtk::Widget> TransportHistoryPage::card(std::size_t index) {
    const Row& row = view_->data->rows[index];
    ClientTexts texts(lingua());
    auto card = std::make_unique<CardButton>([this, index] { openTransport(index); });
    // Named after the transport's number, not its position, so the name stays the same when
    // filtering moves the card.
    setIdentity(*card, key_ + "-card-" + row.get("Agenda"));

    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* number = Gtk::make_managed<Gtk::Label>(numberText(row));
    number->set_xalign(0);
    styleLabel(*number, theme::BrandNavy, 18, Pango::WEIGHT_ULTRABOLD);
    lines->pack_start(*number, Gtk::PACK_SHRINK);
    auto* status = Gtk::make_managed<Gtk::Label>(StatusTexts(lingua()).label(row));
    status->set_xalign(0);
    status->set_ellipsize(Pango::ELLIPSIZE_END);
    styleLabel(*status, theme::StatusText, 13, Pango::WEIGHT_BOLD);
    lines->pack_start(*status, Gtk::PACK_SHRINK);
    // Collects what the card's first lines say, for example "#123, status, guide"; an empty guide
    // adds neither a line nor a comma.
    std::string heard = numberText(row) + ", " + status->get_text();
    if (std::string guide = row.get("Guia_Transporte"); !guide.empty()) {
        lines->pack_start(smallLabel(guide, true), Gtk::PACK_SHRINK);
        heard += ", " + guide;
    }
    // A button does not expose the labels inside it: its name says what they say.
    if (auto accessible = card->get_accessible()) accessible->set_name(heard);
    top->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
    auto* view = Gtk::make_managed<Gtk::Button>();
    setButtonIcon(*view, "go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
    view->set_relief(Gtk::RELIEF_NONE);
    view->set_valign(Gtk::ALIGN_CENTER);
    nameIconButton(*view, texts["view"]);
    // The arrow is a button of its own inside the card, so it needs its own handler; it opens the
    // same transport as the card.
    view->signal_clicked().connect([this, index] { openTransport(index); });
    setIdentity(*view, key_ + "-view-" + row.get("Agenda"));
    top->pack_start(*view, Gtk::PACK_SHRINK);
    card->box().pack_start(*top, Gtk::PACK_SHRINK);
    card->box().pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);

    auto* places = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // release() gives up the unique pointer and manage() leaves the widget to its container, so it
    // is freed once, with the card.
    places->pack_start(*Gtk::manage(placeBlock(row, kOrigin, false).release()), Gtk::PACK_EXPAND_WIDGET);
    auto* arrow = Gtk::make_managed<Gtk::Image>();
    setIcon(*arrow, "go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
    arrow->set_valign(Gtk::ALIGN_CENTER);
    tintIcon(*arrow, theme::MutedText);
    places->pack_start(*arrow, Gtk::PACK_SHRINK);
    places->pack_start(*Gtk::manage(placeBlock(row, kDestination, false).release()), Gtk::PACK_EXPAND_WIDGET);
    places->set_homogeneous(false);
    card->box().pack_start(*places, Gtk::PACK_SHRINK);

    auto* cargo = Gtk::make_managed<Gtk::Label>(cargoLine(row));
    cargo->set_xalign(0);
    cargo->set_line_wrap(true);
    card->box().pack_start(*cargo, Gtk::PACK_SHRINK);
    if (std::string vehicle = vehicleLine(row); !vehicle.empty())
        card->box().pack_start(smallLabel(vehicle, true), Gtk::PACK_SHRINK);
    return card;
}

// One end of the journey: city, name and date. The agenda shows the city as a plain label that may
// wrap; the history puts the country with it, as its table does.
std::unique_ptr<Gtk::Widget> TransportHistoryPage::placeBlock(const Row& row, std::string_view side, bool) {
    std::string s(side);
    auto block = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    if (state_.agenda) {
        auto* city = Gtk::make_managed<Gtk::Label>(row.get("Cidade_" + s));
        city->set_xalign(0);
        city->set_line_wrap(true);
        styleLabel(*city, theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
        block->pack_start(*city, Gtk::PACK_SHRINK);
    } else {
        auto* place = Gtk::make_managed<CountryLabel>(placeCountry(row, side), row.get("Cidade_" + s));
        styleLabel(place->textLabel(), theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
        place->set_halign(Gtk::ALIGN_START);
        block->pack_start(*place, Gtk::PACK_SHRINK);
    }
    block->pack_start(smallLabel(row.get("Nome_" + s), true), Gtk::PACK_SHRINK);
    block->pack_start(smallLabel(row.get("Data_" + s), false), Gtk::PACK_SHRINK);
    return block;
}

// ---------------------------------------------------------------- status selector

void TransportHistoryPage::fillStatusChoice() {
    View& v = *view_;
    auto& choice = v.status->choice();
    // Emptying the choice and setting the active entry both emit its change signal. Without
    // quiet_, onStatusChosen() would take the passing empty choice for the user's and overwrite
    // the filter.
    quiet_ = true;
    choice.remove_all();
    // The empty id matches an empty status in the filter, so "all" needs no special case when
    // choosing or restoring.
    choice.append("", RequestTexts(lingua())["all"]);
    for (const auto& entry : v.data->statuses) choice.append(entry.code, entry.label);
    // The filter's status must be among the entries for this to select anything: content() has
    // already passed it through keptStatusCode(), and onClearPressed() empties it first.
    choice.set_active_id(state_.filter.status);
    quiet_ = false;
    setIdentity(choice, statusSelectorKey(state_.filter.status, v.data->statuses.size()));
}

void TransportHistoryPage::onStatusChosen() {
    // Skips the changes fillStatusChoice() makes itself, and those that arrive while there is no
    // view.
    if (quiet_ || !view_) return;
    state_.filter.status = view_->status->choice().get_active_id();
    setIdentity(view_->status->choice(), statusSelectorKey(state_.filter.status, view_->data->statuses.size()));
    applyFilter();
}

// ---------------------------------------------------------------- filter buttons

void TransportHistoryPage::onSearchPressed() {
    if (!view_) return;
    // The focus leaves the inputs; what they hold becomes the filter.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->unset_focus();
    // Typing has normally set these values already. The filter then equals the first one
    // remembered, and applyFilter() shows the same rows without checking any.
    state_.filter.search = searchValue(state_.searchInput);
    state_.filter.number = identifierValue(state_.numberInput);
    state_.filter.guide = identifierValue(state_.guideInput);
    applyFilter();
}

// Resets texts, status and day but leaves the range, so the rows already read are enough and no
// load starts.
void TransportHistoryPage::onClearPressed() {
    if (!view_) return;
    // Emptying three entries would otherwise filter up to three times, with filters half cleared.
    // The handlers still store the empty texts in state_.
    quiet_ = true;
    view_->search->entry().set_text("");
    view_->number->entry().set_text("");
    view_->guide->entry().set_text("");
    quiet_ = false;
    // Has to be done by hand, since the quiet handlers returned before touching the filter.
    state_.filter.search.clear();
    state_.filter.number.clear();
    state_.filter.guide.clear();
    state_.filter.status.clear();
    state_.filter.day.reset();
    // Comes after the status is cleared, because it selects the entry that matches the filter.
    fillStatusChoice();
    applyFilter();
}

// ---------------------------------------------------------------- dates

void TransportHistoryPage::updateHeading() {
    // The history has no heading, and during a load there is no view; both cases pass silently.
    if (view_ && view_->heading) view_->heading->set_text(agendaHeading(state_.range, state_.filter.day));
}

// The day only narrows what has been read, so it filters without a load.
void TransportHistoryPage::onDayChosen(CalendarDate day) {
    state_.filter.day = day;
    updateHeading();
    applyFilter();
}

// Turning to another month is a new read: June 2024 sets monthRange(2024, 6). The chosen day is
// dropped, as it would hide the rows of the new month.
void TransportHistoryPage::onMonthShown(int year, int month) {
    state_.range = monthRange(year, month);
    state_.filter.day.reset();
    reload();
}

// Changes one end of the range. withStart() and withEnd() get the whole range along with the new
// date, so the relation between both ends is their concern, not this method's.
void TransportHistoryPage::pickBound(bool start) {
    RequestTexts request(lingua());
    DatePickerOptions options{.lingua = lingua(),
                              .initial = start ? state_.range.start : state_.range.end,
                              .first = kFirstDate,
                              .last = kLastDate,
                              .confirm = request["confirm"],
                              .cancel = request["cancel"],
                              .key = "history-picker"};
    pickDate(*this, std::move(options), [this, start, alive = alive()](std::optional<CalendarDate> picked) {
        // The answer comes later, when the page may be gone: alive is checked before anything of
        // this is touched. No date means that nothing was picked, and the range stays.
        if (!alive || !picked) return;
        state_.range = start ? withStart(state_.range, *picked) : withEnd(state_.range, *picked);
        state_.filter.day.reset();
        reload();
    });
}

void TransportHistoryPage::pickAgendaDay() {
    RequestTexts request(lingua());
    DatePickerOptions options{.lingua = lingua(),
                              .initial = pickerStart(state_.filter.day, state_.range.start),
                              .first = kFirstDate,
                              .last = kLastDate,
                              .confirm = request["confirm"],
                              .cancel = request["cancel"],
                              .key = "agenda-picker"};
    pickDate(*this, std::move(options), [this, alive = alive()](std::optional<CalendarDate> picked) {
        if (!alive || !picked) return;
        // Unlike onMonthShown(), this keeps the day: picking 2024-06-15 reads June 2024 and lists
        // only the 15th. Both are set before reload(), and content() opens the new calendar on
        // that day.
        state_.filter.day = *picked;
        state_.range = monthRange(picked->y, picked->m);
        reload();
    });
}

// ---------------------------------------------------------------- opening and export

void TransportHistoryPage::openTransport(std::size_t row) {
    // Also covers a press that arrives while no rows are loaded, as rows() is then empty.
    if (row >= rows().size()) return;
    // Copied before the signal goes out, so the number stays valid even if a listener makes the
    // page reload its rows.
    std::string agenda = rows()[row].get("Agenda");
    opened_.emit(agenda);
    openTransportDetail(*this, session(), std::move(agenda));
}

std::vector<Row> TransportHistoryPage::documentRowsNow() {
    std::vector<std::size_t> selected;
    // A selection counts only while the table is the form shown; with cards it stays empty, and a
    // choice left in a hidden table has no say.
    if (tableShown_)
        if (auto* t = table()) selected = t->selectedRows();
    std::vector<Row> out;
    // documentRows() decides from the listed and the selected indexes together. The rows are
    // returned as copies, so the caller does not depend on the loaded data.
    for (auto r : documentRows(listed_, selected)) out.push_back(rows()[r]);
    return out;
}

std::string TransportHistoryPage::csv() const {
    ClientTexts texts(lingua());
    RequestTexts request(lingua());
    // The column callbacks below refer to these rows without copying them; that holds because
    // csvText() has run them all before this method returns.
    const std::vector<Row>& all = rows();
    auto field = [&all](std::string key) {
        return [&all, key = std::move(key)](std::size_t r) { return CsvCell::borrowedText(csvField(all[r], key)); };
    };
    // Joins name, city and country and skips empty parts with their comma: no name, "Porto" and
    // "PT" give "Porto, PT".
    auto place = [&all](std::string side) {
        return [&all, side = std::move(side)](std::size_t r) {
            const Row& row = all[r];
            std::string text;
            for (std::string part : {row.get("Nome_" + side), row.get("Cidade_" + side), placeCountry(row, side)}) {
                if (part.empty()) continue;
                if (!text.empty()) text += ", ";
                text += part;
            }
            return CsvCell::text(std::move(text));
        };
    };
    // Dates get a cell kind of their own instead of plain text, so the export can tell them apart.
    auto date = [&all](std::string key) {
        return [&all, key = std::move(key)](std::size_t r) { return CsvCell::serviceDate(csvField(all[r], key)); };
    };
    StatusTexts status(lingua());
    std::vector<CsvColumn<std::size_t>> columns{
        {texts["transport"], field("Agenda")},
        {texts["status"], [&all, status](std::size_t r) { return CsvCell::text(status.label(all[r])); }},
        {request["guide"], field("Guia_Transporte")},
        {request["origin"], place(std::string(kOrigin))},
        {request["date"], date("Data_Origem")},
        {request["destination"], place(std::string(kDestination))},
        {texts["end"], date("Data_Destino")},
        {request["cargo"], field("Tipo_Carga_Descricao")},
        {request["quantity"], field("Quantidade")},
        {texts["vehicle"], field("Chave")},
        {texts["trailers"], [&all](std::size_t r) {
             // The dot stands only between two trailers: "A" and "B" give "A · B", while "B" alone
             // gives "B".
             const Row& row = all[r];
             std::string text = row.get("Reboque");
             if (std::string second = row.get("Reboque2"); !second.empty())
                 text += (text.empty() ? "" : " · ") + second;
             return CsvCell::text(std::move(text));
         }},
    };
    // Writes the listed rows in their listed order, so the export follows the filter; a table
    // selection plays no part.
    return csvText(columns, listed_);
}

}  // namespace carrimo
