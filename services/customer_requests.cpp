/*
 * Classifies request rows from their flags and agenda number, then uses that to filter the lists,
 * label the status and choose the actions. The functions keep no state and work from the row and
 * filter given.
 */
#include "services/customer_requests.h"

#include <charconv>

#include "services/soap_client.h"
#include "services/transport_search.h"

namespace carrimo {

bool flag(std::optional<std::string_view> value) {
    if (!value) return false;
    const std::string v = lowerCased(trimmed(*value));
    return v == "1" || v == "true";
}

long long agendaNumber(const Row& row) {
    const std::string v = trimmed(row.get("Agenda"));
    long long n = 0;
    const char* begin = v.data();
    const char* end = begin + v.size();
    // A leading "+" is still a decimal integer.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    // from_chars accepts no leading blanks or "+", hence the trimming and the skip above. Trailing
    // text such as "12a" and values too large for long long give 0, as does an empty text.
    const auto [ptr, ec] = std::from_chars(begin, end, n);
    if (ec != std::errc() || ptr != end) return 0;
    return n;
}

bool isDraft(const Row& row) {
    return !flag(row, "Marcado") && !flag(row, "Validado") && !flag(row, "Rejeitado") && agendaNumber(row) == 0;
}

std::string_view requestStatusKey(const Row& row) {
    if (flag(row, "Rejeitado")) return "rejected";
    if (flag(row, "Validado")) return "registered";
    // A confirmed row with "Agenda" 7 is registered even without "Validado"; with 0 it falls
    // through to "required".
    if (agendaNumber(row) >= 1) return "registered";
    if (isDraft(row)) return "draft";
    return "required";
}

// The modes do not cover every row: a rejected row is in neither list.
bool inMode(const Row& row, RequestsMode mode) {
    if (mode == RequestsMode::Drafts) return isDraft(row);
    return flag(row, "Marcado") && !flag(row, "Rejeitado");
}

bool requestListed(const Row& row, RequestsMode mode, const RequestsFilter& filter) {
    if (!inMode(row, mode)) return false;
    // The comparison is case-sensitive, so the filter text must already be lower-cased.
    if (!filter.search.empty() && searchText(row).find(filter.search) == std::string::npos) return false;
    if (mode == RequestsMode::Confirmed && !matchesTransportIdentifiers(row, filter.guide, filter.os)) return false;
    return true;
}

std::vector<std::size_t> listedRequests(const std::vector<Row>& rows, RequestsMode mode,
                                        const RequestsFilter& filter) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (requestListed(rows[i], mode, filter)) out.push_back(i);
    return out;
}

// A draft has agenda number 0, so in confirmed mode it would get no action.
std::vector<RequestAction> requestActions(const Row& row, RequestsMode mode) {
    if (mode == RequestsMode::Drafts && isDraft(row)) return {RequestAction::Continue, RequestAction::CancelDraft};
    if (agendaNumber(row) >= 1) return {RequestAction::View};
    return {};
}

std::string continueTitle(std::string_view continueText, const Row& row) {
    return std::string(continueText) + " #" + row.get("Pedido");
}

}  // namespace carrimo
