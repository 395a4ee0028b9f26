// Texts of the transport-request screens, borrowed by other screens too, and
// the usual way of turning a language value into a locale.
#pragma once

#include <string>
#include <string_view>

#include "texts/languages.h"
#include "texts/text_table.h"

namespace carrimo {

class RequestTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 45> kKeys{
        "title",          "newTransport", "combinedPrices", "agreedPrice",     "origin",      "destination",
        "cargo",          "price",        "name",           "phone",           "quantity",    "freights",
        "guide",          "transport",    "date",           "cancel",          "confirm",     "confirmRequest",
        "confirmation",   "draft",        "back",           "positive",        "integer",     "unconfirmed",
        "demo",           "required",     "saved",          "timeout",         "error",       "terms",
        "retry",          "empty",        "noResults",      "clear",           "search",      "searchHint",
        "all",            "exceptional",  "exceptionalInfo", "choose",         "count",       "refresh",
        "confirmed",      "dateError",    "readError"};
    using Key = TextKey<45, kKeys>;

    explicit RequestTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }
    // Service language code of `lingua`.
    std::string code() const { return languageCode(lingua_); }

    // Text of one of the 45 keys in this language.
    const std::string& operator[](Key key) const;
    // Text of a key chosen at run time (a field's, a screen's title); the empty text for a key not in the list.
    const std::string& lookup(std::string_view key) const;

    // The key's text with every "{id}" replaced by `id`, verbatim.
    std::string withId(std::string_view key, std::string_view id) const;
    // The "count" text with "{shown}" and "{total}" filled in.
    std::string count(long long shown, long long total) const;

    // Locale of the language; the screens build their toolkit override from it.
    Locale locale() const { return localeOf(lingua_); }

    // The constant data, for the table checks.
    static const KeyedTable<45>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
