#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/errors.h"
#include "services/soap/tree_reading.h"
#include "services/soap_client.h"

// The two readers of an answer, values and rows: from the marks of the
// checking pass where they describe the answer, else from its document.
namespace carrimo {

using namespace soap_reading;

std::string CustomerSoap::value(const pugi::xml_node& document, std::string_view name) {
    // Text is read for one element only: nested candidates stay linear.
    pugi::xml_node first, leaf;
    forEachElement(document, [&](pugi::xml_node& n) {
        if (!localIs(n.name(), name)) return true;
        if (isLeaf(n)) {
            leaf = n;
            return false;
        }
        if (!first) first = n;
        return true;
    });
    return leaf ? elementText(leaf, TextTrim::Trim) : first ? elementText(first, TextTrim::Trim) : std::string();
}

namespace {

// A leaf's trimmed text in one look at its children: false when it has child
// elements. The usual leaf, one text node, is read in place in the document;
// any other goes through `scratch`.
bool leafText(const pugi::xml_node& element, std::string_view& out, std::string& scratch) {
    const auto child = element.first_child();
    if (!child) {
        out = {};
        return true;
    }
    const auto type = child.type();
    if (type == pugi::node_element) return false;
    if ((type == pugi::node_pcdata || type == pugi::node_cdata) && !child.next_sibling()) {
        out = trimmedView(child.value());
        return true;
    }
    if (!isLeaf(element)) return false;
    scratch = elementText(element, TextTrim::Trim);
    out = scratch;
    return true;
}

// Texts of rows that stand nowhere in the document as one piece (a value made
// of several text and character-data parts), beside the document they come from.
struct RowTexts {
    std::shared_ptr<const void> document;
    std::deque<std::string> joined;
};

// The rows as views: keys and values point into the document, or into
// `joined` for values pieced together from several parts.
// Builds the rows of one reading. A key is looked for among the row's keys
// only when a small bit filter has seen one like it; from 64 keys on (where
// the filter is full) an index finds it, so that a row of many keys is still
// read in linear time.
class RowBuilder {
public:
    explicit RowBuilder(std::vector<Row>& out) : out_(out) {}
    Row& start(std::size_t width) {
        if (out_.size() >= kMaxAnswerRows) throw FormatError(kInvalidAnswer);
        seen_ = 0;
        index_.clear();
        indexed_ = false;
        Row& row = out_.emplace_back();
        row.reserve(width);
        return row;
    }
    void add(RecordText key, RecordText value, std::uint64_t bit) {
        if (++values_ > kMaxAnswerRowValues) throw FormatError(kInvalidAnswer);
        Row& row = out_.back();
        if (!indexed_ && row.size() >= kIndexFrom) {
            for (std::size_t i = 0; i < row.size(); ++i) index_.emplace(row.entries()[i].first, i);
            indexed_ = true;
        }
        if (indexed_) {
            const auto [at, fresh] = index_.try_emplace(key, row.size());
            if (fresh)
                row.appendView(key, value);
            else
                row.setViewAt(at->second, value);
            return;
        }
        if (seen_ & bit)
            row.putView(key, value);
        else
            row.appendView(key, value);
        seen_ |= bit;
    }

private:
    static constexpr std::size_t kIndexFrom = 64;
    std::vector<Row>& out_;
    std::uint64_t seen_ = 0;
    bool indexed_ = false;
    std::unordered_map<std::string_view, std::size_t> index_;
    std::size_t values_ = 0;
};

std::vector<Row> viewRows(const pugi::xml_node& document, std::string_view name, std::deque<std::string>& joined) {
    std::vector<Row> out;
    RowBuilder builder(out);
    std::size_t width = 1;  // records of one answer mostly share their shape
    std::string scratch;
    std::string_view askedName;
    auto leafValue = [&](const pugi::xml_node& element, std::string_view& text) {
        scratch.clear();
        if (!leafText(element, text, scratch)) return false;
        if (!scratch.empty() && text.data() >= scratch.data() && text.data() <= scratch.data() + scratch.size()) {
            const std::string& kept = joined.emplace_back(text);
            text = kept;
        }
        return true;
    };
    // Keys seen in a row, one bit per small hash: a key whose bit is clear is
    // new and goes to the end without a search.
    auto bit = [](std::string_view k) {
        auto h = static_cast<unsigned>(k.size());
        if (!k.empty())
            h += static_cast<unsigned>(static_cast<unsigned char>(k.front())) * 31u +
                 static_cast<unsigned>(static_cast<unsigned char>(k.back())) * 7u;
        return std::uint64_t{1} << (h & 63u);
    };
    // The node after x in document order, leaving x's own children out.
    auto after = [&document](pugi::xml_node x) -> pugi::xml_node {
        while (x && x != document) {
            if (auto s = x.next_sibling()) return s;
            x = x.parent();
        }
        return {};
    };
    // Every element below `document` once, in document order, without
    // recursion. A marker's run of siblings is read where the marker is met;
    // the walk then goes on from the first sibling that may hold more (one
    // with child elements, or the element that ended the run), since the
    // leaves of the run can hold no element.
    pugi::xml_node n = document.first_child();
    while (n) {
        std::string_view text;
        if (n.type() != pugi::node_element) {
            n = after(n);
            continue;
        }
        const char* markerName = n.name();
        if (!localIs(markerName, name) || !leafValue(n, text)) {
            auto child = n.first_child();
            n = child ? child : after(n);
            continue;
        }
        Row& row = builder.start(width);
        // The marker's key is the name asked for: the marker's own local name
        // where that is the same text (so that it lives in the document too).
        std::string_view markerKey = localNameOf(markerName);
        if (markerKey != name) {
            if (askedName.data() == nullptr) askedName = joined.emplace_back(name);
            markerKey = askedName;
        }
        builder.add(markerKey, text, bit(name));
        const pugi::xml_node parent = n.parent();
        pugi::xml_node resume;
        if (parent.type() == pugi::node_element) {
            for (auto s = n.next_sibling(); s; s = s.next_sibling()) {
                if (s.type() != pugi::node_element) continue;
                const std::string_view k = localNameOf(s.name());
                if (k == name || !leafValue(s, text)) {
                    if (!resume) resume = s;
                    if (k == name) break;
                    continue;
                }
                builder.add(k, text, bit(k));
            }
            n = resume ? resume : after(parent);
        } else {
            n = after(n);
        }
        width = row.size();
    }
    return out;
}

}  // namespace

namespace {

// The same reading as viewRows, over the marks the checking pass left: no
// call into the parser per element. Only for answers whose every leaf holds
// one piece of text (or none).
std::vector<Row> markedRows(const Answer& answer, std::string_view name) {
    const std::vector<ElementMark>& marks = answer.marks();
    const char* text = answer.text();
    const auto count = static_cast<std::uint32_t>(marks.size());
    const std::uint8_t nameHash = ElementMark::hashOf(name);
    // Keys seen in a row, one bit per name hash: a key whose bit is clear is
    // new and goes to the end without a search.
    auto bit = [](const ElementMark& m) { return std::uint64_t{1} << m.hash(); };
    std::vector<Row> out;
    RowBuilder builder(out);
    std::size_t width = 1;
    std::vector<std::uint32_t> open;  // the elements that hold n, innermost last
    std::uint32_t n = 0;
    while (n < count) {
        while (!open.empty() && marks[open.back()].end <= n) open.pop_back();
        const ElementMark& e = marks[n];
        if (!isLeaf(e)) {
            open.push_back(n);
            ++n;
            continue;
        }
        if (!named(text, e, name, nameHash)) {
            ++n;
            continue;
        }
        Row& row = builder.start(width);
        builder.add(answer.markedName(e), answer.markedText(e), bit(e));
        if (open.empty()) {
            // The root: no siblings to take.
            n = e.end;
            width = row.size();
            continue;
        }
        const std::uint32_t parentEnd = marks[open.back()].end;
        std::uint32_t resume = parentEnd;
        for (std::uint32_t s = e.end; s < parentEnd; s = marks[s].end) {
            const ElementMark& m = marks[s];
            const bool marker = named(text, m, name, nameHash);
            if (marker || !isLeaf(m)) {
                if (resume == parentEnd) resume = s;
                if (marker) break;
                continue;
            }
            builder.add(answer.markedName(m), answer.markedText(m), bit(m));
        }
        n = resume;
        width = row.size();
    }
    return out;
}

}  // namespace

std::string CustomerSoap::value(const Answer& answer, std::string_view name) {
    if (!answer.marked() || localName(name) != name) return value(answer.tree(), name);
    bool container = false;
    const std::uint8_t hash = ElementMark::hashOf(name);
    for (const ElementMark& m : answer.marks()) {
        if (!named(answer.text(), m, name, hash)) continue;
        if (isLeaf(m)) return std::string(answer.markedText(m));
        container = true;
    }
    // Only containers of that name: their text is pieced together from the document.
    return container ? value(answer.tree(), name) : std::string();
}

std::vector<Row> CustomerSoap::rows(const Answer& answer, std::string_view name) {
    std::shared_ptr<const void> document = answer.weak_from_this().lock();
    // An answer held by no one but the caller: its rows keep copies.
    if (!document) return rows(answer.tree(), name);
    // A name with a prefix matches by its whole name too, which the marks do not keep.
    if (answer.marked() && localName(name) == name) {
        std::vector<Row> out = markedRows(answer, name);
        for (auto& row : out) row.keep(document);
        return out;
    }
    auto texts = std::make_shared<RowTexts>();
    std::vector<Row> out = viewRows(answer.tree(), name, texts->joined);
    if (!texts->joined.empty()) {
        texts->document = std::move(document);
        document = std::move(texts);
    }
    for (auto& row : out) row.keep(document);
    return out;
}

std::vector<Row> CustomerSoap::rows(const pugi::xml_node& document, std::string_view name) {
    std::deque<std::string> joined;
    std::vector<Row> out = viewRows(document, name, joined);
    for (auto& row : out) {
        Row owned;
        owned.reserve(row.size());
        for (const auto& [key, value] : row.entries()) owned.append(key, value);
        row = std::move(owned);
    }
    return out;
}

}  // namespace carrimo
