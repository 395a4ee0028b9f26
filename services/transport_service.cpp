/*
 * Forwards a sign-in and reads the customer's combined prices through an exchange object made by
 * soapFactory, a replaceable static. The price read settles the language first, because it goes
 * out as a parameter and also formats the amounts. The answer rows then become display texts, with
 * each raw amount kept beside them.
 */
#include "services/transport_service.h"

#include "app/config.h"
#include "app/errors.h"
#include "services/catalogue.h"
#include "services/client_service.h"
#include "services/current_account_rows.h"
#include "texts/app_formats.h"

namespace carrimo {

SoapFactory TransportService::soapFactory = defaultSoap;

Task<Session> TransportService::login(std::string userName, SecretText password) {
    // The exchange object lives in this frame until the answer is in.
    auto soap = soapFactory();
    // Awaited inside this coroutine, since returning the inner task directly would destroy soap
    // while the exchange still runs.
    co_return co_await soap->login(std::move(userName), std::move(password));
}

CombinedPrice CombinedPrice::fromRow(const Row& row, std::string_view lingua) {
    return CombinedPrice{row.get("Combinado"),
                         row.get("Cidade_Origem"),
                         row.get("Cidade_Destino"),
                         row.get("Tipo_Carga_Descricao"),
                         TransportService::money(row.get("Preco"), lingua),
                         row.get("Quantidade"),
                         row.get("Nome_Origem"),
                         row.get("Nome_Destino"),
                         row.get("Pais_Origem"),
                         row.get("Pais_Destino")};
}

Task<std::vector<CombinedPrice>> TransportService::combined(Session session) {
    CombinedRead read = co_await combinedRead(std::move(session));
    co_return std::move(read.prices);
}

Task<CombinedRead> TransportService::combinedRead(Session session) {
    std::string lingua;
    if (auto own = session.maybe("Lingua")) {
        lingua = *own;
    } else {
        // Only a session without a language needs the stored one.
        Config config = co_await Config::load();
        lingua = config.lang;
    }
    const std::string code = CustomerSoap::languageCode(lingua);
    Parameters parameters;
    parameters.emplace_back("Language", code);
    auto soap = soapFactory();
    XmlDocument doc = co_await soap->call(std::string(actions::kCombined), std::move(parameters), sessionGuid(session));
    CombinedRead read;
    for (const auto& row : CustomerSoap::rows(*doc, "Combinado")) {
        // Both lists grow in the same pass, so index i means the same price in each. The
        // normalised code formats the money, not the session's raw text.
        read.prices.push_back(CombinedPrice::fromRow(row, code));
        read.amounts.push_back(row.get("Preco"));
    }
    co_return read;
}

std::string TransportService::money(std::string_view amount, std::string_view lingua) {
    if (trimmed(amount).empty()) return {};
    Money value;
    try {
        value = financialMoney(amount);
    } catch (const FormatError&) {
        // An unreadable price shows empty; the price itself stays usable.
        return {};
    }
    // The sign is taken from the unrounded value, so an amount of -0.001 is still passed on as
    // negative although its cents round to zero.
    return AppFormats(std::string(lingua)).euros(roundedCents(value), value < 0);
}

}  // namespace carrimo
