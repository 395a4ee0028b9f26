/*
 * Supplies the wording of the account statement and outstanding documents screens, including
 * record counts that follow each language's grammar. Fixed labels come by key from kTable, nouns
 * by position from kNouns, and the three balance titles by language code from small tables of
 * their own. Methods that return a reference read the string objects built from these tables,
 * while recordCount() puts together a new string. The language code held by the object drives each
 * of these lookups, and the static accessors expose the raw tables without needing an object.
 */
#include "texts/finance_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
const KeyedTable<24> kTable{
    FinanceTexts::kKeys,
    {{
        // PT
        {"Conta corrente", "Documentos em dívida", "Início", "Fim", "Morada", "Todas", "Pesquisar", "Data",
         "Descrição", "Débito", "Crédito", "Saldo", "Vencimento", "Documento", "Valor", "Em dívida",
         "Ver segunda via", "Não existem movimentos neste período.", "Não foi possível consultar os dados.",
         "Tentar novamente", "Esta opção está disponível apenas para clientes de nível 7.",
         "Indique um intervalo de datas válido.", "Modo de demonstração", "Voltar"},
        // ES
        {"Cuenta corriente", "Documentos pendientes", "Inicio", "Fin", "Dirección", "Todas", "Buscar", "Fecha",
         "Descripción", "Debe", "Haber", "Saldo", "Vencimiento", "Documento", "Importe", "Pendiente",
         "Ver duplicado", "No hay movimientos en este período.", "No se han podido consultar los datos.",
         "Reintentar", "Esta opción solo está disponible para clientes de nivel 7.",
         "Indique un intervalo de fechas válido.", "Modo de demostración", "Volver"},
        // GL
        {"Conta corrente", "Documentos pendentes", "Inicio", "Fin", "Enderezo", "Todos", "Buscar", "Data",
         "Descrición", "Debe", "Haber", "Saldo", "Vencemento", "Documento", "Importe", "Pendente",
         "Ver duplicado", "Non hai movementos neste período.", "Non foi posible consultar os datos.",
         "Tentar de novo", "Esta opción só está dispoñible para clientes de nivel 7.",
         "Indique un intervalo de datas válido.", "Modo de demostración", "Volver"},
        // CA
        {"Compte corrent", "Documents pendents", "Inici", "Fi", "Adreça", "Totes", "Cerca", "Data",
         "Descripció", "Deure", "Haver", "Saldo", "Venciment", "Document", "Import", "Pendent",
         "Mostra el duplicat", "No hi ha moviments en aquest període.", "No s’han pogut consultar les dades.",
         "Torna-ho a provar", "Aquesta opció només està disponible per a clients de nivell 7.",
         "Indiqueu un interval de dates vàlid.", "Mode de demostració", "Torna"},
        // EU
        {"Kontu korrontea", "Ordaintzeke dauden agiriak", "Hasiera", "Amaiera", "Helbidea", "Guztiak", "Bilatu",
         "Data", "Deskribapena", "Zorra", "Hartzekoa", "Saldoa", "Epemuga", "Agiria", "Zenbatekoa",
         "Ordaintzeke", "Ikusi bigarren kopia", "Ez dago mugimendurik aldi honetan.",
         "Ezin izan dira datuak kontsultatu.", "Saiatu berriro",
         "Aukera hau 7. mailako bezeroentzat soilik dago erabilgarri.", "Idatzi data-tarte baliozko bat.",
         "Demo modua", "Itzuli"},
        // GB
        {"Account statement", "Outstanding documents", "Start", "End", "Address", "All", "Search", "Date",
         "Description", "Debit", "Credit", "Balance", "Due date", "Document", "Amount", "Outstanding",
         "View copy", "There are no movements in this period.", "The data could not be retrieved.", "Try again",
         "This option is only available to level 7 customers.", "Enter a valid date range.", "Demo mode",
         "Back"},
        // FR
        {"Relevé de compte", "Documents impayés", "Début", "Fin", "Adresse", "Toutes", "Rechercher", "Date",
         "Libellé", "Débit", "Crédit", "Solde", "Échéance", "Document", "Montant", "Restant dû",
         "Voir le duplicata", "Aucun mouvement sur cette période.", "Impossible de consulter les données.",
         "Réessayer", "Cette option est réservée aux clients de niveau 7.", "Indiquez une plage de dates valide.",
         "Mode démonstration", "Retour"},
        // DE
        {"Kontoauszug", "Offene Posten", "Beginn", "Ende", "Adresse", "Alle", "Suchen", "Datum", "Beschreibung",
         "Soll", "Haben", "Saldo", "Fälligkeit", "Beleg", "Betrag", "Offen", "Zweitschrift anzeigen",
         "In diesem Zeitraum gibt es keine Buchungen.", "Die Daten konnten nicht abgerufen werden.",
         "Erneut versuchen", "Diese Option ist nur für Kunden der Stufe 7 verfügbar.",
         "Geben Sie einen gültigen Datumsbereich ein.", "Demomodus", "Zurück"},
        // IT
        {"Estratto conto", "Documenti insoluti", "Inizio", "Fine", "Indirizzo", "Tutti", "Cerca", "Data",
         "Descrizione", "Dare", "Avere", "Saldo", "Scadenza", "Documento", "Importo", "Insoluto",
         "Visualizza duplicato", "Non ci sono movimenti in questo periodo.", "Impossibile consultare i dati.",
         "Riprova", "Questa opzione è disponibile solo per i clienti di livello 7.",
         "Inserire un intervallo di date valido.", "Modalità dimostrativa", "Indietro"},
        // NL
        {"Rekeningoverzicht", "Openstaande documenten", "Begin", "Einde", "Adres", "Alle", "Zoeken", "Datum",
         "Omschrijving", "Debet", "Credit", "Saldo", "Vervaldatum", "Document", "Bedrag", "Openstaand",
         "Duplicaat bekijken", "Er zijn geen boekingen in deze periode.",
         "De gegevens konden niet worden opgehaald.", "Opnieuw proberen",
         "Deze optie is alleen beschikbaar voor klanten van niveau 7.", "Voer een geldig datumbereik in.",
         "Demomodus", "Terug"},
        // GA
        {"Ráiteas cuntais", "Doiciméid gan íoc", "Tús", "Deireadh", "Seoladh", "Gach ceann", "Cuardaigh", "Dáta",
         "Cur síos", "Dochar", "Creidmheas", "Iarmhéid", "Dáta dlite", "Doiciméad", "Méid", "Gan íoc",
         "Féach ar an dara cóip", "Níl aon ghluaiseachtaí sa tréimhse seo.", "Níorbh fhéidir na sonraí a fháil.",
         "Bain triail eile as", "Níl an rogha seo ar fáil ach do chustaiméirí ag leibhéal 7.",
         "Cuir isteach raon dátaí bailí.", "Mód taispeána", "Ar ais"},
        // SV
        {"Kontoutdrag", "Obetalda dokument", "Start", "Slut", "Adress", "Alla", "Sök", "Datum", "Beskrivning",
         "Debet", "Kredit", "Saldo", "Förfallodatum", "Dokument", "Belopp", "Obetalt", "Visa kopia",
         "Det finns inga transaktioner under den här perioden.", "Det gick inte att hämta uppgifterna.",
         "Försök igen", "Det här alternativet är endast tillgängligt för kunder på nivå 7.",
         "Ange ett giltigt datumintervall.", "Demoläge", "Tillbaka"},
        // DA
        {"Kontoudtog", "Ubetalte dokumenter", "Start", "Slut", "Adresse", "Alle", "Søg", "Dato", "Beskrivelse",
         "Debet", "Kredit", "Saldo", "Forfaldsdato", "Dokument", "Beløb", "Udestående", "Vis kopi",
         "Der er ingen posteringer i denne periode.", "Dataene kunne ikke hentes.", "Prøv igen",
         "Denne mulighed er kun tilgængelig for kunder på niveau 7.", "Angiv et gyldigt datointerval.",
         "Demotilstand", "Tilbage"},
        // FI
        {"Tiliote", "Maksamattomat asiakirjat", "Alku", "Loppu", "Osoite", "Kaikki", "Hae", "Päivämäärä", "Kuvaus",
         "Debet", "Kredit", "Saldo", "Eräpäivä", "Asiakirja", "Summa", "Avoinna", "Näytä kopio",
         "Tällä jaksolla ei ole tapahtumia.", "Tietoja ei voitu hakea.", "Yritä uudelleen",
         "Tämä vaihtoehto on käytettävissä vain tason 7 asiakkaille.", "Anna kelvollinen päivämääräväli.",
         "Esittelytila", "Takaisin"},
        // NB
        {"Kontoutskrift", "Ubetalte dokumenter", "Start", "Slutt", "Adresse", "Alle", "Søk", "Dato", "Beskrivelse",
         "Debet", "Kredit", "Saldo", "Forfallsdato", "Dokument", "Beløp", "Utestående", "Vis kopi",
         "Det er ingen posteringer i denne perioden.", "Dataene kunne ikke hentes.", "Prøv igjen",
         "Dette alternativet er kun tilgjengelig for kunder på nivå 7.", "Angi et gyldig datointervall.",
         "Demomodus", "Tilbake"},
    }},
};

