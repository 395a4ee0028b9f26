#include "services/soap/text_check.h"

#include <glib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The character step also comes in 32-byte vectors, taken where the processor has them.
#define CARRIMO_WIDE_SCAN 1
#endif

#include "app/errors.h"
#include "services/soap/xml_text.h"


namespace carrimo {

void invalidAnswer() { throw ServiceError(kInvalidAnswer); }

namespace {

bool isXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of a well-formed reference starting at text[i] == '&', or 0. Only
// the predefined entities and character references of XML characters count:
// the parser leaves anything else in the text as it stands.
std::size_t referenceLength(std::string_view text, std::size_t i) {
    // The three an answer's text holds almost always, in one look.
    if (text.size() - i >= 5) {
        const char* q = text.data() + i + 1;
        if ((q[0] == 'l' || q[0] == 'g') && q[1] == 't' && q[2] == ';') return 4;
        if (q[0] == 'a' && q[1] == 'm' && q[2] == 'p' && q[3] == ';') return 5;
    }
    std::size_t semi = text.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 12) return 0;
    std::string_view body = text.substr(i + 1, semi - i - 1);
    if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") return semi - i + 1;
    if (body.size() < 2 || body[0] != '#') return 0;
    bool hex = body[1] == 'x';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return 0;
    unsigned long value = 0;
    for (char d : digits) {
        int v = hex ? g_ascii_xdigit_value(d) : g_ascii_digit_value(d);
        if (v < 0) return 0;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(v);
    }
    return isXmlChar(value) ? semi - i + 1 : 0;
}

// Skips a document type declaration starting at text[i]; returns the index
// after its closing ">" or npos.
std::size_t skipDoctype(std::string_view text, std::size_t i) {
    int depth = 0;
    char quote = 0;
    for (std::size_t k = i + 2; k < text.size(); ++k) {
        char c = text[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '<' && text.compare(k, 4, "<!--") == 0) {
            auto end = text.find("-->", k + 4);
            if (end == std::string_view::npos) return end;
            k = end + 2;
        } else if (c == '>' && depth <= 0) {
            return k + 1;
        }
    }
    return std::string_view::npos;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Length of the UTF-8 sequence of one XML character starting at p (a byte of
// 0x80 or above), or 0 when it is not one: no overlong forms, surrogates,
// code points above U+10FFFF, U+FFFE or U+FFFF.
std::size_t xmlSequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned c = *p;
    std::size_t len;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - p) < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0xFFFE)) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

// The one pass over an answer's text: UTF-8 of XML characters only (no
// control character but tab, line feed and carriage return); the markup as
// the parser reads it (names of the characters it takes, end tags that close
// their start tag, attributes each with "=" and a quoted value); and what the
// parser lets through and XML does not: every "&" must open a known reference
// (outside comments, character data sections, processing instructions and
// the document type); nothing but blanks and markup may stand outside the one
// root element; no start tag holds an attribute name twice or a raw "<" in a
// value; and every namespace prefix in use must be declared in scope. The
// work grows with the text alone, however deep the nesting or long the tag.
//
// An answer of elements, attributes, text and processing instructions before
// or after the root is then read from its marks and never needs the parser;
// any other is left to the parser as well.
//
// It runs in two steps over windows of the text: the characters of a window
// are checked sixty-four bytes at a time, noting where each "<", "&" and
// carriage return stands; the markup is then read from one noted place to the
// next. Text between tags is never looked at byte by byte, and the steps
// branch on the markup, not on the length of each text.
class TextCheck {
public:
    // With `marks`, notes every element's place there too (left empty when
    // the text holds markup the marks do not describe), in `judged` the
    // marks of the elements an answer is judged by (Error, faultstring), and
    // in `replaced` the leaf texts the parser would change.
    // With `copy` (room for the whole text), copies the text there on the way.
    explicit TextCheck(std::string_view text, std::vector<ElementMark>* marks = nullptr,
                       std::vector<std::uint32_t>* judged = nullptr, std::string* replaced = nullptr,
                       char* copy = nullptr)
        : t_(text), p_(text.data()), u_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()),
          copy_(copy), marks_(text.size() < (std::size_t{1} << 31) && replaced ? marks : nullptr),
          judged_(marks_ ? judged : nullptr), replaced_(marks_ ? replaced : nullptr), found_(std::make_unique_for_overwrite<std::size_t[]>(std::min(text.size(), kWindow) + 72)) {}

    void run() {
        // A byte order mark may open the text.
        std::size_t i = t_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        for (;;) {
            const std::size_t at = nextNoted(i);
            if (depth_ == 0) {
                // Outside the root: blanks and markup only.
                for (std::size_t k = i; k < at; ++k)
                    if (!isXmlSpace(p_[k])) invalidAnswer();
                if (at == n_) break;
                if (p_[at] == '\r') {
                    i = at + 1;
                    continue;
                }
                if (p_[at] != '<') invalidAnswer();
                i = markup(at);
                continue;
            }
            if (at == n_) break;
            const char c = p_[at];
            if (c == '<') {
                i = markup(at);
            } else if (c == '&') {
                const std::size_t len = referenceLength(t_, at);
                if (len == 0) invalidAnswer();
                lastReference_ = at;
                i = at + len;
            } else {
                // A carriage return: the parser turns "\r\n" into one character.
                lastReturn_ = at;
                i = at + 1;
            }
        }
        if (!rootClosed_ || depth_ != 0) invalidAnswer();
        if (marks_ && complex_) {
            marks_->clear();
            if (judged_) judged_->clear();
            replaced_->clear();
        }
    }

