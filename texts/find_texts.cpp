/*
 * Answers requests for the find box's texts from one constant table of fifteen language columns
 * and 28 rows. The fixed-key operator and the run-time lookup both pass the object's language to
 * the shared kStrings, so what differs between two FindTexts objects is just the stored code. The
 * methods that insert values first fetch a pattern through the fixed-key operator, then fill its
 * placeholders in a new string. A pattern sets its own word order and punctuation, so the code
 * joins no words itself. Keys and texts are matched by position: a new key needs a text at the
 * same place in each column.
 */
#include "texts/find_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
const KeyedTable<28> kTable{
    FindTexts::kKeys,
    {{
        // PT
        {"Procurar tudo", "Procurar tudo (Ctrl+K)", "Número, guia, CMR, matrícula, local ou empresa", "Transportes",
         "Pedidos", "Documentos", "Transporte", "Pedido", "Documento", "A ler os dados…",
         "Não foi possível ler o histórico de transportes.", "Não foi possível ler os pedidos.",
         "Não foi possível ler os documentos em dívida.", "Não foi possível ler a conta corrente.", "Tentar novamente",
         "Nada encontrado.", "Número", "Guia de transporte", "CMR", "Matrícula", "Local", "Empresa", "Carga",
         "Descrição", "{shown} de {total}", "Só o documento {number}", "Mostrar todos", "Resultados"},
        // ES
        {"Buscar en todo", "Buscar en todo (Ctrl+K)", "Número, carta de porte, CMR, matrícula, lugar o empresa",
         "Transportes", "Pedidos", "Documentos", "Transporte", "Pedido", "Documento", "Leyendo los datos…",
         "No se ha podido leer el historial de transportes.", "No se han podido leer los pedidos.",
         "No se han podido leer los documentos pendientes.", "No se ha podido leer la cuenta corriente.",
         "Reintentar", "No se ha encontrado nada.", "Número", "Carta de porte", "CMR", "Matrícula", "Lugar",
         "Empresa", "Carga", "Descripción", "{shown} de {total}", "Solo el documento {number}", "Mostrar todos",
         "Resultados"},
        // GL
        {"Procurar en todo", "Procurar en todo (Ctrl+K)", "Número, guía de transporte, CMR, matrícula, localidade ou empresa",
         "Transportes", "Pedidos", "Documentos", "Transporte", "Pedido", "Documento", "Lendo os datos…",
         "Non se puido ler o historial de transportes.", "Non se puideron ler os pedidos.",
         "Non se puideron ler os documentos pendentes.", "Non se puido ler a conta corrente.", "Tentar de novo",
         "Non se atopou nada.", "Número", "Guía de transporte", "CMR", "Matrícula", "Localidade", "Empresa", "Carga",
         "Descrición", "{shown} de {total}", "Só o documento {number}", "Amosar todos", "Resultados"},
        // CA
        {"Cerca-ho tot", "Cerca-ho tot (Ctrl+K)", "Número, carta de port, CMR, matrícula, lloc o empresa",
         "Transports", "Sol·licituds", "Documents", "Transport", "Sol·licitud", "Document", "S’estan llegint les dades…",
         "No s’ha pogut llegir l’historial de transports.", "No s’han pogut llegir les sol·licituds.",
         "No s’han pogut llegir els documents pendents.", "No s’ha pogut llegir el compte corrent.", "Torna-ho a provar",
         "No s’ha trobat res.", "Número", "Carta de port", "CMR", "Matrícula", "Lloc", "Empresa", "Càrrega",
         "Descripció", "{shown} de {total}", "Només el document {number}", "Mostra-ho tot", "Resultats"},
        // EU
        {"Bilatu dena", "Bilatu dena (Ctrl+K)", "Zenbakia, garraio-gida, CMR, matrikula, lekua edo enpresa",
         "Garraioak", "Eskaerak", "Agiriak", "Garraioa", "Eskaera", "Agiria", "Datuak irakurtzen…",
         "Ezin izan da garraioen historia irakurri.", "Ezin izan dira eskaerak irakurri.",
         "Ezin izan dira ordaintzeke dauden agiriak irakurri.", "Ezin izan da kontu korrontea irakurri.",
         "Saiatu berriro", "Ez da ezer aurkitu.", "Zenbakia", "Garraio-gida", "CMR", "Matrikula", "Lekua", "Enpresa",
         "Zama", "Azalpena", "{shown} / {total}", "{number} agiria soilik", "Erakutsi denak", "Emaitzak"},
        // GB
        {"Find anything", "Find anything (Ctrl+K)", "Number, consignment note, CMR, plate, place or company",
         "Transports", "Requests", "Documents", "Transport", "Request", "Document", "Reading the data…",
         "The transport history could not be read.", "The requests could not be read.",
         "The outstanding documents could not be read.", "The account statement could not be read.", "Try again",
         "Nothing found.", "Number", "Consignment note", "CMR", "Plate", "Place", "Company", "Cargo", "Description",
         "{shown} of {total}", "Only document {number}", "Show all", "Results"},
        // FR
        {"Tout rechercher", "Tout rechercher (Ctrl+K)", "Numéro, lettre de voiture, CMR, immatriculation, lieu ou société",
         "Transports", "Demandes", "Documents", "Transport", "Demande", "Document", "Lecture des données…",
         "Impossible de lire l’historique des transports.", "Impossible de lire les demandes.",
         "Impossible de lire les documents impayés.", "Impossible de lire le relevé de compte.", "Réessayer",
         "Rien trouvé.", "Numéro", "Lettre de voiture", "CMR", "Immatriculation", "Lieu", "Société", "Marchandise",
         "Description", "{shown} sur {total}", "Seulement le document {number}", "Tout afficher", "Résultats"},
        // DE
        {"Alles durchsuchen", "Alles durchsuchen (Strg+K)", "Nummer, Frachtbrief, CMR, Kennzeichen, Ort oder Firma",
         "Transporte", "Anfragen", "Belege", "Transport", "Anfrage", "Beleg", "Daten werden gelesen…",
         "Der Transportverlauf konnte nicht gelesen werden.", "Die Anfragen konnten nicht gelesen werden.",
         "Die offenen Posten konnten nicht gelesen werden.", "Der Kontoauszug konnte nicht gelesen werden.",
         "Erneut versuchen", "Nichts gefunden.", "Nummer", "Frachtbrief", "CMR", "Kennzeichen", "Ort", "Firma",
         "Ladung", "Beschreibung", "{shown} von {total}", "Nur Beleg {number}", "Alle zeigen", "Ergebnisse"},
        // IT
        {"Cerca ovunque", "Cerca ovunque (Ctrl+K)", "Numero, documento di trasporto, CMR, targa, luogo o azienda",
         "Trasporti", "Richieste", "Documenti", "Trasporto", "Richiesta", "Documento", "Lettura dei dati…",
         "Impossibile leggere lo storico dei trasporti.", "Impossibile leggere le richieste.",
         "Impossibile leggere i documenti insoluti.", "Impossibile leggere l’estratto conto.", "Riprova",
         "Nessun risultato.", "Numero", "Documento di trasporto", "CMR", "Targa", "Luogo", "Azienda", "Merce",
         "Descrizione", "{shown} di {total}", "Solo il documento {number}", "Mostra tutti", "Risultati"},
        // NL
        {"Alles zoeken", "Alles zoeken (Ctrl+K)", "Nummer, vrachtbrief, CMR, kenteken, plaats of bedrijf",
         "Transporten", "Verzoeken", "Documenten", "Transport", "Verzoek", "Document", "Gegevens worden gelezen…",
         "De transportgeschiedenis kon niet worden gelezen.", "De verzoeken konden niet worden gelezen.",
         "De openstaande documenten konden niet worden gelezen.", "Het rekeningoverzicht kon niet worden gelezen.",
         "Opnieuw proberen", "Niets gevonden.", "Nummer", "Vrachtbrief", "CMR", "Kenteken", "Plaats", "Bedrijf",
         "Lading", "Omschrijving", "{shown} van {total}", "Alleen document {number}", "Alles tonen", "Resultaten"},
        // GA
        {"Aimsigh aon rud", "Aimsigh aon rud (Ctrl+K)", "Uimhir, nóta coinsíneachta, CMR, uimhirphláta, áit nó comhlacht",
         "Iompair", "Iarratais", "Doiciméid", "Iompar", "Iarratas", "Doiciméad", "Na sonraí á léamh…",
         "Níorbh fhéidir stair an iompair a léamh.", "Níorbh fhéidir na hiarratais a léamh.",
         "Níorbh fhéidir na doiciméid gan íoc a léamh.", "Níorbh fhéidir an ráiteas cuntais a léamh.",
         "Bain triail eile as", "Níor aimsíodh aon rud.", "Uimhir", "Nóta coinsíneachta", "CMR", "Uimhirphláta", "Áit",
         "Comhlacht", "Lasta", "Cur síos", "{shown} as {total}", "Doiciméad {number} amháin", "Taispeáin iad go léir",
         "Torthaí"},
        // SV
        {"Sök i allt", "Sök i allt (Ctrl+K)", "Nummer, fraktsedel, CMR, registreringsnummer, ort eller företag",
         "Transporter", "Begäranden", "Dokument", "Transport", "Begäran", "Dokument", "Läser data…",
         "Transporthistoriken kunde inte läsas.", "Begärandena kunde inte läsas.",
         "De obetalda dokumenten kunde inte läsas.", "Kontoutdraget kunde inte läsas.", "Försök igen",
         "Inget hittades.", "Nummer", "Fraktsedel", "CMR", "Registreringsnummer", "Ort", "Företag", "Last",
         "Beskrivning", "{shown} av {total}", "Bara dokument {number}", "Visa alla", "Resultat"},
        // DA
        {"Søg i alt", "Søg i alt (Ctrl+K)", "Nummer, fragtbrev, CMR, nummerplade, sted eller firma", "Transporter",
         "Anmodninger", "Dokumenter", "Transport", "Anmodning", "Dokument", "Læser data…",
         "Transporthistorikken kunne ikke læses.", "Anmodningerne kunne ikke læses.",
         "De ubetalte dokumenter kunne ikke læses.", "Kontoudtoget kunne ikke læses.", "Prøv igen", "Intet fundet.",
         "Nummer", "Fragtbrev", "CMR", "Nummerplade", "Sted", "Firma", "Gods", "Beskrivelse", "{shown} af {total}",
         "Kun dokument {number}", "Vis alle", "Resultater"},
        // FI
        {"Hae kaikesta", "Hae kaikesta (Ctrl+K)", "Numero, rahtikirja, CMR, rekisterinumero, paikka tai yritys",
         "Kuljetukset", "Pyynnöt", "Asiakirjat", "Kuljetus", "Pyyntö", "Asiakirja", "Luetaan tietoja…",
         "Kuljetushistoriaa ei voitu lukea.", "Pyyntöjä ei voitu lukea.",
         "Maksamattomia asiakirjoja ei voitu lukea.", "Tiliotetta ei voitu lukea.", "Yritä uudelleen",
         "Mitään ei löytynyt.", "Numero", "Rahtikirja", "CMR", "Rekisterinumero", "Paikka", "Yritys", "Kuorma",
         "Kuvaus", "{shown}/{total}", "Vain asiakirja {number}", "Näytä kaikki", "Tulokset"},
        // NB
        {"Søk i alt", "Søk i alt (Ctrl+K)", "Nummer, fraktbrev, CMR, registreringsnummer, sted eller firma",
         "Transporter", "Forespørsler", "Dokumenter", "Transport", "Forespørsel", "Dokument", "Leser data…",
         "Transporthistorikken kunne ikke leses.", "Forespørslene kunne ikke leses.",
         "De ubetalte dokumentene kunne ikke leses.", "Kontoutskriften kunne ikke leses.", "Prøv igjen",
         "Ingenting funnet.", "Nummer", "Fraktbrev", "CMR", "Registreringsnummer", "Sted", "Firma", "Last",
         "Beskrivelse", "{shown} av {total}", "Bare dokument {number}", "Vis alle", "Resultater"},
    }},
};

