#include "services/test_session.h"

#include <glib.h>

#include "app/errors.h"
#include "services/catalogue.h"
#include "services/soap_client.h"

namespace carrimo {

// Walks the text once with a single index, wanting a hyphen before each group but the first. Hex
// digits of either case pass; braces or surrounding blanks do not.
bool isSessionGuid(std::string_view text) {
    static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
    std::size_t i = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        if (g > 0) {
            if (i >= text.size() || text[i] != '-') return false;
            ++i;
        }
        for (std::size_t k = 0; k < kGroups[g]; ++k, ++i)
            if (i >= text.size() || !g_ascii_isxdigit(text[i])) return false;
    }
    // The groups and hyphens take 36 characters; a 37th leaves i short of the size and fails.
    return i == text.size();
}

// The placeholder sent by a call made without a session is refused, so an answer that merely
// echoes it is no sign-in.
bool isValidSession(std::string_view text) { return isSessionGuid(text) && text != kNoSession; }

// Judges the digits without converting them, so a long number cannot overflow. "+007" passes;
// "000", "1.5" and "" fail.
bool isPositiveWholeNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') return false;  // negative, or "-0": not above 0 either way
        text.remove_prefix(1);
    }
    // Catches a lone "+" as well, since its sign is already removed.
    if (text.empty()) return false;
    bool nonZero = false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

Task<Session> CustomerSoap::login(std::string userName, SecretText password) const {
    // Built in place, without a list of temporaries or a growing array that
    // would leave copies of the password behind; call() wipes the values.
    Parameters parameters;
    parameters.reserve(4);
    parameters.emplace_back("Services", "CarrimoApp");
    parameters.emplace_back("Email", userName);
    parameters.emplace_back("Password", password.text());
    parameters.emplace_back("CelularId", "Mobile");
    XmlDocument doc = co_await call(std::string(actions::kLogin), std::move(parameters));
    const auto field = [&](std::string_view name) { return value(*doc, name); };
    const std::string session = field("Session"), entity = field("Entity"), enterprise = field("Enterprise");
    if (!isValidSession(session) || !isPositiveWholeNumber(entity) || enterprise.empty() || enterprise == "?")
        throw ServiceError(kInvalidSignIn);
    const std::string langue = field("Langue");
    // Built before co_return: GCC 12 miscompiles braced pairs there.
    Session record;
    record.set("Sessao", session);
    record.set("Entity", entity);
    record.set("User", field("user"));
    record.set("Email", trimmed(userName));
    record.set("Empresa", enterprise);
    record.set("Server", field("Server"));
    record.set("Name", field("Name"));
    record.set("Level", field("level"));
    record.set("Country", field("Country"));
    record.set("VatNumber", field("VatNumber"));
    record.set("Lingua", languageCode(langue.empty() ? "PT" : langue));
    co_return record;
}

SoapFactory TestAccess::soapFactory = defaultSoap;

namespace {

// The enterprise matches in either case, but the level is compared as text, so "07" fails.
bool confirmsTestSession(const Answer& doc) {
    const std::string enterprise = CustomerSoap::value(doc, "Enterprise");
    std::string lowered(enterprise);
    for (auto& c : lowered) c = g_ascii_tolower(c);
    return lowered == "x" && isPositiveWholeNumber(CustomerSoap::value(doc, "Entity")) &&
           CustomerSoap::value(doc, "level") == "7" && isValidSession(CustomerSoap::value(doc, "Session"));
}

}  // namespace

Task<Session> TestAccess::open(std::string lingua) {
    // Tested before the client is made, so no test job goes to another address.
    if (!apiSelected || ApiEndpoint::current() != ApiEndpoint::testAddress()) throw FormatError(kTestApiNotSelected);
    auto soap = soapFactory();
    Parameters parameters;
    parameters.emplace_back("Profile", "Client");
    XmlDocument doc = co_await soap->call(std::string(actions::kTestLogin), std::move(parameters));
    if (!confirmsTestSession(*doc)) throw FormatError(kTestSessionNotConfirmed);
    const auto field = [&](std::string_view name) { return CustomerSoap::value(*doc, name); };
    Session record;
    record.set("Sessao", field("Session"));
    record.set("User", field("user"));
    record.set("Name", field("Name"));
    record.set("Empresa", "x");
    record.set("Entity", field("Entity"));
    record.set("Server", field("Server"));
    record.set("Level", field("level"));
    record.set("Country", field("Country"));
    // The language is the caller's, stored as given; login takes it from the answer.
    record.set("Lingua", lingua);
    record.set("Test", "1");
    record.set("Partner", "0");
    co_return record;
}

}  // namespace carrimo
