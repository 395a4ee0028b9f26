// Text escaping of every value we put into an envelope.
#include <gtest/gtest.h>

#include "services/soap_client.h"

namespace carrimo {
namespace {

// A ">" is escaped only where it ends "]]>", so "]]]>" becomes "]]]&gt;" while "c>d" stays. Input
// counts as plain text: "&amp;" turns into "&amp;amp;", so a value must be escaped exactly once.
// Other control characters become hexadecimal references, but tab, line feed and carriage return
// pass.
TEST(SoapEscape, WritesOnlyWhatTheTableNames) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a&b<c>d", "a&amp;b&lt;c>d"},
        {"]]>", "]]&gt;"},
        {"]]]>", "]]]&gt;"},
        {"]]>]]>", "]]&gt;]]&gt;"},
        {"]>]]", "]>]]"},
        {"&amp;", "&amp;amp;"},
        {"\"quotes\" 'apos'", "\"quotes\" 'apos'"},
        {"\t\n\r", "\t\n\r"},
        {"\x01\x08\x0b\x0c\x0e\x1f", "&#x1;&#x8;&#xB;&#xC;&#xE;&#x1F;"},
        {"\x7f", "&#x7F;"},
        {"\xc2\x80\xc2\x84", "&#x80;&#x84;"},
        {"\xc2\x85", "\xc2\x85"},  // U+0085 stays
        {"\xc2\x86\xc2\x9f", "&#x86;&#x9F;"},
        {"\xc2\xa0 é € 😀 \xe2\x80\xa8", "\xc2\xa0 é € 😀 \xe2\x80\xa8"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeXmlText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace carrimo
