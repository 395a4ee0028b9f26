// Texts of exporting a list to a file: the app bar button's tooltip and
// accessible name, the save dialog's title and buttons, and the two outcomes.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class ExportTexts {
public:
    explicit ExportTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    // "button", "dialog", "saved" (with {file}), "failed" (with {reason}),
    // and the dialog's "save" and "cancel" buttons.
    std::string_view operator[](std::string_view key) const { return table().at(lingua_, key); }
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
