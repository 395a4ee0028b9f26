/*
 * Produces month and weekday names through ICU, a month grid worked by mouse and keyboard, and a
 * modal picker built around that grid. The grid keeps the selected date apart from the shown
 * month; refreshDays redraws title, day cells and arrows from both, so a change to either has to
 * end there. Day clicks and movement keys go through moveTo, which clamps the date, redraws and
 * then emits it. The picker uses those signals to update its heading and to confirm on Enter, and
 * passes the result to its callback from the response handler.
 */
#include "screens/kit/calendar.h"

#include "texts/calendar_texts.h"

#include <gtkmm/dialog.h>
#include <gtkmm/window.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>

#include <memory>


#include "screens/kit/identity.h"
#include "screens/kit/icons.h"
#include "screens/kit/reading_order.h"
#include "texts/icu_text.h"
#include "texts/languages.h"

namespace carrimo {

// ---------------------------------------------------------------- names

namespace {

// The ICU close function is part of the type, so the deleter stores nothing. unique_ptr skips the
// deleter for null, so a failed open needs no special handling.
template <class T, void (*Close)(T*)>
struct Closer {
    void operator()(T* p) const { Close(p); }
};
using DateFormat = std::unique_ptr<UDateFormat, Closer<UDateFormat, udat_close>>;
using Calendar = std::unique_ptr<UCalendar, Closer<UCalendar, ucal_close>>;
using PatternGenerator = std::unique_ptr<UDateTimePatternGenerator, Closer<UDateTimePatternGenerator, udatpg_close>>;

// Dates carry no zone: they are formatted at midnight UTC in UTC.
constexpr UChar kGmt[] = u"GMT";

// The skeleton only names the wanted fields; ICU's pattern generator chooses their order and
// punctuation for the locale. ICU calls do nothing once status holds a failure, so one check can
// cover several calls. A failure at any check falls back to the ISO form of the date.
Glib::ustring formatWithSkeleton(const std::string& locale, const char* skeleton, const CalendarDate& date) {
    UErrorCode status = U_ZERO_ERROR;
    PatternGenerator generator(udatpg_open(locale.c_str(), &status));
    if (U_FAILURE(status)) return isoDate(date);
    const std::u16string wanted = icu_text::fromUtf8(skeleton);
    const std::u16string pattern = icu_text::fill(
        [&](UChar* out, int32_t capacity, UErrorCode* s) {
            return udatpg_getBestPattern(generator.get(), reinterpret_cast<const UChar*>(wanted.data()),
                                         static_cast<int32_t>(wanted.size()), out, capacity, s);
        },
        status);
    // UDAT_PATTERN for both styles makes ICU use the pattern passed here instead of a predefined
    // format.
    DateFormat format(udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), kGmt, -1,
                                reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.size()),
                                &status));
    if (U_FAILURE(status)) return isoDate(date);
    // Asks for the locale's capitalization of text that stands alone, as a heading does, rather
    // than inside a sentence.
    udat_setContext(format.get(), UDISPCTX_CAPITALIZATION_FOR_STANDALONE, &status);
    // The Gregorian type is asked for explicitly because the year, month and day are Gregorian
    // even where the locale prefers another calendar.
    Calendar calendar(ucal_open(kGmt, -1, locale.c_str(), UCAL_GREGORIAN, &status));
    if (U_FAILURE(status)) return isoDate(date);
    // A newly opened calendar holds the current time. Clearing it first leaves midnight once the
    // date is set. ICU months start at 0, so April, 4 here, is passed as 3.
    ucal_clear(calendar.get());
    ucal_setDate(calendar.get(), date.y, date.m - 1, date.d, &status);
    const UDate when = ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status)) return isoDate(date);
    const std::u16string out = icu_text::fill(
        [&](UChar* text, int32_t capacity, UErrorCode* s) {
            return udat_format(format.get(), when, text, capacity, nullptr, s);
        },
        status);
    if (U_FAILURE(status)) return isoDate(date);
    return icu_text::toUtf8(out);
}

}  // namespace

