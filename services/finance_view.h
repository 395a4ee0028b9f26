// What the finance screen shows of the finance rows, without any widget: the
// default start date, the grid's columns and widths, and the text of each
// kind of cell.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "services/calendar_date.h"

namespace carrimo {

// The default start of the range ending today: the same day three months
// back (statement) or two years back (outstanding documents), or that
// month's last day when it is shorter.
CalendarDate financeStart(const CalendarDate& today, bool debt);

enum class FinanceCell { Date, Text, Amount };

struct FinanceColumn {
    std::string_view titleKey;  // a FinanceTexts key, or "running"
    std::string_view rowKey;
    int width;  // base width in logical pixels
    FinanceCell kind;
};

// The columns of the outstanding documents (debt) or of the statement.
const std::vector<FinanceColumn>& financeColumns(bool debt);

// The print column beside the table, outside its horizontal scrolling.
inline constexpr int kFinancePrintWidth = 48;
// What the panel around the grid takes from the available width.
inline constexpr int kFinanceGridMargin = 64;

// Width of each column for the available width: the base widths, and the
// "Descricao" column also takes what is left over after the print column
// and the margin (nothing when that is negative).
std::vector<int> financeColumnWidths(bool debt, int available);

// A date cell: the value trimmed and cut at the first "T" or blank.
std::string financeDateCell(std::string_view value);

// An amount cell: financialAmount in the language; zero and text that is no
// amount show empty.
std::string financeAmountCell(std::optional<std::string_view> value, std::string_view lingua);

// Balance lines and other system rows are drawn bold: "Sistema" exactly "1" or "true".
bool financeBoldRow(const Row& row);

// The rows the count line counts: "Documento" a whole number above zero.
std::size_t financeCountedRows(const std::vector<Row>& rows);

}  // namespace carrimo
