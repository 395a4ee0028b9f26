// What the combined price list decides without any widget: which prices are
// shown, what each filter drop-down offers, the count line, and how the
// filters change on "clear", a reload and a language change.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/transport_service.h"
#include "texts/request_texts.h"

namespace carrimo {

// The three drop-downs above the list.
enum class CombinedField { Origin, Destination, Cargo };

// A filter is either unset ("all") or one exact value.
using FilterValue = std::optional<std::string>;

struct CombinedFilter {
    std::string search;  // as typed; trimmed and lower-cased when matched
    FilterValue origin;
    FilterValue destination;
    FilterValue cargo;
    bool operator==(const CombinedFilter&) const = default;
};

// The text the search looks in: number, origin city, origin name,
// destination city, destination name and cargo type, one blank between each,
// lower-cased.
std::string combinedSearchText(const CombinedPrice& price);

// Whether a price passes the search and the three drop-downs.
bool combinedShown(const CombinedPrice& price, const CombinedFilter& filter);

// Positions of the shown prices, in loaded order.
std::vector<std::size_t> shownCombined(const std::vector<CombinedPrice>& prices, const CombinedFilter& filter);

// The field a drop-down filters on.
const std::string& combinedFieldValue(const CombinedPrice& price, CombinedField field);

// A drop-down's values after its "all" entry: the distinct non-empty values
// of its field over the whole loaded list, in plain byte order.
std::vector<std::string> combinedOptions(const std::vector<CombinedPrice>& prices, CombinedField field);

// Layout of the list at an available width: the filters stand in one row
// only when wider than 650; the results are a table from 650 on.
inline bool combinedFiltersInOneRow(int width) { return width > 650; }
inline bool combinedResultsAsTable(int width) { return width >= 650; }

// The state of the list between widgets and data: the loaded prices, the
// filter and, per drop-down, a revision that moves on every change of its
// selection so the screen knows to rebuild that drop-down from scratch.
class CombinedPriceListState {
public:
    // A newly read list; the search text and the filters are kept.
    void setPrices(std::vector<CombinedPrice> prices);
    const std::vector<CombinedPrice>& prices() const { return prices_; }

    void setSearch(std::string text) { filter_.search = std::move(text); }
    // Choosing "all" passes no value.
    void select(CombinedField field, FilterValue value);
    // "clear": the three drop-downs back to "all"; the search text stays.
    void clear();
    // The session's language changed: cargo types come back in the new
    // language, so only the cargo filter goes.
    void languageChanged();

    const CombinedFilter& filter() const { return filter_; }
    const FilterValue& selection(CombinedField field) const;
    unsigned revision(CombinedField field) const { return revisions_[index(field)]; }

    // The same as shownCombined, over search texts made once per load, so a
    // keystroke does not rebuild the text of every price.
    std::vector<std::size_t> shown() const;
    std::vector<std::string> options(CombinedField field) const { return combinedOptions(prices_, field); }
    // The count line: "{shown} de {total} preços combinados" in the texts' language.
    std::string countText(const RequestTexts& texts) const;

private:
    static std::size_t index(CombinedField f) { return static_cast<std::size_t>(f); }
    FilterValue& slot(CombinedField field);

    std::vector<CombinedPrice> prices_;
    std::vector<std::string> searchTexts_;  // combinedSearchText of each price
    CombinedFilter filter_;
    std::array<unsigned, 3> revisions_{};
};

}  // namespace carrimo
