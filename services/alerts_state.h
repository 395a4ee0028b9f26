// What the alerts last knew, kept between runs: one file per user and service
// address in the user's state folder, holding only statuses and flags (no
// names, places or amounts) and the changes not seen yet. The file is read
// back as outside input: bounded in size and refused whole when anything in
// it is out of place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/alerts_rules.h"

namespace carrimo {

struct AlertState {
    KnownTransports known;
    std::vector<AlertChange> unseen;
    bool operator==(const AlertState&) const = default;
};

// The largest state file read back (far above 100,000 transports).
inline constexpr std::size_t kMaxAlertStateBytes = 8 * 1024 * 1024;

// The state as text, for the service whose address hashes to `service`.
std::string alertStateText(const AlertState& state, std::string_view service);
// The state a text holds, or nothing when it is longer than `limit`, belongs
// to another service or is not exactly what alertStateText writes. Linear in
// the text's length.
std::optional<AlertState> parseAlertState(std::string_view text, std::string_view service,
                                          std::size_t limit = kMaxAlertStateBytes);

// A service address as the file names it: its SHA-256, in hexadecimal.
std::string alertServiceHash(std::string_view address);

// The folder of the state files: $XDG_STATE_HOME (when absolute) or
// ~/.local/state, then "carrimo/alerts".
std::string alertStateFolder();
// The file of a user at a service address, inside `folder`.
std::string alertStatePath(const std::string& folder, std::string_view user, std::string_view address);

// Reads a state file; nothing when it is missing, not a plain file, too large,
// or refused by parseAlertState.
std::optional<AlertState> loadAlertState(const std::string& path, std::string_view address,
                                         std::size_t limit = kMaxAlertStateBytes);
// Writes a state file atomically (a new file renamed over the old one) with
// mode 0600, its folder 0700. False when it could not be written.
bool saveAlertState(const std::string& path, const AlertState& state, std::string_view address);
// Removes one user's file; every file of the folder (when the service address changes).
void removeAlertState(const std::string& path);
void removeAlertStates(const std::string& folder);
// Keeps the folder to one service: when the address differs from the one the
// folder last served (its "service" file), every state file goes first.
void keepAlertStatesOf(const std::string& folder, std::string_view address);

}  // namespace carrimo
