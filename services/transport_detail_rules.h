// Rules of the transport detail that hold without any widget: when the
// invoice is offered, how values and attachment names are shown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/record.h"

namespace carrimo {

// What an absent or empty value shows: an em dash.
inline constexpr std::string_view kEmptyValue = "—";

// The invoice is offered to full-access users ("Level" exactly "7") when
// "Documento_Cliente" reads as a whole number above zero.
bool invoiceOffered(const Session& session, const Row& detail);

// A field's shown value: the text, or "—" when absent or empty.
std::string fieldValue(const std::optional<std::string>& value);
std::string fieldValue(const Row& row, std::string_view key);

// An attachment line's name: "Nome_Ficheiro", or "CMR" when empty or absent.
std::string attachmentName(const Row& file);
// The attachments button: its text followed by " (" + count + ")".
std::string attachmentsLabel(std::string_view text, std::size_t count);

}  // namespace carrimo
