// The find box's texts: every language full, no column a copy of another,
// compile-time keys and run-time lookups agreeing, the placeholders filled.
#include <gtest/gtest.h>

#include "tests/unit/table_checks.h"
#include "texts/find_texts.h"

namespace carrimo {
namespace {

TEST(FindTexts, EveryLanguageFullAndPlaceholdersFilled) {
    // "cmr" and "count" are alike in several languages.
    testing::expectFullColumns("FindTexts", FindTexts::table().columns,
                               {FindTexts::table().indexOf("cmr"), FindTexts::table().indexOf("count")});
    EXPECT_EQ(FindTexts("PT")["field"], "Procurar tudo");
    EXPECT_EQ(FindTexts("GB")["statementError"], "The account statement could not be read.");
    EXPECT_EQ(FindTexts("PT").count(8, 120), "8 de 120");
    EXPECT_EQ(FindTexts("DE").count(3, 4), "3 von 4");
    EXPECT_EQ(FindTexts("FR").only("2024000007"), "Seulement le document 2024000007");
    for (const char* lingua : {"PT", "GB", "US", "BR", "xx", "nb-NO"}) {
        EXPECT_EQ(FindTexts(lingua)["guide"], FindTexts(lingua).lookup("guide")) << lingua;
        EXPECT_EQ(FindTexts(lingua).lookup("nosuchkey"), "") << lingua;
    }
}

}  // namespace
}  // namespace carrimo
