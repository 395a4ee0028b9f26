// A map of string keys to string values that keeps insertion order: the
// session record and every row of a service answer.
//
// Keys and values are views. A row read from an answer points into the
// answer's own text and keeps that answer alive, so reading twenty thousand
// records copies no text at all; texts set by hand are copied once into
// storage the record shares with its copies (only ever added to, so a view
// handed out earlier never moves). A long list kept on screen (the history,
// the statement) is compacted once read: its texts move into one block of
// their own and the answer goes, each entry then three numbers into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <iterator>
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
    class Entries;

    Record() = default;
    Record(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
        for (const auto& [key, value] : entries) put(key, value);
    }

    // Sets the value; a new key goes to the end, an existing key keeps its place.
    void set(std::string_view key, std::string value) { put(key, value); }
    // The same as set, from views: both texts are copied.
    void put(std::string_view key, std::string_view value) {
        widen();
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = own(value);
                return;
            }
        append(key, value);
    }
    // Adds an entry at the end without looking for the key: only for a key
    // the caller knows is absent.
    void append(std::string_view key, std::string_view value) {
        widen();
        entries_.emplace_back(own(key), own(value));
    }

    bool contains(std::string_view key) const {
        RecordText value;
        return find(key, value);
    }
    // The value as a view: the empty text when absent. Valid while the record lives.
    std::string_view view(std::string_view key) const {
        RecordText value;
        return find(key, value) ? std::string_view(value) : std::string_view();
    }
    // The value, or the empty text when absent.
    std::string get(std::string_view key) const {
        RecordText value;
        return find(key, value) ? value.str() : std::string();
    }
    std::optional<std::string> maybe(std::string_view key) const {
        RecordText value;
        return find(key, value) ? std::optional<std::string>(value.str()) : std::nullopt;
    }
    void erase(std::string_view key) {
        widen();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                return;
            }
    }
    // Room for n entries, so that adding known keys does not move the others.
    void reserve(std::size_t n) {
        widen();
        entries_.reserve(n);
    }
    // The entries in order, each read as a pair of views.
    Entries entries() const;
    std::size_t size() const { return block_ ? count_ : entries_.size(); }
    bool empty() const { return size() == 0; }
    // Equal when the same texts stand in the same order, wherever they are held.
    bool operator==(const Record& other) const;

    // For the answer readers: entries whose texts already live in `anchor`,
    // which the record keeps alive. The views are taken as they are.
    static Record over(std::shared_ptr<const void> anchor, std::vector<Entry> entries) {
        Record r;
        r.anchor_ = std::move(anchor);
        r.entries_ = std::move(entries);
        return r;
    }
    void appendView(RecordText key, RecordText value) {
        widen();
        entries_.emplace_back(key, value);
    }
    void putView(RecordText key, RecordText value) {
        widen();
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = value;
                return;
            }
        entries_.emplace_back(key, value);
    }
    // Sets the value of the entry at `index` (for a reader that indexes the keys itself).
    void setViewAt(std::size_t index, RecordText value) {
        widen();
        entries_[index].second = value;
    }
    void keep(std::shared_ptr<const void> anchor) { anchor_ = std::move(anchor); }

    // Moves the texts of these records into one block they share, each key
    // once and each short value once, and lets go of what they pointed into
    // before (an answer's whole document): a long list then holds its own
    // texts and, per entry, three numbers into that block. The records read
    // as before; views taken from them earlier go stale.
    static void compact(std::vector<Record>& records);

    // The entry at a position (below size()).
    Entry entryAt(std::size_t index) const {
        if (!block_) return entries_[index];
        const Slot& slot = block_->slots[first_ + index];
        const Slot& key = block_->keys[slot.key];
        return {RecordText(std::string_view(block_->text.data() + key.offset, key.size)),
                RecordText(std::string_view(block_->text.data() + slot.offset, slot.size))};
    }

private:
    // A compacted entry: its key by number in the block's keys, its value by
    // place in the block's text (for a key: its place).
    struct Slot {
        std::uint32_t key;
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Block {
        std::string text;
        std::vector<Slot> keys;
        std::vector<Slot> slots;
    };

    bool find(std::string_view key, RecordText& value) const {
        if (block_) {
            for (std::uint32_t i = 0; i < count_; ++i) {
                const Slot& slot = block_->slots[first_ + i];
                const Slot& k = block_->keys[slot.key];
                if (std::string_view(block_->text.data() + k.offset, k.size) == key) {
                    value = RecordText(std::string_view(block_->text.data() + slot.offset, slot.size));
                    return true;
                }
            }
            return false;
        }
        for (const auto& e : entries_)
            if (e.first == key) {
                value = e.second;
                return true;
            }
        return false;
    }
    // A compacted record about to change takes its entries back as views
    // into the block, which it keeps.
    void widen() {
        if (!block_) return;
        std::vector<Entry> wide;
        wide.reserve(count_);
        for (std::size_t i = 0; i < count_; ++i) wide.push_back(entryAt(i));
        entries_ = std::move(wide);
        block_ = nullptr;
        first_ = count_ = 0;
    }
    RecordText own(std::string_view text) {
        if (text.empty()) return {};
        if (!owned_) owned_ = std::make_shared<std::forward_list<std::string>>();
        return RecordText(std::string_view(owned_->emplace_front(text)));
    }

    // What the views of an answer's row point into (after compact: the block).
    std::shared_ptr<const void> anchor_;
    // Texts set by hand; shared with copies and never shrunk, so no view
    // moves. A list of nodes, not blocks: the one text a list adds to each of
    // its many rows (a running balance) costs that text, not a block of room.
    std::shared_ptr<std::forward_list<std::string>> owned_;
    std::vector<Entry> entries_;
    // Compacted: the record's entries are count_ slots of the block from first_.
    const Block* block_ = nullptr;
    std::uint32_t first_ = 0;
    std::uint32_t count_ = 0;
};

// The entries of a record, read in order as pairs of views.
class Record::Entries {
public:
    class iterator {
    public:
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = Entry;
        using pointer = void;
        using iterator_category = std::input_iterator_tag;
        iterator() = default;
        iterator(const Record* record, std::size_t index) : record_(record), index_(index) {}
        Entry operator*() const { return record_->entryAt(index_); }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        const Record* record_ = nullptr;
        std::size_t index_ = 0;
    };
    using const_iterator = iterator;
    using value_type = Entry;

    explicit Entries(const Record& record) : record_(&record) {}
    iterator begin() const { return {record_, 0}; }
    iterator end() const { return {record_, record_->size()}; }
    std::size_t size() const { return record_->size(); }
    bool empty() const { return record_->empty(); }
    Entry operator[](std::size_t index) const { return record_->entryAt(index); }
    Entry front() const { return record_->entryAt(0); }
    Entry back() const { return record_->entryAt(record_->size() - 1); }
    bool operator==(const Entries& other) const {
        if (size() != other.size()) return false;
        for (std::size_t i = 0; i < size(); ++i)
            if ((*this)[i] != other[i]) return false;
        return true;
    }

private:
    const Record* record_;
};

inline Record::Entries Record::entries() const { return Entries(*this); }
inline bool Record::operator==(const Record& other) const { return entries() == other.entries(); }

using Session = Record;
using Row = Record;

// The session's language value; "PT" when the record has none.
inline std::string sessionLingua(const Session& session) { return session.maybe("Lingua").value_or("PT"); }

// Access level "7" sees money amounts and finance screens.
inline bool isFullAccess(const Session& session) { return session.get("Level") == "7"; }

}  // namespace carrimo
