// Language codes, their locales, the offered list, and the lookup rule every
// text table shares.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace carrimo {

// Any language value (tag such as "pt-PT", or code such as "PT") to its
// service language code. Pure; the result is not checked against the list.
std::string languageCode(std::string_view value);

struct Locale {
    std::string_view language;  // "pt"
    std::string_view country;   // "PT"
    std::string tag() const;         // "pt-PT"
    std::string underscored() const;  // "pt_PT"
};

// Locale of a language value (via its code); codes outside the 17 give pt-PT.
Locale localeOf(std::string_view value);

struct OfferedLanguage {
    std::string_view tag;   // "pt-PT"
    std::string_view name;  // "Português"
};
// The 15 languages offered for choice, in settings order.
const std::array<OfferedLanguage, 15>& offeredLanguages();

// The 15 table columns in the one storage order every table of ours uses.
enum class Column : std::size_t { PT, ES, GL, CA, EU, GB, FR, DE, IT, NL, GA, SV, DA, FI, NB };
inline constexpr std::size_t kColumns = 15;
inline constexpr std::array<std::string_view, kColumns> kColumnCodes = {
    "PT", "ES", "GL", "CA", "EU", "GB", "FR", "DE", "IT", "NL", "GA", "SV", "DA", "FI", "NB"};

// How a table reads codes without a column of their own. Most tables read US
// as GB and BR as PT; a few with their own fallback rules read them as PT.
enum class CodeReading { UsAsGbBrAsPt, Exact };

// Column of a language value for numbered and keyed tables: US reads GB,
// BR reads PT (unless `reading` is Exact), and a code without a column reads PT.
std::size_t tableColumn(std::string_view lingua, CodeReading reading = CodeReading::UsAsGbBrAsPt);

// Column index of a code exactly as given (no substitution), or kColumns when none.
std::size_t columnOfCode(std::string_view code);

}  // namespace carrimo
