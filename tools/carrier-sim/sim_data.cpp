/*
 * Builds a repeatable set of freight data in memory and answers a customer's service calls from
 * it, as XML fragments, PDF files and JSON events for an assistant. The constructor fills the data
 * in order: transports, agreed prices, requests drawn from both, invoices and movements drawn from
 * the transports, and a customer profile. The answer method reads the language, picks a handler by
 * action name and returns its XML; a refusal leaves as an ActionError. Saving, cancelling and
 * advancing change the same containers, so later answers show the result. Scattered values come
 * from an index, not from a random source, so equal arguments give equal data.
 */
#include "tools/carrier-sim/sim_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/carrier-sim/service_operations.h"
#include "texts/languages.h"

namespace carrimo::sim {

using namespace std::chrono;

// ---------------------------------------------------------------- helpers

Lang langOf(std::string_view languageParameter) {
    const auto code = carrimo::languageCode(languageParameter);
    // Both English codes share one set of texts.
    if (code == "GB" || code == "US") return Lang::GB;
    if (code == "ES") return Lang::ES;
    if (code == "FR") return Lang::FR;
    if (code == "DE") return Lang::DE;
    // The other Iberian languages read Portuguese, everyone else English.
    if (code == "PT" || code == "BR" || code == "GL" || code == "CA" || code == "EU") return Lang::PT;
    return Lang::GB;
}

namespace {

// One text in five languages. The tables below fill it by position, so the member order pt, gb,
// es, fr, de must not change; a swap would compile and show the wrong language. It holds plain
// pointers to literals, which lets the tables be constexpr.
struct T5 {
    const char* pt;
    const char* gb;
    const char* es;
    const char* fr;
    const char* de;
    std::string operator()(Lang l) const {
        switch (l) {
            case Lang::GB: return gb;
            case Lang::ES: return es;
            case Lang::FR: return fr;
            case Lang::DE: return de;
            // Portuguese leaves the switch for the return below, which also gives a value outside
            // the enumerators a text.
            case Lang::PT: break;
        }
        return pt;
    }
};

// Replaces each occurrence of the key. The search goes on behind the inserted value, so a value
// that itself contains the key is not replaced again. The key must not be empty: an empty one
// matches at every position and the loop would not end. "{n} pallets" with 12 becomes "12
// pallets".
std::string replaced(std::string text, std::string_view key, std::string_view value) {
    for (auto pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + value.size()))
        text.replace(pos, key.size(), value);
    return text;
}

// Deterministic scatter: the same index always gives the same pick.
std::uint32_t mix(std::uint32_t i, std::uint32_t salt) {
    // Unsigned arithmetic wraps at 32 bits, so large products are well defined here. The salt
    // gives each property of a record a pick of its own from the same index; changing a salt or a
    // constant changes the generated data.
    std::uint32_t x = i * 0x9E3779B1u ^ (salt + 0x7F4A7C15u) * 0x85EBCA6Bu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// Gives the first value under that name. A missing parameter and an empty one both come back as
// empty text, so the checks in the handlers treat them alike.
std::string param(const Params& p, std::string_view name) {
    for (const auto& [k, v] : p)
        if (k == name) return v;
    return {};
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone has no first character to keep. Without this return, substr would be
    // called with npos and throw.
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Reads an optional minus sign and digits, with blanks around them allowed. " 42 " gives 42, while
// "+42", "4.2", "-" and empty text give no value rather than zero, so callers can tell a bad
// number from 0.
std::optional<long> wholeNumber(std::string_view text) {
    const auto t = trim(text);
    // Twelve characters, sign included, always fit a 64-bit long. Where long has 32 bits, strtol
    // clamps a larger number to the limit.
    if (t.empty() || t.size() > 12) return std::nullopt;
    std::size_t i = t[0] == '-' ? 1 : 0;
    // A minus sign with nothing behind it; the digit loop below would let it through.
    if (i == t.size()) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::strtol(t.c_str(), nullptr, 10);
}

// Money in cents, in the two notations the service writes.
std::string commaMoney(long cents) {
    // The sign is taken off first because / and % on a negative number would give two negative
    // parts. -5 cents becomes 5, then "0" and ",05", then "-0,05".
    const bool negative = cents < 0;
    const long v = negative ? -cents : cents;
    std::string whole = std::to_string(v / 100);
    // Sets a point before each group of three digits, working from the right so that earlier
    // positions stay valid. For 123456789 cents the whole part is "1234567"; points go in at 4 and
    // then at 1, which gives "1.234.567,89".
    for (int pos = static_cast<int>(whole.size()) - 3; pos > 0; pos -= 3) whole.insert(static_cast<std::size_t>(pos), ".");
    char frac[8];
    std::snprintf(frac, sizeof frac, ",%02ld", v % 100);
    return (negative ? "-" : "") + whole + frac;
}
// The second notation has a decimal point and no thousands separator: 123456 cents become
// "1234.56". The debt list uses it, while movements, prices and the summary use commaMoney.
std::string pointMoney(long cents) {
    const bool negative = cents < 0;
    const long v = negative ? -cents : cents;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%ld.%02ld", negative ? "-" : "", v / 100, v % 100);
    return buf;
}

// Escapes the value but not the name, so the name must already be a valid element name. Text
// passed in must not be escaped beforehand, or it would be escaped twice.
void leaf(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += '>';
    out += xmlEscape(value);
    out += "</";
    out += name;
    out += '>';
}

using Fields = std::vector<std::pair<std::string, std::string>>;
// One record in a container of its own (the common layout of this service).
void record(std::string& out, std::string_view container, const Fields& fields) {
    out += '<';
    out += container;
    out += '>';
    // Elements come out in list order, and an empty value still gives an element without text. A
    // field that should be missing must be left out of the list by the caller.
    for (const auto& [k, v] : fields) leaf(out, k, v);
    out += "</";
    out += container;
    out += '>';
}

// ---------------------------------------------------------------- vocabulary

struct Place {
    const char* city;
    const char* country;
    const char* street;
    const char* postal;
};
// The order matters. Places 0 to 4 are the Portuguese ones, which the constructor picks with a
// remainder of 5, and addressCodeOf tests indexes 1 and 2 directly. Adding a place also changes
// the picks taken modulo the count.
constexpr Place kPlaces[] = {
    {"Lisboa", "PT", "Rua do Grilo, 12", "1900-706"},
    {"Porto", "PT", "Rua de Cedofeita, 210", "4050-174"},
    {"Braga", "PT", "Avenida da Liberdade, 45", "4710-249"},
    {"Aveiro", "PT", "Zona Industrial de Taboeira, Lote 7", "3800-055"},
    {"Leiria", "PT", "Rua da Cooperativa, 3", "2415-402"},
    {"Madrid", "ES", "Calle de Alcalá, 120", "28009"},
    {"Barcelona", "ES", "Carrer de la Zona Franca, 55", "08040"},
    {"Valencia", "ES", "Avenida del Puerto, 300", "46024"},
    {"Zaragoza", "ES", "Plataforma Logística PLAZA, Nave 14", "50197"},
    {"Lyon", "FR", "Rue de Gerland, 88", "69007"},
    {"Bordeaux", "FR", "Quai de Brazza, 21", "33100"},
    {"Paris", "FR", "Avenue de la Porte de la Villette, 4", "75019"},
    {"Hamburg", "DE", "Am Sandtorkai, 6", "20457"},
    {"München", "DE", "Landsberger Straße, 402", "81241"},
    {"Köln", "DE", "Industriestraße, 131", "50996"},
    {"Milano", "IT", "Via Mecenate, 76", "20138"},
    {"Rotterdam", "NL", "Waalhaven Zuidzijde, 19", "3089 JH"},
    {"Antwerpen", "BE", "Haven 1025, Scheldelaan", "2030"},
};
constexpr int kPlaceCount = static_cast<int>(std::size(kPlaces));

// Transports and agreed prices store an index into this list. Its length goes into the scatter, so
// a new name moves most of the existing picks.
constexpr const char* kCompanies[] = {
    "Armazéns Lusitânia, S.A.", "Frutas do Oeste, Lda.",     "Cerâmica de Aveiro",
    "Logística Ibérica S.L.",   "Hortofrutícola del Ebro",   "Transitaire Rhône SARL",
    "Kühlhaus Nord GmbH",       "Distribuidora Minhota",     "Vinhos do Douro, Lda.",
    "Papeleira do Centro",      "Metalúrgica Bracarense",    "Supermercados Atlântico",
};
constexpr int kCompanyCount = static_cast<int>(std::size(kCompanies));

// The cargo index is stored in the records. Indexes 0 and 1 are the kinds that quantityText counts
// in pallets, so a new kind belongs at the end unless that test changes with it.
constexpr T5 kCargo[] = {
    {"Carga paletizada", "Palletised cargo", "Carga paletizada", "Marchandise palettisée", "Palettenware"},
    {"Refrigerados", "Refrigerated goods", "Refrigerados", "Produits frigorifiques", "Kühlware"},
    {"Granel", "Bulk", "Granel", "Vrac", "Schüttgut"},
    {"Contentores", "Containers", "Contenedores", "Conteneurs", "Container"},
    {"Maquinaria", "Machinery", "Maquinaria", "Machines", "Maschinen"},
    {"Mercadoria perigosa (ADR)", "Dangerous goods (ADR)", "Mercancía peligrosa (ADR)",
     "Marchandises dangereuses (ADR)", "Gefahrgut (ADR)"},
};
constexpr int kCargoCount = static_cast<int>(std::size(kCargo));
constexpr T5 kPallets{"{n} paletes", "{n} pallets", "{n} palés", "{n} palettes", "{n} Paletten"};
constexpr T5 kTonnes{"{n} t", "{n} t", "{n} t", "{n} t", "{n} t"};

// Cargo kinds 0 and 1 are counted in pallets, the rest in tonnes. In English, kind 0 with 12 gives
// "12 pallets" and kind 2 with 20 gives "20 t".
std::string quantityText(int cargo, int n, Lang l) {
    const T5& unit = (cargo == 0 || cargo == 1) ? kPallets : kTonnes;
    return replaced(unit(l), "{n}", std::to_string(n));
}

struct Status {
    char code;
    T5 text;
};
// The letter goes out as the state, and the text next to it as its description in the caller's
// language. The constructor chooses the letter from the loading date, and advance moves a
// transport on from K to C and from C or T to F. A letter missing here would be sent with an empty
// description.
constexpr Status kStatuses[] = {
    {'F', {"Finalizado", "Completed", "Finalizado", "Terminé", "Abgeschlossen"}},
    {'A', {"Anulado", "Cancelled", "Anulado", "Annulé", "Storniert"}},
    {'C', {"Em curso", "In progress", "En curso", "En cours", "In Bearbeitung"}},
    {'T', {"Em trânsito", "In transit", "En tránsito", "En transit", "Unterwegs"}},
    {'K', {"Confirmado", "Confirmed", "Confirmado", "Confirmé", "Bestätigt"}},
    {'L', {"Em planeamento", "In planning", "En planificación", "En planification", "In Planung"}},
    {'N', {"Pendente", "Pending", "Pendiente", "En attente", "Ausstehend"}},
};

constexpr T5 kErrDates{"Datas inválidas.", "Invalid dates.", "Fechas no válidas.", "Dates invalides.",
                       "Ungültige Datumsangaben."};
constexpr T5 kErrTransport{"Transporte inexistente.", "Transport not found.", "Transporte inexistente.",
                           "Transport introuvable.", "Transport nicht gefunden."};
constexpr T5 kErrNoInvoice{"Este transporte ainda não foi facturado.", "This transport has not been invoiced yet.",
                           "Este transporte aún no ha sido facturado.", "Ce transport n'a pas encore été facturé.",
                           "Dieser Transport wurde noch nicht berechnet."};
constexpr T5 kErrRequest{"Pedido inexistente.", "Request not found.", "Solicitud inexistente.",
                         "Demande introuvable.", "Auftrag nicht gefunden."};
constexpr T5 kErrLocked{"O pedido já foi enviado e não pode ser alterado.",
                        "The request has already been sent and can no longer be changed.",
                        "La solicitud ya fue enviada y no puede modificarse.",
                        "La demande a déjà été envoyée et ne peut plus être modifiée.",
                        "Der Auftrag wurde bereits gesendet und kann nicht mehr geändert werden."};
constexpr T5 kErrCombined{"Preço combinado inexistente.", "Agreed price not found.", "Precio acordado inexistente.",
                          "Prix convenu introuvable.", "Vereinbarter Preis nicht gefunden."};
// The {field} mark is filled with the parameter's own name, such as "Data_Origem", in every
// language.
constexpr T5 kErrField{"Dados do pedido inválidos: {field}.", "Invalid request data: {field}.",
                       "Datos de la solicitud no válidos: {field}.", "Données de la demande invalides : {field}.",
                       "Ungültige Auftragsdaten: {field}."};
constexpr T5 kErrDocument{"Documento inexistente.", "Document not found.", "Documento inexistente.",
                          "Document introuvable.", "Dokument nicht gefunden."};
constexpr T5 kErrAddress{"Morada inexistente.", "Address not found.", "Dirección inexistente.",
                         "Adresse introuvable.", "Adresse nicht gefunden."};
constexpr T5 kOpening{"Saldo anterior", "Previous balance", "Saldo anterior", "Solde précédent", "Anfangssaldo"};
constexpr T5 kClosing{"Saldo posterior", "Closing balance", "Saldo posterior", "Solde final", "Endsaldo"};
// The statement fills {doc} with the document number and {agenda} with the transport's number.
// Each language must keep both marks, because a misspelt one would be shown to the customer as it
// stands.
constexpr T5 kInvoiceText{"Factura FT {doc} — Frete #{agenda}", "Invoice FT {doc} — Transport #{agenda}",
                          "Factura FT {doc} — Transporte #{agenda}", "Facture FT {doc} — Transport n° {agenda}",
                          "Rechnung FT {doc} — Transport Nr. {agenda}"};
// For invoices that belong to no transport; those carry agenda 0.
constexpr T5 kPlainInvoiceText{"Factura FT {doc}", "Invoice FT {doc}", "Factura FT {doc}", "Facture FT {doc}",
                               "Rechnung FT {doc}"};
constexpr T5 kReceiptText{"Recibo RC {doc}", "Receipt RC {doc}", "Recibo RC {doc}", "Reçu RC {doc}",
                          "Quittung RC {doc}"};
constexpr T5 kCreditText{"Nota de crédito NC {doc} (anulação)", "Credit note NC {doc} (cancellation)",
                         "Nota de crédito NC {doc} (anulación)", "Avoir NC {doc} (annulation)",
                         "Gutschrift NC {doc} (Storno)"};
constexpr T5 kGuideFile{"Guia de transporte", "Transport document", "Guía de transporte", "Document de transport",
                        "Frachtbrief"};
constexpr T5 kPhotoFile{"Fotografia da descarga", "Unloading photo", "Foto de la descarga", "Photo du déchargement",
                        "Foto der Entladung"};

struct AddressCode {
    const char* code;
    T5 text;
};
// These codes are the full set that a statement accepts besides "%". The generated documents use
// the same three, from addressCodeOf and from the large statement rows, so a code removed here
// would leave documents that can be reached only through "%".
constexpr AddressCode kAddressCodes[] = {
    {"1", {"Sede — Rua do Grilo, 12, Lisboa", "Head office — Rua do Grilo, 12, Lisboa",
           "Sede — Rua do Grilo, 12, Lisboa", "Siège — Rua do Grilo, 12, Lisboa",
           "Hauptsitz — Rua do Grilo, 12, Lisboa"}},
    {"2", {"Armazém — Zona Industrial da Maia, Porto", "Warehouse — Zona Industrial da Maia, Porto",
           "Almacén — Zona Industrial da Maia, Porto", "Entrepôt — Zona Industrial da Maia, Porto",
           "Lager — Zona Industrial da Maia, Porto"}},
    {"3", {"Delegação — Calle de Alcalá, 120, Madrid", "Branch — Calle de Alcalá, 120, Madrid",
           "Delegación — Calle de Alcalá, 120, Madrid", "Agence — Calle de Alcalá, 120, Madrid",
           "Niederlassung — Calle de Alcalá, 120, Madrid"}},
};

// Pads to the given width with zeros but does not cut: hex(0x12345, 4) gives five digits. Callers
// that need an exact width mask or shift the value first.
std::string hex(std::uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*x", digits, v);
    return buf;
}

}  // namespace

std::string isoDate(sys_days day) {
    const year_month_day ymd{day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

// Accepts exactly ten characters in the form YYYY-MM-DD, without trimming. All failures give no
// value, and the handlers turn that into their own error text.
std::optional<sys_days> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // The positions between the dashes must all be digits, since atoi would otherwise stop early
    // and return a partial number.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int y = std::atoi(std::string(text.substr(0, 4)).c_str());
    const unsigned m = static_cast<unsigned>(std::atoi(std::string(text.substr(5, 2)).c_str()));
    const unsigned d = static_cast<unsigned>(std::atoi(std::string(text.substr(8, 2)).c_str()));
    const year_month_day ymd{year{y}, month{m}, day{d}};
    // Digits alone do not make a date. "2024-02-30" passes the checks above and is refused here,
    // before the conversion to days.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd};
}

// Makes text fit for the inside of an element. Quotes stay as they are, so the result is not meant
// for attribute values.
std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative. Compared without this
        // cast they would count as control characters and be dropped.
        const auto u = static_cast<unsigned char>(c);
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;  // not allowed in XML 1.0
        else out += c;
    }
    return out;
}

// No value means that the action is unknown. A known action gives its names in the service's
// order, as a copy the caller may keep.
std::optional<std::vector<std::string>> expectedParameters(std::string_view action) {
    // The service's own list, never the client's: a client that sends the
    // wrong name or order is refused here.
    if (const auto* op = findServiceOperation(action))
        return std::vector<std::string>(op->parameters.begin(), op->parameters.end());
    return std::nullopt;
}

// ---------------------------------------------------------------- data

struct Transport {
    int index;
    long agenda;
    sys_days loading;
    sys_days unloading;
    int from;
    int to;
    int cargo;
    int quantity;
    char status;
    long documento;  // customer invoice number, 0 while not invoiced
    // The price before the invoice adds its 23 per cent; the summary's amount still to be invoiced
    // is the sum of these.
    long priceCents;
    int fromName;
    int toName;
    std::string guide, cmr, plate, trailer, trailer2;
    long weightOrigin, weightDestination;  // kg, 0 when not weighed
    // Attachments are numbered from 1 up to this count. The list of files and the download both
    // rely on it, so a file is served only when it is also listed.
    int fileCount;
    std::string fileId;
};

// An agreed price for one route and cargo. A request refers to it by number, and its cities, cargo
// and price are read from here each time the requests are listed.
struct Combined {
    long number;
    int from;
    int to;
    int cargo;
    int quantity;
    long priceCents;
    int fromName;  // -1: none
    int toName;
};

// A customer's request. The flags and the agenda are kept as text, just as they are sent, because
// the data includes several spellings of true, false and zero.
struct Request {
    long pedido;
    long combinado;
    std::string marcado, validado, rejeitado, agenda;
    std::string quantidade, fretes, dataOrigem, nomeOrigem, nomeDestino, telOrigem, telDestino, guia;
    // A request is a draft while none of the three flags is set and it has no agenda number. Only
    // a draft may be changed or cancelled. The flags are trimmed and lowered first, so "True "
    // counts as set, while "false", "0" and empty text do not.
    bool isDraft() const {
        auto set = [](const std::string& f) {
            auto t = trim(f);
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
            return t == "1" || t == "true";
        };
        // An empty or unreadable agenda counts as 0, which keeps such a request a draft.
        const long a = wholeNumber(agenda).value_or(0);
        return !set(marcado) && !set(validado) && !set(rejeitado) && a == 0;
    }
};

// One printable document with the part of it still owed. The total is positive for receipts and
// credit notes too; only the type tells them apart. The debt list and the summary add up
// owedCents, while the account statement works from the movements, so both records must be written
// together.
struct Document {
    long number;
    std::string type;  // FT invoice, RC receipt, NC credit note
    sys_days date;
    sys_days due;
    long totalCents;
    long owedCents;
    std::string address;
    bool cancelled;
    long agenda;  // invoices: the transport
};

// One line of the account. An invoice fills the debit and a receipt or credit note the credit,
// with the other side at 0, so the balance is the sum of debits minus credits.
struct Movement {
    sys_days date;
    long document;
    std::string type;
    long debitCents;
    long creditCents;
    std::string address;
    bool cancelled;
    long agenda;
};

// The type names the number within its contact, and profileSave finds it by that. The version must
// come back unchanged for a proposal to be accepted.
struct ProfileNumber {
    std::string type, kind, version, value, extension;
};
struct ProfileContact {
    std::string id, version, name;
    bool editable;
    bool shared;  // also a contact of other customers: changes go another way
    std::vector<ProfileNumber> numbers;
};
// The values are an ordered list and the first one must be the street line: profileSave takes the
// front entry as the one that may not be empty.
struct ProfileAddress {
    std::string id, version;
    bool editable;
    std::vector<std::pair<std::string, std::string>> values;
};
// While pending is set, profileSave refuses a further proposal.
struct ProfileData {
    std::string name;
    bool pending = false;
    std::vector<ProfileAddress> addresses;
    std::vector<ProfileContact> contacts;
};

namespace {

// Limits in characters, not bytes, as utf8Length counts them. A value whose name is missing from
// this list has no limit.
constexpr std::pair<const char*, std::size_t> kAddressLimits[] = {
    {"Morada1", 80}, {"Numero", 50}, {"Morada2", 80}, {"Localidade", 60}, {"Codigo_Postal", 10},
    {"Descricao_Postal", 60}};

// Gives the customer address a document is booked on, from the place of loading. Porto and Braga
// go to "2", Spanish places to "3", and the others, foreign ones included, to "1".
std::string addressCodeOf(int place) {
    const std::string_view country = kPlaces[place].country;
    if (place == 1 || place == 2) return "2";
    if (country == "ES") return "3";
    return "1";
}

// Counts the bytes that start a character and skips continuation bytes, which have the top bits
// 10. "Köln" has five bytes and counts as 4.
std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

ProfileData initialProfile() {
    ProfileData p;
    p.name = "Transportes Demonstração, Lda.";
    // The three addresses differ on purpose in what they allow: the second has an empty
    // complement, and the third is read-only, so a change to it is refused with code 2.
    p.addresses = {
        {"1", "3", true,
         {{"Morada1", "Rua do Grilo"}, {"Numero", "12"}, {"Morada2", "Piso 2"}, {"Localidade", "Lisboa"},
          {"Codigo_Postal", "1900-706"}, {"Descricao_Postal", "LISBOA"}}},
        {"2", "1", true,
         {{"Morada1", "Zona Industrial da Maia, Sector X"}, {"Numero", "Lote 41"}, {"Morada2", ""},
          {"Localidade", "Maia"}, {"Codigo_Postal", "4470-000"}, {"Descricao_Postal", "MAIA"}}},
        {"3", "5", false,
         {{"Morada1", "Calle de Alcalá"}, {"Numero", "120"}, {"Morada2", "Oficina 3B"}, {"Localidade", "Madrid"},
          {"Codigo_Postal", "28009"}, {"Descricao_Postal", "MADRID"}}},
    };
    // Contact 13 is editable but shared, which gives code 5, and contact 14 is read-only, which
    // gives code 2. The versions differ between entries, so a client that sends a fixed version is
    // refused.
    p.contacts = {
        {"11", "2", "Ana Ribeiro", true, false,
         {{"Tel", "phone", "1", "+351 213 450 120", "204"},
          {"Movel", "phone", "1", "+351 912 345 678", ""},
          {"E_Mail", "email", "1", "ana.ribeiro@demo-transportes.pt", ""}}},
        {"12", "1", "João Matos", true, false,
         {{"Tel", "phone", "2", "+351 229 870 300", ""}, {"E_Mail", "email", "1", "joao.matos@demo-transportes.pt", ""}}},
        {"13", "4", "Contabilidade", true, true, {{"E_Mail", "email", "3", "contabilidade@demo-transportes.pt", ""}}},
        {"14", "1", "Portaria (Madrid)", false, false, {{"Tel", "phone", "1", "+34 915 550 100", ""}}},
    };
    return p;
}

// Writes the stored profile in the layout that profileSave reads back: the ids and versions given
// here must return with a proposal.
std::string profileXml(const ProfileData& p) {
    std::string out = "<Profile>";
    leaf(out, "RequestOnly", "1");
    leaf(out, "Pending", p.pending ? "1" : "0");
    out += "<Addresses>";
    for (const auto& a : p.addresses) {
        out += "<Address>";
        leaf(out, "Id", a.id);
        leaf(out, "Version", a.version);
        leaf(out, "Editable", a.editable ? "1" : "0");
        // The complement may be left out because profileSave reads a missing element as empty
        // text, so the value survives the round trip.
        for (const auto& [k, v] : a.values)
            if (!v.empty() || k != "Morada2") leaf(out, k, v);  // an empty complement is left out
        out += "</Address>";
    }
    out += "</Addresses><Contacts>";
    // The shared mark is not written out. A client learns of it only when a change to that contact
    // is refused with code 5.
    for (const auto& c : p.contacts) {
        out += "<Contact>";
        leaf(out, "Id", c.id);
        leaf(out, "Version", c.version);
        leaf(out, "Name", c.name);
        leaf(out, "Editable", c.editable ? "1" : "0");
        out += "<Numbers>";
        for (const auto& n : c.numbers) {
            out += "<Number>";
            leaf(out, "Type", n.type);
            leaf(out, "Kind", n.kind);
            leaf(out, "Version", n.version);
            leaf(out, "Value", n.value);
            leaf(out, "Extension", n.extension);
            out += "</Number>";
        }
        out += "</Numbers></Contact>";
    }
    out += "</Contacts></Profile>";
    return out;
}

// Finds a child by its name without the namespace prefix, so "x:Id" matches "Id". The first match
// wins and a missing child gives empty text, which callers cannot tell from an empty element.
std::string childText(pugi::xml_node n, const char* name) {
    for (auto c : n.children()) {
        std::string_view nm = c.name();
        if (auto colon = nm.find(':'); colon != std::string_view::npos) nm = nm.substr(colon + 1);
        if (nm == name) return c.text().get();
    }
    return {};
}

// A version that is not a number counts as 0 and becomes "1"; "3" becomes "4".
std::string bump(const std::string& version) { return std::to_string(wholeNumber(version).value_or(0) + 1); }

// A one-page PDF holding the given lines (Latin-1 text in a standard font).
std::string makePdf(const std::vector<std::string>& lines) {
    // Turns UTF-8 into the one-byte codes that the page's font encoding expects. The result is
    // also escaped, so it may go straight between the parentheses of a PDF string.
    auto latin1 = [](std::string_view s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            auto c = static_cast<unsigned char>(s[i]);
            unsigned cp = c;
            if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size()) {
                // Joins the five low bits of the first byte with six of the second. The bytes C3
                // A9 give 0xC0 | 0x29 = 0xE9, which is "é". The ++i here consumes the second byte.
                cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3Fu);
            } else if (c >= 0xE0) {
                while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
                // Longer sequences, such as a dash or the euro sign, have no code below 256. Their
                // remaining bytes are skipped and one hyphen stands for the whole character.
                cp = '-';
            }
            // Parentheses and the backslash delimit or escape a PDF string, so an unescaped one
            // would break the page content.
            if (cp == '(' || cp == ')' || cp == '\\') out += '\\';
            out += static_cast<char>(cp < 256 ? cp : '?');
        }
        return out;
    };
    // Starts the text near the top left, as PDF counts upwards from the bottom. TL sets the
    // 16-point step that each T* then moves down. Long lines are not wrapped.
    std::string content = "BT /F1 12 Tf 56 780 Td 16 TL\n";
    for (const auto& l : lines) content += "(" + latin1(l) + ") Tj T*\n";
    content += "ET\n";
    // An object's number is its position here plus one, and references such as "5 0 R" are written
    // out by hand. Moving or inserting an object means changing those references. The length must
    // be the exact byte count of the content, so the content is finished first.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs the byte position where each object begins, so it is
        // noted before the object is appended.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const auto xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the fixed head of
    // the free list.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto o : offsets) {
        char buf[24];
        // Each entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the
        // letter, a space and the line feed. Readers jump to an entry by multiplying, so the space
        // before the line feed has to stay.
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", o);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

