// The two answer readers over parsed answers, both record layouts, prefixes.
#include <gtest/gtest.h>

#include "app/errors.h"
#include "services/soap_client.h"

namespace carrimo {
namespace {

XmlDocument parse(const std::string& xml) { return parseAnswer(xml, "text/xml; charset=utf-8"); }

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

TEST(SoapReaders, DeepAnswersAreReadWithoutExhaustingTheStack) {
    const int depth = 200000;
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a:E xmlns:a=\"urn:a\">";
    xml += "<Agenda>deep</Agenda>";
    for (int i = 0; i < depth; ++i) xml += "</a:E>";
    auto doc = parse(xml);
    EXPECT_EQ(CustomerSoap::value(*doc, "Agenda"), "deep");
    EXPECT_EQ(CustomerSoap::rows(*doc, "Agenda").size(), 1u);
    EXPECT_EQ(CustomerSoap::value(*doc, "E").size(), 4u);
}

}  // namespace
}  // namespace carrimo
