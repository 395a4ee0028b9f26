// Sign-in facade: the one operation the sign-in screen calls.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/record.h"
#include "app/task.h"
#include "services/soap_client.h"

namespace carrimo {

class TransportService {
public:
    static SoapFactory soapFactory;
    static Task<Session> login(std::string userName, std::string password);
};

}  // namespace carrimo
