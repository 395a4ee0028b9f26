// "Request again" without widgets: which agreed prices serve an earlier
// request's lane, what the user is offered, and what the new form starts with.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "services/customer_request_form.h"
#include "services/request_again_rules.h"
#include "table_checks.h"
#include "texts/again_texts.h"

namespace carrimo {
namespace {

using namespace std::chrono;
constexpr Date ymd(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// A price with the lane under test and fixed other values. The quantity and the two names differ
// from those in the earlier requests, so a result shows whether a value came from the price or
// from the request.
CombinedPrice price(std::string number, std::string from, std::string to, std::string cargo) {
    CombinedPrice p;
    p.number = std::move(number);
    p.originCity = std::move(from);
    p.destinationCity = std::move(to);
    p.cargoType = std::move(cargo);
    p.quantity = "10 paletes";
    p.originName = "Armazém do preço";
    p.destinationName = "Cliente do preço";
    return p;
}

// Each city falls back by itself: in the third case the blank origin is read from `Origem` while
// the destination keeps its `Cidade_Destino`. The cargo is read from `Tipo_Carga_Descricao`, and
// what the row does not have becomes an empty string.
TEST(RequestAgainLane, ReadFromTheRowWithCityFallbacks) {
    struct Case {
        const char* what;
        Row row;
        RequestLane lane;
    };
    const Case cases[] = {
        {"cities and cargo",
         Row{{"Cidade_Origem", "Lisboa"}, {"Cidade_Destino", "Porto"}, {"Tipo_Carga_Descricao", "Paletes"}},
         {"Lisboa", "Porto", "Paletes"}},
        {"a draft without cities falls back to Origem and Destino",
         Row{{"Origem", "Braga"}, {"Destino", "Faro"}, {"Tipo_Carga_Descricao", "Granel"}},
         {"Braga", "Faro", "Granel"}},
        {"a blank city falls back too",
         Row{{"Cidade_Origem", "  "}, {"Origem", "Braga"}, {"Cidade_Destino", "Faro"}, {"Tipo_Carga_Descricao", "X"}},
         {"Braga", "Faro", "X"}},
        {"nothing", Row{}, {"", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(laneOf(c.row), c.lane) << c.what;
}

// Origin, destination and cargo must all agree as whole texts once case, accents, outer blanks and
// repeated inner blanks are evened out: "carga a granel" finds "Carga  a granel". Price "6" has a
// blank lane on purpose, since plain equality would pair it with a lane that is empty too.
TEST(RequestAgainLane, MatchesIgnoringCaseAccentsAndBlanks) {
    const std::vector<CombinedPrice> prices = {
        price("1", "Lisboa", "Porto", "Paletes"),
        price("2", "Lisboa", "Madrid", "Paletes"),
        price("3", "Évora", "Porto", "Carga  a granel"),
        price("4", " lisboa ", "PORTO", "paletes"),
        price("5", "Lisboa", "Porto", "Contentor"),
        price("6", "", "", ""),
    };
    struct Case {
        const char* what;
        RequestLane lane;
        // Positions in `prices`, not price numbers: {0, 3} means the prices numbered "1" and "4".
        std::vector<std::size_t> matches;
        AgainChoice choice;
    };
    const Case cases[] = {
        {"same words: two prices, in loaded order", {"Lisboa", "Porto", "Paletes"}, {0, 3}, AgainChoice::Several},
        {"case and blanks do not count", {"LISBOA  ", " porto", "PALETES"}, {0, 3}, AgainChoice::Several},
        {"accents do not count", {"Evora", "Porto", "carga a granel"}, {2}, AgainChoice::One},
        {"an accent written where the price has none", {"Lisbôa", "Madrid", "Paletes"}, {1}, AgainChoice::One},
        {"another destination", {"Lisboa", "Faro", "Paletes"}, {}, AgainChoice::None},
        {"another cargo", {"Lisboa", "Madrid", "Contentor"}, {}, AgainChoice::None},
        {"the way back is another lane", {"Porto", "Lisboa", "Paletes"}, {}, AgainChoice::None},
        {"a part of a word is no match", {"Lisb", "Porto", "Paletes"}, {}, AgainChoice::None},
        {"a lane without cargo matches nothing, not the blank price", {"", "", ""}, {}, AgainChoice::None},
        {"a lane missing its cargo", {"Lisboa", "Porto", ""}, {}, AgainChoice::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lanePrices(prices, c.lane), c.matches);
        // The choice depends on the count alone: 0 gives None, 1 gives One and 2 gives Several. It
        // is fed the expected count, so a wrong match list does not also fail this check.
        EXPECT_EQ(againChoice(c.matches.size()), c.choice);
        // Asks `servesLane` about each price in turn, so that the single check and the list agree
        // both on the prices that match and on those that do not.
        for (std::size_t i = 0; i < prices.size(); ++i)
            EXPECT_EQ(servesLane(prices[i], c.lane),
                      std::find(c.matches.begin(), c.matches.end(), i) != c.matches.end())
                << i;
    }
}

// The number at the start of the text is carried and the words after it are dropped. A decimal
// comma or point stays as written, but only with a digit after it: "12,5 t" gives "12,5" and "3.
// ton" gives "3". Text that does not begin with a digit after trimming, or whose number is zero,
// gives an empty string.
TEST(RequestAgainValues, CarriedQuantity) {
    struct Case {
        const char* text;
        const char* carried;
    };
    const Case cases[] = {
        {"12", "12"},         {" 2.5 ", "2.5"},      {"2,5", "2,5"},         {"12 paletes", "12"},
        {"12,5 t", "12,5"},   {"3. ton", "3"},       {"0", ""},              {"0 paletes", ""},
        {"paletes", ""},      {"", ""},              {"-4", ""},             {",5 t", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(carriedQuantity(c.text), c.carried) << '"' << c.text << '"';
}

// Each value is taken from the earlier request when usable, and otherwise has its own fallback.
// The transport document is left empty even when the request has one, and the loading date is
// worked out from `today`, not from `Data_Origem`. The freight counts "150" and "1.5" are both
// refused and become "1".
TEST(RequestAgainValues, TheEarlierRequestsValuesAndTheNextWorkingDay) {
    const auto inputs = RequestFormInputs::fromPrice(price("1", "Lisboa", "Porto", "Paletes"));
    // The weekdays matter: from Friday the 7th the next working day is Monday the 10th, and from
    // Monday it is Tuesday the 11th.
    const Date friday = ymd(2025, 3, 7), monday = ymd(2025, 3, 10), tuesday = ymd(2025, 3, 11);
    // Has to be longer than `kNameLimit`, or the last case no longer shows a name being cut.
    const std::string longName(60, 'n');
    struct Case {
        const char* what;
        Row earlier;
        // Passed in rather than read from the clock, so the expected dates hold on whatever day
        // the test runs.
        Date today;
        // In order: quantity, freights, origin name and phone, destination name and phone,
        // transport document, loading date.
        RequestFormValues expected;
    };
    const Case cases[] = {
        {"a confirmed request: everything carried, no document, a weekend skipped",
         Row{{"Nome_Origem", "Fábrica A"}, {"Nome_Destino", "Loja B"}, {"Telefone_Origem", "+351 21 1"},
             {"Telefone_Destino", "+351 22 2"}, {"Quantidade", "2.5"}, {"Quantidade_Fretes", "3"},
             {"Guia_Transporte", "GT-9"}, {"Data_Origem", "2030-01-01"}},
         friday,
         {"2.5", "3", "Fábrica A", "+351 21 1", "Loja B", "+351 22 2", "", monday}},
        {"a transport: quantity from its words, one freight, mobile phone when no fixed one",
         Row{{"Nome_Origem", " Fábrica A "}, {"Nome_Destino", "Loja B"}, {"Telemovel_Origem", "+351 91 5"},
             {"Telefone_Destino", "+34 9"}, {"Telemovel_Destino", "+34 6"}, {"Quantidade", "12 paletes"}},
         monday,
         {"12", "1", "Fábrica A", "+351 91 5", "Loja B", "+34 9", "", tuesday}},
        {"nothing usable: the price's own names and quantity, one freight",
         Row{{"Quantidade", "muito"}, {"Quantidade_Fretes", "150"}},
         monday,
         {"10 paletes", "1", "Armazém do preço", "", "Cliente do preço", "", "", tuesday}},
        {"names beyond the limit are cut; a freight count of 1.5 is not carried",
         Row{{"Nome_Origem", longName}, {"Quantidade_Fretes", "1.5"}, {"Quantidade", "1"}},
         monday,
         {"1", "1", std::string(kNameLimit, 'n'), "", "Cliente do preço", "", "", tuesday}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(requestAgainValues(c.earlier, inputs, c.today), c.expected);
    }
}

// Builds the form the way "request again" does, from a matched price and the earlier row. The row
// has its own `Pedido` and `Combinado`, 41 and 9, which must not steer the new request.
TEST(RequestAgainValues, TheFormStartsFromThemAndSendsANewRequest) {
    const Row earlier{{"Pedido", "41"}, {"Combinado", "9"}, {"Nome_Origem", "Fábrica A"},
                      {"Telefone_Destino", "+351 22 2"}, {"Quantidade", "4"}, {"Quantidade_Fretes", "2"},
                      {"Guia_Transporte", "GT-9"}};
    const Date wednesday = ymd(2025, 3, 5);
    CustomerRequestFormState state(Session{{"Sessao", "s"}, {"Lingua", "PT"}},
                                   RequestFormInputs::again(price("1", "Lisboa", "Porto", "Paletes"), earlier),
                                   wednesday);
    // The constructor has already filled the values, and they must equal what the rule gives for
    // the same inputs and day. The date is then checked against a literal, Thursday the 6th,
    // because the first comparison would also hold if the rule itself were wrong.
    EXPECT_EQ(state.values, requestAgainValues(earlier, state.inputs(), wednesday));
    EXPECT_EQ(state.values.loadingDate, ymd(2025, 3, 6));
    // A new request on the matched price, never an update of the earlier one.
    EXPECT_EQ(state.action(), "Trans.CustomerRequest.Save");
    const Parameters p = state.parameters(false);
    // `front()` on an empty list is undefined, so the test stops here if there are no parameters.
    ASSERT_FALSE(p.empty());
    // The 1 is the number of the matched price; the earlier row's 9 would tie the request to the
    // old one.
    EXPECT_EQ(p.front(), (std::pair<std::string, std::string>{"Combinado", "1"}));
    // A fresh form offers its save buttons and has no outcome, since nothing has been sent yet.
    EXPECT_EQ(state.actions(), RequestActions::SaveButtons);
    EXPECT_EQ(state.outcome(), RequestOutcome::None);
}

// The lane reaches `noPrice` already written out, as "A → B (C)", and is placed inside the
// sentence. Page numbers go into a pattern of each language, "Page 2 of 7" but "Sivu 2/7", so
// callers cannot join the words themselves. The unknown language "xx" gets the Portuguese texts.
TEST(AgainTexts, TableIsFullAndFillsItsPlaceholders) {
    testing::expectFullColumns("AgainTexts", AgainTexts::table().columns, {3, 7});
    struct Case {
        const char* lingua;
        const char* action;
        const char* none;
        const char* page;
    };
    const Case cases[] = {
        {"PT", "Pedir de novo", "Não há preço combinado para A → B (C). Peça um preço ao transportador.",
         "Página 2 de 7"},
        {"GB", "Request again", "There is no agreed price for A → B (C). Ask the carrier for a price.", "Page 2 of 7"},
        {"FI", "Pyydä uudelleen", "Reitille A → B (C) ei ole sovittua hintaa. Pyydä hintaa liikenteenharjoittajalta.",
         "Sivu 2/7"},
        {"xx", "Pedir de novo", "Não há preço combinado para A → B (C). Peça um preço ao transportador.",
         "Página 2 de 7"},
    };
    for (const auto& c : cases) {
        AgainTexts texts(c.lingua);
        EXPECT_EQ(texts["requestAgain"], c.action) << c.lingua;
        EXPECT_EQ(texts.noPrice("A → B (C)"), c.none) << c.lingua;
        EXPECT_EQ(texts.page(2, 7), c.page) << c.lingua;
    }
    EXPECT_EQ(AgainTexts("DE").printFailed("kein Drucker"), "Drucken nicht möglich: kein Drucker");
}

}  // namespace
}  // namespace carrimo
