// Keys of the keyed text tables are checked when the code is compiled: a key
// a table lacks does not compile, and every table answers one type.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "texts/client_texts.h"
#include "texts/entity_profile_texts.h"
#include "texts/export_texts.h"
#include "texts/finance_texts.h"
#include "texts/request_texts.h"
#include "texts/status_texts.h"
#include "texts/zelvia_texts.h"

namespace carrimo {
namespace {

// A string literal as a template argument, so a concept can be asked about it.
template <std::size_t M>
struct Literal {
    char text[M];
    constexpr Literal(const char (&s)[M]) {
        for (std::size_t i = 0; i < M; ++i) text[i] = s[i];
    }
};

// The table takes the literal as a key: the key's constant evaluation succeeds.
// (An unevaluated `t["..."]` would not run the check, so the key's position
// is asked for as a template argument, which must be a constant.)
template <class Table, Literal key>
concept TakesKey = requires { typename std::integral_constant<std::size_t, typename Table::Key(key.text).index()>; };

// A key known only at run time cannot reach operator[]; it has to say lookup().
template <class Table>
concept SubscriptsRunTimeKey = requires(const Table& t, std::string_view key) { t[key]; };

template <class Table>
constexpr bool answersString = std::is_same_v<decltype(std::declval<const Table&>()["demo"]), const std::string&> &&
                               std::is_same_v<decltype(std::declval<const Table&>().lookup("demo")), const std::string&>;

static_assert(TakesKey<ClientTexts, "home"> && !TakesKey<ClientTexts, "nosuchkey"> && !TakesKey<ClientTexts, "Home">);
static_assert(TakesKey<RequestTexts, "readError"> && !TakesKey<RequestTexts, "readerror">);
static_assert(TakesKey<FinanceTexts, "retry"> && !TakesKey<FinanceTexts, "running">);
static_assert(TakesKey<ZelviaTexts, "clear"> && !TakesKey<ZelviaTexts, "transport">);
static_assert(TakesKey<StatusTexts, "inProgress"> && !TakesKey<StatusTexts, "in progress">);
static_assert(TakesKey<ExportTexts, "button"> && !TakesKey<ExportTexts, "">);
static_assert(TakesKey<EntityProfileTexts, "Codigo_Postal"> && !TakesKey<EntityProfileTexts, "Codigo_Postal ">);

static_assert(!SubscriptsRunTimeKey<ClientTexts> && !SubscriptsRunTimeKey<RequestTexts> &&
              !SubscriptsRunTimeKey<FinanceTexts> && !SubscriptsRunTimeKey<ZelviaTexts> &&
              !SubscriptsRunTimeKey<EntityProfileTexts>);

static_assert(answersString<ClientTexts> && answersString<RequestTexts> && answersString<FinanceTexts> &&
              answersString<ZelviaTexts> && answersString<EntityProfileTexts>);
static_assert(std::is_same_v<decltype(StatusTexts()["planned"]), const std::string&> &&
              std::is_same_v<decltype(ExportTexts()["saved"]), const std::string&>);

// The compile-time key and the run-time lookup read the same text through the
// same language fallbacks, and the text is one constant: two tables of the
// same language answer the very same string.
TEST(TextKeys, KeyAndLookupAgreeForEveryReading) {
    for (const char* lingua : {"PT", "GB", "US", "BR", "pt-BR", "xx", "en_us", "es-CA", "nb-NO"}) {
        EXPECT_EQ(ClientTexts(lingua)["home"], ClientTexts(lingua).lookup("home")) << lingua;
        EXPECT_EQ(RequestTexts(lingua)["readError"], RequestTexts(lingua).lookup("readError")) << lingua;
        EXPECT_EQ(FinanceTexts(lingua)["retry"], FinanceTexts(lingua).lookup("retry")) << lingua;
        EXPECT_EQ(ZelviaTexts(lingua)["clear"], ZelviaTexts(lingua).lookup("clear")) << lingua;
        EXPECT_EQ(StatusTexts(lingua)["planned"], StatusTexts(lingua).lookup("planned")) << lingua;
        EXPECT_EQ(EntityProfileTexts(lingua)["title"], EntityProfileTexts(lingua).lookup("title")) << lingua;
        EXPECT_EQ(&ClientTexts(lingua)["home"], &ClientTexts(std::string(lingua))["home"]) << lingua;
    }
    EXPECT_EQ(ClientTexts("US")["home"], ClientTexts("GB")["home"]);
    EXPECT_EQ(ClientTexts("BR")["home"], ClientTexts("PT")["home"]);
    EXPECT_EQ(ClientTexts("xx")["home"], ClientTexts("PT")["home"]);
    EXPECT_NE(ClientTexts("GB")["home"], ClientTexts("PT")["home"]);
}

// A run-time key the table lacks reads the empty text, as it always did.
TEST(TextKeys, RunTimeLookupOfAnUnknownKeyIsEmpty) {
    EXPECT_EQ(ClientTexts("PT").lookup("nosuchkey"), "");
    EXPECT_EQ(RequestTexts("GB").lookup("nosuchkey"), "");
    EXPECT_EQ(FinanceTexts("PT").lookup("running"), "");
    EXPECT_EQ(StatusTexts("PT").lookup("F"), "");
    EXPECT_EQ(EntityProfileTexts("PT").lookup(""), "");
    EXPECT_EQ(ZelviaTexts("PT").lookup("nosuchkey"), "");
    EXPECT_EQ(ZelviaTexts("GB").lookup("transport"), ZelviaTexts("GB").transport());
}

}  // namespace
}  // namespace carrimo
