/*
 * Reads the customer's account rows and addresses and builds the web address that prints a
 * document. The reading and printing calls check allowed() before they send, and a refusal comes
 * back as a failed Task. What passes goes through send(), which adds the language and session, and
 * a coroutine then turns the answer into rows or an address. For printing, printAnswer() gathers
 * the values and documentPrintUri() refuses incomplete ones or an unsuitable server before it
 * composes the address.
 */
#include "services/finance_service.h"

#include <glib.h>

#include <array>
#include <utility>

#include "services/catalogue.h"
#include "services/client_service.h"
#include "services/current_account_rows.h"
#include "services/whole_number.h"
#include "texts/finance_texts.h"

namespace carrimo {

namespace {

// The values copied from the print answer. The language is not among them, since printAnswer()
// derives it from the caller's code.
constexpr std::array<std::string_view, 7> kPrintKeys{"Servidor", "Relatorio",      "Empresa", "Documento",
                                                     "Tipo_Documento", "Pais", "Sessao"};

bool flagSet(std::string_view value) {
    std::string v = trimmed(value);
    for (auto& c : v) c = g_ascii_tolower(c);
    return v == "1" || v == "true";
}

// Escapes all but unreserved characters, so a value cannot end its own parameter: "A&B" becomes
// "A%26B". GLib allocates the result, hence the copy and g_free().
std::string queryValue(const std::string& value) {
    gchar* escaped = g_uri_escape_string(value.c_str(), nullptr, FALSE);
    std::string out(escaped);
    g_free(escaped);
    return out;
}

// The host as the parser hands it back (escapes decoded) must be a host
// name or an IP literal: it is written out again as it stands, so a decoded
// "@", "#", ":" or "/" would move the address to another server or part.
bool isHostNameOrIpLiteral(std::string_view host) {
    if (host.empty()) return false;
    if (host.find(':') != std::string_view::npos) {
        // IPv6 (the parser drops the brackets); no zone, whose "%" has no
        // place in an address written as text.
        for (char c : host)
            if (!g_ascii_isxdigit(c) && c != ':' && c != '.') return false;
        return g_hostname_is_ip_address(std::string(host).c_str());
    }
    // Letters, digits and inner hyphens in dot-separated labels (an IPv4
    // address is one such name); a final dot names the root.
    std::size_t label = 0;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '.') {
            if (label == 0 || host[i - 1] == '-') return false;
            label = 0;
        } else if (g_ascii_isalnum(c) || (c == '-' && label > 0)) {
            ++label;
        } else {
            return false;
        }
    }
    // The loop checks a label's last character only at a dot, so a hyphen at the very end is
    // caught here.
    return host.back() != '-';
}

}  // namespace

PrintAnswer printAnswer(const pugi::xml_node& answer, std::string_view languageCode) {
    PrintAnswer out;
    for (auto key : kPrintKeys) out.set(key, CustomerSoap::value(answer, key));
    out.set("Codigo_Lingua", financeLocale(languageCode));
    return out;
}

std::string documentPrintUri(const PrintAnswer& answer) {
    // The server is left out because an empty one fails the host check further down, with the
    // other error. The first missing key is named in the message.
    for (std::string_view key : {"Relatorio", "Empresa", "Documento", "Tipo_Documento", "Pais", "Sessao"})
        if (trimmed(answer.get(key)).empty()) throw FormatError(kIncompletePrint + std::string(key));

    std::string server = trimmed(answer.get("Servidor"));
    if (server.find("://") == std::string::npos) server = "https://" + server;
    // Escapes stay as written, so the address opened is the one checked.
    GUri* uri = onlyUriCharacters(server) ? g_uri_parse(server.c_str(), G_URI_FLAGS_ENCODED, nullptr) : nullptr;
    // The port and path of the server are kept, but a query or fragment is refused because the
    // query is composed here. A failed parse leaves uri null and ends in the same error.
    const bool ok = uri && std::string_view(g_uri_get_scheme(uri)) == "https" && g_uri_get_host(uri) &&
                    isHostNameOrIpLiteral(g_uri_get_host(uri)) && !g_uri_get_userinfo(uri) &&
                    !g_uri_get_query(uri) && !g_uri_get_fragment(uri);
    if (!ok) {
        if (uri) g_uri_unref(uri);
        throw FormatError(kInvalidPrintServer);
    }
    std::string query;
    for (auto [name, key] : std::array<std::pair<const char*, const char*>, 7>{{{"s", "Sessao"},
                                                                              {"e", "Empresa"},
                                                                              {"t", "Tipo_Documento"},
                                                                              {"d", "Documento"},
                                                                              {"p", "Pais"},
                                                                              {"c", "Codigo_Lingua"},
                                                                              {"r", "Relatorio"}}}) {
        if (!query.empty()) query += '&';
        query += name;
        query += '=';
        query += queryValue(answer.get(key));
    }
    // The ENCODED flag keeps the escapes made by queryValue() from being escaped again. The host
    // and path are borrowed from uri, so it is released only after the new address has been built.
    GUri* withQuery = g_uri_build(G_URI_FLAGS_ENCODED, "https", nullptr, g_uri_get_host(uri), g_uri_get_port(uri),
                                  g_uri_get_path(uri), query.c_str(), nullptr);
    gchar* text = g_uri_to_string(withQuery);
    std::string out(text);
    g_free(text);
    g_uri_unref(withQuery);
    g_uri_unref(uri);
    return out;
}

