// A checked answer of the carrier's service, and the marks its checking pass
// leaves for the readers.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace carrimo {

inline constexpr const char* kInvalidAnswer = "O serviço não devolveu uma resposta válida.";

// Where an element of an answer stands in the answer's text, as the checking
// pass met it: rows are then read from these marks instead of a walk over the
// document node by node.
struct ElementMark {
    std::uint32_t name = 0;  // offset of the local name
    // A leaf's trimmed text: where it starts and how long it is. Where the
    // parser would change the text (a reference, a carriage return) or it is
    // too long for textLength, the text is written out changed and trimmed
    // after the answer's own (an offset from Answer::size() on, among
    // the answer's replaced texts), ended by a NUL and of length kLengthUnknown if long.
    std::uint32_t text = 0;
    std::uint32_t end = 0;  // index of the first element after this one's subtree
    std::uint16_t textLength = 0;
    std::uint8_t nameLength = 0;
    // kHasChildren, kEmpty, and above them the name's hash (hashOf).
    std::uint8_t flags = 0;
    static constexpr std::uint16_t kLengthUnknown = UINT16_MAX;
    static constexpr std::uint8_t kHasChildren = 1;
    static constexpr std::uint8_t kEmpty = 2;

    // Six bits of a local name, so that most names differ without a look at the text.
    static std::uint8_t hashOf(std::string_view name) {
        auto h = static_cast<unsigned>(name.size());
        if (!name.empty())
            h += static_cast<unsigned>(static_cast<unsigned char>(name.front())) * 31u +
                 static_cast<unsigned>(static_cast<unsigned char>(name.back())) * 7u;
        return static_cast<std::uint8_t>(h & 63u);
    }
    std::uint8_t hash() const { return flags >> 2; }
};

class Answer;
// Shared and read-only.
using XmlDocument = std::shared_ptr<const Answer>;

// Decodes an answer body by the charset of its Content-Type (Latin-1 when none
// is named) and checks it, refusing what is not well-formed XML. Throws
// ServiceError(kInvalidAnswer).
XmlDocument parseAnswer(std::string_view body, std::string_view contentType);

// A checked answer. Rows, values and the judging read it from the marks the
// checking pass left; its document of nodes is parsed only when something
// asks for it (from a copy, so the text the rows point into never changes).
// An answer holding markup the marks do not describe (comments, character
// data sections, mixed text) is parsed at once instead.
class Answer : public std::enable_shared_from_this<Answer> {
public:
    Answer();
    ~Answer();
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // The document of nodes. Throws ServiceError(kInvalidAnswer) if the
    // parser refuses a text the checks let through.
    const pugi::xml_document& tree() const;
    operator const pugi::xml_node&() const { return tree(); }

    // Parses UTF-8 text as a document without marks, read only by walking
    // it; false when the parser refuses it.
    bool parseUnmarked(std::string_view utf8);

    // Whether the answer is read from its marks (else from its document).
    bool marked() const { return text_ && !marks_.empty(); }
    // The checked text and its length.
    const char* text() const { return text_; }
    std::size_t size() const { return size_; }
    // Its elements in document order (none: the answer is read from its document).
    const std::vector<ElementMark>& marks() const { return marks_; }
    // The marks of the elements an answer is judged by ("faultstring",
    // "Error"), in document order; valid with the marks.
    const std::vector<std::uint32_t>& judged() const { return judged_; }
    // A mark's local name, in the text.
    std::string_view markedName(const ElementMark& m) const { return {text_ + m.name, m.nameLength}; }
    // A leaf's trimmed text, in the answer's text or among the replaced ones.
    std::string_view markedText(const ElementMark& m) const {
        const char* at = m.text < size_ ? text_ + m.text : replaced_.data() + (m.text - size_);
        if (m.textLength != ElementMark::kLengthUnknown) return {at, m.textLength};
        return std::string_view(at);
    }

private:
    friend XmlDocument parseAnswer(std::string_view, std::string_view);
    struct Release {
        void operator()(char* p) const;
    };
    const char* text_ = nullptr;
    std::size_t size_ = 0;
    std::vector<ElementMark> marks_;
    std::vector<std::uint32_t> judged_;
    // Leaf texts as the parser would leave them, trimmed, where they differ
    // from the text's own bytes (see ElementMark::text).
    std::string replaced_;
    std::unique_ptr<char, Release> own_;  // the text, when the document does not own it
    mutable pugi::xml_document tree_;
    mutable std::once_flag parsed_;
};

}  // namespace carrimo
