/*
 * Holds the wording for saving transport documents in 15 languages and turns the wordings that
 * carry values into finished sentences. A caller creates a DocumentsTexts with a language code and
 * asks by key; operator[] finds the text through kStrings, which is built from kTable and shared
 * by the objects, so an object carries only its code. The methods that take values fetch their
 * template through the same operator[] and put the values in place of the names in braces. Adding
 * or moving a key means changing kKeys and the same position in each of the 15 language lists.
 */
#include "texts/documents_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
const KeyedTable<22> kTable{
    DocumentsTexts::kKeys,
    {{
        // PT
        {"Guardar documentos", "Escolher a pasta dos documentos", "Guardar", "Cancelar", "Anexos", "Facturas", "A ler os transportes: {done} de {total}", "{done} de {total} documentos · {bytes}", "Transporte #{number}", "Guardados: {saved} · Já existiam: {skipped} · Falhados: {failed}", "Cancelado: {count} por guardar", "Abrir pasta", "Fechar", "Não há transportes na lista.", "Não foi possível abrir a pasta.", "Não foi possível ler os documentos do transporte", "Endereço não aceite", "O servidor respondeu {status}", "Sem resposta a tempo", "Falha de ligação", "Documento demasiado grande", "Não foi possível gravar"},
        // ES
        {"Guardar documentos", "Elegir la carpeta de los documentos", "Guardar", "Cancelar", "Adjuntos", "Facturas", "Leyendo los transportes: {done} de {total}", "{done} de {total} documentos · {bytes}", "Transporte #{number}", "Guardados: {saved} · Ya existían: {skipped} · Fallidos: {failed}", "Cancelado: {count} sin guardar", "Abrir carpeta", "Cerrar", "No hay transportes en la lista.", "No se ha podido abrir la carpeta.", "No se han podido leer los documentos del transporte", "Dirección no aceptada", "El servidor respondió {status}", "Sin respuesta a tiempo", "Fallo de conexión", "Documento demasiado grande", "No se ha podido escribir"},
        // GL
        {"Gardar documentos", "Escoller o cartafol dos documentos", "Gardar", "Cancelar", "Anexos", "Facturas", "Lendo os transportes: {done} de {total}", "{done} de {total} documentos · {bytes}", "Transporte #{number}", "Gardados: {saved} · Xa existían: {skipped} · Fallidos: {failed}", "Cancelado: {count} sen gardar", "Abrir cartafol", "Pechar", "Non hai transportes na lista.", "Non se puido abrir o cartafol.", "Non se puideron ler os documentos do transporte", "Enderezo non aceptado", "O servidor respondeu {status}", "Sen resposta a tempo", "Fallo de conexión", "Documento demasiado grande", "Non se puido escribir"},
        // CA
        {"Desa els documents", "Tria la carpeta dels documents", "Desa", "Cancel·la", "Adjunts", "Factures", "S’estan llegint els transports: {done} de {total}", "{done} de {total} documents · {bytes}", "Transport #{number}", "Desats: {saved} · Ja hi eren: {skipped} · Fallits: {failed}", "Cancel·lat: {count} sense desar", "Obre la carpeta", "Tanca", "No hi ha transports a la llista.", "No s’ha pogut obrir la carpeta.", "No s’han pogut llegir els documents del transport", "Adreça no acceptada", "El servidor ha respost {status}", "Sense resposta a temps", "Error de connexió", "Document massa gran", "No s’ha pogut escriure"},
        // EU
        {"Gorde agiriak", "Aukeratu agirien karpeta", "Gorde", "Utzi", "Eranskinak", "Fakturak", "Garraioak irakurtzen: {done} / {total}", "{done} / {total} agiri · {bytes}", "Garraioa #{number}", "Gordeta: {saved} · Lehendik zeuden: {skipped} · Huts egin dute: {failed}", "Bertan behera: {count} gorde gabe", "Ireki karpeta", "Itxi", "Ez dago garraiorik zerrendan.", "Ezin izan da karpeta ireki.", "Ezin izan dira garraioaren agiriak irakurri", "Helbidea ez da onartu", "Zerbitzariak {status} erantzun du", "Ez da erantzunik jaso garaiz", "Konexio-errorea", "Agiria handiegia da", "Ezin izan da idatzi"},
        // GB
        {"Save documents", "Choose a folder for the documents", "Save", "Cancel", "Attachments", "Invoices", "Reading transports: {done} of {total}", "{done} of {total} documents · {bytes}", "Transport #{number}", "Saved: {saved} · Already there: {skipped} · Failed: {failed}", "Cancelled: {count} not saved", "Open folder", "Close", "There are no transports in the list.", "The folder could not be opened.", "The transport’s documents could not be read", "Address not accepted", "The server answered {status}", "No answer in time", "Connection failed", "Document too large", "Could not be written"},
        // FR
        {"Enregistrer les documents", "Choisir le dossier des documents", "Enregistrer", "Annuler", "Pièces jointes", "Factures", "Lecture des transports : {done} sur {total}", "{done} sur {total} documents · {bytes}", "Transport #{number}", "Enregistrés : {saved} · Déjà présents : {skipped} · Échecs : {failed}", "Annulé : {count} non enregistrés", "Ouvrir le dossier", "Fermer", "Aucun transport dans la liste.", "Impossible d’ouvrir le dossier.", "Impossible de lire les documents du transport", "Adresse refusée", "Le serveur a répondu {status}", "Pas de réponse à temps", "Échec de la connexion", "Document trop volumineux", "Écriture impossible"},
        // DE
        {"Dokumente speichern", "Ordner für die Dokumente wählen", "Speichern", "Abbrechen", "Anhänge", "Rechnungen", "Transporte werden gelesen: {done} von {total}", "{done} von {total} Dokumenten · {bytes}", "Transport #{number}", "Gespeichert: {saved} · Schon vorhanden: {skipped} · Fehlgeschlagen: {failed}", "Abgebrochen: {count} nicht gespeichert", "Ordner öffnen", "Schließen", "Die Liste enthält keine Transporte.", "Der Ordner konnte nicht geöffnet werden.", "Die Dokumente des Transports konnten nicht gelesen werden", "Adresse nicht akzeptiert", "Der Server antwortete {status}", "Keine Antwort innerhalb der Frist", "Verbindung fehlgeschlagen", "Dokument zu groß", "Konnte nicht geschrieben werden"},
        // IT
        {"Salva i documenti", "Scegli la cartella dei documenti", "Salva", "Annulla", "Allegati", "Fatture", "Lettura dei trasporti: {done} di {total}", "{done} di {total} documenti · {bytes}", "Trasporto #{number}", "Salvati: {saved} · Già presenti: {skipped} · Non riusciti: {failed}", "Annullato: {count} non salvati", "Apri la cartella", "Chiudi", "Non ci sono trasporti nell’elenco.", "Impossibile aprire la cartella.", "Impossibile leggere i documenti del trasporto", "Indirizzo non accettato", "Il server ha risposto {status}", "Nessuna risposta in tempo", "Connessione non riuscita", "Documento troppo grande", "Impossibile scrivere"},
        // NL
        {"Documenten opslaan", "Kies een map voor de documenten", "Opslaan", "Annuleren", "Bijlagen", "Facturen", "Transporten lezen: {done} van {total}", "{done} van {total} documenten · {bytes}", "Transport #{number}", "Opgeslagen: {saved} · Al aanwezig: {skipped} · Mislukt: {failed}", "Geannuleerd: {count} niet opgeslagen", "Map openen", "Sluiten", "Er staan geen transporten in de lijst.", "De map kon niet worden geopend.", "De documenten van het transport konden niet worden gelezen", "Adres niet geaccepteerd", "De server antwoordde {status}", "Geen antwoord op tijd", "Verbinding mislukt", "Document te groot", "Kon niet worden geschreven"},
        // GA
        {"Sábháil doiciméid", "Roghnaigh fillteán do na doiciméid", "Sábháil", "Cealaigh", "Ceangaltáin", "Sonraisc", "Iompair á léamh: {done} as {total}", "{done} as {total} doiciméad · {bytes}", "Iompar #{number}", "Sábháilte: {saved} · Ann cheana: {skipped} · Theip: {failed}", "Cealaithe: {count} gan sábháil", "Oscail fillteán", "Dún", "Níl aon iompar sa liosta.", "Níorbh fhéidir an fillteán a oscailt.", "Níorbh fhéidir doiciméid an iompair a léamh", "Seoladh nár glacadh leis", "D’fhreagair an freastalaí {status}", "Gan freagra in am", "Theip ar an gceangal", "Doiciméad rómhór", "Níorbh fhéidir é a scríobh"},
        // SV
        {"Spara dokument", "Välj en mapp för dokumenten", "Spara", "Avbryt", "Bilagor", "Fakturor", "Läser transporter: {done} av {total}", "{done} av {total} dokument · {bytes}", "Transport #{number}", "Sparade: {saved} · Fanns redan: {skipped} · Misslyckades: {failed}", "Avbrutet: {count} inte sparade", "Öppna mappen", "Stäng", "Det finns inga transporter i listan.", "Mappen kunde inte öppnas.", "Transportens dokument kunde inte läsas", "Adressen godtogs inte", "Servern svarade {status}", "Inget svar i tid", "Anslutningen misslyckades", "Dokumentet är för stort", "Kunde inte skrivas"},
        // DA
        {"Gem dokumenter", "Vælg en mappe til dokumenterne", "Gem", "Annuller", "Bilag", "Fakturaer", "Læser transporter: {done} af {total}", "{done} af {total} dokumenter · {bytes}", "Transport #{number}", "Gemt: {saved} · Fandtes allerede: {skipped} · Mislykkedes: {failed}", "Annulleret: {count} ikke gemt", "Åbn mappen", "Luk", "Der er ingen transporter på listen.", "Mappen kunne ikke åbnes.", "Transportens dokumenter kunne ikke læses", "Adressen blev ikke godtaget", "Serveren svarede {status}", "Intet svar i tide", "Forbindelsen mislykkedes", "Dokumentet er for stort", "Kunne ikke skrives"},
        // FI
        {"Tallenna asiakirjat", "Valitse kansio asiakirjoille", "Tallenna", "Peruuta", "Liitteet", "Laskut", "Luetaan kuljetuksia: {done}/{total}", "{done}/{total} asiakirjaa · {bytes}", "Kuljetus #{number}", "Tallennettu: {saved} · Oli jo: {skipped} · Epäonnistui: {failed}", "Peruutettu: {count} tallentamatta", "Avaa kansio", "Sulje", "Luettelossa ei ole kuljetuksia.", "Kansiota ei voitu avata.", "Kuljetuksen asiakirjoja ei voitu lukea", "Osoitetta ei hyväksytty", "Palvelin vastasi {status}", "Ei vastausta ajoissa", "Yhteys epäonnistui", "Asiakirja on liian suuri", "Ei voitu kirjoittaa"},
        // NB
        {"Lagre dokumenter", "Velg en mappe for dokumentene", "Lagre", "Avbryt", "Vedlegg", "Fakturaer", "Leser transporter: {done} av {total}", "{done} av {total} dokumenter · {bytes}", "Transport #{number}", "Lagret: {saved} · Fantes allerede: {skipped} · Mislyktes: {failed}", "Avbrutt: {count} ikke lagret", "Åpne mappen", "Lukk", "Det er ingen transporter i listen.", "Mappen kunne ikke åpnes.", "Transportens dokumenter kunne ikke leses", "Adressen ble ikke godtatt", "Serveren svarte {status}", "Ikke noe svar i tide", "Tilkoblingen mislyktes", "Dokumentet er for stort", "Kunne ikke skrives"},
    }},
};