// Each list holds the singular movement, singular document, plural movement and plural document,
// in that order. The position is therefore 1 for a document or 0 for a movement, plus 2 for the
// plural: in GB, 3 is "documents". The methods below use these positions as bare numbers, so the
// order can't change without them. The lists carry no language code apart from the remark beside
// them, so they must keep the same language order as kTable. Some languages repeat a form, as EU
// does with "agiri".
const NumberedTable<4> kNouns{{{
    {"movimento", "documento", "movimentos", "documentos"},      // PT
    {"movimiento", "documento", "movimientos", "documentos"},    // ES
    {"movemento", "documento", "movementos", "documentos"},      // GL
    {"moviment", "document", "moviments", "documents"},          // CA
    {"mugimendu", "agiri", "mugimendu", "agiri"},                // EU
    {"movement", "document", "movements", "documents"},          // GB
    {"mouvement", "document", "mouvements", "documents"},        // FR
    {"Bewegung", "Dokument", "Bewegungen", "Dokumente"},         // DE
    {"movimento", "documento", "movimenti", "documenti"},        // IT
    {"boeking", "document", "boekingen", "documenten"},          // NL
    {"idirbheart", "doiciméad", "idirbhearta", "doiciméid"},     // GA
    {"transaktion", "dokument", "transaktioner", "dokument"},    // SV
    {"postering", "dokument", "posteringer", "dokumenter"},      // DA
    {"tapahtuma", "asiakirja", "tapahtumat", "asiakirjat"},      // FI
    {"postering", "dokument", "posteringer", "dokumenter"},      // NB
}}};

