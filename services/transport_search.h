// Rules of the transport lists (agenda and history) that hold without any
// widget: the identifier match, the free search, the status selector, the
// date ranges and what picking a date does to them, and the texts built
// from a transport row.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "services/calendar_date.h"
#include "texts/status_texts.h"

namespace carrimo {

// Whether a transport row matches the guide and transport-number filters:
// the number (trimmed, a leading "#" and blanks after it dropped) must be a
// case-sensitive part of "Agenda"; the guide (trimmed) a part of
// "Guia_Transporte" ignoring case. Empty filters match everything.
bool matchesTransportIdentifiers(const Row& row, std::string_view guide, std::string_view number);

// Lower case of a text, whatever its script ("ÉVORA" gives "évora").
std::string lowerCased(std::string_view text);

// The value a search input gives the filter: trimmed and lower-cased.
std::string searchValue(std::string_view input);
// The value the transport-number and guide inputs give: trimmed.
std::string identifierValue(std::string_view input);

// All of a row's values in key order, joined by single blanks and
// lower-cased: what the free search looks in. Lists keep it per row so a
// keystroke does not rebuild it.
std::string searchText(const Row& row);

struct TransportFilter {
    std::string search;  // searchValue of the input
    std::string number;  // identifierValue of the input
    std::string guide;   // identifierValue of the input
    std::string status;  // "" for every status
    std::optional<CalendarDate> day;  // agenda: the selected day
    bool operator==(const TransportFilter&) const = default;
};

// What the filters read of one row, taken out once when a list arrives, so
// that a keystroke over thousands of rows reads no record and builds no text.
// The views point into the TransportKeyList that holds them (or, for one
// row compared on its own, into that row).
struct TransportKeys {
    std::string_view search;  // searchText(row)
    std::string_view guide;   // "Guia_Transporte", lower-cased
    std::string_view number;  // "Agenda"
    std::string_view status;  // "Estado"
    std::string_view date;    // "Data_Origem"
};

// The keys of a list's rows, copied into one block of their own: a
// keystroke reads them all in order, and values scattered over the heap
// among the rows made it wait on memory instead.
class TransportKeyList {
public:
    TransportKeyList() = default;
    explicit TransportKeyList(const std::vector<Row>& rows);
    // Moving keeps the block, and with it the views; a copy would not.
    TransportKeyList(TransportKeyList&&) = default;
    TransportKeyList& operator=(TransportKeyList&&) = default;
    TransportKeyList(const TransportKeyList&) = delete;
    TransportKeyList& operator=(const TransportKeyList&) = delete;

    std::size_t size() const { return keys_.size(); }
    const TransportKeys& operator[](std::size_t row) const { return keys_[row]; }

private:
    std::unique_ptr<const std::string> texts_;
    std::vector<TransportKeys> keys_;
};

// Whether `needle` occurs in `text`, byte for byte (as std::string::find),
// made for thousands of row texts a keystroke.
bool containsText(std::string_view text, std::string_view needle);

// A filter made ready to be held against many rows: its values are cut and
// lower-cased once, not once per row.
class TransportMatch {
public:
    explicit TransportMatch(const TransportFilter& filter);
    bool operator()(const TransportKeys& row) const;

private:
    std::string search_, number_, guide_, status_, day_;
    bool anyDay_ = false;
};

// Whether every row `after` lists is among those `before` listed: the same
// choices with a search that holds the earlier one (typing on). A list can
// then be narrowed from the rows it shows instead of searched again.
bool filterNarrows(const TransportFilter& before, const TransportFilter& after);

// Whether a row is listed. `rowSearchText` is searchText(row).
bool transportListed(const Row& row, std::string_view rowSearchText, const TransportFilter& filter);
bool transportListed(const Row& row, const TransportFilter& filter);
// Positions of the listed rows, in list order.
std::vector<std::size_t> listedTransports(const std::vector<Row>& rows, const TransportFilter& filter);

// ---------------------------------------------------------------- dates

struct DateRange {
    CalendarDate start;
    CalendarDate end;
    bool operator==(const DateRange&) const = default;
};

// The first and last day of a month (the last as day 0 of the next month).
DateRange monthRange(int year, int month);
// The range a list opens with: the agenda shows today's month; the history
// runs from three months back (parts carried as a calendar does) to tomorrow.
DateRange initialRange(bool agenda, const CalendarDate& today);
// The status code a list opens with: the agenda shows every status.
std::string initialStatusCode(bool agenda, std::string_view initialCode);

// A picked history bound; an end before the start becomes the start.
DateRange withStart(DateRange range, const CalendarDate& start);
DateRange withEnd(DateRange range, const CalendarDate& end);

// Where a date picker opens: on the selected day, or else on `bound`.
CalendarDate pickerStart(const std::optional<CalendarDate>& day, const CalendarDate& bound);

// The agenda's header line: start + " — " + end, or the selected day.
std::string agendaHeading(const DateRange& range, const std::optional<CalendarDate>& day);
// The agenda's picker button text: start + " — " + end.
std::string rangeText(const DateRange& range);

// ---------------------------------------------------------------- status selector

struct StatusEntry {
    std::string code;
    std::string label;
    bool operator==(const StatusEntry&) const = default;
};

// The selector's entries after "all", rebuilt from the whole unfiltered
// list: each code once, where it first appeared, with the label of its last
// row; with the initial code "F" the finished status is always offered.
std::vector<StatusEntry> statusEntries(const std::vector<Row>& rows, std::string_view initialCode,
                                       const StatusTexts& texts);
// The current code, or "" when no entry has it.
std::string keptStatusCode(std::string_view current, const std::vector<StatusEntry>& entries);
// Identity of the selector: "status-" + code + "-" + number of entries, so a
// new one is made when either changes.
std::string statusSelectorKey(std::string_view current, std::size_t entries);

// ---------------------------------------------------------------- row texts

// The side words of a place.
inline constexpr std::string_view kOrigin = "Origem";
inline constexpr std::string_view kDestination = "Destino";

// "Pais_" + side, trimmed and upper-cased (the place label's country).
std::string placeCountry(const Row& row, std::string_view side);
// The table's vehicle cell: "Chave", a line break, "Reboque" · "Reboque2".
std::string vehicleCell(const Row& row);
// The card's vehicle line ("Chave · Reboque · Reboque2"), or "" without "Chave".
std::string vehicleLine(const Row& row);
// The card's cargo line: "Tipo_Carga_Descricao · Quantidade".
std::string cargoLine(const Row& row);

}  // namespace carrimo