// ---------------------------------------------------------------- building

DataSet::DataSet(sys_days today, std::string publicBase, std::string ownBase, int transportCount, int statementRows)
    : today_(today), publicBase_(std::move(publicBase)), ownBase_(std::move(ownBase)) {
    // Transports from about six months back to six weeks ahead; a larger
    // count makes the same months busier.
    const int count = std::max(transportCount, 0);
    // A negative count has become 0 above. The loop then does not run, so the division by count
    // inside it never meets zero.
    transports_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Transport t{};
        t.index = i;
        t.agenda = 24100 + i;
        // Spreads the loading days evenly from -180 up to at most 43. With 224 transports, index 0
        // loads 180 days ago, index 180 today and index 223 in 43 days. The product is taken in 64
        // bits because a large count would overflow an int. Loading dates never go down as the
        // index rises, which assistantFinal relies on.
        const int offset = -180 + static_cast<int>((static_cast<long long>(i) * 224) / count);
        t.loading = today_ + days{offset};
        t.unloading = t.loading + days{1 + static_cast<int>(mix(i, 1) % 3)};
        t.from = static_cast<int>(mix(i, 2) % kPlaceCount);
        // Draws from one place fewer and then steps over the origin, so the destination differs
        // without a second draw. With origin 4, a draw of 3 stays 3 and a draw of 4 becomes 5.
        t.to = static_cast<int>(mix(i, 3) % (kPlaceCount - 1));
        if (t.to >= t.from) ++t.to;
        // Two of three transports get a new origin among the Portuguese places. This can hit the
        // destination chosen above, so the next line checks again: with both at 2, the destination
        // moves to 7.
        if (i % 3 != 0) t.from = static_cast<int>(mix(i, 4) % 5);  // most loads leave from Portugal
        if (t.to == t.from) t.to = (t.from + 5) % kPlaceCount;
        t.cargo = static_cast<int>(mix(i, 5) % kCargoCount);
        t.quantity = 8 + static_cast<int>(mix(i, 6) % 26);
        // The state follows from the loading day. Loads more than two days back are finished, or
        // cancelled where the index leaves 7 when divided by 19. Up to today they are under way,
        // up to 5 days ahead confirmed, up to 20 in planning and later ones pending.
        if (offset < -2) t.status = (i % 19 == 7) ? 'A' : 'F';
        else if (offset <= 0) t.status = (i % 2) ? 'T' : 'C';
        else if (offset <= 5) t.status = 'K';
        else if (offset <= 20) t.status = 'L';
        else t.status = 'N';
        // Prices run from 450.00 to 2249.99: a whole amount from the first pick and odd cents from
        // the second.
        t.priceCents = 45000 + static_cast<long>(mix(i, 7) % 1800) * 100 + static_cast<long>(mix(i, 8) % 100);
        // Only finished loads more than 12 days old carry an invoice number. The more recent
        // finished ones stay at 0 and supply the summary's count of transports not yet invoiced.
        t.documento = (t.status == 'F' && offset < -12) ? 70000 + i : 0;
        t.fromName = static_cast<int>(mix(i, 9) % kCompanyCount);
        t.toName = static_cast<int>(mix(i, 10) % kCompanyCount);
        const auto ymd = year_month_day{t.loading};
        char buf[48];
        std::snprintf(buf, sizeof buf, "GT%d/%04d", static_cast<int>(ymd.year()), 300 + i * 7);
        t.guide = buf;
        std::snprintf(buf, sizeof buf, "PT%07u", 1200000 + mix(i, 11) % 800000);
        t.cmr = buf;
        std::snprintf(buf, sizeof buf, "%02u-%c%c-%02u", mix(i, 12) % 90 + 10, 'A' + mix(i, 13) % 26,
                      'A' + mix(i, 14) % 26, mix(i, 15) % 90 + 10);
        t.plate = buf;
        std::snprintf(buf, sizeof buf, "L-%06u", 100000 + mix(i, 16) % 900000);
        t.trailer = buf;
        // Every sixth transport has a second trailer; for the others the field is sent empty.
        if (i % 6 == 0) {
            std::snprintf(buf, sizeof buf, "L-%06u", 100000 + mix(i, 17) % 900000);
            t.trailer2 = buf;
        }
        // Only loads that have left have a weight, and only finished ones a second weight at the
        // destination, which is up to 59 kg lower. A weight of 0 is shown as empty text in the
        // detail.
        if (t.status == 'F' || t.status == 'C' || t.status == 'T') {
            t.weightOrigin = 6000 + static_cast<long>(mix(i, 18) % 18000);
            if (t.status == 'F') t.weightDestination = t.weightOrigin - static_cast<long>(mix(i, 19) % 60);
        }
        // A finished transport has three files and one under way only the first, the CMR. Planned
        // and cancelled transports have none.
        t.fileCount = t.status == 'F' ? 3 : (t.status == 'C' || t.status == 'T') ? 1 : 0;
        // The scattered part makes the name look arbitrary, and the agenda number in hexadecimal
        // keeps it unique: 24100 gives "5e24". The same text goes into the file links and is
        // compared when a file is fetched.
        t.fileId = hex(mix(i, 20), 8) + "-" + hex(static_cast<std::uint32_t>(t.agenda), 4);
        transports_.push_back(std::move(t));
    }

    // Agreed prices: a route and cargo each.
    for (int i = 0; i < 16; ++i) {
        Combined c{};
        c.number = 501 + i;
        // Each agreed price joins one of the five Portuguese places with a place outside Portugal.
        // Every fourth one is turned round by the swap below, so there are return routes as well.
        c.from = i % 5;
        c.to = 5 + static_cast<int>(mix(i, 30) % (kPlaceCount - 5));
        if (i % 4 == 3) std::swap(c.from, c.to);
        c.cargo = static_cast<int>(mix(i, 31) % kCargoCount);
        c.quantity = 10 + static_cast<int>(mix(i, 32) % 24);
        // Prices from 520.00 to 2110.00 in steps of ten.
        c.priceCents = 52000 + static_cast<long>(mix(i, 33) % 160) * 1000;
        // Only some agreed prices name a company. The -1 must be tested before it is used as an
        // index into the company list.
        c.fromName = i % 3 == 0 ? static_cast<int>(mix(i, 34) % kCompanyCount) : -1;
        c.toName = i % 4 == 0 ? static_cast<int>(mix(i, 35) % kCompanyCount) : -1;
        combined_.push_back(c);
    }

    // Requests in every state.
    auto fromCombined = [&](long pedido, int ci, std::string marcado, std::string validado, std::string rejeitado,
                            std::string agenda, int dayOffset) {
        // The second argument is a position in the agreed prices, not their number, so it must
        // stay below 16. The prices have to be built before this runs.
        const auto& c = combined_[static_cast<std::size_t>(ci)];
        Request r;
        r.pedido = pedido;
        r.combinado = c.number;
        r.marcado = std::move(marcado);
        r.validado = std::move(validado);
        r.rejeitado = std::move(rejeitado);
        r.agenda = std::move(agenda);
        r.quantidade = std::to_string(c.quantity);
        r.fretes = std::to_string(1 + ci % 3);
        r.dataOrigem = isoDate(today_ + days{dayOffset});
        // A request always starts with both names, even where the agreed price has none; a fixed
        // step through the company list supplies them.
        r.nomeOrigem = c.fromName >= 0 ? kCompanies[c.fromName] : kCompanies[(ci + 3) % kCompanyCount];
        r.nomeDestino = c.toName >= 0 ? kCompanies[c.toName] : kCompanies[(ci + 7) % kCompanyCount];
        r.telOrigem = ci % 2 ? "+351 234 100 " + std::to_string(200 + ci) : "";
        r.telDestino = "";
        r.guia = ci % 3 == 0 ? "GT-" + std::to_string(8800 + ci) : "";
        requests_.push_back(std::move(r));
    };
    // Gives the number of the first transport in a state, so an accepted request points at a
    // transport that exists. With few or no transports there may be none, and then "0" is used.
    auto agendaOf = [&](char status) {
        for (const auto& t : transports_)
            if (t.status == status) return std::to_string(t.agenda);
        return std::string("0");
    };
    fromCombined(3101, 0, "0", "0", "0", "0", 3);
    // An empty agenda counts as none, so this is still a draft. Its date lies in the past, and
    // saveRequest will not take it again without a new date.
    fromCombined(3102, 2, "0", "0", "0", "", -1);  // a draft whose date has passed
    // "false" is another spelling of an unset flag. Both names are cleared afterwards, which gives
    // a draft without them.
    fromCombined(3103, 5, "false", "0", "0", "0", 8);
    requests_.back().nomeOrigem.clear();
    requests_.back().nomeDestino.clear();
    fromCombined(3104, 1, "1", "0", "0", "0", 4);
    // A capital letter and a trailing blank, which still count as set.
    fromCombined(3105, 7, "True ", "0", "0", "", 6);
    // From here the sent requests follow: three accepted ones tied to a transport in different
    // states, two rejected ones with different spellings of true, and one that still waits.
    fromCombined(3106, 3, "1", "1", "0", agendaOf('K'), 2);
    fromCombined(3107, 4, "1", "1", "0", agendaOf('F'), -40);
    fromCombined(3108, 9, "1", "1", "0", agendaOf('L'), 9);
    fromCombined(3109, 6, "1", "0", "1", "0", 5);
    fromCombined(3110, 11, "1", "0", "true", "0", -10);
    fromCombined(3111, 12, "1", "0", "0", "0", 12);

    // Finance: an invoice per invoiced transport, receipts for the paid ones,
    // and one invoice cancelled by a credit note.
    bool cancelledOne = false;
    for (const auto& t : transports_) {
        if (t.documento <= 0) continue;
        // The invoice is dated the day after unloading and falls due 30 days later. The total adds
        // 23 per cent in whole cents and drops the fraction: a price of 45001 gives 5535123 / 100
        // = 55351.
        Document inv{t.documento, "FT", t.unloading + days{1}, t.unloading + days{31}, t.priceCents * 123 / 100,
                     0, addressCodeOf(t.from), false, t.agenda};
        inv.owedCents = inv.totalCents;
        movements_.push_back({inv.date, inv.number, "FT", inv.totalCents, 0, inv.address, false, t.agenda});
        // Only the first matching invoice is cancelled. Nothing is owed on it, and a credit note
        // over the full amount two days later brings the account back to where it was.
        if (!cancelledOne && t.index % 23 == 5) {
            cancelledOne = true;
            inv.cancelled = true;
            inv.owedCents = 0;
            // This must come before the credit note is added, because back() has to be the
            // invoice's own movement.
            movements_.back().cancelled = true;
            // Printing and downloading find a document by its number alone, so each series starts
            // far from the others: credit notes at 60000, invoices at 70000, receipts at 90000 and
            // the large statements at 200000.
            const long nc = 60000 + t.index;
            movements_.push_back({inv.date + days{2}, nc, "NC", 0, inv.totalCents, inv.address, false, t.agenda});
            documents_.push_back({nc, "NC", inv.date + days{2}, inv.date + days{2}, inv.totalCents, 0, inv.address,
                                  false, t.agenda});
        } else if (inv.due < today_ - days{10} && t.index % 5 != 2) {
            const long rc = 90000 + t.index;
            // Invoices due more than ten days ago are paid in full, up to four days before the due
            // date. Those whose index leaves 2 when divided by 5 are not paid here, so there is
            // some overdue debt.
            const auto paid = inv.due - days{static_cast<int>(mix(t.index, 40) % 5)};
            movements_.push_back({paid, rc, "RC", 0, inv.totalCents, inv.address, false, t.agenda});
            documents_.push_back({rc, "RC", paid, paid, inv.totalCents, 0, inv.address, false, t.agenda});
            inv.owedCents = 0;
        } else if (t.index % 7 == 3) {
            const long rc = 90000 + t.index;
            // The first half is rounded down and the rest stays owed by subtraction, so no cent is
            // lost: 101 is split into 50 paid and 51 owed.
            const long half = inv.totalCents / 2;
            movements_.push_back({inv.date + days{10}, rc, "RC", 0, half, inv.address, false, t.agenda});
            documents_.push_back({rc, "RC", inv.date + days{10}, inv.date + days{10}, half, 0, inv.address, false,
                                  t.agenda});
            inv.owedCents = inv.totalCents - half;
        }
        // Added last because the branches above still change the owed amount and the cancelled
        // mark on this local copy.
        documents_.push_back(inv);
    }
    // Large statements: a steady flow of invoices and their receipts over the
    // last two years, on every address.
    for (int k = 0; k < statementRows; ++k) {
        // Counts back from the oldest row to today. With 730 rows the first is 729 days old and
        // each further row a day younger, ending at 0. The product needs 64 bits for large row
        // counts.
        const auto date = today_ - days{static_cast<int>((static_cast<long long>(statementRows - 1 - k) * 730) /
                                                         std::max(statementRows, 1))};
        // The address changes every row and the type every second row. As 3 and 2 have no common
        // factor, each address gets both invoices and receipts.
        const std::string address = std::to_string(1 + k % 3);
        const long amount = 9000 + static_cast<long>(mix(static_cast<std::uint32_t>(k), 70) % 250000);
        const long number = 200000 + k;
        if (k % 2 == 0) {
            // Invoices of the last two months are still owed.
            const long owed = date > today_ - days{60} ? amount : 0;
            // Agenda 0 means that no transport belongs to the row, so the statement uses the
            // invoice text without a transport number.
            movements_.push_back({date, number, "FT", amount, 0, address, false, 0});
            documents_.push_back({number, "FT", date, date + days{30}, amount, owed, address, false, 0});
        } else {
            movements_.push_back({date, number, "RC", 0, amount, address, false, 0});
            documents_.push_back({number, "RC", date, date, amount, 0, address, false, 0});
        }
    }
    // The statement prints the movements in stored order, so they must be sorted by date. A stable
    // sort keeps rows of the same day in the order they were added, which makes the output the
    // same on every platform.
    std::stable_sort(movements_.begin(), movements_.end(),
                     [](const Movement& a, const Movement& b) { return a.date < b.date; });
    // The assistant walks this list from the back to find the latest invoices.
    std::stable_sort(documents_.begin(), documents_.end(),
                     [](const Document& a, const Document& b) { return a.date < b.date; });

    // There is one profile, held as the first element of a vector; the profile methods use front()
    // and rely on this line.
    profile_.push_back(initialProfile());
}

