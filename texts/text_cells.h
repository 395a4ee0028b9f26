// Every shown text of every table as (table, row, column, text), so checks can
// read a whole language across all tables at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace carrimo {

struct TextCell {
    std::string_view table;  // "ClientTexts", "HelpTexts notes", ...
    std::string row;         // key of a keyed table, position of a numbered one
    std::size_t column;      // storage column (Column); single-text entries of US read GB, of BR read PT
    std::string_view text;
};

// All cells of all text tables, table by table, row by row, column by column.
// Single-text fallbacks are left out (they belong to no language).
const std::vector<TextCell>& allTextCells();

}  // namespace carrimo
