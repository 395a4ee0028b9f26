/*
 * Turns an earlier row into the start of a new request. laneOf reads the lane, lanePrices finds
 * the agreed prices that serve it, againChoice sorts their number into three cases, and
 * requestAgainValues fills the form from the row, with the inputs of a price to fall back on. Lane
 * and price are compared in normalised form, while a RequestLane keeps the row's own wording.
 */
#include "services/request_again_rules.h"

#include "services/find_index.h"
#include "services/soap/xml_text.h"

namespace carrimo {

RequestLane laneOf(const Row& earlier) {
    auto either = [&](std::string_view key, std::string_view fallback) {
        const auto v = earlier.maybe(key);
        // A column that is there but blank counts as missing, so the fallback is read then too.
        return v && !trimmed(*v).empty() ? *v : earlier.get(fallback);
    };
    return RequestLane{either("Cidade_Origem", "Origem"), either("Cidade_Destino", "Destino"),
                       earlier.get("Tipo_Carga_Descricao")};
}

namespace {

struct NormalisedLane {
    std::string origin, destination, cargo;
    bool complete() const { return !origin.empty() && !destination.empty() && !cargo.empty(); }
};

NormalisedLane normalised(const RequestLane& lane) {
    return {findNormalised(lane.origin), findNormalised(lane.destination), findNormalised(lane.cargo)};
}

bool serves(const CombinedPrice& price, const NormalisedLane& lane) {
    // Without complete(), a lane with an empty cargo type could match a price whose cargo type is
    // empty as well.
    return lane.complete() && findNormalised(price.originCity) == lane.origin &&
           findNormalised(price.destinationCity) == lane.destination && findNormalised(price.cargoType) == lane.cargo;
}

}  // namespace

bool servesLane(const CombinedPrice& price, const RequestLane& lane) { return serves(price, normalised(lane)); }

std::vector<std::size_t> lanePrices(const std::vector<CombinedPrice>& prices, const RequestLane& lane) {
    // Normalised once for the whole list; calling servesLane in the loop would do it again for
    // each price.
    const NormalisedLane key = normalised(lane);
    std::vector<std::size_t> out;
    if (!key.complete()) return out;
    for (std::size_t i = 0; i < prices.size(); ++i)
        if (serves(prices[i], key)) out.push_back(i);
    return out;
}

AgainChoice againChoice(std::size_t matches) {
    return matches == 0 ? AgainChoice::None : matches == 1 ? AgainChoice::One : AgainChoice::Several;
}

std::string carriedQuantity(std::string_view text) {
    const RequestTexts texts("PT");  // only whether it is valid matters here
    const std::string whole = trimmed(text);
    // validateQuantity returns something only for a text it refuses, so a false result means the
    // quantity is valid.
    if (!validateQuantity(whole, texts)) return whole;
    std::size_t end = 0;
    bool separator = false;
    // Takes leading digits and at most one separator, which cannot come first: "12,5 paletes"
    // gives "12,5", while "12. caixas" gives "12." and loses its dot below.
    while (end < whole.size()) {
        const char c = whole[end];
        if (c >= '0' && c <= '9') {
            ++end;
        } else if ((c == ',' || c == '.') && !separator && end > 0) {
            separator = true;
            ++end;
        } else {
            break;
        }
    }
    std::string lead = whole.substr(0, end);
    if (!lead.empty() && (lead.back() == ',' || lead.back() == '.')) lead.pop_back();
    // The number cut out must pass the same validation as a whole text, so the form never starts
    // with a quantity it would refuse.
    return !lead.empty() && !validateQuantity(lead, texts) ? lead : std::string();
}

RequestFormValues requestAgainValues(const Row& earlier, const RequestFormInputs& inputs, Date today) {
    auto text = [&](std::string_view key) { return trimmed(earlier.get(key)); };
    auto orElse = [](std::string value, const std::string& fallback) { return value.empty() ? fallback : value; };
    auto phone = [&](std::string_view side) {
        const std::string fixed = text("Telefone_" + std::string(side));
        return fixed.empty() ? text("Telemovel_" + std::string(side)) : fixed;
    };
    RequestFormValues v;
    v.quantity = orElse(carriedQuantity(earlier.get("Quantidade")), inputs.quantity);
    const std::string freights = text("Quantidade_Fretes");
    v.freights = !freights.empty() && !FreightCount::validate(freights, RequestTexts("PT")) ? freights : "1";
    // Cut after the fallback is chosen, so a name taken from the price is held to the limit too.
    v.originName = limitedText(orElse(text("Nome_Origem"), inputs.originName), kNameLimit);
    // Phones come from the row alone, the fixed line before the mobile; with both blank the field
    // starts empty.
    v.originPhone = limitedText(phone("Origem"), kPhoneLimit);
    v.destinationName = limitedText(orElse(text("Nome_Destino"), inputs.destinationName), kNameLimit);
    v.destinationPhone = limitedText(phone("Destino"), kPhoneLimit);
    v.loadingDate = nextWorkingDay(today);
    return v;
}

}  // namespace carrimo
