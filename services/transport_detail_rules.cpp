/*
 * Decides from session and row texts whether the invoice is offered, and builds the texts shown
 * for values and attachments, with fallbacks for missing ones.
 */
#include "services/transport_detail_rules.h"

#include "services/whole_number.h"

namespace carrimo {

bool invoiceOffered(const Session& session, const Row& detail) {
    if (session.get("Level") != "7") return false;
    // Text that is not a whole number counts as 0, so "12a", "0" and "-3" refuse the invoice while
    // "12" offers it.
    return wholeNumberSign(detail.get("Documento_Cliente")).value_or(0) > 0;
}

std::string fieldValue(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::string(kEmptyValue);
    return *value;
}

std::string fieldValue(const Row& row, std::string_view key) { return fieldValue(row.maybe(key)); }

std::string attachmentName(const Row& file) {
    const auto name = file.get("Nome_Ficheiro");
    return name.empty() ? std::string("CMR") : name;
}

std::string attachmentsLabel(std::string_view text, std::size_t count) {
    return std::string(text) + " (" + std::to_string(count) + ")";
}

}  // namespace carrimo
