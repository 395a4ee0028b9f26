// The CSV writer: whatever the cells hold, a strict RFC 4180 reader gets back
// exactly the cells written (text with only the formula guard's apostrophes
// added, money as plain numbers, dates as ISO dates), and no piece of a text
// cell a spreadsheet may read as a cell of its own starts, after blanks, with
// an unguarded formula character.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/csv_export.h"

namespace {

using carrimo::CsvCell;
using carrimo::CsvColumn;

[[noreturn]] void fail() { std::abort(); }

// One record per line, CRLF after each, fields quoted with "" for a quote or
// unquoted without any of , " CR LF. Anything else is refused. `quoted`
// tells, per field, whether it was quoted.
bool readCsv(std::string_view s, std::vector<std::vector<std::string>>& records,
             std::vector<std::vector<bool>>& quoted) {
    if (s.substr(0, 3) != "\xEF\xBB\xBF") return false;
    s.remove_prefix(3);
    while (!s.empty()) {
        std::vector<std::string> record;
        std::vector<bool> wasQuoted;
        for (;;) {
            std::string field;
            const bool q = !s.empty() && s[0] == '"';
            if (q) {
                s.remove_prefix(1);
                for (;;) {
                    if (s.empty()) return false;
                    if (s[0] == '"') {
                        if (s.size() > 1 && s[1] == '"') {
                            field += '"';
                            s.remove_prefix(2);
                            continue;
                        }
                        s.remove_prefix(1);
                        break;
                    }
                    field += s[0];
                    s.remove_prefix(1);
                }
            } else {
                while (!s.empty() && s[0] != ',' && s[0] != '\r' && s[0] != '\n') {
                    if (s[0] == '"') return false;
                    field += s[0];
                    s.remove_prefix(1);
                }
            }
            record.push_back(std::move(field));
            wasQuoted.push_back(q);
            if (s.empty()) return false;  // every record ends with CRLF
            if (s[0] == ',') {
                s.remove_prefix(1);
                continue;
            }
            if (s.substr(0, 2) != "\r\n") return false;
            s.remove_prefix(2);
            break;
        }
        records.push_back(std::move(record));
        quoted.push_back(std::move(wasQuoted));
    }
    return true;
}

// The code point at s[i] and its length (a lone byte for invalid UTF-8).
char32_t codePoint(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned c = b(0);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        length = 1;
        return 0xFFFD;
    }
    char32_t v = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        v = (v << 6) | (b(k) & 0x3F);
    }
    // Overlong forms and surrogates are no characters: a reader shows U+FFFD.
    if ((n == 2 && v < 0x80) || (n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
        (v >= 0xD800 && v <= 0xDFFF)) {
        length = 1;
        return 0xFFFD;
    }
    length = n;
    return v;
}

bool isBlank(char32_t c) {
    return c == 0x20 || c == 0x0B || c == 0x0C || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x2060 ||
           c == 0x3000 || c == 0xFEFF;
}

bool isFormula(char32_t c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == 0xFF1D || c == 0xFF0B || c == 0xFF0D || c == 0xFF20;
}

bool isBreak(char c) { return c == ';' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the text from i on, after blanks, starts with a formula character.
bool formulaFrom(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        std::size_t n = 0;
        const char32_t c = codePoint(s, i, n);
        if (isFormula(c)) return true;
        if (!isBlank(c)) return false;
        i += n;
    }
    return false;
}

// A text cell read back: the text written, with apostrophes only where a
// piece starts a formula (or the text starts with a tab or a carriage
// return), and no piece left starting a formula.
bool textReadsBack(std::string_view original, std::string_view read) {
    std::size_t j = 0;
    for (std::size_t k = 0; k <= original.size(); ++k) {
        const bool pieceStart = k == 0 || isBreak(original[k - 1]);
        const bool wanted = pieceStart && (formulaFrom(original, k) ||
                                           (k == 0 && !original.empty() && (original[0] == '\t' || original[0] == '\r')));
        if (wanted) {
            if (j >= read.size() || read[j] != '\'') return false;
            ++j;
        }
        if (k == original.size()) break;
        if (j >= read.size() || read[j] != original[k]) return false;
        ++j;
    }
    if (j != read.size()) return false;
    for (std::size_t p = 0; p <= read.size(); ++p)
        if ((p == 0 || isBreak(read[p - 1])) && formulaFrom(read, p)) return false;
    return true;
}

bool digitsOnly(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "-1234.50", "0.0001": a plain number, never a formula.
bool plainNumber(std::string_view s) {
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    const auto point = s.find('.');
    if (point == std::string_view::npos) return false;
    const auto decimals = s.substr(point + 1);
    return digitsOnly(s.substr(0, point)) && digitsOnly(decimals) && decimals.size() >= 2 && decimals.size() <= 4;
}

bool isoDate(std::string_view s) {
    return s.size() == 10 && s[4] == '-' && s[7] == '-' && digitsOnly(s.substr(0, 4)) && digitsOnly(s.substr(5, 2)) &&
           digitsOnly(s.substr(8, 2));
}

enum class Kind { Text, Money, Date };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t width = 1 + data[0] % 4;
    Kind kinds[4];
    for (std::size_t c = 0; c < 4; ++c) {
        const unsigned k = (data[1] >> (2 * c)) & 3;
        kinds[c] = k == 2 ? Kind::Money : k == 3 ? Kind::Date : Kind::Text;
    }
    // Cells separated by 0x1F, filled line by line: the first line is the header.
    std::vector<std::string> cells(1);
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] == 0x1F)
            cells.emplace_back();
        else
            cells.back() += static_cast<char>(data[i]);
    }
    while (cells.size() % width) cells.emplace_back();
    const std::size_t lines = cells.size() / width;
    std::vector<std::size_t> rows;
    for (std::size_t r = 1; r < lines; ++r) rows.push_back(r);

    std::vector<CsvColumn<std::size_t>> columns;
    for (std::size_t c = 0; c < width; ++c) {
        const Kind kind = kinds[c];
        columns.push_back({cells[c], [&cells, width, c, kind](std::size_t r) {
                               const std::string& v = cells[r * width + c];
                               if (kind == Kind::Money) return CsvCell::serviceMoney(v);
                               if (kind == Kind::Date) return CsvCell::serviceDate(v);
                               return CsvCell::borrowedText(v);
                           }});
    }
    const std::string out = carrimo::csvText(columns, rows);

    std::vector<std::vector<std::string>> records;
    std::vector<std::vector<bool>> quoted;
    if (!readCsv(out, records, quoted) || records.size() != lines) fail();
    for (std::size_t r = 0; r < lines; ++r) {
        if (records[r].size() != width) fail();
        for (std::size_t c = 0; c < width; ++c) {
            const std::string& original = cells[r * width + c];
            const std::string& read = records[r][c];
            // A ";" or a tab outside quotes would split the cell in many locales.
            if (!quoted[r][c] && read.find_first_of(";\t") != std::string::npos) fail();
            const Kind kind = r == 0 ? Kind::Text : kinds[c];
            if (kind == Kind::Text) {
                if (!textReadsBack(original, read)) fail();
            } else if (kind == Kind::Money) {
                bool blank = true;
                for (char ch : original) blank = blank && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n');
                if (!(blank ? read.empty() : plainNumber(read) || textReadsBack(original, read))) fail();
            } else {
                if (!(isoDate(read) || textReadsBack(original, read))) fail();
            }
        }
    }
    return 0;
}
