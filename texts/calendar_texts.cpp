#include "texts/calendar_texts.h"

namespace carrimo {

namespace {

// Storage order PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB.
constexpr NumberedTable<2> kTable{{{
    {"Mês anterior", "Mês seguinte"},
    {"Mes anterior", "Mes siguiente"},
    {"Mes anterior", "Mes seguinte"},
    {"Mes anterior", "Mes següent"},
    {"Aurreko hilabetea", "Hurrengo hilabetea"},
    {"Previous month", "Next month"},
    {"Mois précédent", "Mois suivant"},
    {"Vorheriger Monat", "Nächster Monat"},
    {"Mese precedente", "Mese successivo"},
    {"Vorige maand", "Volgende maand"},
    {"An mhí roimhe seo", "An chéad mhí eile"},
    {"Föregående månad", "Nästa månad"},
    {"Forrige måned", "Næste måned"},
    {"Edellinen kuukausi", "Seuraava kuukausi"},
    {"Forrige måned", "Neste måned"},
}}};

constinit TextStrings<2> kStrings{kTable.columns};

}  // namespace

const std::string& CalendarTexts::operator[](std::size_t n) const { return kStrings.at(lingua_, n); }

const NumberedTable<2>& CalendarTexts::table() { return kTable; }

}  // namespace carrimo
