#include "services/transport_service.h"

namespace carrimo {

SoapFactory TransportService::soapFactory = defaultSoap;

Task<Session> TransportService::login(std::string userName, std::string password) {
    // The exchange object lives in this frame until the answer is in.
    auto soap = soapFactory();
    co_return co_await soap->login(std::move(userName), std::move(password));
}

}  // namespace carrimo
