#include "services/soap/xml_text.h"

#include <algorithm>

namespace carrimo {

// ---------------------------------------------------------------- escaping

namespace {

void appendHexReference(std::string& out, unsigned codePoint) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "&#x";
    if (codePoint >= 0x10) out += kHex[(codePoint >> 4) & 0xF];
    out += kHex[codePoint & 0xF];
    out += ';';
}

bool isEscapedControl(unsigned c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) ||
           (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F);
}

}  // namespace

void appendEscapedXmlText(std::string& out, std::string_view text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == ']' && text.compare(i, 3, "]]>") == 0) {
            out += "]]&gt;";
            i += 2;
        } else if (c < 0x80 && isEscapedControl(c)) {
            appendHexReference(out, c);
        } else if (c == 0xC2 && i + 1 < n && isEscapedControl(static_cast<unsigned char>(text[i + 1]))) {
            // U+0080..U+009F are C2 80..C2 9F in UTF-8.
            appendHexReference(out, static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
}

std::string escapeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    appendEscapedXmlText(out, text);
    return out;
}

std::string_view localName(std::string_view qualified) {
    auto colon = qualified.find(':');
    if (colon == std::string_view::npos || colon == 0) return qualified;
    return qualified.substr(colon + 1);
}

namespace {

// Length of a Unicode White_Space character at the start (or end) of s, or 0.
std::size_t spaceAtFront(std::string_view s) {
    if (s.empty()) return 0;
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned c0 = b(0);
    if (c0 == ' ' || (c0 >= 0x09 && c0 <= 0x0D)) return 1;
    if (c0 == 0xC2 && s.size() >= 2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    if (s.size() >= 3) {
        unsigned c1 = b(1), c2 = b(2);
        if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
        if (c0 == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
            return 3;                                              // U+2000..200A, 2028, 2029, 202F
        if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;    // U+205F
        if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;    // U+3000
    }
    return 0;
}

std::size_t spaceAtBack(std::string_view s) {
    if (s.empty()) return 0;
    // A multi-byte space ends in a continuation byte; try each possible start.
    for (std::size_t len : {std::size_t{1}, std::size_t{2}, std::size_t{3}})
        if (s.size() >= len && spaceAtFront(s.substr(s.size() - len)) == len) return len;
    return 0;
}

}  // namespace

[[gnu::noinline]] std::string_view detail::trimmedSlowly(std::string_view text) {
    while (std::size_t k = spaceAtFront(text)) text.remove_prefix(k);
    while (std::size_t k = spaceAtBack(text)) text.remove_suffix(k);
    return text;
}

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

std::string elementText(const pugi::xml_node& element, TextTrim trim) {
    // The usual case, a leaf with one text node, needs one look.
    const auto child = element.first_child();
    if (!child) return {};
    const auto type = child.type();
    if ((type == pugi::node_pcdata || type == pugi::node_cdata) && !child.next_sibling())
        return trim == TextTrim::Trim ? trimmed(child.value()) : std::string(child.value());
    struct Texts : pugi::xml_tree_walker {
        std::string text;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
            return true;
        }
    } texts;
    pugi::xml_node start = element;
    start.traverse(texts);
    return trim == TextTrim::Trim ? trimmed(texts.text) : std::move(texts.text);
}

std::string elementText(const pugi::xml_node& element, std::size_t& budget) {
    struct Texts : pugi::xml_tree_walker {
        std::size_t& budget;
        std::string text;
        explicit Texts(std::size_t& b) : budget(b) {}
        bool for_each(pugi::xml_node& node) override {
            if (budget == 0) return false;
            --budget;
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                const std::string_view value = node.value();
                const std::size_t kept = std::min(value.size(), budget);
                text.append(value.substr(0, kept));
                budget -= kept;
            }
            return true;
        }
    } texts(budget);
    if (budget == 0) return {};
    pugi::xml_node start = element;
    start.traverse(texts);
    return std::move(texts.text);
}

}  // namespace carrimo