// The destructor and the moves are defaulted here because the record types are complete only in
// this source. Destroying or moving the vectors needs their full definitions.
DataSet::~DataSet() = default;
DataSet::DataSet(DataSet&&) noexcept = default;
DataSet& DataSet::operator=(DataSet&&) noexcept = default;

// ---------------------------------------------------------------- answers

std::string DataSet::answer(const Call& call) {
    // The language is read once, before the action is known, so error texts come in the caller's
    // language too.
    const Lang l = langOf(param(call.params, "Language"));
    const auto& a = call.action;
    const auto& p = call.params;
    if (a == "Trans.Client.Summary") return summary(l);
    if (a == "Trans.Client.History") return history(l, p);
    if (a == "Trans.Client.Detail") return detail(l, p);
    if (a == "Trans.Client.Files") return files(l, p);
    if (a == "Trans.Client.Invoice") return invoice(l, p, call.enterprise);
    if (a == "Trans.Client.Requests") return requests(l);
    if (a == "Trans.Client.Cancel") return cancel(l, p);
    if (a == "Trans.Combined") return combined(l);
    if (a == "Trans.CustomerRequest.Save") return saveRequest(l, p, std::nullopt);
    // An update is a save with a request number. A number that cannot be read gets the same error
    // as a request that does not exist, before any other field is checked.
    if (a == "Trans.Client.Update") {
        const auto n = wholeNumber(param(p, "Pedido"));
        if (!n) throw ActionError(kErrRequest(l));
        return saveRequest(l, p, *n);
    }
    if (a == "Trans.Finance.Statement") return statement(l, p, false, call.enterprise);
    if (a == "Trans.Finance.Debt") return statement(l, p, true, call.enterprise);
    if (a == "Trans.Finance.Addresses") return addresses(l);
    if (a == "Trans.Finance.Print") return print(l, p, call.enterprise);
    if (a == "Trans.Profile.Read") return profileRead();
    if (a == "Trans.Profile.Save") return profileSave(call.profile);
    // A name outside this list is a fault of the call and uses another exception type than the
    // refusals of the handlers, which are ActionErrors with a text or code.
    throw ActionFault("Unknown action: " + a);
}

