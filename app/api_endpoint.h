// The process-wide current service address and the test-address flag.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/record.h"
#include "app/task.h"

namespace carrimo {

class CustomerSoap;

class ApiEndpoint {
public:
    // Normalised address text, or FormatError("API").
    static std::string parse(std::string_view text, bool https = true);

    static const std::string& current();
    // Notifies every listener after the change, unless the text is unchanged.
    static void setCurrent(const std::string& uri);

    using Listener = std::function<void()>;
    static int subscribe(Listener listener);
    static void unsubscribe(int id);

    static std::string defaultAddress();
    static std::string testAddress();
    // Host of the default address alone: the default "server" setting.
    static std::string defaultHost();

    // Tests only: back to the start value, listeners kept.
    static void resetForTests();
    // Tests only: loopback addresses in place of the built-in ones (current
    // becomes the new default).
    static void setAddressesForTests(std::string defaultAddress, std::string testAddress);
};

// Test sign-in. The flag lives here because settings read it; the operation
// itself is implemented with the service access.
class TestAccess {
public:
    static inline bool apiSelected = false;
    static Task<Session> open(std::string lingua);
    static std::function<std::unique_ptr<CustomerSoap>()> soapFactory;
};

}  // namespace carrimo
