#include "services/transport_search.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/soap_client.h"

namespace carrimo {

namespace {
// Appends the lower case of a text.
void appendLowerCased(std::string& out, std::string_view text) {
    // Plain ASCII, as most service values are, needs no Unicode tables; nor
    // does a text that is not UTF-8.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; }) ||
        !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        const std::size_t from = out.size();
        out += text;
        for (std::size_t i = from; i < out.size(); ++i) out[i] = g_ascii_tolower(out[i]);
        return;
    }
    gchar* lower = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    out += lower;
    g_free(lower);
}
}  // namespace

std::string lowerCased(std::string_view text) {
    std::string out;
    appendLowerCased(out, text);
    return out;
}

namespace {
std::string upperCased(std::string_view text) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    gchar* upper = g_utf8_strup(text.data(), static_cast<gssize>(text.size()));
    std::string out(upper);
    g_free(upper);
    return out;
}
}  // namespace

namespace {
// The transport number a filter looks for: "#12" and "# 12" are how people write one.
std::string numberNeedle(std::string_view number) {
    std::string n = trimmed(number);
    if (!n.empty() && n.front() == '#') n = trimmed(std::string_view(n).substr(1));
    return n;
}
std::string guideNeedle(std::string_view guide) { return lowerCased(trimmed(guide)); }

bool identifiersMatch(std::string_view agenda, std::string_view lowerGuide, std::string_view number,
                      std::string_view guide) {
    if (!number.empty() && agenda.find(number) == std::string_view::npos) return false;
    return guide.empty() || lowerGuide.find(guide) != std::string_view::npos;
}
}  // namespace

bool matchesTransportIdentifiers(const Row& row, std::string_view guide, std::string_view number) {
    const std::string g = guideNeedle(guide);
    return identifiersMatch(row.view("Agenda"), g.empty() ? std::string() : lowerCased(row.view("Guia_Transporte")),
                            numberNeedle(number), g);
}

std::string searchValue(std::string_view input) { return lowerCased(trimmed(input)); }
std::string identifierValue(std::string_view input) { return trimmed(input); }

namespace {
// searchText(row), added to the end of `out`.
void appendSearchText(std::string& out, const Row& row) {
    // Each value lower-cased on its own, as the blank between two values
    // ends a word for the lower-casing rules too.
    bool first = true;
    for (const auto& entry : row.entries()) {
        if (!first) out += ' ';
        appendLowerCased(out, entry.second);
        first = false;
    }
}
}  // namespace

std::string searchText(const Row& row) {
    std::size_t size = 0;
    for (const auto& entry : row.entries()) size += entry.second.size() + 1;
    std::string joined;
    joined.reserve(size);
    appendSearchText(joined, row);
    return joined;
}

TransportKeyList::TransportKeyList(const std::vector<Row>& rows) {
    // Each key of every row, one key after another: a keystroke compares the
    // statuses of all rows, then searches the texts of those left, each in
    // one stretch of memory. One text, kept where it is made: the views
    // point into it, and moving the list moves only the pointer to it.
    std::string all;
    std::size_t estimate = 0;
    for (const auto& row : rows)
        for (const auto& entry : row.entries()) estimate += entry.second.size() + 1;
    all.reserve(estimate + rows.size() * 48);
    std::vector<std::size_t> ends;
    ends.reserve(rows.size() * 5);
    auto keyEach = [&](auto&& add) {
        for (const auto& row : rows) {
            add(row);
            ends.push_back(all.size());
        }
    };
    keyEach([&](const Row& row) { all += row.view("Estado"); });
    keyEach([&](const Row& row) { all += row.view("Data_Origem"); });
    keyEach([&](const Row& row) { all += row.view("Agenda"); });
    keyEach([&](const Row& row) { appendSearchText(all, row); });
    keyEach([&](const Row& row) { appendLowerCased(all, row.view("Guia_Transporte")); });
    texts_ = std::make_unique<const std::string>(std::move(all));
    keys_.resize(rows.size());
    std::size_t key = 0, start = 0;
    auto view = [&] {
        std::string_view placed(texts_->data() + start, ends[key] - start);
        start = ends[key++];
        return placed;
    };
    for (auto& k : keys_) k.status = view();
    for (auto& k : keys_) k.date = view();
    for (auto& k : keys_) k.number = view();
    for (auto& k : keys_) k.search = view();
    for (auto& k : keys_) k.guide = view();
}

TransportMatch::TransportMatch(const TransportFilter& filter)
    : search_(filter.search),
      number_(numberNeedle(filter.number)),
      guide_(guideNeedle(filter.guide)),
      status_(filter.status),
      day_(filter.day ? isoDate(*filter.day) : std::string()),
      anyDay_(!filter.day) {}

bool containsText(std::string_view text, std::string_view needle) {
    const std::size_t n = needle.size();
    if (n == 0) return true;
    if (text.size() < n) return false;
    if (n == 1) return std::memchr(text.data(), needle[0], text.size()) != nullptr;
    const char* t = text.data();
    const char* rest = needle.data() + 1;
    const std::size_t starts = text.size() - n + 1;  // where a match can begin
    std::size_t i = 0;
#if defined(__SSE2__)
    // The search's first and last bytes tested at sixteen places at once:
    // text where both stand at the right distance is rare, so the bytes in
    // between are compared only there. (A search's first letter alone is
    // often a common one, and looking for it stopped at every one of them.)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    for (; i + 16 <= starts; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + n - 1));
        auto both = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(there, last))));
        for (; both; both &= both - 1) {
            const std::size_t at = i + std::size_t(__builtin_ctz(both));
            if (n == 2 || std::memcmp(t + at + 1, rest, n - 2) == 0) return true;
        }
    }
