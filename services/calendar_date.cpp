/*
 * Turns a year, month and day into a count of days from 1970-01-01 and back, so that adding days
 * and finding weekdays become integer sums. parseIsoDate checks its parts against the calendar and
 * refuses a bad one, while normalizedDate carries parts that overflow. addMonths combines that
 * carry with the length of the month it lands in. The functions share no state.
 */
#include "services/calendar_date.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace carrimo {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month and day in range).
long long daysFromCivil(long long y, int m, int d) {
    // The year starts in March here, so January and February count towards the year before and a
    // leap day comes last.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Days before the month, counted from March: 0 for March, 31 for April, 61 for May.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing; the last term keeps day 146096 in year 399 rather
    // than 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return CalendarDate{int(yoe + era * 400 + (m <= 2)), m, d};
}

long long daysOf(const CalendarDate& date) { return daysFromCivil(date.y, date.m, date.d); }

}  // namespace

std::string isoDate(const CalendarDate& date) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.y, date.m, date.d);
    return buffer;
}

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (std::size_t k = starts[i]; k < starts[i] + lengths[i]; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            parts[i] = parts[i] * 10 + (text[k] - '0');
        }
    // The month is tested first because daysInMonth uses it as an index.
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > daysInMonth(parts[0], parts[1]))
        return std::nullopt;
    return CalendarDate{parts[0], parts[1], parts[2]};
}

CalendarDate normalizedDate(int y, int m, int d) {
    // Carry the month into the year first, then let the day run over months.
    long long months = (long long)y * 12 + (m - 1);
    // Rounds down below zero too: a month count of -1 gives year -1, month 12.
    long long year = months >= 0 ? months / 12 : -((-months + 11) / 12);
    int month = int(months - year * 12) + 1;
    return civilFromDays(daysFromCivil(year, month, 1) + (d - 1));
}

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[(m - 1) % 12];
}

CalendarDate addDays(const CalendarDate& date, int days) { return civilFromDays(daysOf(date) + days); }

CalendarDate addMonths(const CalendarDate& date, int months) {
    // Starting from day 1 keeps January 31 plus one month from spilling into March before the
    // clamp.
    CalendarDate first = normalizedDate(date.y, date.m + months, 1);
    first.d = std::min(date.d, daysInMonth(first.y, first.m));
    return first;
}

int weekdayOf(const CalendarDate& date) {
    long long z = daysOf(date);  // 1970-01-01 was a Thursday (5)
    // Adding 7 lifts a negative remainder: day -1 gives 4, a Wednesday.
    return int(((z % 7) + 7 + 4) % 7) + 1;
}

CalendarDate today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace carrimo
