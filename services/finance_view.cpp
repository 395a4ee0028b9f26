/*
 * Turns finance rows into grid layout and cell text, with one debt flag choosing between
 * outstanding documents and the statement. The column table is the shared base: the widths come
 * from walking it in order, so entry i of one belongs to entry i of the other, provided both calls
 * get the same flag. The cell and row functions keep no state.
 */
#include "services/finance_view.h"

#include "app/errors.h"
#include "services/current_account_rows.h"
#include "services/whole_number.h"

namespace carrimo {

CalendarDate financeStart(const CalendarDate& today, bool debt) {
    // addMonths keeps the day, clamped to the shorter month's last day.
    return addMonths(today, debt ? -24 : -3);
}

const std::vector<FinanceColumn>& financeColumns(bool debt) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<FinanceColumn> documents{
        {"due", "Data_Vencimento", 112, FinanceCell::Date},   {"date", "Data_Documento", 112, FinanceCell::Date},
        {"document", "Descricao", 230, FinanceCell::Text},    {"amount", "Valor_Total", 112, FinanceCell::Amount},
        {"outstanding", "Valor_Divida", 112, FinanceCell::Amount}, {"running", "Subtotal", 128, FinanceCell::Amount},
    };
    static const std::vector<FinanceColumn> statement{
        {"date", "Data_Movimento", 112, FinanceCell::Date},    {"description", "Descricao", 250, FinanceCell::Text},
        {"debit", "Valor_Debito", 112, FinanceCell::Amount},   {"credit", "Valor_Credito", 112, FinanceCell::Amount},
        {"balance", "Subtotal", 112, FinanceCell::Amount},
    };
    return debt ? documents : statement;
}

std::vector<int> financeColumnWidths(bool debt, int available) {
    const auto& columns = financeColumns(debt);
    std::vector<int> widths;
    int sum = 0;
    for (const auto& c : columns) {
        widths.push_back(c.width);
        sum += c.width;
    }
    // The statement's base widths add up to 698: with 1000 available, 1000 - 48 - 64 - 698 leaves
    // 190 and "Descricao" grows from 250 to 440. With 800 the rest is -10 and the base widths
    // stand.
    const int left = available - kFinancePrintWidth - kFinanceGridMargin - sum;
    if (left > 0)
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].rowKey == "Descricao") widths[i] += left;
    return widths;
}

std::string financeDateCell(std::string_view value) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = value.find_first_not_of(blanks);
    // A value of blanks alone must leave here: substr throws when it starts at npos.
    if (first == std::string_view::npos) return {};
    value = value.substr(first, value.find_last_not_of(blanks) - first + 1);
    return std::string(value.substr(0, value.find_first_of("T ")));
}

std::string financeAmountCell(std::optional<std::string_view> value, std::string_view lingua) {
    try {
        return financialAmount(value, lingua);
    } catch (const FormatError&) {
        // Only amounts read when drawn get here (a document total, a closing
        // line's outstanding amount): the cell stays empty rather than wrong.
        return {};
    }
}

bool financeBoldRow(const Row& row) {
    const auto system = row.get("Sistema");
    return system == "1" || system == "true";
}

std::size_t financeCountedRows(const std::vector<Row>& rows) {
    // A row whose text yields no sign is taken as zero below and so is not counted.
    std::size_t n = 0;
    for (const auto& row : rows)
        if (wholeNumberSign(row.get("Documento")).value_or(0) > 0) ++n;
    return n;
}

}  // namespace carrimo
