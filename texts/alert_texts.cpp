/*
 * Supplies the wording of the alerts in fifteen languages, from a count of changed transports to
 * the labels of the settings. A caller asks with a key fixed in the source, through operator[] or
 * counted, or with a key built at run time, through lookup; each route ends in kStrings with this
 * object's language. Only counted puts a number in; the other two return the text with {n} still
 * in place. Which of the singular and plural keys applies is the caller's decision, since nothing
 * here compares the count with one.
 */
#include "texts/alert_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
// Irish counts take five forms; its parts put the number after a colon, which
// reads right with any count.
const KeyedTable<30> kTable{
    AlertTexts::kKeys,
    {{
        // PT
        {"{n} transporte entregue", "{n} transportes entregues", "{n} estado alterado", "{n} estados alterados",
         "{n} transporte novo", "{n} transportes novos", "{n} transporte saiu da lista",
         "{n} transportes saíram da lista", "{n} factura disponível", "{n} facturas disponíveis",
         "{n} comprovativo de entrega disponível", "{n} comprovativos de entrega disponíveis", "O que mudou",
         "Marcar tudo como visto", "Alertas", "Alertas, {n} por ver", "Nada mudou desde a última vez que viu.",
         "Entregues", "Estado alterado", "Transportes novos", "Saíram da lista", "Facturas disponíveis",
         "Comprovativos de entrega", "Alertas", "Acompanhar os meus transportes",
         "Notificações no ambiente de trabalho", "Verificar a cada (minutos)", "Avisar sobre",
         "Esquecer ao sair", "Ao sair, apaga deste computador o que a aplicação sabia dos seus transportes."},
        // ES
        {"{n} transporte entregado", "{n} transportes entregados", "{n} estado cambiado", "{n} estados cambiados",
         "{n} transporte nuevo", "{n} transportes nuevos", "{n} transporte salió de la lista",
         "{n} transportes salieron de la lista", "{n} factura disponible", "{n} facturas disponibles",
         "{n} comprobante de entrega disponible", "{n} comprobantes de entrega disponibles", "Qué ha cambiado",
         "Marcar todo como visto", "Alertas", "Alertas, {n} sin ver", "Nada ha cambiado desde la última vez que miró.",
         "Entregados", "Estado cambiado", "Transportes nuevos", "Salieron de la lista", "Facturas disponibles",
         "Comprobantes de entrega", "Alertas", "Seguir mis transportes", "Notificaciones de escritorio",
         "Comprobar cada (minutos)", "Avisarme de",
         "Olvidar al cerrar sesión",
         "Al cerrar sesión, borra de este equipo lo que la aplicación sabía de sus transportes."},
        // GL
        {"{n} transporte entregado", "{n} transportes entregados", "{n} estado cambiado", "{n} estados cambiados",
         "{n} transporte novo", "{n} transportes novos", "{n} transporte saíu da lista",
         "{n} transportes saíron da lista", "{n} factura dispoñible", "{n} facturas dispoñibles",
         "{n} xustificante de entrega dispoñible", "{n} xustificantes de entrega dispoñibles", "Que cambiou",
         "Marcar todo como visto", "Alertas", "Alertas, {n} sen ver", "Nada cambiou desde a última vez que mirou.",
         "Entregados", "Estado cambiado", "Transportes novos", "Saíron da lista", "Facturas dispoñibles",
         "Xustificantes de entrega", "Alertas", "Seguir os meus transportes", "Notificacións do escritorio",
         "Comprobar cada (minutos)", "Avisarme de",
         "Esquecer ao pechar sesión",
         "Ao pechar sesión, borra deste ordenador o que a aplicación sabía dos seus transportes."},
        // CA
        {"{n} transport lliurat", "{n} transports lliurats", "{n} estat canviat", "{n} estats canviats",
         "{n} transport nou", "{n} transports nous", "{n} transport ha sortit de la llista",
         "{n} transports han sortit de la llista", "{n} factura disponible", "{n} factures disponibles",
         "{n} comprovant de lliurament disponible", "{n} comprovants de lliurament disponibles", "Què ha canviat",
         "Marca-ho tot com a vist", "Alertes", "Alertes, {n} sense veure",
         "No ha canviat res des de l’última vegada que ho vau mirar.", "Lliurats", "Estat canviat",
         "Transports nous", "Han sortit de la llista", "Factures disponibles", "Comprovants de lliurament", "Alertes",
         "Segueix els meus transports", "Notificacions d’escriptori", "Comprova cada (minuts)", "Avisa’m de",
         "Oblida-ho en tancar la sessió",
         "En tancar la sessió, esborra d’aquest ordinador el que l’aplicació sabia dels vostres transports."},
        // EU
        {"{n} garraio entregatu da", "{n} garraio entregatu dira", "{n} egoera aldatu da", "{n} egoera aldatu dira",
         "{n} garraio berri", "{n} garraio berri", "{n} garraio zerrendatik atera da",
         "{n} garraio zerrendatik atera dira", "{n} faktura eskuragarri", "{n} faktura eskuragarri",
         "{n} entrega-egiaztagiri eskuragarri", "{n} entrega-egiaztagiri eskuragarri", "Zer aldatu da",
         "Markatu dena ikusitako gisa", "Alertak", "Alertak, {n} ikusi gabe",
         "Ez da ezer aldatu azkenekoz begiratu zenuenetik.", "Entregatuak", "Egoera aldatua", "Garraio berriak",
         "Zerrendatik ateratakoak", "Faktura eskuragarriak", "Entrega-egiaztagiriak", "Alertak",
         "Jarraitu nire garraioak", "Mahaigaineko jakinarazpenak", "Egiaztatzeko maiztasuna (minutuak)",
         "Jakinarazi hauek",
         "Ahaztu saioa amaitzean",
         "Saioa amaitzean, aplikazioak zure garraioei buruz zekiena ezabatzen du ordenagailu honetatik."},
        // GB
        {"{n} transport delivered", "{n} transports delivered", "{n} status changed", "{n} statuses changed",
         "{n} new transport", "{n} new transports", "{n} transport left the list", "{n} transports left the list",
         "{n} invoice available", "{n} invoices available", "{n} proof of delivery available",
         "{n} proofs of delivery available", "What changed", "Mark all as seen", "Alerts", "Alerts, {n} unseen",
         "Nothing has changed since you last looked.", "Delivered", "Status changed", "New transports",
         "Left the list", "Invoices available", "Proof of delivery available", "Alerts",
         "Watch my transports for changes", "Desktop notifications", "Check every (minutes)", "Tell me about",
         "Forget when signing out",
         "Signing out removes from this computer what the application knew about your transports."},
        // FR
        {"{n} transport livré", "{n} transports livrés", "{n} statut modifié", "{n} statuts modifiés",
         "{n} nouveau transport", "{n} nouveaux transports", "{n} transport a quitté la liste",
         "{n} transports ont quitté la liste", "{n} facture disponible", "{n} factures disponibles",
         "{n} preuve de livraison disponible", "{n} preuves de livraison disponibles", "Ce qui a changé",
         "Tout marquer comme vu", "Alertes", "Alertes, {n} non vues", "Rien n’a changé depuis votre dernière visite.",
         "Livrés", "Statut modifié", "Nouveaux transports", "Sortis de la liste", "Factures disponibles",
         "Preuves de livraison", "Alertes", "Suivre mes transports", "Notifications du bureau",
         "Vérifier toutes les (minutes)", "Me prévenir pour",
         "Oublier à la déconnexion",
         "À la déconnexion, efface de cet ordinateur ce que l’application savait de vos transports."},
        // DE
        {"{n} Transport zugestellt", "{n} Transporte zugestellt", "{n} Status geändert", "{n} Status geändert",
         "{n} neuer Transport", "{n} neue Transporte", "{n} Transport nicht mehr in der Liste",
         "{n} Transporte nicht mehr in der Liste", "{n} Rechnung verfügbar", "{n} Rechnungen verfügbar",
         "{n} Zustellnachweis verfügbar", "{n} Zustellnachweise verfügbar", "Was sich geändert hat",
         "Alle als gesehen markieren", "Hinweise", "Hinweise, {n} ungesehen",
         "Seit Ihrem letzten Blick hat sich nichts geändert.", "Zugestellt", "Status geändert", "Neue Transporte",
         "Nicht mehr in der Liste", "Verfügbare Rechnungen", "Zustellnachweise", "Hinweise",
         "Meine Transporte auf Änderungen prüfen", "Desktop-Benachrichtigungen", "Prüfen alle (Minuten)",
         "Hinweisen auf",
         "Beim Abmelden vergessen",
         "Löscht beim Abmelden auf diesem Computer, was die Anwendung über Ihre Transporte wusste."},
        // IT
        {"{n} trasporto consegnato", "{n} trasporti consegnati", "{n} stato cambiato", "{n} stati cambiati",
         "{n} nuovo trasporto", "{n} nuovi trasporti", "{n} trasporto uscito dall’elenco",
         "{n} trasporti usciti dall’elenco", "{n} fattura disponibile", "{n} fatture disponibili",
         "{n} prova di consegna disponibile", "{n} prove di consegna disponibili", "Cosa è cambiato",
         "Segna tutto come visto", "Avvisi", "Avvisi, {n} non visti",
         "Non è cambiato nulla dall’ultima volta che hai guardato.", "Consegnati", "Stato cambiato",
         "Nuovi trasporti", "Usciti dall’elenco", "Fatture disponibili", "Prove di consegna", "Avvisi",
         "Controlla i miei trasporti", "Notifiche del desktop", "Controlla ogni (minuti)", "Avvisami di",
         "Dimentica all’uscita",
         "All’uscita, cancella da questo computer ciò che l’applicazione sapeva dei tuoi trasporti."},
        // NL
        {"{n} transport afgeleverd", "{n} transporten afgeleverd", "{n} status gewijzigd", "{n} statussen gewijzigd",
         "{n} nieuw transport", "{n} nieuwe transporten", "{n} transport uit de lijst verdwenen",
         "{n} transporten uit de lijst verdwenen", "{n} factuur beschikbaar", "{n} facturen beschikbaar",
         "{n} afleverbewijs beschikbaar", "{n} afleverbewijzen beschikbaar", "Wat is er veranderd",
         "Alles als gezien markeren", "Meldingen", "Meldingen, {n} ongezien",
         "Er is niets veranderd sinds u voor het laatst keek.", "Afgeleverd", "Status gewijzigd",
         "Nieuwe transporten", "Uit de lijst verdwenen", "Beschikbare facturen", "Afleverbewijzen", "Meldingen",
         "Mijn transporten op wijzigingen volgen", "Bureaubladmeldingen", "Controleren elke (minuten)",
         "Melden bij",
         "Vergeten bij afmelden",
         "Wist bij het afmelden van deze computer wat de toepassing over uw transporten wist."},
        // GA
        {"Iompair seachadta: {n}", "Iompair seachadta: {n}", "Stádais athraithe: {n}", "Stádais athraithe: {n}",
         "Iompair nua: {n}", "Iompair nua: {n}", "Iompair a d’fhág an liosta: {n}",
         "Iompair a d’fhág an liosta: {n}", "Sonraisc ar fáil: {n}", "Sonraisc ar fáil: {n}",
         "Cruthúnais seachadta ar fáil: {n}", "Cruthúnais seachadta ar fáil: {n}", "Cad a d’athraigh",
         "Marcáil gach rud mar feicthe", "Foláirimh", "Foláirimh, {n} gan feiceáil",
         "Níor athraigh aon rud ó d’fhéach tú go deireanach.", "Seachadta", "Stádas athraithe", "Iompair nua",
         "D’fhág an liosta", "Sonraisc ar fáil", "Cruthúnais seachadta", "Foláirimh",
         "Faire ar m’iompair le haghaidh athruithe", "Fógraí deisce", "Seiceáil gach (nóiméad)", "Inis dom faoi",
         "Déan dearmad ag logáil amach",
         "Ag logáil amach, scriostar ón ríomhaire seo a raibh ar eolas ag an bhfeidhmchlár faoi d’iompair."},
        // SV
        {"{n} transport levererad", "{n} transporter levererade", "{n} status ändrad", "{n} statusar ändrade",
         "{n} ny transport", "{n} nya transporter", "{n} transport har lämnat listan",
         "{n} transporter har lämnat listan", "{n} faktura tillgänglig", "{n} fakturor tillgängliga",
         "{n} leveransbevis tillgängligt", "{n} leveransbevis tillgängliga", "Vad har ändrats",
         "Markera allt som sett", "Aviseringar", "Aviseringar, {n} osedda",
         "Inget har ändrats sedan du senast tittade.", "Levererade", "Status ändrad", "Nya transporter",
         "Har lämnat listan", "Tillgängliga fakturor", "Leveransbevis", "Aviseringar", "Bevaka mina transporter",
         "Skrivbordsaviseringar", "Kontrollera var (minuter)", "Meddela mig om",
         "Glöm vid utloggning",
         "Vid utloggning raderas det programmet visste om dina transporter från den här datorn."},
        // DA
        {"{n} transport leveret", "{n} transporter leveret", "{n} status ændret", "{n} statusser ændret",
         "{n} ny transport", "{n} nye transporter", "{n} transport har forladt listen",
         "{n} transporter har forladt listen", "{n} faktura tilgængelig", "{n} fakturaer tilgængelige",
         "{n} leveringsbevis tilgængeligt", "{n} leveringsbeviser tilgængelige", "Hvad er ændret",
         "Markér alt som set", "Advarsler", "Advarsler, {n} usete", "Intet er ændret, siden du sidst kiggede.",
         "Leveret", "Status ændret", "Nye transporter", "Har forladt listen", "Tilgængelige fakturaer",
         "Leveringsbeviser", "Advarsler", "Hold øje med mine transporter", "Skrivebordsnotifikationer",
         "Kontrollér hvert (minutter)", "Giv mig besked om",
         "Glem ved log ud", "Ved log ud slettes det, programmet vidste om dine transporter, fra denne computer."},
        // FI
        {"{n} kuljetus toimitettu", "{n} kuljetusta toimitettu", "{n} tilanmuutos", "{n} tilanmuutosta",
         "{n} uusi kuljetus", "{n} uutta kuljetusta", "{n} kuljetus poistui luettelosta",
         "{n} kuljetusta poistui luettelosta", "{n} lasku saatavilla", "{n} laskua saatavilla",
         "{n} toimitustodistus saatavilla", "{n} toimitustodistusta saatavilla", "Mikä muuttui",
         "Merkitse kaikki nähdyiksi", "Ilmoitukset", "Ilmoitukset, {n} näkemättä",
         "Mikään ei ole muuttunut sen jälkeen, kun viimeksi katsoit.", "Toimitetut", "Tila muuttunut",
         "Uudet kuljetukset", "Poistuneet luettelosta", "Saatavilla olevat laskut", "Toimitustodistukset",
         "Ilmoitukset", "Seuraa kuljetusteni muutoksia", "Työpöytäilmoitukset", "Tarkista (minuutin) välein",
         "Kerro minulle",
         "Unohda uloskirjautuessa",
         "Uloskirjautuessa poistaa tältä tietokoneelta sen, mitä sovellus tiesi kuljetuksistasi."},
        // NB
        {"{n} transport levert", "{n} transporter levert", "{n} status endret", "{n} statuser endret",
         "{n} ny transport", "{n} nye transporter", "{n} transport har forlatt listen",
         "{n} transporter har forlatt listen", "{n} faktura tilgjengelig", "{n} fakturaer tilgjengelige",
         "{n} leveringsbevis tilgjengelig", "{n} leveringsbevis tilgjengelige", "Hva som er endret",
         "Merk alt som sett", "Varsler", "Varsler, {n} usett", "Ingenting er endret siden du sist så etter.",
         "Levert", "Status endret", "Nye transporter", "Har forlatt listen", "Tilgjengelige fakturaer",
         "Leveringsbevis", "Varsler", "Følg med på transportene mine", "Skrivebordsvarsler", "Sjekk hvert (minutt)",
         "Gi meg beskjed om",
         "Glem ved utlogging",
         "Ved utlogging slettes det programmet visste om transportene dine, fra denne datamaskinen."},
    }},
};

