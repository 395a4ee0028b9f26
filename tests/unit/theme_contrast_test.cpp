// Every text/background pair the style sheet declares is readable: 4.5:1, or
// 3:1 where the text is only ever large or bold.
#include <gtest/gtest.h>

#include "screens/kit/theme.h"
#include "tests/support/contrast.h"

namespace carrimo {
namespace {

using test::contrast;

struct Palette {
    const char* name;
    theme::Scheme scheme;
};
constexpr Palette kPalettes[] = {{"light", theme::Scheme::Light}, {"dark", theme::Scheme::Dark}};

test::Rgb backgroundOf(const theme::ColourPair& pair, theme::Scheme scheme) {
    const test::Rgb top = test::parseHex(theme::colour(pair.background, scheme));
    if (pair.alpha >= 1) return top;
    const test::Rgb under = test::parseHex(theme::colour(pair.under, scheme));
    auto over = [&](double a, double b) { return a * pair.alpha + b * (1 - pair.alpha); };
    return {over(top.r, under.r), over(top.g, under.g), over(top.b, under.b)};
}

TEST(ThemeContrast, EveryDeclaredPairMeetsTheGuidelineInBothPalettes) {
    for (const Palette& palette : kPalettes)
        for (const theme::ColourPair& pair : theme::kDeclaredPairs) {
            const double needed = pair.large ? 3.0 : 4.5;
            const std::string_view text = theme::colour(pair.text, palette.scheme);
            ASSERT_FALSE(text.empty()) << pair.text;
            ASSERT_FALSE(theme::colour(pair.background, palette.scheme).empty()) << pair.background;
            EXPECT_GE(contrast(test::parseHex(text), backgroundOf(pair, palette.scheme)), needed)
                << palette.name << ", " << pair.where << ": " << pair.text << " on " << pair.background;
        }
}

// The light palette is the named colours themselves; the dark one is another.
TEST(ThemeContrast, TheLightPaletteKeepsTheNamedColours) {
    struct Case {
        std::string_view name, value;
    } cases[] = {
        {"BrandNavy", "#123F66"}, {"BrandTeal", "#078B8D"},   {"PageBackground", "#F1F6F9"},
        {"MutedText", "#60788E"}, {"FieldBorder", "#C8D9E5"}, {"MenuSelection", "#087E9A"},
    };
    for (const Case& c : cases) EXPECT_EQ(theme::colour(c.name, theme::Scheme::Light), c.value) << c.name;
    // Dark pages under light words: the dark palette is no copy of the light one.
    EXPECT_LT(test::luminance(test::parseHex(theme::colour("PageBackground", theme::Scheme::Dark))), 0.05);
    EXPECT_GT(test::luminance(test::parseHex(theme::colour("BodyText", theme::Scheme::Dark))), 0.8);
}

// The dark palette is mixed from the named colours at compile time.
TEST(ThemeContrast, MixingTakesEachChannelPartWay) {
    EXPECT_EQ(std::string_view(theme::mix("#123F66", "#000000", 0)), "#123F66");
    EXPECT_EQ(std::string_view(theme::mix("#123F66", "#ffffff", 100)), "#FFFFFF");
    EXPECT_EQ(std::string_view(theme::mix("#000000", "#ffffff", 50)), "#808080");
    EXPECT_EQ(std::string_view(theme::mix("#123F66", "#000000", 60)), "#071929");
}

// The formula itself, against the measured values of the pairs that fell short.
TEST(ThemeContrast, RatioMatchesKnownPairs) {
    struct Case {
        const char* a;
        const char* b;
        double ratio;
    } cases[] = {
        {"#000000", "#ffffff", 21.0}, {"#979A9B", "#ffffff", 2.83}, {"#ffffff", "#069865", 3.69},
        {"#ffffff", "#3584E4", 3.77}, {"#078B8D", "#F1F6F9", 3.79}, {"#60788E", "#F1F6F9", 4.22},
    };
    for (const Case& c : cases) EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.01) << c.a << " on " << c.b;
}

}  // namespace
}  // namespace carrimo