// Each text is paired with its language code here, so the order of the pairs doesn't have to
// follow kTable. That also leaves room for BR and US, which have no list of their own in kTable
// and bring the count from 15 to 17; they repeat the PT and GB texts. The separate text after the
// pairs is the same as the PT entry and should change along with it.
const SingleTextTable<17> kOpening{{{
    {"PT", "Saldo anterior"}, {"BR", "Saldo anterior"}, {"ES", "Saldo anterior"}, {"GL", "Saldo anterior"},
    {"CA", "Saldo anterior"}, {"EU", "Aurreko saldoa"}, {"NL", "Vorig saldo"}, {"GA", "Iarmhéid roimhe seo"},
    {"SV", "Ingående saldo"}, {"DA", "Primosaldo"}, {"FI", "Alkusaldo"}, {"NB", "Inngående saldo"},
    {"GB", "Previous balance"}, {"US", "Previous balance"}, {"FR", "Solde précédent"}, {"DE", "Anfangssaldo"},
    {"IT", "Saldo precedente"},
}}, "Saldo anterior"};

// Built like kOpening, with the same 17 codes. The two are chosen between in balance(), so a
// language added to one table needs an entry in the other as well.
const SingleTextTable<17> kClosing{{{
    {"PT", "Saldo posterior"}, {"BR", "Saldo posterior"}, {"ES", "Saldo posterior"}, {"GL", "Saldo posterior"},
    {"CA", "Saldo final"}, {"EU", "Amaierako saldoa"}, {"NL", "Eindsaldo"}, {"GA", "Iarmhéid deiridh"},
    {"SV", "Utgående saldo"}, {"DA", "Ultimosaldo"}, {"FI", "Loppusaldo"}, {"NB", "Utgående saldo"},
    {"GB", "Closing balance"}, {"US", "Closing balance"}, {"FR", "Solde final"}, {"DE", "Endsaldo"},
    {"IT", "Saldo finale"},
}}, "Saldo posterior"};

// A separate title from the "Saldo" or "Balance" label in kTable: GB has "Running balance" here
// and plain "Balance" there.
const SingleTextTable<17> kRunning{{{
    {"PT", "Saldo acumulado"}, {"BR", "Saldo acumulado"}, {"ES", "Saldo acumulado"}, {"GL", "Saldo acumulado"},
    {"CA", "Saldo acumulat"}, {"EU", "Saldo metatua"}, {"NL", "Cumulatief saldo"}, {"GA", "Iarmhéid carnach"},
    {"SV", "Ackumulerat saldo"}, {"DA", "Akkumuleret saldo"}, {"FI", "Kumulatiivinen saldo"},
    {"NB", "Akkumulert saldo"}, {"GB", "Running balance"}, {"US", "Running balance"}, {"FR", "Solde cumulé"},
    {"DE", "Kumulierter Saldo"}, {"IT", "Saldo cumulativo"},
}}, "Saldo acumulado"};

