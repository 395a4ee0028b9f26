// One HTTP POST whose answer is read whole (the SOAP exchange, and the
// facades that judge the answer by rules of their own: profile, ratings),
// up to a size limit. Redirects are never followed: a 3xx comes back as it is.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/task.h"

typedef struct _SoupSession SoupSession;
typedef struct _GCancellable GCancellable;

namespace carrimo {

// The largest answer body read: far above any real answer (a year of
// transports is a few megabytes), low enough that a hostile one cannot take
// the memory of the machine.
inline constexpr std::size_t kAnswerBodyLimit = 32u * 1024 * 1024;

struct HttpReply {
    unsigned status = 0;
    std::string contentType;  // "" when the answer names none
    std::string body;
};

struct HttpPost {
    std::string uri;
    std::string contentType;
    std::string body;  // zeroed by the exchange once the client has sent it
    std::vector<std::pair<std::string, std::string>> headers;
    // Limit on the whole exchange, up to the last byte of the answer.
    std::chrono::milliseconds timeLimit{30000};
    // Limit on the answer body in bytes, checked as it arrives (and at once
    // against a Content-Length that names more).
    std::size_t bodyLimit = kAnswerBodyLimit;
    // The GLib priority of the exchange's steps on the main loop (0: the
    // default). A background read takes an idle one, so input and drawing go first.
    int priority = 0;
    // A read, safe to send twice: it may go over a connection kept from an
    // earlier exchange (the client sends it again, once, when such a
    // connection turns out closed). Otherwise each POST opens a connection
    // of its own, as the client does for any request that may change things.
    bool idempotent = false;
};

// Fails with FormatError(kInvalidAnswer) for a body over the size limit,
// TimeoutError past the time limit, ConnectionError when the client
// cannot reach the address or loses the connection (InterruptedError when
// that happens after the whole request went out), and ServiceError
// ("Cancelled") when `closer` is cancelled first. `closer` may be null; the
// exchange keeps its own reference to it and to the client.
Task<HttpReply> postAndRead(SoupSession* client, HttpPost post, GCancellable* closer = nullptr);

}  // namespace carrimo