private:
    static constexpr std::size_t kWindow = 8192;

    // ------------------------------------------------ characters

    // The first noted place at or after `from`, taken, or n_ when none is left.
    std::size_t nextNoted(std::size_t from) {
        for (;;) {
            while (next_ < foundEnd_) {
                const std::size_t at = found_[next_++];
                if (at >= from) return at;
            }
            if (scanned_ >= n_) return n_;
            next_ = foundEnd_ = 0;
            scanned_ = scan(scanned_, std::min(n_, scanned_ + kWindow));
        }
    }

    void note(std::size_t at) { found_[foundEnd_++] = at; }

    // Byte by byte, for a block the fast step cannot judge and for the end
    // of the text: checks [j, to) and returns where it stopped (past `to`
    // when a character runs over).
    std::size_t slowScan(std::size_t j, std::size_t to) {
        const std::size_t from = j;
        while (j < to) {
            const unsigned char c = u_[j];
            if (c < 0x80) {
                if (c == '<' || c == '&' || c == '\r')
                    note(j);
                else if (c < 0x20 && c != '\t' && c != '\n')
                    invalidAnswer();
                ++j;
            } else {
                const std::size_t len = xmlSequenceLength(u_ + j, u_ + n_);
                if (len == 0) invalidAnswer();
                j += len;
            }
        }
        if (copy_) std::memcpy(copy_ + from, p_ + from, j - from);
        return j;
    }

    // Checks the characters of [j, limit), sixty-four bytes at a time, and
    // notes the places of "<", "&" and "\r". Returns where it stopped: a
    // block that would cross `limit` waits for the next window, except at
    // the end of the text.
    std::size_t scan(std::size_t j, std::size_t limit) {
#ifdef __SSE2__
#ifdef CARRIMO_WIDE_SCAN
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide) j = scanWide(j, limit);
#endif
        // A block read byte by byte may end a few bytes past its end.
        while (j + 64 <= limit) {
            __m128i v[4];
            for (unsigned q = 0; q < 4; ++q) v[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + j + 16 * q));
            if (copy_)
                for (unsigned q = 0; q < 4; ++q) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy_ + j + 16 * q), v[q]);
            // Controls (line breaks aside, rare) and bytes above 0x7F are
            // looked at closer only where a block holds them.
            const __m128i any = _mm_or_si128(_mm_or_si128(v[0], v[1]), _mm_or_si128(v[2], v[3]));
            const __m128i controls = _mm_or_si128(_mm_or_si128(atMost1F(v[0]), atMost1F(v[1])),
                                                  _mm_or_si128(atMost1F(v[2]), atMost1F(v[3])));
            if (bits(controls) && !blanksOnly(v)) invalidAnswer();
            if (bits(any) && !pairsOnly(v)) {
                j = slowScan(j, j + 64);
                continue;
            }
            std::uint64_t noted = 0;
            for (unsigned q = 0; q < 4; ++q)
                noted |= std::uint64_t{bits(_mm_or_si128(_mm_or_si128(is(v[q], '<'), is(v[q], '&')), is(v[q], '\r')))}
                         << (16 * q);
            flatten(noted, j);
            j += 64;
        }
        if (limit == n_) j = slowScan(j, n_);
