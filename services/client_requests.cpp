// The requests lists' two operations of the "Trans.Client." family.
#include "app/errors.h"
#include "services/client_service.h"

namespace carrimo {

namespace {
Task<std::vector<Row>> readRequests(Task<XmlDocument> answer) {
    XmlDocument doc = co_await answer;
    co_return CustomerSoap::rows(*doc, "Pedido");
}

Task<void> readCancel(Task<XmlDocument> answer, std::string pedido) {
    XmlDocument doc = co_await answer;
    // Textual: "0123" does not confirm 123.
    if (CustomerSoap::value(*doc, "Pedido") != pedido) throw FormatError(kCancelNotConfirmed);
}
}  // namespace

Task<std::vector<Row>> ClientService::requests() const { return readRequests(call("Requests")); }

Task<void> ClientService::cancel(std::string pedido) const {
    auto answer = call("Cancel", {{"Pedido", pedido}});
    return readCancel(std::move(answer), std::move(pedido));
}

}  // namespace carrimo
