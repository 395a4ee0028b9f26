// The alerts' state file, read back from the user's state folder: anything
// in it is refused or read into a state that writes back to the same state,
// within the limits on its size.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/alerts_state.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto state = parseAlertState(text, "abc", 1 << 16);
    if (!state) return 0;
    check(size <= (1 << 16));
    check(state->unseen.size() <= kMaxUnseenChanges);
    for (const auto& [agenda, known] : state->known)
        check(!agenda.empty() && agenda.size() <= kMaxAgendaBytes && known.status.size() <= kMaxStatusBytes);
    check(parseAlertState(alertStateText(*state, "abc"), "abc") == state);
    check(!parseAlertState(alertStateText(*state, "abc"), "abd"));
    return 0;
}
