// Checks every text table must pass: 15 full columns, no column a copy of
// PT or GB, and the placeholders of a row present in every language.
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

// Columns are [kColumns][N] of string_view. `sameAsPtAllowed` lists rows whose
// text may legitimately equal another column's (names, codes, shared words);
// they are left out of the copy counts.
template <class Columns>
void expectFullColumns(const char* table, const Columns& columns, const std::set<std::size_t>& sameAsPtAllowed = {}) {
    const auto& pt = columns[static_cast<std::size_t>(Column::PT)];
    const auto& gb = columns[static_cast<std::size_t>(Column::GB)];
    for (std::size_t c = 0; c < kColumns; ++c) {
        std::size_t samePt = 0, sameGb = 0, counted = 0;
        for (std::size_t i = 0; i < pt.size(); ++i) {
            EXPECT_FALSE(columns[c][i].empty()) << table << " column " << kColumnCodes[c] << " row " << i;
            EXPECT_EQ(placeholdersOf(columns[c][i]), placeholdersOf(pt[i]))
                << table << " column " << kColumnCodes[c] << " row " << i;
            if (sameAsPtAllowed.count(i)) continue;
            ++counted;
            samePt += columns[c][i] == pt[i];
            sameGb += columns[c][i] == gb[i];
        }
        // A real translation differs from PT and GB in most rows.
        if (c != static_cast<std::size_t>(Column::PT) && counted >= 4) {
            EXPECT_LT(samePt * 2, counted) << table << ": column " << kColumnCodes[c] << " copies PT";
        }
        if (c != static_cast<std::size_t>(Column::GB) && counted >= 4) {
            EXPECT_LT(sameGb * 2, counted) << table << ": column " << kColumnCodes[c] << " copies GB";
        }
    }
}

}  // namespace carrimo::testing
