/*
 * Decides which combined prices match a search text and three drop-down values, and offers the
 * distinct values to choose from. The free functions work on any list they are given, while the
 * state object keeps its own list with one prepared search text per price and applies the same two
 * tests. Every change of a drop-down passes through one method, which also moves that drop-down's
 * revision.
 */
#include "services/combined_price_list.h"

#include <algorithm>
#include <set>

#include "services/soap_client.h"
#include "services/transport_search.h"

namespace carrimo {

// Empty parts still add their blank, so number 12 in Porto with nothing else becomes "12 porto"
// and four blanks. A needle may run across two neighbouring fields, as "12 porto" does here.
std::string combinedSearchText(const CombinedPrice& p) {
    std::string joined;
    joined.reserve(p.number.size() + p.originCity.size() + p.originName.size() + p.destinationCity.size() +
                   p.destinationName.size() + p.cargoType.size() + 5);
    for (const std::string* part :
         {&p.number, &p.originCity, &p.originName, &p.destinationCity, &p.destinationName, &p.cargoType}) {
        if (part != &p.number) joined += ' ';
        joined += *part;
    }
    return lowerCased(joined);
}

namespace {
// The match is exact and case-sensitive; a filter set to the empty text passes only empty values.
bool passes(const FilterValue& filter, const std::string& value) { return !filter || *filter == value; }

bool dropDownsPass(const CombinedPrice& price, const CombinedFilter& filter) {
    return passes(filter.origin, price.originCity) && passes(filter.destination, price.destinationCity) &&
           passes(filter.cargo, price.cargoType);
}

// The needle must arrive trimmed and lower-cased, since the text it is sought in is lower-cased.
// The drop-downs go first, so a price they reject never has its text built.
bool shownWith(const CombinedPrice& price, const CombinedFilter& filter, const std::string& needle) {
    return dropDownsPass(price, filter) &&
           (needle.empty() || combinedSearchText(price).find(needle) != std::string::npos);
}
}  // namespace

bool combinedShown(const CombinedPrice& price, const CombinedFilter& filter) {
    return shownWith(price, filter, trimmed(lowerCased(filter.search)));
}

std::vector<std::size_t> shownCombined(const std::vector<CombinedPrice>& prices, const CombinedFilter& filter) {
    const std::string needle = trimmed(lowerCased(filter.search));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < prices.size(); ++i)
        if (shownWith(prices[i], filter, needle)) out.push_back(i);
    return out;
}

// The reference points into the price, so it must not outlive it.
const std::string& combinedFieldValue(const CombinedPrice& price, CombinedField field) {
    switch (field) {
        case CombinedField::Origin: return price.originCity;
        case CombinedField::Destination: return price.destinationCity;
        case CombinedField::Cargo: break;
    }
    return price.cargoType;
}

std::vector<std::string> combinedOptions(const std::vector<CombinedPrice>& prices, CombinedField field) {
    // std::string compares bytes as unsigned char: plain character-code order.
    std::set<std::string> values;
    for (const auto& p : prices)
        if (const auto& v = combinedFieldValue(p, field); !v.empty()) values.insert(v);
    return {values.begin(), values.end()};
}

void CombinedPriceListState::setPrices(std::vector<CombinedPrice> prices) {
    prices_ = std::move(prices);
    searchTexts_.clear();
    searchTexts_.reserve(prices_.size());
    // Entry i belongs to prices_[i]; shown() pairs them by position, so the two vectors must
    // change together.
    for (const auto& p : prices_) searchTexts_.push_back(combinedSearchText(p));
}

std::vector<std::size_t> CombinedPriceListState::shown() const {
    const std::string needle = trimmed(lowerCased(filter_.search));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < prices_.size(); ++i)
        if (dropDownsPass(prices_[i], filter_) &&
            (needle.empty() || searchTexts_[i].find(needle) != std::string::npos))
            out.push_back(i);
    return out;
}

FilterValue& CombinedPriceListState::slot(CombinedField field) {
    switch (field) {
        case CombinedField::Origin: return filter_.origin;
        case CombinedField::Destination: return filter_.destination;
        case CombinedField::Cargo: break;
    }
    return filter_.cargo;
}

const FilterValue& CombinedPriceListState::selection(CombinedField field) const {
    // The cast only reuses the lookup: slot() changes nothing itself and the result goes back as
    // const.
    return const_cast<CombinedPriceListState*>(this)->slot(field);
}

// The revision moves even when the new value equals the old one.
void CombinedPriceListState::select(CombinedField field, FilterValue value) {
    slot(field) = std::move(value);
    ++revisions_[index(field)];
}

void CombinedPriceListState::clear() {
    for (auto f : {CombinedField::Origin, CombinedField::Destination, CombinedField::Cargo}) select(f, std::nullopt);
}

void CombinedPriceListState::languageChanged() { select(CombinedField::Cargo, std::nullopt); }

std::string CombinedPriceListState::countText(const RequestTexts& texts) const {
    return texts.count(static_cast<long long>(shown().size()), static_cast<long long>(prices_.size()));
}

}  // namespace carrimo
