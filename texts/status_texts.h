// Labels of transport states: recognises the carrier's free-text status
// description among a fixed vocabulary and shows it in the user's language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/record.h"
#include "texts/text_table.h"

namespace carrimo {

class StatusTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 6> kKeys{
        "confirmed", "planned", "pending", "inProgress", "completed", "cancelled"};
    using Key = TextKey<6, kKeys>;

    explicit StatusTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }

    // Label of a canonical key ("confirmed", "planned", "pending", "inProgress",
    // "completed", "cancelled") in this language.
    const std::string& operator[](Key key) const;
    // Label of a canonical key chosen at run time; the empty text for any other key.
    const std::string& lookup(std::string_view key) const;

    // Display label of a transport row, from its "Estado_Descricao" and "Estado".
    std::string label(const Row& row) const;

    // The canonical key a description names (transport words first, then the
    // labels of every language), or nothing when it is outside the vocabulary.
    static std::optional<std::string_view> keyOf(std::string_view description);

    // Trimmed, fully lower-cased, with the Portuguese accents folded; every
    // comparison of descriptions uses this form.
    static std::string normalized(std::string_view text);

    // Normalized label of every language to its canonical key, built once.
    static const std::unordered_map<std::string, std::string_view>& _translatedKeys();

    // The constant label data, for the table checks.
    static const KeyedTable<6>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
