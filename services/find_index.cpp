/*
 * Turns rows into searchable text and answers queries over it. FindIndex::add folds the fields of
 * a row into one text block per kind and keeps views of the originals beside it; search folds the
 * query through the same normaliseInto, so both sides compare as plain bytes. A match is an offset
 * into a block, traced back to its entry, then to its field, then through originalSpan to bytes of
 * the original text. A search leaves its needle and found entries behind for the next one, and add
 * drops that needle. The date and row helpers at the end serve the statement of a found document.
 */
#include "services/find_index.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/finance_service.h"
#include "services/soap_client.h"
#include "services/transport_search.h"
#include "services/finance_view.h"

namespace carrimo {

// The switch has no default, so a compiler can warn when a kind is added without a word; the
// return after it only covers a value outside the enum.
std::string_view findKindWord(FindKind kind) {
    switch (kind) {
        case FindKind::Transport: return "transport";
        case FindKind::Request: return "request";
        case FindKind::Document: return "document";
    }
    return "transport";
}

// The tables are built once and handed out by reference. The number must stay first in each list:
// add reads it through front(), and search takes an entry's first field as its number. Several
// keys may share one FindField, as the three plates do.
const std::vector<FindFieldSource>& findFields(FindKind kind) {
    static const std::vector<FindFieldSource> transport = {
        {FindField::Number, "Agenda"},
        {FindField::Guide, "Guia_Transporte"},
        {FindField::Cmr, "Guia_Remessa"},
        {FindField::Plate, "Chave"},
        {FindField::Plate, "Reboque"},
        {FindField::Plate, "Reboque2"},
        {FindField::Place, "Cidade_Origem"},
        {FindField::Place, "Cidade_Destino"},
        {FindField::Company, "Nome_Origem"},
        {FindField::Company, "Nome_Destino"},
        {FindField::Cargo, "Tipo_Carga_Descricao"},
    };
    static const std::vector<FindFieldSource> request = {
        {FindField::Number, "Pedido"},
        {FindField::Place, "Cidade_Origem"},
        {FindField::Place, "Cidade_Destino"},
        {FindField::Place, "Nome_Origem"},
        {FindField::Place, "Nome_Destino"},
    };
    static const std::vector<FindFieldSource> document = {
        {FindField::Number, "Documento"},
        {FindField::Description, "Descricao"},
    };
    switch (kind) {
        case FindKind::Transport: return transport;
        case FindKind::Request: return request;
        case FindKind::Document: return document;
    }
    return transport;
}

namespace {
bool asciiBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// findNormalised(text) appended to `out`; where `from`/`to` are given, the
// original bytes [from[i], to[i]) each byte of the output comes from.
void normaliseInto(std::string_view text, std::string& out, std::vector<std::uint32_t>* from,
                   std::vector<std::uint32_t>* to) {
    // `out` may already hold the text of earlier fields, so "leading blank" is judged from this
    // offset and not from an empty string.
    const std::size_t begin = out.size();
    const bool utf8 = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
    bool blank = false;
    std::uint32_t blankFrom = 0, blankTo = 0;
    // A run of blanks is only remembered until the next visible text arrives. It is then written
    // as one space that maps to the whole run, or dropped when nothing of this text stands before
    // it; a run at the end is never written. " a  b " gives "a b", whose space maps to bytes 2 to
    // 4.
    auto emit = [&](std::string_view bytes, std::size_t a, std::size_t b) {
        if (blank) {
            if (out.size() > begin) {
                out += ' ';
                if (from) from->push_back(blankFrom), to->push_back(blankTo);
            }
            blank = false;
        }
        out += bytes;
        // One source character may give several output bytes; each of them maps to the whole
        // character, so a span never cuts one in half.
        if (from)
            for (std::size_t k = 0; k < bytes.size(); ++k) from->push_back(std::uint32_t(a)), to->push_back(std::uint32_t(b));
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // In text that is not UTF-8 the bytes from 0x80 up also take this path and are copied
        // unchanged, because the UTF-8 functions below need valid input.
        if (c < 0x80 || !utf8) {
            if (asciiBlank(c)) {
                if (!blank) blankFrom = std::uint32_t(i);
                blank = true;
                blankTo = std::uint32_t(i + 1);
            } else {
                const char lower = c < 0x80 ? g_ascii_tolower(char(c)) : char(c);
                emit(std::string_view(&lower, 1), i, i + 1);
            }
            ++i;
            continue;
        }
        const char* here = text.data() + i;
        const std::size_t next = std::size_t(g_utf8_next_char(here) - text.data());
        const gunichar u = g_utf8_get_char(here);
        if (g_unichar_isspace(u)) {
            if (!blank) blankFrom = std::uint32_t(i);
            blank = true;
            blankTo = std::uint32_t(next);
            i = next;
            continue;
        }
        // The lists' lower case, then each letter without its accents.
        const std::string lower = lowerCased(text.substr(i, next - i));
        std::string folded;
        for (const char* p = lower.data(); p < lower.data() + lower.size(); p = g_utf8_next_char(p)) {
            gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
            // FALSE asks for canonical decomposition only: "é" splits into "e" and its accent,
            // while a ligature stays one character.
            const gsize n = g_unichar_fully_decompose(g_utf8_get_char(p), FALSE, parts, G_UNICHAR_MAX_DECOMPOSITION_LENGTH);
            for (gsize k = 0; k < n; ++k) {
                if (g_unichar_type(parts[k]) == G_UNICODE_NON_SPACING_MARK) continue;
                char bytes[6];
                folded.append(bytes, std::size_t(g_unichar_to_utf8(parts[k], bytes)));
            }
        }
        // A character that is only a combining mark folds to nothing. Skipping it leaves a pending
        // blank pending, so a mark alone cannot bring out a space.
        if (!folded.empty()) emit(folded, i, next);
        i = next;
    }
}

// Where `needle` first stands in `text` from `from` on, or npos.
std::size_t findText(std::string_view text, std::size_t from, std::string_view needle) {
    const std::size_t n = needle.size();
    // The length is tested before the subtraction, which would wrap around for a needle longer
    // than the text.
    if (n == 0 || text.size() < n || from > text.size() - n) return std::string_view::npos;
    const char* t = text.data();
    const std::size_t starts = text.size() - n + 1;
    std::size_t i = from;
#if defined(__SSE2__)
    // The first and last bytes at sixteen places at once; the bytes between
    // are compared only where both stand.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    // The bound keeps the second load, n - 1 bytes further on, inside the text. With 40 bytes and
    // a needle of 5 there are 36 starts: blocks run at 0 and 16, the second load ends at byte 35,
    // and starts 32 to 35 are left to the plain loop.
    for (; i + 16 <= starts; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + n - 1));
        auto both = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        // Bits are taken lowest first, so the earliest match is returned. For one or two bytes the
        // first and last byte are the whole needle, and n - 2 must not be computed for n = 1.
        for (; both; both &= both - 1) {
            const std::size_t at = i + std::size_t(__builtin_ctz(both));
            if (n <= 2 || std::memcmp(t + at + 1, needle.data() + 1, n - 2) == 0) return at;
        }
    }
#endif
    for (; i < starts; ++i)
        if (t[i] == needle[0] && t[i + n - 1] == needle[n - 1] && std::memcmp(t + i, needle.data(), n) == 0) return i;
    return std::string_view::npos;
}
}  // namespace