// Codes match exactly and in capitals; "PT", an unknown code and a lower-case "nl" all give
// "pt-PT".
std::string financeLocale(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> kLocales[] = {
        {"NL", "nl-NL"}, {"GA", "ga-IE"}, {"SV", "sv-SE"}, {"DA", "da-DK"}, {"FI", "fi-FI"},
        {"NB", "nb-NO"}, {"GB", "en-GB"}, {"US", "en-US"}, {"GL", "gl-ES"}, {"CA", "ca-ES"},
        {"EU", "eu-ES"}, {"ES", "es-ES"}, {"FR", "fr-FR"}, {"DE", "de-DE"}, {"IT", "it-IT"},
        {"BR", "pt-BR"},
    };
    for (const auto& [c, locale] : kLocales)
        if (c == code) return std::string(locale);
    return "pt-PT";
}

// A document text that is not a whole number counts as 0 and so cannot be printed.
bool financeDocumentCanPrint(const Row& row) {
    return wholeNumberSign(row.get("Documento")).value_or(0) > 0 && !flagSet(row.get("Sistema")) &&
           !flagSet(row.get("Anulado"));
}

// Balance lines carry a document number of zero or less; a text that is no whole number does not
// qualify, unlike "0" or "-1".
bool isBalanceLine(const Row& row) {
    const auto system = row.get("Sistema");
    const auto sign = wholeNumberSign(row.get("Documento"));
    return sign && *sign <= 0 && (system == "1" || system == "true");
}

std::vector<Row> withBalanceTexts(std::vector<Row> rows, std::string_view lingua) {
    const FinanceTexts texts{std::string(lingua)};
    for (auto& row : rows)
        if (isBalanceLine(row))
            row.set("Descricao", texts.balance(*wholeNumberSign(row.get("Documento")) < 0));
    return rows;
}

// ---------------------------------------------------------------- facade

SoapFactory FinanceService::soapFactory = defaultSoap;

bool FinanceService::allowed() const { return session_.get("Level") == "7"; }

Task<XmlDocument> FinanceService::send(std::string_view action, const Parameters& own) const {
    // The exchange keeps what it needs; the CustomerSoap may go at once.
    auto soap = soapFactory();
    return soap->call(std::string(action), withLanguage(session_, own), sessionGuid(session_));
}

namespace {

// The debt view gets its balance texts before the running rows are computed; the statement goes
// straight to currentAccountRows() and does not use the language. The document and the task are
// both emptied early so that neither keeps the answer in memory beside the finished rows.
Task<std::vector<Row>> readFinanceRows(Task<XmlDocument> answer, bool debt, std::string lingua) {
    XmlDocument doc = co_await answer;
    auto rows = CustomerSoap::rows(*doc, "Empresa");
    // Only the rows hold the document now, until they are compacted.
    doc = {};
    answer = {};
    rows = debt ? debtRunningRows(withBalanceTexts(std::move(rows), lingua)) : currentAccountRows(std::move(rows));
    // A statement runs to many thousands of rows: its texts, running
    // balances included, go into one block, and the answer's document goes.
    Record::compact(rows);
    co_return rows;
}

Task<std::vector<Row>> readAddresses(Task<XmlDocument> answer) {
    XmlDocument doc = co_await answer;
    co_return CustomerSoap::rows(*doc, "Codigo_Morada");
}

// Fails with a FormatError when the answer lacks a value or names an unsuitable server, so a
// caller gets either a complete address or an error.
Task<std::string> readPrint(Task<XmlDocument> answer, std::string language) {
    XmlDocument doc = co_await answer;
    co_return documentPrintUri(printAnswer(*doc, language));
}

}  // namespace

Task<std::vector<Row>> FinanceService::read(std::string address, bool debt, std::string start,
                                           std::string end) const {
    if (!allowed()) return Task<std::vector<Row>>::fromError(FinanceAccessError());
    // The two views send the same three parameters and differ only in the action; the debt flag
    // must reach readFinanceRows() too, so that the rows are treated to match.
    auto answer = send(debt ? actions::kFinanceDebt : actions::kFinanceStatement,
                       {{"Data_Inicio", std::move(start)}, {"Data_Fim", std::move(end)}, {"Morada", std::move(address)}});
    return readFinanceRows(std::move(answer), debt, session_.maybe("Lingua").value_or("PT"));
}

Task<std::vector<Row>> FinanceService::addresses() const {
    if (!allowed()) return Task<std::vector<Row>>::fromError(FinanceAccessError());
    return readAddresses(send(actions::kFinanceAddresses, {}));
}

Task<std::string> FinanceService::printDocument(Row row) const {
    // The row is checked here as well as the access level, so an annulled or system line is
    // refused without a request.
    if (!allowed() || !financeDocumentCanPrint(row)) return Task<std::string>::fromError(FinanceAccessError());
    return readPrint(send(actions::kFinancePrint, {{"Documento", row.get("Documento")}}), sessionLanguage(session_));
}

}  // namespace carrimo
