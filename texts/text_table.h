// The three table shapes. Data is constant and lives in the binary; a table
// object is just the language it answers in (make one wherever needed).
// Every table answers a `const std::string&` that lives as long as the
// program, so a text goes to gtkmm, std::string or std::string_view as it is.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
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

// Position of a key in a key list, or N when the list has no such key.
template <std::size_t N>
constexpr std::size_t keyIndex(const std::array<std::string_view, N>& keys, std::string_view key) {
    for (std::size_t i = 0; i < N; ++i)
        if (keys[i] == key) return i;
    return N;
}

// Keyed table: a fixed key list and one column per language in key order.
template <std::size_t N>
struct KeyedTable {
    std::array<std::string_view, N> keys;
    TextColumns<N> columns;
    // Position of a key, or N when the table has no such key.
    constexpr std::size_t indexOf(std::string_view key) const { return keyIndex(keys, key); }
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
        auto i = indexOf(lingua);
        return i < N ? entries[i].second : fallback;
    }
    // Position of the entry of a language value's exact code, or N for the fallback.
    std::size_t indexOf(std::string_view lingua) const {
        auto code = languageCode(lingua);
        for (std::size_t i = 0; i < N; ++i)
            if (entries[i].first == code) return i;
        return N;
    }
};

// Key of a keyed table: the key's position in the table's key list, found at
// compile time from a string literal. A key the list lacks does not compile
// (the error names textKeyNotInTable); a key known only at run time goes
// through the table's lookup() instead.
void textKeyNotInTable();  // never defined: not constexpr, so reaching it stops a constant evaluation

template <std::size_t N, const std::array<std::string_view, N>& Keys>
class TextKey {
public:
    template <std::size_t M>
    consteval TextKey(const char (&key)[M]) : index_(find(std::string_view(key, M - 1))) {}
    constexpr std::size_t index() const { return index_; }

private:
    static consteval std::size_t find(std::string_view key) {
        auto i = keyIndex(Keys, key);
        if (i == N) textKeyNotInTable();
        return i;
    }
    std::size_t index_;
};

// The empty text: what a run-time lookup of a key a table lacks answers.
inline const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// std::string copies of a table's columns. A column is copied on its first
// lookup only (a session reads one or two languages), then every lookup is an
// index into it. The copies live on the heap: a static array of strings would
// be constant-initialised string by string, which crashes clang 14 for the
// larger tables.
template <std::size_t N>
class TextStrings {
public:
    constexpr explicit TextStrings(const TextColumns<N>& columns) : columns_(&columns) {}
    const std::string& at(std::size_t column, std::size_t n) {
        std::call_once(made_[column], [&] {
            auto strings = std::make_unique<std::string[]>(N);
            for (std::size_t i = 0; i < N; ++i) strings[i] = std::string((*columns_)[column][i]);
            strings_[column] = std::move(strings);
        });
        return strings_[column][n];
    }
    // Entry n in the column of a language value (the shared fallbacks of tableColumn).
    const std::string& at(std::string_view lingua, std::size_t n,
                          CodeReading reading = CodeReading::UsAsGbBrAsPt) {
        return at(tableColumn(lingua, reading), n);
    }

private:
    const TextColumns<N>* columns_;
    std::array<std::once_flag, kColumns> made_{};
    std::array<std::unique_ptr<std::string[]>, kColumns> strings_{};
};

// The copies of a keyed table, with the run-time lookup of a key.
template <std::size_t N>
class KeyedStrings : public TextStrings<N> {
public:
    constexpr explicit KeyedStrings(const KeyedTable<N>& table) : TextStrings<N>(table.columns), table_(&table) {}
    using TextStrings<N>::at;
    // Text of a key chosen at run time; the empty text when the table has no such key.
    const std::string& lookup(std::string_view lingua, std::string_view key,
                              CodeReading reading = CodeReading::UsAsGbBrAsPt) {
        auto i = table_->indexOf(key);
        return i < N ? at(lingua, i, reading) : emptyText();
    }

private:
    const KeyedTable<N>* table_;
};

// std::string copies of a single-text table's texts and fallback, made on the first lookup.
template <std::size_t N>
class SingleTextStrings {
public:
    constexpr explicit SingleTextStrings(const SingleTextTable<N>& table) : table_(&table) {}
    const std::string& at(std::string_view lingua) {
        std::call_once(made_, [&] {
            strings_ = std::make_unique<std::string[]>(N + 1);
            for (std::size_t i = 0; i < N; ++i) strings_[i] = std::string(table_->entries[i].second);
            strings_[N] = std::string(table_->fallback);
        });
        return strings_[table_->indexOf(lingua)];
    }

private:
    const SingleTextTable<N>* table_;
    std::once_flag made_{};
    std::unique_ptr<std::string[]> strings_;  // the entries, then the fallback
};

// Replaces every occurrence of `from` in `text` by `to` (no re-scan of inserted text).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace carrimo