// constinit stops the build if this object would need code to run at startup, so a lookup made
// while other static objects are being constructed finds it already initialised. It does not make
// the object const. The initialiser names kTable, so the table has to be defined above it, and the
// size 22 has to stay the same in the key list, the table and here.
constinit KeyedStrings<22> kStrings{kTable};

// Gives plain decimal digits without group separators or locale, so 1234 becomes "1234" in every
// language. Because the result holds no braces, filling one placeholder with it can't produce the
// name of another, and the order in which counts are filled in doesn't change the text.
std::string number(std::size_t n) { return std::to_string(n); }

}  // namespace

// With GB, reading(3, 12) gives "Reading transports: 3 of 12"; with FI the same call gives
// "Luetaan kuljetuksia: 3/12". The words or signs between the two counts belong to the template,
// so nothing about a language is decided here. The counts are not compared, so keeping done within
// total is up to the caller.
std::string DocumentsTexts::reading(std::size_t done, std::size_t total) const {
    return replaceAll(replaceAll((*this)["reading"], "{done}", number(done)), "{total}", number(total));
}

// With GB, progress(4, 10, "2 MB") gives "4 of 10 documents · 2 MB". The size arrives as finished
// text and goes in unchanged, so its unit and decimal sign have to suit the language before the
// call.
std::string DocumentsTexts::progress(std::size_t done, std::size_t total, std::string_view bytes) const {
    // The innermost call runs first: {done}, then {total}, then {bytes}. The caller's text goes in
    // last, so it is not searched for the other two names, whatever it contains.
    return replaceAll(replaceAll(replaceAll((*this)["progress"], "{done}", number(done)), "{total}", number(total)),
                      "{bytes}", bytes);
}