// Returns a pointer into the stored transports, or null for text that is no number and for an
// unknown one. The pointer holds only as long as the container is not changed.
const Transport* DataSet::transport(std::string_view agenda) const {
    const auto n = wholeNumber(agenda);
    if (!n) return nullptr;
    for (const auto& t : transports_)
        if (t.agenda == *n) return &t;
    return nullptr;
}

// Writes one transport for both the history and the detail. What is not known yet goes out as an
// empty element rather than being left out, for example the plate of a pending load.
std::string DataSet::transportRecord(const Transport& t, Lang l, bool full) const {
    std::string status;
    for (const auto& s : kStatuses)
        if (s.code == t.status) status = s.text(l);
    // The Portuguese desk writes "Concluído" as often as "Finalizado".
    if (l == Lang::PT && t.status == 'F' && t.index % 5 == 0) status = "Concluído";
    const auto& from = kPlaces[t.from];
    const auto& to = kPlaces[t.to];
    Fields f = {
        {"Agenda", std::to_string(t.agenda)},
        {"Estado", std::string(1, t.status)},
        {"Estado_Descricao", status},
        {"Guia_Transporte", t.guide},
        // The CMR is known once the goods are loaded; the history lists it too.
        {"Guia_Remessa", t.status == 'N' || t.status == 'L' ? "" : t.cmr},
        {"Tipo_Carga_Descricao", kCargo[t.cargo](l)},
        {"Quantidade", quantityText(t.cargo, t.quantity, l)},
        {"Chave", t.status == 'N' ? "" : t.plate},
        {"Reboque", t.status == 'N' ? "" : t.trailer},
        {"Reboque2", t.trailer2},
        {"Nome_Origem", kCompanies[t.fromName]},
        {"Pais_Origem", from.country},
        {"Cidade_Origem", from.city},
        {"Data_Origem", isoDate(t.loading)},
        {"Nome_Destino", kCompanies[t.toName]},
        {"Pais_Destino", to.country},
        {"Cidade_Destino", to.city},
        {"Data_Destino", isoDate(t.unloading)},
        {"Documento_Cliente", std::to_string(t.documento)},
    };
    // The detail adds its fields behind the common ones, so the shared part is the same in both
    // answers. Telephone numbers come from the transport's index and stay the same from call to
    // call. Some are empty, and one destination address in four is too.
    if (full) {
        f.insert(f.end(), {
            {"Quantidade_Origem", t.weightOrigin ? std::to_string(t.weightOrigin) + " kg" : ""},
            {"Quantidade_Destino", t.weightDestination ? std::to_string(t.weightDestination) + " kg" : ""},
            {"Morada_Origem", std::string(from.street) + ", " + from.postal + " " + from.city},
            {"Telefone_Origem", t.index % 2 ? "+351 21 " + std::to_string(3000000 + mix(t.index, 50) % 999999) : ""},
            {"Telemovel_Origem", t.index % 3 ? "+351 91 " + std::to_string(1000000 + mix(t.index, 51) % 8999999) : ""},
            {"Morada_Destino", t.index % 4 == 1 ? "" : std::string(to.street) + ", " + to.postal + " " + to.city},
            {"Telefone_Destino", "+" + std::to_string(30 + t.to) + " " + std::to_string(100000000 + mix(t.index, 52) % 899999999)},
            {"Telemovel_Destino", ""},
        });
    }
    std::string out;
    record(out, "Transporte", f);
    return out;
}

