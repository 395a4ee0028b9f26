// Texts of the month calendar: the names of its previous/next month buttons.
#pragma once

#include <cstddef>
#include <string>

#include "texts/text_table.h"

namespace carrimo {

class CalendarTexts {
public:
    explicit CalendarTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    // 0 the previous month's button, 1 the next month's.
    const std::string& operator[](std::size_t n) const;

    static const NumberedTable<2>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
