// A map of string keys to string values that keeps insertion order: the
// session record and every row of a service answer.
//
// Keys and values are views. A row read from an answer points into the
// answer's own text and keeps that answer alive, so reading twenty thousand
// records copies no text at all; texts set by hand are copied once into
// storage the record shares with its copies (only ever added to, so a view
// handed out earlier never moves).
#pragma once

#include <forward_list>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carrimo {

// A key or value of a record. Reads as a string_view; converts to a
// std::string where a caller keeps its own copy. Valid as long as the record
// it came from (or any copy of it) lives.
class RecordText : public std::string_view {
public:
    constexpr RecordText() = default;
    constexpr RecordText(std::string_view text) : std::string_view(text) {}
    constexpr RecordText(const char* text) : std::string_view(text) {}
    RecordText(const std::string& text) : std::string_view(text) {}

    operator std::string() const { return std::string(data(), size()); }
    std::string str() const { return std::string(data(), size()); }

    friend std::string operator+(const std::string& a, RecordText b) { return a + b.str(); }
    friend std::string operator+(RecordText a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const char* a, RecordText b) { return a + b.str(); }
    friend std::string operator+(RecordText a, const char* b) { return a.str() + b; }
    friend std::string operator+(RecordText a, char b) { return a.str() + b; }
    friend std::string operator+(char a, RecordText b) { return a + b.str(); }
};

class Record {
public:
    using Entry = std::pair<RecordText, RecordText>;

    Record() = default;
    Record(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
        for (const auto& [key, value] : entries) put(key, value);
    }

    // Sets the value; a new key goes to the end, an existing key keeps its place.
    void set(std::string_view key, std::string value) { put(key, value); }
    // The same as set, from views: both texts are copied.
    void put(std::string_view key, std::string_view value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = own(value);
                return;
            }
        append(key, value);
    }
    // Adds an entry at the end without looking for the key: only for a key
    // the caller knows is absent.
    void append(std::string_view key, std::string_view value) { entries_.emplace_back(own(key), own(value)); }

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value as a view: the empty text when absent. Valid while the record lives.
    std::string_view view(std::string_view key) const {
        const auto* v = find(key);
        return v ? std::string_view(*v) : std::string_view();
    }
    // The value, or the empty text when absent.
    std::string get(std::string_view key) const {
        const auto* v = find(key);
        return v ? v->str() : std::string();
    }
    std::optional<std::string> maybe(std::string_view key) const {
        const auto* v = find(key);
        return v ? std::optional<std::string>(v->str()) : std::nullopt;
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
    // Equal when the same texts stand in the same order, wherever they are held.
    bool operator==(const Record& other) const { return entries_ == other.entries_; }

    // For the answer readers: entries whose texts already live in `anchor`,
    // which the record keeps alive. The views are taken as they are.
    static Record over(std::shared_ptr<const void> anchor, std::vector<Entry> entries) {
        Record r;
        r.anchor_ = std::move(anchor);
        r.entries_ = std::move(entries);
        return r;
    }
    void appendView(RecordText key, RecordText value) { entries_.emplace_back(key, value); }
    void putView(RecordText key, RecordText value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = value;
                return;
            }
        entries_.emplace_back(key, value);
    }
    // Sets the value of the entry at `index` (for a reader that indexes the keys itself).
    void setViewAt(std::size_t index, RecordText value) { entries_[index].second = value; }
    void keep(std::shared_ptr<const void> anchor) { anchor_ = std::move(anchor); }

    // Moves the texts of these records into one block they share, each key
    // once, and lets go of what they pointed into before (an answer's whole
    // document): a long list then holds its own values and little more.
    // The records read as before; views taken from them earlier go stale.
    static void compact(std::vector<Record>& records);

private:
    const RecordText* find(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    RecordText own(std::string_view text) {
        if (text.empty()) return {};
        if (!owned_) owned_ = std::make_shared<std::forward_list<std::string>>();
        return RecordText(std::string_view(owned_->emplace_front(text)));
    }

    // What the views of an answer's row point into.
    std::shared_ptr<const void> anchor_;
    // Texts set by hand; shared with copies and never shrunk, so no view
    // moves. A list of nodes, not blocks: the one text a list adds to each of
    // its many rows (a running balance) costs that text, not a block of room.
    std::shared_ptr<std::forward_list<std::string>> owned_;
    std::vector<Entry> entries_;
};

using Session = Record;
using Row = Record;

// The session's language value; "PT" when the record has none.
inline std::string sessionLingua(const Session& session) { return session.maybe("Lingua").value_or("PT"); }

// Access level "7" sees money amounts and finance screens.
inline bool isFullAccess(const Session& session) { return session.get("Level") == "7"; }

}  // namespace carrimo
