// Shared texts of the signed-in part: screen and menu names, home summary
// labels and the common words of the transport and request lists.
#pragma once

#include <string>
#include <string_view>

#include "texts/request_texts.h"
#include "texts/text_table.h"

namespace carrimo {

class ClientTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 54> kKeys{
        "main",        "home",         "agenda",       "request",     "drafts",        "history",
        "ai",          "billing",      "statement",    "debt",        "configuration", "settings",
        "logout",      "more",         "account",      "summary",     "transports",    "upcoming",
        "draftCount",  "pending",      "accepted",     "completed",   "unbilled",      "debtAmount",
        "unbilledAmount", "chartAll",  "chart30",      "chartWeight", "empty",         "continue",
        "cancelDraft", "cancelConfirm", "cancelled",   "registered",  "required",      "draft",
        "rejected",    "start",        "end",          "status",      "vehicle",       "trailers",
        "invoice",     "openInvoice",  "attachments",  "noAttachments", "view",        "originWeight",
        "arrivalWeight", "updated",    "demo",         "transport",   "confirmed",
        "close"};
    using Key = TextKey<54, kKeys>;

    explicit ClientTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    // Text of one of the 54 keys in this language.
    const std::string& operator[](Key key) const;
    // Text of a key chosen at run time (a menu entry's, a help step's); the empty text for a key not in the list.
    const std::string& lookup(std::string_view key) const;

    const std::string& lingua() const { return lingua_; }

    // The request texts in the same language.
    RequestTexts request() const { return RequestTexts(lingua_); }

    // The constant data, for the table checks.
    static const KeyedTable<54>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
