/*
 * Checks and prepares the values of the request form: loading dates, the number of freights, the
 * quantity and length-limited text. The validators return an error text from RequestTexts, or
 * nothing when the input is good. They trim and parse the typed text by hand, byte by byte, so the
 * result does not depend on the locale.
 */
#include "services/freight_count.h"

#include <glib.h>

#include <cstdio>

#include "services/soap_client.h"

namespace carrimo {

using namespace std::chrono;

// Counting in sys_days carries over month and year ends. Friday 2025-03-07 steps over the 8th and
// 9th to Monday 2025-03-10.
Date nextWorkingDay(Date day) {
    sys_days next = sys_days{day} + days{1};
    while (weekday{next} == Saturday || weekday{next} == Sunday) next += days{1};
    return Date{next};
}

std::string dateText(Date day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return buf;
}

Date firstLoadingDate(Date today) { return today; }

Date lastLoadingDate(Date today) { return Date{today.year() + years{5}, January, day{1}}; }

namespace {

// Empty text is false, which is how validate rejects a lone sign.
bool digitsOnly(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "YYYY-MM-DD" naming a real day.
std::optional<Date> plainDate(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !digitsOnly(s.substr(0, 4)) || !digitsOnly(s.substr(5, 2)) ||
        !digitsOnly(s.substr(8, 2)))
        return std::nullopt;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    const Date d{year{num(0, 4)}, month{static_cast<unsigned>(num(5, 2))}, day{static_cast<unsigned>(num(8, 2))}};
    // The form alone lets 2025-02-30 through; ok() rejects it.
    if (!d.ok()) return std::nullopt;
    return d;
}

// The local calendar day of an ISO 8601 date or date-time text; a date-time
// without a zone is local time.
std::optional<Date> localDayOf(std::string_view text) {
    const std::string s = trimmed(text);
    // A bare date is taken as it stands, without any time zone shift.
    if (auto d = plainDate(s)) return d;
    GTimeZone* local = g_time_zone_new_local();
    GDateTime* parsed = g_date_time_new_from_iso8601(s.c_str(), local);
    g_time_zone_unref(local);
    if (!parsed) return std::nullopt;
    // The day is read after conversion: 2025-03-07T23:30:00Z is 2025-03-08 where local time is an
    // hour ahead of UTC.
    GDateTime* here = g_date_time_to_local(parsed);
    g_date_time_unref(parsed);
    if (!here) return std::nullopt;
    const Date d{year{g_date_time_get_year(here)}, month{static_cast<unsigned>(g_date_time_get_month(here))},
                 day{static_cast<unsigned>(g_date_time_get_day_of_month(here))}};
    g_date_time_unref(here);
    return d;
}

}  // namespace

// A draft date of today or later is kept even on a weekend; a missing, unreadable or past one
// gives the next working day.
Date initialLoadingDate(std::optional<std::string_view> draftDate, Date today) {
    if (draftDate)
        if (auto d = localDayOf(*draftDate); d && sys_days{*d} >= sys_days{today}) return *d;
    return nextWorkingDay(today);
}

std::optional<std::string> FreightCount::validate(std::string_view text, const RequestTexts& texts) {
    const std::string t = trimmed(text);
    std::string_view digits = t;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (!digitsOnly(digits)) return texts["integer"];
    // Leading zeros do not count towards the length: "007" passes as 7. For "000" the search gives
    // npos, which min turns into the full length, leaving nothing and so the "positive" error.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (negative || digits.empty()) return texts["positive"];
    if (digits.size() > 2) return texts["freights"] + ": 1\u201399";
    return std::nullopt;
}

// Looser than validate on zero, since "0" may be typed here and is refused there, but stricter on
// signs, which are not accepted.
bool FreightCount::inputFormatter(std::string_view newText) {
    return newText.empty() || (newText.size() <= 2 && digitsOnly(newText));
}

namespace {
// Optional sign, digits with an optional point (or a point and digits), an
// optional exponent; true when the value is above zero. Exact: no floating
// point, so a tiny positive amount is still above zero.
bool positiveDecimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool anyDigit = false, nonZero = false;
    auto digitsFrom = [&] {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            anyDigit = true;
            nonZero = nonZero || s[i] != '0';
            ++i;
        }
    };
    digitsFrom();
    if (i < s.size() && s[i] == '.') {
        ++i;
        digitsFrom();
    }
    // "5." and ".5" pass, a lone "." does not.
    if (!anyDigit) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        // Exponent digits do not touch nonZero, so "0e5" is still zero, while "1e-400" counts as
        // above zero.
        if (i == start) return false;
    }
    // Anything left over fails: "1,234.5" arrives as "1.234.5" and stops at the second point.
    return i == s.size() && nonZero && !negative;
}
}  // namespace

std::string quantityParameter(std::string_view text) {
    std::string out = trimmed(text);
    for (char& c : out)
        if (c == ',') c = '.';
    return out;
}

// Tests the text in the form quantityParameter sends. Empty, malformed, zero and negative input
// share one error.
std::optional<std::string> validateQuantity(std::string_view text, const RequestTexts& texts) {
    if (positiveDecimal(quantityParameter(text))) return std::nullopt;
    return texts["positive"];
}

std::string limitedText(std::string_view text, std::size_t limit) {
    const char* start = text.data();
    const char* end = start + text.size();
    const char* p = start;
    // The view need not end in a null byte, so the end is passed along; a null result means the
    // last character was reached. "Évora" cut to 2 gives the three bytes of "Év".
    for (std::size_t n = 0; p < end && n < limit; ++n) p = g_utf8_find_next_char(p, end) ? g_utf8_find_next_char(p, end) : end;
    return std::string(start, p);
}

}  // namespace carrimo
