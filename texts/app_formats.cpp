/*
 * Turns whole-cent amounts and doubles into UTF-8 text for the user's language. ICU data is read
 * for all locales at once, on the first call that needs it: load takes each locale's symbols, its
 * decimal pattern and the text its euro layout puts around an amount, and dataOf finds the record
 * for a language value. Money is then built by plain string assembly from that cached data,
 * without a formatter. number and percent take only the locale name from the record and open a
 * fresh ICU formatter on each call. ICU errors surface as std::runtime_error.
 */
#include "texts/app_formats.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <array>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "texts/languages.h"

namespace carrimo {

namespace {

// Where ICU 72's CLDR data differs from the layouts our users expect, ours
// win. Checked against ICU 72 for all 17 locales: separators and minus signs
// all agree (U+2212 for eu, fi, sv, nb; U+202F grouping for fr; U+00A0 for
// pt-PT, fi, sv, nb); the only difference is nb-NO's currency layout, which
// ICU writes "€ 1,00" and we write "1,00 €" (number, no-break space, €).
// pt-BR keeps ICU's own layout ("€ 1,00", "." grouping).
struct CurrencyOverride {
    std::string_view locale;
    std::string_view pattern;  // UTF-8 ICU pattern
};
// In an ICU pattern U+00A4 is the placeholder for the currency symbol, which load sets to the euro
// sign. With no negative part in the pattern, ICU derives the negative form by putting the minus
// sign in front.
constexpr std::array<CurrencyOverride, 1> kCurrencyOverrides = {{
    {"nb_NO", "#,##0.00\u00A0\u00A4"},
}};

// PT has to stay first: allLocales keeps this order and dataOf falls back to the front record.
constexpr std::array<std::string_view, 17> kCodes = {"PT", "ES", "GL", "CA", "EU", "GB", "FR", "DE", "IT",
                                                     "NL", "GA", "SV", "DA", "FI", "NB", "US", "BR"};

using Formatter = std::unique_ptr<UNumberFormat, decltype(&unum_close)>;

std::string toUtf8(const UChar* text, int32_t length) {
    // One UTF-16 unit needs at most three UTF-8 bytes, as the euro sign does, and a surrogate pair
    // needs four for its two units. The extra byte leaves room for ICU's terminator; resize later
    // cuts the string to what was written.
    std::string out(static_cast<std::size_t>(length) * 3 + 1, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written, text, length, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU text conversion failed");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::u16string toUtf16(std::string_view text) {
    // UTF-8 text never needs more UTF-16 units than it has bytes, so its size plus a terminator is
    // enough.
    std::u16string out(text.size() + 1, u'\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &written, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU text conversion failed");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

Formatter openFormat(UNumberFormatStyle style, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    Formatter format(unum_open(style, nullptr, 0, locale.c_str(), nullptr, &status), &unum_close);
    // U_FAILURE ignores warnings, so a locale that ICU serves from fallback data still opens.
    if (U_FAILURE(status) || !format) throw std::runtime_error("ICU number format unavailable for " + locale);
    return format;
}

std::string symbolOf(const UNumberFormat* format, UNumberFormatSymbol symbol) {
    UChar buffer[32];
    UErrorCode status = U_ZERO_ERROR;
    // A symbol longer than the buffer is reported as an overflow error and throws, so no truncated
    // text gets through. The returned length is passed on, so the result does not depend on a
    // terminator.
    int32_t length = unum_getSymbol(format, symbol, buffer, 32, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU symbol unavailable");
    return toUtf8(buffer, length);
}

std::string patternOf(const UNumberFormat* format) {
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    // Passing false asks for the pattern in its standard characters, "," for grouping and "." for
    // decimals, whatever separators the locale displays.
    int32_t length = unum_toPattern(format, false, buffer, 128, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU pattern unavailable");
    return toUtf8(buffer, length);
}

std::string formatDouble(const UNumberFormat* format, double value) {
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = unum_formatDouble(format, value, buffer, 128, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU formatting failed");
    return toUtf8(buffer, length);
}

// The text around the amount in the locale's euro layout: formatting 1 (or
// -1) and cutting at the first "1[.,]00" leaves the symbol, spaces and sign.
struct Layout {
    std::string prefix;
    std::string suffix;
};

Layout layoutOf(const std::string& formatted) {
    // Positions are bytes, which is fine in UTF-8 because no byte of a multi-byte character equals
    // an ASCII one. For "1,00 €" the match is at 0, so the prefix is empty and the suffix is the
    // space and the symbol. Writing the bound as i + 4 avoids unsigned wraparound on short text.
    for (std::size_t i = 0; i + 4 <= formatted.size(); ++i) {
        if (formatted[i] == '1' && (formatted[i + 1] == '.' || formatted[i + 1] == ',') && formatted[i + 2] == '0' &&
            formatted[i + 3] == '0')
            return {formatted.substr(0, i), formatted.substr(i + 4)};
    }
    throw std::runtime_error("unexpected currency layout: " + formatted);
}

struct LocaleData {
    std::string language;
    std::string country;
    std::string name;  // "pt_PT"
    NumberSymbols symbols;
    std::string decimalPattern;
    Layout positive;
    Layout negative;
};

LocaleData load(const Locale& locale) {
    LocaleData data;
    data.language = std::string(locale.language);
    data.country = std::string(locale.country);
    data.name = locale.underscored();

    auto decimal = openFormat(UNUM_DECIMAL, data.name);
    data.symbols.decimal = symbolOf(decimal.get(), UNUM_DECIMAL_SEPARATOR_SYMBOL);
    data.symbols.grouping = symbolOf(decimal.get(), UNUM_GROUPING_SEPARATOR_SYMBOL);
    data.symbols.minus = symbolOf(decimal.get(), UNUM_MINUS_SIGN_SYMBOL);
    data.decimalPattern = patternOf(decimal.get());

    auto currency = openFormat(UNUM_CURRENCY, data.name);
    // One status serves all the calls below: ICU functions do nothing once it holds an error, so
    // the single check further down catches a failure in any of them.
    UErrorCode status = U_ZERO_ERROR;
    for (const auto& o : kCurrencyOverrides) {
        if (o.locale != data.name) continue;
        auto pattern = toUtf16(o.pattern);
        unum_applyPattern(currency.get(), false, reinterpret_cast<const UChar*>(pattern.data()),
                          static_cast<int32_t>(pattern.size()), nullptr, &status);
    }
    static const UChar kEur[] = u"EUR";
    // The locale's own currency may be another one, such as the dollar for en_US, so both code and
    // symbol are forced to the euro.
    unum_setTextAttribute(currency.get(), UNUM_CURRENCY_CODE, kEur, 3, &status);
    static const UChar kEuro[] = u"€";
    unum_setSymbol(currency.get(), UNUM_CURRENCY_SYMBOL, kEuro, 1, &status);
    // layoutOf searches for a 1 with exactly two zeros after the separator, so the fraction digits
    // are fixed before the samples are formatted.
    unum_setAttribute(currency.get(), UNUM_MIN_FRACTION_DIGITS, 2);
    unum_setAttribute(currency.get(), UNUM_MAX_FRACTION_DIGITS, 2);
    if (U_FAILURE(status)) throw std::runtime_error("ICU currency format unavailable for " + data.name);
    data.positive = layoutOf(formatDouble(currency.get(), 1.0));
    data.negative = layoutOf(formatDouble(currency.get(), -1.0));
    return data;
}

// Loaded once for every locale a language value can map to; read-only after.
const std::vector<LocaleData>& allLocales() {
    // The language guarantees that this runs once even with concurrent first callers. If a load
    // throws, nothing is kept and the next call tries again.
    static const std::vector<LocaleData> all = [] {
        std::vector<LocaleData> v;
        v.reserve(kCodes.size());
        for (auto code : kCodes) v.push_back(load(localeOf(code)));
        return v;
    }();
    return all;
}

const LocaleData& dataOf(std::string_view lingua) {
    auto locale = localeOf(lingua);
    const auto& all = allLocales();
    // Both parts are compared because language alone would not tell pt_PT from pt_BR.
    for (const auto& d : all)
        if (d.language == locale.language && d.country == locale.country) return d;
    return all.front();
}

// Decimal digits of a non-negative integer.
std::string digitsOf(const mpz_class& value) {
    if (mpz_fits_ulong_p(value.get_mpz_t())) {
        // The longest 64-bit value has 20 digits, so to_chars cannot run out of room. Larger
        // values take the slower GMP conversion below.
        char buffer[24];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, mpz_get_ui(value.get_mpz_t())).ptr;
        return std::string(buffer, end);
    }
    return value.get_str(10);
}

}  // namespace

std::string AppFormats::locale() const { return localeOf(lingua_).underscored(); }

std::string AppFormats::decimal() const { return dataOf(lingua_).decimalPattern; }

const NumberSymbols& AppFormats::symbols() const { return dataOf(lingua_).symbols; }

std::string AppFormats::cents(const mpz_class& amount, bool negative) const {
    const auto& s = dataOf(lingua_).symbols;
    mpz_class magnitude = abs(amount);
    mpz_class whole;
    mpz_class rest;
    // The magnitude is non-negative, so the remainder lies between 0 and 99. An amount of 124505
    // gives whole 1245 and rest 5.
    mpz_fdiv_qr_ui(whole.get_mpz_t(), rest.get_mpz_t(), magnitude.get_mpz_t(), 100);
    const std::string digits = digitsOf(whole);
    const unsigned long fraction = mpz_get_ui(rest.get_mpz_t());

    std::string out;
    // An upper bound: six digits count two separators although only one is written.
    out.reserve(s.minus.size() + digits.size() + (digits.size() / 3) * s.grouping.size() + s.decimal.size() + 2);
    if (negative) out += s.minus;
    // A separator before every group of three digits counted from the right,
    // never at the start.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For "1245" the test holds at i = 1, where three digits remain, giving "1.245" with a dot
        // as separator. Without i > 0, "245" would start with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += s.grouping;
        out += digits[i];
    }
    out += s.decimal;
    // Both digits are always written, so a rest of 5 becomes "05".
    out += static_cast<char>('0' + fraction / 10);
    out += static_cast<char>('0' + fraction % 10);
    return out;
}

std::string AppFormats::euros(const mpz_class& amount, bool negative) const {
    const auto& d = dataOf(lingua_);
    const auto& layout = negative ? d.negative : d.positive;
    // The sign is already in the negative layout's prefix or suffix, so cents is called without
    // the flag; passing it would write the sign twice.
    return layout.prefix + cents(amount) + layout.suffix;
}

std::string AppFormats::number(int digits, double value) const {
    auto format = openFormat(UNUM_DECIMAL, dataOf(lingua_).name);
    unum_setAttribute(format.get(), UNUM_MIN_FRACTION_DIGITS, digits);
    unum_setAttribute(format.get(), UNUM_MAX_FRACTION_DIGITS, digits);
    // ICU rounds half to even by default, so 0.125 with two digits ends in 12, not 13.
    return formatDouble(format.get(), value);
}

std::string AppFormats::percent(double value, int fractionDigits) const {
    auto format = openFormat(UNUM_PERCENT, dataOf(lingua_).name);
    unum_setAttribute(format.get(), UNUM_MIN_FRACTION_DIGITS, fractionDigits);
    unum_setAttribute(format.get(), UNUM_MAX_FRACTION_DIGITS, fractionDigits);
    // The percent style multiplies by 100 itself: 0.125 with one digit shows 12.5 and the percent
    // sign.
    return formatDouble(format.get(), value);
}

}  // namespace carrimo
