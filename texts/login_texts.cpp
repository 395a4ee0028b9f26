/*
 * Supplies the sign-in wording in 15 languages from constant tables compiled into the program. Two
 * lookup rules live side by side. The numbered table finds a text by column and position, so a
 * language is known only by where its row stands, and US and BR borrow the GB and PT rows. The
 * failure message and the test label are instead lists of pairs naming their language, with one
 * fallback text for the rest. Each lookup passes the object's language value to a file-level
 * strings object built from the matching table, and hands back a reference.
 */
#include "texts/login_texts.h"

namespace carrimo {

namespace {

// Storage order PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB.
constexpr NumberedTable<11> kTable{{{
    // PT
    {"Transportes", "Entre com os seus dados de acesso", "Utilizador", "Senha", "Mostrar senha", "Ocultar senha",
     "Entrar", "Entrar com biometria", "Identifique-se para entrar nos Transportes",
     "Não foi possível usar a biometria.", "Indique o utilizador e a senha."},
    // ES
    {"Transportes", "Inicie sesión con sus datos de acceso", "Usuario", "Contraseña", "Mostrar contraseña",
     "Ocultar contraseña", "Iniciar sesión", "Iniciar sesión con biometría",
     "Identifíquese para entrar en Transportes", "No se pudo usar la biometría.",
     "Indique el usuario y la contraseña."},
    // GL
    {"Transportes", "Inicie sesión cos seus datos de acceso", "Usuario", "Contrasinal", "Amosar contrasinal",
     "Ocultar contrasinal", "Iniciar sesión", "Iniciar sesión con biometría",
     "Identifíquese para entrar en Transportes", "Non se puido usar a biometría.",
     "Indique o usuario e o contrasinal."},
    // CA
    {"Transports", "Inicieu la sessió amb les vostres dades d’accés", "Usuari", "Contrasenya",
     "Mostra la contrasenya", "Amaga la contrasenya", "Inicia la sessió", "Inicia la sessió amb biometria",
     "Identifiqueu-vos per entrar a Transports", "No s’ha pogut utilitzar la biometria.",
     "Indiqueu l’usuari i la contrasenya."},
    // EU
    {"Garraioak", "Hasi saioa zure sarbide-datuekin", "Erabiltzailea", "Pasahitza", "Erakutsi pasahitza",
     "Ezkutatu pasahitza", "Hasi saioa", "Hasi saioa biometriarekin",
     "Identifikatu zaitez Garraioak atalean sartzeko", "Ezin izan da biometria erabili.",
     "Adierazi erabiltzailea eta pasahitza."},
    // GB
    {"Transports", "Sign in with your access details", "User name", "Password", "Show password", "Hide password",
     "Sign in", "Sign in with biometrics", "Identify yourself to enter Transports", "Unable to use biometrics.",
     "Enter the user name and password."},
    // FR
    {"Transports", "Connectez-vous avec vos identifiants", "Utilisateur", "Mot de passe",
     "Afficher le mot de passe", "Masquer le mot de passe", "Se connecter", "Se connecter avec la biométrie",
     "Identifiez-vous pour accéder aux Transports", "Impossible d’utiliser la biométrie.",
     "Indiquez l’utilisateur et le mot de passe."},
    // DE
    {"Transporte", "Melden Sie sich mit Ihren Zugangsdaten an", "Benutzer", "Passwort", "Passwort anzeigen",
     "Passwort verbergen", "Anmelden", "Mit Biometrie anmelden",
     "Identifizieren Sie sich, um die Transporte zu öffnen", "Die Biometrie konnte nicht verwendet werden.",
     "Geben Sie Benutzer und Passwort ein."},
    // IT
    {"Trasporti", "Accedere con i propri dati di accesso", "Utente", "Password", "Mostra password",
     "Nascondi password", "Accedi", "Accedi con biometria", "Identificarsi per accedere ai Trasporti",
     "Impossibile utilizzare la biometria.", "Indicare utente e password."},
    // NL
    {"Transporten", "Meld u aan met uw inloggegevens", "Gebruiker", "Wachtwoord", "Wachtwoord tonen",
     "Wachtwoord verbergen", "Aanmelden", "Aanmelden met biometrie", "Identificeer u om Transporten te openen",
     "Biometrie kon niet worden gebruikt.", "Vul de gebruiker en het wachtwoord in."},
    // GA
    {"Iompair", "Logáil isteach le do shonraí rochtana", "Úsáideoir", "Pasfhocal", "Taispeáin an pasfhocal",
     "Folaigh an pasfhocal", "Logáil isteach", "Logáil isteach le bithmhéadracht",
     "Aithin thú féin chun dul isteach in Iompair", "Níorbh fhéidir an bhithmhéadracht a úsáid.",
     "Cuir isteach an t-úsáideoir agus an pasfhocal."},
    // SV
    {"Transporter", "Logga in med dina inloggningsuppgifter", "Användare", "Lösenord", "Visa lösenord",
     "Dölj lösenord", "Logga in", "Logga in med biometri", "Identifiera dig för att öppna Transporter",
     "Det gick inte att använda biometri.", "Ange användare och lösenord."},
    // DA
    {"Transporter", "Log ind med dine loginoplysninger", "Bruger", "Adgangskode", "Vis adgangskode",
     "Skjul adgangskode", "Log ind", "Log ind med biometri", "Identificer dig for at åbne Transporter",
     "Biometri kunne ikke bruges.", "Angiv bruger og adgangskode."},
    // FI
    {"Kuljetukset", "Kirjaudu sisään tunnuksillasi", "Käyttäjä", "Salasana", "Näytä salasana",
     "Piilota salasana", "Kirjaudu", "Kirjaudu biometrisesti", "Tunnistaudu avataksesi Kuljetukset",
     "Biometriikkaa ei voitu käyttää.", "Anna käyttäjä ja salasana."},
    // NB
    {"Transporter", "Logg inn med påloggingsinformasjonen din", "Bruker", "Passord", "Vis passord",
     "Skjul passord", "Logg inn", "Logg inn med biometri", "Identifiser deg for å åpne Transporter",
     "Kunne ikke bruke biometri.", "Oppgi bruker og passord."},
}}};

// Each entry carries its own code, so this list need not follow the storage order of the numbered
// table, and here GB stands second. The text after the list is the fallback. A US user therefore
// reads the short "Unable to sign in." and not the GB sentence about credentials and API address,
// although the numbered texts on the same screen come from the GB row.
constexpr SingleTextTable<15> kFailed{
    {{
        {"PT", "Não foi possível entrar. Verifique os dados de acesso e a API."},
        {"GB", "Unable to sign in. Check your credentials and API address."},
        {"ES", "No se pudo iniciar sesión. Compruebe los datos de acceso y la API."},
        {"GL", "Non se puido iniciar sesión. Comprobe os datos de acceso e a API."},
        {"CA", "No s’ha pogut iniciar sessió. Comproveu les dades d’accés i l’API."},
        {"EU", "Ezin izan da saioa hasi. Egiaztatu sarbide-datuak eta APIa."},
        {"FR", "Connexion impossible. Vérifiez vos identifiants et l’adresse de l’API."},
        {"DE", "Anmeldung nicht möglich. Prüfen Sie Ihre Zugangsdaten und die API-Adresse."},
        {"IT", "Accesso non riuscito. Verificare le credenziali e l’indirizzo API."},
        {"NL", "Aanmelden is niet gelukt. Controleer uw inloggegevens en het API-adres."},
        {"GA", "Níorbh fhéidir logáil isteach. Seiceáil do shonraí rochtana agus seoladh an API."},
        {"SV", "Det gick inte att logga in. Kontrollera inloggningsuppgifterna och API-adressen."},
        {"DA", "Kunne ikke logge ind. Kontrollér loginoplysningerne og API-adressen."},
        {"FI", "Kirjautuminen epäonnistui. Tarkista tunnukset ja API-osoite."},
        {"NB", "Kunne ikke logge inn. Kontroller påloggingsinformasjonen og API-adressen."},
    }},
    "Unable to sign in.",
};

// GB, FR, DE, NL, SV, DA and NB hold the same word as the fallback, so a lookup that misses its
// entry shows only in the other languages, for instance as "Test" where PT should give "Teste".
constexpr SingleTextTable<15> kTest{
    {{
        {"PT", "Teste"}, {"ES", "Prueba"}, {"GL", "Proba"}, {"EU", "Proba"}, {"CA", "Prova"},
        {"GB", "Test"},  {"FR", "Test"},   {"DE", "Test"},  {"IT", "Prova"}, {"NL", "Test"},
        {"GA", "Tástáil"}, {"SV", "Test"}, {"DA", "Test"},  {"FI", "Testi"}, {"NB", "Test"},
    }},
    "Test",
};

// constinit makes the compiler reject any initializer that needs run-time work, so a lookup made
// while another file's globals are still being constructed finds this object initialized. It also
// requires the table to stay constexpr. A twelfth text means raising the 11 here, in the table and
// in the header, and adding it at the end of all 15 rows, because the named accessors rely on the
// present positions.
constinit TextStrings<11> kStrings{kTable.columns};
// Takes the whole table, fallback included, where the numbered strings take just the columns. The
// 15 counts entries and must match the table's own.
constinit SingleTextStrings<15> kFailedStrings{kFailed};
constinit SingleTextStrings<15> kTestStrings{kTest};

}  // namespace

// The named accessors of the header all come through here. The language value picks the column and
// n the text within it: "DE" with 3 reads column 7, position 3, "Passwort", while "BR" with 6
// reads the PT column, "Entrar". n is passed on without a check at this point, so callers keep to
// 0..10.
const std::string& LoginTexts::operator[](std::size_t n) const { return kStrings.at(lingua_, n); }
// No reading of US as GB or BR as PT applies here: "BR" gets the English fallback, while signIn()
// on the same object gives the Portuguese "Entrar".
const std::string& LoginTexts::failed() const { return kFailedStrings.at(lingua_); }
const std::string& LoginTexts::test() const { return kTestStrings.at(lingua_); }

// The table has internal linkage, so this is how other files reach the raw data, for example to
// check it. It is static because the data covers all languages at once, and the reference stays
// valid for the whole run.
const NumberedTable<11>& LoginTexts::table() { return kTable; }
const SingleTextTable<15>& LoginTexts::failedTable() { return kFailed; }
const SingleTextTable<15>& LoginTexts::testTable() { return kTest; }

}  // namespace carrimo
