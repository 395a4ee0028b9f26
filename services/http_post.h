// One HTTP POST whose answer is read whole, for the facades that judge the
// answer by rules of their own (profile, ratings). Redirects are never
// followed: a 3xx comes back as it is.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/task.h"

typedef struct _SoupSession SoupSession;
typedef struct _GCancellable GCancellable;

namespace carrimo {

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
};

// Fails with TimeoutError past the limit, ConnectionError when the client
// cannot reach the address or loses the connection (InterruptedError when
// that happens after the whole request went out), and ServiceError
// ("Cancelled") when `closer` is cancelled first. `closer` may be null; the
// exchange keeps its own reference to it and to the client.
Task<HttpReply> postAndRead(SoupSession* client, HttpPost post, GCancellable* closer = nullptr);

}  // namespace carrimo
