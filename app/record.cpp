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
    // The keys each once (a list's rows share their few keys), then every
    // value, in one block sized before the first text is copied, so that no
    // view into it moves.
    std::unordered_set<std::string_view> keys;
    std::size_t keyBytes = 0, valueBytes = 0;
    for (const auto& record : records)
        for (const auto& [key, value] : record.entries_) {
            if (keys.insert(key).second) keyBytes += key.size();
            valueBytes += value.size();
        }
    auto block = std::make_shared<std::string>();
    block->reserve(keyBytes + valueBytes);
    auto place = [&block](std::string_view text) {
        const std::size_t at = block->size();
        block->append(text);
        return RecordText(std::string_view(block->data() + at, text.size()));
    };
    // Keyed by the placed copies: the texts first seen go as their records are done.
    std::unordered_map<std::string_view, RecordText> placed;
    for (std::string_view key : keys) {
        const RecordText copy = place(key);
        placed.emplace(copy, copy);
    }
    keys.clear();
    // Short values (a status, a country, a date, a town) mostly repeat down
    // a list: each is kept once. Keyed by the placed copies, as the keys.
    std::unordered_map<std::string_view, RecordText> values;
    auto shared = [&](std::string_view value) {
        const auto found = values.find(value);
        if (found != values.end()) return found->second;
        const RecordText copy = place(value);
        values.emplace(copy, copy);
        return copy;
    };
    for (auto& record : records) {
        for (auto& [key, value] : record.entries_) {
            key = placed.find(key)->second;
            value = value.empty() ? RecordText() : value.size() <= kSharedUpTo ? shared(value) : place(value);
        }
        if (record.entries_.capacity() > record.entries_.size()) record.entries_.shrink_to_fit();
        record.anchor_ = block;
        record.owned_.reset();
    }
    if (records.size() >= kGiveBackFrom) giveBackLater();
}

}  // namespace carrimo
