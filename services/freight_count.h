// Rules of the transport request form that hold without any widget: the
// default loading date, the date text, the number of freights, the quantity,
// the character limits and the range of the date picker.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "texts/request_texts.h"

namespace carrimo {

using Date = std::chrono::year_month_day;

// The next weekday after the given day: Monday to Thursday give the next
// day, Friday, Saturday and Sunday the following Monday. Holidays are not
// considered.
Date nextWorkingDay(Date day);

// Year (at least 4 digits), month and day (2 digits) joined by "-":
// "2025-03-07" in every language. The service receives it as it is shown.
std::string dateText(Date day);

// The date picker's range: today, and 1 January of the year five years on.
Date firstLoadingDate(Date today);
Date lastLoadingDate(Date today);

// The loading date a form starts with: a draft's "Data_Origem" when it is an
// ISO 8601 date or date-time not before today (local time); otherwise the
// next working day after today.
Date initialLoadingDate(std::optional<std::string_view> draftDate, Date today);

class FreightCount {
public:
    // The error text for a number of freights, or nothing when it is a whole
    // number from 1 to 99 (surrounding blanks ignored).
    static std::optional<std::string> validate(std::string_view text, const RequestTexts& texts);
    // The field's input filter: a typed change is kept when the new text is
    // empty or one or two ASCII digits; otherwise the field keeps its text.
    static bool inputFormatter(std::string_view newText);
};

// The quantity error ("positive"), or nothing when the text with "," read as
// "." is a decimal number above zero.
std::optional<std::string> validateQuantity(std::string_view text, const RequestTexts& texts);

// The quantity as it is sent: trimmed, every "," replaced by ".".
std::string quantityParameter(std::string_view text);

// Typing stops at these lengths (in characters); no counter is shown.
inline constexpr std::size_t kNameLimit = 50;
inline constexpr std::size_t kPhoneLimit = 50;
inline constexpr std::size_t kGuideLimit = 25;

// A typed text cut to `limit` characters (UTF-8 aware; never splits one).
std::string limitedText(std::string_view text, std::size_t limit);

}  // namespace carrimo