// One object serves all AlertTexts instances, and constinit guarantees it needs no run-time
// initialiser, so its use does not depend on the order in which source files are initialised. The
// entries behind it follow a pattern worth keeping when kinds are added: counting the six kinds
// from 0, kind k has its singular at 2k, its plural at 2k + 1 and its heading at 17 + k. Invoices
// are kind 4, so "invoice1" is at 8, "invoiceN" at 9 and "kindInvoice" at 21. A pair inserted in
// the middle shifts everything after it, in kKeys and in each column alike.
constinit KeyedStrings<30> kStrings{kTable};

}  // namespace

// Gives access to the wording of all languages at once, whatever language an instance has. The
// compiler cannot tell one text from another, so exchanging two entries in a single column still
// builds: with "kindLeft" and "kindInvoice" swapped in GB, only English users would see "Invoices
// available" above the transports that left the list. Some equal entries are intended and must
// stay as separate positions: "bell" and "settings" read the same in each column, and the Irish
// singular and plural forms are identical. Removing one as a duplicate would move every later text
// onto the wrong key.
const KeyedTable<30>& AlertTexts::table() { return kTable; }
// The key was already matched against kKeys during compilation, so only its index is needed here
// and no name is searched for. For example, "title" is at index 12, which gives "What changed" in
// GB. Texts that carry a number come back unfilled: "bellCount" gives "Alerts, {n} unseen", so use
// counted for those. The result is passed on by reference and nothing is copied in this method.
// The language is handed over as stored, since the constructor does not check or normalise it.
const std::string& AlertTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }
// This goes by name because a key put together while running cannot become a Key, which is checked
// at compile time. A misspelling is therefore not a build error here; it shows up as a blank
// label, so prefer operator[] wherever the key is a literal. For a heading, "kind" joined with
// "Left" gives "kindLeft" and, in GB, "Left the list". No number is filled in: "deliveredN"
// returns "{n} transports delivered" as it stands, and since counted accepts only a Key, a caller
// that picks a numbered text by a run-time name has to replace {n} itself.
const std::string& AlertTexts::lookup(std::string_view key) const { return kStrings.lookup(lingua_, key); }

// The number is written into the text of exactly the key given, without looking at its size. In
// GB, "deliveredN" with 3 gives "3 transports delivered", while "delivered1" with 3 would give "3
// transport delivered", so the caller must pass the singular key for 1 and the plural one
// otherwise. Zero is not special either: "deliveredN" with 0 gives "0 transports delivered", and
// leaving out kinds without changes is up to the caller. Digits are written without grouping, so
// 1200 appears as "1200". A key whose text has no {n}, such as "title", comes back with its
// wording unchanged.
std::string AlertTexts::counted(Key key, std::size_t n) const {
    return replaceAll((*this)[key], "{n}", std::to_string(n));
}

}  // namespace carrimo
