// Find anything: one index over the references of a signed-in customer
// (transports, requests, finance documents) and the search a keystroke runs
// over it. Pure rules, no widget: the texts are normalised once when rows
// arrive, so a keystroke is one pass of byte comparisons over one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/record.h"
#include "services/calendar_date.h"

namespace carrimo {

enum class FindKind : std::uint8_t { Transport, Request, Document };
inline constexpr std::size_t kFindKinds = 3;

// The word of a kind in identity keys: "transport", "request", "document".
std::string_view findKindWord(FindKind kind);

// What a match was found in.
enum class FindField : std::uint8_t { Number, Guide, Cmr, Plate, Place, Company, Cargo, Description };

// The text the search compares: the lists' own lower-casing (lowerCased),
// accents dropped ("Évora" gives "evora"), runs of blanks made one blank and
// blanks at the ends cut. A text that is not UTF-8 is lower-cased byte by
// byte in ASCII only.
std::string findNormalised(std::string_view text);

// What a typed query searches for: findNormalised, and a leading "#" (with
// blanks after it) dropped, as people write a transport number "#4711".
std::string findNeedle(std::string_view query);

// The fields of a row of each kind, in the order a match is reported:
// transports from the history ("Agenda"; "Guia_Transporte"; "Guia_Remessa";
// "Chave", "Reboque", "Reboque2"; "Cidade_Origem", "Cidade_Destino";
// "Nome_Origem", "Nome_Destino"; "Tipo_Carga_Descricao"), requests
// ("Pedido"; "Cidade_Origem", "Cidade_Destino", "Nome_Origem",
// "Nome_Destino") and finance documents ("Documento"; "Descricao").
struct FindFieldSource {
    FindField field;
    std::string_view key;
};
const std::vector<FindFieldSource>& findFields(FindKind kind);

// A match: the entry, the field and where in that field's own text (as the
// row holds it, in bytes) the search stands, for highlighting.
struct FindHit {
    std::size_t entry = 0;
    FindField field = FindField::Number;
    std::size_t start = 0;   // bytes into the field's original text
    std::size_t length = 0;  // bytes
    bool exactNumber = false;
    // The text of the field the match stands in (a kind may have two fields
    // of one kind: a transport's origin and destination are both places).
    std::string_view text;
};

struct FindResults {
    // Per kind (indexed by FindKind), best first: the exact number, then
    // matches in the number, then the others, each in the order read.
    std::vector<FindHit> hits[kFindKinds];
    // Every match per kind, also those beyond the limit.
    std::size_t total[kFindKinds] = {0, 0, 0};
};

class FindIndex {
public:
    // Adds rows of a kind; a row whose number is empty, or a number the kind
    // already holds, is left out (the statement and the outstanding documents
    // both list an open document; a balance line has no number above zero).
    void add(FindKind kind, const std::vector<Row>& rows);
    void clear();

    std::size_t size() const { return entries_.size(); }
    std::size_t size(FindKind kind) const;
    FindKind kind(std::size_t entry) const { return entries_[entry].kind; }
    // The row as it was read (for opening it).
    const Row& row(std::size_t entry) const { return rows_[entry]; }
    std::string_view number(std::size_t entry) const;
    // The original text of the first field of that kind of an entry.
    std::string_view fieldText(std::size_t entry, FindField field) const;

    // The matches of a typed query, at most `limit` kept per kind. An empty
    // query finds nothing. A query that holds the one before it (the next
    // keystroke) looks only in the entries the one before found.
    FindResults search(std::string_view query, std::size_t limit) const;

private:
    struct Field {
        FindField field;
        std::uint32_t normalisedEnd;  // into the kind's block, after the field
        std::string_view original;    // into rows_
    };
    struct Entry {
        FindKind kind;
        std::uint32_t firstField;  // into fields_
        std::uint32_t fieldCount;
        std::uint32_t start;  // into the kind's block
        std::string_view number;
    };
    struct Block {
        std::string text;                  // each entry's fields, each ended by '\n'
        std::vector<std::uint32_t> starts;  // block offset of each entry, ascending
        std::vector<std::uint32_t> entries;  // the entry of each start
    };
    FindHit hitAt(std::size_t entry, std::size_t position, std::size_t length) const;

    std::vector<Row> rows_;
    std::vector<Entry> entries_;
    std::vector<Field> fields_;
    Block blocks_[kFindKinds];
    std::unordered_set<std::string> seen_[kFindKinds];  // numbers already held
    // The last search: its needle and, per kind, where each entry it found
    // stands among the block's starts. A match of a longer needle holds the
    // shorter one in the same field, so lies in one of these entries.
    mutable std::string lastNeedle_;
    mutable std::vector<std::uint32_t> lastFound_[kFindKinds];
};

// The bytes of `text` whose normalised form is the part [start, start+length)
// of findNormalised(text): the span to highlight in the original text.
struct TextSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TextSpan&) const = default;
};
TextSpan originalSpan(std::string_view text, std::size_t start, std::size_t length);

// How far back the box reads transports and the statement: 12 months.
inline constexpr int kFindMonths = 12;
CalendarDate findReadStart(const CalendarDate& today);

// The first day of the statement that shows a found document: the box's
// start, or the document's own date ("Data_Documento", else
// "Data_Movimento", cut as a date cell) when that is older.
CalendarDate findStatementStart(const Row& document, const CalendarDate& today);

// The rows of one document: "Documento", trimmed, equal to `number`.
std::vector<Row> rowsOfDocument(std::vector<Row> rows, std::string_view number);

}  // namespace carrimo
