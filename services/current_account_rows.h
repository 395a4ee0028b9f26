// Exact money arithmetic of the finance rows: the amount parser, the display
// rule for amounts, and the running balances of the statement and of the
// outstanding documents.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"

namespace carrimo {

// A signed whole number of ten-thousandths of a euro (1 euro = 10000),
// of any size; never held in floating point.
using Money = mpz_class;

// The service's amount text (absent counts as empty) as money. Accepts
// "1.234,56", "1 234,56", "-0,5", "+3", "12.3456"; blank is 0. Throws
// FormatError "Valor monetário inválido na conta corrente" carrying the text.
Money financialMoney(std::optional<std::string_view> value);

// Whole cents of the amount's magnitude, half a cent rounding away from zero
// (-0.015 gives 2; the sign is the caller's to keep).
Money roundedCents(const Money& amount);

// Amount text for a finance grid cell: rounded to cents (half a cent away
// from zero) in the language's number format; zero shows as the empty text.
std::string financialAmount(std::optional<std::string_view> value, std::string_view lingua);

// The "Subtotal" text of a total: point, exactly four decimals, leading "-"
// when below zero ("0.0000", "12.3456", "-0.0050").
std::string subtotalText(const Money& total);

// Statement rows in service order, each followed by its running "Subtotal"
// (debits minus credits so far). A bad amount anywhere fails the pass.
std::vector<Row> currentAccountRows(std::vector<Row> rows);

// Outstanding-document rows in service order with their running "Subtotal"
// of "Valor_Divida"; the closing balance line does not add its own amount.
std::vector<Row> debtRunningRows(std::vector<Row> rows);

}  // namespace carrimo
