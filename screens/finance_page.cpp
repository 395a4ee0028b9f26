/*
 * Shows finance rows in a table between two dates and offers them as CSV, on paper and as single
 * document copies. load() takes the dates from the fields, checks them and gives body_ a coroutine
 * that reads the rows; content() turns the answer into widgets and placeResult() puts them on
 * screen. The messages for a denied session and for bad dates go to placeResult() directly, past
 * body_. state_ and document_ carry the choices between these steps. Addresses are read apart from
 * the rows, and the grid, the CSV and the print each take their columns from financeColumns().
 */
#include "screens/finance_page.h"

#include "app/errors.h"
#include "app/platform.h"
#include "screens/kit/identity.h"
#include "screens/kit/calendar.h"
#include "screens/kit/icons.h"
#include "screens/kit/theme.h"
#include "screens/kit/label_style.h"
#include "screens/kit/states.h"
#include "screens/kit/width_watch.h"
#include "services/calendar_date.h"
#include "services/csv_export.h"
#include "services/finance_service.h"
#include "services/finance_view.h"
#include "services/find_index.h"
#include "texts/find_texts.h"
#include "texts/languages.h"
#include "texts/request_texts.h"

namespace carrimo {

namespace {

// The id of the "all" entry and the address value sent with a read when no single address is
// chosen. FinanceState::address starts with the same text, so the two must stay equal.
constexpr const char* kAllAddresses = "%";
// Carried by the error that print() throws to itself when the copy could not be opened; the user
// sees the general error text instead.
constexpr const char* kPrintFailed = "PRINT_FAILED";


}  // namespace

// ---------------------------------------------------------------- FinanceGrid

FinanceGrid::FinanceGrid(FinanceRows rows, bool debt, FinanceTexts texts, std::optional<std::string> printing,
                         std::function<void(const Row&)> print)
    : WidthWatch(Gtk::ORIENTATION_HORIZONTAL, 0),
      rows_(std::move(rows)),
      debt_(debt),
      texts_(std::move(texts)),
      printing_(std::move(printing)),
      print_(std::move(print)) {
    std::vector<TableColumn> columns;
    // The cell functions run later, when the table asks for a cell, so each holds its own copy of
    // the key and reaches the rows through the grid. rows_ keeps the shared vector alive for them.
    for (const FinanceColumn& c : financeColumns(debt_)) {
        TableColumn column{.title = texts_.title(c.titleKey), .width = c.width};
        const std::string key(c.rowKey);
        switch (c.kind) {
            case FinanceCell::Date:
                column.text = [this, key](std::size_t r) { return financeDateCell((*rows_)[r].get(key)); };
                break;
            case FinanceCell::Text:
                column.text = [this, key](std::size_t r) { return (*rows_)[r].get(key); };
                break;
            case FinanceCell::Amount:
                column.kind = CellKind::Money;
                column.text = [this, key](std::size_t r) {
                    return financeAmountCell((*rows_)[r].maybe(key), texts_.lingua());
                };
                break;
        }
        column.lines = 2;
        column.bold = [this](std::size_t r) { return financeBoldRow((*rows_)[r]); };
        columns.push_back(std::move(column));
    }
    // Added after the finance columns, so their indexes match those of financeColumnWidths() in
    // fit(). The text is empty for a row without a printable copy. While one copy is being
    // fetched, its own row reads as busy and the column as disabled.
    columns.push_back(TableColumn{
        .title = "",
        .kind = CellKind::IconButton,
        .text = [this](std::size_t r) {
            return financeDocumentCanPrint((*rows_)[r]) ? texts_["copy"] : std::string();
        },
        // The document icon every GTK desktop has (a PDF icon is not in every theme).
        .icon = "x-office-document-symbolic",
        .onPress = [this](std::size_t r) { if (print_) print_((*rows_)[r]); },
        .width = kFinancePrintWidth,
        .pinned = true,
        .busy = [this](std::size_t r) { return printing_ && (*rows_)[r].get("Documento") == *printing_; },
        .enabled = [this] { return !printing_; },
        .identity = [this](std::size_t r) { return "finance-copy-" + (*rows_)[r].get("Documento"); },
    });
    table_ = Gtk::make_managed<DataTable>("finance-table", std::move(columns));
    // Light blue-grey first, white second; the print column follows.
    table_->setBandFromFirstRow(true);
    // The whole grid scrolls up and down; only the table scrolls sideways.
    table_->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    pack_start(*table_, Gtk::PACK_EXPAND_WIDGET);
    // The table hands out its pinned column as a separate widget, which is packed beside it and so
    // stays in view when the table scrolls sideways.
    if (Gtk::Widget* side = table_->pinned()) {
        side->set_size_request(kFinancePrintWidth, -1);
        pack_start(*side, Gtk::PACK_SHRINK);
    }
    table_->setRows(rows_->size());
    signal_width_changed().connect([this](int width) { fit(width); });
    show_all();
}

// Sets the finance columns again for each new width of the grid. The margin is added back because
// the widths are worked out from the panel's width. An index without a column in the view is
// skipped.
void FinanceGrid::fit(int width) {
    // The grid stands inside the panel's margins; the formula counts from the panel.
    const auto widths = financeColumnWidths(debt_, width + kFinanceGridMargin);
    for (std::size_t i = 0; i < widths.size(); ++i)
        if (auto* column = table_->view().get_column(int(i))) column->set_fixed_width(widths[i]);
}

// Reads back the fixed widths, which are the values fit() set, not the space GTK allocated.
std::vector<int> FinanceGrid::columnWidths() {
    std::vector<int> out;
    for (auto* column : table_->view().get_columns()) out.push_back(column->get_fixed_width());
    return out;
}

// The busy and enabled functions of the print column read printing_ when they are called, so
// storing the value and refreshing the cells is enough; the rows are not set again.
void FinanceGrid::setPrinting(std::optional<std::string> printing) {
    printing_ = std::move(printing);
    table_->refreshCells();
}

// ---------------------------------------------------------------- FinancePage

FinancePage::FinancePage(const ScreenInputs& in, FinanceMode mode)
    : ScreenBase(in.session),
      debt_(mode == FinanceMode::Debt),
      back_(in.back),
      body_([this](std::unique_ptr<Gtk::Widget> w) { placeResult(std::move(w)); }, "finance",
            [this](const FinanceRows& rows) { return content(rows); },
            [this] { return FinanceTexts(lingua())["error"]; },
            [this] { return FinanceTexts(lingua())["retry"]; }) {
    setIdentity(*this, debt_ ? "debt" : "statement");
    // The callbacks run when a button is used, so the export takes the rows loaded at that moment
    // and not those at construction.
    actions_ = std::make_unique<ListActions>(topBar(), ListActions::Parts{.key = "finance",
                                                                          .exportKey = "finance-export",
                                                                          .lingua = lingua(),
                                                                          .back = back_,
                                                                          .refresh = [this] { load(); },
                                                                          .csv = [this] { return csv(); }});
    print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(), "finance-print",
                                           [this] { return printDocument(); });
    body_.setRetryAction([this] { load(); });
    // state_.loading follows the body's phase here and nowhere else. The handler needs actions_,
    // which updateTriggers() uses, so it is connected after actions_ is made and before the first
    // load().
    body_.onPhase([this](LoadPhase phase) {
        state_.loading = phase == LoadPhase::Pending;
        updateTriggers();
    });

