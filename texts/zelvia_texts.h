// Texts of the assistant screen.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class ZelviaTexts {
public:
    explicit ZelviaTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }

    // Text of one of the 21 keys, or of "transport" from its own table.
    std::string_view operator[](std::string_view key) const {
        return key == "transport" ? transport() : table().at(lingua_, key);
    }
    // The word after the product name beside the model choice.
    std::string_view transport() const { return transportTable().at(lingua_, 0); }

    // The constant data, for the table checks.
    static const KeyedTable<21>& table();
    static const NumberedTable<1>& transportTable();

private:
    std::string lingua_;
};

}  // namespace carrimo
