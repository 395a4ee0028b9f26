// One vocabulary per language: no cell of a language's column in any text
// table uses a variant that texts/GLOSSARY.md rejects for that language.
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "texts/languages.h"
#include "texts/text_cells.h"

namespace {

// Full Unicode case folding, so accented capitals match too. Folding can change a text's length,
// so offsets found in the result must not be used on the original.
icu::UnicodeString folded(std::string_view text) {
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.foldCase();
    return u;
}

// Whether `text` uses `term` as whole words, ignoring case; a term ending in
// "*" also matches the longer words it begins.
bool uses(std::string_view text, std::string_view term) {
    // The star is cut off before folding, so "tilau*" searches for "tilau" and merely relaxes the
    // check at the word's end.
    const bool prefix = !term.empty() && term.back() == '*';
    if (prefix) term.remove_suffix(1);
    const auto t = folded(text);
    const auto w = folded(term);
    // A hit inside a longer word must not end the search: in "Transports dels ports" the hit at
    // offset 5 is refused and the later one accepted. Hence the restart at the next offset.
    for (int32_t at = t.indexOf(w); at >= 0; at = t.indexOf(w, at + 1)) {
        const int32_t end = at + w.length();
        // Punctuation counts as a word edge, so the apostrophe in "d’expedicions" lets
        // "expedicions" match.
        const bool startsWord = at == 0 || !u_isalnum(t.char32At(at - 1));
        const bool endsWord = prefix || end >= t.length() || !u_isalnum(t.char32At(end));
        if (startsWord && endsWord) return true;
    }
    return false;
}

// One table of the glossary: language code → the items of its row, each
// written between two `mark` characters.
std::map<std::string, std::vector<std::string>> glossaryTable(const std::string& heading, char mark) {
    std::ifstream in(CARRIMO_GLOSSARY);
    std::map<std::string, std::vector<std::string>> out;
    static const std::regex row(R"(^\|\s*([A-Z]{2})\s*\|(.*)\|\s*$)");
    const std::regex quoted(std::string(1, mark) + "([^" + mark + "]+)" + mark);
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## " + heading;
        std::smatch m;
        if (!inSection || !std::regex_match(line, m, row)) continue;
        auto& terms = out[m[1].str()];
        const std::string cells = m[2].str();
        for (auto it = std::sregex_iterator(cells.begin(), cells.end(), quoted); it != std::sregex_iterator(); ++it)
            terms.push_back((*it)[1].str());
    }
    return out;
}

// The "Rejected variants" table: language code → variants.
std::map<std::string, std::vector<std::string>> rejectedVariants() { return glossaryTable("Rejected variants", '`'); }

// The fixed texts that keep a rejected variant: language code → whole cell texts.
std::map<std::string, std::vector<std::string>> keptTexts() {
    return glossaryTable("Fixed texts kept as they stand", '"');
}

bool kept(const std::map<std::string, std::vector<std::string>>& texts, const std::string& code,
          std::string_view text) {
    auto found = texts.find(code);
    return found != texts.end() && std::find(found->second.begin(), found->second.end(), text) != found->second.end();
}

TEST(Glossary, MatchesWholeWordsIgnoringCase) {
    struct Case {
        const char* text;
        const char* term;
        bool used;
    };
    const Case cases[] = {
        {"Nombre de ports", "ports", true},
        {"Transports dels últims 30 dies", "ports", false},
        {"SURT", "surt", true},
        {"Nombre d’expedicions", "expedicions", true},
        {"Tilauksen tilat", "tilau*", true},
        {"Pyynnön tilat", "tilau*", false},
        {"Scegliere il concordato corretto", "il concordato", true},
        {"Scegliere il prezzo concordato corretto", "il concordato", false},
        {"Rekening-courant", "rekening-courant", true},
        {"Ráiteas cuntais", "cuntas", false},
        {"Bestätigte Anfragen", "bestä", false},
    };
    for (const auto& c : cases) EXPECT_EQ(uses(c.text, c.term), c.used) << c.text << " / " << c.term;
}

TEST(Glossary, ListsRejectedVariantsForEveryLanguage) {
    const auto rejected = rejectedVariants();
    for (auto code : carrimo::kColumnCodes) {
        ASSERT_TRUE(rejected.count(std::string(code))) << "no row for " << code;
        // PT needs a row but may leave it empty.
        if (code != "PT") {
            EXPECT_FALSE(rejected.at(std::string(code)).empty()) << code;
        }
    }
}

TEST(Glossary, NoTableUsesARejectedVariant) {
    const auto rejected = rejectedVariants();
    const auto fixed = keptTexts();
    ASSERT_FALSE(rejected.empty());
    for (const auto& cell : carrimo::allTextCells()) {
        const std::string code(carrimo::kColumnCodes[cell.column]);
        const auto found = rejected.find(code);
        if (found == rejected.end() || kept(fixed, code, cell.text)) continue;
        for (const auto& term : found->second)
            EXPECT_FALSE(uses(cell.text, term)) << cell.table << " " << cell.row << " "
                                                << carrimo::kColumnCodes[cell.column] << " uses \"" << term
                                                << "\": " << cell.text;
    }
}

// Every kept text is a whole cell of its language, and still uses a
// rejected variant (otherwise it needs no place in the list).
TEST(Glossary, KeptFixedTextsAreCellsThatUseARejectedVariant) {
    const auto rejected = rejectedVariants();
    const auto fixed = keptTexts();
    ASSERT_TRUE(kept(fixed, "GB", "Biometric login"));
    const auto cells = carrimo::allTextCells();
    for (const auto& [code, texts] : fixed) {
        for (const auto& text : texts) {
            EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const auto& cell) {
                return carrimo::kColumnCodes[cell.column] == code && cell.text == text;
            })) << code << " \"" << text << "\" is no cell of its column";
            const auto& terms = rejected.at(code);
            EXPECT_TRUE(std::any_of(terms.begin(), terms.end(), [&](const auto& t) { return uses(text, t); }))
                << code << " \"" << text << "\" uses no rejected variant";
        }
    }
}

}  // namespace
