// What every reading of an assistant answer keeps, for the stream targets:
// documents trimmed, never empty, never twice. A broken rule aborts.
#pragma once

#include <cstdlib>
#include <string>
#include <unordered_set>

#include "services/soap_client.h"
#include "services/zelvia_service.h"

namespace carrimo::fuzzing {

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline void checkAnswer(const ZelviaAnswer& answer) {
    std::unordered_set<std::string> seen;
    for (const auto& d : answer.documents) {
        check(!d.url.empty() && trimmed(d.url) == d.url);
        check(seen.insert(d.url).second);
    }
}

}  // namespace carrimo::fuzzing
