/*
 * Checks how AppFormats turns amounts, plain numbers and ratios into text for a language code. The
 * tests are tables: for each row a formatter is built from the code, called once or twice, and its
 * text compared with a literal assembled from the symbol constants below. Money goes in as a whole
 * number of cents in a GMP integer, with the sign given apart as a flag, while numbers and
 * percentages go in as doubles. No formatter is shared between rows, so the rows can be reordered
 * or extended freely.
 */
#include "texts/app_formats.h"

#include <gtest/gtest.h>

#include <string>

namespace carrimo {
namespace {

// Spelled out so that a wrong space or dash shows in the failure message.
const std::string NBSP = "\u00A0";
// Groups thousands in French only; the other languages here that group with a space use NBSP,
// which looks much the same on screen.
const std::string NNBSP = "\u202F";
// The true minus sign, expected for Basque, Swedish, Finnish and Norwegian. The other languages
// use the ASCII hyphen, so mixing up the two fails a comparison although the texts look alike.
const std::string MINUS = "\u2212";
const std::string EURO = "€";

TEST(AppFormats, LocaleAndNumberSymbolsOfEveryLanguage) {
    struct Case {
        const char* lingua;
        const char* locale;
        std::string decimal, grouping, minus;
    };
    // The codes are deliberately uneven: bare codes, tags with a hyphen or an underscore, and
    // lower case must all resolve. EK gives the Basque locale, and the unknown xx-YY falls back to
    // pt_PT.
    const Case cases[] = {
        {"PT", "pt_PT", ",", NBSP, "-"},    {"es-ES", "es_ES", ",", ".", "-"}, {"GL", "gl_ES", ",", ".", "-"},
        {"ca_ES", "ca_ES", ",", ".", "-"},  {"EK", "eu_ES", ",", ".", MINUS},  {"GB", "en_GB", ".", ",", "-"},
        {"fr-FR", "fr_FR", ",", NNBSP, "-"}, {"DE", "de_DE", ",", ".", "-"},   {"IT", "it_IT", ",", ".", "-"},
        {"NL", "nl_NL", ",", ".", "-"},     {"GA", "ga_IE", ".", ",", "-"},    {"SV", "sv_SE", ",", NBSP, MINUS},
        {"DA", "da_DK", ",", ".", "-"},     {"FI", "fi_FI", ",", NBSP, MINUS}, {"nb-NO", "nb_NO", ",", NBSP, MINUS},
        {"en_us", "en_US", ".", ",", "-"},  {"BR", "pt_BR", ",", ".", "-"},    {"xx-YY", "pt_PT", ",", NBSP, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        AppFormats f(c.lingua);
        EXPECT_EQ(f.locale(), c.locale);
        EXPECT_EQ(f.symbols().decimal, c.decimal);
        EXPECT_EQ(f.symbols().grouping, c.grouping);
        EXPECT_EQ(f.symbols().minus, c.minus);
        // The pattern is the same for all languages because its comma and dot are placeholders;
        // the symbols checked above take their place in the output.
        EXPECT_EQ(f.decimal(), "#,##0.###");
    }
}

// The last two digits are the cents and the rest is grouped by threes, so 5 is padded to 0,05 and
// 100000 becomes 1.000,00. Amounts are written as strings because the 21-digit one does not fit in
// 64 bits.
TEST(AppFormats, CentsGroupsTheWholePartAndKeepsEveryDigit) {
    struct Case {
        const char* lingua;
        const char* amount;
        bool negative;
        std::string expected;
    };
    const Case cases[] = {
        {"PT", "124500", false, "1" + NBSP + "245,00"},
        {"PT", "124500", true, "-1" + NBSP + "245,00"},
        {"DE", "5", false, "0,05"},
        {"DE", "0", false, "0,00"},
        {"DE", "99999", false, "999,99"},
        {"DE", "100000", false, "1.000,00"},
        {"FR", "12345678", false, "123" + NNBSP + "456,78"},
        {"SV", "124500", true, MINUS + "1" + NBSP + "245,00"},
        {"EU", "7", true, MINUS + "0,07"},
        {"GB", "123456789012345678901", false, "1,234,567,890,123,456,789.01"},
        {"GB", "-124500", false, "1,245.00"},  // the sign comes from the flag only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lingua) + " " + c.amount);
        EXPECT_EQ(AppFormats(c.lingua).cents(mpz_class(c.amount), c.negative), c.expected);
    }
    EXPECT_EQ(AppFormats("PT").cents(mpz_class(1050)), "10,50");  // not negative by default
}

// Three layouts occur: the euro sign after the number and a space, directly before it (GB, US,
// GA), or before it with a space (NL, BR). The last two differ when negative: Dutch puts the minus
// next to the number, Brazilian Portuguese in front of the euro sign.
TEST(AppFormats, EurosFollowEachLocalesCurrencyLayout) {
    struct Case {
        const char* lingua;
        std::string positive, negative;  // of 124500 cents
    };
    const std::string dots = "1.245,00";
    const std::string nbsp = "1" + NBSP + "245,00";
    const Case cases[] = {
        {"PT", nbsp + NBSP + EURO, "-" + nbsp + NBSP + EURO},
        {"ES", dots + NBSP + EURO, "-" + dots + NBSP + EURO},
        {"GL", dots + NBSP + EURO, "-" + dots + NBSP + EURO},
        {"CA", dots + NBSP + EURO, "-" + dots + NBSP + EURO},
        {"DE", dots + NBSP + EURO, "-" + dots + NBSP + EURO},
        {"IT", dots + NBSP + EURO, "-" + dots + NBSP + EURO},
        {"DA", dots + NBSP + EURO, "-" + dots + NBSP + EURO},
        {"EU", dots + NBSP + EURO, MINUS + dots + NBSP + EURO},
        {"FR", "1" + NNBSP + "245,00" + NBSP + EURO, "-1" + NNBSP + "245,00" + NBSP + EURO},
        {"FI", nbsp + NBSP + EURO, MINUS + nbsp + NBSP + EURO},
        {"SV", nbsp + NBSP + EURO, MINUS + nbsp + NBSP + EURO},
        {"NB", nbsp + NBSP + EURO, MINUS + nbsp + NBSP + EURO},
        {"NL", EURO + NBSP + dots, EURO + NBSP + "-" + dots},
        {"GB", EURO + "1,245.00", "-" + EURO + "1,245.00"},
        {"US", EURO + "1,245.00", "-" + EURO + "1,245.00"},
        {"GA", EURO + "1,245.00", "-" + EURO + "1,245.00"},
        {"BR", EURO + NBSP + dots, "-" + EURO + NBSP + dots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        AppFormats f(c.lingua);
        EXPECT_EQ(f.euros(mpz_class(124500), false), c.positive);
        EXPECT_EQ(f.euros(mpz_class(124500), true), c.negative);
    }
    EXPECT_EQ(AppFormats("DE").euros(mpz_class(5), false), "0,05" + NBSP + EURO);
    EXPECT_EQ(AppFormats("GB").euros(mpz_class("123456789012345678901"), false),
              EURO + "1,234,567,890,123,456,789.01");
    EXPECT_EQ(AppFormats("NB").euros(mpz_class(100), false), "1,00" + NBSP + EURO);
}

// Missing digits are padded with zeros and surplus ones rounded: with three digits 2.5 gives 2,500
// and 1234.5678 gives 1,234.568. With zero digits the decimal symbol goes too.
TEST(AppFormats, NumberHasExactlyTheFractionDigitsAsked) {
    struct Case {
        const char* lingua;
        int digits;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"PT", 3, 18000, "18" + NBSP + "000,000"},
        {"PT", 0, 18000, "18" + NBSP + "000"},
        {"PT", 3, 2.5, "2,500"},
        {"ES", 0, 1245, "1.245"},  // four digits are grouped too
        {"GB", 3, 1234.5678, "1,234.568"},
        {"FR", 0, 18000, "18" + NNBSP + "000"},
        {"FI", 0, 7, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lingua) + " " + std::to_string(c.value));
        EXPECT_EQ(AppFormats(c.lingua).number(c.digits, c.value), c.expected);
    }
}

// The value is a ratio, multiplied by 100 before rounding: 2.0 / 3.0 is 66.66… and prints as 66,7.
// Basque puts the percent sign first, and Portuguese and English leave no space before it.
TEST(AppFormats, PercentWithOneDecimalInTheLocalesFormat) {
    struct Case {
        const char* lingua;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"PT", 0.123, "12,3%"},          {"DE", 1.0, "100,0" + NBSP + "%"}, {"GB", 0.5, "50.0%"},
        {"FR", 0.123, "12,3" + NBSP + "%"}, {"EU", 0.25, "%" + NBSP + "25,0"},  {"NB", 2.0 / 3.0, "66,7" + NBSP + "%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        EXPECT_EQ(AppFormats(c.lingua).percent(c.value, 1), c.expected);
    }
}

}  // namespace
}  // namespace carrimo