    // The dates must be in state_ before buildFilters(), which copies them into the entries;
    // load() later reads them back from there.
    const CalendarDate now = today();
    state_.end = isoDate(now);
    state_.start = isoDate(financeStart(now, debt_));
    buildFilters();
    applyTexts();

    column_.pack_start(filters_, Gtk::PACK_SHRINK);
    // The filter to one document, with the way back to every row.
    only_.set_margin_start(32);
    only_.set_margin_end(32);
    onlyText_.set_xalign(0);
    onlyText_.set_line_wrap(true);
    setIdentity(onlyText_, "finance-only");
    only_.pack_start(onlyText_, Gtk::PACK_SHRINK);
    setIdentity(showAll_, "finance-all");
    // Drops the filter but leaves the dates as they are; load() then hides this row because
    // document_ is empty.
    showAll_.signal_clicked().connect([this] {
        document_.clear();
        load();
    });
    only_.pack_start(showAll_, Gtk::PACK_SHRINK);
    // Keeps column_.show_all() below from revealing the row while no document is chosen. Its
    // children are shown one by one, so load() needs to switch just the box.
    only_.set_no_show_all(true);
    only_.foreach([](Gtk::Widget& w) { w.show(); });
    column_.pack_start(only_, Gtk::PACK_SHRINK);
    column_.pack_start(result_, Gtk::PACK_EXPAND_WIDGET);
    column_.show_all();
    // setBody() takes a widget by unique_ptr, while column_ is a member of the page. This box is
    // the one handed over, with column_ packed inside it.
    auto holder = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder->pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
    holder->show();
    setBody(std::move(holder));

