// Every operation this system asks of the carrier's service: the action name,
// the parameters in wire order and what goes into the envelope besides them.
// The facades take their action names from here. The loopback simulator keeps
// its own list of what the service accepts; tests hold this table, and the
// jobs each facade really sends, against it.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace carrimo {

// What the job's Session element carries.
enum class SessionUse {
    None,     // the all-zero GUID: the call is made before there is a session
    Session,  // the session record's "Sessao", or "" when the record has none
};

// Who writes the envelope.
enum class EnvelopeKind {
    Job,  // the common job of CustomerSoap: Action then the parameters
    Own,  // the profile service writes its own job (Action plus a profile element)
};

struct Operation {
    std::string_view action;
    // Every parameter in wire order, "Language" included where it is sent.
    std::span<const std::string_view> parameters;
    SessionUse session;
    EnvelopeKind envelope;
    // Element names of the answer the caller relies on (records or values).
    std::span<const std::string_view> answer;

    bool sendsLanguage() const {
        for (auto p : parameters)
            if (p == "Language") return true;
        return false;
    }
};

namespace catalogue_detail {
using Names = std::string_view;
inline constexpr std::array<Names, 4> loginParams{"Services", "Email", "Password", "CelularId"};
inline constexpr std::array<Names, 10> loginAnswer{"Session", "Entity", "Enterprise", "user",    "Server",
                                                   "Name",    "level",  "Country",    "VatNumber", "Langue"};
inline constexpr std::array<Names, 1> testLoginParams{"Profile"};
inline constexpr std::array<Names, 8> testLoginAnswer{"Session", "Enterprise", "Entity", "level",
                                                      "user",    "Name",       "Server", "Country"};
inline constexpr std::array<Names, 1> languageOnly{"Language"};
inline constexpr std::array<Names, 2> summaryAnswer{"Resumo", "Grafico"};
inline constexpr std::array<Names, 3> historyParams{"Language", "Data_Inicio", "Data_Fim"};
inline constexpr std::array<Names, 2> agendaParams{"Language", "Agenda"};
inline constexpr std::array<Names, 1> agendaAnswer{"Agenda"};
inline constexpr std::array<Names, 1> filesAnswer{"Ficheiro"};
inline constexpr std::array<Names, 7> printAnswer{"Servidor", "Relatorio",      "Empresa", "Documento",
                                                  "Tipo_Documento", "Pais", "Sessao"};
inline constexpr std::array<Names, 1> pedidoAnswer{"Pedido"};
inline constexpr std::array<Names, 2> cancelParams{"Language", "Pedido"};
inline constexpr std::array<Names, 1> combinedAnswer{"Combinado"};
inline constexpr std::array<Names, 10> requestParams{"Combinado",       "Quantidade",       "Quantidade_Fretes",
                                                     "Data_Origem",     "Nome_Origem",      "Nome_Destino",
                                                     "Telefone_Origem", "Telefone_Destino", "Guia_Transporte",
                                                     "Marcar"};
inline constexpr std::array<Names, 12> updateParams{"Pedido",           "Language",        "Combinado",
                                                    "Quantidade",       "Quantidade_Fretes", "Data_Origem",
                                                    "Nome_Origem",      "Nome_Destino",    "Telefone_Origem",
                                                    "Telefone_Destino", "Guia_Transporte", "Marcar"};
inline constexpr std::array<Names, 4> financeParams{"Language", "Data_Inicio", "Data_Fim", "Morada"};
inline constexpr std::array<Names, 1> financeAnswer{"Empresa"};
inline constexpr std::array<Names, 1> addressesAnswer{"Codigo_Morada"};
inline constexpr std::array<Names, 2> printParams{"Language", "Documento"};
inline constexpr std::array<Names, 4> profileAnswer{"Profile", "Name", "CanEdit", "Error"};
}  // namespace catalogue_detail