#else
        j = slowScan(j, limit);
#endif
        return j;
    }

#ifdef CARRIMO_WIDE_SCAN
    // The blocks of scan, two 32-byte vectors each; returns where it stopped.
    [[gnu::target("avx2")]] std::size_t scanWide(std::size_t j, std::size_t limit) {
        const __m256i lt = _mm256_set1_epi8('<'), amp = _mm256_set1_epi8('&'), cr = _mm256_set1_epi8('\r');
        const __m256i tab = _mm256_set1_epi8('\t'), lf = _mm256_set1_epi8('\n'), x1F = _mm256_set1_epi8(0x1F);
        const __m256i xC0 = _mm256_set1_epi8(static_cast<char>(0xC0)), xE0 = _mm256_set1_epi8(static_cast<char>(0xE0));
        const __m256i xFE = _mm256_set1_epi8(static_cast<char>(0xFE));
        while (j + 64 <= limit) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p_ + j));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p_ + j + 32));
            if (copy_) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy_ + j), a);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy_ + j + 32), b);
            }
            const __m256i controlsA = _mm256_cmpeq_epi8(_mm256_max_epu8(a, x1F), x1F);
            const __m256i controlsB = _mm256_cmpeq_epi8(_mm256_max_epu8(b, x1F), x1F);
            if (_mm256_movemask_epi8(_mm256_or_si256(controlsA, controlsB))) {
                const __m256i blankA = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, tab), _mm256_cmpeq_epi8(a, lf)),
                                                       _mm256_cmpeq_epi8(a, cr));
                const __m256i blankB = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, tab), _mm256_cmpeq_epi8(b, lf)),
                                                       _mm256_cmpeq_epi8(b, cr));
                if (_mm256_movemask_epi8(
                        _mm256_or_si256(_mm256_andnot_si256(blankA, controlsA), _mm256_andnot_si256(blankB, controlsB))))
                    invalidAnswer();
            }
            if (_mm256_movemask_epi8(_mm256_or_si256(a, b))) {
                // As pairsOnly: two-byte sequences whole inside the block, nothing longer.
                const std::uint64_t high = wideBits(_mm256_movemask_epi8(a), _mm256_movemask_epi8(b));
                const std::uint64_t cont = wideBits(_mm256_movemask_epi8(_mm256_cmpgt_epi8(xC0, a)),
                                                    _mm256_movemask_epi8(_mm256_cmpgt_epi8(xC0, b)));
                const __m256i otherA = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(a, xE0), a),
                                                       _mm256_cmpeq_epi8(_mm256_and_si256(a, xFE), xC0));
                const __m256i otherB = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(b, xE0), b),
                                                       _mm256_cmpeq_epi8(_mm256_and_si256(b, xFE), xC0));
                const std::uint64_t lead = high & ~cont;
                if (_mm256_movemask_epi8(_mm256_or_si256(otherA, otherB)) || cont != (lead << 1) || (lead >> 63)) {
                    j = slowScan(j, j + 64);
                    continue;
                }
            }
            const __m256i notedA = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, lt), _mm256_cmpeq_epi8(a, amp)),
                                                   _mm256_cmpeq_epi8(a, cr));
            const __m256i notedB = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, lt), _mm256_cmpeq_epi8(b, amp)),
                                                   _mm256_cmpeq_epi8(b, cr));
            flatten(wideBits(_mm256_movemask_epi8(notedA), _mm256_movemask_epi8(notedB)), j);
            j += 64;
        }
        return j;
    }
    static std::uint64_t wideBits(int low, int high) {
        return std::uint64_t{static_cast<std::uint32_t>(low)} | (std::uint64_t{static_cast<std::uint32_t>(high)} << 32);
    }
#endif

