// Texts of the alerts: the summary of a round (one part per kind of change,
// in a singular and a plural form), the bell, the "What changed" list and
// the alerts section of the settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace carrimo {

class AlertTexts {
public:
    // The keys, in table order; a key is checked against this list at compile time.
    static constexpr std::array<std::string_view, 30> kKeys{
        "delivered1", "deliveredN", "status1", "statusN", "appeared1", "appearedN", "left1", "leftN",
        "invoice1", "invoiceN", "proof1", "proofN", "title", "seen", "bell", "bellCount", "empty",
        "kindDelivered", "kindStatus", "kindAppeared", "kindLeft", "kindInvoice", "kindProof",
        "settings", "enabled", "notify", "interval", "kinds", "forget", "forgetDetail"};
    using Key = TextKey<30, kKeys>;

    explicit AlertTexts(std::string lingua = "PT") : lingua_(std::move(lingua)) {}

    // The summary parts ("delivered1" … "proofN", with {n}), the list's "title",
    // "seen" and "empty", the bell's name ("bell", and "bellCount" with {n}),
    // the list's headings per kind ("kind…") and the settings rows ("forget":
    // the state removed at sign-out).
    const std::string& operator[](Key key) const;
    // A key chosen at run time; the empty text for any other key.
    const std::string& lookup(std::string_view key) const;
    // A text with its {n} filled.
    std::string counted(Key key, std::size_t n) const;

    const std::string& lingua() const { return lingua_; }

    // The constant data, for the table checks.
    static const KeyedTable<30>& table();

private:
    std::string lingua_;
};

}  // namespace carrimo
