// How a screen's data is laid out on paper, without any widget or cairo: the
// paper sizes, when a table goes landscape, how its columns share the width,
// and which rows go on which page. Every page repeats the header (company,
// screen title, filters, date), the table's headings and the page number; a
// row is never split across two pages.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace carrimo {

enum class PaperSize { A4, Letter };
enum class PaperOrientation { Portrait, Landscape };

// In points (1/72 inch): A4 is 210 × 297 mm, Letter 8.5 × 11 inches.
struct PaperPoints {
    double width = 0;
    double height = 0;
    bool operator==(const PaperPoints&) const = default;
};
PaperPoints paperPoints(PaperSize size, PaperOrientation orientation);

// The margin on every side of a printed page, in points (15 mm).
inline constexpr double kPrintMargin = 15.0 * 72.0 / 25.4;

// Portrait unless the table's own width (the sum of its columns' widths, in
// points) is more than kPortraitShrink times what a portrait page leaves
// between its margins: a table a little too wide narrows its columns rather
// than turning the page.
inline constexpr double kPortraitShrink = 1.15;
PaperOrientation orientationFor(double tableWidth, PaperSize size);

// The columns' widths on paper: as asked when they fit in `available`, the
// column `grow` (when there is one) taking what is left; else each scaled
// down in the same proportion so that together they fill it.
inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
std::vector<double> fitColumns(std::span<const double> widths, double available, std::size_t grow = kNoColumn);

// What a page holds besides the rows, in points of height.
struct PrintMetrics {
    double pageHeight = 0;     // the printable height, between the margins
    double headerHeight = 0;   // company, title, filters and date, on every page
    double headingHeight = 0;  // the table's heading row, on every page
    double footerHeight = 0;   // the page number
    // What is left for rows on each page (never below zero).
    double rowsHeight() const;
};

// The rows of one page: [first, end).
struct PrintPage {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(const PrintPage&) const = default;
};

// Rows given their heights, in order, page by page: each page takes the rows
// that fit whole below its header and headings. A row taller than a whole
// page's room takes a page of its own (and is cut at its end). No rows still
// print one page: the header and the headings.
std::vector<PrintPage> paginate(std::span<const double> rowHeights, const PrintMetrics& metrics);

// The same for rows of one height: how many fit on a page (at least one),
// and the pages of `rows` such rows.
std::size_t rowsPerPage(double rowHeight, const PrintMetrics& metrics);
std::vector<PrintPage> paginateUniform(std::size_t rows, double rowHeight, const PrintMetrics& metrics);

// The header's lines, in order: the company's name, the screen's title, the
// filters line (only when some filter is set) and the date line. Empty
// company or title lines are left out.
struct PrintHeader {
    std::string company;
    std::string title;
    std::string filters;  // "" when no filter is set; the filters line's text otherwise
    std::string printedOn;  // the date line's text
};
std::vector<std::string> headerLines(const PrintHeader& header);

}  // namespace carrimo
