// A shown list as a CSV file a spreadsheet opens as it is: comma-separated
// with quoting where needed, UTF-8 with a byte-order mark (so the accents
// read right), one header row, CRLF line ends. Cells are typed: dates go out
// as ISO dates, money as exact plain decimals, and text that a spreadsheet
// would take for a formula is defused with an apostrophe (appendCsvText).
//
// A screen hands over its column descriptions and the rows it shows:
//
//     std::vector<CsvColumn<Row>> columns{
//         CsvColumn<Row>::date(texts["date"], "Data_Movimento"),
//         CsvColumn<Row>::text(texts["description"], "Descricao"),
//         CsvColumn<Row>::money(texts["debit"], "Valor_Debito"),
//         {texts["status"], [&](const Row& r) { return CsvCell::text(statusLabel(r)); }},
//     };
//     auto result = exportCsv(path, columns, shownRows);
//     if (!result) notice(texts.failed(result.error));
//
// A row can as well be an index into the screen's own rows (the data table
// hands out the shown indices after its filters): CsvColumn<std::size_t>.
// screens/kit_export.h puts the whole action (button, file chooser, notice)
// on a page.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/record.h"
#include "services/current_account_rows.h"

namespace carrimo {

// One typed cell value.
class CsvCell {
public:
    CsvCell() = default;
    static CsvCell text(std::string value) { return CsvCell(Value(std::in_place_index<0>, std::move(value))); }
    // Text the cell does not own: only for text that outlives the writing
    // (a value of a row being exported).
    static CsvCell borrowedText(std::string_view value) { return CsvCell(Value(std::in_place_index<1>, value)); }
    static CsvCell date(std::chrono::year_month_day day) { return CsvCell(Value(std::in_place_index<2>, day)); }
    // Money in ten-thousandths of the unit (the finance rows' exact values).
    static CsvCell money(Money amount) { return CsvCell(Value(std::in_place_index<3>, std::move(amount))); }

    // A date written by the service ("2025-03-10", "2025-03-10T00:00:00");
    // anything else stays as (guarded) text, so nothing shown is lost.
    static CsvCell serviceDate(std::string_view value);
    // An amount written by the service (financialMoney's rules); a blank one
    // is an empty cell, one that is no amount stays as (guarded) text.
    static CsvCell serviceMoney(std::string_view value);

    // Appends the cell as it goes into the file (quoted where needed).
    void appendTo(std::string& out) const;

private:
    // The last alternative: ten-thousandths that fit 64 bits, read from the
    // service's plain point notation without going through GMP.
    using Value = std::variant<std::string, std::string_view, std::chrono::year_month_day, Money, long>;
    explicit CsvCell(Value v) : value_(std::move(v)) {}
    Value value_;
};

// A row's value under a key, or the empty text.
inline std::string_view csvField(const Record& row, std::string_view key) {
    for (const auto& [k, v] : row.entries())
        if (k == key) return v;
    return {};
}

// A column of the export: its header (in the session language) and how a
// row becomes its cell.
template <class RowT>
struct CsvColumn {
    std::string title;
    std::function<CsvCell(const RowT&)> cell;

    // Columns read straight from a service row's key (an absent key is an
    // empty cell).
    static CsvColumn text(std::string title, std::string key) {
        return {std::move(title),
                [key = std::move(key)](const RowT& r) { return CsvCell::borrowedText(csvField(r, key)); }};
    }
    static CsvColumn date(std::string title, std::string key) {
        return {std::move(title),
                [key = std::move(key)](const RowT& r) { return CsvCell::serviceDate(csvField(r, key)); }};
    }
    static CsvColumn money(std::string title, std::string key) {
        return {std::move(title),
                [key = std::move(key)](const RowT& r) { return CsvCell::serviceMoney(csvField(r, key)); }};
    }
};

// Appends one text field. A spreadsheet would take text for a formula when
// it begins, after blanks (Unicode ones too), with "=", "+", "-", "@" or one
// of their full-width forms. Spreadsheets of many locales split cells at
// ";" (some at tabs), where the quotes of a field that is not first on its
// line are only text, and a line break then starts a row. So an apostrophe goes
// before such a start of the text, before such a start just after a ";", a
// tab or a line break inside it, and before a text that begins with a tab or
// a carriage return. The field is quoted when it holds a comma, a quote, a
// ";", a tab or a line break, or was given an apostrophe.
void appendCsvText(std::string& out, std::string_view text);
// Appends the exact decimal of ten-thousandths: point, at least two decimals,
// the other two only when not zero ("-1234.50", "0.0001", "12.3456").
void appendCsvMoney(std::string& out, const Money& amount);

// Builds the file into `out`: byte-order mark, header row, one line per row,
// CRLF ends. After each line that leaves `out` at `piece` bytes or more,
// `flush(out)` may take the bytes away; it answers false to stop.
template <class RowT, class Flush>
void buildCsv(const std::vector<CsvColumn<RowT>>& columns, const std::vector<RowT>& rows, std::string& out,
              std::size_t piece, Flush&& flush) {
    out += "\xEF\xBB\xBF";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c) out += ',';
        appendCsvText(out, columns[c].title);
    }
    out += "\r\n";
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c) out += ',';
            columns[c].cell(row).appendTo(out);
        }
        out += "\r\n";
        if (out.size() >= piece && !flush(out)) return;
    }
}

// The whole file as one text.
template <class RowT>
std::string csvText(const std::vector<CsvColumn<RowT>>& columns, const std::vector<RowT>& rows) {
    std::string out;
    out.reserve(64 + rows.size() * columns.size() * 16);
    buildCsv(columns, rows, out, std::string::npos, [](std::string&) { return true; });
    return out;
}

// The outcome of writing a file; `error` says what went wrong, with the path.
struct ExportResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

// A file written atomically: the bytes go to a temporary file in the target's
// folder, which commit() flushes to disk and renames over the target. Until
// then the target is untouched; a failure, or dropping the object without
// commit(), removes the temporary file. A file written over an existing one
// keeps that one's permissions; a new file has those the umask leaves.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes (false once anything failed).
    bool write(std::string_view bytes);
    ExportResult commit();

private:
    void fail(const char* what, int error);
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    std::string error_;
};

// Writes the bytes to `path` atomically (see AtomicFile).
ExportResult writeFileAtomically(const std::string& path, std::string_view bytes);

// Writes the CSV of the rows to `path` atomically, in pieces, so a long list
// never sits in memory as a whole.
template <class RowT>
ExportResult exportCsv(const std::string& path, const std::vector<CsvColumn<RowT>>& columns,
                       const std::vector<RowT>& rows) {
    constexpr std::size_t kPiece = 1 << 16;
    AtomicFile file(path);
    std::string piece;
    piece.reserve(kPiece + 4096);
    buildCsv(columns, rows, piece, kPiece, [&](std::string& out) {
        const bool written = file.write(out);
        out.clear();
        return written;
    });
    file.write(piece);
    return file.commit();
}

// The file name a save dialog proposes: the screen's name and the day,
// "Account statement 2026-03-05.csv"; characters that are not allowed in
// file names on common systems become "-".
std::string exportFileName(std::string_view screen, std::chrono::year_month_day day);

// Today in the local time zone, for the default file name.
std::chrono::year_month_day localToday();

}  // namespace carrimo