std::string DataSet::summary(Lang l) {
    int recent = 0, upcoming = 0, completed = 0, unbilled = 0;
    long unbilledCents = 0;
    std::map<int, long> all, last30;
    std::map<int, long> weight30;
    for (const auto& t : transports_) {
        // Whole days from today, negative for the past. The windows below include both of their
        // ends.
        const auto off = (t.loading - today_).count();
        if (t.status != 'A') ++all[t.cargo];
        if (off >= -30 && off <= 0 && t.status != 'A') {
            ++recent;
            ++last30[t.cargo];
            // A load without a weight at the origin counts 1000 kg for each unit of its quantity,
            // so 20 units add 20000 kg.
            weight30[t.cargo] += t.weightOrigin ? t.weightOrigin : 1000L * t.quantity;
        }
        if (off >= 1 && off <= 30) ++upcoming;
        if (t.status == 'F' && off >= -30) ++completed;
        if (t.status == 'F' && t.documento == 0) {
            ++unbilled;
            // Adds the bare price, without the share that an invoice would add.
            unbilledCents += t.priceCents;
        }
    }
    int drafts = 0, pending = 0, accepted = 0;
    for (const auto& r : requests_) {
        // Reads a flag the same way as isDraft. The two must agree, or a request could be missed
        // or counted under the wrong heading.
        auto set = [](std::string f) {
            f = trim(f);
            std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return std::tolower(c); });
            return f == "1" || f == "true";
        };
        // The order decides, because an accepted or rejected request also has its sent flag set.
        // Drafts come first, rejected ones are dropped, then accepted ones are counted and the
        // rest of the sent ones are pending. The eleven initial requests give 3 drafts, 3 accepted
        // and 3 pending.
        if (r.isDraft()) ++drafts;
        else if (set(r.rejeitado)) continue;
        else if (set(r.validado)) ++accepted;
        else if (set(r.marcado)) ++pending;
    }
    long debt = 0;
    // Covers all addresses and dates, unlike the debt list, which can be limited to one address.
    for (const auto& d : documents_) debt += d.owedCents;

    std::string out;
    record(out, "Indicadores", {
        {"Resumo", "1"},
        {"Transportes", std::to_string(recent)},
        {"Proximos", std::to_string(upcoming)},
        {"Rascunhos", std::to_string(drafts)},
        {"Pendentes", std::to_string(pending)},
        {"Aceites", std::to_string(accepted)},
        {"Realizados", std::to_string(completed)},
        {"NaoFacturados", std::to_string(unbilled)},
        {"Divida", commaMoney(debt)},
        {"PorFacturar", commaMoney(unbilledCents)},
        {"Actualizado", isoDate(today_) + "T08:30:00"},
    });
    // Writes one line per cargo kind in the order of the cargo table, as the map sorts by index. A
    // kind without transports has no line.
    auto chart = [&](const char* id, const std::map<int, long>& values, bool weight) {
        for (const auto& [cargo, v] : values) {
            char buf[32];
            // Kilograms are written as tonnes with three decimals by whole-number division: 12345
            // becomes "12.345".
            if (weight) std::snprintf(buf, sizeof buf, "%ld.%03ld", v / 1000, v % 1000);  // tonnes
            else std::snprintf(buf, sizeof buf, "%ld", v);
            record(out, "Linha", {{"Grafico", id}, {"Carga", kCargo[cargo](l)}, {"Valor", buf}});
        }
    };
    chart("Todos", all, false);
    chart("Dias30", last30, false);
    chart("Peso30", weight30, true);
    return out;
}

