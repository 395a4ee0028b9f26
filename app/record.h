// A map of string keys to string values that keeps insertion order: the
// session record and every row of a service answer.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace carrimo {

class Record {
public:
    using Entry = std::pair<std::string, std::string>;
    Record() = default;
    Record(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) set(e.first, e.second);
    }

    // Sets the value; a new key goes to the end, an existing key keeps its place.
    void set(std::string_view key, std::string value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::move(value)));
    }
    // The same as set, with both texts built in place from views.
    void put(std::string_view key, std::string_view value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second.assign(value);
                return;
            }
        append(key, value);
    }
    // Adds an entry at the end without looking for the key: only for a key
    // the caller knows is absent.
    void append(std::string_view key, std::string_view value) {
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(value));
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value, or the empty text when absent.
    std::string get(std::string_view key) const {
        const auto* v = find(key);
        return v ? *v : std::string();
    }
    std::optional<std::string> maybe(std::string_view key) const {
        const auto* v = find(key);
        return v ? std::optional<std::string>(*v) : std::nullopt;
    }
    void erase(std::string_view key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                return;
            }
    }
    // Room for n entries, so that adding known keys does not move the others.
    void reserve(std::size_t n) { entries_.reserve(n); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool operator==(const Record&) const = default;

private:
    const std::string* find(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

using Session = Record;
using Row = Record;

// The session's language value; "PT" when the record has none.
inline std::string sessionLingua(const Session& session) { return session.maybe("Lingua").value_or("PT"); }

// Access level "7" sees money amounts and finance screens.
inline bool isFullAccess(const Session& session) { return session.get("Level") == "7"; }

}  // namespace carrimo