std::string findNormalised(std::string_view text) {
    std::string out;
    normaliseInto(text, out, nullptr, nullptr);
    return out;
}

// One "#" is dropped, so "# 4711" searches for "4711" and "##47" for "#47". A lone "#" leaves an
// empty needle, which finds nothing.
std::string findNeedle(std::string_view query) {
    std::string q = trimmed(query);
    if (!q.empty() && q.front() == '#') q = trimmed(std::string_view(q).substr(1));
    return findNormalised(q);
}

// Folds the text again to get the byte maps, which the index does not store. For "Évora", start 0
// and length 1 give bytes 0 to 2, as "É" takes two bytes. A length past the end is cut; a zero
// length or a start past the end gives an empty span.
TextSpan originalSpan(std::string_view text, std::size_t start, std::size_t length) {
    std::string out;
    std::vector<std::uint32_t> from, to;
    normaliseInto(text, out, &from, &to);
    if (length == 0 || start >= out.size()) return {};
    const std::size_t last = std::min(start + length, out.size()) - 1;
    return {from[start], to[last] - from[start]};
}

void FindIndex::add(FindKind kind, const std::vector<Row>& rows) {
    const auto& sources = findFields(kind);
    Block& block = blocks_[std::size_t(kind)];
    auto& seen = seen_[std::size_t(kind)];
    // New entries: the next search looks everywhere.
    lastNeedle_.clear();
    for (const auto& row : rows) {
        const std::string number = trimmed(row.view(sources.front().key));
        if (number.empty() || (kind == FindKind::Document && isBalanceLine(row))) continue;
        // The trimmed number identifies a row within its kind, and the first row read wins, also
        // among duplicates in one call.
        if (!seen.insert(number).second) continue;
        const auto entry = std::uint32_t(entries_.size());
        rows_.push_back(row);
        // The views stored below must point into the row the index keeps, not into the caller's
        // vector.
        const Row& kept = rows_.back();
        Entry e{kind, std::uint32_t(fields_.size()), 0, std::uint32_t(block.text.size()), {}};
        for (const auto& source : sources) {
            const std::string_view original = kept.view(source.key);
            if (source.field != FindField::Number && original.empty()) continue;
            normaliseInto(original, block.text, nullptr, nullptr);
            fields_.push_back({source.field, std::uint32_t(block.text.size()), original});
            // Folding turns line breaks into spaces, so neither a field nor a needle holds '\n'
            // and no match can run from one field into the next.
            block.text += '\n';
            ++e.fieldCount;
        }
        e.number = kept.view(sources.front().key);
        block.starts.push_back(e.start);
        block.entries.push_back(entry);
        entries_.push_back(e);
    }
}