// The number is text, not an integer, so it appears exactly as passed: transport("0128") keeps its
// leading zero and gives "Transport #0128" in GB. The "#" comes from the template and must not be
// part of the argument.
std::string DocumentsTexts::transport(std::string_view n) const { return replaceAll((*this)["transport"], "{number}", n); }

// With GB, summary(5, 2, 1) gives "Saved: 5 · Already there: 2 · Failed: 1". A count of zero is
// still shown, since no part of the template is left out. The three arguments share one type, so
// the compiler won't notice if a caller swaps them.
std::string DocumentsTexts::summary(std::size_t saved, std::size_t skipped, std::size_t failed) const {
    // The names in braces are plain literals that must match the templates in all 15 languages.
    // Renaming one here without changing the table still compiles, but the value would no longer
    // find its place in the sentence.
    return replaceAll(replaceAll(replaceAll((*this)["summary"], "{saved}", number(saved)), "{skipped}", number(skipped)),
                      "{failed}", number(failed));
}

// The templates put the count beside a phrase rather than a noun that has to agree with it, so one
// wording serves every number: in GB, left(1) gives "Cancelled: 1 not saved" and left(8) gives
// "Cancelled: 8 not saved".
std::string DocumentsTexts::left(std::size_t count) const { return replaceAll((*this)["left"], "{count}", number(count)); }

// With GB, status("404") gives "The server answered 404". The code is not checked or turned into a
// number, so an empty one leaves the sentence without its last word.
std::string DocumentsTexts::status(std::string_view code) const {
    // The value is filled in rather than appended because its place varies: EU has it in the
    // middle, "Zerbitzariak 404 erantzun du".
    return replaceAll((*this)["whyStatus"], "{status}", code);
}

// Hands out the table itself, with the names in braces still unfilled and no language chosen. It
// has static storage, so the reference stays valid without any DocumentsTexts object.
const KeyedTable<22>& DocumentsTexts::table() { return kTable; }
// Two positions find the text: lingua_ selects the language list and key.index() the entry within
// it. For example, "whyStatus" is entry 17 counting from 0, which in the GB list is "The server
// answered {status}". Templates come back unfilled here, so wordings with braces should be
// requested through the method that fills them.
const std::string& DocumentsTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }

}  // namespace carrimo
