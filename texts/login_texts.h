// Texts of the sign-in screen.
#pragma once

#include <cstddef>
#include <string>

#include "texts/text_table.h"

namespace carrimo {

class LoginTexts {
public:
    explicit LoginTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    // Positions 0..10: 0 product word, 1 subtitle, 2 user label, 3 password label, 4 show password,
    // 5 hide password, 6 sign in, 7 biometric sign-in, 8 biometric reason, 9 biometric failure,
    // 10 empty fields.
    const std::string& operator[](std::size_t n) const;

    // The rows by name.
    const std::string& productWord() const { return (*this)[0]; }
    const std::string& subtitle() const { return (*this)[1]; }
    const std::string& userLabel() const { return (*this)[2]; }
    const std::string& passwordLabel() const { return (*this)[3]; }
    const std::string& showPassword() const { return (*this)[4]; }
    const std::string& hidePassword() const { return (*this)[5]; }
    const std::string& signIn() const { return (*this)[6]; }
    const std::string& biometricSignIn() const { return (*this)[7]; }
    const std::string& biometricReason() const { return (*this)[8]; }
    const std::string& biometricFailed() const { return (*this)[9]; }
    const std::string& emptyFields() const { return (*this)[10]; }

    // Error after any failed sign-in; languages without an entry (US, BR, others) get the fallback.
    const std::string& failed() const;
    // Label of the test button, same rule.
    const std::string& test() const;

    const std::string& lingua() const { return lingua_; }

    static const NumberedTable<11>& table();
    static const SingleTextTable<15>& failedTable();
    static const SingleTextTable<15>& testTable();

private:
    std::string lingua_;
};

}  // namespace carrimo