// Reads all names once, so weekdayShort needs no ICU call. If a name can't be read it stays empty,
// and if the calendar can't be opened the first day stays at its default of 2, Monday.
CalendarNames::CalendarNames(std::string_view lingua) : locale_(localeOf(lingua).underscored()) {
    UErrorCode status = U_ZERO_ERROR;
    DateFormat format(udat_open(UDAT_DEFAULT, UDAT_DEFAULT, locale_.c_str(), nullptr, 0, nullptr, 0, &status));
    // ICU's weekday symbols start at index 1 for Sunday, which is why the array has eight places
    // and place 0 stays unused.
    for (int32_t day = 1; U_SUCCESS(status) && day < 8; ++day) {
        const std::u16string name = icu_text::fill(
            [&](UChar* out, int32_t capacity, UErrorCode* s) {
                return udat_getSymbols(format.get(), UDAT_STANDALONE_SHORTER_WEEKDAYS, day, out, capacity, s);
            },
            status);
        if (U_SUCCESS(status)) weekdays_[day] = icu_text::toUtf8(name);
    }
    // Reset so that a failure with the names does not also prevent reading the first day of the
    // week.
    status = U_ZERO_ERROR;
    Calendar calendar(ucal_open(nullptr, 0, locale_.c_str(), UCAL_DEFAULT, &status));
    if (U_SUCCESS(status)) firstDay_ = ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK);
}

Glib::ustring CalendarNames::monthTitle(int y, int m) const {
    // Day 1 only completes the date; the skeleton asks for year and month alone.
    return formatWithSkeleton(locale_, "yMMMM", CalendarDate{y, m, 1});
}

// A weekday outside 1 to 7 gives the nearest end: 0 reads as Sunday, 9 as Saturday.
Glib::ustring CalendarNames::weekdayShort(int weekday) const { return weekdays_[std::clamp(weekday, 1, 7)]; }

Glib::ustring CalendarNames::dayHeading(const CalendarDate& date) const {
    return formatWithSkeleton(locale_, "MMMEd", date);
}

// ---------------------------------------------------------------- MonthCalendar

