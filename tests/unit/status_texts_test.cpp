/*
 * Checks how a status text becomes a label in the user's language. A description is normalized and
 * matched to one of six state keys, and the key then gives the label of the chosen language. The
 * tests follow that path: the label table first, then the folding of text, the index from folded
 * label to key, the choice of language, and finally whole rows. kKeys and kLabels are the shared
 * expectations, tied together by position, so a change to the order of one must be made in the
 * other.
 */
#include "texts/status_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "tests/unit/table_checks.h"

namespace carrimo {
namespace {

// The order matters: entry k names the state of labels[k] in every language row below, and it must
// equal the key order of StatusTexts::table().
constexpr std::array<std::string_view, 6> kKeys = {"confirmed", "planned", "pending", "inProgress", "completed",
                                                   "cancelled"};

// The labels as the carrier's vocabulary gives them, one row per language.
struct LabelRow {
    const char* code;
    std::array<std::string_view, 6> labels;
};
// Languages may share a word, but it must then stand for the same state in each, because the index
// keeps one key per normalized label. "Finalizado" is completed in PT, ES and GL, so it fits.
const LabelRow kLabels[] = {
    {"PT", {"Confirmado", "Em planeamento", "Pendente", "Em curso", "Finalizado", "Anulado"}},
    {"ES", {"Confirmado", "En planificación", "Pendiente", "En curso", "Finalizado", "Anulado"}},
    {"GL", {"Confirmado", "En planificación", "Pendente", "En curso", "Finalizado", "Anulado"}},
    {"EU", {"Baieztatuta", "Plangintzan", "Zain", "Abian", "Amaituta", "Ezeztatuta"}},
    {"CA", {"Confirmat", "En planificació", "Pendent", "En curs", "Finalitzat", "Anul·lat"}},
    {"GB", {"Confirmed", "In planning", "Pending", "In progress", "Completed", "Cancelled"}},
    {"FR", {"Confirmé", "En planification", "En attente", "En cours", "Terminé", "Annulé"}},
    {"DE", {"Bestätigt", "In Planung", "Ausstehend", "In Bearbeitung", "Abgeschlossen", "Storniert"}},
    {"IT", {"Confermato", "In pianificazione", "In attesa", "In corso", "Completato", "Annullato"}},
    {"NL", {"Bevestigd", "In planning", "In afwachting", "In uitvoering", "Voltooid", "Geannuleerd"}},
    {"GA", {"Deimhnithe", "Á phleanáil", "Ar feitheamh", "Ar siúl", "Críochnaithe", "Cealaithe"}},
    {"SV", {"Bekräftad", "Under planering", "Väntande", "Pågående", "Slutförd", "Annullerad"}},
    {"DA", {"Bekræftet", "Under planlægning", "Afventer", "I gang", "Afsluttet", "Annulleret"}},
    {"FI", {"Vahvistettu", "Suunnittelussa", "Odottaa", "Käynnissä", "Valmis", "Peruttu"}},
    {"NB", {"Bekreftet", "Under planlegging", "Venter", "Pågår", "Fullført", "Kansellert"}},
};

TEST(StatusTexts, LabelTableHoldsTheVocabularyInKeyOrder) {
    EXPECT_EQ(StatusTexts::table().keys, kKeys);
    for (const auto& row : kLabels)
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            EXPECT_EQ(StatusTexts(row.code).lookup(kKeys[k]), row.labels[k]) << row.code << " " << kKeys[k];
    // Several languages share words for four of the states.
    testing::expectFullColumns("StatusTexts", StatusTexts::table().columns, {0, 2, 4, 5});
}

// Twelve accented letters lose their accent, in either case; other letters are just lowered, so
// "ÈÑÜ Å" becomes "èñü å". Blanks, including the no-break space, are removed at the ends but kept
// inside. In the last case the byte C3 needs a continuation byte and "(" is none, so the byte is
// replaced and the bracket stays.
TEST(StatusTexts, NormalizedTrimsLowersAndFoldsOnlyTheTwelveAccents) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"  EM CURSO  ", "em curso"},
        {"Concluído", "concluido"},
        {"Em execução", "em execucao"},
        {"ÁÀÃÂÉÊÍÓÕÔÚÇ", "aaaaeeiooouc"},
        {"áàãâéêíóõôúç", "aaaaeeiooouc"},
        {"Bestätigt", "bestätigt"},
        {"Anul·lat", "anul·lat"},
        {"ÈÑÜ Å", "èñü å"},
        {"PÅGÅR", "pågår"},
        {"\u00A0\tPendente\r\n", "pendente"},
        {"In\u00A0progress", "in\u00A0progress"},
        {"", ""},
        {"   ", ""},
        {"\xC3(Pendente", "\uFFFD(pendente"},  // an ill-formed byte stands as U+FFFD
    };
    for (const auto& c : cases) EXPECT_EQ(StatusTexts::normalized(c.text), c.folded) << c.text;
}

