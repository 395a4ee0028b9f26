// Rules of the transport request form and the combined price list, without
// widgets: dates, freights, quantity, limits, the money text, the list's
// filters and options, and what the form state starts with and would send.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "services/combined_price_list.h"
#include "services/customer_request_form.h"
#include "services/freight_count.h"
#include "services/transport_service.h"

namespace carrimo {
namespace {

using namespace std::chrono;
const std::string NBSP = "\u00A0";
const std::string EURO = "\u20AC";

constexpr Date ymd(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// The result is strictly after the given day, even when that day is itself a working day.
TEST(RequestDates, NextWorkingDaySkipsWeekendsAndCarries) {
    struct Case {
        const char* what;
        Date from, expected;
    };
    // Only weekends are skipped, not public holidays: 1 January 2026 is a Thursday and is a valid
    // result. From Friday 28 February 2025 the step is three days, which also crosses the month's
    // end.
    const Case cases[] = {
        {"Monday gives Tuesday", ymd(2025, 3, 3), ymd(2025, 3, 4)},
        {"Thursday gives Friday", ymd(2025, 3, 6), ymd(2025, 3, 7)},
        {"Friday gives Monday", ymd(2025, 3, 7), ymd(2025, 3, 10)},
        {"Saturday gives Monday", ymd(2025, 3, 8), ymd(2025, 3, 10)},
        {"Sunday gives Monday", ymd(2025, 3, 9), ymd(2025, 3, 10)},
        {"31 December (Wednesday) gives 1 January", ymd(2025, 12, 31), ymd(2026, 1, 1)},
        {"Friday 28 February of a common year gives Monday 3 March", ymd(2025, 2, 28), ymd(2025, 3, 3)},
        {"28 February of a leap year (Wednesday) gives the 29th", ymd(2024, 2, 28), ymd(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nextWorkingDay(c.from), c.expected);
    }
}

TEST(RequestDates, DateTextPadsYearMonthAndDay) {
    EXPECT_EQ(dateText(ymd(2025, 3, 7)), "2025-03-07");
    // The year is padded to four digits as well, so 987 becomes "0987".
    EXPECT_EQ(dateText(ymd(987, 12, 25)), "0987-12-25");
}

TEST(RequestDates, PickerRangeIsTodayToFirstJanuaryFiveYearsOn) {
    EXPECT_EQ(firstLoadingDate(ymd(2025, 6, 18)), ymd(2025, 6, 18));
    // The end depends on the year alone, 2025 + 5, so the range shrinks as the year goes on: from
    // 31 December it covers little more than four years.
    EXPECT_EQ(lastLoadingDate(ymd(2025, 6, 18)), ymd(2030, 1, 1));
    EXPECT_EQ(lastLoadingDate(ymd(2025, 12, 31)), ymd(2030, 1, 1));
}

TEST(RequestDates, DraftDateIsKeptFromTodayOn) {
    // The fallback in the cases below is therefore Thursday 6 March, counted from today and not
    // from the draft's date.
    const Date today = ymd(2025, 3, 5);  // a Wednesday
    struct Case {
        const char* what;
        std::optional<std::string_view> draft;
        Date expected;
    };
    // For a date-time just the day is compared, so a late hour today still counts as today.
    // "2025-02-30" has the right shape but names no real day; it is treated like an absent date
    // and does not roll over into March.
    const Case cases[] = {
        {"today stays", "2025-03-05", today},
        {"a later day stays", "2025-04-30", ymd(2025, 4, 30)},
        {"a local date-time of today stays", "2025-03-05T23:10:00", today},
        {"yesterday gives the next working day", "2025-03-04", ymd(2025, 3, 6)},
        {"no date gives the next working day", std::nullopt, ymd(2025, 3, 6)},
        {"a text that is no date", "05/03/2025", ymd(2025, 3, 6)},
        {"an impossible day", "2025-02-30", ymd(2025, 3, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(initialLoadingDate(c.draft, today), c.expected);
    }
}

TEST(FreightCountRule, ValidatesWholeNumbersFromOneToNinetyNine) {
    const RequestTexts pt("PT");
    // An empty optional means the text is valid; otherwise the value is the message to show.
    const std::optional<std::string> ok;
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // Three refusals with their own messages: not a whole number, below one, above 99. The
    // 30-digit text must be reported as above the limit, so a number too long for a machine
    // integer may not be mistaken for a text that is no number. Blanks around the number and
    // leading zeros are accepted.
    const Case cases[] = {
        {"1", ok},
        {" 99 ", ok},
        {"07", ok},
        {"0", std::string("Indique um valor superior a zero.")},
        {"-3", std::string("Indique um valor superior a zero.")},
        {"1.5", std::string("Indique um número inteiro.")},
        {"", std::string("Indique um número inteiro.")},
        {"abc", std::string("Indique um número inteiro.")},
        {"100", std::string("Número de fretes: 1\u201399")},
        {"150", std::string("Número de fretes: 1\u201399")},
        {"123456789012345678901234567890", std::string("Número de fretes: 1\u201399")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FreightCount::validate(c.text, pt), c.expected);
    }
    // The range message is put together from the language's own "freights" label and the fixed
    // limits.
    EXPECT_EQ(FreightCount::validate("150", RequestTexts("GB")), std::string(RequestTexts("GB")["freights"]) + ": 1\u201399");
}

TEST(FreightCountRule, InputFilterTakesAtMostTwoDigits) {
    // The empty text has to pass, or the field could not be cleared while typing. It is refused
    // later by validate, which is the stricter of the two.
    for (const char* kept : {"", "1", "12", "09"}) EXPECT_TRUE(FreightCount::inputFormatter(kept)) << kept;
    for (const char* refused : {"123", "1a", "a", " 1", "-1", "1.", "\u0661"})
        EXPECT_FALSE(FreightCount::inputFormatter(refused)) << refused;
}

TEST(QuantityRule, PositiveDecimalWithCommaAsPoint) {
    const RequestTexts pt("PT");
    // "1E-400" is positive but too small for a double, where it would become zero, so the sign
    // cannot be judged from a converted value. Unlike financialMoney, this rule accepts ".5" and
    // "5.".
    for (const char* good : {"2,5", "2.5", " 3 ", "+1", "1e3", ".5", "5.", "1E-400"})
        EXPECT_EQ(validateQuantity(good, pt), std::nullopt) << good;
    // "inf" and "0x10" are texts that the C library's number parser would accept. "24 paletes" is
    // refused although a price can prefill the field with such a text, so the user must then
    // reduce it to a number.
    for (const char* bad : {"0", "", "  ", "-2", "0,000", "24 paletes", "1,5,0", "e5", "inf", "1e", "0x10"})
        EXPECT_EQ(validateQuantity(bad, pt), std::string("Indique um valor superior a zero.")) << bad;
    // What is sent has no outer blanks and uses a point, whichever mark was typed.
    EXPECT_EQ(quantityParameter(" 2,5 "), "2.5");
}

TEST(RequestLimits, TypedTextsStopAtTheirLimitInCharacters) {
    EXPECT_EQ(kNameLimit, 50u);
    EXPECT_EQ(kPhoneLimit, 50u);
    EXPECT_EQ(kGuideLimit, 25u);
    // Each of these letters takes two bytes in UTF-8, so a limit counted in bytes would cut the
    // second letter in half.
    EXPECT_EQ(limitedText("ÁÉÍÓÚ", 3), "ÁÉÍ");
    EXPECT_EQ(limitedText(std::string(60, 'x'), kNameLimit), std::string(50, 'x'));
    EXPECT_EQ(limitedText("short", kGuideLimit), "short");
}

TEST(MoneyText, RoundsHalfUpOnTheMagnitude) {
    struct Case {
        const char* amount;
        const char* lingua;
        std::string expected;
    };
    // Rounding on the magnitude matters for negatives: "-0,015" becomes -0,02, whereas rounding
    // half up on the signed value would give -0,01. Full language tags such as "pt-PT" act like
    // the short codes. Blank and unreadable amounts give an empty text here, where financialAmount
    // would throw on the unreadable ones.
    const Case cases[] = {
        {"1234,565", "PT", "1" + NBSP + "234,57" + NBSP + EURO},
        {"1234,5649", "PT", "1" + NBSP + "234,56" + NBSP + EURO},
        {"-0,015", "PT", "-0,02" + NBSP + EURO},
        {"-1234,565", "pt-PT", "-1" + NBSP + "234,57" + NBSP + EURO},
        {"820", "GB", EURO + "820.00"},
        {"820,00", "en-US", EURO + "820.00"},
        {"", "PT", ""},
        {"   ", "PT", ""},
        {"12,3,4", "PT", ""},
        {"abc", "GB", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.lingua);
        EXPECT_EQ(TransportService::money(c.amount, c.lingua), c.expected);
    }
}

TEST(MoneyText, AnUnreadablePriceLeavesThePriceUsable) {
    const Row row{{"Combinado", "7"}, {"Preco", "n/a"}, {"Cidade_Origem", "Porto"}};
    // The bad amount costs just the price text; the number and the city are still read from the
    // row.
    const auto p = CombinedPrice::fromRow(row, "PT");
    EXPECT_EQ(p.number, "7");
    EXPECT_EQ(p.price, "");
    EXPECT_EQ(p.originCity, "Porto");
    EXPECT_EQ(p.cargoType, "");  // absent keys are empty, never missing
}

// The rows are chosen to tell rules apart. "Lisboa" occurs as an origin and as a destination, 104
// has no origin at all, and 205 writes "lisboa" in small letters, which the search must find but
// an exact drop-down choice must not.
std::vector<CombinedPrice> samplePrices() {
    auto price = [](std::string n, std::string from, std::string fromName, std::string to, std::string cargo) {
        CombinedPrice p;
        p.number = std::move(n);
        p.originCity = std::move(from);
        p.originName = std::move(fromName);
        p.destinationCity = std::move(to);
        p.cargoType = std::move(cargo);
        return p;
    };
    return {price("101", "Lisboa", "", "Madrid", "Paletes"), price("102", "Porto", "Frutas Norte", "Lisboa", "Frio"),
            price("103", "Lisboa", "", "Évora", "Paletes"), price("104", "", "", "Madrid", "Granel"),
            price("205", "Aveiro", "", "lisboa", "Frio")};
}

// The filter returns positions in the loaded list rather than copies, so they are turned into
// numbers here to make failures readable.
std::vector<std::string> numbersOf(const std::vector<CombinedPrice>& prices, const std::vector<std::size_t>& at) {
    std::vector<std::string> out;
    for (auto i : at) out.push_back(prices[i].number);
    return out;
}

TEST(CombinedPriceRules, SearchAndDropDownsDecideWhatIsShown) {
    const auto prices = samplePrices();
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        CombinedFilter filter;
        V expected;
    };
    // Each filter lists the search text, then origin, destination and cargo, where empty braces
    // mean no choice. The search ignores case and outer blanks, while a drop-down compares the
    // exact text. So "LISBOA" finds four prices, including 205, but choosing "Lisboa" as
    // destination leaves just 102.
    const Case cases[] = {
        {"nothing set shows all in loaded order", {}, {"101", "102", "103", "104", "205"}},
        {"capitals with blanks around find Lisboa", {"  LISBOA ", {}, {}, {}}, {"101", "102", "103", "205"}},
        {"the bare number finds its price", {"102", {}, {}, {}}, {"102"}},
        {"a leading hash finds nothing", {"#102", {}, {}, {}}, {}},
        {"a place name is searched", {"frutas", {}, {}, {}}, {"102"}},
        {"accented capitals match", {"ÉVORA", {}, {}, {}}, {"103"}},
        {"origin is exact and case-sensitive", {"", "Lisboa", {}, {}}, {"101", "103"}},
        {"destination exact: lisboa is not Lisboa", {"", {}, "Lisboa", {}}, {"102"}},
        {"all four together", {"madrid", "Lisboa", {}, "Paletes"}, {"101"}},
        {"everything filtered out", {"zzz", {}, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(numbersOf(prices, shownCombined(prices, c.filter)), c.expected);
        // The test for a single price must agree with the list function for shown and hidden
        // prices alike, or the two could drift apart.
        for (std::size_t i = 0; i < prices.size(); ++i)
            EXPECT_EQ(combinedShown(prices[i], c.filter),
                      std::find(c.expected.begin(), c.expected.end(), prices[i].number) != c.expected.end());
    }
    // The fields are joined with blanks and lowercased. The empty field after the destination city
    // keeps its separator, hence the two blanks before "frio".
    EXPECT_EQ(combinedSearchText(prices[1]), "102 porto frutas norte lisboa  frio");
}

TEST(CombinedPriceRules, OptionsAreDistinctNonEmptyAndInCodeOrder) {
    const auto prices = samplePrices();
    using V = std::vector<std::string>;
    // "Lisboa" is the origin of two prices but is listed once, and 104, which has no origin, adds
    // no empty option.
    EXPECT_EQ(combinedOptions(prices, CombinedField::Origin), (V{"Aveiro", "Lisboa", "Porto"}));
    // Byte order: capitals before small letters, "É" after every ASCII letter.
    EXPECT_EQ(combinedOptions(prices, CombinedField::Destination), (V{"Lisboa", "Madrid", "lisboa", "Évora"}));
    EXPECT_EQ(combinedOptions(prices, CombinedField::Cargo), (V{"Frio", "Granel", "Paletes"}));
    EXPECT_TRUE(combinedOptions({}, CombinedField::Cargo).empty());
}

TEST(CombinedPriceRules, StateKeepsSearchOnClearAndDropsOnlyCargoOnLanguage) {
    CombinedPriceListState s;
    s.setPrices(samplePrices());
    s.setSearch("lisboa");
    s.select(CombinedField::Origin, "Lisboa");
    s.select(CombinedField::Destination, "Madrid");
    s.select(CombinedField::Cargo, "Paletes");
    // The conditions narrow step by step: the search leaves 101, 102, 103 and 205, the origin
    // leaves 101 and 103, and the destination leaves 101, whose cargo is "Paletes".
    EXPECT_EQ(numbersOf(s.prices(), s.shown()), (std::vector<std::string>{"101"}));
    // The first number counts the prices shown, the second the whole loaded list.
    EXPECT_EQ(s.countText(RequestTexts("PT")), "1 de 5 preços combinados");

    // Options come from the whole list, not from what is shown.
    EXPECT_EQ(s.options(CombinedField::Origin).size(), 3u);

    // Taken before the change because the test relies on the counter growing, not on its actual
    // value.
    const auto cargoRevision = s.revision(CombinedField::Cargo);
    s.languageChanged();
    EXPECT_EQ(s.selection(CombinedField::Cargo), std::nullopt);
    EXPECT_EQ(s.selection(CombinedField::Origin), FilterValue("Lisboa"));
    EXPECT_EQ(s.selection(CombinedField::Destination), FilterValue("Madrid"));
    // The search text and the two city choices survive a change of language; the cargo choice does
    // not.
    EXPECT_EQ(s.filter().search, "lisboa");
    EXPECT_GT(s.revision(CombinedField::Cargo), cargoRevision);

    // A reload keeps search and filters.
    s.setPrices(samplePrices());
    EXPECT_EQ(s.selection(CombinedField::Origin), FilterValue("Lisboa"));

    const auto originRevision = s.revision(CombinedField::Origin);
    s.clear();
    // Clearing resets the three drop-downs but leaves what was typed in the search.
    EXPECT_EQ(s.filter(), (CombinedFilter{"lisboa", {}, {}, {}}));
    // Every drop-down is rebuilt, so its display shows "all" again.
    EXPECT_GT(s.revision(CombinedField::Origin), originRevision);

    s.setSearch("zzz");
    EXPECT_EQ(s.countText(RequestTexts("PT")), "0 de 5 preços combinados");
}

// The two limits differ at exactly 650: the results are already a table there, while the filters
// are not yet in one row.
TEST(CombinedPriceRules, LayoutBreakpointsAt650) {
    EXPECT_TRUE(combinedResultsAsTable(650));
    EXPECT_FALSE(combinedResultsAsTable(649));
    EXPECT_FALSE(combinedFiltersInOneRow(650));
    EXPECT_TRUE(combinedFiltersInOneRow(651));
}

// The values go by position, so a change in the order of the fields would silently shift them. The
// quantity is free text with its unit, as the form receives it.
CombinedPrice aPrice() {
    return CombinedPrice{"42", "Lisboa", "Madrid", "Paletes", "820,00 €", "24 paletes", "Armazém A", "", "PT", "ES"};
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(RequestFormState, StartsFromAPriceAndSendsTheSaveActionWithoutLanguage) {
    CustomerRequestFormState form({{"Sessao", "g"}, {"Lingua", "DE"}}, RequestFormInputs::fromPrice(aPrice()),
                                  ymd(2025, 3, 7));
    // The quantity and the origin name come from the price, and the freights start at "1". 7 March
    // 2025 is a Friday, so the loading date starts on Monday the 10th.
    EXPECT_EQ(form.values, (RequestFormValues{"24 paletes", "1", "Armazém A", "", "", "", "", ymd(2025, 3, 10)}));
    EXPECT_EQ(form.headerLine(), std::string(RequestTexts("DE")["agreedPrice"]) + " #42 \u00b7 820,00 €");
    // The form values hold the text as typed, blanks included; trimming and the change from comma
    // to point take place when the parameters are built.
    form.values.quantity = " 2,5 ";
    form.values.freights = " 3 ";
    form.values.originName = "  Armazém A ";
    form.values.guide = " GT-1 ";
    EXPECT_EQ(form.action(), "Trans.CustomerRequest.Save");
    // Empty fields are sent as empty texts rather than left out. The session's "DE" is not sent
    // with this action; it affects just the texts shown.
    EXPECT_EQ(form.parameters(false),
              (Pairs{{"Combinado", "42"}, {"Quantidade", "2.5"}, {"Quantidade_Fretes", "3"},
                     {"Data_Origem", "2025-03-10"}, {"Nome_Origem", "Armazém A"}, {"Nome_Destino", ""},
                     {"Telefone_Origem", ""}, {"Telefone_Destino", ""}, {"Guia_Transporte", "GT-1"}, {"Marcar", "0"}}));
    // The argument decides the last parameter, "Marcar", and nothing else is needed to switch it.
    EXPECT_EQ(form.parameters(true).back(), (std::pair<std::string, std::string>{"Marcar", "1"}));
}

TEST(RequestFormState, ContinuesADraftAndUpdatesItWithPedidoAndLanguageFirst) {
    const Row draft{{"Pedido", "3101"},        {"Combinado", "42"},          {"Origem", "Lisboa"},
                    {"Cidade_Destino", "Madrid"}, {"Tipo_Carga_Descricao", "Paletes"}, {"Preco", "820,00"},
                    {"Quantidade", "12"},       {"Quantidade_Fretes", "150"}, {"Data_Origem", "2025-03-04"},
                    {"Nome_Origem", "A"},       {"Telefone_Destino", "+34 1"}};
    // The first argument holds the session values, from which the language is taken; the form
    // accepts the full tag "es-ES" and later sends it as "ES".
    CustomerRequestFormState form({{"Sessao", "g"}, {"Lingua", "es-ES"}}, RequestFormInputs::fromDraft(draft),
                                  ymd(2025, 3, 5));
    EXPECT_EQ(form.inputs().originCity, "Lisboa");
    EXPECT_EQ(form.inputs().destinationCity, "Madrid");
    EXPECT_EQ(form.inputs().priceText, "820,00 €");
    // A draft dated before today opens with the next working day.
    EXPECT_EQ(form.values, (RequestFormValues{"12", "150", "A", "", "", "+34 1", "", ymd(2025, 3, 6)}));
    // The draft's own freights value is not filtered, but it is validated.
    EXPECT_FALSE(form.validate());
    // The errors are read after validate has run. The draft's "150" never passed through the input
    // filter, so this check is what stops it.
    EXPECT_EQ(form.errors().freights, std::string(RequestTexts("ES")["freights"]) + ": 1\u201399");
    EXPECT_EQ(form.errors().quantity, std::nullopt);
    EXPECT_EQ(form.action(), "Trans.Client.Update");
    // Building the parameters does not depend on validation: it has just failed here, and the full
    // list is still returned. Callers must check validate first.
    const auto p = form.parameters(true);
    // Ten parameters as in the save action, plus "Pedido" and "Language" in front. The assertion
    // stops the test before the fixed positions below could be read out of range.
    ASSERT_EQ(p.size(), 12u);
    EXPECT_EQ(p[0], (std::pair<std::string, std::string>{"Pedido", "3101"}));
    EXPECT_EQ(p[1], (std::pair<std::string, std::string>{"Language", "ES"}));
    EXPECT_EQ(p[2], (std::pair<std::string, std::string>{"Combinado", "42"}));
    EXPECT_EQ(p[11], (std::pair<std::string, std::string>{"Marcar", "1"}));

    // No Lingua: the update names PT.
    CustomerRequestFormState plain({{"Sessao", "g"}}, RequestFormInputs::fromDraft(draft), ymd(2025, 3, 5));
    EXPECT_EQ(plain.parameters(false)[1], (std::pair<std::string, std::string>{"Language", "PT"}));
}

TEST(RequestFormState, ConfirmedNumberIsAWholeNumberOfOneOrMore) {
    // The accepted text is returned as received: "0123" keeps its zero and "+7" its sign.
    for (const char* yes : {"1", "3201", "0123", "+7"}) EXPECT_EQ(confirmedRequestNumber(yes), std::string(yes));
    // "000" is a whole number but equals zero, and "1.0" is refused for its form although its
    // value would be one.
    for (const char* no : {"0", "", "000", "-5", "abc", "12a", "1.0"}) EXPECT_EQ(confirmedRequestNumber(no), std::nullopt) << no;
}

}  // namespace
}  // namespace carrimo
