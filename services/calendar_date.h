// Calendar days without time of day or zone, and the date text every date
// sent to the service uses. Free of any widget so facades, rules and the
// calendar widgets share one implementation.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace carrimo {

// A calendar day, without time of day or zone.
struct CalendarDate {
    int y = 1970;
    int m = 1;  // 1..12
    int d = 1;  // 1..31
    auto operator<=>(const CalendarDate&) const = default;
};

// Year-month-day: the year left-padded with "0" to at least 4 digits, month
// and day to 2 ("2025-04-07"). Every date sent to the service uses it.
std::string isoDate(const CalendarDate& date);

// The date of an isoDate text (four-digit year, exactly "YYYY-MM-DD"), or
// nothing when the text is not one or names no real day.
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// Builds a date the way a calendar carries overflowing parts: month 0 is the
// previous December, day 0 the last day of the previous month, day 31 of a
// 30-day month the 1st of the next.
CalendarDate normalizedDate(int y, int m, int d);

int daysInMonth(int y, int m);
CalendarDate addDays(const CalendarDate& date, int days);
// The same day `months` later, clamped to that month's last day.
CalendarDate addMonths(const CalendarDate& date, int months);
// 1 = Sunday … 7 = Saturday.
int weekdayOf(const CalendarDate& date);
// Today in the local time zone.
CalendarDate today();

}  // namespace carrimo
