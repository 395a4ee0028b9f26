/*
 * Works out printed pages by plain arithmetic in points, keeping no state between calls. The
 * portrait width decides the orientation, columns are scaled to a width the caller gives, and
 * PrintMetrics yields the height left for rows. Both paginators cut the rows into half-open ranges
 * that follow one another without a gap, and give one empty range when there are no rows.
 */
#include "services/print_layout_rules.h"

#include <algorithm>
#include <numeric>

namespace carrimo {

PaperPoints paperPoints(PaperSize size, PaperOrientation orientation) {
    const PaperPoints portrait = size == PaperSize::A4 ? PaperPoints{210.0 * 72.0 / 25.4, 297.0 * 72.0 / 25.4}
                                                       : PaperPoints{8.5 * 72.0, 11.0 * 72.0};
    return orientation == PaperOrientation::Portrait ? portrait : PaperPoints{portrait.height, portrait.width};
}

// On A4, 595.3 points less two margins of 42.5 leave 510.2, and 1.15 times that is about 586.8: a
// table of 580 stays portrait, one of 590 turns.
PaperOrientation orientationFor(double tableWidth, PaperSize size) {
    const double room = paperPoints(size, PaperOrientation::Portrait).width - 2 * kPrintMargin;
    return tableWidth > room * kPortraitShrink ? PaperOrientation::Landscape : PaperOrientation::Portrait;
}

std::vector<double> fitColumns(std::span<const double> widths, double available, std::size_t grow) {
    std::vector<double> out(widths.begin(), widths.end());
    const double total = std::accumulate(out.begin(), out.end(), 0.0);
    // Also keeps a total of zero away from the division below. Widths 100 and 300 with 200
    // available go past this and are halved to 50 and 150.
    if (total <= available || total <= 0) {
        // kNoColumn is larger than any index, so the bounds check also covers having no column to
        // grow.
        if (grow < out.size() && available > total) out[grow] += available - total;
        return out;
    }
    const double scale = std::max(0.0, available) / total;
    for (double& w : out) w *= scale;
    return out;
}

double PrintMetrics::rowsHeight() const {
    return std::max(0.0, pageHeight - headerHeight - headingHeight - footerHeight);
}

std::vector<PrintPage> paginate(std::span<const double> rowHeights, const PrintMetrics& metrics) {
    const double room = metrics.rowsHeight();
    std::vector<PrintPage> pages;
    std::size_t first = 0;
    double used = 0;
    for (std::size_t i = 0; i < rowHeights.size(); ++i) {
        const double h = std::max(0.0, rowHeights[i]);
        // A row that does not fit whole starts the next page, unless the page is still empty.
        if (i > first && used + h > room) {
            pages.push_back({first, i});
            first = i;
            used = 0;
        }
        used += h;
    }
    // Closes the page still open after the loop. Heights 40, 40 and 40 in a room of 100 give {0,
    // 2} and {2, 3}.
    pages.push_back({first, rowHeights.size()});
    return pages;
}

std::size_t rowsPerPage(double rowHeight, const PrintMetrics& metrics) {
    if (rowHeight <= 0) return 1;
    // Cut to whole rows: a room of 100 and a height of 30 give 3. The minimum of 1 keeps the loop
    // in paginateUniform moving and its division defined.
    return std::max<std::size_t>(1, static_cast<std::size_t>(metrics.rowsHeight() / rowHeight));
}

std::vector<PrintPage> paginateUniform(std::size_t rows, double rowHeight, const PrintMetrics& metrics) {
    const std::size_t per = rowsPerPage(rowHeight, metrics);
    std::vector<PrintPage> pages;
    pages.reserve(rows / per + 1);
    for (std::size_t first = 0; first < rows; first += per) pages.push_back({first, std::min(rows, first + per)});
    if (pages.empty()) pages.push_back({0, 0});
    return pages;
}

std::vector<std::string> headerLines(const PrintHeader& header) {
    std::vector<std::string> out;
    for (const std::string* line : {&header.company, &header.title, &header.filters, &header.printedOn})
        if (!line->empty()) out.push_back(*line);
    return out;
}

}  // namespace carrimo
