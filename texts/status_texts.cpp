/*
 * Turns a free-text state description into a label in the user's language. The description is
 * normalized, looked up among the transport words and then among the labels of all columns, and
 * the key found selects the text to show. Request states are tried after that and get their text
 * from ClientTexts. Word lists, label index and string copies are shared by all objects; an object
 * adds only its language.
 */
#include "texts/status_texts.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>
#include <utility>

#include "texts/client_texts.h"
#include "texts/icu_text.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB).
const KeyedTable<6> kLabels{
    StatusTexts::kKeys,
    {{
        {"Confirmado", "Em planeamento", "Pendente", "Em curso", "Finalizado", "Anulado"},
        {"Confirmado", "En planificación", "Pendiente", "En curso", "Finalizado", "Anulado"},
        {"Confirmado", "En planificación", "Pendente", "En curso", "Finalizado", "Anulado"},
        {"Confirmat", "En planificació", "Pendent", "En curs", "Finalitzat", "Anul·lat"},
        {"Baieztatuta", "Plangintzan", "Zain", "Abian", "Amaituta", "Ezeztatuta"},
        {"Confirmed", "In planning", "Pending", "In progress", "Completed", "Cancelled"},
        {"Confirmé", "En planification", "En attente", "En cours", "Terminé", "Annulé"},
        {"Bestätigt", "In Planung", "Ausstehend", "In Bearbeitung", "Abgeschlossen", "Storniert"},
        {"Confermato", "In pianificazione", "In attesa", "In corso", "Completato", "Annullato"},
        {"Bevestigd", "In planning", "In afwachting", "In uitvoering", "Voltooid", "Geannuleerd"},
        {"Deimhnithe", "Á phleanáil", "Ar feitheamh", "Ar siúl", "Críochnaithe", "Cealaithe"},
        {"Bekräftad", "Under planering", "Väntande", "Pågående", "Slutförd", "Annullerad"},
        {"Bekræftet", "Under planlægning", "Afventer", "I gang", "Afsluttet", "Annulleret"},
        {"Vahvistettu", "Suunnittelussa", "Odottaa", "Käynnissä", "Valmis", "Peruttu"},
        {"Bekreftet", "Under planlegging", "Venter", "Pågår", "Fullført", "Kansellert"},
    }},
};

using WordMap = std::pair<std::string_view, std::string_view>;

// Portuguese and English spellings the carrier's operators use, to a status key.
const std::array<WordMap, 17> kTransportWords = {{
    {"confirmado", "confirmed"},     {"confirmed", "confirmed"},     {"em planeamento", "planned"},
    {"planeado", "planned"},         {"planeamento", "planned"},     {"in planning", "planned"},
    {"pendente", "pending"},         {"pending", "pending"},         {"em curso", "inProgress"},
    {"em execucao", "inProgress"},   {"in progress", "inProgress"},  {"finalizado", "completed"},
    {"concluido", "completed"},      {"completed", "completed"},     {"anulado", "cancelled"},
    {"cancelado", "cancelled"},      {"cancelled", "cancelled"},
}};

// Request states, to keys of the navigation texts.
const std::array<WordMap, 11> kRequestWords = {{
    {"rascunho", "draft"},        {"draft", "draft"},               {"requerido", "required"},
    {"solicitado", "required"},   {"requested", "required"},        {"registado", "registered"},
    {"registrado", "registered"}, {"registered", "registered"},     {"rejeitado", "rejected"},
    {"recusado", "rejected"},     {"rejected", "rejected"},
}};

// Only these accents are folded; other letters keep their marks.
const std::array<WordMap, 12> kFolds = {{
    {"á", "a"}, {"à", "a"}, {"ã", "a"}, {"â", "a"}, {"é", "e"}, {"ê", "e"},
    {"í", "i"}, {"ó", "o"}, {"õ", "o"}, {"ô", "o"}, {"ú", "u"}, {"ç", "c"},
}};

