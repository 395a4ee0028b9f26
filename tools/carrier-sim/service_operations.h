// What the carrier's service accepts, written down on the service's side: every
// action, its parameters in wire order and the answer elements its callers
// read. The simulator checks each job against this table, and a test holds
// the client's own catalogue against it, so neither side can drift alone.
#pragma once

#include <string_view>
#include <vector>

namespace carrimo::sim {

struct ServiceOperation {
    std::string_view action;
    // In wire order. Empty for the profile actions, whose job is written by
    // the profile service itself (its own element layout).
    std::vector<std::string_view> parameters;
    // Sent before there is a session: the all-zero GUID.
    bool beforeSignIn = false;
    bool ownEnvelope = false;
    // Element names of the answer the caller relies on.
    std::vector<std::string_view> answer;
};

inline const std::vector<ServiceOperation>& serviceOperations() {
    static const std::vector<std::string_view> kRequestFields = {
        "Combinado",   "Quantidade",      "Quantidade_Fretes", "Data_Origem",     "Nome_Origem",
        "Nome_Destino", "Telefone_Origem", "Telefone_Destino",  "Guia_Transporte", "Marcar"};
    static const std::vector<std::string_view> kUpdateFields = [] {
        std::vector<std::string_view> v = {"Pedido", "Language"};
        v.insert(v.end(), kRequestFields.begin(), kRequestFields.end());
        return v;
    }();
    static const std::vector<std::string_view> kPrintValues = {"Servidor", "Relatorio", "Empresa", "Documento",
                                                               "Tipo_Documento", "Pais", "Sessao"};
    static const std::vector<ServiceOperation> kOperations = {
        {"Entity.User.Login",
         {"Services", "Email", "Password", "CelularId"},
         true,
         false,
         {"Session", "Entity", "Enterprise", "user", "Server", "Name", "level", "Country", "VatNumber", "Langue"}},
        {"Trans.Test.Login",
         {"Profile"},
         true,
         false,
         {"Session", "Enterprise", "Entity", "level", "user", "Name", "Server", "Country"}},
        {"Trans.Client.Summary", {"Language"}, false, false, {"Resumo", "Grafico"}},
        {"Trans.Client.History", {"Language", "Data_Inicio", "Data_Fim"}, false, false, {"Agenda"}},
        {"Trans.Client.Detail", {"Language", "Agenda"}, false, false, {"Agenda"}},
        {"Trans.Client.Files", {"Language", "Agenda"}, false, false, {"Ficheiro"}},
        {"Trans.Client.Invoice", {"Language", "Agenda"}, false, false, kPrintValues},
        {"Trans.Client.Requests", {"Language"}, false, false, {"Pedido"}},
        {"Trans.Client.Cancel", {"Language", "Pedido"}, false, false, {"Pedido"}},
        {"Trans.Combined", {"Language"}, false, false, {"Combinado"}},
        {"Trans.CustomerRequest.Save", kRequestFields, false, false, {"Pedido"}},
        {"Trans.Client.Update", kUpdateFields, false, false, {"Pedido"}},
        {"Trans.Finance.Statement", {"Language", "Data_Inicio", "Data_Fim", "Morada"}, false, false, {"Empresa"}},
        {"Trans.Finance.Debt", {"Language", "Data_Inicio", "Data_Fim", "Morada"}, false, false, {"Empresa"}},
        {"Trans.Finance.Addresses", {"Language"}, false, false, {"Codigo_Morada"}},
        {"Trans.Finance.Print", {"Language", "Documento"}, false, false, kPrintValues},
        {"Trans.Profile.Read", {}, false, true, {"Profile", "Name", "CanEdit", "Error"}},
        {"Trans.Profile.Save", {}, false, true, {"Profile", "Name", "CanEdit", "Error"}},
    };
    return kOperations;
}

// The operation of an action name, or nullptr for one the service does not know.
inline const ServiceOperation* findServiceOperation(std::string_view action) {
    for (const auto& op : serviceOperations())
        if (op.action == action) return &op;
    return nullptr;
}

}  // namespace carrimo::sim
