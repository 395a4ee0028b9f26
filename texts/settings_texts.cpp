/*
 * Supplies the wording of the client settings in 15 languages, eight texts each, looked up by
 * language and position. The rows carry no language label, so the storage order alone ties a row
 * to its language: swapping two rows would still compile and would show one language's users the
 * other's texts. The positions are just as fixed, with 0 the save action and 1 the language label,
 * followed by three pairs of a heading and its explanation at 2 and 3, 4 and 5, and 6 and 7.
 */
#include "texts/settings_texts.h"

namespace carrimo {

namespace {

// Storage order PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB.
constexpr NumberedTable<8> kTable{{{
    {"Guardar", "Idioma", "Entrada com biometria", "Face ID, Touch ID ou impressão digital", "Pedir ao abrir",
     "Iniciar a autenticação automaticamente", "Atualizações", "Avisar quando existir uma nova versão"},
    {"Guardar", "Idioma", "Acceso con biometría", "Face ID, Touch ID o huella digital", "Pedir al abrir",
     "Iniciar la autenticación automáticamente", "Actualizaciones", "Avisar cuando haya una nueva versión"},
    {"Gardar", "Idioma", "Acceso con biometría", "Face ID, Touch ID ou pegada dixital", "Pedir ao abrir",
     "Iniciar a autenticación automaticamente", "Actualizacións", "Avisar cando exista unha nova versión"},
    {"Desa", "Idioma", "Accés amb biometria", "Face ID, Touch ID o empremta digital", "Demana-ho en obrir",
     "Inicia l’autenticació automàticament", "Actualitzacions", "Avisa quan hi hagi una versió nova"},
    {"Gorde", "Hizkuntza", "Sarbide biometrikoa", "Face ID, Touch ID edo hatz-marka", "Irekitzean eskatu",
     "Autentifikazioa automatikoki hasi", "Eguneratzeak", "Jakinarazi bertsio berri bat dagoenean"},
    {"Save", "Language", "Biometric login", "Face ID, Touch ID or fingerprint", "Ask on opening",
     "Start authentication automatically", "Updates", "Notify when a new version is available"},
    {"Enregistrer", "Langue", "Connexion biométrique", "Face ID, Touch ID ou empreinte digitale",
     "Demander à l’ouverture", "Lancer l’authentification automatiquement", "Mises à jour",
     "Prévenir quand une nouvelle version est disponible"},
    {"Speichern", "Sprache", "Biometrische Anmeldung", "Face ID, Touch ID oder Fingerabdruck", "Beim Öffnen fragen",
     "Authentifizierung automatisch starten", "Aktualisierungen",
     "Benachrichtigen, wenn eine neue Version verfügbar ist"},
    {"Salva", "Lingua", "Accesso biometrico", "Face ID, Touch ID o impronta digitale", "Chiedi all’apertura",
     "Avvia l’autenticazione automaticamente", "Aggiornamenti", "Avvisa quando è disponibile una nuova versione"},
    {"Opslaan", "Taal", "Biometrisch aanmelden", "Face ID, Touch ID of vingerafdruk", "Vragen bij openen",
     "Verificatie automatisch starten", "Updates", "Melden wanneer er een nieuwe versie beschikbaar is"},
    {"Sábháil", "Teanga", "Logáil isteach bhithmhéadrach", "Face ID, Touch ID nó méarlorg", "Fiafraigh ag an oscailt",
     "Tosaigh an fíordheimhniú go huathoibríoch", "Nuashonruithe", "Cuir in iúl nuair a bhíonn leagan nua ar fáil"},
    {"Spara", "Språk", "Biometrisk inloggning", "Face ID, Touch ID eller fingeravtryck", "Fråga vid start",
     "Starta autentiseringen automatiskt", "Uppdateringar", "Meddela när en ny version finns tillgänglig"},
    {"Gem", "Sprog", "Biometrisk login", "Face ID, Touch ID eller fingeraftryk", "Spørg ved åbning",
     "Start godkendelsen automatisk", "Opdateringer", "Giv besked, når en ny version er tilgængelig"},
    {"Tallenna", "Kieli", "Biometrinen kirjautuminen", "Face ID, Touch ID tai sormenjälki", "Kysy avattaessa",
     "Aloita tunnistautuminen automaattisesti", "Päivitykset", "Ilmoita, kun uusi versio on saatavilla"},
    {"Lagre", "Språk", "Biometrisk pålogging", "Face ID, Touch ID eller fingeravtrykk", "Spør ved åpning",
     "Start autentiseringen automatisk", "Oppdateringer", "Varsle når en ny versjon er tilgjengelig"},
}}};

// Being in the unnamed namespace, this object and its table can share their names with those of
// other text files without clashing at link time. The 8 has to agree with the table's, since the
// columns are passed in as they are.
constinit TextStrings<8> kStrings{kTable.columns};

}  // namespace

// n runs from 0 to 7 and is not checked here. For "IT" and 0 the column is 8, the ninth row,
// giving "Salva"; "US" and 1 read the GB row, column 5, giving "Language"; a code with no column
// of its own, BR included, falls to PT.
const std::string& ClientSettingsTexts::operator[](std::size_t n) const { return kStrings.at(lingua_, n); }

// Gives the constant rows themselves, with no language chosen, so a caller can go through every
// column.
const NumberedTable<8>& ClientSettingsTexts::table() { return kTable; }

}  // namespace carrimo
