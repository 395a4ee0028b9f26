// Texts of exporting a list to a file: the app bar button's tooltip and
// accessible name, the save dialog's title and buttons, and the two outcomes.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class ExportTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 6> kKeys{
        "button", "dialog", "saved", "failed", "save", "cancel"};
    using Key = TextKey<6, kKeys>;

    explicit ExportTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    // "button", "dialog", "saved" (with {file}), "failed" (with {reason}),
    // and the dialog's "save" and "cancel" buttons.
    const std::string& operator[](Key key) const;
    // The saved notice with the file's name.
    std::string saved(std::string_view file) const;
    // The failure notice with the reason the system gave.
    std::string failed(std::string_view reason) const;

    // The constant data, for the table checks.
    static const KeyedTable<6>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
