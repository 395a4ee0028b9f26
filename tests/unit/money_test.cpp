/*
 * Checks the exact decimal arithmetic behind the current account. financialMoney turns a written
 * amount into a whole number of ten-thousandths, and subtotalText writes such a number back with
 * four decimals. financialAmount and roundedCents round the same value to cents, the first for
 * display in a language, the second as a bare magnitude. currentAccountRows and debtRunningRows
 * read amounts from rows in order and add the running total to each row as "Subtotal". An amount
 * that cannot be read raises FormatError, which carries the offending text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "services/current_account_rows.h"

namespace carrimo {
namespace {

const std::string NBSP = "\u00A0";
const std::string MINUS = "\u2212";

// Blank and absent texts count as zero, and negative zero loses its sign.
TEST(FinancialMoney, ReadsEveryNotationExactly) {
    struct Case {
        std::optional<std::string> text;
        const char* tenThousandths;
    };
    // The comma decides how a point is read. In "1.234,56" the point groups thousands, giving
    // 1234.56 or 12345600 ten-thousandths. In "1.234" there is no comma, so the point is the
    // decimal mark and the value is 1.234, or 12340.
    const Case cases[] = {
        {"1.234,56", "12345600"},
        {"1 234,56", "12345600"},
        {"1" + NBSP + "234,56", "12345600"},
        {"1.234", "12340"},
        {"+3", "30000"},
        {"-0,5", "-5000"},
        {"12.3456", "123456"},
        {"0,0001", "1"},
        {"1,2", "12000"},
        {"-0", "0"},
        {"-0,0000", "0"},
        {"", "0"},
        {"   ", "0"},
        {std::nullopt, "0"},
        {" \t\n\v\f\r\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF", "0"},
        {"\u2003-12.5\r\n", "-125000"},
        {"0000000000000000000012,5", "125000"},
        {"99999999999999.9999", "999999999999999999"},      // largest int64 fast path
        {"100000000000000", "1000000000000000000"},         // first past it
        {"-100.000.000.000.000,0001", "-1000000000000000001"},
        {"123456789012345678901,2345", "1234567890123456789012345"},
        {"-999999999999999999999.9", "-9999999999999999999999000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<absent>"));
        // Compared as decimal text because several expected values do not fit in 64 bits.
        EXPECT_EQ(financialMoney(c.text).get_str(), c.tenThousandths);
    }
    // Every white-space character of its own, between digits, is dropped.
    for (const char* space : {" ", "\t", "\n", "\v", "\f", "\r", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
                              "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
                              "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF"}) {
        SCOPED_TRACE(space);
        // Digits need not stand in groups of three: "1 2,5" reads as 12.5, which is 125000
        // ten-thousandths.
        EXPECT_EQ(financialMoney("1" + std::string(space) + "2,5").get_str(), "125000");
    }
}

TEST(FinancialMoney, RejectsTextsOutsideThePattern) {
    // Digits are required on both sides of a decimal mark, so ".5" and "5." fail. Repeated points
    // are accepted as grouping when a comma follows, but "1.234.567" has none and is refused.
    const std::string cases[] = {
        "1,234.56",  // comma grouping with point decimals: five decimals once read
        "12.34567", "1.234.567", "abc", "1e5", "--1", "+-1", "1-", ".5", "5.", ",5", "5,", "+", "-",
        "0x10", "1\u200B2",  // a zero-width space is not white space
        "1\u00852",          // nor is NEL
        "\uFF11",            // full-width digit
        "1/2", "1,2,3",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        try {
            financialMoney(text);
            // Reached when nothing was thrown. The try block is used instead of EXPECT_THROW so
            // that the message and the input held by the error can be checked too.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.message(), "Valor monetário inválido na conta corrente");
            EXPECT_EQ(e.input(), text);
        }
    }
}

TEST(FinancialMoney, SubtotalTextReadsBackAsTheSameValue) {
    struct Case {
        const char* tenThousandths;
        const char* text;
    };
    // For -50 the whole part is zero and has no sign of its own, so the minus must come from the
    // full value to give "-0.0050". The two 19-digit rows are the lowest signed 64-bit value,
    // whose magnitude does not fit that type, and the first value above its maximum.
    const Case cases[] = {
        {"0", "0.0000"},
        {"123456", "12.3456"},
        {"-50", "-0.0050"},
        {"-10000", "-1.0000"},
        {"-9223372036854775808", "-922337203685477.5808"},
        {"9223372036854775808", "922337203685477.5808"},
        {"-1234567890123456789012345", "-123456789012345678901.2345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tenThousandths);
        const Money value(c.tenThousandths);
        EXPECT_EQ(subtotalText(value), c.text);
        // The subtotal is written with a point and no grouping, which the reader takes as a
        // decimal mark, so the round trip loses nothing.
        EXPECT_EQ(financialMoney(c.text), value);
    }
}

TEST(FinancialAmount, RoundsHalfACentAwayFromZeroAndBlanksZero) {
    struct Case {
        std::optional<std::string> text;
        const char* lingua;
        std::string expected;
    };
    // A cent is 100 ten-thousandths, so "0,005" is 50, exactly half, and becomes one cent.
    // Blanking is decided after rounding: "-0,004" is not zero but rounds to it, and yields an
    // empty text rather than a signed zero. In the "US" case ",995" carries into the whole part,
    // turning 901 into 902.
    const Case cases[] = {
        {"0,004", "PT", ""},
        {"-0,004", "PT", ""},
        {"0", "PT", ""},
        {std::nullopt, "PT", ""},
        {"0,005", "PT", "0,01"},
        {"-0,005", "PT", "-0,01"},
        {"1234,5678", "PT", "1" + NBSP + "234,57"},
        {"-1234,5649", "SV", MINUS + "1" + NBSP + "234,56"},
        {"1.000,00", "GB", "1,000.00"},
        {"123456789012345678901,995", "US", "123,456,789,012,345,678,902.00"},
        {"-123456789012345678901,994", "DE", "-123.456.789.012.345.678.901,99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<absent>"));
        EXPECT_EQ(financialAmount(c.text, c.lingua), c.expected);
    }
    // Unlike a zero, an unreadable amount is not blanked; the error reaches the caller.
    EXPECT_THROW(financialAmount("1,2,3", "PT"), FormatError);

    // The same rounding for money cards: magnitude only, halves away from zero.
    const std::pair<const char*, const char*> cents[] = {
        {"-0,015", "2"},  {"0,0149", "1"}, {"0,0049", "0"},
        {"-0,0049", "0"}, {"12345678901234567890,005", "1234567890123456789001"}};
    for (const auto& [text, expected] : cents) {
        SCOPED_TRACE(text);
        // "-0,015" is 150 ten-thousandths in magnitude, or 1.5 cents, and gives 2. "0,0149" is
        // 1.49 cents and gives 1.
        EXPECT_EQ(roundedCents(financialMoney(text)).get_str(), expected);
    }
}

std::vector<std::string> subtotals(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.get("Subtotal"));
    return out;
}

Row statementRow(const char* debit, const char* credit) {
    return Row{{"Valor_Debito", debit}, {"Valor_Credito", credit}};
}

TEST(CurrentAccountRows, AddsDebitsLessCreditsToEveryRow) {
    using Rows = std::vector<Row>;
    using Texts = std::vector<std::string>;
    struct Case {
        const char* name;
        Rows rows;
        Texts expected;
    };
    // Nine of these rows still fit in a signed 64-bit count of ten-thousandths. The tenth brings
    // it to 9999999999999999990, above the limit of 9223372036854775807.
    const Rows tenLarge(10, statementRow("99999999999999,9999", "0"));
    Rows overflowAndBack = tenLarge;
    // This credit equals the sum of the ten debits, so the total must return to exactly zero; any
    // wrapping or rounding on the way would show here. The next row then takes it just below zero.
    overflowAndBack.push_back(statementRow("0", "999999999999999,999"));
    overflowAndBack.push_back(statementRow("0", "0,0001"));
    const Case cases[] = {
        {"debit then credit", {statementRow("100", "0"), statementRow("0", "30")}, {"100.0000", "70.0000"}},
        {"credits exceed debits", {statementRow("10,5", "0"), statementRow("", "20")}, {"10.5000", "-9.5000"}},
        {"absent amounts are zero", {Row{{"Descricao", "Saldo"}}}, {"0.0000"}},
        {"totals past 64 bits stay exact",
         overflowAndBack,
         {"99999999999999.9999", "199999999999999.9998", "299999999999999.9997", "399999999999999.9996",
          "499999999999999.9995", "599999999999999.9994", "699999999999999.9993", "799999999999999.9992",
          "899999999999999.9991", "999999999999999.9990", "0.0000", "-0.0001"}},
        {"no rows", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(subtotals(currentAccountRows(c.rows)), c.expected);
    }

    // Keys and values stay as received, in order, followed by "Subtotal".
    const Row in{{"Documento", "FT 1"}, {"Valor_Credito", " 1,5 "}, {"Valor_Debito", "2"}, {"Data", "2025-01-01"}};
    const auto out = currentAccountRows({in});
    Row expected = in;
    // 2 less 1,5 gives 0.5000. The stored credit keeps its surrounding blanks, although they are
    // ignored when the amount is read.
    expected.set("Subtotal", "0.5000");
    EXPECT_EQ(out.at(0), expected);
    // Pins the position of the new key directly, whatever row equality says about order.
    EXPECT_EQ(out.at(0).entries().back().first, "Subtotal");
}

TEST(CurrentAccountRows, ABadAmountFailsThePass) {
    try {
        // The first row is valid, yet the call returns no rows at all: one bad amount discards the
        // whole pass.
        currentAccountRows({statementRow("1", "0"), statementRow("0", "1,234.56")});
        ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), "Valor monetário inválido na conta corrente");
        EXPECT_EQ(e.input(), "1,234.56");
    }
}

// An absent optional leaves the key out of the row, which the cases below tell apart from a key
// holding an empty text.
Row debtRow(std::optional<const char*> system, std::optional<const char*> document, const char* owed) {
    Row r;
    if (system) r.set("Sistema", *system);
    if (document) r.set("Documento", *document);
    r.set("Valor_Divida", owed);
    return r;
}

TEST(DebtRunningRows, SkipsOnlyTheClosingBalanceLine) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::string> expected;
    };
    // A row is skipped when "Sistema" is exactly "1" or "true" and "Documento" is a whole number
    // equal to 0, such as "00" or "-0". It still receives the total so far: in the first case 50
    // and 20 make 70, and the closing 70 repeats that total instead of doubling it. The opening
    // line is also a system row, but its document is "-1", so it counts.
    const Case cases[] = {
        {"opening, document, closing",
         {debtRow("1", "-1", "50"), debtRow("0", "FT 7", "20"), debtRow("1", "0", "70")},
         {"50.0000", "70.0000", "70.0000"}},
        {"closing written as true, 00 and -0",
         {debtRow(std::nullopt, std::nullopt, "5"), debtRow("true", "00", "9"), debtRow("1", "-0", "9")},
         {"5.0000", "5.0000", "5.0000"}},
        {"a skipped line's amount is not read", {debtRow("1", "0", "not money")}, {"0.0000"}},
        {"system written otherwise counts",
         {debtRow("True", "0", "1"), debtRow(" 1", "0", "1"), debtRow("TRUE", "0", "1"), debtRow("0", "0", "1")},
         {"1.0000", "2.0000", "3.0000", "4.0000"}},
        {"a document that is not the number 0 counts",
         {debtRow("1", std::nullopt, "1"), debtRow("1", "", "1"), debtRow("1", "abc", "1"), debtRow("1", " 0", "1"),
          debtRow("1", "0.0", "1")},
         {"1.0000", "2.0000", "3.0000", "4.0000", "5.0000"}},
        {"no system key counts", {debtRow(std::nullopt, "0", "-2,5")}, {"-2.5000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(subtotals(debtRunningRows(c.rows)), c.expected);
    }
    // This row is not a closing line, so its amount is read and the bad text fails the pass,
    // unlike "not money" above.
    EXPECT_THROW(debtRunningRows({debtRow("0", "0", "x")}), FormatError);
}

}  // namespace
}  // namespace carrimo
