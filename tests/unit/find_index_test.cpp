// Find anything without widgets: the normalisation, which fields of each
// kind are searched, the ranking and what a match reports for highlighting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/find_index.h"

namespace carrimo {
namespace {

// Takes the search from raw text up to ranked hits, then checks the helpers that pick a
// statement's start date and rows. Queries and fields are compared in a folded form, without case,
// accents or runs of blanks. FindIndex::add takes rows of one kind, and search returns a total and
// a limited list of hits for each kind. Those results are indexed 0 for transports, 1 for requests
// and 2 for documents. A hit's entry is the handle that number, kind, row and fieldText take to
// get back to what was added.
TEST(FindNormalised, CaseAccentsAndBlanks) {
    struct Case {
        const char* text;
        const char* normalised;
    };
    // Each run of blanks becomes one space and the ends are trimmed, so the tab and space before
    // "da" count as one. The "ß" stays: accents are dropped, but letters are not spelled out. The
    // bad-bytes literal is split in two because a hex escape takes every hex digit after it, and
    // A, B and C would be read as part of "\xfe".
    const Case cases[] = {
        {"ÉVORA", "evora"},
        {"São  João\t da\nMadeira", "sao joao da madeira"},
        {"  AB-12-CD  ", "ab-12-cd"},
        {"Ação\u00a0Lda", "acao lda"},  // a no-break space is a blank too
        {"Çà ñ ü", "ca n u"},
        {"", ""},
        {" \t ", ""},
        {"Straße", "straße"},
        {"\xff\xfe" "ABC", "\xff\xfe" "abc"},  // not UTF-8: ASCII lowered only
    };
    for (const auto& c : cases) EXPECT_EQ(findNormalised(c.text), c.normalised) << c.text;
}

// A leading number sign goes together with the blanks around it, so " # 4711 " gives "4711". One
// further in belongs to the text and stays, as in "lisboa #2". A lone "#" leaves an empty needle,
// which the index answers with no hits.
TEST(FindNeedle, NumberSignAndBlanks) {
    struct Case {
        const char* query;
        const char* needle;
    };
    const Case cases[] = {{"#4711", "4711"}, {" # 4711 ", "4711"}, {"4711", "4711"}, {"#", ""},
                          {"  ", ""},        {"Lisboa #2", "lisboa #2"}, {"ÉVORA", "evora"}};
    for (const auto& c : cases) EXPECT_EQ(findNeedle(c.query), c.needle) << c.query;
}

TEST(FindOriginalSpan, MapsBackThroughAccentsAndBlanks) {
    struct Case {
        const char* text;
        // These two count in the normalised text, while the span counts bytes of the original, so
        // the numbers drift apart at accents and runs of blanks.
        std::size_t start, length;
        TextSpan span;
    };
    // "São João" normalises to "sao joao", where "joao" starts at 4 with length 4. In the original
    // the two-byte "ã" before it moves the start to byte 5, and the "ã" inside makes the length 5.
    const Case cases[] = {
        {"Lisboa", 1, 3, {1, 3}},
        {"São João", 1, 2, {1, 3}},      // "ão" is three bytes
        {"São João", 4, 4, {5, 5}},      // "joao" after the blank
        {"  a   b", 0, 3, {2, 5}},        // "a b" spans the run of blanks
        {"ab", 5, 1, {0, 0}},             // past the end: nothing
    };
    for (const auto& c : cases) EXPECT_EQ(originalSpan(c.text, c.start, c.length), c.span) << c.text;
}

// Only the number, the guide and the origin city vary. The other fields are the same in each row
// built here, so a query such as "madrid" or "cmr-77" matches every transport in an index.
Row transport(const char* agenda, const char* guide = "", const char* city = "") {
    return Row{{"Agenda", agenda},       {"Guia_Transporte", guide},     {"Guia_Remessa", "CMR-77"},
               {"Chave", "AA-11-BB"},    {"Reboque", "L-5566"},          {"Reboque2", ""},
               {"Cidade_Origem", city},  {"Cidade_Destino", "Madrid"},   {"Nome_Origem", "Têxteis Lda"},
               {"Nome_Destino", "Ferro SA"}, {"Tipo_Carga_Descricao", "Paletes"}, {"Estado_Descricao", "Viagem"}};
}

TEST(FindIndex, WhichFieldsOfWhichKind) {
    FindIndex index;
    index.add(FindKind::Transport, {transport("4711", "GT-900", "Évora")});
    index.add(FindKind::Request, {Row{{"Pedido", "812"}, {"Cidade_Origem", "Porto"}, {"Nome_Destino", "Cais 3"},
                                      {"Tipo_Carga_Descricao", "Granel"}}});
    index.add(FindKind::Document, {Row{{"Documento", "2024001"}, {"Descricao", "Fatura FT 12"}, {"Valor", "99"}}});
    struct Case {
        const char* query;
        int transports, requests, documents;
        // Compared only when a kind has hits, so the Number given in the cases without hits is a
        // filler.
        FindField field;  // of the first hit
    };
    // The same column can count as another field in another kind: a name is a Company in a
    // transport ("textei"), but a Place in a request ("cais  3"). That query also has two blanks
    // where the row has one. "99" stands only in Valor, which is not searched.
    const Case cases[] = {
        {"4711", 1, 0, 0, FindField::Number},    {"gt-9", 1, 0, 0, FindField::Guide},
        {"cmr-77", 1, 0, 0, FindField::Cmr},     {"aa-11", 1, 0, 0, FindField::Plate},
        {"l-55", 1, 0, 0, FindField::Plate},     {"evora", 1, 0, 0, FindField::Place},
        {"ÉVORA", 1, 0, 0, FindField::Place},    {"textei", 1, 0, 0, FindField::Company},
        {"paletes", 1, 0, 0, FindField::Cargo},  {"viagem", 0, 0, 0, FindField::Number},  // status: not searched
        {"812", 0, 1, 0, FindField::Number},     {"porto", 0, 1, 0, FindField::Place},
        {"cais  3", 0, 1, 0, FindField::Place},  {"granel", 0, 0, 0, FindField::Number},  // request cargo: not searched
        {"2024001", 0, 0, 1, FindField::Number}, {"ft 12", 0, 0, 1, FindField::Description},
        {"99", 0, 0, 0, FindField::Number},      {"madrid", 1, 0, 0, FindField::Place},
        {"", 0, 0, 0, FindField::Number},        {"#", 0, 0, 0, FindField::Number},
    };
    for (const auto& c : cases) {
        const auto r = index.search(c.query, 10);
        EXPECT_EQ(r.total[0], std::size_t(c.transports)) << c.query;
        EXPECT_EQ(r.total[1], std::size_t(c.requests)) << c.query;
        EXPECT_EQ(r.total[2], std::size_t(c.documents)) << c.query;
        for (const auto& hits : r.hits) {
            if (!hits.empty()) {
                EXPECT_EQ(hits.front().field, c.field) << c.query;
            }
        }
    }
}

TEST(FindIndex, HitSpanPointsIntoTheOriginalField) {
    FindIndex index;
    // The normalised match starts at 4 with length 7. The accents in "São" and "Brás" turn that
    // into byte 5 and length 8 of the original, which is what cutting the city text needs.
    index.add(FindKind::Transport, {transport("1", "", "São Brás de Alportel")});
    const auto r = index.search("bras de", 10);
    // Stops the test here when nothing was found, as the next line reads the first hit.
    ASSERT_EQ(r.hits[0].size(), 1u);
    const FindHit& hit = r.hits[0][0];
    EXPECT_EQ(hit.field, FindField::Place);
    const std::string_view city = index.fieldText(hit.entry, FindField::Place);
    EXPECT_EQ(city.substr(hit.start, hit.length), "Brás de");
    EXPECT_EQ(hit.text, city);
}

TEST(FindIndex, HitNamesTheFieldsOwnTextWhenAKindHasTwoOfAField) {
    // Origin and destination are both places: the span is in the one that matched.
    FindIndex index;
    index.add(FindKind::Transport, {transport("1", "", "Leiria")});
    // "madr" stands only in the fixed destination, so a span paired with the origin's "Leiria"
    // would cut the wrong text. The field alone cannot tell the two apart, which is why the text
    // is read from the hit.
    const auto r = index.search("madr", 10);
    ASSERT_EQ(r.hits[0].size(), 1u);
    const FindHit& hit = r.hits[0][0];
    EXPECT_EQ(hit.field, FindField::Place);
    EXPECT_EQ(hit.text, "Madrid");
    EXPECT_EQ(hit.text.substr(hit.start, hit.length), "Madr");
}

TEST(FindIndex, RankingExactNumberFirstThenNumberThenOthers) {
    FindIndex index;
    // In reading order: a guide that holds 4711, a longer number, the number itself.
    index.add(FindKind::Transport, {transport("100", "G-4711"), transport("47110"), transport("4711"),
                                    transport("200", "", "Rua 4711")});
    // All three spellings give the needle "4711", so they must rank alike and still count as the
    // exact number.
    for (const char* query : {"4711", "#4711", "# 4711"}) {
        const auto r = index.search(query, 10);
        std::vector<std::string> order;
        for (const auto& hit : r.hits[0]) order.emplace_back(index.number(hit.entry));
        EXPECT_EQ(order, (std::vector<std::string>{"4711", "47110", "100", "200"})) << query;
        ASSERT_FALSE(r.hits[0].empty());
        EXPECT_TRUE(r.hits[0][0].exactNumber);
        EXPECT_FALSE(r.hits[0][1].exactNumber);
    }
}

TEST(FindIndex, LimitKeepsTheBestAndCountsAll) {
    FindIndex index;
    std::vector<Row> rows;
    // Gives 90 to 99 and 910 to 929, thirty different numbers that contain 9, each with a guide
    // that contains it too.
    for (int i = 0; i < 30; ++i) rows.push_back(transport(("9" + std::to_string(i)).c_str(), "G-9"));
    // The exact number is added last, so it can lead the five hits only if the limit is applied
    // after ranking.
    rows.push_back(transport("9"));
    index.add(FindKind::Transport, rows);
    const auto r = index.search("9", 5);
    EXPECT_EQ(r.total[0], 31u);
    ASSERT_EQ(r.hits[0].size(), 5u);
    EXPECT_EQ(index.number(r.hits[0][0].entry), "9");
    // One hit per entry, even where the search stands in several fields.
    EXPECT_EQ(index.search("9", 100).hits[0].size(), 31u);
}

// Typing on looks only where the query before it was found: each keystroke
// of a sequence finds what a fresh index finds, also after the query got
// shorter or other, and after rows were added between two keystrokes.
TEST(FindIndex, TypingOnFindsWhatAFreshSearchFinds) {
    std::vector<Row> rows;
    // Numbers 4700 to 4739 with guides GT90 to GT129. Every third row, from the first on, is from
    // Évora and the rest from Lisboa, so each sequence has rows to keep and rows to drop.
    for (int i = 0; i < 40; ++i)
        rows.push_back(transport(std::to_string(4700 + i).c_str(), ("GT" + std::to_string(90 + i)).c_str(),
                                 i % 3 ? "Lisboa" : "Évora"));
    // 4799 also matches "47", the query typed before these rows arrive. Looking only among the
    // earlier finds of "47" would miss it.
    const std::vector<Row> later = {transport("4799", "GT4799", "Lisbon"), transport("5000", "", "Lisboa")};
    const struct {
        std::vector<std::string> typed;
    } cases[] = {
        {{"4", "47", "471", "4711"}},
        {{"l", "li", "lis", "lisb", "lisbo", "lisboa"}},
        {{"lisboa", "lis", "évora", "evo"}},
        {{"gt9", "gt", "t9", "#47", "4 7"}},
        {{"47", "+", "4799"}},  // rows arrive at "+"
    };
    for (const auto& c : cases) {
        // This index lives through the whole sequence and may carry its last query along, whereas
        // the fresh one is built anew for each keystroke and has nothing to carry.
        FindIndex typing, all;
        typing.add(FindKind::Transport, rows);
        // Mirrors what the typing index holds, in the same order, so that both rank the same rows.
        std::vector<Row> seen = rows;
        std::string trail;
        for (const auto& query : c.typed) {
            trail += query + " ";
            if (query == "+") {
                typing.add(FindKind::Transport, later);
                seen.insert(seen.end(), later.begin(), later.end());
                continue;
            }
            FindIndex fresh;
            fresh.add(FindKind::Transport, seen);
            // With a limit of 3 the totals still count all matches, so narrowing down from only
            // the hits shown would give a wrong total.
            const auto got = typing.search(query, 3), want = fresh.search(query, 3);
            EXPECT_EQ(got.total[0], want.total[0]) << trail;
            // The loop below reads both lists by one index, so their sizes must agree first.
            ASSERT_EQ(got.hits[0].size(), want.hits[0].size()) << trail;
            for (std::size_t h = 0; h < got.hits[0].size(); ++h) {
                EXPECT_EQ(typing.number(got.hits[0][h].entry), fresh.number(want.hits[0][h].entry)) << trail;
                EXPECT_EQ(got.hits[0][h].field, want.hits[0][h].field) << trail;
                EXPECT_EQ(got.hits[0][h].start, want.hits[0][h].start) << trail;
            }
        }
    }
}

TEST(FindIndex, AddingLeavesOutEmptyRepeatedNumbersAndBalanceLines) {
    FindIndex index;
    index.add(FindKind::Document, {Row{{"Documento", "7"}, {"Descricao", "Fatura"}},
                                   Row{{"Documento", "0"}, {"Sistema", "1"}, {"Descricao", "Saldo inicial"}},
                                   Row{{"Documento", ""}, {"Descricao", "Fatura sem número"}}});
    // The statement lists the same document again: one entry.
    index.add(FindKind::Document, {Row{{"Documento", " 7 "}, {"Descricao", "Fatura"}}});
    // Numbers are told apart within a kind only. The document " 7 " is trimmed and taken as the 7
    // already there, but this transport 7 becomes an entry of its own.
    index.add(FindKind::Transport, {transport("7")});  // another kind may hold the same number
    EXPECT_EQ(index.size(FindKind::Document), 1u);
    EXPECT_EQ(index.size(FindKind::Transport), 1u);
    EXPECT_EQ(index.search("saldo", 10).total[2], 0u);
    const auto r = index.search("7", 10);
    EXPECT_EQ(r.total[0] + r.total[2], 2u);
    EXPECT_EQ(index.kind(r.hits[2][0].entry), FindKind::Document);
    EXPECT_EQ(index.row(r.hits[2][0].entry).get("Descricao"), "Fatura");
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    // The same query as before the clear, so an answer kept from that search would show up here.
    EXPECT_EQ(index.search("7", 10).total[0], 0u);
}

TEST(FindIndex, KindWords) {
    EXPECT_EQ(findKindWord(FindKind::Transport), "transport");
    EXPECT_EQ(findKindWord(FindKind::Request), "request");
    EXPECT_EQ(findKindWord(FindKind::Document), "document");
}

TEST(FindStatement, StartsTwelveMonthsBackOrAtAnOlderDocument) {
    const CalendarDate today{2027, 1, 2};
    struct Case {
        Row document;
        CalendarDate start;
    };
    // The start is the earlier of the document's day and the day twelve months before today, here
    // 2 January 2026. A time after the date is ignored, and a missing or unreadable date leaves
    // the twelve months.
    const Case cases[] = {
        {Row{{"Documento", "1"}, {"Data_Documento", "2026-06-30T00:00:00"}}, {2026, 1, 2}},  // within the year
        {Row{{"Documento", "1"}, {"Data_Documento", "2024-03-15"}}, {2024, 3, 15}},          // older: its own day
        {Row{{"Documento", "1"}, {"Data_Movimento", "2025-12-31 10:00"}}, {2025, 12, 31}},   // a statement row
        {Row{{"Documento", "1"}, {"Data_Documento", "not a date"}}, {2026, 1, 2}},
        {Row{{"Documento", "1"}}, {2026, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(findStatementStart(c.document, today), c.start) << c.document.get("Data_Documento");
    // 2023 has no 29 February, so going back a year from a leap day lands on the 28th.
    EXPECT_EQ(findReadStart(CalendarDate{2024, 2, 29}), (CalendarDate{2023, 2, 28}));
}

TEST(FindStatement, RowsOfOneDocument) {
    const std::vector<Row> rows = {Row{{"Documento", "70002"}, {"Descricao", "a"}},
                                   Row{{"Documento", " 70002 "}, {"Descricao", "b"}},
                                   Row{{"Documento", "700021"}, {"Descricao", "c"}},
                                   Row{{"Documento", "0"}, {"Descricao", "balance"}}};
    // Numbers are compared whole after trimming: " 70002 " belongs to the document, "700021" does
    // not although it begins alike. The rows keep their order.
    const auto only = rowsOfDocument(rows, "70002");
    ASSERT_EQ(only.size(), 2u);
    EXPECT_EQ(only[0].get("Descricao"), "a");
    EXPECT_EQ(only[1].get("Descricao"), "b");
    EXPECT_TRUE(rowsOfDocument(rows, "1").empty());
}

}  // namespace
}  // namespace carrimo
