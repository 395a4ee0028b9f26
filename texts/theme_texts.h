// Texts of the settings screen's palette choice: its heading and the three choices.
#pragma once

#include <cstddef>
#include <string>

#include "texts/text_table.h"

namespace carrimo {

class ThemeTexts {
public:
    explicit ThemeTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    // Positions 0..3: 0 the heading, 1 as the desktop has it, 2 light, 3 dark.
    const std::string& operator[](std::size_t n) const;

    static const NumberedTable<4>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
