/*
 * Gives the footer's privacy link its label and its page path, each found by language code in its
 * own table. Labels cover 17 codes and paths 12, so the two can differ in language: GA shows an
 * Irish label but leads to "pt-pt".
 */
#include "texts/footer_texts.h"

namespace carrimo {

namespace {

// The last text, outside the rows, is the fallback and repeats the PT label.
constexpr SingleTextTable<17> kLabel{
    {{
        {"PT", "Proteção de Dados e Privacidade"},
        {"BR", "Proteção de Dados e Privacidade"},
        {"GB", "Data protection and privacy"},
        {"US", "Data protection and privacy"},
        {"ES", "Protección de datos y privacidad"},
        {"GL", "Protección de datos e privacidade"},
        {"CA", "Protecció de dades i privacitat"},
        {"EU", "Datuen babesa eta pribatutasuna"},
        {"FR", "Protection des données et confidentialité"},
        {"DE", "Datenschutz und Privatsphäre"},
        {"IT", "Protezione dei dati e privacy"},
        {"NL", "Gegevensbescherming en privacy"},
        {"GA", "Cosaint sonraí agus príobháideacht"},
        {"SV", "Dataskydd och integritet"},
        {"DA", "Databeskyttelse og privatliv"},
        {"FI", "Tietosuoja ja yksityisyys"},
        {"NB", "Dataproteksjon og personvern"},
    }},
    "Proteção de Dados e Privacidade",
};

// The privacy site has pages for these locales only; the others read the Portuguese page.
constexpr SingleTextTable<12> kPath{
    {{
        {"PT", "pt-pt"}, {"BR", "pt-br"}, {"ES", "es-es"}, {"GL", "es-ga"}, {"CA", "es-ca"}, {"EU", "eu-es"},
        {"FR", "fr-fr"}, {"IT", "it-it"}, {"DE", "de-de"}, {"GB", "en-uk"}, {"US", "en-us"}, {"NL", "nl-nl"},
    }},
    "pt-pt",
};

// Source of the std::string references that privacyLabel returns.
constinit SingleTextStrings<17> kLabelStrings{kLabel};

}  // namespace

const std::string& FooterTexts::privacyLabel(std::string_view lingua) { return kLabelStrings.at(lingua); }
// Builds a new string for each call, which the caller owns. The GL row gives "es-ga"; GA has no
// row.
std::string FooterTexts::privacyPath(std::string_view lingua) { return std::string(kPath.at(lingua)); }

const SingleTextTable<17>& FooterTexts::labelTable() { return kLabel; }
const SingleTextTable<12>& FooterTexts::pathTable() { return kPath; }

}  // namespace carrimo
