// Rules of the requests lists (drafts and confirmed) that hold without any
// widget: flags, the draft rule, the status label, which rows each mode
// shows and which actions a row offers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"

namespace carrimo {

// A flag is set when its value, trimmed and lower-cased, is "1" or "true".
bool flag(std::optional<std::string_view> value);
inline bool flag(const Row& row, std::string_view key) {
    const auto v = row.maybe(key);
    return v ? flag(std::string_view(*v)) : false;
}

// "Agenda" as a decimal integer; absent or unreadable counts as 0.
long long agendaNumber(const Row& row);

// Not confirmed, validated or rejected, and not yet in the agenda.
bool isDraft(const Row& row);

// The status label's key in the client texts: "rejected", "registered",
// "draft" or "required" (first match wins in that order).
std::string_view requestStatusKey(const Row& row);

enum class RequestsMode { Drafts, Confirmed };

struct RequestsFilter {
    std::string search;  // searchValue of the search field: trimmed, lower-cased
    std::string os;      // the OS field as typed (confirmed mode only)
    std::string guide;   // the guide field as typed (confirmed mode only)
};

// The mode's own rule: drafts keep isDraft rows; confirmed keeps rows whose
// "Marcado" is set and "Rejeitado" is not.
bool inMode(const Row& row, RequestsMode mode);

// Whether a row is listed: the mode, then every value of the row joined by
// blanks and lower-cased containing the search text, then (confirmed mode)
// the transport identifiers.
bool requestListed(const Row& row, RequestsMode mode, const RequestsFilter& filter);
// Positions of the listed rows in answer order (no sorting).
std::vector<std::size_t> listedRequests(const std::vector<Row>& rows, RequestsMode mode,
                                        const RequestsFilter& filter);

// What a row offers.
// Again (a new request on the same lane) is offered by every listed row and
// is not among requestActions.
enum class RequestAction { Continue, CancelDraft, View, Again };
std::vector<RequestAction> requestActions(const Row& row, RequestsMode mode);

// Rows as a table from an available width of 700 on, else cards.
inline constexpr int kRequestsTableFrom = 700;
inline bool requestsAsTable(int width) { return width >= kRequestsTableFrom; }

// "Continuar #123": the title of the page that continues a draft, from the
// client texts' "continue" in the list's language.
std::string continueTitle(std::string_view continueText, const Row& row);

}  // namespace carrimo
