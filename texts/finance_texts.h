// Texts of the finance screen: the keyed table, the balance-line texts, the
// running-balance column title and the record-count line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/languages.h"
#include "texts/text_table.h"

namespace carrimo {

class FinanceTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 24> kKeys{
        "statement", "debt",   "start", "end",         "address", "all",     "search", "date",
        "description", "debit", "credit", "balance",   "due",     "document", "amount", "outstanding",
        "copy",      "empty",  "error", "retry",       "denied",  "dates",   "demo",   "back"};
    using Key = TextKey<24, kKeys>;

    explicit FinanceTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    const std::string& lingua() const { return lingua_; }

    // Text of one of the 24 keys in this language.
    const std::string& operator[](Key key) const;
    // Text of a key chosen at run time; the empty text for a key not in the list.
    const std::string& lookup(std::string_view key) const;

    // Description of a balance line: opening balance when `negative`, else closing.
    // BR and US have rows of their own; a code without a row reads PT.
    const std::string& balance(bool negative) const;

    // Plural noun of the rows: documents when `debt`, else movements.
    const std::string& records(bool debt) const;
    // The count line's text for `n` counted rows, with each language's number agreement.
    std::string recordCount(bool debt, std::size_t n) const;

    // Title of the running-balance column of the outstanding documents.
    const std::string& running() const;
    // Title of a grid column: "running" from its own table, any other key from the main one.
    const std::string& title(std::string_view key) const { return key == "running" ? running() : lookup(key); }

    // Locale of the language (date picker, number formats).
    Locale locale() const { return localeOf(lingua_); }

    // The constant data, for the table checks.
    static const KeyedTable<24>& table();
    // Per column: statement singular, document singular, statement plural, document plural.
    static const NumberedTable<4>& nouns();
    static const SingleTextTable<17>& openingBalance();
    static const SingleTextTable<17>& closingBalance();
    static const SingleTextTable<17>& runningTitle();

private:
    std::string lingua_;
};

}  // namespace carrimo
