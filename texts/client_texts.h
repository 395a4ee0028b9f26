// Shared texts of the signed-in part: screen and menu names, home summary
// labels and the common words of the transport and request lists.
#pragma once

#include <string>
#include <string_view>

#include "texts/request_texts.h"
#include "texts/text_table.h"

namespace carrimo {

class ClientTexts {
public:
    explicit ClientTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    // Text of one of the 53 keys in this language.
    std::string operator[](std::string_view key) const;

    const std::string& lingua() const { return lingua_; }

    // The request texts in the same language.
    RequestTexts request() const { return RequestTexts(lingua_); }

    // The constant data, for the table checks.
    static const KeyedTable<54>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