    if (allowed()) {
        load();
        loadAddresses();
    } else {
        // Nothing is read: the body is the one sentence.
        filters_.hide();
        // Hiding alone would not last: a later show_all() on a parent would bring the filters
        // back.
        filters_.set_no_show_all(true);
        auto denied = std::make_unique<EmptyState>(FinanceTexts(lingua())["denied"]);
        setIdentity(denied->message(), "finance-denied");
        placeResult(std::move(denied));
    }
    // Needed for the denied case too, where no load starts and so no phase change would set the
    // controls.
    updateTriggers();
}

// The handler writes to state_ and to the drop-down, so it is cut off before the members are
// destroyed.
FinancePage::~FinancePage() { addressChanged_.disconnect(); }

// Asked anew from the current session at each call, so a changed session takes effect without a
// stored flag to update.
bool FinancePage::allowed() const { return FinanceService(session()).allowed(); }

void FinancePage::buildFilters() {
    filters_.get_style_context()->add_class("carrimo-finance-filters");
    filters_.set_margin_start(32);
    filters_.set_margin_end(32);
    filters_.set_margin_top(16);
    filters_.set_margin_bottom(8);

    // Both fields get the same set-up; comparing the pointer with startField_ picks the text and
    // the identity. The handlers keep the pointer, which stays valid because the fields are
    // members of the page.
    for (auto* field : {&startField_, &endField_}) {
        field->entry().set_editable(false);
        field->entry().set_text(field == &startField_ ? state_.start : state_.end);
        setEntryIcon(field->entry(), "x-office-calendar-symbolic", Gtk::ENTRY_ICON_SECONDARY);
        field->entry().set_width_chars(12);
        setIdentity(field->entry(), field == &startField_ ? "finance-start" : "finance-end");
        // Read-only: a click, Enter, or the icon opens the picker.
        field->entry().signal_activate().connect([this, field] { pickInto(*field); });
        field->entry().signal_icon_release().connect(
            [this, field](Gtk::EntryIconPosition, const GdkEventButton*) { pickInto(*field); });
        // Connected to run before the entry's own handler, and returns false so that the entry
        // still gets the event. A click that also reaches the icon handler opens one picker, as
        // picking_ stops the second call.
        field->entry().signal_button_release_event().connect(
            [this, field](GdkEventButton* event) {
                if (event->button == 1) pickInto(*field);
                return false;
            },
            false);
        dates_.pack_start(*field, Gtk::PACK_EXPAND_WIDGET);
    }
    dates_.set_homogeneous(true);
    filters_.pack_start(dates_, Gtk::PACK_SHRINK);

    // Labelled like the date fields above it.
    styleFieldLabel(address_.label(), theme::MutedText);
    address_.choice().set_hexpand(true);
    ellipsizeEntries(address_.choice());
    address_.set_hexpand(true);
    addressRow_.pack_start(address_, Gtk::PACK_EXPAND_WIDGET);
    search_.get_style_context()->add_class("carrimo-filled");
    search_.set_valign(Gtk::ALIGN_END);
    setIdentity(search_, "finance-search");
    search_.signal_clicked().connect([this] { load(); });
    addressRow_.pack_start(search_, Gtk::PACK_SHRINK);
    filters_.pack_start(addressRow_, Gtk::PACK_SHRINK);

    addressRetry_.set_relief(Gtk::RELIEF_NONE);
    addressRetry_.set_halign(Gtk::ALIGN_START);
    setIdentity(addressRetry_, "finance-address-retry");
    addressRetry_.signal_clicked().connect([this] { loadAddresses(); });
    filters_.pack_start(addressRetry_, Gtk::PACK_SHRINK);
    addressRetry_.set_no_show_all(true);

    // The connection is kept so that fillAddresses() can block it while it rebuilds the list.
    addressChanged_ = address_.choice().signal_changed().connect([this] {
        // Choosing only selects; nothing is read until "search".
        Glib::ustring id = address_.choice().get_active_id();
        state_.address = id.empty() ? kAllAddresses : std::string(id);
        setIdentity(address_.choice(), "finance-address-" + state_.address);
    });
    fillAddresses();

    result_.set_margin_start(32);
    result_.set_margin_end(32);
    result_.set_margin_bottom(16);
}

