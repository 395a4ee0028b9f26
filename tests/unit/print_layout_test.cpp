// The paper layout of a printed screen without cairo: paper sizes, landscape
// for wide tables, columns fitted to the width, rows per page (never split,
// headings on every page) and the header's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "services/print_layout_rules.h"

namespace carrimo {
namespace {

// Landscape is the portrait size with width and height swapped. Letter is exact at 72 points an
// inch, 8.5 × 72 = 612, while A4 comes from millimetres: 210 / 25.4 × 72 = 595.2756. The expected
// values are rounded to two decimals, hence the tolerance of 0.01.
TEST(PrintPaper, SizesAndOrientation) {
    struct Case {
        PaperSize size;
        PaperOrientation orientation;
        double width, height;
    };
    const Case cases[] = {
        {PaperSize::A4, PaperOrientation::Portrait, 595.28, 841.89},
        {PaperSize::A4, PaperOrientation::Landscape, 841.89, 595.28},
        {PaperSize::Letter, PaperOrientation::Portrait, 612, 792},
        {PaperSize::Letter, PaperOrientation::Landscape, 792, 612},
    };
    for (const auto& c : cases) {
        const auto p = paperPoints(c.size, c.orientation);
        EXPECT_NEAR(p.width, c.width, 0.01);
        EXPECT_NEAR(p.height, c.height, 0.01);
    }
}

// The limits are the usable widths times 1.15: for A4 510.24 × 1.15 = 586.8, for Letter 526.96 ×
// 1.15 = 606.0. The cases stand just below and just above each limit, so a change of margin or
// percentage shows here. A table of 1400 points is wider than a landscape page too and still gets
// landscape.
TEST(PrintPaper, AWideTableGoesLandscape) {
    // Between the 15 mm margins: A4 portrait leaves 510.24 points, Letter 526.96;
    // up to 15 % more the columns narrow, beyond that the page turns.
    struct Case {
        double tableWidth;
        PaperSize size;
        PaperOrientation expected;
    };
    const Case cases[] = {
        {300, PaperSize::A4, PaperOrientation::Portrait},
        {523.5, PaperSize::A4, PaperOrientation::Portrait},  // the statement's columns
        {586, PaperSize::A4, PaperOrientation::Portrait},
        {588, PaperSize::A4, PaperOrientation::Landscape},
        {605, PaperSize::Letter, PaperOrientation::Portrait},
        {607, PaperSize::Letter, PaperOrientation::Landscape},
        {1400, PaperSize::Letter, PaperOrientation::Landscape},
    };
    for (const auto& c : cases) EXPECT_EQ(orientationFor(c.tableWidth, c.size), c.expected) << c.tableWidth;
}

// Columns that fit keep their widths, and the `grow` column takes what is left over: of 400
// points, 100 + 200 leave 100, so column 0 becomes 200. Columns that do not fit are all scaled by
// one factor, 200 / 400 = 0.5, and `grow` then plays no part.
TEST(PrintPaper, ColumnsKeepTheirWidthsOrShrinkTogether) {
    struct Case {
        std::vector<double> widths;
        double available;
        // Index of the column that takes the spare width. `kNoColumn` and an index past the last
        // column, such as 5 for two columns, both leave the widths as they are.
        std::size_t grow;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{100, 200}, 400, kNoColumn, {100, 200}},
        {{100, 200}, 400, 0, {200, 200}},
        {{100, 300}, 400, 1, {100, 300}},
        {{100, 300}, 200, kNoColumn, {50, 150}},
        {{100, 300}, 200, 0, {50, 150}},
        {{100, 200}, 400, 5, {100, 200}},
        {{}, 200, kNoColumn, {}},
        {{0, 0}, 10, kNoColumn, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto got = fitColumns(c.widths, c.available, c.grow);
        // Stops the test on a wrong count, because the loop below indexes `expected` by the size
        // of `got`.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << i;
    }
}

// Room for rows: 100 - 20 - 10 - 10 = 60 points on every page.
constexpr PrintMetrics kMetrics{.pageHeight = 100, .headerHeight = 20, .headingHeight = 10, .footerHeight = 10};

// A page takes rows while their sum stays within the 60 points. With heights 50, 20 and 10 the
// second row would make 70, so it opens page two, where 20 + 10 fit.
TEST(PrintPages, RowsFillEachPageWholeAndNeverSplit) {
    struct Case {
        const char* what;
        std::vector<double> heights;
        // Half-open row ranges: {1, 3} holds rows 1 and 2, and {0, 0} is a page without rows.
        std::vector<PrintPage> pages;
    };
    const Case cases[] = {
        {"no rows: one page with the header and headings", {}, {{0, 0}}},
        {"rows that fit exactly", {20, 20, 20}, {{0, 3}}},
        {"one point too many moves the last row over", {20, 20, 21}, {{0, 2}, {2, 3}}},
        {"a tall row goes whole to the next page, leaving room", {50, 20, 10}, {{0, 1}, {1, 3}}},
        {"a row taller than a page has one of its own", {10, 90, 10}, {{0, 1}, {1, 2}, {2, 3}}},
        {"the first row too tall is still printed", {90}, {{0, 1}}},
        {"seven even rows, three a page", {20, 20, 20, 20, 20, 20, 20}, {{0, 3}, {3, 6}, {6, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pages = paginate(c.heights, kMetrics);
        EXPECT_EQ(pages, c.pages);
        // Every row on exactly one page, in order.
        std::size_t next = 0;
        // Each page has to begin where the one before ended, which rules out gaps and repeated
        // rows. The check after the loop catches rows dropped at the end.
        for (const auto& p : pages) {
            EXPECT_EQ(p.first, next);
            next = p.end;
        }
        EXPECT_EQ(next, c.heights.size());
    }
}

// Rows a page are the whole part of 60 / 12 = 5, but at least one: a row of 80 points gets its own
// page, and a height of 0 gives 1 as well. No rows still make one page.
TEST(PrintPages, RowsOfOneHeight) {
    struct Case {
        std::size_t rows;
        double rowHeight;
        std::size_t perPage;
        std::size_t pages;
    };
    const Case cases[] = {
        {0, 12, 5, 1}, {5, 12, 5, 1}, {6, 12, 5, 2}, {100000, 12, 5, 20000}, {3, 80, 1, 3}, {3, 0, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.rowHeight);
        EXPECT_EQ(rowsPerPage(c.rowHeight, kMetrics), c.perPage);
        const auto pages = paginateUniform(c.rows, c.rowHeight, kMetrics);
        EXPECT_EQ(pages.size(), c.pages);
        // Height 0 stays out of the comparison: the uniform rule puts one such row on a page,
        // while a sum of zero heights would not fill one.
        if (c.rows > 0 && c.rowHeight > 0) {
            // The same pages as the general rule.
            EXPECT_EQ(pages, paginate(std::vector<double>(c.rows, c.rowHeight), kMetrics));
        }
        EXPECT_EQ(pages.back().end, c.rows);
    }
}

// The fixed parts take 30 + 10 + 10 = 50 of 40 points, and the negative rest counts as 0. Each
// page then still takes one row, so paging moves forward and ends.
TEST(PrintPages, AHeaderTallerThanThePageLeavesNoRoomButRowsStillPrint) {
    const PrintMetrics cramped{.pageHeight = 40, .headerHeight = 30, .headingHeight = 10, .footerHeight = 10};
    EXPECT_EQ(cramped.rowsHeight(), 0);
    const std::vector<double> heights{5, 5};
    EXPECT_EQ(paginate(heights, cramped), (std::vector<PrintPage>{{0, 1}, {1, 2}}));
    EXPECT_EQ(rowsPerPage(5, cramped), 1u);
}

// An empty part gives no line, rather than a blank one, so the lines after it move up.
TEST(PrintHeaderLines, CompanyTitleFiltersAndDateInOrder) {
    struct Case {
        PrintHeader header;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"Transportes Lda.", "Conta corrente", "Filtros: 2026-01-01 – 2026-03-31", "Impresso em 2026-04-02"},
         {"Transportes Lda.", "Conta corrente", "Filtros: 2026-01-01 – 2026-03-31", "Impresso em 2026-04-02"}},
        {{"Transportes Lda.", "Frete #24119", "", "Impresso em 2026-04-02"},
         {"Transportes Lda.", "Frete #24119", "Impresso em 2026-04-02"}},
        {{"", "Frete #24119", "", "Impresso em 2026-04-02"}, {"Frete #24119", "Impresso em 2026-04-02"}},
    };
    for (const auto& c : cases) EXPECT_EQ(headerLines(c.header), c.lines);
}

}  // namespace
}  // namespace carrimo
