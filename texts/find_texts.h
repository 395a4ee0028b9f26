// Texts of the find box: the top bar's field and button, the box, the result
// groups and what matched, its loading and failures, and the statement's
// filter to one document that a found document opens.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class FindTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 28> kKeys{
        "field",      "open",        "box",          "transports",   "requests",    "documents", "transport",
        "request",    "document",    "loading",      "historyError", "requestsError", "debtError", "statementError",
        "retry",      "none",        "number",       "guide",        "cmr",         "plate",     "place",
        "company",    "cargo",       "description",  "count",        "only",        "all",       "results"};
    using Key = TextKey<28, kKeys>;

    explicit FindTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    // "field" the top bar's field, "open" the compact bar's button (with its
    // shortcut), "box" the box's field; "transports", "requests", "documents"
    // the group headings and "transport", "request", "document" one result's
    // kind; "loading" the progress line and the four read failures with
    // "retry"; "none" nothing found; "number" … "description" what matched;
    // "count" ({shown} of {total}); "only" ({number}) and "all" the
    // statement's filter line; "results" the list's name.
    const std::string& operator[](Key key) const;
    // A text of a key chosen at run time; the empty text for an unknown key.
    const std::string& lookup(std::string_view key) const;
    // The heading's count: shown of total.
    std::string count(std::size_t shown, std::size_t total) const;
    // The statement's filter line for one document.
    std::string only(std::string_view number) const;

    // The constant data, for the table checks.
    static const KeyedTable<28>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
