// Rules of the drafts and confirmed requests lists, without widgets: flags,
// the draft rule, status labels, what each mode lists and offers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/customer_requests.h"
#include "texts/client_texts.h"

namespace carrimo {
namespace {

// The whole trimmed text has to be 1 or true, so "truee" and "1 1" stay unset although they begin
// with a set value. A missing value and a key the row lacks both read as unset, so callers need no
// check before asking.
TEST(RequestFlags, OneOrTrueInAnyCaseWithBlanksIsSet) {
    for (const char* set : {"1", "true", "TRUE ", " True", "\t1\n"}) EXPECT_TRUE(flag(std::string_view(set))) << set;
    for (const char* unset : {"0", "", "yes", "2", "false", "truee", "1 1"})
        EXPECT_FALSE(flag(std::string_view(unset))) << unset;
    EXPECT_FALSE(flag(std::nullopt));
    EXPECT_FALSE(flag(Row{}, "Marcado"));
}

// Drafts here have no set flag and an agenda number of 0, which is also what an absent, empty or
// unreadable Agenda gives. The status has an order: a rejection beats validation and an agenda
// number, as the row with all of them shows. Agenda -4 is the odd case: not being zero it is no
// draft, yet not being positive it does not count as registered, so it reads "Requerido".
TEST(RequestRows, DraftRuleAgendaNumberAndStatusLabel) {
    struct Case {
        const char* what;
        Row row;
        bool draft;
        long long agenda;
        const char* statusPt;
    };
    const Case cases[] = {
        {"no flags, agenda 0", {{"Marcado", "0"}, {"Agenda", "0"}}, true, 0, "Rascunho"},
        {"nothing at all", {}, true, 0, "Rascunho"},
        {"agenda not a number", {{"Agenda", "abc"}}, true, 0, "Rascunho"},
        {"empty agenda", {{"Agenda", ""}, {"Marcado", "false"}}, true, 0, "Rascunho"},
        {"confirmed", {{"Marcado", "TRUE "}}, false, 0, "Requerido"},
        {"rejected wins over everything", {{"Marcado", "1"}, {"Validado", "1"}, {"Rejeitado", "true"}, {"Agenda", "9"}},
         false, 9, "Rejeitado"},
        {"validated only", {{"Validado", "1"}}, false, 0, "Registado"},
        {"in the agenda", {{"Marcado", "1"}, {"Agenda", "512"}}, false, 512, "Registado"},
        {"a negative agenda number", {{"Agenda", "-4"}}, false, -4, "Requerido"},
        {"yes and 2 are not set", {{"Marcado", "yes"}, {"Validado", "2"}}, true, 0, "Rascunho"},
    };
    // requestStatusKey returns a text key, so the expected labels are reached by looking that key
    // up in Portuguese.
    const ClientTexts pt("PT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isDraft(c.row), c.draft);
        EXPECT_EQ(agendaNumber(c.row), c.agenda);
        EXPECT_EQ(pt.lookup(requestStatusKey(c.row)), c.statusPt);
    }
}

// The tests below depend on these positions: Pedido n stands at index n - 1, and ActionsOfARow
// picks rows by index. Rows 3 (rejected) and 4 (validated, agenda 0) belong to neither list. A row
// added or changed here alters the expected lists.
std::vector<Row> sampleRows() {
    return {
        {{"Pedido", "1"}, {"Marcado", "0"}, {"Agenda", "0"}, {"Nome_Origem", "Armazém Lisboa"}},
        {{"Pedido", "2"}, {"Marcado", "1"}, {"Agenda", "512"}, {"Guia_Transporte", "XAB-9"}},
        {{"Pedido", "3"}, {"Marcado", "1"}, {"Rejeitado", "1"}, {"Agenda", "0"}},
        {{"Pedido", "4"}, {"Validado", "1"}, {"Agenda", "0"}},
        {{"Pedido", "5"}, {"Marcado", "true"}, {"Agenda", "12"}, {"Guia_Transporte", "gt-1"}},
        {{"Pedido", "6"}, {"Agenda", "abc"}, {"Nome_Destino", "PORTO Norte"}},
    };
}

// Turns the positions listedRequests returns into Pedido values, keeping their order. The
// positions must come from the same rows, because the access is unchecked.
std::vector<std::string> pedidos(const std::vector<Row>& rows, const std::vector<std::size_t>& at) {
    std::vector<std::string> out;
    for (auto i : at) out.push_back(rows[i].get("Pedido"));
    return out;
}

TEST(RequestLists, ModeTextAndIdentifierFilters) {
    const auto rows = sampleRows();
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        RequestsMode mode;
        // Filled by position: free text, then the OS number, then the guide. For "# 12" the hash
        // and blank are dropped, and "12" is found inside both 512 and 12.
        RequestsFilter filter;
        V expected;
    };
    const Case cases[] = {
        {"drafts", RequestsMode::Drafts, {}, {"1", "6"}},
        {"confirmed and not rejected", RequestsMode::Confirmed, {}, {"2", "5"}},
        {"search in every value", RequestsMode::Drafts, {"porto", "", ""}, {"6"}},
        {"search in accented values", RequestsMode::Drafts, {"armazém", "", ""}, {"1"}},
        {"OS with hash and blank is a part of Agenda", RequestsMode::Confirmed, {"", "# 12", ""}, {"2", "5"}},
        {"guide ignores case", RequestsMode::Confirmed, {"", "", "ab"}, {"2"}},
        {"both identifiers", RequestsMode::Confirmed, {"", "12", "GT"}, {"5"}},
        {"drafts ignore the identifier fields", RequestsMode::Drafts, {"", "999", "zz"}, {"1", "6"}},
        {"nothing left", RequestsMode::Confirmed, {"nada", "", ""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pedidos(rows, listedRequests(rows, c.mode, c.filter)), c.expected);
    }
}

TEST(RequestLists, ActionsOfARow) {
    using A = std::vector<RequestAction>;
    const auto rows = sampleRows();
    // The mode decides what is offered as well as the row: rows[5] is a draft too, but in the
    // confirmed list below it gets no action.
    EXPECT_EQ(requestActions(rows[0], RequestsMode::Drafts), (A{RequestAction::Continue, RequestAction::CancelDraft}));
    EXPECT_EQ(requestActions(rows[1], RequestsMode::Confirmed), (A{RequestAction::View}));
    EXPECT_EQ(requestActions(rows[5], RequestsMode::Confirmed), A{});  // "abc" is no agenda number
    EXPECT_EQ(requestActions(rows[3], RequestsMode::Confirmed), A{});
}

TEST(RequestLists, ContinueTitleAndTableWidth) {
    EXPECT_EQ(continueTitle(ClientTexts("PT")["continue"], Row{{"Pedido", "123"}}), "Continuar #123");
    // The limit itself belongs to the table: 700 is the smallest width that gives one.
    EXPECT_TRUE(requestsAsTable(700));
    EXPECT_FALSE(requestsAsTable(699));
}

}  // namespace
}  // namespace carrimo
