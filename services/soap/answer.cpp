/*
 * Brings an answer body to UTF-8 in a buffer from pugixml's allocator and has checkAnswerText
 * check it and record element marks. When there are marks, the Answer keeps the text for them to
 * point into, and tree() builds the nodes on first use. When there are none, the buffer is parsed
 * in place at once and belongs to the document. The parsed_ flag is shared by these paths, so an
 * Answer's tree is loaded successfully at most once.
 */
#include "services/soap/answer.h"

#include <glib.h>
#include <libsoup/soup.h>

#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "app/errors.h"
#include "services/soap/text_check.h"

namespace carrimo {

namespace {

// On top of the defaults, parse_ws_pcdata keeps text nodes made of blanks only, which pugixml
// would otherwise drop. Each load uses these same options, so a tree does not depend on the path
// that built it.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(g_ascii_tolower(c));
    return out;
}

// The charset parameter of a Content-Type value, or "" when none is named.
std::string charsetOf(std::string_view contentType) {
    if (contentType.empty()) return {};
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The view need not end in a NUL, which the libsoup call needs, hence the copy.
    std::string value(contentType);
    soup_message_headers_append(headers, "Content-Type", value.c_str());
    GHashTable* params = nullptr;
    std::string charset;
    if (soup_message_headers_get_content_type(headers, &params) && params) {
        // The value belongs to the table, so it is copied before the table is destroyed.
        if (auto* cs = static_cast<const char*>(g_hash_table_lookup(params, "charset"))) charset = cs;
    }
    if (params) g_hash_table_destroy(params);
    soup_message_headers_unref(headers);
    return charset;
}

bool isUtf8Name(const std::string& cs) { return cs == "utf-8" || cs == "utf8"; }
bool isLatin1Name(const std::string& cs) {
    // An empty name, from a missing header or one without a charset, means Latin-1. Names are
    // expected in lower case, as parseAnswer passes them.
    return cs.empty() || cs == "iso-8859-1" || cs == "iso8859-1" || cs == "iso_8859-1" || cs == "latin1" ||
           cs == "latin-1" || cs == "l1";
}

}  // namespace

namespace {

// Text the parser works on in place; the document frees it with its own
// deallocation function once it has taken it over.
struct ParseBuffer {
    char* data = nullptr;
    std::size_t size = 0;
    // At least one byte is asked for, so that an empty body is not mistaken for a failed
    // allocation.
    explicit ParseBuffer(std::size_t n)
        : data(static_cast<char*>(pugi::get_memory_allocation_function()(n ? n : 1))), size(n) {
        if (!data) throw std::bad_alloc();
    }
    ParseBuffer(ParseBuffer&& other) noexcept : data(std::exchange(other.data, nullptr)), size(other.size) {}
    ParseBuffer(const ParseBuffer&) = delete;
    ParseBuffer& operator=(const ParseBuffer&) = delete;
    ParseBuffer& operator=(ParseBuffer&&) = delete;
    ~ParseBuffer() {
        if (data) pugi::get_memory_deallocation_function()(data);
    }
    // Hands the memory to the caller, who must free it with pugixml's function; the destructor
    // then does nothing.
    char* release() { return std::exchange(data, nullptr); }
    std::string_view view() const { return {data, size}; }
};

ParseBuffer latin1Buffer(std::string_view in) {
    std::size_t high = 0;
    // Counts the bytes from 0x80 up, each of which takes two bytes in UTF-8, so the buffer is
    // sized exactly: "café" goes from 4 bytes to 5.
    for (char ch : in) high += static_cast<unsigned char>(ch) >> 7;
    ParseBuffer out(in.size() + high);
    char* o = out.data;
    for (char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

XmlDocument parseAnswer(std::string_view body, std::string_view contentType) {
    const std::string charset = lowerAscii(charsetOf(contentType));
    auto doc = std::make_shared<Answer>();
    std::optional<ParseBuffer> text;
    if (isUtf8Name(charset)) {
        // Checked where it stands and copied on the way. An element takes
        // some thirty bytes of an answer or more.
        doc->marks_.reserve(body.size() / 32 + 16);
        text.emplace(body.size());
        checkAnswerText(body, &doc->marks_, &doc->judged_, &doc->replaced_, text->data);
    } else {
        if (isLatin1Name(charset)) {
            text.emplace(latin1Buffer(body));
        } else {
            gsize written = 0;
            GError* error = nullptr;
            // Gives null for a charset the converter does not know as well as for bytes that are
            // not valid in it; both end as an invalid answer.
            gchar* converted =
                g_convert(body.data(), static_cast<gssize>(body.size()), "UTF-8", charset.c_str(), nullptr, &written,
                          &error);
            if (!converted) {
                g_clear_error(&error);
                invalidAnswer();
            }
            // Copied because the converted text comes from GLib's allocator, while the Answer
            // frees its text with pugixml's function.
            text.emplace(written);
            if (written) std::memcpy(text->data, converted, written);
            g_free(converted);
        }
        // Decoded from another charset: the same characters are refused.
        doc->marks_.reserve(text->size / 32 + 16);
        checkAnswerText(text->view(), &doc->marks_, &doc->judged_, &doc->replaced_);
    }
    // Needed by the marks as well: an offset from size_ on points into replaced_ instead of the
    // text.
    doc->size_ = text->size;
    if (!doc->marks_.empty()) {
        // Read from the marks: the text stays as it is, and the document of
        // nodes waits until something asks for it.
        doc->replaced_.shrink_to_fit();
        doc->own_.reset(text->release());
        doc->text_ = doc->own_.get();
    } else {
        // Parsed in place now; the document owns the text.
        std::call_once(doc->parsed_, [&] {
            const std::size_t size = text->size;
            if (!doc->tree_.load_buffer_inplace_own(text->release(), size, kParseOptions, pugi::encoding_utf8))
                invalidAnswer();
        });
    }
    return doc;
}

Answer::Answer() = default;
Answer::~Answer() = default;

void Answer::Release::operator()(char* p) const { pugi::get_memory_deallocation_function()(p); }

const pugi::xml_document& Answer::tree() const {
    // Threads asking at the same time wait for one parse. load_buffer works on a copy, so views
    // into text_ stay good. If the parse throws, the flag stays unset and the next call tries
    // again.
    std::call_once(parsed_, [this] {
        if (!tree_.load_buffer(text_, size_, kParseOptions, pugi::encoding_utf8)) invalidAnswer();
    });
    return tree_;
}

bool Answer::parseUnmarked(std::string_view utf8) {
    bool ok = false;
    // Uses up the flag whether or not the parse succeeds, so a further call on the same Answer
    // parses nothing and returns false.
    std::call_once(parsed_, [&] {
        ok = static_cast<bool>(tree_.load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8));
    });
    return ok;
}

}  // namespace carrimo
