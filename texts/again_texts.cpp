/*
 * Turns a language and a key into finished user-facing text, filling in a lane, page numbers, a
 * date, a reason or filters where the sentence has a marker. The wording for the fifteen languages
 * sits in kTable, and kStrings, built on it, is the one object behind every AgainTexts, which
 * itself carries only a language. The named methods fetch the raw sentence through operator[] and
 * then substitute, so word order comes from the table and values from the caller. Position in a
 * column is a text's only link to its key, so kKeys and all fifteen columns must change together.
 */
#include "texts/again_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
const KeyedTable<8> kTable{
    AgainTexts::kKeys,
    {{
        // PT
        {"Pedir de novo", "Não há preço combinado para {lane}. Peça um preço ao transportador.",
         "Há vários preços combinados para {lane}. Escolha um:", "Imprimir", "Página {page} de {pages}",
         "Impresso em {date}", "Não foi possível imprimir: {reason}", "Filtros: {filters}"},
        // ES
        {"Volver a pedir", "No hay ningún precio acordado para {lane}. Pida un precio al transportista.",
         "Hay varios precios acordados para {lane}. Elija uno:", "Imprimir", "Página {page} de {pages}",
         "Impreso el {date}", "No se ha podido imprimir: {reason}", "Filtros: {filters}"},
        // GL
        {"Pedir outra vez", "Non hai ningún prezo acordado para {lane}. Pídalle un prezo ao transportista.",
         "Hai varios prezos acordados para {lane}. Escolla un:", "Imprimir", "Páxina {page} de {pages}",
         "Impreso o {date}", "Non se puido imprimir: {reason}", "Filtros: {filters}"},
        // CA
        {"Torna a sol·licitar", "No hi ha cap preu acordat per a {lane}. Demaneu un preu al transportista.",
         "Hi ha diversos preus acordats per a {lane}. Trieu-ne un:", "Imprimeix", "Pàgina {page} de {pages}",
         "Imprès el {date}", "No s’ha pogut imprimir: {reason}", "Filtres: {filters}"},
        // EU
        {"Eskatu berriro", "Ez dago adostutako prezio bat {lane} ibilbiderako. Eskatu prezio bat garraiolariari.",
         "Adostutako hainbat prezio daude {lane} ibilbiderako. Aukeratu bat:", "Inprimatu", "{page}/{pages} orria",
         "Inprimatze-data: {date}", "Ezin izan da inprimatu: {reason}", "Iragazkiak: {filters}"},
        // GB
        {"Request again", "There is no agreed price for {lane}. Ask the carrier for a price.",
         "There are several agreed prices for {lane}. Choose one:", "Print", "Page {page} of {pages}",
         "Printed on {date}", "Could not print: {reason}", "Filters: {filters}"},
        // FR
        {"Refaire la demande", "Aucun tarif convenu pour {lane}. Demandez un tarif au transporteur.",
         "Plusieurs tarifs convenus pour {lane}. Choisissez-en un :", "Imprimer", "Page {page} sur {pages}",
         "Imprimé le {date}", "Impossible d’imprimer : {reason}", "Filtres : {filters}"},
        // DE
        {"Erneut anfragen", "Für {lane} gibt es keinen vereinbarten Preis. Fragen Sie den Frachtführer nach einem Preis.",
         "Für {lane} gibt es mehrere vereinbarte Preise. Wählen Sie einen:", "Drucken", "Seite {page} von {pages}",
         "Gedruckt am {date}", "Drucken nicht möglich: {reason}", "Filter: {filters}"},
        // IT
        {"Richiedi di nuovo", "Non c’è un prezzo concordato per {lane}. Chiedere un prezzo al trasportatore.",
         "Ci sono più prezzi concordati per {lane}. Sceglierne uno:", "Stampa", "Pagina {page} di {pages}",
         "Stampato il {date}", "Impossibile stampare: {reason}", "Filtri: {filters}"},
        // NL
        {"Opnieuw verzoeken", "Er is geen overeengekomen prijs voor {lane}. Vraag de vervoerder om een prijs.",
         "Er zijn meerdere overeengekomen prijzen voor {lane}. Kies er een:", "Afdrukken", "Pagina {page} van {pages}",
         "Afgedrukt op {date}", "Afdrukken is mislukt: {reason}", "Filters: {filters}"},
        // GA
        {"Iarr arís", "Níl praghas comhaontaithe ann do {lane}. Iarr praghas ar an iompróir.",
         "Tá roinnt praghsanna comhaontaithe ann do {lane}. Roghnaigh ceann:", "Priontáil",
         "Leathanach {page} de {pages}", "Priontáilte ar {date}", "Níorbh fhéidir priontáil: {reason}",
         "Scagairí: {filters}"},
        // SV
        {"Begär igen", "Det finns inget överenskommet pris för {lane}. Be transportören om ett pris.",
         "Det finns flera överenskomna priser för {lane}. Välj ett:", "Skriv ut", "Sida {page} av {pages}",
         "Utskrivet {date}", "Det gick inte att skriva ut: {reason}", "Filter: {filters}"},
        // DA
        {"Anmod igen", "Der er ingen aftalt pris for {lane}. Bed transportøren om en pris.",
         "Der er flere aftalte priser for {lane}. Vælg en:", "Udskriv", "Side {page} af {pages}",
         "Udskrevet {date}", "Der kunne ikke udskrives: {reason}", "Filtre: {filters}"},
        // FI
        {"Pyydä uudelleen", "Reitille {lane} ei ole sovittua hintaa. Pyydä hintaa liikenteenharjoittajalta.",
         "Reitille {lane} on useita sovittuja hintoja. Valitse yksi:", "Tulosta", "Sivu {page}/{pages}",
         "Tulostettu {date}", "Tulostus ei onnistunut: {reason}", "Suodattimet: {filters}"},
        // NB
        {"Be om igjen", "Det finnes ingen avtalt pris for {lane}. Be transportøren om en pris.",
         "Det finnes flere avtalte priser for {lane}. Velg én:", "Skriv ut", "Side {page} av {pages}",
         "Skrevet ut {date}", "Kunne ikke skrive ut: {reason}", "Filtre: {filters}"},
    }},
};