// Sets the texts in the session's present language, at construction and after each session change.
// The address list is refilled as well, because its first entry is a translated text.
void FinancePage::applyTexts() {
    FinanceTexts texts(lingua());
    const auto title = debt_ ? texts["debt"] : texts["statement"];
    topBar().setTitle(title);
    actions_->setTexts(lingua(), texts["back"], texts["retry"], title);
    print_->setLanguage(lingua());
    startField_.setLabel(texts["start"]);
    endField_.setLabel(texts["end"]);
    address_.setLabel(texts["address"]);
    search_.set_label(texts["search"]);
    addressRetry_.set_label(texts["address"] + " · " + texts["retry"]);
    showAll_.set_label(FindTexts(lingua())["all"]);
    if (!document_.empty()) onlyText_.set_text(FindTexts(lingua()).only(document_));
    fillAddresses();
}

// Rebuilds the drop-down from addresses_ and keeps the choice. The change handler is blocked
// meanwhile: emptying the list leaves no active id, which the handler would store as "%", and the
// chosen address would be lost before it could be selected again.
void FinancePage::fillAddresses() {
    addressChanged_.block();
    auto& choice = address_.choice();
    choice.remove_all();
    choice.append(kAllAddresses, FinanceTexts(lingua())["all"]);
    for (const auto& row : addresses_) {
        // An entry without a code selects all addresses.
        std::string code = row.get("Codigo_Morada");
        choice.append(code.empty() ? kAllAddresses : code, row.get("Morada"));
    }
    // Fails when the chosen code is not in the new list, and the choice falls back to "%". Entries
    // without a code share the id "%" with the first entry, so after a refill the first one is
    // selected.
    if (!choice.set_active_id(state_.address)) {
        state_.address = kAllAddresses;
        choice.set_active_id(kAllAddresses);
    }
    addressChanged_.unblock();
    // The blocked handler did not update the identity, so it is done here.
    setIdentity(choice, "finance-address-" + state_.address);
    state_.addresses = addresses_.size();
    if (state_.addressFailure)
        addressRetry_.show();
    else
        addressRetry_.hide();
}

// Texts come first, also for a session without access, so that the title and labels follow the
// language in either case.
void FinancePage::sessionChanged(bool otherLanguage) {
    applyTexts();
    if (!allowed()) {
        if (auto* denied = dynamic_cast<EmptyState*>(shown_.get()))
            denied->message().set_text(FinanceTexts(lingua())["denied"]);
        return;
    }
    if (otherLanguage) {
        // Descriptions, balance texts and address names come in the new language.
        load();
        loadAddresses();
    } else {
        body_.show();
    }
}

// Sets the controls from access, loading and the result. Export asks for more than a Ready phase:
// bad dates are reported without touching the body, which may still be Ready with the earlier
// rows, so state_.error has to be checked too. The value is tested before the shared pointer in it
// is followed.
void FinancePage::updateTriggers() {
    const bool can = allowed() && !state_.loading;
    actions_->refresh().set_sensitive(can);
    search_.set_sensitive(can);
    address_.choice().set_sensitive(can);
    startField_.entry().set_sensitive(can);
    endField_.entry().set_sensitive(can);
    actions_->exportAction().button().set_sensitive(can && !state_.error && body_.phase() == LoadPhase::Ready &&
                                    body_.value() && !(*body_.value())->empty());
}

