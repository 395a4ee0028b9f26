// What the finance screen shows without its widgets: the default start date,
// the columns and their widths, date and amount cells, and the count line in
// every language.
#include <gtest/gtest.h>

#include "services/finance_view.h"
#include "texts/finance_texts.h"

namespace carrimo {
namespace {

TEST(FinanceStart, ThreeMonthsOrTwoYearsBackClampedToTheMonthsEnd) {
    struct Case {
        CalendarDate today;
        bool debt;
        CalendarDate start;
    };
    // A statement goes back three months, a debt list two years. The day is kept unless the target
    // month is too short: 2025-05-31 less three months would be 31 February and becomes the 28th,
    // or the 29th in 2024. 2025-03-01 is the edge for the year change, since month 3 less 3 is 0
    // and must become December 2024.
    const Case cases[] = {
        {{2025, 5, 31}, false, {2025, 2, 28}},  {{2024, 5, 31}, false, {2024, 2, 29}},
        {{2025, 5, 31}, true, {2023, 5, 31}},   {{2024, 2, 29}, true, {2022, 2, 28}},
        {{2025, 1, 15}, false, {2024, 10, 15}}, {{2025, 1, 15}, true, {2023, 1, 15}},
        {{2025, 7, 31}, false, {2025, 4, 30}},  {{2025, 3, 1}, false, {2024, 12, 1}},
        {{2025, 12, 31}, false, {2025, 9, 30}}, {{2024, 8, 29}, false, {2024, 5, 29}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(financeStart(c.today, c.debt), c.start) << isoDate(c.today) << (c.debt ? " debt" : " statement");
}

TEST(FinanceColumns, EachModesColumnsInOrderWithTheirBaseWidths) {
    struct Col {
        std::string_view title, key;
        int width;
        FinanceCell kind;
    };
    // ASSERT_EQ returns from this lambda only, so a wrong column count skips the loop, which would
    // otherwise index past the end of got, while the other mode is still checked. It also requires
    // the lambda to return void.
    auto check = [](bool debt, std::vector<Col> want) {
        const auto& got = financeColumns(debt);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].titleKey, want[i].title) << i;
            EXPECT_EQ(got[i].rowKey, want[i].key) << i;
            EXPECT_EQ(got[i].width, want[i].width) << i;
            EXPECT_EQ(got[i].kind, want[i].kind) << i;
        }
    };
    // Subtotal feeds the last column in both modes, but under the title "running" and 128 wide
    // here, against "balance" and 112 in the statement. Title key and row key must therefore be
    // kept apart.
    check(true, {{"due", "Data_Vencimento", 112, FinanceCell::Date},
                 {"date", "Data_Documento", 112, FinanceCell::Date},
                 {"document", "Descricao", 230, FinanceCell::Text},
                 {"amount", "Valor_Total", 112, FinanceCell::Amount},
                 {"outstanding", "Valor_Divida", 112, FinanceCell::Amount},
                 {"running", "Subtotal", 128, FinanceCell::Amount}});
    check(false, {{"date", "Data_Movimento", 112, FinanceCell::Date},
                  {"description", "Descricao", 250, FinanceCell::Text},
                  {"debit", "Valor_Debito", 112, FinanceCell::Amount},
                  {"credit", "Valor_Credito", 112, FinanceCell::Amount},
                  {"balance", "Subtotal", 112, FinanceCell::Amount}});
}

TEST(FinanceColumns, TheDescriptionTakesTheWidthLeftOver) {
    struct Case {
        bool debt;
        int available;
        // One width for each column, in the order of financeColumns. Only the Descricao column
        // changes: second in the statement, third in the debt list.
        std::vector<int> widths;
    };
    // Statement bases sum to 698, documents to 806; the print column takes 48, the panel 64.
    const Case cases[] = {
        {false, 1280, {112, 720, 112, 112, 112}},
        {false, 810, {112, 250, 112, 112, 112}},
        {false, 811, {112, 251, 112, 112, 112}},
        {false, 700, {112, 250, 112, 112, 112}},
        {false, 0, {112, 250, 112, 112, 112}},
        {true, 1280, {112, 112, 592, 112, 112, 128}},
        {true, 918, {112, 112, 230, 112, 112, 128}},
        {true, 700, {112, 112, 230, 112, 112, 128}},
    };
    // For the statement at 1280, 1280 - 48 - 64 - 698 leaves 470, and 250 + 470 gives 720. At 810
    // exactly nothing is left, and at 811 one pixel goes to the description. Below that the bases
    // stay as they are, even at 0, so the columns can be wider than the space available. For debt
    // at 1280 the rest is 362, and 230 + 362 gives 592.
    for (const auto& c : cases) EXPECT_EQ(financeColumnWidths(c.debt, c.available), c.widths) << c.available;
}

TEST(FinanceCells, DatesAreCutAtTheTimeAmountsShowCentsOrNothing) {
    // Outer blanks must go before the cut at a T or blank; otherwise "  2025-03-10  " would be cut
    // at its first character and come out empty. Text in another form, such as 10/03/2025, is
    // shown as it came.
    const std::pair<const char*, const char*> dates[] = {
        {"2025-03-10T00:00:00", "2025-03-10"}, {"2025-03-10 12:00", "2025-03-10"}, {"  2025-03-10  ", "2025-03-10"},
        {"2025-03-10", "2025-03-10"},          {"", ""},                           {"   ", ""},
        {"T10:00", ""},                        {"10/03/2025", "10/03/2025"},
    };
    for (const auto& [in, out] : dates) EXPECT_EQ(financeDateCell(in), out) << in;

    // Portuguese amounts are grouped with a no-break space, which looks like a plain blank in a
    // failure message but does not compare equal to one.
    const std::string nbsp = "\u00A0";
    struct Amount {
        // nullopt stands for a row without the value, which must give an empty cell just as
        // unreadable text does.
        std::optional<std::string_view> value;
        const char* lingua;
        std::string shown;
    };
    // The input is read the same way for every language; only the output follows it, so "-0,005"
    // is understood with GB. Rounding to cents goes away from zero at the half: -0.005 becomes
    // -0.01. An amount that rounds to zero, such as 0,004, leaves the cell empty instead of
    // showing 0,00.
    const Amount amounts[] = {
        {"1.234,56", "PT", "1" + nbsp + "234,56"},
        {"0,004", "PT", ""},
        {"0.0000", "PT", ""},
        {std::nullopt, "PT", ""},
        {"-0,005", "GB", "-0.01"},
        {"12.3456", "GB", "12.35"},
        {"1,234.56", "PT", ""},  // no amount: an empty cell, never a crash
        {"abc", "DE", ""},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(financeAmountCell(a.value, a.lingua), a.shown) << (a.value ? *a.value : "(absent)");
}

TEST(FinanceCells, BoldRowsAndCountedRows) {
    EXPECT_TRUE(financeBoldRow(Row{{"Sistema", "1"}}));
    EXPECT_TRUE(financeBoldRow(Row{{"Sistema", "true"}}));
    // The flag must be exactly "1" or "true" here. The printing rule reads the same field
    // leniently, so a row with Sistema "True" cannot be printed and yet is not bold.
    EXPECT_FALSE(financeBoldRow(Row{{"Sistema", "True"}}));
    EXPECT_FALSE(financeBoldRow(Row{{"Sistema", " 1"}}));
    EXPECT_FALSE(financeBoldRow(Row{}));

    const std::vector<Row> rows{
        Row{{"Documento", "-1"}, {"Sistema", "1"}}, Row{{"Documento", "70010"}}, Row{{"Documento", "0"}},
        Row{{"Documento", "x"}},                    Row{},                      Row{{"Documento", "+3"}},
        Row{{"Documento", "0"}, {"Sistema", "1"}},
    };
    // Only 70010 and +3 count, as Documento must be a number above zero and a plus sign is
    // allowed. Balance rows, zero, text and rows without the field are shown but left out of the
    // count.
    EXPECT_EQ(financeCountedRows(rows), 2u);
    EXPECT_EQ(financeCountedRows({Row{{"Documento", "-1"}, {"Sistema", "1"}}, Row{{"Documento", "0"}}}), 0u);
}

TEST(FinanceCount, EveryLanguageWithItsNumberAgreement) {
    struct Case {
        const char* lingua;
        const char* statement0;
        const char* statement1;
        const char* documents1;
        const char* documents2;
    };
    // Each language needs its own forms for one and for other counts. Zero does not take the
    // singular, not even in French. Irish moves the number behind the noun outside the singular,
    // as in "Idirbhearta: 0", so the number cannot simply be put in front of a word. Basque uses
    // one form throughout, and ZZ falls back to Portuguese.
    const Case cases[] = {
        {"PT", "0 movimentos", "1 movimento", "1 documento", "2 documentos"},
        {"BR", "0 movimentos", "1 movimento", "1 documento", "2 documentos"},
        {"ES", "0 movimientos", "1 movimiento", "1 documento", "2 documentos"},
        {"GL", "0 movementos", "1 movemento", "1 documento", "2 documentos"},
        {"CA", "0 moviments", "1 moviment", "1 document", "2 documents"},
        {"EU", "0 mugimendu", "1 mugimendu", "1 agiri", "2 agiri"},
        {"GB", "0 movements", "1 movement", "1 document", "2 documents"},
        {"US", "0 movements", "1 movement", "1 document", "2 documents"},
        {"FR", "0 mouvements", "1 mouvement", "1 document", "2 documents"},
        {"DE", "0 Bewegungen", "1 Bewegung", "1 Dokument", "2 Dokumente"},
        {"IT", "0 movimenti", "1 movimento", "1 documento", "2 documenti"},
        {"NL", "0 boekingen", "1 boeking", "1 document", "2 documenten"},
        {"GA", "Idirbhearta: 0", "1 idirbheart", "1 doiciméad", "Doiciméid: 2"},
        {"SV", "0 transaktioner", "1 transaktion", "1 dokument", "2 dokument"},
        {"DA", "0 posteringer", "1 postering", "1 dokument", "2 dokumenter"},
        {"FI", "0 tapahtumaa", "1 tapahtuma", "1 asiakirja", "2 asiakirjaa"},
        {"NB", "0 posteringer", "1 postering", "1 dokument", "2 dokumenter"},
        {"ZZ", "0 movimentos", "1 movimento", "1 documento", "2 documentos"},
    };
    for (const auto& c : cases) {
        FinanceTexts texts(c.lingua);
        // The first argument picks the noun: false counts movements, true counts documents.
        EXPECT_EQ(texts.recordCount(false, 0), c.statement0) << c.lingua;
        EXPECT_EQ(texts.recordCount(false, 1), c.statement1) << c.lingua;
        EXPECT_EQ(texts.recordCount(true, 1), c.documents1) << c.lingua;
        EXPECT_EQ(texts.recordCount(true, 2), c.documents2) << c.lingua;
    }
}

}  // namespace
}  // namespace carrimo