// Selects by the loading date, with both end days included. If the start lies after the end, the
// answer is empty and not an error.
std::string DataSet::history(Lang l, const Params& p) {
    const auto from = parseIsoDate(param(p, "Data_Inicio"));
    const auto to = parseIsoDate(param(p, "Data_Fim"));
    if (!from || !to) throw ActionError(kErrDates(l));
    std::string out;
    for (const auto& t : transports_)
        if (t.loading >= *from && t.loading <= *to) out += transportRecord(t, l, false);
    return out;
}

void DataSet::advance() {
    const auto inWindow = [&](const Transport& t) {
        return t.loading >= today_ - std::chrono::days{30} && t.loading <= today_ + std::chrono::days{30};
    };
    // Arrivals are handled before departures, so a transport that starts in this call cannot also
    // arrive in it. At most two of each move per call, and only those loading within 30 days of
    // today.
    int arrived = 0, started = 0;
    for (auto& t : transports_)
        if (arrived < 2 && inWindow(t) && (t.status == 'C' || t.status == 'T')) {
            t.status = 'F';
            t.fileCount = 3;
            ++arrived;
        }
    for (auto& t : transports_)
        if (started < 2 && inWindow(t) && t.status == 'K') {
            t.status = 'C';
            t.fileCount = 1;
            ++started;
        }
    for (auto& t : transports_)
        if (inWindow(t) && t.status == 'F' && t.documento == 0) {
            t.documento = 90000 + t.index;
            break;
        }
}

std::string DataSet::detail(Lang l, const Params& p) {
    const auto* t = transport(param(p, "Agenda"));
    if (!t) throw ActionError(kErrTransport(l));
    return transportRecord(*t, l, true);
}

std::string DataSet::files(Lang l, const Params& p) {
    const auto* t = transport(param(p, "Agenda"));
    if (!t) throw ActionError(kErrTransport(l));
    std::string out;
    for (int n = 1; n <= t->fileCount; ++n) {
        // The first file goes out without a name, while the second and third have one in the
        // caller's language. The link must keep the form that the file method compares: prefix,
        // file id, underscore, number and ".pdf".
        const std::string name = n == 1 ? "" : n == 2 ? kGuideFile(l) : kPhotoFile(l);
        record(out, "Anexo", {{"Ficheiro", std::to_string(n)},
                              {"Nome_Ficheiro", name},
                              {"URL", publicBase_ + "/File/" + t->fileId + "_" + std::to_string(n) + ".pdf"}});
    }
    return out;
}

std::string DataSet::printValues(const Document& d, const std::string& enterprise) const {
    // The print server wants a session of its own; derive a stable one.
    const auto a = mix(static_cast<std::uint32_t>(d.number), 60), b = mix(static_cast<std::uint32_t>(d.number), 61);
    // The digits are arranged 8-4-4-4-12 like a UUID, with a fixed 4 and a fixed "a" at the usual
    // places. The masks and shifts are needed because hex pads but does not cut. The same document
    // number always gives the same value.
    const std::string printSession = hex(a, 8) + "-" + hex(b >> 16, 4) + "-4" + hex(b & 0xFFF, 3) + "-a" +
                                     hex(a & 0xFFF, 3) + "-" + hex(b, 8) + hex(a >> 16, 4);
    std::string out;
    record(out, "Impressao", {
        {"Servidor", publicBase_ + "/Print"},
        {"Relatorio", d.type + "_A4"},
        {"Empresa", enterprise},
        {"Documento", std::to_string(d.number)},
        {"Tipo_Documento", d.type},
        {"Pais", "PT"},
        {"Sessao", printSession},
    });
    return out;
}

std::string DataSet::invoice(Lang l, const Params& p, const std::string& enterprise) {
    const auto* t = transport(param(p, "Agenda"));
    if (!t) throw ActionError(kErrTransport(l));
    // The test for a number above 0 stops a transport without an invoice from matching, and the
    // type test keeps other documents out even if a number were equal.
    for (const auto& d : documents_)
        if (t->documento > 0 && d.number == t->documento && d.type == "FT") return printValues(d, enterprise);
    throw ActionError(kErrNoInvoice(l));
}

std::string DataSet::requests(Lang l) {
    std::string out;
    // Goes backwards, so requests added last come first.
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        const auto& r = *it;
        // The route, cargo and price are taken from the agreed price, and the names, quantity and
        // dates from the request itself. A request whose price cannot be found is left out, since
        // there would be no cities to show; saveRequest accepts only numbers that exist.
        const Combined* c = nullptr;
        for (const auto& x : combined_)
            if (x.number == r.combinado) c = &x;
        if (!c) continue;
        record(out, "Pedido_Linha", {
            {"Pedido", std::to_string(r.pedido)},
            {"Combinado", std::to_string(r.combinado)},
            {"Marcado", r.marcado},
            {"Validado", r.validado},
            {"Rejeitado", r.rejeitado},
            {"Agenda", r.agenda},
            {"Cidade_Origem", kPlaces[c->from].city},
            {"Cidade_Destino", kPlaces[c->to].city},
            {"Nome_Origem", r.nomeOrigem},
            {"Nome_Destino", r.nomeDestino},
            {"Pais_Origem", kPlaces[c->from].country},
            {"Pais_Destino", kPlaces[c->to].country},
            {"Tipo_Carga_Descricao", kCargo[c->cargo](l)},
            {"Preco", commaMoney(c->priceCents)},
            {"Quantidade", r.quantidade},
            {"Quantidade_Fretes", r.fretes},
            {"Data_Origem", r.dataOrigem},
            {"Guia_Transporte", r.guia},
            {"Telefone_Origem", r.telOrigem},
            {"Telefone_Destino", r.telDestino},
        });
    }
    return out;
}

std::string DataSet::cancel(Lang l, const Params& p) {
    const auto n = wholeNumber(param(p, "Pedido"));
    // The number is tested in the loop condition, so an unreadable one skips the loop and ends in
    // the same error as an unknown request.
    for (auto it = requests_.begin(); n && it != requests_.end(); ++it)
        if (it->pedido == *n) {
            if (!it->isDraft()) throw ActionError(kErrLocked(l));
            // Erasing ends the use of this iterator. The method returns from here, so the loop
            // never steps it on.
            requests_.erase(it);
            std::string out;
            leaf(out, "Pedido", std::to_string(*n));
            return out;
        }
    throw ActionError(kErrRequest(l));
}

std::string DataSet::combined(Lang l) {
    std::string out;
    for (const auto& c : combined_)
        record(out, "Preco_Combinado", {
            {"Combinado", std::to_string(c.number)},
            {"Cidade_Origem", kPlaces[c.from].city},
            {"Cidade_Destino", kPlaces[c.to].city},
            {"Tipo_Carga_Descricao", kCargo[c.cargo](l)},
            {"Preco", commaMoney(c.priceCents)},
            {"Quantidade", quantityText(c.cargo, c.quantity, l)},
            {"Nome_Origem", c.fromName >= 0 ? kCompanies[c.fromName] : ""},
            {"Nome_Destino", c.toName >= 0 ? kCompanies[c.toName] : ""},
            {"Pais_Origem", kPlaces[c.from].country},
            {"Pais_Destino", kPlaces[c.to].country},
        });
    return out;
}

