// The finance facade (statement, outstanding documents, addresses, printable
// copies) and the pure rules around it: who may use finance, which rows can
// be printed, the print locale and the print address of a print answer.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "app/record.h"
#include "app/task.h"
#include "services/soap_client.h"

namespace carrimo {

inline constexpr const char* kFinanceAccessDenied = "FINANCE_ACCESS_DENIED";
inline constexpr const char* kIncompletePrint = "Incomplete print response: ";
inline constexpr const char* kInvalidPrintServer = "Invalid HTTPS print server";

// A finance operation asked by a session without full access (or a print of
// a row that is not a printable document): a caller's error.
class FinanceAccessError : public ServiceError {
public:
    FinanceAccessError() : ServiceError(kFinanceAccessDenied) {}
};

// The values of a print answer: "Servidor", "Relatorio", "Empresa",
// "Documento", "Tipo_Documento", "Pais", "Sessao" (each the answer's single
// value, "" when missing), then "Codigo_Lingua".
using PrintAnswer = Record;

// Reads the seven print values of an answer and adds "Codigo_Lingua" =
// financeLocale(languageCode).
PrintAnswer printAnswer(const pugi::xml_node& answer, std::string_view languageCode);

// The address of the printable copy: the print server (https:// put in front
// when it names no scheme) with the query s, e, t, d, p, c, r. FormatError
// kIncompletePrint + the first empty key, or kInvalidPrintServer unless the
// server is https with a host and without user information, query or fragment.
std::string documentPrintUri(const PrintAnswer& answer);

// Locale code the print server formats in, by service language code
// ("US" gives "en-US"; a code outside the table "pt-PT").
std::string financeLocale(std::string_view languageCode);

// A row is printable when its "Documento" is a whole number above zero and
// neither "Sistema" nor "Anulado" (trimmed, lower-cased) is "1" or "true".
bool financeDocumentCanPrint(const Row& row);

// An opening or closing balance line of the outstanding documents:
// "Documento" a whole number of zero or below and "Sistema" exactly "1" or "true".
bool isBalanceLine(const Row& row);

// Outstanding-document rows with each balance line's "Descricao" replaced by
// the balance text of the language (opening below zero, else closing).
std::vector<Row> withBalanceTexts(std::vector<Row> rows, std::string_view lingua);

class FinanceService {
public:
    static SoapFactory soapFactory;

    explicit FinanceService(Session session) : session_(std::move(session)) {}

    // Full access: the session's "Level" is exactly "7".
    bool allowed() const;

    // Statement (debt false) or outstanding documents (debt true) of an
    // address code ("%" for all) between two isoDate texts, with running
    // balances ("Subtotal") and, for documents, the balance-line texts.
    Task<std::vector<Row>> read(std::string address, bool debt, std::string start, std::string end) const;
    // The customer's addresses: "Codigo_Morada" records.
    Task<std::vector<Row>> addresses() const;
    // The address of the printable copy of one finance row.
    Task<std::string> printDocument(Row row) const;

private:
    Task<XmlDocument> send(std::string_view action, const Parameters& own) const;
    Session session_;
};

}  // namespace carrimo
