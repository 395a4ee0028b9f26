/*
 * Reduces a language value to a short upper-case code, then turns that code into a locale or a
 * text-table column. Both routes start at languageCode, so a spelling handled there reaches
 * locales and tables alike. A code that finds no match falls back to Portuguese in either route.
 * replaceAll stands apart from this and serves text substitution.
 */
#include "texts/languages.h"

#include <algorithm>

#include "texts/text_table.h"

namespace carrimo {

namespace {

struct CodeLocale {
    std::string_view code;
    Locale locale;
};

const std::array<CodeLocale, 17> kLocales = {{
    {"PT", {"pt", "PT"}}, {"ES", {"es", "ES"}}, {"GL", {"gl", "ES"}}, {"EU", {"eu", "ES"}},
    {"CA", {"ca", "ES"}}, {"GB", {"en", "GB"}}, {"FR", {"fr", "FR"}}, {"DE", {"de", "DE"}},
    {"IT", {"it", "IT"}}, {"NL", {"nl", "NL"}}, {"GA", {"ga", "IE"}}, {"SV", {"sv", "SE"}},
    {"DA", {"da", "DK"}}, {"FI", {"fi", "FI"}}, {"NB", {"nb", "NO"}}, {"US", {"en", "US"}},
    {"BR", {"pt", "BR"}},
}};

const std::array<OfferedLanguage, 15> kOffered = {{
    {"pt-PT", "Português"}, {"es-ES", "Castellano"}, {"gl-ES", "Galego"},   {"eu-ES", "Euskara"},
    {"ca-ES", "Català"},    {"en-GB", "English"},    {"fr-FR", "Français"}, {"de-DE", "Deutsch"},
    {"it-IT", "Italiano"},  {"nl-NL", "Nederlands"}, {"ga-IE", "Gaeilge"},  {"sv-SE", "Svenska"},
    {"da-DK", "Dansk"},     {"fi-FI", "Suomi"},      {"nb-NO", "Norsk bokmål"},
}};

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::string languageCode(std::string_view value) {
    std::string s(value);
    for (auto& ch : s) {
        if (ch == '_') ch = '-';
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    // Regional forms are tested before the general cut at the hyphen: "es-CA" must give CA, though
    // the cut alone would give ES. "en_US" gives US, and a value starting with EN but without US
    // in it gives GB.
    if (startsWith(s, "EN")) return s.find("US") != std::string::npos ? "US" : "GB";
    if (s == "ES-CA" || startsWith(s, "CA")) return "CA";
    if (s == "ES-GL" || s == "ES-GA" || startsWith(s, "GL")) return "GL";
    if (s == "EK" || s == "ES-EK" || startsWith(s, "EU")) return "EU";
    if (s.empty()) return "PT";
    return s.substr(0, s.find('-'));
}

std::string Locale::tag() const { return std::string(language) + "-" + std::string(country); }
std::string Locale::underscored() const { return std::string(language) + "_" + std::string(country); }

Locale localeOf(std::string_view value) {
    auto code = languageCode(value);
    for (const auto& l : kLocales)
        if (l.code == code) return l.locale;
    // The fallback relies on PT staying first in kLocales.
    return kLocales[0].locale;
}

const std::array<OfferedLanguage, 15>& offeredLanguages() { return kOffered; }

std::size_t columnOfCode(std::string_view code) {
    auto it = std::find(kColumnCodes.begin(), kColumnCodes.end(), code);
    return static_cast<std::size_t>(it - kColumnCodes.begin());
}

std::size_t tableColumn(std::string_view lingua, CodeReading reading) {
    auto code = languageCode(lingua);
    // Substitution must precede the lookup, since US and BR have no column: "en-US" becomes GB,
    // column 5, but with Exact it ends at PT, column 0.
    if (reading == CodeReading::UsAsGbBrAsPt) {
        if (code == "US") code = "GB";
        if (code == "BR") code = "PT";
    }
    auto c = columnOfCode(code);
    return c < kColumns ? c : static_cast<std::size_t>(Column::PT);
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    // An empty pattern would match at the same position forever.
    if (from.empty()) return std::string(text);
    std::size_t pos = 0;
    while (true) {
        auto hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // The search resumes after the match in the source, so inserted text is not scanned again:
        // "a" to "aa" turns "aba" into "aabaa".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace carrimo
