// Texts of the profile change screen; its keys double as the failure codes
// of the profile service, so a failure is shown by looking its code up.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class EntityProfileTexts {
public:
    explicit EntityProfileTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }

    // Text of one of the 27 keys. No US or BR column and no US-to-GB step:
    // those codes, like any code without a column, read PT.
    std::string_view operator()(std::string_view key) const { return table().at(lingua_, key, CodeReading::Exact); }

    // The constant data, for the table checks.
    static const KeyedTable<27>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
