// Checks every text table must pass: 15 full columns, no column a copy of
// another, and the placeholders of a row present in every language.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "texts/text_table.h"

namespace carrimo::testing {

inline std::set<std::string> placeholdersOf(std::string_view text) {
    std::set<std::string> out;
    static const std::regex re("\\{[A-Za-z]+\\}");
    std::string s(text);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

// Columns are [kColumns][N] of string_view. `sharedRows` lists rows whose
// text may legitimately equal another column's (names, codes, words shared by
// neighbouring languages); they are left out of the copy counts. A real
// translation differs from every other column in most rows, so a column
// copied from any other (Galician from Spanish, Norwegian from Danish) fails.
template <class Columns>
void expectFullColumns(const char* table, const Columns& columns, const std::set<std::size_t>& sharedRows = {}) {
    const auto& pt = columns[static_cast<std::size_t>(Column::PT)];
    for (std::size_t c = 0; c < kColumns; ++c)
        for (std::size_t i = 0; i < pt.size(); ++i) {
            EXPECT_FALSE(columns[c][i].empty()) << table << " column " << kColumnCodes[c] << " row " << i;
            EXPECT_EQ(placeholdersOf(columns[c][i]), placeholdersOf(pt[i]))
                << table << " column " << kColumnCodes[c] << " row " << i;
        }
    for (std::size_t a = 0; a < kColumns; ++a)
        for (std::size_t b = a + 1; b < kColumns; ++b) {
            std::size_t same = 0, counted = 0;
            for (std::size_t i = 0; i < pt.size(); ++i) {
                if (sharedRows.count(i)) continue;
                ++counted;
                same += columns[a][i] == columns[b][i];
            }
            if (counted >= 4) {
                EXPECT_LT(same * 2, counted) << table << ": columns " << kColumnCodes[a] << " and " << kColumnCodes[b]
                                             << " are copies (" << same << " of " << counted << " rows alike)";
            }
        }
}

}  // namespace carrimo::testing