// Swaps the widget in the result area. content() sets grid_ and count_ before its box arrives
// here, so they are kept when the grid lies inside the new widget and cleared for a message or an
// error.
void FinancePage::placeResult(std::unique_ptr<Gtk::Widget> widget) {
    if (shown_) {
        result_.remove(*shown_);
        // Handed on instead of destroyed here, because the call can come from a button inside the
        // old widget: "retry" on the dates error runs load(), which may place a new error while
        // that click is still being handled.
        retired_.add(std::move(shown_));
    }
    // The grid and count line go with the widget they were part of.
    if (!(grid_ && grid_->is_ancestor(*widget))) {
        grid_ = nullptr;
        count_ = nullptr;
    }
    shown_ = std::move(widget);
    result_.pack_start(*shown_, Gtk::PACK_EXPAND_WIDGET);
    shown_->show_all();
}

void FinancePage::showDates() {
    FinanceTexts texts(lingua());
    auto error = std::make_unique<ErrorState>(texts["dates"], texts["retry"], [this] { load(); });
    setIdentity(*error, "finance-dates");
    setIdentity(error->retry(), "finance-dates-retry");
    placeResult(std::move(error));
    updateTriggers();
}

// Starts a read for the dates, address and document now chosen. With dates that do not hold, the
// error takes the place of the rows and no request is sent.
void FinancePage::load() {
    if (!allowed()) return;
    // The fields hold the dates.
    state_.start = startField_.entry().get_text();
    state_.end = endField_.entry().get_text();
    auto start = parseIsoDate(state_.start);
    auto end = parseIsoDate(state_.end);
    // Equal dates pass, giving a range of one day; a start of 2024-05-02 with an end of 2024-05-01
    // does not.
    if (!start || !end || *start > *end) {
        // Set before showDates(), whose updateTriggers() call turns the export off because of it.
        state_.error = FinanceTexts(lingua())["dates"];
        showDates();
        return;
    }
    state_.error.reset();
    only_.set_visible(!document_.empty());
    if (!document_.empty()) onlyText_.set_text(FindTexts(lingua()).only(document_));
    // The inputs are copied into the lambda, so a date or address changed afterwards does not
    // alter the read under way.
    body_.load([session = session(), debt = debt_, address = state_.address, from = state_.start,
                to = state_.end, document = document_]() -> Task<FinanceRows> {
        auto rows = co_await FinanceService(session).read(address, debt, from, to);
        // The service is not given the document number: the whole range is read, then cut down to
        // that document's rows.
        if (!document.empty()) rows = rowsOfDocument(std::move(rows), document);
        co_return std::make_shared<const std::vector<Row>>(std::move(rows));
    });
}

// The dates go through the entries because load() takes them from there. The chosen address is
// left as it is and still applies to the read.
void FinancePage::showDocument(std::string number, const CalendarDate& start) {
    if (!allowed()) return;
    document_ = std::move(number);
    startField_.entry().set_text(isoDate(start));
    endField_.entry().set_text(isoDate(today()));
    load();
}

// Builds the widget for a finished read: a sentence when there are no rows, otherwise the count
// line above the grid.
std::unique_ptr<Gtk::Widget> FinancePage::content(const FinanceRows& rows) {
    FinanceTexts texts(lingua());
    state_.rows = rows->size();
    if (rows->empty()) {
        state_.error.reset();
        auto empty = std::make_unique<EmptyState>(texts["empty"]);
        setIdentity(*empty, "finance-empty");
        grid_ = nullptr;
        count_ = nullptr;
        return empty;
    }
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    // The number comes from financeCountedRows(), while state_.rows holds the size of the whole
    // answer, so the two may differ.
    count_ = Gtk::make_managed<Gtk::Label>("EUR · " + texts.recordCount(debt_, financeCountedRows(*rows)));
    count_->set_xalign(0);
    styleLabel(*count_, theme::MutedText, 12, Pango::WEIGHT_NORMAL);
    setIdentity(*count_, "finance-count");
    count_->get_style_context()->add_class("carrimo-on-white");
    count_->set_halign(Gtk::ALIGN_START);
    box->pack_start(*count_, Gtk::PACK_SHRINK);
    // Passing state_.printing lets a grid built during a fetch show the running copy as busy from
    // the start.
    grid_ = Gtk::make_managed<FinanceGrid>(rows, debt_, texts, state_.printing,
                                          [this](const Row& row) { printRow(row); });
    box->pack_start(*grid_, Gtk::PACK_EXPAND_WIDGET);
    box->show_all();
    return box;
}