#ifdef __SSE2__
    static unsigned bits(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
    static __m128i is(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

    // Bytes 0x00..0x1F.
    static __m128i atMost1F(__m128i v) { return _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F)); }

    // Whether the controls of a block are all tab, line feed or carriage return.
    static bool blanksOnly(const __m128i (&v)[4]) {
        for (unsigned q = 0; q < 4; ++q) {
            const __m128i blank = _mm_or_si128(_mm_or_si128(is(v[q], '\t'), is(v[q], '\n')), is(v[q], '\r'));
            if (bits(_mm_andnot_si128(blank, atMost1F(v[q])))) return false;
        }
        return true;
    }

    // Whether the bytes of a block above 0x7F are whole two-byte sequences
    // inside the block: a lead C2..DF, then one continuation byte. Those are
    // all XML characters (U+0080..U+07FF), which covers the accents of every
    // language the service writes in; anything else goes byte by byte.
    static bool pairsOnly(const __m128i (&v)[4]) {
        std::uint64_t high = 0, cont = 0;
        __m128i other = _mm_setzero_si128();
        for (unsigned q = 0; q < 4; ++q) {
            high |= std::uint64_t{bits(v[q])} << (16 * q);
            // Signed, 0x80..0xBF are the values below 0xC0.
            cont |= std::uint64_t{bits(_mm_cmplt_epi8(v[q], _mm_set1_epi8(static_cast<char>(0xC0))))} << (16 * q);
            // Leads of longer sequences (E0..FF) and of overlong ones (C0, C1).
            const __m128i longer = _mm_cmpeq_epi8(_mm_max_epu8(v[q], _mm_set1_epi8(static_cast<char>(0xE0))), v[q]);
            const __m128i overlong = _mm_cmpeq_epi8(_mm_and_si128(v[q], _mm_set1_epi8(static_cast<char>(0xFE))),
                                                    _mm_set1_epi8(static_cast<char>(0xC0)));
            other = _mm_or_si128(other, _mm_or_si128(longer, overlong));
        }
        const std::uint64_t lead = high & ~cont;
        return !bits(other) && cont == (lead << 1) && !(lead >> 63);
    }

    // Notes the places of the set bits of m, block at `base`: eight written
    // whatever their number, so that the count decides no branch as a rule.
    void flatten(std::uint64_t m, std::size_t base) {
        // Counted in place: the baseline instruction set has no population count.
        std::uint64_t c = m - ((m >> 1) & 0x5555555555555555u);
        c = (c & 0x3333333333333333u) + ((c >> 2) & 0x3333333333333333u);
        c = (c + (c >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        const auto count = static_cast<std::size_t>((c * 0x0101010101010101u) >> 56);
        std::size_t* out = found_.get() + foundEnd_;
        for (unsigned k = 0; k < 8; ++k) {
            out[k] = base + static_cast<std::size_t>(std::countr_zero(m));
            m &= m - 1;
        }
        for (std::size_t k = 8; k < count; ++k) {
            out[k] = base + static_cast<std::size_t>(std::countr_zero(m));
            m &= m - 1;
        }
        foundEnd_ += count;
    }
#endif

    // ------------------------------------------------ markup

    // The index just after `what`, searched from `from`.
    std::size_t skipTo(std::string_view what, std::size_t from) const {
        const auto at = t_.find(what, from);
        if (at == std::string_view::npos) invalidAnswer();
        return at + what.size();
    }

    // Checks every "&" in [from, to).
    void references(std::size_t from, std::size_t to) const {
        const char* a = static_cast<const char*>(std::memchr(p_ + from, '&', to - from));
        while (a) {
            const auto at = static_cast<std::size_t>(a - p_);
            const std::size_t len = referenceLength(t_, at);
            if (len == 0 || at + len > to) invalidAnswer();
            a = static_cast<const char*>(std::memchr(p_ + at + len, '&', to - at - len));
        }
    }

    static bool sameBytes(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k] != b[k]) return false;
        return true;
    }

    // One look, not a walk down the open elements: a document may declare a
    // prefix on every level. The prefix found last is remembered until the
    // declarations in scope change (answers use one or two prefixes throughout).
    bool declared(std::string_view prefix) {
        if (scopeChanges_ == knownAt_ && sameBytes(prefix, known_)) return true;
        if (prefix == "xml") return true;
        const auto it = live_.find(prefix);
        if (it == live_.end() || it->second == 0) return false;
        known_ = prefix;
        knownAt_ = scopeChanges_;
        return true;
    }
    void declare(std::string_view prefix, long depth) {
        scope_.push_back({prefix, depth});
        ++live_[prefix];
        ++scopeChanges_;
    }
    // Whether the start tag already holds this attribute name.
    bool seenAttribute(std::string_view attribute) {
        if (attributes_.size() < 16) {
            for (auto a : attributes_)
                if (a == attribute) return true;
            attributes_.push_back(attribute);
            if (attributes_.size() == 16) many_.insert(attributes_.begin(), attributes_.end());
            return false;
        }
        return !many_.insert(attribute).second;
    }
    static std::string_view prefixOf(std::string_view name) {
        const auto colon = name.find(':');
        return colon == std::string_view::npos || colon == 0 ? std::string_view() : name.substr(0, colon);
    }
    void leave() {
        while (!scope_.empty() && scope_.back().depth > depth_) {
            --live_[scope_.back().prefix];
            scope_.pop_back();
            ++scopeChanges_;
        }
        if (depth_ == 0) rootClosed_ = true;
    }

    // Markup starting at p_[i] == '<'; returns the index after it.
    std::size_t markup(std::size_t i) {
        if (i + 1 >= n_) invalidAnswer();
        const char next = p_[i + 1];
        if (next == '/') return endTag(i);
        // Comments, character data and the document type are left to the
        // parser; text around a processing instruction inside an element is
        // no longer one piece.
        if (next == '!' || (next == '?' && depth_ > 0)) complex_ = true;
        if (next == '!') {
            if (t_.compare(i, 4, "<!--") == 0) return skipTo("-->", i + 4);
            if (t_.compare(i, 9, "<![CDATA[") == 0) {
                if (depth_ == 0) invalidAnswer();
                return skipTo("]]>", i + 9);
            }
            const std::size_t end = skipDoctype(t_, i);
            if (end == std::string_view::npos) invalidAnswer();
            return end;
        }
        if (next == '?') {
            // Its target is a name.
            if (i + 2 >= n_ || !isNameStart(p_[i + 2])) invalidAnswer();
            return skipTo("?>", i + 2);
        }
        return startTag(i);
    }

    std::size_t endTag(std::size_t i) {
        if (depth_ == 0) invalidAnswer();
        // The start tag's name, then blanks at most: right after the name as a rule.
        const Open& open = open_.back();
        const std::size_t expected = i + 2 + open.nameLength;
        if (expected >= n_ || !sameRun(i + 2, open.name, open.nameLength)) invalidAnswer();
        std::size_t end = expected;
        while (end < n_ && isXmlSpace(p_[end])) ++end;
        if (end >= n_ || p_[end] != '>') invalidAnswer();
        ++end;
        --depth_;
        if (marks_) {
            ElementMark& m = (*marks_)[open.mark];
            m.end = static_cast<std::uint32_t>(marks_->size());
            if (!(m.flags & ElementMark::kHasChildren)) finishLeaf(m, i);
        }
        open_.pop_back();
        leave();
        return end;
    }

    // A leaf's mark once its content, from m.text to `contentEnd`, is read:
    // its text trimmed while it is at hand.
    void finishLeaf(ElementMark& m, std::size_t contentEnd) {
        m.end = static_cast<std::uint32_t>(marks_->size());
        const std::size_t length = contentEnd - m.text;
        if (length == 0) {
            m.flags |= ElementMark::kEmpty;
            return;
        }
        if (lastReference_ >= m.text || lastReturn_ >= m.text || length >= ElementMark::kLengthUnknown)
            return replace(m, contentEnd);
        const std::string_view raw = trimmedView(std::string_view(p_ + m.text, length));
        m.text = static_cast<std::uint32_t>(raw.data() - p_);
        m.textLength = static_cast<std::uint16_t>(raw.size());
    }

    // Writes a leaf's text out as the parser leaves it (references replaced
    // by their characters, "\r\n" and a lone "\r" read as "\n"), trimmed.
    void replace(ElementMark& m, std::size_t contentEnd) {
        // Content holding other markup: the marks go, the parser reads the answer.
        if (complex_) return;
        std::string& out = *replaced_;
        const std::size_t start = out.size();
        std::size_t k = m.text;
        while (k < contentEnd) {
            std::size_t run = k;
            while (run < contentEnd && p_[run] != '&' && p_[run] != '\r') ++run;
            out.append(p_ + k, run - k);
            k = run;
            if (k == contentEnd) break;
            if (p_[k] == '\r') {
                out += '\n';
                k += k + 1 < contentEnd && p_[k + 1] == '\n' ? 2 : 1;
            } else {
                const std::size_t len = referenceLength(t_, k);
                if (len == 0) invalidAnswer();  // checked before; never reached
                appendReferenced(out, k, len);
                k += len;
            }
        }
        const std::string_view whole(out.data() + start, out.size() - start);
        const std::string_view kept = trimmedView(whole);
        const std::size_t skipped = static_cast<std::size_t>(kept.data() - whole.data()), length = kept.size();
        if (skipped) std::memmove(out.data() + start, out.data() + start + skipped, length);
        out.resize(start + length);
        out += '\0';
        m.text = static_cast<std::uint32_t>(n_ + start);
        m.textLength = length < ElementMark::kLengthUnknown ? static_cast<std::uint16_t>(length)
                                                            : ElementMark::kLengthUnknown;
    }

    // The character of the well-formed reference of `length` at p_[at], in UTF-8.
    void appendReferenced(std::string& out, std::size_t at, std::size_t length) const {
        const char* q = p_ + at + 1;
        if (q[0] != '#') {
            out += q[0] == 'l' ? '<' : q[0] == 'g' ? '>' : q[0] == 'q' ? '"' : q[1] == 'p' ? '\'' : '&';
            return;
        }
        const bool hex = q[1] == 'x';
        unsigned long c = 0;
        for (const char* d = q + (hex ? 2 : 1); d < p_ + at + length - 1; ++d)
            c = c * (hex ? 16 : 10) + static_cast<unsigned long>(hex ? g_ascii_xdigit_value(*d) : g_ascii_digit_value(*d));
        char utf8[4];
        std::size_t n;
        if (c < 0x80) {
            utf8[0] = static_cast<char>(c), n = 1;
        } else if (c < 0x800) {
            utf8[0] = static_cast<char>(0xC0 | (c >> 6)), utf8[1] = static_cast<char>(0x80 | (c & 0x3F)), n = 2;
        } else if (c < 0x10000) {
            utf8[0] = static_cast<char>(0xE0 | (c >> 12)), utf8[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8[2] = static_cast<char>(0x80 | (c & 0x3F)), n = 3;
        } else {
            utf8[0] = static_cast<char>(0xF0 | (c >> 18)), utf8[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F)), utf8[3] = static_cast<char>(0x80 | (c & 0x3F));
            n = 4;
        }
        out.append(utf8, n);
    }

    // Bytes the parser takes in a name: letters, digits, "_", ":", "-", "."
    // and every byte from 0x80; a name starts with neither a digit, "-" nor ".".
    static bool isNameChar(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || g_ascii_isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
    }
    static bool isNameStart(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || g_ascii_isalpha(c) || c == '_' || c == ':';
    }

    // Whether the `length` bytes at a and b are the same.
    bool sameRun(std::size_t a, std::size_t b, std::size_t length) const {
#ifdef __SSE2__
        if (length <= 16 && n_ - std::max(a, b) >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + a));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + b));
            const unsigned want = (1u << length) - 1u;
            return (bits(_mm_cmpeq_epi8(x, y)) & want) == want;
        }
