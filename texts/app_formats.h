// Numbers and money in the conventions of the user's language: separators,
// minus sign and currency layout, always in euros. Money arrives as whole
// cents in arbitrary-precision integers and never passes through floating
// point; only chart values use ordinary decimal formatting.
#pragma once

#include <gmpxx.h>

#include <string>
#include <string_view>

namespace carrimo {

// The number symbols of one locale, as UTF-8 text.
struct NumberSymbols {
    std::string decimal;   // "," or "."
    std::string grouping;  // ".", ",", U+00A0 or U+202F
    std::string minus;     // "-" or U+2212
};

class AppFormats {
public:
    // `lingua` is a language value in either form ("PT", "pt-PT", ...).
    explicit AppFormats(std::string lingua) : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }

    // Locale of the language written with "_", such as "pt_PT".
    std::string locale() const;

    // The locale's decimal number pattern, such as "#,##0.###".
    std::string decimal() const;

    const NumberSymbols& symbols() const;

    // Whole cents as "1 245,00" in the locale's separators, preceded by its
    // minus sign when `negative`. The sign comes only from the flag: the
    // amount's magnitude is what gets written.
    std::string cents(const mpz_class& amount, bool negative = false) const;

    // The same amount in the locale's euro layout, such as "1 245,00 €" or
    // "€1,245.00", with the sign where the locale's currency pattern puts it.
    std::string euros(const mpz_class& amount, bool negative) const;

    // A value with exactly `digits` fraction digits in the locale's decimal
    // pattern (grouping included).
    std::string number(int digits, double value) const;

    // A ratio (0.5 is half) in the locale's percent format with exactly
    // `fractionDigits` fraction digits.
    std::string percent(double value, int fractionDigits) const;

private:
    std::string lingua_;
};

}  // namespace carrimo
