/*
 * Answers the shortcut window's nine texts by position, in fifteen languages. A lookup goes from
 * the object's language to a column of kTable, then to the std::string copy of that column in
 * kStrings, filled on first use. ShortcutTexts objects share kStrings, so an object carries
 * nothing but its language.
 */
#include "texts/shortcut_texts.h"

namespace carrimo {

namespace {

// Storage order PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB.
constexpr NumberedTable<9> kTable{{{
    {"Atalhos de teclado", "Procurar", "Atualizar", "Voltar", "Sair", "Fechar a janela", "Ajuda", "Definições",
     "Atalhos de teclado"},
    {"Atajos de teclado", "Buscar", "Actualizar", "Volver", "Salir", "Cerrar la ventana", "Ayuda", "Ajustes",
     "Atajos de teclado"},
    {"Atallos de teclado", "Buscar", "Actualizar", "Volver", "Saír", "Pechar a xanela", "Axuda", "Axustes",
     "Atallos de teclado"},
    {"Dreceres de teclat", "Cerca", "Actualitza", "Enrere", "Surt", "Tanca la finestra", "Ajuda", "Configuració",
     "Dreceres de teclat"},
    {"Teklatuko lasterbideak", "Bilatu", "Freskatu", "Atzera", "Irten", "Itxi leihoa", "Laguntza", "Ezarpenak",
     "Teklatuko lasterbideak"},
    {"Keyboard shortcuts", "Search", "Refresh", "Back", "Quit", "Close the window", "Help", "Settings",
     "Keyboard shortcuts"},
    {"Raccourcis clavier", "Rechercher", "Actualiser", "Retour", "Quitter", "Fermer la fenêtre", "Aide", "Paramètres",
     "Raccourcis clavier"},
    {"Tastenkürzel", "Suchen", "Aktualisieren", "Zurück", "Beenden", "Fenster schließen", "Hilfe", "Einstellungen",
     "Tastenkürzel"},
    {"Scorciatoie da tastiera", "Cerca", "Aggiorna", "Indietro", "Esci", "Chiudi la finestra", "Aiuto",
     "Impostazioni", "Scorciatoie da tastiera"},
    {"Sneltoetsen", "Zoeken", "Vernieuwen", "Terug", "Afsluiten", "Venster sluiten", "Help", "Instellingen",
     "Sneltoetsen"},
    {"Aicearraí méarchláir", "Cuardaigh", "Athnuaigh", "Siar", "Scoir", "Dún an fhuinneog", "Cabhair", "Socruithe",
     "Aicearraí méarchláir"},
    {"Kortkommandon", "Sök", "Uppdatera", "Tillbaka", "Avsluta", "Stäng fönstret", "Hjälp", "Inställningar",
     "Kortkommandon"},
    {"Tastaturgenveje", "Søg", "Opdater", "Tilbage", "Afslut", "Luk vinduet", "Hjælp", "Indstillinger",
     "Tastaturgenveje"},
    {"Pikanäppäimet", "Hae", "Päivitä", "Takaisin", "Lopeta", "Sulje ikkuna", "Ohje", "Asetukset", "Pikanäppäimet"},
    {"Hurtigtaster", "Søk", "Oppdater", "Tilbake", "Avslutt", "Lukk vinduet", "Hjelp", "Innstillinger",
     "Hurtigtaster"},
}}};

// Construction takes only the address of the columns, so constinit holds and no dynamic
// initialiser has to run first. The object stays non-const because a later lookup may still fill a
// column.
constinit TextStrings<9> kStrings{kTable.columns};

}  // namespace

// n must be 0 to 8: it indexes the copied column directly, with no range check. Positions 0 and 8
// carry the same words in each column, for example "Sneltoetsen" for NL.
const std::string& ShortcutTexts::operator[](std::size_t n) const { return kStrings.at(lingua_, n); }

// Hands out the constant views, so reading through it copies no strings.
const NumberedTable<9>& ShortcutTexts::table() { return kTable; }

}  // namespace carrimo
