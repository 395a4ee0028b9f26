// What the readers and the judging share: the look-ups of names and leaves,
// over the document of nodes and over the marks of the checking pass. The two
// paths must read an answer the same way: a leaf is an element without child
// elements in both (the checking pass sets ElementMark::kHasChildren exactly
// where the document has a child element); the reader tests hold the two
// readings of every answer equal.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

#include "services/soap/answer.h"

namespace carrimo::soap_reading {

// Calls f on every element below root in document order. The walk runs inside
// the parser's library (no recursion, no call per step from here); f returns
// false to stop.
template <class F>
void forEachElement(const pugi::xml_node& root, F f) {
    struct Walker : pugi::xml_tree_walker {
        F& f;
        explicit Walker(F& fn) : f(fn) {}
        bool for_each(pugi::xml_node& node) override { return node.type() != pugi::node_element || f(node); }
    } walker(f);
    pugi::xml_node start = root;
    start.traverse(walker);
}

// Whether the NUL-terminated q is exactly `name` (which holds no NUL).
inline bool sameText(const char* q, std::string_view name) {
    for (char c : name)
        if (*q++ != c) return false;
    return *q == '\0';
}

// Whether the qualified name q has the local name `name`, without measuring q first.
inline bool localIs(const char* q, std::string_view name) {
    if (sameText(q, name)) return true;
    if (*q == ':' || *q == '\0') return false;
    const char* colon = q + 1;
    while (*colon != ':' && *colon != '\0') ++colon;
    return *colon == ':' && sameText(colon + 1, name);
}

// localName over a NUL-terminated name, in one pass.
inline std::string_view localNameOf(const char* q) {
    const char* p = q;
    const char* colon = nullptr;
    for (; *p; ++p)
        if (*p == ':' && !colon) colon = p;
    if (colon && colon != q) return std::string_view(colon + 1, static_cast<std::size_t>(p - colon - 1));
    return std::string_view(q, static_cast<std::size_t>(p - q));
}

// A leaf, in the document and in the marks.
inline bool isLeaf(const pugi::xml_node& element) {
    for (auto c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return false;
    return true;
}
inline bool isLeaf(const ElementMark& m) { return !(m.flags & ElementMark::kHasChildren); }

// Names are short: comparing them in place beats a library call.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Whether a mark's local name, in the answer's text, is `name`, whose hashOf is `hash`.
inline bool named(const char* text, const ElementMark& m, std::string_view name, std::uint8_t hash) {
    return m.hash() == hash && m.nameLength == name.size() && sameName({text + m.name, m.nameLength}, name);
}

}  // namespace carrimo::soap_reading