// Also drops the seen numbers and the remembered search. Entry numbers and the text views in
// earlier hits must not be used afterwards.
void FindIndex::clear() { *this = FindIndex(); }

std::size_t FindIndex::size(FindKind kind) const { return blocks_[std::size_t(kind)].starts.size(); }

std::string_view FindIndex::number(std::size_t entry) const { return entries_[entry].number; }

// Empty fields were not stored, so asking for Plate gives "Reboque" when "Chave" is empty. The
// result is empty when the entry has no such field.
std::string_view FindIndex::fieldText(std::size_t entry, FindField field) const {
    const Entry& e = entries_[entry];
    for (std::uint32_t f = e.firstField; f < e.firstField + e.fieldCount; ++f)
        if (fields_[f].field == field) return fields_[f].original;
    return {};
}

// `position` counts from the start of the kind's block. With the fields "4711" and "evora" at 0,
// the first ends at 4 and the second starts at 5, past the '\n'; position 6 is then offset 1 in
// "evora".
FindHit FindIndex::hitAt(std::size_t entry, std::size_t position, std::size_t length) const {
    const Entry& e = entries_[entry];
    std::size_t fieldStart = e.start;
    for (std::uint32_t f = e.firstField; f < e.firstField + e.fieldCount; ++f) {
        const Field& field = fields_[f];
        if (position < field.normalisedEnd) {
            const TextSpan span = originalSpan(field.original, position - fieldStart, length);
            return {entry, field.field, span.start, span.length, false, field.original};
        }
        fieldStart = field.normalisedEnd + 1;
    }
    return {entry, FindField::Number, 0, 0, false, {}};
}

