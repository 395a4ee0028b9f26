#include "services/client_service.h"

#include "app/errors.h"
#include "services/catalogue.h"

namespace carrimo {

std::string sessionLanguage(const Session& session) {
    return CustomerSoap::languageCode(session.maybe("Lingua").value_or("PT"));
}

std::string sessionGuid(const Session& session) { return session.get("Sessao"); }

Parameters withLanguage(const Session& session, const Parameters& own) {
    Parameters out{{"Language", sessionLanguage(session)}};
    for (const auto& p : own) {
        if (p.first == "Language")
            out.front().second = p.second;
        else
            out.push_back(p);
    }
    return out;
}

SoapFactory ClientService::soapFactory = defaultSoap;

Task<XmlDocument> ClientService::call(std::string name, Parameters parameters) const {
    // The exchange keeps what it needs; the CustomerSoap may go at once.
    auto soap = soapFactory();
    return soap->call(std::string(actions::kClientPrefix) + name, withLanguage(session_, parameters),
                      sessionGuid(session_));
}

namespace {
Task<SummaryResult> readSummary(Task<XmlDocument> answer) {
    XmlDocument doc = co_await answer;
    auto records = CustomerSoap::rows(*doc, "Resumo");
    if (records.size() != 1) throw FormatError("Invalid summary");
    co_return SummaryResult{std::move(records.front()), CustomerSoap::rows(*doc, "Grafico")};
}
}  // namespace

Task<SummaryResult> ClientService::summary() const { return readSummary(call("Summary")); }

}  // namespace carrimo