#endif
        return a + length <= n_ && std::memcmp(p_ + a, p_ + b, length) == 0;
    }

    // The end of the name of the start tag whose name begins at k, with the
    // place of its first ":" (0 when none). Refuses a name the parser does
    // not take: it reads the name's characters up to a blank, ">" or "/".
    std::size_t nameEnd(std::size_t k, std::size_t& colon) const {
        if (k >= n_ || !isNameStart(p_[k])) invalidAnswer();
#ifdef __SSE2__
        if (n_ - k >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + k));
            // Blanks and any control stop the name alike: a control fails the
            // character check anyway.
            const unsigned stop = bits(_mm_or_si128(_mm_or_si128(is(v, '>'), is(v, '/')),
                                                    _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x20)),
                                                                   _mm_set1_epi8(0x20))));
            if (stop) {
                const unsigned length = static_cast<unsigned>(__builtin_ctz(stop));
                const unsigned inside = (1u << length) - 1u;
                if ((bits(nameBytes(v)) & inside) != inside) invalidAnswer();
                if (const unsigned colons = bits(is(v, ':')) & inside)
                    colon = k + static_cast<std::size_t>(__builtin_ctz(colons));
                return k + length;
            }
        }
#endif
        while (k < n_) {
            const char c = p_[k];
            if (c == '>' || c == '/' || isXmlSpace(c)) break;
            if (!isNameChar(c)) invalidAnswer();
            if (c == ':' && colon == 0) colon = k;
            ++k;
        }
        return k;
    }

