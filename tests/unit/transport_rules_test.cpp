// Rules of the transport lists and the transport detail, without widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "services/calendar_date.h"
#include "services/transport_detail_rules.h"
#include "services/transport_search.h"

namespace carrimo {
namespace {

// Checks pure date and transport functions against literal expectations, with no widgets and no
// input from outside. Most tests walk a table of cases and stream the case's label or inputs, so a
// failure names its case. Rows are built in memory, and the listing functions answer with indices
// into that vector, so the order of the rows is part of the expected values. The date tests come
// first because the range tests rest on the same carrying rules. Tests share no mutable state and
// can run in any order.
TEST(CalendarDates, IsoDateAndCalendarCarry) {
    // The year is padded to at least four digits and month and day to two, so 999 becomes 0999
    // while 12345 keeps its five digits. Equal widths make the text order of four-digit years the
    // same as date order.
    const std::pair<CalendarDate, const char*> iso[] = {{{2025, 4, 7}, "2025-04-07"},
                                                        {{999, 12, 31}, "0999-12-31"},
                                                        {{12, 1, 2}, "0012-01-02"},
                                                        {{12345, 1, 1}, "12345-01-01"}};
    for (const auto& [date, text] : iso) EXPECT_EQ(isoDate(date), text);

    struct Carry {
        int y, m, d;
        CalendarDate expected;
    };
    // Month and day may lie outside their ranges. The month is carried into the year first, then
    // surplus days run on from that month: 31 February 2025 is 3 days past the 28th, so 3 March.
    // Month -2 counts back from month 0, December 2024, to October 2024.
    const Carry carries[] = {
        {2025, 2, 31, {2025, 3, 3}},    // 31 May minus three months
        {2025, 0, 15, {2024, 12, 15}},  // month 0 is last December
        {2025, -2, 15, {2024, 10, 15}},
        {2025, 13, 1, {2026, 1, 1}},
        {2025, 5, 0, {2025, 4, 30}},  // day 0: end of the previous month
        {2025, 1, 0, {2024, 12, 31}},
        {2024, 2, 30, {2024, 3, 1}},   // leap year
        {2025, 12, 32, {2026, 1, 1}},  // tomorrow across the year
    };
    for (const auto& c : carries)
        EXPECT_EQ(normalizedDate(c.y, c.m, c.d), c.expected) << c.y << "/" << c.m << "/" << c.d;

    // addMonths holds the day at the end of a shorter month: 31 January plus one month is 28
    // February. normalizedDate would carry the same day on to 3 March, so the two cannot be
    // swapped.
    EXPECT_EQ(addMonths({2025, 1, 31}, 1), (CalendarDate{2025, 2, 28}));
    EXPECT_EQ(addMonths({2025, 1, 15}, -1), (CalendarDate{2024, 12, 15}));
    // Both steps cross a boundary: one enters a new year, the other goes back from 1 March into
    // the 29 days of a leap February.
    EXPECT_EQ(addDays({2024, 12, 31}, 1), (CalendarDate{2025, 1, 1}));
    EXPECT_EQ(addDays({2024, 3, 1}, -1), (CalendarDate{2024, 2, 29}));
    // Weekdays are numbered 1 to 7 from Sunday, so Monday is 2 and Thursday is 5.
    EXPECT_EQ(weekdayOf({2025, 4, 7}), 2);  // a Monday
    EXPECT_EQ(weekdayOf({1970, 1, 1}), 5);  // a Thursday
    // This Sunday lies before 1970. A day count from 1970 is negative here, and the C++ remainder
    // of a negative number is not positive, so the weekday sum must allow for it.
    EXPECT_EQ(weekdayOf({1969, 12, 28}), 1);
}

TEST(CalendarDates, ParsesOnlyRealDaysInIsoForm) {
    EXPECT_EQ(parseIsoDate("2024-02-29"), (CalendarDate{2024, 2, 29}));
    EXPECT_EQ(parseIsoDate("0999-12-31"), (CalendarDate{999, 12, 31}));
    // The shape alone is not enough: 2025-02-29 has the right form but is no real day, and
    // abcd-ef-gh has the right length and hyphens but no digits. A one-digit month, a leading
    // space or a trailing time is refused too, not skipped over.
    for (const char* bad : {"2025-02-29", "2025-13-01", "2025-00-10", "2025-4-07", "2025-04-07T00:00:00",
                            " 2025-04-07", "2025/04/07", "", "abcd-ef-gh"})
        EXPECT_FALSE(parseIsoDate(bad)) << bad;
}

TEST(TransportLists, InitialRanges) {
    struct Case {
        const char* what;
        bool agenda;
        CalendarDate today;
        const char* start;
        const char* end;
    };
    // The history runs from three months back to tomorrow, and its start carries surplus days: 31
    // May gives 31 February, hence 3 March, and 31 December gives 31 September, hence 1 October.
    // The agenda covers the whole month of today, so its end is the 29th or the 28th in February
    // depending on the year.
    const Case cases[] = {
        {"history on 31 May 2025", false, {2025, 5, 31}, "2025-03-03", "2025-06-01"},
        {"history on 15 January 2025", false, {2025, 1, 15}, "2024-10-15", "2025-01-16"},
        {"history on the last day of the year", false, {2025, 12, 31}, "2025-10-01", "2026-01-01"},
        {"agenda in February of a leap year", true, {2024, 2, 10}, "2024-02-01", "2024-02-29"},
        {"agenda on 29 February", true, {2024, 2, 29}, "2024-02-01", "2024-02-29"},
        {"agenda in February of a common year", true, {2025, 2, 1}, "2025-02-01", "2025-02-28"},
        {"agenda in December", true, {2025, 12, 31}, "2025-12-01", "2025-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto range = initialRange(c.agenda, c.today);
        EXPECT_EQ(isoDate(range.start), c.start);
        EXPECT_EQ(isoDate(range.end), c.end);
    }
    // An empty code sets no status filter; the filter cases below show that it lists rows of every
    // status.
    EXPECT_EQ(initialStatusCode(true, ""), "");
    EXPECT_EQ(initialStatusCode(false, "F"), "F");
}

TEST(TransportLists, PickingDates) {
    const DateRange range{{2025, 3, 3}, {2025, 6, 1}};
    // An end earlier than the start becomes the start.
    EXPECT_EQ(withEnd(range, {2025, 2, 1}), (DateRange{{2025, 3, 3}, {2025, 3, 3}}));
    // A start later than the end pulls the end along: picking 1 July in a range that ends on 1
    // June gives 1 July for both. The picked day survives here, whereas withEnd gives up a picked
    // end that is too early.
    EXPECT_EQ(withStart(range, {2025, 7, 1}), (DateRange{{2025, 7, 1}, {2025, 7, 1}}));
    EXPECT_EQ(withStart(range, {2025, 1, 1}), (DateRange{{2025, 1, 1}, {2025, 6, 1}}));
    // Start and end may be the same day, so the comparison must let equal dates through unchanged.
    EXPECT_EQ(withEnd(range, {2025, 3, 3}), (DateRange{{2025, 3, 3}, {2025, 3, 3}}));
    EXPECT_EQ(monthRange(2024, 12), (DateRange{{2024, 12, 1}, {2024, 12, 31}}));
    // A day already chosen wins over the fallback date, which is used just when the optional is
    // empty.
    EXPECT_EQ(pickerStart(CalendarDate{2025, 4, 9}, {2025, 4, 1}), (CalendarDate{2025, 4, 9}));
    EXPECT_EQ(pickerStart(std::nullopt, {2025, 4, 1}), (CalendarDate{2025, 4, 1}));
    // Without a chosen day the heading shows both ends of the range; with one it shows that day
    // alone.
    EXPECT_EQ(agendaHeading({{2025, 4, 1}, {2025, 4, 30}}, std::nullopt), "2025-04-01 — 2025-04-30");
    EXPECT_EQ(agendaHeading({{2025, 4, 1}, {2025, 4, 30}}, CalendarDate{2025, 4, 9}), "2025-04-09");
}

TEST(TransportLists, MatchesTransportIdentifiers) {
    struct Case {
        const char* agenda;  // nullptr: no "Agenda" key
        const char* guide_of_row;
        const char* guide;
        const char* number;
        bool matches;
    };
    // The typed number loses its outer blanks, a leading # and the blanks after it, then is sought
    // anywhere in Agenda: "# 12" becomes 12 and matches 312, but not "1 2", whose inner space
    // stays. The guide is trimmed and compared without case, accented letters included. An empty
    // filter matches even a row that lacks the key.
    const Case cases[] = {
        {"12", "", "", "# 12", true},
        {"312", "", "", "# 12", true},
        {"1 2", "", "", "# 12", false},
        {"4711", "", "", "  #4711 ", true},
        {"4711", "", "", "#\t47", true},
        {"4711", "", "", "4712", false},
        {"4711", "", "", "", true},
        {nullptr, "", "", "1", false},
        {nullptr, "", "", "", true},
        {"AB12", "", "", "ab", false},  // the number keeps its case
        {"AB12", "", "", "AB", true},
        {"1", "GT2025/0307", "gt2025", "", true},  // the guide ignores case
        {"1", "gt2025/0307", " GT2025/03 ", "", true},
        {"1", "GT2025/0307", "0308", "", false},
        {"1", nullptr, "GT", "", false},
        {"1", "GUIA-ÉVORA", "évora", "", true},
        {"12", "GT1", "gt1", "13", false},  // both filters must hold
        {"12", "GT1", "gt1", "#12", true},
    };
    for (const auto& c : cases) {
        Row row;
        // A null pointer leaves the key out altogether, which tests an absent value separately
        // from an empty one.
        if (c.agenda) row.set("Agenda", c.agenda);
        if (c.guide_of_row) row.set("Guia_Transporte", c.guide_of_row);
        EXPECT_EQ(matchesTransportIdentifiers(row, c.guide, c.number), c.matches)
            << (c.agenda ? c.agenda : "(none)") << " guide=" << c.guide << " number=" << c.number;
    }
}

// Gives rows that differ in number, status, day and cities. The guide is GT-1 in each of them, so
// a filter on gt-1 lists every row built here and drops only rows written out by hand.
Row transport(const char* agenda, const char* status, const char* day, const char* from = "Lisboa",
              const char* to = "Madrid") {
    return Row{{"Agenda", agenda},    {"Estado", status},      {"Estado_Descricao", "x"},
               {"Guia_Transporte", "GT-1"}, {"Cidade_Origem", from}, {"Cidade_Destino", to},
               {"Data_Origem", day}};
}

TEST(TransportLists, FilterRules) {
    // The last row has no status, guide or day, so a filter on one of those must leave it out,
    // while a filter on its number can still find it.
    const std::vector<Row> rows = {
        transport("100", "F", "2025-04-09"),
        transport("101", "C", "2025-04-09T08:00:00"),  // a time of day: no exact day match
        transport("102", "F", "2025-04-10", "Porto", "Lyon"),
        Row{{"Agenda", "103"}, {"Nome_Origem", "Évora Frutas"}},
    };
    struct Case {
        const char* what;
        TransportFilter filter;
        std::vector<std::size_t> listed;
    };
    // The filter members are search, number, guide, status and day, in that order. The search runs
    // over one joined text per row, origin city before destination city, so "lisboa madrid" spans
    // two values and matches while "madrid lisboa" finds nothing.
    const Case cases[] = {
        {"no filter lists all", {}, {0, 1, 2, 3}},
        {"consecutive values, lower-cased", {searchValue("  LISBOA MADRID "), "", "", "", {}}, {0, 1}},
        {"values across keys only in key order", {"madrid lisboa", "", "", "", {}}, {}},
        {"accented search", {searchValue("ÉVORA"), "", "", "", {}}, {3}},
        {"status", {"", "", "", "F", {}}, {0, 2}},
        {"day compares Data_Origem exactly", {"", "", "", "", CalendarDate{2025, 4, 9}}, {0}},
        {"number", {"", "10", "", "", {}}, {0, 1, 2, 3}},
        {"number and status", {"", "#102", "", "F", {}}, {2}},
        {"guide", {"", "", "gt-1", "", {}}, {0, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(listedTransports(rows, c.filter), c.listed) << c.what;
    // The joined text is lower-cased, and absent keys leave no extra space between the values that
    // are there. A doubled space would break searches that span two values.
    EXPECT_EQ(searchText(rows[3]), "103 évora frutas");
    EXPECT_EQ(searchText(Row{{"Chave", "12-AB-34"}, {"Nome_Destino", "ÁGUA DOCE"}, {"Reboque", "L-99"}}),
              "12-ab-34 água doce l-99");
    // Only the outer blanks go; the # and the space after it remain, and
    // matchesTransportIdentifiers deals with those.
    EXPECT_EQ(identifierValue("  # 12\t"), "# 12");
}

TEST(TransportLists, ContainsTextAgreesWithFind) {
    struct Case {
        std::string text, needle;
        bool found;
    };
    // Forty bytes fill two blocks of sixteen and leave eight over, so a match after them is found
    // in the remainder of the text, not in a full block.
    const std::string longText(40, 'a');
    // With fifteen x in front, the a sits at offset 15 and the b at 16, one on each side of a
    // block's edge. The comparison is by bytes and not by characters: the last byte of one é and
    // the first of the next count as a match.
    const Case cases[] = {
        {"", "", true},
        {"abc", "", true},
        {"", "a", false},
        {"ab", "abc", false},
        {"lisboa porto", "lisboa", true},
        {"lisboa porto", "porto", true},   // at the very end
        {"lisboa porto", "portos", false},
        {longText + "ab", "ab", true},     // past the sixteen-byte blocks
        {longText + "ab", "ba", false},
        {std::string(15, 'x') + "ab" + std::string(20, 'x'), "ab", true},  // across a block's edge
        {std::string(16, 'x') + "lisb", "lisboa", false},                 // the start fits, the rest does not
        {"évora frutas", "évora", true},   // bytes above 127
        {"\xc3\xa9\xc3\xa9", "\xa9\xc3", true},
        {"aaaaaaaaaaaaaaaaaaab", "aab", true},
    };
    for (const auto& c : cases) EXPECT_EQ(containsText(c.text, c.needle), c.found) << c.text << " / " << c.needle;

    // Many short texts over a small alphabet (with bytes above 127), each
    // against the standard search.
    std::uint32_t seed = 7;
    // The fixed seed makes each run produce the same texts. Unsigned arithmetic wraps without
    // undefined behaviour, and the shift keeps the upper sixteen bits because the low bits of such
    // a generator repeat after short periods, which the remainders below would expose.
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
    // Four letters make partial matches and repeats frequent. The last two are negative where char
    // is signed, so a comparison that widens them wrongly would show.
    const char alphabet[] = {'a', 'b', '\xc3', '\xa9'};
    for (int round = 0; round < 20000; ++round) {
        std::string text, needle;
        // Texts have 0 to 47 bytes and needles 0 to 5, so empty needles, needles longer than the
        // text and lengths around 16 and 32 all fall within the range drawn.
        for (std::uint32_t k = next() % 48; k > 0; --k) text += alphabet[next() % 4];
        for (std::uint32_t k = next() % 6; k > 0; --k) needle += alphabet[next() % 4];
        // ASSERT ends the test at the first disagreement, so one defect does not print thousands
        // of failures.
        ASSERT_EQ(containsText(text, needle), text.find(needle) != std::string::npos) << text << " / " << needle;
    }
}

TEST(TransportLists, NarrowingFromTheListedRows) {
    const std::vector<Row> rows = {
        transport("100", "F", "2025-04-09"),
        transport("101", "C", "2025-04-09"),
        transport("102", "F", "2025-04-10", "Porto", "Lyon"),
        transport("103", "F", "2025-04-10", "Lisboa", "Lyon"),
    };
    const TransportFilter l{"l", "", "", "", {}};
    struct Case {
        const char* what;
        TransportFilter before, after;
        bool narrows;
    };
    // The answer is true when the later search contains the earlier one and the other members are
    // unchanged; "lly" contains "ly" without starting with it. Adding a status, number, guide or
    // day gives false although it could only remove rows, which is the cautious answer.
    const Case cases[] = {
        {"typing on", l, {"ly", "", "", "", {}}, true},
        {"a letter before the earlier search", {"ly", "", "", "", {}}, {"lly", "", "", "", {}}, true},
        {"from no search", {}, l, true},
        {"erasing widens", {"ly", "", "", "", {}}, l, false},
        {"another search", {"ly", "", "", "", {}}, {"lis", "", "", "", {}}, false},
        {"another status", l, {"ly", "", "", "F", {}}, false},
        {"a number typed", l, {"ly", "10", "", "", {}}, false},
        {"a guide typed", l, {"ly", "", "gt", "", {}}, false},
        {"a day chosen", l, {"ly", "", "", "", CalendarDate{2025, 4, 10}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterNarrows(c.before, c.after), c.narrows) << c.what;
        // A false answer promises nothing about the rows, so the subset check below applies only
        // to pairs that narrow.
        if (!c.narrows) continue;
        // What narrowing promises: no row the later filter lists was left out before.
        const auto before = listedTransports(rows, c.before);
        for (std::size_t r : listedTransports(rows, c.after))
            EXPECT_NE(std::find(before.begin(), before.end(), r), before.end()) << c.what << " row " << r;
    }
}

TEST(TransportLists, StatusSelectorEntries) {
    const StatusTexts pt("PT");
    auto row = [](const char* code, const char* description) {
        return Row{{"Estado", code}, {"Estado_Descricao", description}};
    };
    // The row with an empty code gives no entry and C occurs twice, so five rows yield three
    // entries. X keeps the description found in its row.
    const std::vector<Row> rows = {row("C", "Em curso"), row("K", "confirmado"), row("", "Sem código"),
                                   row("C", "Em execução"), row("X", "Aguarda documentos")};
    // A code keeps its first place and takes the label of its last row.
    const std::vector<StatusEntry> agenda = {{"C", "Em curso"}, {"K", "Confirmado"}, {"X", "Aguarda documentos"}};
    EXPECT_EQ(statusEntries(rows, "", pt), agenda);
    // The history always offers the finished status.
    auto history = agenda;
    history.push_back({"F", "Finalizado"});
    // No row has F here, so it is appended after the codes that came from rows.
    EXPECT_EQ(statusEntries(rows, "F", pt), history);
    const std::vector<Row> finished = {row("F", "Concluído"), row("C", "Em curso")};
    // When a row already carries F, the entry stays at that row's place and is not added twice.
    // Its label comes from StatusTexts, so Concluído in the row becomes Finalizado.
    EXPECT_EQ(statusEntries(finished, "F", pt), (std::vector<StatusEntry>{{"F", "Finalizado"}, {"C", "Em curso"}}));
    // With no rows the finished status still stands alone, labelled in the language of the texts;
    // with an empty finished code the list is empty.
    EXPECT_EQ(statusEntries({}, "F", StatusTexts("GB")), (std::vector<StatusEntry>{{"F", "Completed"}}));
    EXPECT_TRUE(statusEntries({}, "", pt).empty());

    // A selected code survives only while the entries contain it. Otherwise the selection falls
    // back to the empty code, so no filter stays active that the selector cannot show.
    EXPECT_EQ(keptStatusCode("K", agenda), "K");
    EXPECT_EQ(keptStatusCode("F", agenda), "");
    EXPECT_EQ(keptStatusCode("", agenda), "");
    // The key joins code and number, so a change in either gives a different key; an empty code
    // leaves two hyphens in a row.
    EXPECT_EQ(statusSelectorKey("F", 4), "status-F-4");
    EXPECT_EQ(statusSelectorKey("", 0), "status--0");
}

TEST(TransportLists, RowTexts) {
    const Row full{{"Chave", "12-AB-34"}, {"Reboque", "L-1"}, {"Reboque2", "L-2"},
                   {"Tipo_Carga_Descricao", "Granel"}, {"Quantidade", "20 t"}, {"Pais_Origem", " pt "}};
    const Row bare{{"Chave", "12-AB-34"}};
    EXPECT_EQ(vehicleCell(full), "12-AB-34\nL-1 · L-2");
    // The separator between the two trailers stays even when both are absent, and so does the line
    // break after Chave.
    EXPECT_EQ(vehicleCell(bare), "12-AB-34\n · ");
    EXPECT_EQ(vehicleLine(full), "12-AB-34 · L-1 · L-2");
    // Without Chave the whole line is empty, even though a trailer is present.
    EXPECT_EQ(vehicleLine(Row{{"Reboque", "L-1"}}), "");
    EXPECT_EQ(cargoLine(full), "Granel · 20 t");
    // The country is trimmed and upper-cased, so " pt " becomes PT; an absent one gives empty text
    // and no dash.
    EXPECT_EQ(placeCountry(full, kOrigin), "PT");
    EXPECT_EQ(placeCountry(full, kDestination), "");
}

TEST(TransportDetail, InvoiceOffered) {
    struct Case {
        const char* level;
        const char* document;  // nullptr: absent
        bool offered;
    };
    // The level must be exactly "7", so "7 " is refused. The document must be a whole number above
    // zero, with a plus sign allowed. The thirty-digit case must pass, and it does not fit a
    // 64-bit integer, so a plain conversion would overflow.
    const Case cases[] = {
        {"7", "12", true},      {"7", nullptr, false}, {"7", "", false},  {"7", "0", false},
        {"7", "-3", false},     {"7", "abc", false},   {"7", "1.5", false}, {"5", "12", false},
        {"", "12", false},      {"7 ", "12", false},   {"7", "+12", true},  {"7", "000", false},
        {"7", "123456789012345678901234567890", true},
    };
    for (const auto& c : cases) {
        Row detail;
        if (c.document) detail.set("Documento_Cliente", c.document);
        EXPECT_EQ(invoiceOffered(Session{{"Level", c.level}}, detail), c.offered)
            << "level " << c.level << " document " << (c.document ? c.document : "(absent)");
    }
    // A session without a level is treated like a wrong level, even when the document number is
    // good.
    EXPECT_FALSE(invoiceOffered(Session{}, Row{{"Documento_Cliente", "12"}}));
}

TEST(TransportDetail, ShownValues) {
    const Row row{{"Chave", "12-AB-34"}, {"Reboque", ""}};
    EXPECT_EQ(fieldValue(row, "Chave"), "12-AB-34");
    // An empty value and an absent key both show the dash, so a reader of the screen sees no
    // difference between them.
    EXPECT_EQ(fieldValue(row, "Reboque"), "—");
    EXPECT_EQ(fieldValue(row, "Reboque2"), "—");
    EXPECT_EQ(attachmentName(Row{{"Nome_Ficheiro", "Fotografia"}}), "Fotografia");
    // The fallback name covers an empty file name as well as a missing one.
    EXPECT_EQ(attachmentName(Row{{"Nome_Ficheiro", ""}}), "CMR");
    EXPECT_EQ(attachmentName(Row{{"URL", "x"}}), "CMR");
    EXPECT_EQ(attachmentsLabel("Anexos do frete", 3), "Anexos do frete (3)");
}

}  // namespace
}  // namespace carrimo
