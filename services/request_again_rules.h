// "Request again": a past transport, confirmed request or draft becomes a new
// request on the same lane. Pure rules, no widget: which agreed prices serve
// the lane, what the user is shown for none, one or several, and which values
// of the earlier request the new form starts with. Nothing here sends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/record.h"
#include "services/customer_request_form.h"
#include "services/transport_service.h"

namespace carrimo {

// The lane of an earlier request or transport, as its row words it: origin
// and destination city ("Cidade_Origem", else "Origem"; "Cidade_Destino",
// else "Destino") and the cargo type ("Tipo_Carga_Descricao").
struct RequestLane {
    std::string origin;
    std::string destination;
    std::string cargo;
    bool operator==(const RequestLane&) const = default;
};
RequestLane laneOf(const Row& earlier);

// Whether an agreed price serves the lane: its origin city, destination city
// and cargo type each equal the lane's after the lists' own normalisation
// (findNormalised: case, accents and runs of blanks do not count). A lane
// missing any of the three is served by no price.
bool servesLane(const CombinedPrice& price, const RequestLane& lane);

// The positions of the prices that serve the lane, in loaded order.
std::vector<std::size_t> lanePrices(const std::vector<CombinedPrice>& prices, const RequestLane& lane);

// What the user sees: a message (none), the form at once (one), or a short
// list of the matching prices to pick from (several).
enum class AgainChoice { None, One, Several };
AgainChoice againChoice(std::size_t matches);

// The values a new form for `inputs` (a price serving the lane) starts with:
// the earlier contacts and phones ("Nome_*", then "Telefone_*", else
// "Telemovel_*"), cut to the form's limits, each falling back to the price's
// own value when the earlier row has none; the quantity when it reads as a
// quantity (a transport's "12 paletes" gives its leading "12"), else the
// price's; the number of freights ("Quantidade_Fretes") when valid, else "1";
// no transport document (it belongs to one transport); and the next working
// day after `today` as the loading date.
RequestFormValues requestAgainValues(const Row& earlier, const RequestFormInputs& inputs, Date today);

// The quantity of an earlier row as the form takes it: the whole text when it
// is a valid quantity, else the number it starts with when that one is, else
// nothing ("").
std::string carriedQuantity(std::string_view text);

}  // namespace carrimo
