// Every reading of a date that comes from outside: the isoDate texts of
// answers and typed fields, the finance grid's date cells, and the agenda's
// day filter over a row's "Data_Origem". No crash; what is read reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/calendar_date.h"
#include "services/finance_view.h"
#include "services/transport_search.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // An accepted date is a real day and is written back as the same text.
    const auto date = parseIsoDate(text);
    if (date) {
        check(date->m >= 1 && date->m <= 12 && date->d >= 1 && date->d <= daysInMonth(date->y, date->m));
        check(isoDate(*date) == text);
        check(addDays(addDays(*date, 40), -40) == *date);
        check(weekdayOf(*date) >= 1 && weekdayOf(*date) <= 7);
    }

    // A date cell is the value trimmed and cut before any time part: a part
    // of the value, never longer, without a "T" or blank.
    const std::string cell = financeDateCell(text);
    check(cell.size() <= text.size() && text.find(cell) != std::string::npos);
    check(cell.find_first_of("T ") == std::string::npos);

    // The agenda's day filter takes a row on exactly the selected day.
    const Row row{{"Agenda", "1"}, {"Estado", "F"}, {"Data_Origem", text}};
    const CalendarDate day = date ? *date : CalendarDate{2026, 12, 1};
    TransportFilter filter;
    filter.day = day;
    const bool listed = transportListed(row, filter);
    check(listed == (text == isoDate(day)));
    const TransportKeyList keys({row});
    check(keys.size() == 1 && TransportMatch(filter)(keys[0]) == listed);
    return 0;
}
