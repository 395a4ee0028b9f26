// Any answer body to a rating, judged as the feedback call judges it: it is
// recorded, or fails with one of the call's own messages or a service text,
// which is never blank and comes trimmed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/soap_client.h"
#include "services/zelvia_service.h"

using namespace carrimo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        judgeZelviaFeedback(200, body);
    } catch (const ZelviaException& e) {
        const std::string message = e.message();
        if (message.empty() || trimmed(message) != message) std::abort();
    }
    return 0;
}