std::string DataSet::saveRequest(Lang l, const Params& p, std::optional<long> pedido) {
    // Builds the error and leaves the throw to the caller, which keeps each check on one line. The
    // field's own parameter name goes into the text.
    auto bad = [&](const char* field) { return ActionError(replaced(kErrField(l), "{field}", field)); };
    // All fields are checked before a request is created or changed, so a refusal leaves the
    // stored requests as they were. For an update this also means that a bad field is reported
    // before a missing or locked request.
    const auto combinado = wholeNumber(param(p, "Combinado"));
    if (!combinado || std::none_of(combined_.begin(), combined_.end(),
                                   [&](const Combined& c) { return c.number == *combinado; }))
        throw ActionError(kErrCombined(l));
    const auto quantity = param(p, "Quantidade");
    {
        char* end = nullptr;
        // The whole text must be read as a number, so "12 t" is refused because strtod stops at
        // the blank. The test is written as !(q > 0) because it then refuses NaN as well as zero
        // and negatives.
        const double q = std::strtod(quantity.c_str(), &end);
        if (quantity.empty() || *end != '\0' || !(q > 0)) throw bad("Quantidade");
    }
    const auto fretes = wholeNumber(param(p, "Quantidade_Fretes"));
    if (!fretes || *fretes < 1 || *fretes > 99) throw bad("Quantidade_Fretes");
    const auto date = parseIsoDate(param(p, "Data_Origem"));
    // Today is still allowed; only earlier days are refused.
    if (!date || *date < today_) throw bad("Data_Origem");
    for (const char* f : {"Nome_Origem", "Nome_Destino", "Telefone_Origem", "Telefone_Destino"})
        if (utf8Length(param(p, f)) > 50) throw bad(f);
    if (utf8Length(param(p, "Guia_Transporte")) > 25) throw bad("Guia_Transporte");
    // "1" sends the request and "0" keeps it as a draft. Other spellings are refused here,
    // although stored flags are read more loosely.
    const auto marcar = param(p, "Marcar");
    if (marcar != "0" && marcar != "1") throw bad("Marcar");

    Request* r = nullptr;
    if (pedido) {
        for (auto& x : requests_)
            if (x.pedido == *pedido) r = &x;
        if (!r) throw ActionError(kErrRequest(l));
        // A request that has been sent, accepted, rejected or planned can no longer be changed.
        if (!r->isDraft()) throw ActionError(kErrLocked(l));
    } else {
        // The pointer is taken after the new element is in place, because adding to the vector may
        // move its elements.
        requests_.push_back({});
        r = &requests_.back();
        r->pedido = nextPedido_++;
        r->validado = "0";
        r->rejeitado = "0";
        r->agenda = "0";
    }
    r->combinado = *combinado;
    // With "1" the request stops being a draft, so a later update or cancel is refused.
    r->marcado = marcar;
    // The quantity is stored as it was typed, while the number of loads below is written anew:
    // "07" becomes "7".
    r->quantidade = quantity;
    r->fretes = std::to_string(*fretes);
    r->dataOrigem = isoDate(*date);
    r->nomeOrigem = param(p, "Nome_Origem");
    r->nomeDestino = param(p, "Nome_Destino");
    r->telOrigem = param(p, "Telefone_Origem");
    r->telDestino = param(p, "Telefone_Destino");
    r->guia = param(p, "Guia_Transporte");
    std::string out;
    leaf(out, "Pedido", std::to_string(r->pedido));
    return out;
}

std::string DataSet::statement(Lang l, const Params& p, bool debt, const std::string& enterprise) {
    const auto from = parseIsoDate(param(p, "Data_Inicio"));
    const auto to = parseIsoDate(param(p, "Data_Fim"));
    if (!from || !to) throw ActionError(kErrDates(l));
    // "%" stands for all addresses. Anything else must be one of the known codes; empty text is an
    // error and not a wildcard.
    const auto morada = param(p, "Morada");
    if (morada != "%" && std::none_of(std::begin(kAddressCodes), std::end(kAddressCodes),
                                      [&](const AddressCode& a) { return morada == a.code; }))
        throw ActionError(kErrAddress(l));
    auto matches = [&](const std::string& address) { return morada == "%" || morada == address; };
    auto describe = [&](const std::string& type, long number, long agenda) {
        // An invoice with a transport names it, one without uses the plain text, and any type
        // other than FT and RC reads as a credit note. Filling {agenda} does nothing in texts that
        // lack the mark.
        const T5& text = type == "FT" ? (agenda ? kInvoiceText : kPlainInvoiceText)
                         : type == "RC" ? kReceiptText
                                        : kCreditText;
        return replaced(replaced(text(l), "{doc}", std::to_string(number)), "{agenda}", std::to_string(agenda));
    };
    std::string out;
    if (!debt) {
        // The opening balance is the sum of all earlier debits minus credits for the chosen
        // address. A positive result goes into the debit column and a negative one, without its
        // sign, into the credit column: -1500 shows as "15,00" credit.
        long opening = 0;
        for (const auto& m : movements_)
            if (m.date < *from && matches(m.address)) opening += m.debitCents - m.creditCents;
        // The opening line has document "-1" and the closing line "0", and both are marked as
        // system lines, so they can be told from real documents. They are written even when no
        // movement lies between the dates.
        record(out, "Movimento", {{"Empresa", enterprise}, {"Data_Movimento", isoDate(*from) + "T00:00:00"},
                                  {"Descricao", kOpening(l)}, {"Valor_Debito", commaMoney(opening > 0 ? opening : 0)},
                                  {"Valor_Credito", commaMoney(opening < 0 ? -opening : 0)}, {"Documento", "-1"},
                                  {"Sistema", "1"}, {"Anulado", "0"}});
        for (const auto& m : movements_) {
            // Both end days belong to the range. The opening sum takes only days before the first
            // one, so no movement is counted twice.
            if (m.date < *from || m.date > *to || !matches(m.address)) continue;
            record(out, "Movimento", {{"Empresa", enterprise}, {"Data_Movimento", isoDate(m.date) + "T00:00:00"},
                                      {"Descricao", describe(m.type, m.document, m.agenda)},
                                      {"Valor_Debito", commaMoney(m.debitCents)},
                                      {"Valor_Credito", commaMoney(m.creditCents)},
                                      {"Documento", std::to_string(m.document)}, {"Sistema", "0"},
                                      {"Anulado", m.cancelled ? "1" : "0"}});
        }
        // The closing line only marks the end: its amounts are not movements.
        record(out, "Movimento", {{"Empresa", enterprise}, {"Data_Movimento", isoDate(*to) + "T23:59:59"},
                                  {"Descricao", kClosing(l)}, {"Valor_Debito", "0,00"}, {"Valor_Credito", "0,00"},
                                  {"Documento", "0"}, {"Sistema", "1"}, {"Anulado", "0"}});
        return out;
    }
    // The debt list has its own layout: amounts with a decimal point, and "true" instead of "1"
    // for its two system lines. The opening amount is what is still owed today on earlier
    // documents, not what was owed back then.
    long before = 0, total = 0;
    for (const auto& d : documents_)
        if (d.date < *from && matches(d.address)) before += d.owedCents;
    total = before;
    record(out, "Documento_Linha", {{"Empresa", enterprise}, {"Data_Vencimento", isoDate(*from)},
                                    {"Data_Documento", isoDate(*from)}, {"Descricao", kOpening(l)},
                                    {"Valor_Total", pointMoney(before)}, {"Valor_Divida", pointMoney(before)},
                                    {"Documento", "-1"}, {"Sistema", "true"}, {"Anulado", "0"}});
    for (const auto& d : documents_) {
        if (d.date < *from || d.date > *to || !matches(d.address)) continue;
        // Settled documents are left out, and so are receipts and credit notes, which never owe
        // anything. A cancelled invoice is still listed, with nothing owed.
        if (d.owedCents == 0 && !d.cancelled) continue;
        total += d.owedCents;
        record(out, "Documento_Linha", {{"Empresa", enterprise}, {"Data_Vencimento", isoDate(d.due)},
                                        {"Data_Documento", isoDate(d.date)},
                                        {"Descricao", describe(d.type, d.number, d.agenda)},
                                        {"Valor_Total", pointMoney(d.totalCents)},
                                        {"Valor_Divida", pointMoney(d.owedCents)},
                                        {"Documento", std::to_string(d.number)}, {"Sistema", "0"},
                                        {"Anulado", d.cancelled ? "1" : "0"}});
    }
    // Here the closing line does carry an amount: the opening debt plus everything listed.
    record(out, "Documento_Linha", {{"Empresa", enterprise}, {"Data_Vencimento", isoDate(*to)},
                                    {"Data_Documento", isoDate(*to)}, {"Descricao", kClosing(l)},
                                    {"Valor_Total", pointMoney(total)}, {"Valor_Divida", pointMoney(total)},
                                    {"Documento", "0"}, {"Sistema", "true"}, {"Anulado", "0"}});
    return out;
}

std::string DataSet::addresses(Lang l) {
    std::string out;
    // The code is what a statement expects back as its address; the text is for display only.
    for (const auto& a : kAddressCodes) record(out, "Morada_Linha", {{"Codigo_Morada", a.code}, {"Morada", a.text(l)}});
    return out;
}

std::string DataSet::print(Lang l, const Params& p, const std::string& enterprise) {
    // Any type of document can be printed, found by its number alone. An unreadable number ends in
    // the same error as an unknown one.
    const auto n = wholeNumber(param(p, "Documento"));
    for (const auto& d : documents_)
        if (n && d.number == *n) return printValues(d, enterprise);
    throw ActionError(kErrDocument(l));
}

std::string DataSet::profileRead() {
    std::string out;
    leaf(out, "Name", profile_.front().name);
    leaf(out, "CanEdit", "1");
    // The profile travels as a document inside a text element.
    leaf(out, "Profile", profileXml(profile_.front()));
    return out;
}