#endif
    for (; i < starts; ++i)
        if (t[i] == needle[0] && t[i + n - 1] == needle[n - 1] && std::memcmp(t + i + 1, rest, n - 2) == 0) return true;
    return false;
}

bool TransportMatch::operator()(const TransportKeys& row) const {
    // The short comparisons first: a row they leave out is never searched
    // (the search text holds every value of the row).
    if (!status_.empty() && row.status != status_) return false;
    if (!anyDay_ && row.date != day_) return false;
    if (!identifiersMatch(row.number, row.guide, number_, guide_)) return false;
    return containsText(row.search, search_);
}

bool filterNarrows(const TransportFilter& before, const TransportFilter& after) {
    // The search is one substring of the row's search text: a text that holds
    // the earlier search is found only where that one is.
    return before.number == after.number && before.guide == after.guide && before.status == after.status &&
           before.day == after.day && after.search.find(before.search) != std::string::npos;
}

bool transportListed(const Row& row, std::string_view rowSearchText, const TransportFilter& filter) {
    const std::string guide = lowerCased(row.view("Guia_Transporte"));
    const TransportKeys keys{rowSearchText, guide, row.view("Agenda"), row.view("Estado"), row.view("Data_Origem")};
    return TransportMatch(filter)(keys);
}

bool transportListed(const Row& row, const TransportFilter& filter) {
    return transportListed(row, filter.search.empty() ? std::string() : searchText(row), filter);
}

std::vector<std::size_t> listedTransports(const std::vector<Row>& rows, const TransportFilter& filter) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (transportListed(rows[i], filter)) out.push_back(i);
    return out;
}

// ---------------------------------------------------------------- dates

DateRange monthRange(int year, int month) {
    return {normalizedDate(year, month, 1), normalizedDate(year, month + 1, 0)};
}

DateRange initialRange(bool agenda, const CalendarDate& today) {
    if (agenda) return monthRange(today.y, today.m);
    return {normalizedDate(today.y, today.m - 3, today.d), normalizedDate(today.y, today.m, today.d + 1)};
}

std::string initialStatusCode(bool agenda, std::string_view initialCode) {
    return agenda ? std::string() : std::string(initialCode);
}

DateRange withStart(DateRange range, const CalendarDate& start) {
    range.start = start;
    if (range.end < range.start) range.end = range.start;
    return range;
}

DateRange withEnd(DateRange range, const CalendarDate& end) {
    range.end = end;
    if (range.end < range.start) range.end = range.start;
    return range;
}

CalendarDate pickerStart(const std::optional<CalendarDate>& day, const CalendarDate& bound) {
    return day.value_or(bound);
}

std::string rangeText(const DateRange& range) { return isoDate(range.start) + " — " + isoDate(range.end); }

std::string agendaHeading(const DateRange& range, const std::optional<CalendarDate>& day) {
    return day ? isoDate(*day) : rangeText(range);
}

// ---------------------------------------------------------------- status selector

std::vector<StatusEntry> statusEntries(const std::vector<Row>& rows, std::string_view initialCode,
                                       const StatusTexts& texts) {
    std::vector<StatusEntry> entries;
    auto set = [&](const std::string& code, std::string label) {
        for (auto& e : entries)
            if (e.code == code) {
                e.label = std::move(label);
                return;
            }
        entries.push_back({code, std::move(label)});
    };
    // Only the last row of each code gives its label: the others are not labelled at all.
    std::vector<std::pair<std::string_view, const Row*>> last;
    for (const auto& row : rows) {
        const std::string_view code = row.view("Estado");
        if (code.empty()) continue;
        auto at = std::find_if(last.begin(), last.end(), [code](const auto& e) { return e.first == code; });
        if (at == last.end())
            last.emplace_back(code, &row);
        else
            at->second = &row;
    }
    for (const auto& [code, row] : last) entries.push_back({std::string(code), texts.label(*row)});
    if (initialCode == "F") set("F", texts["completed"]);
    return entries;
}

std::string keptStatusCode(std::string_view current, const std::vector<StatusEntry>& entries) {
    for (const auto& e : entries)
        if (e.code == current) return e.code;
    return {};
}

std::string statusSelectorKey(std::string_view current, std::size_t entries) {
    return "status-" + std::string(current) + "-" + std::to_string(entries);
}

// ---------------------------------------------------------------- row texts

std::string placeCountry(const Row& row, std::string_view side) {
    return upperCased(trimmed(row.get("Pais_" + std::string(side))));
}

std::string vehicleCell(const Row& row) {
    return row.get("Chave") + "\n" + row.get("Reboque") + " · " + row.get("Reboque2");
}

std::string vehicleLine(const Row& row) {
    const auto plate = row.get("Chave");
    if (plate.empty()) return {};
    return plate + " · " + row.get("Reboque") + " · " + row.get("Reboque2");
}

std::string cargoLine(const Row& row) { return row.get("Tipo_Carga_Descricao") + " · " + row.get("Quantidade"); }

}  // namespace carrimo
