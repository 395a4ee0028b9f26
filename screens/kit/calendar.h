// Dates, the month calendar and the date picker. Month and weekday names and
// the first day of the week come from ICU for the session language, so they
// follow a language picked at run time (the toolkit's own calendar follows
// only the process locale).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <array>
#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/task.h"
#include "services/calendar_date.h"

namespace carrimo {

// Calendar texts of one language value (a code such as "PT" or a tag).
class CalendarNames {
public:
    explicit CalendarNames(std::string_view lingua);
    // "abril de 2025", "April 2025", "huhtikuu 2025".
    Glib::ustring monthTitle(int y, int m) const;
    // Short weekday name; weekday 1 = Sunday … 7 = Saturday.
    Glib::ustring weekdayShort(int weekday) const;
    // 1 = Sunday … 7 = Saturday, from the locale's region.
    int firstDayOfWeek() const { return firstDay_; }
    // Weekday, day and month, for the picker's heading ("Mo., 7. Apr.").
    Glib::ustring dayHeading(const CalendarDate& date) const;

private:
    std::string locale_;
    std::array<Glib::ustring, 8> weekdays_;
    int firstDay_ = 2;
};

// One month as a grid of day buttons under a title with previous/next arrows.
// Days outside [first, last] are insensitive. Keyboard: arrows move the
// selection by a day or a week, Page Up/Down by a month, Enter picks. The
// month arrows take the focus; the days are a single Tab stop.
// Identity keys (tests and accessibility tools): "calendar-title", "calendar-previous",
// "calendar-next", "calendar-day-<d>".
class MonthCalendar : public Gtk::Box {
public:
    MonthCalendar(std::string lingua, CalendarDate selected, std::optional<CalendarDate> first = {},
                  std::optional<CalendarDate> last = {});

    // Moves the selection (clamped into the range) and shows its month.
    void select(CalendarDate date);
    CalendarDate selected() const { return selected_; }
    void setRange(std::optional<CalendarDate> first, std::optional<CalendarDate> last);
    // Shows another month without changing the selection.
    void showMonth(int y, int m);
    int shownYear() const { return year_; }
    int shownMonth() const { return month_; }
    void setLanguage(std::string lingua);

    Glib::ustring title() const { return title_.get_text(); }
    // The seven column headings, in column order.
    std::vector<Glib::ustring> weekdayHeadings() const;
    // The button of day d of the shown month (nullptr when out of the month).
    Gtk::Button* dayButton(int d) const;
    // Column (0..6) of day d of the shown month.
    int columnOf(int d) const;

    // A day was chosen (click, or keyboard movement).
    sigc::signal<void(CalendarDate)>& signal_selected() { return selectedSignal_; }
    // A day was confirmed with Enter.
    sigc::signal<void(CalendarDate)>& signal_activated() { return activatedSignal_; }
    // The shown month changed (arrows or keyboard).
    sigc::signal<void(int, int)>& signal_month_changed() { return monthSignal_; }

private:
    void rebuild();
    void nameArrows();
    void refreshDays();
    bool inRange(const CalendarDate& date) const;
    CalendarDate clamp(CalendarDate date) const;
    bool onKey(GdkEventKey* event);
    void moveTo(CalendarDate date);

    std::string lingua_;
    std::unique_ptr<CalendarNames> names_;
    CalendarDate selected_;
    std::optional<CalendarDate> first_;
    std::optional<CalendarDate> last_;
    int year_ = 1970;
    int month_ = 1;
    Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Label title_;
    Gtk::Button previous_;
    Gtk::Button next_;
    Gtk::Grid grid_;
    std::array<Gtk::Label, 7> headings_;
    std::array<Gtk::Button, 42> cells_;
    std::array<int, 42> cellDay_{};
    sigc::signal<void(CalendarDate)> selectedSignal_;
    sigc::signal<void(CalendarDate)> activatedSignal_;
    sigc::signal<void(int, int)> monthSignal_;
};

struct DatePickerOptions {
    std::string lingua;  // language of the names
    CalendarDate initial;
    std::optional<CalendarDate> first;
    std::optional<CalendarDate> last;
    Glib::ustring confirm;  // texts from our tables
    Glib::ustring cancel;
    // Keys: dialog `key`, calendar `key`-calendar, buttons `key`-ok and `key`-cancel.
    std::string key = "date-picker";
    Glib::ustring title{};  // the dialog's title; none when empty
};

// A modal date picker over the parent's window; `done` gets the picked date,
// or nothing when cancelled.
void pickDate(Gtk::Widget& parent, DatePickerOptions options,
              std::function<void(std::optional<CalendarDate>)> done);
Task<std::optional<CalendarDate>> pickDateAsync(Gtk::Widget& parent, DatePickerOptions options);

}  // namespace carrimo
