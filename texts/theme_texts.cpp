#include "texts/theme_texts.h"

namespace carrimo {

namespace {

// Storage order PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB.
constexpr NumberedTable<4> kTable{{{
    {"Tema", "Sistema", "Claro", "Escuro"},
    {"Tema", "Sistema", "Claro", "Oscuro"},
    {"Tema", "Sistema", "Claro", "Escuro"},
    {"Tema", "Sistema", "Clar", "Fosc"},
    {"Gaia", "Sistema", "Argia", "Iluna"},
    {"Theme", "System", "Light", "Dark"},
    {"Thème", "Système", "Clair", "Sombre"},
    {"Design", "System", "Hell", "Dunkel"},
    {"Tema", "Sistema", "Chiaro", "Scuro"},
    {"Thema", "Systeem", "Licht", "Donker"},
    {"Téama", "Córas", "Geal", "Dorcha"},
    {"Tema", "System", "Ljust", "Mörkt"},
    {"Tema", "System", "Lyst", "Mørkt"},
    {"Teema", "Järjestelmä", "Vaalea", "Tumma"},
    {"Tema", "System", "Lyst", "Mørkt"},
}}};

constinit TextStrings<4> kStrings{kTable.columns};

}  // namespace

const std::string& ThemeTexts::operator[](std::size_t n) const { return kStrings.at(lingua_, n); }

const NumberedTable<4>& ThemeTexts::table() { return kTable; }

}  // namespace carrimo