// Although const, this rewrites the remembered search, so calls on one index must not overlap. An
// empty needle returns early and leaves that memory as it was.
FindResults FindIndex::search(std::string_view query, std::size_t limit) const {
    FindResults results;
    const std::string needle = findNeedle(query);
    if (needle.empty()) return results;
    // Going from "47" to "471" narrows; deleting back to "47" does not, since "47" does not hold
    // "471", and the whole block is read again.
    const bool narrow = !lastNeedle_.empty() && needle.find(lastNeedle_) != std::string::npos;
    for (std::size_t k = 0; k < kFindKinds; ++k) {
        const Block& block = blocks_[k];
        const std::string_view text = block.text;
        std::vector<std::uint32_t> found;
        // Three ranks, each kept in the order read: the exact number, a
        // match in the number, any other match.
        std::vector<FindHit> ranked[3];
        auto take = [&](std::size_t at, std::size_t p) {
            const std::size_t entry = block.entries[at];
            const Entry& e = entries_[entry];
            const std::size_t numberEnd = fields_[e.firstField].normalisedEnd;
            const bool inNumber = p < numberEnd;
            const bool exact = inNumber && numberEnd - e.start == needle.size() && p == e.start;
            auto& rank = ranked[exact ? 0 : inNumber ? 1 : 2];
            if (rank.size() < limit) {
                FindHit hit = hitAt(entry, p, needle.size());
                hit.exactNumber = exact;
                rank.push_back(hit);
            }
            // Recorded even when the rank is full: the total needs it, and a longer needle may
            // match an entry the limit left out.
            found.push_back(std::uint32_t(at));
        };
        if (narrow) {
            // Only the entries the shorter needle found, each searched alone.
            for (const std::uint32_t at : lastFound_[k]) {
                const std::size_t end = at + 1 < block.starts.size() ? block.starts[at + 1] : text.size();
                // The text is cut only at its end, so the position found is still an offset into
                // the whole block, as take expects.
                const std::size_t p = findText(text.substr(0, end), block.starts[at], needle);
                if (p != std::string_view::npos) take(at, p);
            }
        } else {
            std::size_t at = 0, from = 0;
            for (;;) {
                const std::size_t p = findText(text, from, needle);
                if (p == std::string_view::npos) break;
                // The entry the match is in: the entries lie in order, and the
                // one found last is usually close behind.
                while (at + 1 < block.starts.size() && block.starts[at + 1] <= p) ++at;
                take(at, p);
                // Jumping to the next entry gives one hit per entry, its earliest. As the number
                // comes first, a match there wins over one in a later field.
                from = at + 1 < block.starts.size() ? block.starts[at + 1] : text.size();
            }
        }
        results.total[k] = found.size();
        lastFound_[k] = std::move(found);
        auto& out = results.hits[k];
        for (auto& rank : ranked)
            for (auto& hit : rank)
                if (out.size() < limit) out.push_back(hit);
    }
    lastNeedle_ = needle;
    return results;
}

CalendarDate findReadStart(const CalendarDate& today) { return addMonths(today, -kFindMonths); }

// The first of the two dates that is not empty decides; if it cannot be read, the default start is
// returned without trying the other. With a start of 2024-06-10, a document of 2024-02-01 gives
// 2024-02-01 and one of 2024-09-01 gives 2024-06-10.
CalendarDate findStatementStart(const Row& document, const CalendarDate& today) {
    const CalendarDate start = findReadStart(today);
    for (std::string_view key : {"Data_Documento", "Data_Movimento"}) {
        const auto value = document.maybe(key);
        if (!value || value->empty()) continue;
        const auto date = parseIsoDate(financeDateCell(*value));
        return date && *date < start ? *date : start;
    }
    return start;
}

// Both sides are trimmed, so an empty number keeps the rows whose "Documento" is blank.
std::vector<Row> rowsOfDocument(std::vector<Row> rows, std::string_view number) {
    std::erase_if(rows, [&](const Row& row) { return trimmed(row.view("Documento")) != trimmed(number); });
    return rows;
}

}  // namespace carrimo
