// Texts of the assistant screen.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class ZelviaTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 21> kKeys{
        "title", "welcome", "model",   "fast",  "medium", "question", "send",          "waiting",  "copy",  "edit",
        "like",  "dislike", "comment", "cancel", "save",  "saved",    "clear",         "clearQuestion", "document",
        "error", "demo"};
    using Key = TextKey<21, kKeys>;

    explicit ZelviaTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }

    // Text of one of the 21 keys.
    const std::string& operator[](Key key) const;
    // Text of a key chosen at run time: one of the 21, or "transport" from its own
    // table; the empty text for any other.
    const std::string& lookup(std::string_view key) const;
    // The word after the product name beside the model choice.
    const std::string& transport() const;

    // The constant data, for the table checks.
    static const KeyedTable<21>& table();
    static const NumberedTable<1>& transportTable();

private:
    std::string lingua_;
};

}  // namespace carrimo