std::string DataSet::profileSave(pugi::xml_node proposal) {
    // Error codes of the profile service: 2 read-only, 3 changed meanwhile,
    // 4 invalid, 5 shared contact, 7 a proposal already waits.
    auto& data = profile_.front();
    // Checked before the proposal is read, so while one waits even a faulty proposal gets code 7.
    if (data.pending) throw ActionError("7");
    if (!proposal) throw ActionError("4");
    // The changes go into a copy that serves only the checks and is dropped at the end. The stored
    // profile keeps its values, and a failure halfway leaves nothing half changed.
    ProfileData next = data;
    // Either part may be missing. It then stays an empty node, and looping over its children does
    // nothing.
    pugi::xml_node addresses, contacts;
    for (auto c : proposal.children()) {
        if (std::string_view(c.name()) == "Addresses") addresses = c;
        if (std::string_view(c.name()) == "Contacts") contacts = c;
    }
    for (auto a : addresses.children("Address")) {
        auto it = std::find_if(next.addresses.begin(), next.addresses.end(),
                               [&](const ProfileAddress& x) { return x.id == childText(a, "Id"); });
        if (it == next.addresses.end()) throw ActionError("4");
        if (!it->editable) throw ActionError("2");
        // The version shows whether the client saw the current entry; a different one means that
        // it worked from an old copy.
        if (it->version != childText(a, "Version")) throw ActionError("3");
        // All values of the address are replaced, and one that the proposal leaves out becomes
        // empty. A client therefore has to send the whole address, not just what changed.
        for (auto& [k, v] : it->values) {
            const auto value = childText(a, k.c_str());
            for (const auto& [name, limit] : kAddressLimits)
                if (k == name && utf8Length(value) > limit) throw ActionError("4");
            v = value;
        }
        // The first value is the street line, the only one that may not be empty.
        if (it->values.front().second.empty()) throw ActionError("4");
        // Raising the version in the copy catches an address that appears twice in one proposal:
        // after the first, version "3" has become "4", and the second entry with "3" is refused
        // with code 3.
        it->version = bump(it->version);
    }
    for (auto c : contacts.children("Contact")) {
        auto it = std::find_if(next.contacts.begin(), next.contacts.end(),
                               [&](const ProfileContact& x) { return x.id == childText(c, "Id"); });
        if (it == next.contacts.end()) throw ActionError("4");
        if (!it->editable) throw ActionError("2");
        if (it->version != childText(c, "Version")) throw ActionError("3");
        // The shared test follows the read-only and version tests, so an outdated copy of a shared
        // contact gets code 3 and not 5.
        if (it->shared) throw ActionError("5");
        it->name = childText(c, "Name");
        if (it->name.empty() || utf8Length(it->name) > 80) throw ActionError("4");
        // Numbers that are not mentioned stay as they are. A type that the contact does not have
        // yet is refused, so a proposal can change numbers but not add any. An empty value passes.
        for (auto n : c.child("Numbers").children("Number")) {
            auto num = std::find_if(it->numbers.begin(), it->numbers.end(),
                                    [&](const ProfileNumber& x) { return x.type == childText(n, "Type"); });
            if (num == it->numbers.end()) throw ActionError("4");
            if (num->version != childText(n, "Version")) throw ActionError("3");
            num->value = childText(n, "Value");
            num->extension = childText(n, "Extension");
            if (utf8Length(num->value) > 80 || utf8Length(num->extension) > 10) throw ActionError("4");
        }
    }
    // The carrier approves later; until then the proposal waits.
    std::ostringstream text;
    // Raw format writes the proposal on one line without added indentation.
    proposal.print(text, "", pugi::format_raw);
    proposals_.push_back(text.str());
    // From now on profileRead reports the profile as pending, still with its old values.
    data.pending = true;
    return profileRead();
}

// ---------------------------------------------------------------- assistant

std::vector<std::string> DataSet::assistantProgress(std::string_view locale) const {
    // The order is the order in which the steps are shown.
    static constexpr T5 steps[] = {
        {"A analisar a pergunta…", "Reading the question…", "Analizando la pregunta…", "Analyse de la question…",
         "Frage wird analysiert…"},
        {"A consultar os transportes…", "Looking up the transports…", "Consultando los transportes…",
         "Consultation des transports…", "Transporte werden abgefragt…"},
        {"A preparar a resposta…", "Preparing the answer…", "Preparando la respuesta…", "Préparation de la réponse…",
         "Antwort wird vorbereitet…"},
    };
    const Lang l = langOf(locale);
    std::vector<std::string> out;
    for (const auto& s : steps) out.push_back(s(l));
    return out;
}

std::string DataSet::assistantFinal(std::string_view prompt, std::string_view locale,
                                    std::string_view requestId) const {
    const Lang l = langOf(locale);
    // This JSON type keeps its keys in the order in which they are added, so the events have a
    // fixed layout.
    nlohmann::ordered_json event;
    std::string lower(prompt);
    // Lowers byte by byte. In the default C locale only plain ASCII letters change, so an accented
    // capital stays as it was.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The command must be the whole prompt; extra blanks or words make it an ordinary question.
    if (lower == "command clear history") {
        static constexpr T5 cleared{"Histórico da conversa apagado.", "Conversation history cleared.",
                                    "Historial de la conversación borrado.", "Historique de la conversation effacé.",
                                    "Gesprächsverlauf gelöscht."};
        event = {{"fim", 1}, {"resposta", cleared(l)}, {"request_id", std::string(requestId)}, {"tipo", "history_cleared"}};
        return event.dump();
    }
    auto has = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return lower.find(w) != std::string::npos; });
    };
    // Looks for parts of words, so "fact" covers both "factura" and "facture". A prompt that
    // mentions invoices and transports gets the invoices, as this test comes first.
    if (has({"fact", "invoice", "document", "rechnung", "dívida", "divida", "debt", "deuda", "dette"})) {
        static constexpr T5 intro{"Estas são as últimas facturas emitidas:", "These are the latest invoices issued:",
                                  "Estas son las últimas facturas emitidas:", "Voici les dernières factures émises :",
                                  "Das sind die zuletzt ausgestellten Rechnungen:"};
        nlohmann::ordered_json attachments = nlohmann::ordered_json::array();
        std::string text = "<p>" + intro(l) + "</p><ul>";
        int shown = 0;
        // The documents are sorted by date, so walking back gives the newest first. Receipts and
        // credit notes are passed over without using up one of the three places.
        for (auto it = documents_.rbegin(); it != documents_.rend() && shown < 3; ++it) {
            if (it->type != "FT") continue;
            ++shown;
            const auto number = std::to_string(it->number);
            text += "<li>FT " + number + " — " + isoDate(it->date) + " — " + commaMoney(it->totalCents) + " €</li>";
            // The link leads to the "/Print" branch of the file method, which finds the document
            // by the d value.
            attachments.push_back({{"label", "FT " + number}, {"url", ownBase_ + "/Print?d=" + number + "&t=FT"}});
        }
        text += "</ul>";
        event = {{"fim", 1}, {"resposta", text}, {"request_id", std::string(requestId)}, {"tipo", "answer"},
                 {"attachments", attachments}};
        // Points at the newest invoice. The key is missing altogether when there are no invoices.
        if (!attachments.empty()) event["document_url"] = attachments[0]["url"];
        return event.dump();
    }
    // Anything else: the next transports as a table.
    static constexpr T5 intro{"Próximos transportes:", "Next transports:", "Próximos transportes:",
                              "Prochains transports :", "Nächste Transporte:"};
    // The headings of one language are a single text split at the bars below. Each language needs
    // exactly five, to match the five cells of a row.
    static constexpr T5 head{"Frete|Data|Origem|Destino|Estado", "Transport|Date|Origin|Destination|Status",
                             "Transporte|Fecha|Origen|Destino|Estado", "Transport|Date|Origine|Destination|Statut",
                             "Transport|Datum|Abholung|Zustellung|Status"};
    static constexpr T5 outro{"Pode abrir cada frete na agenda.", "You can open each transport in the agenda.",
                              "Puede abrir cada transporte en la agenda.", "Vous pouvez ouvrir chaque transport dans l'agenda.",
                              "Jeder Transport lässt sich in der Agenda öffnen."};
    std::string text = "<p>" + intro(l) + "</p><table><tr>";
    std::string h = head(l);
    for (std::size_t start = 0;;) {
        const auto bar = h.find('|', start);
        // For the last heading, bar is npos. The length is then larger than the rest of the text
        // and substr cuts it at the end, so the final part is added before the loop stops.
        text += "<th>" + h.substr(start, bar - start) + "</th>";
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    text += "</tr>";
    int shown = 0;
    for (const auto& t : transports_) {
        // Transports are stored by rising loading date, so the first five from today onwards are
        // the next ones.
        if (t.loading < today_ || shown >= 5) continue;
        ++shown;
        std::string status;
        for (const auto& s : kStatuses)
            if (s.code == t.status) status = s.text(l);
        // The answer is markup, so the names and the status are escaped; the number and the date
        // contain only digits and dashes.
        text += "<tr><td>#" + std::to_string(t.agenda) + "</td><td>" + isoDate(t.loading) + "</td><td>" +
                xmlEscape(kPlaces[t.from].city) + "</td><td>" + xmlEscape(kPlaces[t.to].city) + "</td><td>" +
                xmlEscape(status) + "</td></tr>";
    }
    text += "</table><p>" + outro(l) + "</p>";
    event = {{"fim", 1}, {"resposta", text}, {"request_id", std::string(requestId)}, {"tipo", "answer"}};
    return event.dump();
}

// Gives the content and its media type, or no value when the path names nothing. The PDFs are made
// anew on each request from the current data, so they follow changes made by advance.
std::optional<std::pair<std::string, std::string>> DataSet::file(std::string_view path, std::string_view query) const {
    constexpr std::string_view filePrefix = "/File/";
    // A path shorter than the prefix is no problem, as substr then gives the whole path and the
    // comparison fails.
    if (path.substr(0, filePrefix.size()) == filePrefix) {
        const auto name = path.substr(filePrefix.size());
        for (const auto& t : transports_)
            for (int n = 1; n <= t.fileCount; ++n)
                if (name == t.fileId + "_" + std::to_string(n) + ".pdf")
                    return std::pair{makePdf({"Carrimo", "Frete #" + std::to_string(t.agenda),
                                              n == 1 ? "CMR " + t.cmr : n == 2 ? "Guia " + t.guide : "Descarga",
                                              std::string(kPlaces[t.from].city) + " - " + kPlaces[t.to].city}),
                                     std::string("application/pdf")};
        // A path with this prefix that matches no listed file ends here and is not tried as a
        // print request.
        return std::nullopt;
    }
    if (path == "/Print") {
        std::string document;
        std::string q(query);
        // Splits the query at each "&". For "d=70012&t=FT" it sees "d=70012" and "t=FT" and keeps
        // only the first. At the last pair amp becomes the length, so start passes the end and the
        // loop stops. The values are not percent-decoded, and the last d wins.
        for (std::size_t start = 0; start <= q.size();) {
            auto amp = q.find('&', start);
            if (amp == std::string::npos) amp = q.size();
            const auto pair = q.substr(start, amp - start);
            if (pair.rfind("d=", 0) == 0) document = pair.substr(2);
            start = amp + 1;
        }
        // Missing or unreadable numbers give no value, so no document matches and the caller gets
        // nothing.
        const auto n = wholeNumber(document);
        for (const auto& d : documents_)
            if (n && d.number == *n)
                return std::pair{makePdf({"Carrimo", d.type + " " + document, "Data: " + isoDate(d.date),
                                          "Total: " + commaMoney(d.totalCents) + " EUR"}),
                                 std::string("application/pdf")};
    }
    return std::nullopt;
}

}  // namespace carrimo::sim
