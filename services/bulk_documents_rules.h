// Rules of saving many transports' documents in one go, without widgets or
// network: which documents a user gets, the names they are saved under, and
// when one already there is left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/record.h"

namespace carrimo {

// The longest file or folder name written, in bytes: under the 255 of the
// usual file systems with room for the temporary name's "." and ".part".
inline constexpr std::size_t kDocumentNameLimit = 200;

struct DocumentKinds {
    bool attachments = true;
    bool invoices = false;
    bool operator==(const DocumentKinds&) const = default;
};

// What the user may have of what was asked: invoices only at full access
// ("Level" "7"), as the transport detail offers them.
DocumentKinds allowedKinds(const Session& session, DocumentKinds asked);

// Whether a transport's invoice is fetched: invoices allowed and asked for,
// and the row names a customer invoice.
bool fetchesInvoice(const Session& session, const Row& transport, DocumentKinds kinds);

// A label from the service made into one safe name: no path separator, no
// "..", no control or direction-changing character, none of the characters
// or device names other file systems refuse (a folder may be a shared
// drive), no leading or trailing dot or blank, valid UTF-8, at most `limit`
// bytes cut at a character and keeping an extension of up to 8 bytes.
// `fallback` when nothing is left.
std::string safeName(std::string_view label, std::string_view fallback,
                     std::size_t limit = kDocumentNameLimit);

// A transport's folder: its number and guide ("4711 GT2026-1952"), made safe.
std::string transportFolderName(const Row& transport);

// An attachment's file: its name, or "CMR" and the transport's consignment
// note number when it has none ("CMR 772015.pdf"); always ending ".pdf".
std::string attachmentFileName(const Row& file, const Row& transport);

// The invoice's file: `label` (the shown "invoice" text) and the customer
// invoice number, ".pdf".
std::string invoiceFileName(std::string_view label, const Row& transport);

// Hands out names within one folder: a name already given comes back
// numbered before its extension ("CMR (2).pdf"); names that differ only in
// letter case count as the same (a folder may be on a file system that
// does not tell them apart). Linear: one hash look-up per name tried.
class NameBook {
public:
    std::string claim(const std::string& name);

private:
    std::unordered_set<std::string> taken_;               // case-folded
    std::unordered_map<std::string, unsigned> next_;      // case-folded name to its next number
};

// A document already saved is skipped when the server announces the same
// size; without an announced size it is fetched again.
bool alreadySaved(std::optional<std::uint64_t> existingSize, std::optional<std::uint64_t> announcedSize);

// The rows whose documents are saved: the selected ones when the user
// selected two or more (in list order), else every row the list shows.
std::vector<std::size_t> documentRows(const std::vector<std::size_t>& listed, const std::vector<std::size_t>& selected);

// The temporary name a document is written under until it is whole: hidden,
// beside its final name.
std::string partialName(const std::string& fileName);

}  // namespace carrimo