// Opens one picker at a time. picking_ is reset in the callback, so that has to run after a cancel
// as well as after a choice. Text that is not a date makes the picker start at today.
void FinancePage::pickInto(LabelledField& field) {
    if (state_.loading || picking_ || !allowed()) return;
    picking_ = true;
    RequestTexts request(lingua());
    DatePickerOptions options{
        .lingua = FinanceTexts(lingua()).locale().tag(),
        .initial = parseIsoDate(std::string(field.entry().get_text())).value_or(today()),
        .first = CalendarDate{1900, 1, 1},
        .last = CalendarDate{2100, 1, 1},
        .confirm = request["confirm"],
        .cancel = request["cancel"],
        .key = identityOf(field.entry()) + "-picker",
    };
    // The token is captured by value and tested first, since both the page and the field, which is
    // its member, may be gone when the picker answers.
    LiveToken alive = this->alive();
    pickDate(field, std::move(options), [this, alive, &field](std::optional<CalendarDate> picked) {
        if (!alive) return;
        picking_ = false;
        // Choosing a date reads nothing; cancelling leaves the field.
        if (picked) field.entry().set_text(isoDate(*picked));
    });
}

// Clearing the failure and refilling hides the retry link while the read runs; the entries already
// known stay usable.
void FinancePage::loadAddresses() {
    if (!allowed()) return;
    state_.addressFailure = false;
    fillAddresses();
    detach(readAddresses());
}

// Reads the addresses in the background. The language is noted before the wait, so that an answer
// to an older request cannot overwrite names in the new language.
Task<void> FinancePage::readAddresses() {
    LiveToken alive = this->alive();
    const std::string code = languageCode(lingua());
    // Stays absent when the read fails, which differs from an empty list: an empty answer replaces
    // addresses_ and shows no retry link.
    std::optional<std::vector<Row>> rows;
    try {
        rows = co_await FinanceService(session()).addresses();
    } catch (const ServiceError&) {
        // The drop-down keeps what it had; the retry link shows.
    } catch (...) {
        programFault("finance addresses");
    }
    // An answer in the language before a change is dropped.
    if (!alive || languageCode(lingua()) != code) co_return;
    if (rows) addresses_ = std::move(*rows);
    state_.addressFailure = !rows;
    fillAddresses();
}

// One copy at a time: printing is set before the task starts, so a second press returns at once.
// print() takes the row by value, because the list may be replaced while it waits.
void FinancePage::printRow(const Row& row) {
    if (state_.printing) return;
    state_.printing = row.get("Documento");
    if (grid_) grid_->setPrinting(state_.printing);
    detach(print(row));
}

Task<void> FinancePage::print(Row row) {
    LiveToken alive = this->alive();
    bool failed = false;
    try {
        std::string uri = co_await FinanceService(session()).printDocument(std::move(row));
        // A copy the user no longer waits for on this screen opens nothing.
        if (!alive) co_return;
        auto links = platform().links;
        // The copy opens in the desktop's own application for the address.
        bool opened = links && co_await links->open(uri);
        // Thrown within the same try, so a copy that was fetched but not opened ends in the same
        // failure path as one that could not be fetched.
        if (!opened) throw ServiceError(kPrintFailed);
    } catch (const ServiceError&) {  // FinanceAccessError among them
        failed = true;
    } catch (...) {
        programFault("finance print");
        failed = true;
    }
    // After a wait the page may be gone, so this test must stand before the notice, state_ and
    // grid_ are used.
    if (!alive) co_return;
    if (failed) notice().show(FinanceTexts(lingua())["error"]);
    state_.printing.reset();
    // grid_ is read again here because a reload may have put another grid, or none, in place since
    // the fetch began.
    if (grid_) grid_->setPrinting(state_.printing);
}

