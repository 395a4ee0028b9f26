// Texts of repeating an earlier request ("request again") and of printing a
// screen: the action's name, what the user sees when no or several agreed
// prices serve the lane, and the printed page's header and footer.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class AgainTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 8> kKeys{
        "requestAgain", "noPrice", "severalPrices", "print", "page", "printedOn", "printFailed", "filters"};
    using Key = TextKey<8, kKeys>;

    explicit AgainTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& operator[](Key key) const;
    // "noPrice" and "severalPrices" with the lane ("Lisboa → Porto (Paletes)").
    std::string noPrice(std::string_view lane) const;
    std::string severalPrices(std::string_view lane) const;
    // "Página 2 de 7".
    std::string page(std::size_t page, std::size_t pages) const;
    std::string printedOn(std::string_view date) const;
    std::string printFailed(std::string_view reason) const;
    std::string filters(std::string_view filters) const;

    // The constant data, for the table checks.
    static const KeyedTable<8>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
