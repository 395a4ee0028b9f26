/*
 * Supplies the wording of a list export in 15 languages, from the button to the notice of success
 * or failure. The fixed texts are read by key through operator[], while saved() and failed() fetch
 * their template the same way and fill in one value. The object holds just the language code; the
 * texts sit in file-level tables that its methods share.
 */
#include "texts/export_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
const KeyedTable<6> kTable{
    ExportTexts::kKeys,
    {{
        // PT
        {"Exportar para CSV", "Exportar a lista", "Lista exportada para {file}.",
         "Não foi possível exportar a lista: {reason}", "Guardar", "Cancelar"},
        // ES
        {"Exportar a CSV", "Exportar la lista", "Lista exportada a {file}.",
         "No se ha podido exportar la lista: {reason}", "Guardar", "Cancelar"},
        // GL
        {"Exportar como CSV", "Exportar a lista", "Lista exportada a {file}.", "Non se puido exportar a lista: {reason}",
         "Gardar", "Cancelar"},
        // CA
        {"Exporta a CSV", "Exporta la llista", "Llista exportada a {file}.",
         "No s’ha pogut exportar la llista: {reason}", "Desa", "Cancel·la"},
        // EU
        {"Esportatu CSVra", "Esportatu zerrenda", "Zerrenda hona esportatu da: {file}.",
         "Ezin izan da zerrenda esportatu: {reason}", "Gorde", "Utzi"},
        // GB
        {"Export to CSV", "Export the list", "List exported to {file}.", "The list could not be exported: {reason}",
         "Save", "Cancel"},
        // FR
        {"Exporter en CSV", "Exporter la liste", "Liste exportée vers {file}.",
         "Impossible d’exporter la liste : {reason}", "Enregistrer", "Annuler"},
        // DE
        {"Als CSV exportieren", "Liste exportieren", "Liste nach {file} exportiert.",
         "Die Liste konnte nicht exportiert werden: {reason}", "Speichern", "Abbrechen"},
        // IT
        {"Esporta in CSV", "Esporta l’elenco", "Elenco esportato in {file}.",
         "Impossibile esportare l’elenco: {reason}", "Salva", "Annulla"},
        // NL
        {"Exporteren naar CSV", "De lijst exporteren", "Lijst geëxporteerd naar {file}.",
         "De lijst kon niet worden geëxporteerd: {reason}", "Opslaan", "Annuleren"},
        // GA
        {"Easpórtáil go CSV", "Easpórtáil an liosta", "Easpórtáladh an liosta go {file}.",
         "Níorbh fhéidir an liosta a easpórtáil: {reason}", "Sábháil", "Cealaigh"},
        // SV
        {"Exportera till CSV", "Exportera listan", "Listan exporterades till {file}.",
         "Listan kunde inte exporteras: {reason}", "Spara", "Avbryt"},
        // DA
        {"Eksportér til CSV", "Eksportér listen", "Listen er eksporteret til {file}.",
         "Listen kunne ikke eksporteres: {reason}", "Gem", "Annuller"},
        // FI
        {"Vie CSV-tiedostoon", "Vie luettelo", "Luettelo vietiin tiedostoon {file}.",
         "Luetteloa ei voitu viedä: {reason}", "Tallenna", "Peruuta"},
        // NB
        {"Eksporter til CSV", "Eksporter listen", "Listen er eksportert til {file}.",
         "Listen kunne ikke eksporteres: {reason}", "Lagre", "Avbryt"},
    }},
};

// The unnamed namespace keeps kTable and kStrings local to this source file, so other text classes
// can use the same two names without clashing at link time.
constinit KeyedStrings<6> kStrings{kTable};

}  // namespace

// With GB, saved("list.csv") gives "List exported to list.csv."; the full stop is part of the
// template. The result is a new string, so file only has to stay valid during the call.
std::string ExportTexts::saved(std::string_view file) const {
    return replaceAll((*this)["saved"], "{file}", file);
}

// The reason goes in untranslated, as the caller passes it. An empty one leaves the sentence
// ending after the colon.
std::string ExportTexts::failed(std::string_view reason) const {
    return replaceAll((*this)["failed"], "{reason}", reason);
}

const KeyedTable<6>& ExportTexts::table() { return kTable; }
// "save" and "saved" are different entries: 4 is the dialog button and 2 is the notice, still with
// its {file} placeholder.
const std::string& ExportTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }

}  // namespace carrimo