// These objects serve the methods that return a const std::string&. constinit requires them to be
// initialised without running code at startup, so they don't depend on the order in which source
// files set up their static objects. The sizes count different things: 24 keys, 4 nouns for each
// language, and 17 pairs of code and text.
constinit KeyedStrings<24> kStrings{kTable};
// Takes only the columns member, which holds the 15 noun lists, while the other objects take their
// whole table.
constinit TextStrings<4> kNounStrings{kNouns.columns};
constinit SingleTextStrings<17> kOpeningStrings{kOpening};
constinit SingleTextStrings<17> kClosingStrings{kClosing};
constinit SingleTextStrings<17> kRunningStrings{kRunning};

}  // namespace

const KeyedTable<24>& FinanceTexts::table() { return kTable; }
// The Key already carries its position, so no text comparison with the key list is written here.
const std::string& FinanceTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }
// For a key that is known only at run time. It is passed on as plain text, so a misspelt key can't
// be caught by the compiler.
const std::string& FinanceTexts::lookup(std::string_view key) const { return kStrings.lookup(lingua_, key); }
// This accessor and the three below return the constant tables as they stand. No language is
// applied, and the references stay valid for the life of the program.
const NumberedTable<4>& FinanceTexts::nouns() { return kNouns; }
const SingleTextTable<17>& FinanceTexts::openingBalance() { return kOpening; }
const SingleTextTable<17>& FinanceTexts::closingBalance() { return kClosing; }
const SingleTextTable<17>& FinanceTexts::runningTitle() { return kRunning; }

// The flag alone decides, since no amount is seen here: with GB, true gives "Previous balance" and
// false gives "Closing balance". The caller has to work out the flag, and zero needs a decision
// there too because there is no third text.
const std::string& FinanceTexts::balance(bool negative) const {
    return negative ? kOpeningStrings.at(lingua_) : kClosingStrings.at(lingua_);
}

// Returns a reference to the title for the object's language, with no copy made here.
const std::string& FinanceTexts::running() const { return kRunningStrings.at(lingua_); }

// Gives the plural noun without a number: in GB, "documents" for debt and "movements" otherwise.
// Positions 3 and 2 are the plural half of a kNouns list. FI and GA get their ordinary plural
// here, which is not the form recordCount() uses for FI.
const std::string& FinanceTexts::records(bool debt) const { return kNounStrings.at(lingua_, debt ? 3 : 2); }

// The two exceptions are tested first and leave out n == 1, so a single record reaches the common
// singular line in all languages. Zero counts as plural: GB gives "0 movements", "1 movement" and
// "5 movements". For debt, FI gives "5 asiakirjaa" but "1 asiakirja", and GA gives "Doiciméid: 5"
// but "1 doiciméad".
std::string FinanceTexts::recordCount(bool debt, std::size_t n) const {
    // Comparing the column rather than the code keeps the two exceptions in step with the table:
    // whatever code leads to the FI or GA column gets that column's grammar.
    const auto column = tableColumn(lingua_);
    // Plain digits without group separators, so 12000 records read "12000 movements" in GB.
    const auto number = std::to_string(n);
    // Finnish counts take the partitive; Irish puts the noun first.
    if (column == static_cast<std::size_t>(Column::FI) && n != 1)
        return number + " " + (debt ? "asiakirjaa" : "tapahtumaa");
    // The nouns are written out here because they open the text and need a capital, while kNouns
    // has them in lower case for use after a number. A change to the Irish plural has to be made
    // in both places.
    if (column == static_cast<std::size_t>(Column::GA) && n != 1)
        return std::string(debt ? "Doiciméid" : "Idirbhearta") + ": " + number;
    // Reads kNouns directly, since the noun is joined into a new string and no reference to a
    // stored one is returned. Positions 1 and 0 are the singular half of the list, so with DE this
    // gives "1 Dokument" or "1 Bewegung".
    if (n == 1) return "1 " + std::string(kNouns.at(lingua_, debt ? 1 : 0));
    // Shares its noun with records(), so a count and a heading without a number use the same
    // plural, as in "3 Bewegungen" and "Bewegungen" for DE.
    return number + " " + std::string(records(debt));
}

}  // namespace carrimo
