/*
 * Flattens the listed text tables into one vector of cells, so that a check can filter by column
 * and see a language across tables. An add overload exists for each of the three table shapes and
 * is chosen by the type of the table passed. The vector is built on the first call of allTextCells
 * and then shared.
 */
#include "texts/text_cells.h"

#include "texts/alert_texts.h"
#include "texts/client_texts.h"
#include "texts/documents_texts.h"
#include "texts/entity_profile_texts.h"
#include "texts/export_texts.h"
#include "texts/finance_texts.h"
#include "texts/footer_texts.h"
#include "texts/help_texts.h"
#include "texts/login_texts.h"
#include "texts/request_texts.h"
#include "texts/settings_texts.h"
#include "texts/status_texts.h"
#include "texts/zelvia_texts.h"
#include "texts/again_texts.h"
#include "texts/find_texts.h"

namespace carrimo {

namespace {

// Name and text are stored as views, so the name must be a literal or last as long as the cells;
// only the row key is copied.
template <std::size_t N>
void add(std::vector<TextCell>& out, std::string_view name, const KeyedTable<N>& t) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t c = 0; c < kColumns; ++c) out.push_back({name, std::string(t.keys[i]), c, t.columns[c][i]});
}

// Rows are numbered from 0 in decimal, matching the position passed to the table's operator[].
template <std::size_t N>
void add(std::vector<TextCell>& out, std::string_view name, const NumberedTable<N>& t) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t c = 0; c < kColumns; ++c) out.push_back({name, std::to_string(i), c, t.columns[c][i]});
}

// The row is the entry's own code, even where the column is borrowed: a "US" entry lands in the GB
// column with row "US", beside the row "GB" if there is one.
template <std::size_t N>
void add(std::vector<TextCell>& out, std::string_view name, const SingleTextTable<N>& t) {
    for (const auto& [code, text] : t.entries) {
        // US and BR have no column of their own: their texts are English and Portuguese.
        auto c = columnOfCode(code == "US" ? "GB" : code == "BR" ? "PT" : code);
        // A code without a storage column gives kColumns or more and is left out, which keeps each
        // cell's column a valid index.
        if (c < kColumns) out.push_back({name, std::string(code), c, text});
    }
}

// A table yields cells only if it has a line here. The second argument tells apart several tables
// of one class.
std::vector<TextCell> collect() {
    std::vector<TextCell> out;
    add(out, "ClientTexts", ClientTexts::table());
    add(out, "LoginTexts", LoginTexts::table());
    add(out, "LoginTexts failed", LoginTexts::failedTable());
    add(out, "LoginTexts test", LoginTexts::testTable());
    add(out, "ClientSettingsTexts", ClientSettingsTexts::table());
    add(out, "HelpTexts main", HelpTexts::mainTable());
    add(out, "HelpTexts notes", HelpTexts::notesTable());
    add(out, "FooterTexts label", FooterTexts::labelTable());
    add(out, "StatusTexts", StatusTexts::table());
    add(out, "RequestTexts", RequestTexts::table());
    add(out, "FinanceTexts", FinanceTexts::table());
    add(out, "FinanceTexts nouns", FinanceTexts::nouns());
    add(out, "FinanceTexts opening", FinanceTexts::openingBalance());
    add(out, "FinanceTexts closing", FinanceTexts::closingBalance());
    add(out, "FinanceTexts running", FinanceTexts::runningTitle());
    add(out, "EntityProfileTexts", EntityProfileTexts::table());
    add(out, "ZelviaTexts", ZelviaTexts::table());
    add(out, "ZelviaTexts transport", ZelviaTexts::transportTable());
    add(out, "ExportTexts", ExportTexts::table());
    add(out, "AlertTexts", AlertTexts::table());
    add(out, "DocumentsTexts", DocumentsTexts::table());
    add(out, "AgainTexts", AgainTexts::table());
    add(out, "FindTexts", FindTexts::table());
    return out;
}

}  // namespace

// The static is initialised once, even with concurrent first calls, and is not changed afterwards,
// so the reference can be kept.
const std::vector<TextCell>& allTextCells() {
    static const std::vector<TextCell> cells = collect();
    return cells;
}

}  // namespace carrimo