TEST(StatusTexts, LabelIndexHoldsEveryLabelOnce) {
    const auto& index = StatusTexts::_translatedKeys();
    // Fifteen languages with six labels make 90, and ten repeat a label already present: two each
    // for confirmed, planned, completed and cancelled, one each for pending and inProgress. That
    // leaves 80, a number to recount whenever a label or language changes.
    EXPECT_EQ(index.size(), 80u);
    for (const auto& row : kLabels)
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            auto it = index.find(StatusTexts::normalized(row.labels[k]));
            // ASSERT rather than EXPECT, because the next line reads through the iterator and must
            // not do so at the end of the map.
            ASSERT_NE(it, index.end()) << row.labels[k];
            EXPECT_EQ(it->second, kKeys[k]) << row.labels[k];
        }
    // Built once: later calls see the same map.
    EXPECT_EQ(&StatusTexts::_translatedKeys(), &index);
}

// Case and separator do not matter, so "en_us" finds the GB labels. The part before the separator
// decides: "es-GA" is Spanish although GA is a language of its own. Codes without labels, such as
// ZH and xx, fall back to Portuguese.
TEST(StatusTexts, KeyLabelsFollowTheLanguage) {
    struct Case {
        const char* lingua;
        const char* key;
        const char* label;
    };
    const Case cases[] = {
        {"PT", "inProgress", "Em curso"},   {"US", "cancelled", "Cancelled"},     {"en_us", "planned", "In planning"},
        {"BR", "completed", "Finalizado"},  {"pt-BR", "pending", "Pendente"},     {"ZH", "confirmed", "Confirmado"},
        {"xx-YY", "planned", "Em planeamento"}, {"EK", "cancelled", "Ezeztatuta"}, {"ca-ES", "cancelled", "Anul·lat"},
        {"DE", "inProgress", "In Bearbeitung"}, {"GA", "planned", "Á phleanáil"}, {"NB", "inProgress", "Pågår"},
        {"FI", "completed", "Valmis"},      {"es-GA", "planned", "En planificación"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusTexts(c.lingua).lookup(c.key), c.label) << c.lingua << " " << c.key;
}

// The description is matched in its normalized form, and the language affects just the label that
// comes out. "Terminé" folds to "termine", which the index knows as the French label for
// completed, so BR shows "Finalizado". "Bestatigt" matches nothing, since ä is not among the
// folded accents, and is returned unchanged.
TEST(StatusTexts, LabelOfARow) {
    struct Case {
        const char* lingua;
        // Optional, because absent and blank differ from other text in their result: an absent or
        // empty description falls back to Estado, while one made of blanks is returned as it is.
        // Estado "C" beside a known description has no effect.
        std::optional<const char*> description;
        std::optional<const char*> estado;
        const char* label;
    };
    const Case cases[] = {
        // Transport word map.
        {"PT", "  EM CURSO  ", "C", "Em curso"},
        {"GB", "  EM CURSO  ", "C", "In progress"},
        {"PT", "Concluído", std::nullopt, "Finalizado"},
        {"PT", "Em execução", std::nullopt, "Em curso"},
        {"GB", "Em execução", std::nullopt, "In progress"},
        {"DE", "Cancelado", std::nullopt, "Storniert"},
        {"PT", "Planeado", std::nullopt, "Em planeamento"},
        // Labels of every language, through the index.
        {"PT", "In Bearbeitung", std::nullopt, "Em curso"},
        {"PT", "Bestätigt", std::nullopt, "Confirmado"},
        {"PT", "Anul·lat", std::nullopt, "Anulado"},
        {"PT", "ANUL·LAT", std::nullopt, "Anulado"},
        {"PT", "PÅGÅR", std::nullopt, "Em curso"},
        {"GB", "á phleanáil", std::nullopt, "In planning"},
        {"IT", "Voltooid", std::nullopt, "Completato"},
        {"US", "Käynnissä", std::nullopt, "In progress"},
        {"BR", "Terminé", std::nullopt, "Finalizado"},
        {"RU", "Ausstehend", std::nullopt, "Pendente"},
        // Request states read the navigation texts.
        {"PT", "Registado", std::nullopt, "Registado"},
        {"NL", "Registado", std::nullopt, "Geregistreerd"},
        {"PT", " REGISTRADO", std::nullopt, "Registado"},
        {"PT", "Recusado", std::nullopt, "Rejeitado"},
        {"PT", "solicitado", std::nullopt, "Requerido"},
        {"PT", "Draft", std::nullopt, "Rascunho"},
        // Anything else is shown as sent, then "Estado".
        {"PT", "  Em trânsito ", "T", "  Em trânsito "},
        {"GB", "Em trânsito", std::nullopt, "Em trânsito"},
        {"PT", "Bestatigt", std::nullopt, "Bestatigt"},
        {"PT", "   ", "F", "   "},
        {"PT", "", "F", "F"},
        {"PT", std::nullopt, "F", "F"},
        {"PT", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        Row row;
        // The key is set just when the case gives a value, so std::nullopt tests a row that lacks
        // the key rather than one holding an empty text.
        if (c.description) row.set("Estado_Descricao", *c.description);
        if (c.estado) row.set("Estado", *c.estado);
        EXPECT_EQ(StatusTexts(c.lingua).label(row), c.label)
            << c.lingua << " '" << c.description.value_or("(absent)") << "'";
    }
}

}  // namespace
}  // namespace carrimo
