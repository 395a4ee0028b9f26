// The three table shapes. Data is constant and lives in the binary; a table
// object is just the language it answers in (make one wherever needed).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "texts/languages.h"

namespace carrimo {

template <std::size_t N>
using TextColumns = std::array<std::array<std::string_view, N>, kColumns>;

// Numbered table: entry n of the column chosen by tableColumn.
template <std::size_t N>
struct NumberedTable {
    TextColumns<N> columns;
    std::string_view at(std::string_view lingua, std::size_t n,
                        CodeReading reading = CodeReading::UsAsGbBrAsPt) const {
        return columns[tableColumn(lingua, reading)][n];
    }
    static constexpr std::size_t size() { return N; }
};

// Keyed table: a fixed key list and one column per language in key order.
template <std::size_t N>
struct KeyedTable {
    std::array<std::string_view, N> keys;
    TextColumns<N> columns;
    // Position of a key, or N when the table has no such key.
    constexpr std::size_t indexOf(std::string_view key) const {
        for (std::size_t i = 0; i < N; ++i)
            if (keys[i] == key) return i;
        return N;
    }
    // Callers pass keys that exist; an unknown key answers with the empty text.
    std::string_view at(std::string_view lingua, std::string_view key,
                        CodeReading reading = CodeReading::UsAsGbBrAsPt) const {
        auto i = indexOf(key);
        return i < N ? columns[tableColumn(lingua, reading)][i] : std::string_view{};
    }
    static constexpr std::size_t size() { return N; }
};

// Single-text table: one text per code, no US/BR substitution, own fallback.
template <std::size_t N>
struct SingleTextTable {
    std::array<std::pair<std::string_view, std::string_view>, N> entries;
    std::string_view fallback;
    std::string_view at(std::string_view lingua) const {
        auto code = languageCode(lingua);
        for (const auto& [c, text] : entries)
            if (c == code) return text;
        return fallback;
    }
};

// Replaces every occurrence of `from` in `text` by `to` (no re-scan of inserted text).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace carrimo
