#include "app/record.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <glib.h>

#include <unordered_map>
#include <unordered_set>

namespace carrimo {

namespace {
constexpr std::size_t kGiveBackFrom = 10000;
constexpr std::size_t kSharedUpTo = 24;

// What the records pointed into (an answer's document: a few times the size
// of its texts) goes once the reading is over, in small pieces the allocator
// keeps unless told: after a long list, those pages go back to the system,
// once, when the loop is idle (after the list is drawn).
void giveBackLater() {
#if defined(__GLIBC__)
    static bool pending = false;
    if (pending) return;
    pending = true;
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
    // as numbers into it, all rows' in one array.
    std::unordered_set<std::string_view> keys;
    std::size_t keyBytes = 0, valueBytes = 0, entries = 0;
    for (const auto& record : records)
        for (const auto& [key, value] : record.entries()) {
            if (keys.insert(key).second) keyBytes += key.size();
            valueBytes += value.size();
            ++entries;
        }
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
    auto valueAt = [&](std::string_view value) {
        if (value.empty()) return std::uint32_t{0};
        if (value.size() > kSharedUpTo) return place(value);
        const auto found = shared.find(value);
        if (found != shared.end()) return found->second;
        const std::uint32_t at = place(value);
        shared.emplace(std::string_view(block->text.data() + at, value.size()), at);
        return at;
    };
    for (auto& record : records) {
        const auto first = static_cast<std::uint32_t>(block->slots.size());
        for (const auto& [key, value] : record.entries())
            block->slots.push_back(
                Slot{keyNumber.find(key)->second, valueAt(value), static_cast<std::uint32_t>(value.size())});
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
