// What every facade has in common (a fresh CustomerSoap per operation from the
// class's factory, "Language" first, the session GUID) and the
// "Trans.Client." family built on it.
#pragma once

#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "services/soap_client.h"

namespace carrimo {

// The service language code of a session: its "Lingua", or PT without one.
std::string sessionLanguage(const Session& session);

// The session GUID a facade sends: "Sessao", or "" when the record has none.
std::string sessionGuid(const Session& session);

// "Language" first, then the operation's own parameters in order; a given
// "Language" replaces the value but keeps the first place.
Parameters withLanguage(const Session& session, const Parameters& own);

struct SummaryResult {
    Row summary;              // the one "Resumo" record
    std::vector<Row> charts;  // "Grafico" records in answer order
};

class ClientService {
public:
    static SoapFactory soapFactory;

    explicit ClientService(Session session) : session_(std::move(session)) {}

    // Sends "Trans.Client." + name.
    Task<XmlDocument> call(std::string name, Parameters parameters = {}) const;
    std::string language() const { return sessionLanguage(session_); }

    // The home summary; FormatError("Invalid summary") unless exactly one record.
    Task<SummaryResult> summary() const;

private:
    Session session_;
};

}  // namespace carrimo
