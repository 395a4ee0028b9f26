// Texts of the settings screen.
#pragma once

#include <cstddef>
#include <string>

#include "texts/text_table.h"

namespace carrimo {

class ClientSettingsTexts {
public:
    explicit ClientSettingsTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    // Positions 0..7: 0 save, 1 language heading, 2/3 biometric switch title and subtitle,
    // 4/5 automatic switch title and subtitle, 6/7 updates switch title and subtitle.
    const std::string& operator[](std::size_t n) const;

    // The rows by name.
    const std::string& save() const { return (*this)[0]; }
    const std::string& languageHeading() const { return (*this)[1]; }
    const std::string& biometricTitle() const { return (*this)[2]; }
    const std::string& biometricSubtitle() const { return (*this)[3]; }
    const std::string& automaticTitle() const { return (*this)[4]; }
    const std::string& automaticSubtitle() const { return (*this)[5]; }
    const std::string& updatesTitle() const { return (*this)[6]; }
    const std::string& updatesSubtitle() const { return (*this)[7]; }

    const std::string& lingua() const { return lingua_; }

    static const NumberedTable<8>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