MonthCalendar::MonthCalendar(std::string lingua, CalendarDate selected, std::optional<CalendarDate> first,
                             std::optional<CalendarDate> last)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), lingua_(std::move(lingua)), first_(first), last_(last) {
    get_style_context()->add_class("carrimo-calendar");
    names_ = std::make_unique<CalendarNames>(lingua_);

    setButtonIcon(previous_, "go-previous-symbolic", Gtk::ICON_SIZE_BUTTON);
    setButtonIcon(next_, "go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
    for (auto* b : {&previous_, &next_}) {
        b->set_relief(Gtk::RELIEF_NONE);
        b->get_style_context()->add_class("carrimo-icon-button");
        b->set_can_focus(true);
    }
    nameArrows();
    setIdentity(previous_, "calendar-previous");
    setIdentity(next_, "calendar-next");
    previous_.signal_clicked().connect([this] {
        // The month can be 0 here, or 13 in the handler below. From January 2025 this asks for
        // month 0 of 2025, and normalizedDate has to carry that into December 2024.
        CalendarDate d = normalizedDate(year_, month_ - 1, 1);
        showMonth(d.y, d.m);
    });
    next_.signal_clicked().connect([this] {
        CalendarDate d = normalizedDate(year_, month_ + 1, 1);
        showMonth(d.y, d.m);
    });
    setIdentity(title_, "calendar-title");
    title_.get_style_context()->add_class("carrimo-calendar-title");
    title_.set_xalign(0);
    title_.set_hexpand(true);
    title_.set_margin_start(8);
    header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    header_.pack_start(previous_, Gtk::PACK_SHRINK);
    header_.pack_start(next_, Gtk::PACK_SHRINK);
    pack_start(header_, Gtk::PACK_SHRINK);

    grid_.set_row_homogeneous(true);
    grid_.set_column_homogeneous(true);
    grid_.set_row_spacing(2);
    grid_.set_column_spacing(2);
    grid_.set_halign(Gtk::ALIGN_CENTER);
    for (int c = 0; c < 7; ++c) {
        headings_[c].get_style_context()->add_class("carrimo-weekday");
    }
    // Six weeks of seven cells fit every month: 31 days starting in the last column need 6 + 31 =
    // 37 cells. The cells are made once and relabelled for each month.
    for (int i = 0; i < 42; ++i) {
        Gtk::Button& cell = cells_[i];
        cell.get_style_context()->add_class("carrimo-day");
        // Blank cells stay hidden whatever shows the calendar's parent.
        cell.set_no_show_all(true);
        // The handler captures the cell's index, not a date, and reads the shown month and the
        // cell's day at the click, so it stays right after the month changes.
        cell.signal_clicked().connect([this, i] {
            if (cellDay_[i] <= 0) return;
            moveTo(CalendarDate{year_, month_, cellDay_[i]});
        });
    }
    std::vector<GridCell> cells;
    for (int c = 0; c < 7; ++c) cells.push_back({&headings_[c], c, 0});
    // Row 0 holds the headings. Cell 10, for example, lands in column 3 of row 2.
    for (int i = 0; i < 42; ++i) cells.push_back({&cells_[i], i % 7, 1 + i / 7});
    attachInReadingOrder(grid_, std::move(cells));
    pack_start(grid_, Gtk::PACK_SHRINK);
    // Before the children's own handling: arrows would otherwise move focus.
    signal_key_press_event().connect(sigc::mem_fun(*this, &MonthCalendar::onKey), false);

    // The selection is clamped first and the shown month taken from it, so the calendar opens on a
    // month that contains the selected day.
    selected_ = clamp(selected);
    year_ = selected_.y;
    month_ = selected_.m;
    rebuild();
    show_all_children();
    // show_all_children passes over the day cells because of their no-show-all flag; this call
    // shows the ones that carry a day.
    refreshDays();
}

// Both bounds are inclusive, and an absent bound leaves that side open.
bool MonthCalendar::inRange(const CalendarDate& date) const {
    return (!first_ || date >= *first_) && (!last_ || date <= *last_);
}

// The last day is applied second, so it wins if the bounds are ever given in reverse order.
CalendarDate MonthCalendar::clamp(CalendarDate date) const {
    if (first_ && date < *first_) date = *first_;
    if (last_ && date > *last_) date = *last_;
    return date;
}

// A new language can also change the first day of the week, so headings and day cells must both be
// laid out again; otherwise days would stand under the wrong weekday. Selection and shown month
// stay as they are.
void MonthCalendar::setLanguage(std::string lingua) {
    lingua_ = std::move(lingua);
    names_ = std::make_unique<CalendarNames>(lingua_);
    nameArrows();
    rebuild();
    refreshDays();
}

// The arrows show only an icon, so the text goes to the tooltip and to the accessible name. Text 0
// belongs to the previous arrow and text 1 to the next.
void MonthCalendar::nameArrows() {
    const CalendarTexts texts(lingua_);
    for (auto [button, n] : {std::pair{&previous_, 0}, {&next_, 1}}) {
        button->set_tooltip_text(texts[std::size_t(n)]);
        button->get_accessible()->set_name(texts[std::size_t(n)]);
    }
}

// May move the selection into the new range, but leaves the shown month alone and emits no signal.
void MonthCalendar::setRange(std::optional<CalendarDate> first, std::optional<CalendarDate> last) {
    first_ = first;
    last_ = last;
    selected_ = clamp(selected_);
    refreshDays();
}

void MonthCalendar::rebuild() {
    int firstDay = names_->firstDayOfWeek();
    // Rotates the week to begin at firstDay. With Monday, 2, column 0 gives (1 + 0) % 7 + 1 = 2
    // and column 6 gives (1 + 6) % 7 + 1 = 1, Sunday.
    for (int c = 0; c < 7; ++c) headings_[c].set_text(names_->weekdayShort((firstDay - 1 + c) % 7 + 1));
}

std::vector<Glib::ustring> MonthCalendar::weekdayHeadings() const {
    std::vector<Glib::ustring> out;
    for (const auto& h : headings_) out.push_back(h.get_text());
    return out;
}

// Adding 7 keeps the remainder from going negative: weekday 1 in a week that begins on 2 gives (1
// - 2 + 7) % 7 = 6, the last column.
int MonthCalendar::columnOf(int d) const { return (weekdayOf({year_, month_, d}) - names_->firstDayOfWeek() + 7) % 7; }

Gtk::Button* MonthCalendar::dayButton(int d) const {
    for (int i = 0; i < 42; ++i)
        if (cellDay_[i] == d) return const_cast<Gtk::Button*>(&cells_[i]);
    return nullptr;
}

void MonthCalendar::refreshDays() {
    title_.set_text(names_->monthTitle(year_, month_));
    int offset = columnOf(1);
    int days = daysInMonth(year_, month_);
    CalendarDate now = today();
    for (int i = 0; i < 42; ++i) {
        Gtk::Button& cell = cells_[i];
        // With the 1st in column 2, cells 0 and 1 give -1 and 0 and stay blank, cell 2 gives day
        // 1, and in a month of 30 days cell 31 is the last used.
        int d = i - offset + 1;
        auto style = cell.get_style_context();
        if (d < 1 || d > days) {
            // Days of the neighbouring months are left blank.
            cellDay_[i] = 0;
            cell.set_label("");
            setIdentity(cell, "");
            cell.set_sensitive(false);
            // Hidden, not just transparent: a screen reader must not meet nameless buttons.
            cell.hide();
            style->remove_class("selected");
            style->remove_class("today");
            continue;
        }
        CalendarDate date{year_, month_, d};
        cellDay_[i] = d;
        cell.set_label(std::to_string(d));
        // Found by accessibility tools too, so a walk can pick a day.
        setIdentity(cell, "calendar-day-" + std::to_string(d));
        cell.show();
        cell.set_sensitive(inRange(date));
        if (date == selected_)
            style->add_class("selected");
        else
            style->remove_class("selected");
        if (date == now)
            style->add_class("today");
        else
            style->remove_class("today");
    }
    // The days are one Tab stop, as a list is: the selected day (or, in
    // another month, its first selectable one); the arrows move between them.
    int stop = 0;
    // No range check is needed for the selected day, since each assignment to it passes through
    // clamp.
    if (selected_.y == year_ && selected_.m == month_) stop = selected_.d;
    for (int d = 1; d <= days && !stop; ++d)
        if (inRange({year_, month_, d})) stop = d;
    // stop is still 0 when the month has no selectable day. Blank cells also hold 0, so the first
    // test keeps them from matching.
    for (int i = 0; i < 42; ++i) cells_[i].set_can_focus(cellDay_[i] > 0 && cellDay_[i] == stop);
    // No arrow leads to a month without a selectable day.
    previous_.set_sensitive(!first_ || *first_ < CalendarDate{year_, month_, 1});
    // With a last day of 30 April the arrow is off in April; with 1 May it is on.
    next_.set_sensitive(!last_ || *last_ > CalendarDate{year_, month_, days});
}

// Asking for the month already shown does nothing and emits nothing. The range is not checked
// here; the sensitivity of the arrows is what holds the user within it.
void MonthCalendar::showMonth(int y, int m) {
    CalendarDate d = normalizedDate(y, m, 1);
    if (d.y == year_ && d.m == month_) return;
    year_ = d.y;
    month_ = d.m;
    refreshDays();
    monthSignal_.emit(year_, month_);
}

// Emits the month signal when the month changes, after the redraw, so handlers find the new state
// in place. The selected signal is left to moveTo, so a selection made by code does not report
// itself as a user's choice.
void MonthCalendar::select(CalendarDate date) {
    selected_ = clamp(date);
    if (selected_.y != year_ || selected_.m != month_) {
        year_ = selected_.y;
        month_ = selected_.m;
        refreshDays();
        monthSignal_.emit(year_, month_);
    } else {
        refreshDays();
    }
}

void MonthCalendar::moveTo(CalendarDate date) {
    bool hadFocus = false;
    // Focus has to be read before select, because the redraw may hide the focused cell or take
    // away its ability to hold focus. If no day had it, for instance while a month arrow does, it
    // is left where it is.
    for (auto& c : cells_) hadFocus = hadFocus || c.is_focus();
    select(date);
    if (hadFocus)
        if (Gtk::Button* b = dayButton(selected_.d)) b->grab_focus();
    // Sends the clamped date, not the requested one. A move past the end of the range therefore
    // reports the boundary day again.
    selectedSignal_.emit(selected_);
}

// Returning false passes the key on, as for Ctrl and Alt combinations. Movement starts from the
// selected date, not from the month on view: with 30 April selected and June shown, Right selects
// 1 May and brings May into view. In right-to-left layouts Left and Right swap, so that the
// selection follows the direction of the key on screen.
bool MonthCalendar::onKey(GdkEventKey* event) {
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
    bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
    switch (event->keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: moveTo(addDays(selected_, rtl ? 1 : -1)); return true;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: moveTo(addDays(selected_, rtl ? -1 : 1)); return true;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up: moveTo(addDays(selected_, -7)); return true;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down: moveTo(addDays(selected_, 7)); return true;
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up: moveTo(addMonths(selected_, -1)); return true;
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down: moveTo(addMonths(selected_, 1)); return true;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: activatedSignal_.emit(selected_); return true;
        default: return false;
    }
}

// ---------------------------------------------------------------- date picker

void pickDate(Gtk::Widget& parent, DatePickerOptions options, std::function<void(std::optional<CalendarDate>)> done) {
    auto* dialog = new Gtk::Dialog();
    // get_toplevel returns the topmost ancestor even if that is not a window, hence both the cast
    // and the get_is_toplevel test.
    if (auto* window = dynamic_cast<Gtk::Window*>(parent.get_toplevel()); window && window->get_is_toplevel())
        dialog->set_transient_for(*window);
    dialog->set_modal(true);
    dialog->set_resizable(false);
    dialog->set_border_width(8);
    dialog->get_style_context()->add_class("carrimo-dialog");
    setIdentity(*dialog, options.key);
    if (!options.title.empty()) {
        dialog->set_title(options.title);
        // Drawn as well: a desktop without title bars (and a dialog attached
        // to its window) never shows the window title.
        auto* title = Gtk::make_managed<Gtk::Label>(options.title);
        title->set_xalign(0);
        title->set_margin_start(12);
        title->set_margin_top(4);
        title->get_style_context()->add_class("carrimo-heading");
        title->get_style_context()->add_class("carrimo-dialog-title");
        setIdentity(*title, options.key + "-title");
        dialog->get_content_area()->pack_start(*title, Gtk::PACK_SHRINK);
        if (auto accessible = dialog->get_accessible()) accessible->set_name(options.title);
    }

    // Shared because the selection handler below outlives this function and still needs the names.
    auto names = std::make_shared<CalendarNames>(options.lingua);
    auto* heading = Gtk::make_managed<Gtk::Label>();
    heading->get_style_context()->add_class("carrimo-calendar-heading");
    heading->set_xalign(0);
    heading->set_margin_start(12);
    heading->set_margin_top(4);
    heading->set_margin_bottom(4);
    auto* calendar = Gtk::make_managed<MonthCalendar>(options.lingua, options.initial, options.first, options.last);
    setIdentity(*calendar, options.key + "-calendar");
    // Taken from the calendar, not from options.initial, which may have been clamped into the
    // range.
    heading->set_text(names->dayHeading(calendar->selected()));
    calendar->signal_selected().connect(
        [heading, names](CalendarDate d) { heading->set_text(names->dayHeading(d)); });
    calendar->signal_activated().connect([dialog](CalendarDate) { dialog->response(Gtk::RESPONSE_OK); });
    dialog->get_content_area()->pack_start(*heading, Gtk::PACK_SHRINK);
    dialog->get_content_area()->pack_start(*calendar, Gtk::PACK_SHRINK);

    Gtk::Button* no = dialog->add_button(options.cancel, Gtk::RESPONSE_CANCEL);
    Gtk::Button* yes = dialog->add_button(options.confirm, Gtk::RESPONSE_OK);
    no->get_style_context()->add_class("carrimo-text");
    yes->get_style_context()->add_class("carrimo-text");
    setIdentity(*no, options.key + "-cancel");
    setIdentity(*yes, options.key + "-ok");

    // The callback gets a date only for the OK response; Cancel and closing the dialog both give
    // an empty result.
    dialog->signal_response().connect([dialog, calendar, done = std::move(done)](int response) {
        // The first response hides the dialog, so a later one stops here and can neither call done
        // again nor schedule a second delete.
        if (!dialog->get_visible()) return;
        std::optional<CalendarDate> picked;
        if (response == Gtk::RESPONSE_OK) picked = calendar->selected();
        dialog->hide();
        // The dialog is still emitting its response signal, and this handler with its captured
        // callback belongs to that signal, so the delete waits until the main loop is idle.
        Glib::signal_idle().connect_once([dialog] { delete dialog; });
        if (done) done(picked);
    });
    dialog->show_all();
    // Done after show_all, so that the button is visible when it takes the focus and the arrow
    // keys work from the start.
    if (Gtk::Button* day = calendar->dayButton(calendar->selected().d)) day->grab_focus();
}

// Wraps the callback form as a task. The callback holds its own copy of the completer, which must
// outlive this function, and cancelling resolves the task with an empty value rather than an
// error.
Task<std::optional<CalendarDate>> pickDateAsync(Gtk::Widget& parent, DatePickerOptions options) {
    Completer<std::optional<CalendarDate>> answer;
    pickDate(parent, std::move(options), [answer](std::optional<CalendarDate> d) { answer.resolve(d); });
    return answer.task();
}

}  // namespace carrimo