// Linear search by exact comparison, so both the word and the entries of the map must already be
// in normalized form, as in "concluido". The pointer leads into the map itself, which therefore
// has to outlive it; nullptr means no match.
template <std::size_t N>
const std::string_view* find(const std::array<WordMap, N>& map, std::string_view word) {
    for (const auto& [from, to] : map)
        if (from == word) return &to;
    return nullptr;
}

// Filled column by column on first lookup. Rows follow the order of StatusTexts::kKeys, so a
// change there has to be made in each column of kLabels too.
constinit KeyedStrings<6> kStrings{kLabels};

}  // namespace

const KeyedTable<6>& StatusTexts::table() { return kLabels; }
// The index was checked against kKeys at compile time, so it is below 6 here.
const std::string& StatusTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }
const std::string& StatusTexts::lookup(std::string_view key) const { return kStrings.lookup(lingua_, key); }

// Trims, then lower-cases, then folds. For example " Em Execução " becomes "em execução" and then
// "em execucao", which kTransportWords maps to "inProgress".
std::string StatusTexts::normalized(std::string_view text) {
    const std::u16string u = icu_text::fromUtf8(text);
    const auto* units = reinterpret_cast<const UChar*>(u.data());
    int32_t start = 0;
    int32_t end = static_cast<int32_t>(u.size());
    // Steps by whole code points, so a surrogate pair is never split; start moves only once the
    // character is known to be white space.
    while (start < end) {
        int32_t next = start;
        UChar32 c;
        U16_NEXT(units, next, end, c);
        if (!u_isUWhiteSpace(c)) break;
        start = next;
    }
    // Text of white space alone already has start equal to end, so this loop is skipped and the
    // result is empty.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U16_PREV(units, start, previous, c);
        if (!u_isUWhiteSpace(c)) break;
        end = previous;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string lower = icu_text::fill(
        [&](UChar* out, int32_t capacity, UErrorCode* s) {
            // With the default locale instead, a Turkish system would lower "I" to a dotless
            // letter, and "IN PROGRESS" would no longer match.
            return u_strToLower(out, capacity, units + start, end - start, "", s);  // "": the root locale
        },
        status);
    std::string out = icu_text::toUtf8(lower);
    // Must follow the lower-casing, because kFolds lists only small letters.
    for (const auto& [accented, plain] : kFolds) out = replaceAll(out, accented, plain);
    return out;
}

// The labels pass through the same normalization as the descriptions, so both sides fold alike.
// Labels shared between languages carry the same key: "In planning" stands in GB and NL, both
// times as "planned". If two keys ever shared a label, the later column would win.
const std::unordered_map<std::string, std::string_view>& StatusTexts::_translatedKeys() {
    static const auto index = [] {
        std::unordered_map<std::string, std::string_view> map;
        for (const auto& column : kLabels.columns)
            for (std::size_t k = 0; k < kLabels.size(); ++k) map[normalized(column[k])] = kLabels.keys[k];
        return map;
    }();
    return index;
}

// The index is built only once a description misses the word list. "Abgeschlossen" misses it and
// is found in the index as "completed". The view returned points at constant key text, so it
// outlives the argument.
std::optional<std::string_view> StatusTexts::keyOf(std::string_view description) {
    auto n = normalized(description);
    if (const auto* key = find(kTransportWords, n)) return *key;
    const auto& index = _translatedKeys();
    if (auto it = index.find(n); it != index.end()) return it->second;
    return std::nullopt;
}

// An empty description matches no list and falls through to "Estado". One outside both
// vocabularies is shown as it was received, not in its normalized form.
std::string StatusTexts::label(const Row& row) const {
    auto description = row.get("Estado_Descricao");
    if (auto key = keyOf(description)) return lookup(*key);
    // "Solicitado" gives the key "required", which belongs to ClientTexts and not to kLabels, so
    // it is looked up there in the same language.
    if (const auto* key = find(kRequestWords, normalized(description))) return ClientTexts(lingua_).lookup(*key);
    if (!description.empty()) return description;
    return row.get("Estado");
}

}  // namespace carrimo
