#include "texts/export_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
const KeyedTable<4> kTable{
    {"button", "dialog", "saved", "failed"},
    {{
        // PT
        {"Exportar para CSV", "Exportar a lista", "Lista exportada para {file}.",
         "Não foi possível exportar a lista: {reason}"},
        // ES
        {"Exportar a CSV", "Exportar la lista", "Lista exportada a {file}.",
         "No se ha podido exportar la lista: {reason}"},
        // GL
        {"Exportar a CSV", "Exportar a lista", "Lista exportada a {file}.", "Non se puido exportar a lista: {reason}"},
        // CA
        {"Exporta a CSV", "Exporta la llista", "Llista exportada a {file}.",
         "No s’ha pogut exportar la llista: {reason}"},
        // EU
        {"Esportatu CSVra", "Esportatu zerrenda", "Zerrenda hona esportatu da: {file}.",
         "Ezin izan da zerrenda esportatu: {reason}"},
        // GB
        {"Export to CSV", "Export the list", "List exported to {file}.", "The list could not be exported: {reason}"},
        // FR
        {"Exporter en CSV", "Exporter la liste", "Liste exportée vers {file}.",
         "Impossible d’exporter la liste : {reason}"},
        // DE
        {"Als CSV exportieren", "Liste exportieren", "Liste nach {file} exportiert.",
         "Die Liste konnte nicht exportiert werden: {reason}"},
        // IT
        {"Esporta in CSV", "Esporta l’elenco", "Elenco esportato in {file}.",
         "Impossibile esportare l’elenco: {reason}"},
        // NL
        {"Exporteren naar CSV", "De lijst exporteren", "Lijst geëxporteerd naar {file}.",
         "De lijst kon niet worden geëxporteerd: {reason}"},
        // GA
        {"Easpórtáil go CSV", "Easpórtáil an liosta", "Easpórtáladh an liosta go {file}.",
         "Níorbh fhéidir an liosta a easpórtáil: {reason}"},
        // SV
        {"Exportera till CSV", "Exportera listan", "Listan exporterades till {file}.",
         "Listan kunde inte exporteras: {reason}"},
        // DA
        {"Eksportér til CSV", "Eksportér listen", "Listen er eksporteret til {file}.",
         "Listen kunne ikke eksporteres: {reason}"},
        // FI
        {"Vie CSV-tiedostoon", "Vie luettelo", "Luettelo vietiin tiedostoon {file}.",
         "Luetteloa ei voitu viedä: {reason}"},
        // NB
        {"Eksporter til CSV", "Eksporter listen", "Listen er eksportert til {file}.",
         "Listen kunne ikke eksporteres: {reason}"},
    }},
};

}  // namespace

std::string ExportTexts::saved(std::string_view file) const {
    return replaceAll(table().at(lingua_, "saved"), "{file}", file);
}

std::string ExportTexts::failed(std::string_view reason) const {
    return replaceAll(table().at(lingua_, "failed"), "{reason}", reason);
}

const KeyedTable<4>& ExportTexts::table() { return kTable; }

}  // namespace carrimo