// Built from kTable and shared by all FindTexts objects; the accessors take their std::string
// references from here, not from the table. constinit makes the build fail if the initialiser
// stops being a constant expression, so this object cannot depend on the order in which other
// source files initialise their globals. It does not make the object const. The 28 here has to
// change together with the size of kKeys, of Key, of kTable and of the type that table() returns.
constinit KeyedStrings<28> kStrings{kTable};

}  // namespace

// The key has already become a row number, so no text search over the keys is needed here: with
// "FR", the key "retry" stands at position 14 counted from 0, and row 14 of the French column is
// "Réessayer". Moving a name within kKeys therefore changes which text it gets unless the same
// move is made in all fifteen columns. The columns have no US or BR entry, so such a code is
// resolved inside at, not in this class. The result is a reference; copy it if the text is to be
// edited.
const std::string& FindTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }

// For keys that are not known until run time, such as one picked by the kind of field that
// matched. The name itself is passed on, so a misspelt key compiles here, while the same mistake
// in operator[] is refused by the compiler. Prefer operator[] for a literal key. The language is
// handed over exactly as in operator[], so both ways of asking use the same stored code.
const std::string& FindTexts::lookup(std::string_view key) const { return kStrings.lookup(lingua_, key); }

// Both numbers are printed as given: nothing here checks that shown is at most total, and zero
// gives "0". std::to_string on an unsigned integer writes plain digits without grouping, so 1200
// appears as "1200" in each language.
std::string FindTexts::count(std::size_t shown, std::size_t total) const {
    // The inner call fills {shown} and the outer one {total}. With 5 and 12 in PT, "{shown} de
    // {total}" becomes "5 de {total}" and then "5 de 12"; EU gives "5 / 12" and FI "5/12" from
    // their own patterns. The two steps cannot disturb each other, because the digits put in first
    // hold no braces that the second step could match. Each column must keep both placeholder
    // names untranslated, or the number for a changed name would be missing from the heading. The
    // stored pattern is const and stays unchanged.
    return replaceAll(replaceAll((*this)["count"], "{shown}", std::to_string(shown)), "{total}", std::to_string(total));
}

// The number is text, not an integer, so letters, leading zeros and separators in a document
// number reach the line as given. With "A-017", PT reads "Só o documento A-017", while EU puts the
// number first: "A-017 agiria soilik". That is why the place of the number belongs to the pattern
// and is not added at the end here. An empty number is not treated specially: the words remain,
// with nothing where the number would be.
std::string FindTexts::only(std::string_view number) const { return replaceAll((*this)["only"], "{number}", number); }

// Hands out the table that kStrings is built from, so a check can walk the rows and columns
// without creating a FindTexts. Useful things to check are those the compiler cannot see, such as
// two texts swapped within a column or a translated placeholder name.
const KeyedTable<28>& FindTexts::table() { return kTable; }

}  // namespace carrimo
