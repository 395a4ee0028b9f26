// Texts of the profile change screen; its keys double as the failure codes
// of the profile service, so a failure is shown by looking its code up.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class EntityProfileTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 27> kKeys{
        "title",       "explain",    "pending",   "sent",       "send",          "loadError",
        "saveError",   "readOnly",   "shared",    "empty",      "invalid",       "conflict",
        "address",     "contact",    "name",      "Morada1",    "Numero",        "Morada2",
        "Localidade",  "Codigo_Postal", "Descricao_Postal", "phone", "mobile",   "email",
        "extension",   "demo",       "noChanges"};
    using Key = TextKey<27, kKeys>;

    explicit EntityProfileTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }

    // Text of one of the 27 keys. No US or BR column and no US-to-GB step:
    // those codes, like any code without a column, read PT.
    const std::string& operator[](Key key) const;
    // Text of a key chosen at run time (a field's label key, a failure code); the
    // empty text for a key not in the list.
    const std::string& lookup(std::string_view key) const;

    // The constant data, for the table checks.
    static const KeyedTable<27>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