// Action names, for the facades' call sites.
namespace actions {
inline constexpr std::string_view kLogin = "Entity.User.Login";
inline constexpr std::string_view kTestLogin = "Trans.Test.Login";
// The ClientService family: this prefix followed by the operation name.
inline constexpr std::string_view kClientPrefix = "Trans.Client.";
inline constexpr std::string_view kClientSummary = "Trans.Client.Summary";
inline constexpr std::string_view kClientHistory = "Trans.Client.History";
inline constexpr std::string_view kClientDetail = "Trans.Client.Detail";
inline constexpr std::string_view kClientFiles = "Trans.Client.Files";
inline constexpr std::string_view kClientInvoice = "Trans.Client.Invoice";
inline constexpr std::string_view kClientRequests = "Trans.Client.Requests";
inline constexpr std::string_view kClientCancel = "Trans.Client.Cancel";
inline constexpr std::string_view kClientUpdate = "Trans.Client.Update";
inline constexpr std::string_view kCombined = "Trans.Combined";
inline constexpr std::string_view kRequestSave = "Trans.CustomerRequest.Save";
inline constexpr std::string_view kFinanceStatement = "Trans.Finance.Statement";
inline constexpr std::string_view kFinanceDebt = "Trans.Finance.Debt";
inline constexpr std::string_view kFinanceAddresses = "Trans.Finance.Addresses";
inline constexpr std::string_view kFinancePrint = "Trans.Finance.Print";
inline constexpr std::string_view kProfileRead = "Trans.Profile.Read";
inline constexpr std::string_view kProfileSave = "Trans.Profile.Save";
}  // namespace actions

inline constexpr std::array<Operation, 18> kCatalogue{{
    {actions::kLogin, catalogue_detail::loginParams, SessionUse::None, EnvelopeKind::Job,
     catalogue_detail::loginAnswer},
    {actions::kTestLogin, catalogue_detail::testLoginParams, SessionUse::None, EnvelopeKind::Job,
     catalogue_detail::testLoginAnswer},
    {actions::kClientSummary, catalogue_detail::languageOnly, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::summaryAnswer},
    {actions::kClientHistory, catalogue_detail::historyParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::agendaAnswer},
    {actions::kClientDetail, catalogue_detail::agendaParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::agendaAnswer},
    {actions::kClientFiles, catalogue_detail::agendaParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::filesAnswer},
    {actions::kClientInvoice, catalogue_detail::agendaParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::printAnswer},
    {actions::kClientRequests, catalogue_detail::languageOnly, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::pedidoAnswer},
    {actions::kClientCancel, catalogue_detail::cancelParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::pedidoAnswer},
    {actions::kCombined, catalogue_detail::languageOnly, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::combinedAnswer},
    {actions::kRequestSave, catalogue_detail::requestParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::pedidoAnswer},
    {actions::kClientUpdate, catalogue_detail::updateParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::pedidoAnswer},
    {actions::kFinanceStatement, catalogue_detail::financeParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::financeAnswer},
    {actions::kFinanceDebt, catalogue_detail::financeParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::financeAnswer},
    {actions::kFinanceAddresses, catalogue_detail::languageOnly, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::addressesAnswer},
    {actions::kFinancePrint, catalogue_detail::printParams, SessionUse::Session, EnvelopeKind::Job,
     catalogue_detail::printAnswer},
    {actions::kProfileRead, {}, SessionUse::Session, EnvelopeKind::Own, catalogue_detail::profileAnswer},
    {actions::kProfileSave, {}, SessionUse::Session, EnvelopeKind::Own, catalogue_detail::profileAnswer},
}};

// The operation of an action name, or nullptr for an action this system never sends.
const Operation* findOperation(std::string_view action);

// Whether the action only reads (sent again, it changes nothing): what a
// list, a detail or a print address asks. Sign-in and every action that
// saves, cancels or proposes do not; neither does an action not catalogued.
bool onlyReads(std::string_view action);

// The operation's parameters after the leading "Language": what a facade
// passes to ClientService::call (which puts "Language" first itself).
std::span<const std::string_view> ownParameters(const Operation& operation);

}  // namespace carrimo
