// Texts of the footer: the privacy link's label and the locale path of the privacy page.
#pragma once

#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class FooterTexts {
public:
    // Both are looked up by the exact code (US and BR have entries of their own).
    static const std::string& privacyLabel(std::string_view lingua);
    static std::string privacyPath(std::string_view lingua);

    static const SingleTextTable<17>& labelTable();
    static const SingleTextTable<12>& pathTable();
};

}  // namespace carrimo
