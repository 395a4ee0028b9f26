// Every text/background pair the style sheet declares is readable: 4.5:1, or
// 3:1 where the text is only ever large or bold.
#include <gtest/gtest.h>

#include "screens/kit/theme.h"
#include "tests/support/contrast.h"

namespace carrimo {
namespace {

using test::contrast;

TEST(ThemeContrast, EveryDeclaredPairMeetsTheGuideline) {
    for (const theme::ColourPair& pair : theme::kDeclaredPairs) {
        const double needed = pair.large ? 3.0 : 4.5;
        EXPECT_GE(contrast(pair.text, pair.background), needed)
            << pair.where << ": " << pair.text << " on " << pair.background;
    }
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
