/*
 * Answers the texts of the assistant screen in fifteen languages, by a key checked at compile time
 * or by one known only at run time. The 21 keyed texts sit in kTable, while the single word for
 * transport has its own one-row table, kTransport. Both are constant views; lookups go through
 * kStrings and kTransportStrings, which copy a language's column into std::string on first use.
 * Those two are shared by all ZelviaTexts objects, so making another object for the same language
 * copies no texts again, and the references handed out do not depend on the object that gave them.
 */
#include "texts/zelvia_texts.h"

namespace carrimo {

namespace {

// Columns in storage order (PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB), rows in key order.
const KeyedTable<21> kTable{
    ZelviaTexts::kKeys,
    {{
        // PT
        {"Inteligência artificial", "Olá, seja bem-vindo! Como posso ajudar?", "Modelo", "Rápido", "Médio",
         "Escreva a sua pergunta…", "Enviar", "A responder…", "Copiar", "Reeditar", "Resposta útil",
         "Resposta não útil", "O que está errado na resposta?", "Cancelar", "Guardar", "Avaliação registada.",
         "Limpar conversa", "Limpar o histórico desta conversa?", "Abrir documento",
         "Não foi possível concluir a operação. Tente novamente.", "Modo de demonstração"},
        // ES
        {"Inteligencia artificial", "¡Hola y bienvenido! ¿Cómo puedo ayudarle?", "Modelo", "Rápido", "Medio",
         "Escriba su pregunta…", "Enviar", "Respondiendo…", "Copiar", "Volver a editar", "Respuesta útil",
         "Respuesta no útil", "¿Qué está mal en la respuesta?", "Cancelar", "Guardar", "Valoración registrada.",
         "Borrar conversación", "¿Borrar el historial de esta conversación?", "Abrir documento",
         "No se ha podido completar la operación. Inténtelo de nuevo.", "Modo de demostración"},
        // GL
        {"Intelixencia artificial", "Ola, benvido! Como podo axudar?", "Modelo", "Rápido", "Medio",
         "Escriba a súa pregunta…", "Enviar", "Respondendo…", "Copiar", "Volver editar", "Resposta útil",
         "Resposta non útil", "Que está mal na resposta?", "Cancelar", "Gardar", "Valoración rexistrada.",
         "Borrar conversa", "Borrar o historial desta conversa?", "Abrir documento",
         "Non foi posible completar a operación. Ténteo de novo.", "Modo de demostración"},
        // CA
        {"Intel·ligència artificial", "Hola i benvingut! Com us puc ajudar?", "Model", "Ràpid", "Mitjà",
         "Escriviu la vostra pregunta…", "Envia", "Responent…", "Copia", "Torna a editar", "Resposta útil",
         "Resposta no útil", "Què hi ha d’incorrecte en la resposta?", "Cancel·la", "Desa",
         "Valoració registrada.", "Esborra la conversa", "Voleu esborrar l’historial d’aquesta conversa?",
         "Obre el document", "No s’ha pogut completar l’operació. Torneu-ho a provar.", "Mode de demostració"},
        // EU
        {"Adimen artifiziala", "Kaixo, ongi etorri! Nola lagun zaitzaket?", "Eredua", "Azkarra", "Ertaina",
         "Idatzi zure galdera…", "Bidali", "Erantzuten…", "Kopiatu", "Editatu berriro", "Erantzun baliagarria",
         "Erantzun ez baliagarria", "Zer dago gaizki erantzunean?", "Utzi", "Gorde", "Balorazioa erregistratu da.",
         "Garbitu elkarrizketa", "Elkarrizketa honen historia garbitu?", "Ireki agiria",
         "Ezin izan da eragiketa osatu. Saiatu berriro.", "Demo modua"},
        // GB
        {"Artificial intelligence", "Hello and welcome! How can I help?", "Model", "Fast", "Medium",
         "Type your question…", "Send", "Answering…", "Copy", "Edit again", "Useful answer", "Unhelpful answer",
         "What is wrong with the answer?", "Cancel", "Save", "Rating recorded.", "Clear conversation",
         "Clear the history of this conversation?", "Open document",
         "The operation could not be completed. Please try again.", "Demo mode"},
        // FR
        {"Intelligence artificielle", "Bonjour et bienvenue\u00A0! Comment puis-je vous aider\u00A0?", "Modèle",
         "Rapide", "Moyen", "Saisissez votre question…", "Envoyer", "Réponse en cours…", "Copier",
         "Modifier à nouveau", "Réponse utile", "Réponse inutile", "Qu’est-ce qui ne va pas dans la réponse\u00A0?",
         "Annuler", "Enregistrer", "Évaluation enregistrée.", "Effacer la conversation",
         "Effacer l’historique de cette conversation\u00A0?", "Ouvrir le document",
         "Impossible de terminer l’opération. Veuillez réessayer.", "Mode démonstration"},
        // DE
        {"Künstliche Intelligenz", "Hallo und willkommen! Wie kann ich helfen?", "Modell", "Schnell", "Mittel",
         "Geben Sie Ihre Frage ein…", "Senden", "Antwort wird erstellt…", "Kopieren", "Erneut bearbeiten",
         "Hilfreiche Antwort", "Nicht hilfreiche Antwort", "Was ist an der Antwort falsch?", "Abbrechen",
         "Speichern", "Bewertung gespeichert.", "Unterhaltung löschen", "Verlauf dieser Unterhaltung löschen?",
         "Dokument öffnen", "Der Vorgang konnte nicht abgeschlossen werden. Bitte versuchen Sie es erneut.",
         "Demomodus"},
        // IT
        {"Intelligenza artificiale", "Salve e benvenuto! Come posso aiutarla?", "Modello", "Veloce", "Medio",
         "Scriva la sua domanda…", "Invia", "Risposta in corso…", "Copia", "Modifica di nuovo", "Risposta utile",
         "Risposta non utile", "Cosa c’è di sbagliato nella risposta?", "Annulla", "Salva",
         "Valutazione registrata.", "Cancella conversazione", "Cancellare la cronologia di questa conversazione?",
         "Apri documento", "Impossibile completare l’operazione. Riprovare.", "Modalità dimostrativa"},
        // NL
        {"Kunstmatige intelligentie", "Hallo en welkom! Hoe kan ik u helpen?", "Model", "Snel", "Gemiddeld",
         "Typ uw vraag…", "Verzenden", "Bezig met antwoorden…", "Kopiëren", "Opnieuw bewerken", "Nuttig antwoord",
         "Niet nuttig antwoord", "Wat is er mis met het antwoord?", "Annuleren", "Opslaan",
         "Beoordeling opgeslagen.", "Gesprek wissen", "De geschiedenis van dit gesprek wissen?", "Document openen",
         "De bewerking kon niet worden voltooid. Probeer het opnieuw.", "Demomodus"},
        // GA
        {"Intleacht shaorga", "Dia duit agus fáilte! Conas is féidir liom cabhrú?", "Samhail", "Tapa", "Meánach",
         "Scríobh do cheist…", "Seol", "Ag freagairt…", "Cóipeáil", "Athchuir in eagar", "Freagra úsáideach",
         "Freagra nach bhfuil úsáideach", "Cad atá mícheart leis an bhfreagra?", "Cealaigh", "Sábháil",
         "Taifeadadh an mheastóireacht.", "Glan an comhrá", "An bhfuil tú ag iarraidh stair an chomhrá seo a ghlanadh?",
         "Oscail an doiciméad", "Níorbh fhéidir an oibríocht a chríochnú. Bain triail eile as.", "Mód taispeána"},
        // SV
        {"Artificiell intelligens", "Hej och välkommen! Hur kan jag hjälpa dig?", "Modell", "Snabb", "Medel",
         "Skriv din fråga…", "Skicka", "Svarar…", "Kopiera", "Redigera igen", "Användbart svar",
         "Inte användbart svar", "Vad är fel med svaret?", "Avbryt", "Spara", "Bedömningen har registrerats.",
         "Rensa konversationen", "Rensa historiken för den här konversationen?", "Öppna dokument",
         "Det gick inte att slutföra åtgärden. Försök igen.", "Demoläge"},
        // DA
        {"Kunstig intelligens", "Hej og velkommen! Hvordan kan jeg hjælpe?", "Model", "Hurtig", "Mellem",
         "Skriv dit spørgsmål…", "Send", "Svarer…", "Kopiér", "Redigér igen", "Nyttigt svar", "Ikke nyttigt svar",
         "Hvad er forkert ved svaret?", "Annuller", "Gem", "Bedømmelsen er registreret.", "Ryd samtale",
         "Vil du rydde historikken for denne samtale?", "Åbn dokument",
         "Handlingen kunne ikke gennemføres. Prøv igen.", "Demotilstand"},
        // FI
        {"Tekoäly", "Hei ja tervetuloa! Miten voin auttaa?", "Malli", "Nopea", "Keskitaso",
         "Kirjoita kysymyksesi…", "Lähetä", "Vastataan…", "Kopioi", "Muokkaa uudelleen", "Hyödyllinen vastaus",
         "Ei hyödyllinen vastaus", "Mikä vastauksessa on vialla?", "Peruuta", "Tallenna", "Arvio tallennettu.",
         "Tyhjennä keskustelu", "Tyhjennetäänkö tämän keskustelun historia?", "Avaa asiakirja",
         "Toimintoa ei voitu suorittaa loppuun. Yritä uudelleen.", "Esittelytila"},
        // NB
        {"Kunstig intelligens", "Hei og velkommen! Hvordan kan jeg hjelpe?", "Modell", "Rask", "Middels",
         "Skriv spørsmålet ditt…", "Send", "Svarer…", "Kopier", "Rediger igjen", "Nyttig svar", "Ikke nyttig svar",
         "Hva er galt med svaret?", "Avbryt", "Lagre", "Vurderingen er registrert.", "Tøm samtalen",
         "Vil du tømme historikken for denne samtalen?", "Åpne dokument",
         "Handlingen kunne ikke fullføres. Prøv igjen.", "Demomodus"},
    }},
};

// The word beside the product name; codes without a column read the PT word.
const NumberedTable<1> kTransport{{{
    {"Transportes"}, {"Transportes"}, {"Transportes"}, {"Transports"}, {"Garraioak"},
    {"Transport"},   {"Transports"},  {"Transporte"},  {"Trasporti"},  {"Vervoer"},
    {"Iompar"},      {"Transport"},   {"Transport"},   {"Kuljetus"},   {"Transport"},
}}};

// Keeps two pointers: one to the columns, for copying, and one to the whole table, for finding a
// key at run time. Only addresses are needed, so constinit holds although kTable is const and not
// constexpr. The first lookup in a language copies its 21 texts; a session in one language thus
// copies 21 of the 315. Concurrent first lookups wait until one of them has filled the column. If
// the copying throws, the column stays unfilled and the next lookup tries again.
constinit KeyedStrings<21> kStrings{kTable};
// Separate from kStrings, with its own once-flags, so asking for the transport word does not cause
// the 21 keyed texts of that language to be copied, nor the other way round. A column here is a
// single string, which leaves 0 as the only valid position.
constinit TextStrings<1> kTransportStrings{kTransport.columns};

}  // namespace

// Returns the constant table with its views, not the string copies, so going through all languages
// by this route fills no column of kStrings. The transport word is not part of this table's 21
// rows and has to be read from transportTable.
const KeyedTable<21>& ZelviaTexts::table() { return kTable; }
// The key already carries its position, so there is no search and no case for a missing key. The
// position is the row in each column of kTable, which is why the order of the texts there must
// match ZelviaTexts::kKeys: two texts swapped in one column would still compile and show under
// each other's key in that language. The reference points into the shared copy and stays valid
// after this object is gone.
const std::string& ZelviaTexts::operator[](Key key) const { return kStrings.at(lingua_, key.index()); }
// Accepts one name more than the 21 rows offer: "transport" is answered from the other table. Any
// other key is searched for in the key list, and one that is not there gives the shared empty
// text, so the caller always gets a usable reference. The comparison is exact, so "Transport" with
// a capital does not reach the transport word.
const std::string& ZelviaTexts::lookup(std::string_view key) const {
    // The test comes first because kStrings knows only the keys of kTable. Both branches give an
    // lvalue of const std::string, so the conditional passes on a reference to the stored text and
    // makes no temporary that would dangle.
    return key == "transport" ? transport() : kStrings.lookup(lingua_, key);
}
// Picks the column by language and reads its one entry. For DE that is the eighth column and gives
// "Transporte"; for FR it is the seventh and gives "Transports". The columns must therefore keep
// the same storage order as those of kTable, although nothing but the position ties a word to its
// language.
const std::string& ZelviaTexts::transport() const { return kTransportStrings.at(lingua_, 0); }
// Numbered and not keyed, so its row appears in the text cells as "0".
const NumberedTable<1>& ZelviaTexts::transportTable() { return kTransport; }

}  // namespace carrimo
