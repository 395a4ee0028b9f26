// Rows of a parsed answer point into the answer and keep it alive; they read
// exactly what a walk over the same document reads.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <memory>

#include "services/soap_client.h"

namespace carrimo {
namespace {

// One parsed document and the rows expected from it. `what` ends up as the last part of the test's
// name through the lambda at the end of the suite, so it has to be unique and made of letters,
// digits or underscores, as GoogleTest demands.
struct RowsCase {
    const char* what;
    std::string xml;
    std::string contentType;
    // The element that marks a record. Given with a prefix it is matched and returned with it: in
    // MarkerNamedWithItsPrefix the row has the key "p:Agenda", while its neighbour p:D is still
    // read as "D".
    std::string name;
    std::vector<Row> expected;
};

class AnswerRows : public testing::TestWithParam<RowsCase> {};

const char* kUtf8 = "text/xml; charset=utf-8";

// Takes each case down three paths to the same expected rows: read from an answer that is already
// gone, read by walking the document as a plain node, and read after compacting.
TEST_P(AnswerRows, OutliveTheAnswerAndMatchTheDocumentWalk) {
    const RowsCase& c = GetParam();
    // The answer itself is gone once the rows are made.
    const std::vector<Row> rows = CustomerSoap::rows(*parseAnswer(c.xml, c.contentType), c.name);
    // The pointer returned by parseAnswer was a temporary, so by this comparison the rows are the
    // last thing that can keep the text they point into alive.
    EXPECT_EQ(rows, c.expected);
    const XmlDocument again = parseAnswer(c.xml, c.contentType);
    // Viewed as a plain pugixml node, the document is read by the walk instead of by the path that
    // takes the answer. One expected list for both keeps them from drifting apart.
    EXPECT_EQ(CustomerSoap::rows(static_cast<const pugi::xml_node&>(*again), c.name), c.expected);
    // A copy stays valid after the original goes, and a value set on it is its own.
    if (!rows.empty()) {
        Row copy = rows.front();
        {
            // A second set of copies is made and destroyed while `copy` is still in use. A copy
            // that gave up shared text on its way out would spoil the reads below.
            std::vector<Row> gone = rows;
        }
        copy.set("Extra", "x");
        EXPECT_EQ(copy.get("Extra"), "x");
        EXPECT_FALSE(rows.front().contains("Extra"));
        EXPECT_EQ(copy.view(c.name), rows.front().view(c.name));
    }
    // Compacted, the rows read the same and hold the answer no longer.
    std::weak_ptr<const Answer> answer;
    // A weak pointer watches the answer without owning it. Both variables stand outside the block
    // so that, once `document` is gone, the rows alone decide whether the answer lives.
    std::vector<Row> compacted;
    {
        const XmlDocument document = parseAnswer(c.xml, c.contentType);
        answer = document;
        compacted = CustomerSoap::rows(*document, c.name);
    }
    Record::compact(compacted);
    // One row still pointing into the answer would be enough to keep it, so this holds once every
    // row has let go.
    EXPECT_TRUE(answer.expired());
    EXPECT_EQ(compacted, c.expected);
}

// A long list compacted: every text of its rows, hand-set ones included, in
// one stretch no longer than its keys once and its values, and the rows read
// as before.
TEST(CompactRows, OneBlockOfTheirOwnTexts) {
    std::string xml = "<R>";
    // Estado and Cidade repeat in all rows, while Agenda and Obs differ: row 27 has forty times
    // "b" followed by "27". Compacting thus meets both repeated and distinct texts.
    for (int i = 0; i < 300; ++i)
        xml += "<T><Agenda>" + std::to_string(i) + "</Agenda><Estado>F</Estado><Cidade>Lisboa</Cidade><Obs>" +
               std::string(40, char('a' + i % 26)) + std::to_string(i) + "</Obs></T>";
    std::vector<Row> rows = CustomerSoap::rows(*parseAnswer(xml + "</R>", kUtf8), "Agenda");
    // These values do not come from the answer, so compacting has to gather texts from two
    // origins. The last row, 299, gets "2093.0000".
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].set("Subtotal", std::to_string(i * 7) + ".0000");
    // The reference is put together entry by entry rather than by copying the vector, so it is
    // built apart from the rows that compacting rewrites.
    const std::vector<Row> before = [&] {
        std::vector<Row> copies;
        for (const Row& row : rows) {
            Row own;
            for (const auto& [key, value] : row.entries()) own.put(key, value);
            copies.push_back(std::move(own));
        }
        return copies;
    }();
    Record::compact(rows);
    ASSERT_EQ(rows, before);
    // The lowest start and the highest end over all keys and values. Their distance is the length
    // of the stretch that holds every text.
    const char* low = nullptr;
    const char* high = nullptr;
    std::size_t valueBytes = 0;
    for (const Row& row : rows)
        for (const auto& [key, value] : row.entries()) {
            for (std::string_view text : {std::string_view(key), std::string_view(value)}) {
                // An empty view may point anywhere, or nowhere, and would widen the stretch
                // without adding a byte to it.
                if (text.empty()) continue;
                low = low ? std::min(low, text.data()) : text.data();
                high = high ? std::max(high, text.data() + text.size()) : text.data() + text.size();
            }
            valueBytes += value.size();
        }
    // Each key counted once, 29 bytes in all. Stored again for each of the 300 rows, the keys
    // would take 8700 bytes and break the bound below.
    const std::size_t keyBytes = std::string_view("AgendaEstadoCidadeObsSubtotal").size();
    ASSERT_NE(low, nullptr);
    // An upper bound, not an exact length, so equal values may share their bytes.
    EXPECT_LE(std::size_t(high - low), keyBytes + valueBytes);
    // A value set or taken away afterwards is the row's own, as before.
    Row copy = rows.back();
    // One value replaced, one removed and one added cover the ways a compacted row can change. The
    // untouched Agenda and the original row are then checked for side effects.
    copy.set("Estado", "N");
    copy.erase("Cidade");
    copy.put("Novo", "n");
    EXPECT_EQ(copy.get("Estado"), "N");
    EXPECT_FALSE(copy.contains("Cidade"));
    EXPECT_EQ(copy.entries().back(), Row::Entry("Novo", "n"));
    EXPECT_EQ(copy.get("Agenda"), "299");
    EXPECT_EQ(rows.back().get("Estado"), "F");
    EXPECT_EQ(rows.back().get("Cidade"), "Lisboa");
    // Compacted again, with the changed copy among them: the same texts.
    std::vector<Row> again = rows;
    again.push_back(copy);
    Record::compact(again);
    // With the older rows dropped, the texts compared next have to be held by `again` itself.
    rows.clear();
    // `again` has one row more than `before`, so the range ends with the original 300. The changed
    // copy in last place is compared on its own.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), again.begin()));
    EXPECT_EQ(again.back(), copy);
}

// The expected rows fix the reading rules. Blanks are trimmed after references are decoded, so
// "&#32;x&amp;y " gives "x&y" and a lone no-break space gives "". A repeated field keeps its last
// value, D being "y" in the nested case. A marker inside a container opens a row of its own after
// the outer one, and a second marker among the same siblings starts the next row.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerRows,
    testing::Values(
        RowsCase{"EntitiesDecodedInPlace",
                 "<R><T><Agenda>1</Agenda><Obs> a &amp; b &lt;c&gt; &#233; </Obs></T></R>", kUtf8, "Agenda",
                 {{{"Agenda", "1"}, {"Obs", "a & b <c> \xc3\xa9"}}}},
        RowsCase{"ReferencesOfEveryLengthAndAtTheEnds",
                 "<R><Agenda>1</Agenda><A>&#32;x&amp;y </A><B> x&#x20;</B><C>a&#x10000;b&#233;c&#x800;d</C>"
                 "<D>&lt;</D><E>&#xA0;</E></R>",
                 kUtf8, "Agenda",
                 {{{"Agenda", "1"},
                   {"A", "x&y"},
                   {"B", "x"},
                   {"C", "a\xf0\x90\x80\x80" "b\xc3\xa9" "c\xe0\xa0\x80" "d"},
                   {"D", "<"},
                   {"E", ""}}}},
        RowsCase{"LineEndsNormalised", "<R><Agenda>1</Agenda><D>x\r\ny\rz</D></R>", kUtf8, "Agenda",
                 {{{"Agenda", "1"}, {"D", "x\ny\nz"}}}},
        RowsCase{"CommentInsideAValue", "<R><Agenda>1</Agenda><D>a<!-- c -->b</D></R>", kUtf8, "Agenda",
                 {{{"Agenda", "1"}, {"D", "ab"}}}},
        RowsCase{"CharacterDataInsideAValue", "<R><Agenda>1</Agenda><D> <![CDATA[<x>]]> y</D></R>", kUtf8,
                 "Agenda", {{{"Agenda", "1"}, {"D", "<x> y"}}}},
        RowsCase{"EmptyAndSelfClosingLeaves", "<R><Agenda/><D></D><E> \n </E><F a=\"1\"/></R>", kUtf8, "Agenda",
                 {{{"Agenda", ""}, {"D", ""}, {"E", ""}, {"F", ""}}}},
        RowsCase{"AttributesWithMarkupCharacters",
                 "\xef\xbb\xbf<?xml version=\"1.0\"?><R a=\"1>\"><Agenda x='/>'>7</Agenda><D b=\"&lt;\">d</D></R>",
                 kUtf8, "Agenda", {{{"Agenda", "7"}, {"D", "d"}}}},
        RowsCase{"Latin1Answer", "<R><Agenda>S\xe1</Agenda><D>\xe7</D></R>", "text/xml; charset=iso-8859-1",
                 "Agenda", {{{"Agenda", "S\xc3\xa1"}, {"D", "\xc3\xa7"}}}},
        RowsCase{"NestedRecordsAndContainers",
                 "<R xmlns:a=\"urn:a\"><L><a:Agenda>1</a:Agenda><a:D>x</a:D><S><Agenda>2</Agenda><K>k</K></S>"
                 "<a:D>y</a:D><Agenda>3</Agenda><D>z</D></L><Agenda>4</Agenda></R>",
                 kUtf8, "Agenda",
                 {{{"Agenda", "1"}, {"D", "y"}}, {{"Agenda", "2"}, {"K", "k"}}, {{"Agenda", "3"}, {"D", "z"}},
                  {{"Agenda", "4"}}}},
        RowsCase{"MarkerNamedWithItsPrefix", "<R xmlns:p=\"urn:p\"><p:Agenda>1</p:Agenda><p:D>2</p:D></R>", kUtf8,
                 "p:Agenda", {{{"p:Agenda", "1"}, {"D", "2"}}}},
        RowsCase{"RootAsMarker", "<Agenda> 9 </Agenda>", kUtf8, "Agenda", {{{"Agenda", "9"}}}},
        RowsCase{"ValuesLongerThanAMarkCanMeasure",
                 "<R><Agenda>1</Agenda><L> " + std::string(70000, 'x') + " </L><M>" + std::string(40000, 'y') +
                     "&amp;\r\n" + std::string(40000, 'z') + "</M></R>",
                 kUtf8, "Agenda",
                 {{{"Agenda", "1"},
                   {"L", std::string(70000, 'x')},
                   {"M", std::string(40000, 'y') + "&\n" + std::string(40000, 'z')}}}},
        RowsCase{"CommentOutsideTheRoot", "<!-- c --><R><Agenda>1</Agenda><D>&lt;</D></R>", kUtf8, "Agenda",
                 {{{"Agenda", "1"}, {"D", "<"}}}}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace carrimo