// constinit makes the compiler reject any change that would need run-time set-up here. The object
// is therefore ready before dynamic initialisers in other source files run, and a global that
// reads a text while being constructed still finds it.
constinit KeyedStrings<8> kStrings{kTable};

}  // namespace

// Hands out the raw table, markers included and with no language applied. kTable has internal
// linkage, so code outside this file reaches it only through here.
const KeyedTable<8>& AgainTexts::table() { return kTable; }
// The text comes back with its markers still in it: "printedOn" in GB gives "Printed on {date}".
// "requestAgain" and "print" have no marker and can be shown as they are; the other six keys have
// a method below that fills them.
const std::string& AgainTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }

// The lane goes in exactly as passed, with no translation or escaping. Substituting a marker, not
// appending the lane, lets each language place it: DE has it near the start, PT at the end of the
// first sentence.
std::string AgainTexts::noPrice(std::string_view lane) const { return replaceAll((*this)["noPrice"], "{lane}", lane); }
// The sentence ends in a colon in each language, so the choices are expected to follow it on
// screen; this method adds none of them.
std::string AgainTexts::severalPrices(std::string_view lane) const {
    return replaceAll((*this)["severalPrices"], "{lane}", lane);
}
// The closing brace keeps the two markers apart: "{page}" does not occur inside "{pages}", so the
// inner call leaves the second marker alone. For page 2 of 7 in PT, "Página {page} de {pages}"
// becomes "Página 2 de {pages}", then "Página 2 de 7". The numbers are plain digits without
// grouping, and nothing checks that page is within pages.
std::string AgainTexts::page(std::size_t page, std::size_t pages) const {
    return replaceAll(replaceAll((*this)["page"], "{page}", std::to_string(page)), "{pages}", std::to_string(pages));
}
// The date is text already formatted by the caller; no locale rule is applied to it here.
std::string AgainTexts::printedOn(std::string_view date) const {
    return replaceAll((*this)["printedOn"], "{date}", date);
}
// The reason is inserted as given, so it appears in whatever language the caller supplies, inside
// a sentence in this object's language.
std::string AgainTexts::printFailed(std::string_view reason) const {
    return replaceAll((*this)["printFailed"], "{reason}", reason);
}
// The parameter hides the method's own name in the body. An empty list still gives the label,
// "Filters: " in GB, so a caller wanting no line at all must not call this.
std::string AgainTexts::filters(std::string_view filters) const {
    return replaceAll((*this)["filters"], "{filters}", filters);
}

}  // namespace carrimo
