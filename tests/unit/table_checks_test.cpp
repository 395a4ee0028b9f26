// The table checks themselves: a column copied from another fails them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/table_checks.h"

namespace carrimo {
namespace {

constexpr std::size_t kRows = 6;

// Every cell its own text, then `to` overwritten by `from` in all but `keep` rows.
TextColumns<kRows> tableWithCopy(Column from, Column to, std::size_t keep) {
    static std::vector<std::string> cells;
    cells.clear();
    cells.reserve(kColumns * kRows);
    TextColumns<kRows> columns{};
    for (std::size_t c = 0; c < kColumns; ++c)
        for (std::size_t r = 0; r < kRows; ++r) {
            cells.push_back(std::string(kColumnCodes[c]) + " text " + std::to_string(r));
            columns[c][r] = cells.back();
        }
    for (std::size_t r = keep; r < kRows; ++r)
        columns[static_cast<std::size_t>(to)][r] = columns[static_cast<std::size_t>(from)][r];
    return columns;
}

TEST(TableChecks, AColumnCopiedFromAnyOtherFails) {
    struct Case {
        Column from, to;
    };
    const Case cases[] = {{Column::ES, Column::GL}, {Column::DA, Column::NB}, {Column::PT, Column::GL},
                          {Column::GB, Column::GA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kColumnCodes[static_cast<std::size_t>(c.to)]));
        const auto copied = tableWithCopy(c.from, c.to, 2);  // 4 of 6 rows alike
        EXPECT_NONFATAL_FAILURE(testing::expectFullColumns("T", copied), "are copies");
    }
}

TEST(TableChecks, ColumnsAlikeInAFewRowsOrSharedRowsPass) {
    testing::expectFullColumns("T", tableWithCopy(Column::ES, Column::GL, 4));          // 2 of 6 alike
    testing::expectFullColumns("T", tableWithCopy(Column::ES, Column::GL, 3), {3, 4});  // 1 of 4 counted alike
}

}  // namespace
}  // namespace carrimo
