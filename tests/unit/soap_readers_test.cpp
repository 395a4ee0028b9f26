// The two answer readers over parsed answers, both record layouts, prefixes.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <optional>

#include "app/errors.h"
#include "services/soap_client.h"

namespace carrimo {
namespace {

// The charset is fixed so that the accented cases are read as UTF-8. Markup that parseAnswer
// refuses throws here, before any reader runs.
XmlDocument parse(const std::string& xml) { return parseAnswer(xml, "text/xml; charset=utf-8"); }

// A leaf is an element without child elements, and the first one in document order wins even when
// a container of that name comes earlier. An empty leaf still counts, so "<N/><N>later</N>" gives
// "". When every match is a container, the text of the first is joined and then trimmed: " a ",
// "b" and " c" become "a b c".
TEST(SoapReaders, ValueTakesTheFirstLeafElseTheFirstElementOfThatName) {
    struct Case {
        const char* what;
        std::string xml, name, expected;
    };
    const Case cases[] = {
        {"missing", "<R><A>1</A></R>", "B", ""},
        {"trimmed leaf", "<R><Nome>\n  Ana Sá \t</Nome></R>", "Nome", "Ana Sá"},
        {"leaf after a container", "<R><Nome><x>1</x></Nome><Nome> leaf </Nome></R>", "Nome", "leaf"},
        {"parents before children", "<R><Nome><Nome>inner</Nome></Nome><Nome>later</Nome></R>", "Nome", "inner"},
        {"only containers: inner text of the first", "<R><N><a> a </a>b<![CDATA[ c]]></N><N><b>2</b></N></R>", "N",
         "a b c"},
        {"prefix ignored", "<R xmlns:p=\"urn:p\"><p:Nome>x</p:Nome></R>", "Nome", "x"},
        {"case matters", "<R><nome>x</nome></R>", "Nome", ""},
        {"Unicode blanks trimmed", "<R><N>\xc2\xa0\xe3\x80\x80 a b\xe2\x80\x83</N></R>", "N", "a b"},
        {"entities decoded", "<R><N>&lt;&amp;&#233;</N></R>", "N", "<&é"},
        {"empty leaf", "<R><N/><N>later</N></R>", "N", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CustomerSoap::value(*parse(c.xml), c.name), c.expected);
    }
}

// A record starts at a leaf with the marker's name and takes the leaf siblings after it, up to the
// next element of that name. Other containers among the siblings are skipped without ending the
// run. In the last case G is passed over by record 1, while the marker inside it starts a record
// of its own, so the result is 1, 2 with K, then 3.
TEST(SoapReaders, RowsReadBothLayoutsAndStripPrefixes) {
    struct Case {
        const char* what;
        std::string xml;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"one record per container",
         "<R><A><Agenda>1</Agenda><Data> d1 </Data><Sub><X>y</X></Sub></A><A><Agenda>2</Agenda><Data>d2</Data></A></R>",
         {{{"Agenda", "1"}, {"Data", "d1"}}, {{"Agenda", "2"}, {"Data", "d2"}}}},
        {"flat records",
         "<R><Agenda>1</Agenda>text<Data>a</Data><!-- c --><Agenda>2</Agenda><Data>b</Data></R>",
         {{{"Agenda", "1"}, {"Data", "a"}}, {{"Agenda", "2"}, {"Data", "b"}}}},
        {"prefixes stripped",
         "<R xmlns:a=\"urn:a\"><a:Agenda>1</a:Agenda><a:Data>x</a:Data><a:Agenda>2</a:Agenda></R>",
         {{{"Agenda", "1"}, {"Data", "x"}}, {{"Agenda", "2"}}}},
        {"later key overwrites in place",
         "<R><Agenda>1</Agenda><D>a</D><E>e</E><D>b</D></R>",
         {{{"Agenda", "1"}, {"D", "b"}, {"E", "e"}}}},
        {"siblings before the marker are not taken", "<R><D>a</D><Agenda>1</Agenda></R>", {{{"Agenda", "1"}}}},
        {"a container of the same name ends the run and is no marker",
         "<R><Agenda>1</Agenda><D>x</D><Agenda><z/></Agenda><E>y</E></R>",
         {{{"Agenda", "1"}, {"D", "x"}}}},
        {"a name that begins with a colon is kept whole", "<R><Agenda>1</Agenda><:X>v</:X></R>",
         {{{"Agenda", "1"}, {":X", "v"}}}},
        {"the root as marker", "<Agenda> 5 </Agenda>", {{{"Agenda", "5"}}}},
        {"no markers", "<R><A>1</A></R>", {}},
        {"markers at any depth, in document order",
         "<R><Agenda>1</Agenda><G><Agenda>2</Agenda><K>k</K></G><Agenda>3</Agenda></R>",
         {{{"Agenda", "1"}}, {{"Agenda", "2"}, {"K", "k"}}, {{"Agenda", "3"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CustomerSoap::rows(*parse(c.xml), "Agenda"), c.expected);
    }
}

TEST(SoapReaders, RowsOfAnyWidthAreReadAndTooManyAreRefused) {
    // True requires a FormatError carrying the text of an invalid answer; a normal return gives
    // false, and another exception type escapes and fails the test. The callers parse before the
    // call, so a refusal by parseAnswer cannot be mistaken for one by rows.
    auto refused = [](const XmlDocument& doc, const char* name) {
        try {
            CustomerSoap::rows(*doc, name);
        } catch (const FormatError& e) {
            return std::string(e.what()) == kInvalidAnswer;
        }
        return false;
    };
    // Read from the checking pass's marks, and from the document (a comment
    // makes the answer parsed at once).
    for (const std::string comment : {"", "<!--c-->"}) {
        SCOPED_TRACE(comment.empty() ? "marks" : "document");
        // A row of 20,000 keys keeps them all in order; a repeated key
        // overwrites its value in place.
        std::string wide = "<R>" + comment + "<A>0</A>";
        // Distinct names make the row grow to 20,000 keys besides the marker, so a reader that
        // searched all earlier keys for each new one would become very slow here.
        for (int i = 0; i < 20000; ++i) wide += "<k" + std::to_string(i) + ">" + std::to_string(i) + "</k" + std::to_string(i) + ">";
        wide += "<k5>again</k5><k70>late</k70></R>";
        const auto rows = CustomerSoap::rows(*parse(wide), "A");
        ASSERT_EQ(rows.size(), 1u);
        // The marker A takes entry 0, so key kN sits at N + 1: k5 at 6 and k70 at 71. The two
        // repeats at the end add no entries, which leaves 20,001 and keeps k19999 last.
        ASSERT_EQ(rows[0].size(), 20001u);
        EXPECT_EQ(rows[0].entries()[6], Row::Entry("k5", "again"));
        EXPECT_EQ(rows[0].entries()[71], Row::Entry("k70", "late"));
        EXPECT_EQ(rows[0].entries().back(), Row::Entry("k19999", "19999"));

        // Records: at the bound read, one more refused.
        std::string many = "<R>" + comment;
        // Each empty A is a leaf and therefore a record of its own, holding a single value.
        for (std::size_t i = 0; i < kMaxAnswerRows; ++i) many += "<A/>";
        EXPECT_EQ(CustomerSoap::rows(*parse(many + "</R>"), "A").size(), kMaxAnswerRows);
        EXPECT_TRUE(refused(parse(many + "<A/></R>"), "A"));
        // Values of all rows (repeated keys too): at the bound read, one more
        // refused (the same builder counts them on both paths).
        if (!comment.empty()) continue;
        // The marker and 39,999 b leaves make 40,000 values per row, although the finished row
        // keeps two keys. The bound therefore has to be counted while reading; the size of the
        // resulting rows would not show it.
        std::string values = "<R>" + comment, row = "<A/>";
        for (int i = 1; i < 40000; ++i) row += "<b/>";
        // The rows reach the bound exactly when kMaxAnswerRowValues is a multiple of 40,000. If
        // that constant changes, keep it so or change the row width, since otherwise one more b
        // below would still fit. The number of rows must also stay within kMaxAnswerRows.
        for (std::size_t i = 0; i < kMaxAnswerRowValues / 40000; ++i) values += row;
        EXPECT_EQ(CustomerSoap::rows(*parse(values + "</R>"), "A").size(), kMaxAnswerRowValues / 40000);
        EXPECT_TRUE(refused(parse(values + "<b/></R>"), "A"));
    }
}

// With 200,000 nested elements, a reader, parser or cleanup that called itself once per level
// could run out of stack, so walks over an answer have to keep their own state. Each level
// declares the prefix again, which makes the namespace scopes equally deep.
TEST(SoapReaders, DeepAnswersAreReadWithoutExhaustingTheStack) {
    const int depth = 200000;
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a:E xmlns:a=\"urn:a\">";
    xml += "<Agenda>deep</Agenda>";
    for (int i = 0; i < depth; ++i) xml += "</a:E>";
    auto doc = parse(xml);
    EXPECT_EQ(CustomerSoap::value(*doc, "Agenda"), "deep");
    EXPECT_EQ(CustomerSoap::rows(*doc, "Agenda").size(), 1u);
    // Every E holds another element, so value finds no leaf of that name and falls back to the
    // inner text of the outermost E. That text is "deep", 4 characters collected from the bottom.
    EXPECT_EQ(CustomerSoap::value(*doc, "E").size(), 4u);
}

}  // namespace
}  // namespace carrimo

namespace carrimo {
namespace {

// Bytes of an answer, and whether their markup is well formed.
struct MarkupCase {
    const char* what;
    // A std::string rather than a C string, because one case contains a NUL byte and needs its
    // length of 10 stated.
    std::string bytes;
    bool wellFormed;
};

// The answer the checks make of the bytes, or nothing when they refuse them
// (with the text of an invalid answer).
std::optional<XmlDocument> checked(const std::string& bytes) {
    // Other exception types are not caught and fail the test. The check on the message is reported
    // as a failure of the calling test, under the case named by its SCOPED_TRACE, while the loop
    // goes on.
    try {
        return parseAnswer(bytes, "text/xml; charset=utf-8");
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.message(), kInvalidAnswer);
        return std::nullopt;
    }
}

// These rules go beyond matching tags: one root, prefixes in scope, unique attribute names, valid
// characters and valid UTF-8. Attribute names are compared as whole names, so a and p:a may stand
// together. In the long case a0 to a17 differ although a1 begins a10, and the fault is the
// nineteenth attribute, which repeats a1.
TEST(SoapAnswerText, AcceptsWellFormedAnswersOnly) {
    const MarkupCase cases[] = {
        {"plain", "<R><V a=\"1\">x</V></R>", true},
        {"byte order mark, declaration, comments and blanks around the root",
         "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- a & b -->\n<R/>\n<!-- after -->\n<?pi?>\n", true},
        {"document type", "<!DOCTYPE R [<!ELEMENT R ANY> <!-- > -->]><R>1</R>", true},
        {"references in text and attributes", "<R a=\"&amp;&#x20AC;\" b='&quot;'>&apos;&#65;&gt;</R>", true},
        {"prefix declared on the element itself and used by an attribute",
         "<p:R xmlns:p=\"urn:p\" p:a=\"1\"><p:V/></p:R>", true},
        {"quotes hide markup characters", "<R a=\"/>\" b='>'>1</R>", true},
        {"unknown entity in an attribute", "<R a=\"&nbsp;\"/>", false},
        {"reference without its semicolon", "<R>&amp</R>", false},
        {"reference to a surrogate", "<R>&#xD800;</R>", false},
        {"reference beyond Unicode", "<R>&#x110000;</R>", false},
        {"prefix used after its element closed", "<R><A xmlns:p=\"urn:p\"/><p:B/></R>", false},
        {"undeclaring a prefix", "<R xmlns:p=\"\"/>", false},
        {"the xmlns prefix on an element", "<xmlns:R/>", false},
        {"second root", "<R/><R/>", false},
        {"text before the root", "x<R/>", false},
        {"character data outside the root", "<R/><![CDATA[x]]>", false},
        {"no root", "<!-- only -->", false},
        {"unclosed root", "<R><V>1</V>", false},
        {"unclosed comment", "<R/><!-- open", false},
        {"overlong UTF-8", "<R>\xc0\xaf</R>", false},
        {"UTF-8 surrogate", "<R>\xed\xa0\x80</R>", false},
        {"truncated UTF-8", "<R>\xe2\x82</R>", false},
        {"a NUL byte", std::string("<R>a\0b</R>", 10), false},
        {"tab, line feed and carriage return anywhere", "<R\ta=\"\t\n\r\"\n>\t1\r\n<!--\t--></R>\r\n", true},
        {"the same attribute name on two elements, or with two prefixes",
         "<R xmlns:p=\"urn:p\" a=\"1\" p:a=\"2\"><V a=\"1\"/></R>", true},
        {"a greater-than sign and references in an attribute", "<R a=\"&lt;b>\"/>", true},
        {"a duplicate attribute", "<R a=\"1\" a=\"2\"/>", false},
        {"a duplicate attribute among many", "<R a0=\"\" a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" "
                                             "a7=\"\" a8=\"\" a9=\"\" a10=\"\" a11=\"\" a12=\"\" a13=\"\" a14=\"\" "
                                             "a15=\"\" a16=\"\" a17=\"\" a1=\"\"/>", false},
        {"a duplicate prefix declaration", "<R xmlns:p=\"urn:p\" xmlns:p=\"urn:q\"/>", false},
        {"a less-than sign in an attribute", "<R a=\"<b\"/>", false},
        {"a less-than sign in a single-quoted attribute", "<R a='x<'/>", false},
        {"a control character in text", "<R>a\x01b</R>", false},
        {"a control character in an attribute", "<R a=\"\x1f\"/>", false},
        {"a control character in a comment", "<R/><!-- \x0b -->", false},
        {"a form feed between attributes", "<R\x0c a=\"1\"/>", false},
        {"a non-character", "<R>\xef\xbf\xbe</R>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checked(c.bytes).has_value(), c.wellFormed);
    }
}

// Answers of elements and text are read without the parser: what the parser
// refuses in their markup must be refused all the same, and what it takes taken.
TEST(SoapAnswerText, MarkupIsJudgedAsTheParserJudgesIt) {
    const MarkupCase cases[] = {
        {"end tag of another name", "<R><a>1</b></R>", false},
        {"end tag longer than its start tag", "<R></RR>", false},
        {"end tag with blanks before its close", "<R><a>x</a \t\r\n></R >", true},
        {"end tag with more after its name", "<R></R x>", false},
        {"end tag closed as empty", "<R></R/>", false},
        {"element name starting with a digit", "<1R/>", false},
        {"element name starting with a dot or dash", "<R><.a/><-b/></R>", false},
        {"blank before the element name", "< R/>", false},
        {"quote inside an element name", "<R\"/>", false},
        {"names of letters, digits, dots, dashes and any non-ASCII", "<R.-1 a.b-c=\"1\"><\xc3\xa9/></R.-1>", true},
        {"attribute right after a value", "<R a=\"1\"b=\"2\"/>", false},
        {"attribute name starting with a dash", "<R -a=\"1\"/>", false},
        {"attribute without a name", "<R =\"1\"/>", false},
        {"quote inside an attribute name", "<R a\"=\"1\"/>", false},
        {"slash between attributes", "<R a=\"1\"/b=\"2\"/>", false},
        {"blanks around the equals sign and before the close", "<R a = '1'\t/>", true},
        {"processing instruction without a target", "<?" "?><R/>", false},
        {"processing instruction with a number for target", "<?1?><R/>", false},
        {"processing instructions before and after the root", "<?x?><R/>\n<?xml?>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document reference;
        // The encoding is given explicitly so that pugixml does not guess it from the bytes.
        // load_buffer works on its own copy, which leaves c.bytes unchanged for the second check.
        EXPECT_EQ(static_cast<bool>(reference.load_buffer(c.bytes.data(), c.bytes.size(),
                                                          pugi::parse_default | pugi::parse_ws_pcdata,
                                                          pugi::encoding_utf8)),
                  c.wellFormed);
        auto answer = checked(c.bytes);
        EXPECT_EQ(answer.has_value(), c.wellFormed);
        // Its document of nodes, made when asked for, is the same document.
        if (answer) {
            EXPECT_STREQ((*answer)->tree().document_element().name(), reference.document_element().name());
        }
    }
}

// Tab, line feed and carriage return are the control characters XML 1.0 allows below the space.
// The rule has to hold whichever way the bytes are decoded, including when the type names no
// charset.
TEST(SoapAnswerText, RefusesControlCharactersInEveryCharset) {
    for (const char* type : {"text/xml", "text/xml; charset=windows-1252", "text/xml; charset=utf-8"}) {
        SCOPED_TRACE(type);
        EXPECT_NO_THROW(parseAnswer("<R>\t1\r\n</R>", type));
        EXPECT_THROW(parseAnswer("<R>\x02</R>", type), ServiceError);
        EXPECT_THROW(parseAnswer("<R a=\"\x1b\"/>", type), ServiceError);
    }
}

TEST(SoapAnswerText, PrefixesStayInScopeAtAnyDepth) {
    // One declaration per level; the root's prefix is used on every level.
    const int depth = 10000;
    std::string open = "<r:R xmlns:r=\"urn:r\">", close = "</r:R>";
    for (int i = 0; i < depth; ++i) {
        const std::string p = "p" + std::to_string(i);
        open += "<r:E xmlns:" + p + "=\"urn:" + p + "\" r:n=\"" + std::to_string(i) + "\">";
        // Closing tags are put in front, so close begins with the tag of the deepest element.
        // "</r:E>" has 6 characters, which is why substr(0, 6) below ends just the element that
        // declares p9999; the same <p9999:V/> that passed inside it is then refused one level up.
        close = "</r:E>" + close;
    }
    EXPECT_NO_THROW(parseAnswer(open + "<p0:V/><p9999:V/>" + close, "text/xml; charset=utf-8"));
    // The deepest declaration goes out of scope with its element.
    EXPECT_THROW(parseAnswer(open + "<r:X/>" + close.substr(0, 6) + "<p9999:V/>" + close.substr(6),
                             "text/xml; charset=utf-8"),
                 ServiceError);
}

}  // namespace
}  // namespace carrimo

namespace carrimo {
namespace {

// The verdict of judgeAnswer, or "" when the answer passes.
std::string verdictOf(const Answer& answer, unsigned status) {
    try {
        judgeAnswer(answer, status, "S-1");
    } catch (const ServiceError& e) {
        return e.what();
    }
    return {};
}

// Fixes the order of the checks: a fault text first, then the HTTP status, then the first failing
// Error. With status 500, "boom" is reported because a fault is present, while Error "bad" gives
// way to the status message.
TEST(SoapJudging, MarksAndDocumentGiveTheSameVerdict) {
    struct Case {
        const char* what;
        std::string xml;
        unsigned status;
        std::string expected;
    };
    const Case cases[] = {
        {"passes", "<R><Error>0</Error><Error>S-1</Error><Error/></R>", 200, ""},
        {"fault before status", "<R><faultstring> boom </faultstring></R>", 500, "boom"},
        {"status before error", "<R><Error>bad</Error></R>", 500, "Não foi possível contactar o serviço (500)."},
        {"first failing error", "<R><Error>0</Error><Error> first </Error><Error>second</Error></R>", 200, "first"},
        {"credentials", "<R><Error>1</Error></R>", 200, kWrongCredentials},
        {"the first fault leaf, though a container came first", "<R><faultstring><x>a</x></faultstring><faultstring>b</faultstring></R>",
         200, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This side is meant to be judged from the marks of the checking pass. A comment in the
        // XML would make parseAnswer build the document at once, and both sides would then test
        // the same path, so keep comments out of these cases.
        const XmlDocument marked = parse(c.xml);
        Answer walked;
        // parseUnmarked fills the answer without marks. ASSERT ends the whole test on failure,
        // since judging an answer that was not parsed would prove nothing.
        ASSERT_TRUE(walked.parseUnmarked(c.xml));
        EXPECT_EQ(verdictOf(*marked, c.status), c.expected);
        EXPECT_EQ(verdictOf(walked, c.status), c.expected);
    }
}

}  // namespace
}  // namespace carrimo
