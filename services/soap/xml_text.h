// Text helpers of the XML we write and read: escaping, local names, trimming
// and the text of an element.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace carrimo {

// XML text escaping shared by every envelope we write: "&", "<", the sequence
// "]]>" and the C0/C1 controls (except tab, line feed, carriage return and
// U+0085) become references; everything else passes unchanged.
std::string escapeXmlText(std::string_view text);

// The longest reference one byte of text can become ("&#x7F;").
inline constexpr std::size_t kMaxEscapedPerByte = 6;

// escapeXmlText appending to out, which grows by at most
// kMaxEscapedPerByte bytes per byte of text.
void appendEscapedXmlText(std::string& out, std::string_view text);

// The element name without its prefix: everything up to and including the
// first ":" goes, unless that ":" is the first character.
std::string_view localName(std::string_view qualified);

// Whitespace (Unicode White_Space) removed at both ends.
std::string trimmed(std::string_view text);

namespace detail {
std::string_view trimmedSlowly(std::string_view text);
}

// trimmed, as a view into the text.
inline std::string_view trimmedView(std::string_view text) {
    // Most values start and end with a printable ASCII character, which no
    // blank can be part of: one look at each end.
    if (!text.empty()) {
        const auto front = static_cast<unsigned char>(text.front());
        const auto back = static_cast<unsigned char>(text.back());
        if (front > 0x20 && front < 0x80 && back > 0x20 && back < 0x80) return text;
    }
    return detail::trimmedSlowly(text);
}

enum class TextTrim { Keep, Trim };

// All text below the element (text and character data), in document order;
// trimmed at both ends with TextTrim::Trim.
std::string elementText(const pugi::xml_node& element, TextTrim trim = TextTrim::Keep);

// The same, within a budget shared by several calls, in nodes visited and
// bytes kept: each node visited and each byte kept takes one from it, and
// once it is spent the text stops there (nothing at all when it already is).
std::string elementText(const pugi::xml_node& element, std::size_t& budget);

}  // namespace carrimo
