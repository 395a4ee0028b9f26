// Sign-in and the combined prices: the facade operations that are not part
// of the "Trans.Client." family.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "app/secret_text.h"
#include "app/task.h"
#include "services/soap_client.h"

namespace carrimo {

// One price the carrier has agreed with the customer. Every field is a text;
// a key the service leaves out is the empty text.
struct CombinedPrice {
    std::string number;              // "Combinado": identifies the price
    std::string originCity;          // "Cidade_Origem"
    std::string destinationCity;     // "Cidade_Destino"
    std::string cargoType;           // "Tipo_Carga_Descricao", in the language sent
    std::string price;               // "Preco" as TransportService::money text
    std::string quantity;            // "Quantidade", as the service words it
    std::string originName;          // "Nome_Origem"
    std::string destinationName;     // "Nome_Destino"
    std::string originCountry;       // "Pais_Origem"
    std::string destinationCountry;  // "Pais_Destino"
    bool operator==(const CombinedPrice&) const = default;

    // A price of one answer record; `lingua` formats the price.
    static CombinedPrice fromRow(const Row& row, std::string_view lingua);
};

// The combined prices of one read with each price's "Preco" as received, so
// an export can write the exact amount rather than the rounded display text.
struct CombinedRead {
    std::vector<CombinedPrice> prices;
    std::vector<std::string> amounts;  // one per price, same order
};

class TransportService {
public:
    static SoapFactory soapFactory;
    static Task<Session> login(std::string userName, SecretText password);

    // The customer's combined prices in answer order ("Trans.Combined" with
    // only "Language": the session's "Lingua", else the stored language).
    static Task<std::vector<CombinedPrice>> combined(Session session);
    // The same read, keeping each price's amount text as well.
    static Task<CombinedRead> combinedRead(Session session);

    // The display text of an amount in a language: rounded to cents half up
    // on the magnitude, the euro layout of the language, negative when the
    // amount is below zero. A blank or unreadable amount gives "".
    static std::string money(std::string_view amount, std::string_view lingua);
};

}  // namespace carrimo
