#include "app/record.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <glib.h>

#include <atomic>
#include <unordered_map>
#include <unordered_set>

namespace carrimo {

namespace {
constexpr std::size_t kGiveBackFrom = 10000;
constexpr std::size_t kSharedUpTo = 24;
constexpr std::uint32_t kTrialValues = 256;

// What the records pointed into (an answer's document: a few times the size
// of its texts) goes once the reading is over, in small pieces the allocator
// keeps unless told: after a long list, those pages go back to the system,
// once, when the loop is idle (after the list is drawn).
void giveBackLater() {
#if defined(__GLIBC__)
    // Lists may be compacted in a worker thread (the alerts' background read).
    static std::atomic<bool> pending = false;
    if (pending.exchange(true)) return;
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer) -> gboolean {
            pending = false;
            malloc_trim(0);
            return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
#endif
}
}  // namespace

void Record::compact(std::vector<Record>& records) {
    // The keys each once (a list's rows share their few keys), then the
    // values, in one text sized before the first one is copied; the entries
    // as numbers into it, all rows' in one array. Rows mostly repeat the
    // keys of the row before, in the same places, and often its values
    // (a day, a status): those are found by comparing with that row first,
    // and only the others are looked up.
    std::unordered_set<std::string_view> keys;
    std::vector<std::string_view> lastKeys;
    std::size_t keyBytes = 0, valueBytes = 0, entries = 0;
    for (const auto& record : records) {
        std::size_t at = 0;
        for (const auto& [key, value] : record.entries()) {
            if (at < lastKeys.size() && lastKeys[at] == key) {
                lastKeys[at] = key;
            } else {
                if (keys.insert(key).second) keyBytes += key.size();
                if (at < lastKeys.size())
                    lastKeys[at] = key;
                else
                    lastKeys.push_back(key);
            }
            ++at;
            valueBytes += value.size();
            ++entries;
        }
    }
    lastKeys.clear();
    // Places are 32-bit numbers: a larger list stays as it is.
    if (keyBytes + valueBytes > UINT32_MAX || entries > UINT32_MAX) return;
    auto block = std::make_shared<Block>();
    block->text.reserve(keyBytes + valueBytes);
    block->slots.reserve(entries);
    auto place = [&block](std::string_view text) {
        const auto at = static_cast<std::uint32_t>(block->text.size());
        block->text.append(text);
        return at;
    };
    auto placed = [&block](const Slot& slot) { return std::string_view(block->text.data() + slot.offset, slot.size); };
    // Keyed by the placed copies: the texts first seen go as their records are done.
    std::unordered_map<std::string_view, std::uint32_t> keyNumber;
    for (std::string_view key : keys) {
        const Slot slot{0, place(key), static_cast<std::uint32_t>(key.size())};
        keyNumber.emplace(placed(slot), static_cast<std::uint32_t>(block->keys.size()));
        block->keys.push_back(slot);
    }
    keys.clear();
    // Short values (a status, a country, a date, a town) mostly repeat down
    // a list: each is kept once.
    std::unordered_map<std::string_view, std::uint32_t> shared;
    // Per key: the short value it had last (size 0: none yet).
    std::vector<Slot> lastValue(block->keys.size(), Slot{0, 0, 0});
    std::vector<std::uint32_t> lastKeyAt;  // per place in a row: the key number it had last
    auto keyAt = [&](std::size_t at, std::string_view key) {
        if (at < lastKeyAt.size() && placed(block->keys[lastKeyAt[at]]) == key) return lastKeyAt[at];
        const std::uint32_t number = keyNumber.find(key)->second;
        if (at < lastKeyAt.size())
            lastKeyAt[at] = number;
        else
            lastKeyAt.push_back(number);
        return number;
    };
    // Per key: how many of its values were looked up, and how many were new.
    // A key whose values are nearly all new (a number, an amount) is no
    // longer looked up: its values go straight in.
    struct Sharing {
        std::uint32_t looked = 0, fresh = 0;
    };
    std::vector<Sharing> sharing(block->keys.size());
    auto valueAt = [&](std::uint32_t key, std::string_view value) {
        if (value.empty()) return std::uint32_t{0};
        if (value.size() > kSharedUpTo) return place(value);
        Slot& last = lastValue[key];
        if (last.size == value.size() && placed(last) == value) return last.offset;
        Sharing& count = sharing[key];
        if (count.fresh >= kTrialValues && count.fresh * 4 > count.looked * 3) return place(value);
        ++count.looked;
        const auto found = shared.find(value);
        std::uint32_t at = 0;
        if (found != shared.end()) {
            at = found->second;
        } else {
            ++count.fresh;
            at = place(value);
            shared.emplace(std::string_view(block->text.data() + at, value.size()), at);
        }
        last = Slot{0, at, static_cast<std::uint32_t>(value.size())};
        return at;
    };
    for (auto& record : records) {
        const auto first = static_cast<std::uint32_t>(block->slots.size());
        std::size_t at = 0;
        for (const auto& [key, value] : record.entries()) {
            const std::uint32_t number = keyAt(at++, key);
            block->slots.push_back(Slot{number, valueAt(number, value), static_cast<std::uint32_t>(value.size())});
        }
        record.count_ = static_cast<std::uint32_t>(block->slots.size()) - first;
        record.first_ = first;
        std::vector<Entry>().swap(record.entries_);
        record.block_ = block.get();
        record.anchor_ = block;
        record.owned_.reset();
    }
    if (records.size() >= kGiveBackFrom) giveBackLater();
}

}  // namespace carrimo