// Returns a copy with the dates now in the fields, which may be newer than those of the last load.
// A dates error has priority; otherwise a failed read gives the general error text. The casts are
// there because entry() is not const.
FinanceState FinancePage::state() const {
    FinanceState s = state_;
    s.start = const_cast<LabelledField&>(startField_).entry().get_text();
    s.end = const_cast<LabelledField&>(endField_).entry().get_text();
    s.generation = body_.requests();
    if (s.error || body_.phase() != LoadPhase::Failed) return s;
    s.error = FinanceTexts(lingua())["error"];
    return s;
}

// The static empty list gives the reference something lasting to point to before the first answer.
const std::vector<Row>& FinancePage::rows() const {
    static const std::vector<Row> none;
    const auto& value = body_.value();
    return value && *value ? **value : none;
}

// Uses the same column list and order as the grid, without the print column. Amounts are given by
// key to a money column and do not pass through the on-screen formatting.
std::string FinancePage::csv() const {
    FinanceTexts texts(lingua());
    std::vector<CsvColumn<Row>> columns;
    for (const FinanceColumn& c : financeColumns(debt_)) {
        std::string title(texts.title(c.titleKey));
        std::string key(c.rowKey);
        switch (c.kind) {
            case FinanceCell::Date: columns.push_back(CsvColumn<Row>::date(title, key)); break;
            case FinanceCell::Text: columns.push_back(CsvColumn<Row>::text(title, key)); break;
            case FinanceCell::Amount: columns.push_back(CsvColumn<Row>::money(title, key)); break;
        }
    }
    return csvText(columns, rows());
}

// Describes the print without using the page: the cell functions hold the rows, the column list
// and the language themselves, so they keep working if the screen closes or reloads.
PrintDocument financePrint(std::shared_ptr<const std::vector<Row>> rows, bool debt, PrintHeader header,
                           std::string lingua) {
    FinanceTexts texts(lingua);
    PrintDocument d;
    d.header = std::move(header);
    d.lingua = lingua;
    struct Cell {
        FinanceCell kind;
        std::string key;
    };
    // Filled in the same loop as d.columns, so one index fits both. It is shared, so copies of the
    // cell function use one list.
    auto cells = std::make_shared<std::vector<Cell>>();
    // A column 120 pixels wide becomes 120 * 0.75 = 90 points.
    for (const FinanceColumn& c : financeColumns(debt)) {
        // On screen a column is in pixels of 1/96 inch; on paper in points of 1/72. The
        // description takes the width the page leaves, as it does on screen.
        d.columns.push_back({std::string(texts.title(c.titleKey)), c.width * 0.75, c.kind == FinanceCell::Amount,
                             c.rowKey == "Descricao"});
        cells->push_back({c.kind, std::string(c.rowKey)});
    }
    d.rows = rows->size();
    d.cell = [rows, cells, lingua](std::size_t r, std::size_t c) {
        const Row& row = (*rows)[r];
        const Cell& cell = (*cells)[c];
        switch (cell.kind) {
            case FinanceCell::Date: return financeDateCell(row.get(cell.key));
            case FinanceCell::Amount: return financeAmountCell(row.maybe(cell.key), lingua);
            // Leaves the switch for the plain text return below it.
            case FinanceCell::Text: break;
        }
        return row.get(cell.key);
    };
    d.strong = [rows](std::size_t r) { return financeBoldRow((*rows)[r]); };
    return d;
}

// The header line holds the two dates, followed by the name of the address when a single one is
// chosen. rows() is copied into a new shared vector, so a later load does not change a print in
// progress.
PrintDocument FinancePage::printDocument() const {
    FinanceTexts texts(lingua());
    std::string filters = state_.start + " \u2013 " + state_.end;
    if (state_.address != kAllAddresses) {
        const Glib::ustring address = const_cast<LabelledChoice&>(address_).choice().get_active_text();
        if (!address.empty()) filters += " \u00b7 " + std::string(address);
    }
    // The rows as loaded, shared with the print while it runs.
    return financePrint(std::make_shared<const std::vector<Row>>(rows()), debt_,
                        printHeader(session(), debt_ ? texts["debt"] : texts["statement"], filters), lingua());
}

}  // namespace carrimo