#ifdef __SSE2__
    // The bytes of v that isNameChar takes.
    static __m128i nameBytes(__m128i v) {
        const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
        const __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
        const __m128i digit =
            _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        const __m128i sign = _mm_or_si128(_mm_or_si128(is(v, '_'), is(v, ':')), _mm_or_si128(is(v, '-'), is(v, '.')));
        // Signed, the bytes from 0x80 are the negative ones.
        const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
        return _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(sign, high));
    }
#endif

    std::size_t startTag(std::size_t i) {
        if (depth_ == 0 && rootClosed_) invalidAnswer();
        std::size_t colon = 0;
        const std::size_t end = nameEnd(i + 1, colon);
        std::size_t k = end;
        const long own = depth_ + 1;
        bool selfClosing = false;
        bool attributes = false;
        if (k < n_ && p_[k] == '>') {
            ++k;  // the usual tag: a name and nothing else
        } else {
            attributes = true;
            if (!used_.empty()) used_.clear();
            if (!attributes_.empty()) attributes_.clear();
            // Dropped, not cleared: clearing walks every bucket a long tag left behind.
            if (!many_.empty()) std::unordered_set<std::string_view>().swap(many_);
            for (bool afterValue = false;; afterValue = true) {
                // The parser wants a blank, ">" or "/" after a value before another name.
                if (afterValue && k < n_ && isNameStart(p_[k])) invalidAnswer();
                while (k < n_ && isXmlSpace(p_[k])) ++k;
                if (k >= n_) invalidAnswer();
                if (p_[k] == '>') {
                    ++k;
                    break;
                }
                if (p_[k] == '/') {
                    if (k + 1 >= n_ || p_[k + 1] != '>') invalidAnswer();
                    selfClosing = true;
                    k += 2;
                    break;
                }
                const std::size_t a = k;
                if (!isNameStart(p_[k])) invalidAnswer();
                while (k < n_ && p_[k] != '=' && !isXmlSpace(p_[k]) && p_[k] != '>' && p_[k] != '/') {
                    if (!isNameChar(p_[k])) invalidAnswer();
                    ++k;
                }
                const std::string_view attribute = t_.substr(a, k - a);
                if (seenAttribute(attribute)) invalidAnswer();
                while (k < n_ && isXmlSpace(p_[k])) ++k;
                if (k >= n_ || p_[k] != '=') invalidAnswer();
                ++k;
                while (k < n_ && isXmlSpace(p_[k])) ++k;
                if (k >= n_ || (p_[k] != '"' && p_[k] != '\'')) invalidAnswer();
                const char quote = p_[k];
                const void* close = std::memchr(p_ + k + 1, quote, n_ - k - 1);
                if (!close) invalidAnswer();
                const std::size_t valueEnd = static_cast<std::size_t>(static_cast<const char*>(close) - p_);
                if (std::memchr(p_ + k + 1, '<', valueEnd - k - 1)) invalidAnswer();
                references(k + 1, valueEnd);
                if (attribute.size() > 6 && attribute.compare(0, 6, "xmlns:") == 0) {
                    // An empty value would undeclare the prefix, which XML 1.0 namespaces forbid.
                    if (valueEnd == k + 1) invalidAnswer();
                    declare(attribute.substr(6), own);
                } else if (auto prefix = prefixOf(attribute); !prefix.empty() && prefix != "xmlns") {
                    used_.push_back(prefix);
                }
                k = valueEnd + 1;
            }
        }
        if (colon > i + 1 && !declared(std::string_view(p_ + i + 1, colon - i - 1))) invalidAnswer();
        if (attributes)
            for (auto prefix : used_)
                if (!declared(prefix)) invalidAnswer();
        std::uint32_t index = 0;
        if (marks_) index = mark(i + 1, colon, end, k, selfClosing);
        if (!selfClosing) {
            // The usual leaf, its text without reference or carriage return:
            // its end tag is the next noted place, read here at once.
            if (!attributes && depth_ > 0) {
                const std::size_t close = nextNoted(k);
                const std::size_t after = close + 2 + (end - (i + 1));
                if (after < n_ && p_[close] == '<' && p_[close + 1] == '/' && p_[after] == '>' &&
                    sameRun(close + 2, i + 1, end - (i + 1))) {
                    if (marks_) finishLeaf((*marks_)[index], close);
                    return after + 1;
                }
                if (close < n_) --next_;  // not this one's: left for the main loop
            }
            depth_ = own;
            open_.push_back({i + 1, end - (i + 1), index});
        } else {
            leave();
        }
        return k;
    }

    std::uint32_t mark(std::size_t name, std::size_t colon, std::size_t nameEnd, std::size_t content, bool selfClosing) {
        // A local name as the readers take it: after the first ":" unless that opens the name.
        if (colon > name) name = colon + 1;
        const std::size_t length = nameEnd - name;
        if (length > UINT8_MAX) complex_ = true;
        if (!open_.empty()) (*marks_)[open_.back().mark].flags |= ElementMark::kHasChildren;
        ElementMark m;
        m.name = static_cast<std::uint32_t>(name);
        m.nameLength = static_cast<std::uint8_t>(length);
        m.flags = static_cast<std::uint8_t>(ElementMark::hashOf(std::string_view(p_ + name, length)) << 2);
        m.text = static_cast<std::uint32_t>(content);
        const auto index = static_cast<std::uint32_t>(marks_->size());
        if (selfClosing) {
            m.end = index + 1;
            m.flags |= ElementMark::kEmpty;
        }
        marks_->push_back(m);
        if (judged_ && ((length == 5 && std::memcmp(p_ + name, "Error", 5) == 0) ||
                        (length == 11 && std::memcmp(p_ + name, "faultstring", 11) == 0)))
            judged_->push_back(index);
        return index;
    }

    struct Declared {
        std::string_view prefix;
        long depth;
    };
    struct Open {
        std::size_t name;        // where its qualified name starts
        std::size_t nameLength;  // of the qualified name
        std::uint32_t mark;
    };
    std::string_view t_;
    const char* p_;
    const unsigned char* u_;
    std::size_t n_;
    char* copy_;
    long depth_ = 0;
    bool rootClosed_ = false;
    std::vector<Declared> scope_;
    // Declarations in scope per prefix.
    std::unordered_map<std::string_view, unsigned> live_;
    // Counts every change of the declarations in scope; the prefix last found
    // declared, and when.
    std::uint64_t scopeChanges_ = 0;
    std::uint64_t knownAt_ = UINT64_MAX;
    std::string_view known_;
    std::vector<std::string_view> used_;
    // Attribute names of the start tag being read; a set once there are many.
    std::vector<std::string_view> attributes_;
    std::unordered_set<std::string_view> many_;
    std::vector<ElementMark>* marks_;
    std::vector<std::uint32_t>* judged_;
    std::string* replaced_;
    std::vector<Open> open_;  // the open elements, innermost last
    // Places noted in the current window (room for a whole window, or the
    // whole text when shorter, and the writes of one block past its count;
    // never cleared: an answer is mostly shorter than a window, and clearing
    // a window's room cost more than checking such an answer), how far they
    // are used, and how far the characters have been checked.
    std::unique_ptr<std::size_t[]> found_;
    std::size_t foundEnd_ = 0;
    std::size_t next_ = 0;
    std::size_t scanned_ = 0;
    // Where text last held a reference, and a carriage return, which the
    // parser rewrites (0: nowhere yet; no text starts the answer).
    std::size_t lastReference_ = 0;
    std::size_t lastReturn_ = 0;
    bool complex_ = false;
};

}  // namespace

void checkAnswerText(std::string_view text, std::vector<ElementMark>* marks, std::vector<std::uint32_t>* judged,
                     std::string* replaced, char* copy) {
    TextCheck check(text, marks, judged, replaced, copy);
    check.run();
}

}  // namespace carrimo
