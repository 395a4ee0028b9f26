// Texts of saving the documents of many transports at once: the app bar
// action, the folder chooser and its kinds, the progress view, the summary
// and why a document failed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class DocumentsTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 22> kKeys{
        "button",   "dialog",    "save",      "cancel",     "attachments", "invoices",  "reading",   "progress",
        "transport", "summary",  "left",      "openFolder", "close",       "nothing",   "openFailed", "whyList",
        "whyAddress", "whyStatus", "whyTime", "whyConnection", "whyTooLarge", "whyDisk"};
    using Key = TextKey<22, kKeys>;

    explicit DocumentsTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& operator[](Key key) const;
    // "reading": transports read so far, of how many.
    std::string reading(std::size_t done, std::size_t total) const;
    // "progress": documents done of how many, and the bytes written (already formatted).
    std::string progress(std::size_t done, std::size_t total, std::string_view bytes) const;
    // "transport": the transport being worked on.
    std::string transport(std::string_view number) const;
    // "summary": saved, skipped (already there) and failed documents.
    std::string summary(std::size_t saved, std::size_t skipped, std::size_t failed) const;
    // "left": documents not fetched because the run was cancelled.
    std::string left(std::size_t count) const;
    // "whyStatus" with the status number.
    std::string status(std::string_view code) const;

    // The constant data, for the table checks.
    static const KeyedTable<22>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
