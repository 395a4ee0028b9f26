// Texts of the keyboard shortcuts window: its title and what each shortcut does.
#pragma once

#include <cstddef>
#include <string>

#include "texts/text_table.h"

namespace carrimo {

class ShortcutTexts {
public:
    explicit ShortcutTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    // Positions 0..8: 0 the window's title, 1 search, 2 refresh, 3 back, 4 quit,
    // 5 close the window, 6 help, 7 settings, 8 this list of shortcuts.
    const std::string& operator[](std::size_t n) const;

    static const NumberedTable<9>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
