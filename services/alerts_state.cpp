/*
 * Saves and reloads the alert state as lines of tab-separated fields, one file per user and
 * address. alertStateText writes the format and parseAlertState checks it strictly, so the two
 * must change together; one line out of place costs the whole file, not just that line. A hash of
 * the service address is held inside each file and in the folder's marker. keepAlertStatesOf
 * should run before loading, because it deletes what was saved for another address.
 */
#include "services/alerts_state.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <fstream>

namespace carrimo {

namespace {

// Matched whole, newline included. Changing it makes every file already written refused, as if
// nothing had been saved.
constexpr std::string_view kHeader = "carrimo-alerts 1\n";

// Fields of one line, split at tabs; false when a line has another count.
template <std::size_t N>
bool fields(std::string_view line, std::array<std::string_view, N>& out) {
    std::size_t n = 0;
    while (true) {
        auto tab = line.find('\t');
        // Checked before storing, so a field too many fails instead of writing past the array.
        // Empty fields count: a line ending in a tab has an empty last field.
        if (n == N) return false;
        out[n++] = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return n == N;
}

// A field written by us: bounded, no control character.
bool plainField(std::string_view text, std::size_t limit) {
    // Mirrors what bounded() leaves in a text. Bytes of 0x80 and above pass, so accented letters
    // are accepted.
    if (text.size() > limit) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool readTime(std::string_view text, std::int64_t& out) {
    // The largest 64-bit time has 19 digits. Some 19-digit numbers are still too large, and
    // from_chars reports those as an error. Signs are refused by the digit check.
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool readFlags(std::string_view text, KnownTransport& t) {
    for (char c : text) {
        bool* flag = c == 'i' ? &t.invoice : c == 'f' ? &t.filesRead : c == 'p' ? &t.proof : nullptr;
        // `t` must arrive with its flags off, since a flag already set is taken for a repeated
        // letter: "if" sets two flags, "ii" is refused.
        if (!flag || *flag) return false;  // unknown or repeated
        *flag = true;
    }
    return true;
}

}  // namespace

std::string alertStateText(const AlertState& state, std::string_view service) {
    std::string out(kHeader);
    out += "service\t";
    out += service;
    out += '\n';
    // Nothing is escaped, so this relies on numbers and statuses holding no tab or newline. A
    // completed transport 1234 with an invoice and its list read gives the fields t, 1234,
    // completed and "if".
    for (const auto& [agenda, t] : state.known) {
        out += "t\t" + agenda + '\t' + t.status + '\t';
        if (t.invoice) out += 'i';
        if (t.filesRead) out += 'f';
        if (t.proof) out += 'p';
        out += '\n';
    }
    // Written in list order, which the reader restores; addUnseen needs it to know which changes
    // are oldest.
    for (const auto& c : state.unseen)
        out += "c\t" + std::string(alertKindName(c.kind)) + '\t' + c.agenda + '\t' + std::to_string(c.at) + '\t' +
               c.from + '\t' + c.to + '\n';
    return out;
}

std::optional<AlertState> parseAlertState(std::string_view text, std::string_view service, std::size_t limit) {
    if (text.size() > limit || !text.starts_with(kHeader)) return std::nullopt;
    text.remove_prefix(kHeader.size());
    AlertState state;
    bool serviceSeen = false;
    while (!text.empty()) {
        auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // a cut file
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // The service line must come straight after the header, so no entry is read before the
        // address hash has matched.
        if (!serviceSeen) {
            std::array<std::string_view, 2> f;
            if (!fields(line, f) || f[0] != "service" || f[1] != service) return std::nullopt;
            serviceSeen = true;
        } else if (line.starts_with("t\t")) {
            std::array<std::string_view, 4> f;
            if (!fields(line, f) || f[1].empty() || !plainField(f[1], kMaxAgendaBytes) ||
                !plainField(f[2], kMaxStatusBytes))
                return std::nullopt;
            KnownTransport t{.status = std::string(f[2])};
            if (!readFlags(f[3], t)) return std::nullopt;
            // The writer takes its entries from a map, so a number that appears twice cannot come
            // from it.
            if (!state.known.emplace(std::string(f[1]), std::move(t)).second) return std::nullopt;
        } else if (line.starts_with("c\t")) {
            std::array<std::string_view, 6> f;
            if (!fields(line, f)) return std::nullopt;
            auto kind = alertKindNamed(f[1]);
            // The fallback kind only fills the struct; an unknown name is refused by the `!kind`
            // test just below. The from and to fields may be empty, as they are for invoice
            // changes.
            AlertChange c{.kind = kind.value_or(AlertKind::Status)};
            if (!kind || f[2].empty() || !plainField(f[2], kMaxAgendaBytes) || !readTime(f[3], c.at) ||
                !plainField(f[4], kMaxStatusBytes) || !plainField(f[5], kMaxStatusBytes) ||
                state.unseen.size() >= kMaxUnseenChanges)
                return std::nullopt;
            c.agenda = f[2];
            c.from = f[4];
            c.to = f[5];
            state.unseen.push_back(std::move(c));
        } else {
            return std::nullopt;
        }
    }
    // A text that holds just the header gets here without a service line.
    if (!serviceSeen) return std::nullopt;
    return state;
}

std::string alertServiceHash(std::string_view address) {
    // GLib allocates the digest text, so it is copied and then released with g_free.
    gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(address.data()),
                                             address.size());
    std::string out(hex);
    g_free(hex);
    return out;
}

std::string alertStateFolder() {
    const char* state = g_getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored as if unset; otherwise the folder would depend on the
    // working directory.
    gchar* folder = state && g_path_is_absolute(state)
                        ? g_build_filename(state, "carrimo", "alerts", nullptr)
                        : g_build_filename(g_get_home_dir(), ".local", "state", "carrimo", "alerts", nullptr);
    std::string out(folder);
    g_free(folder);
    return out;
}

std::string alertStatePath(const std::string& folder, std::string_view user, std::string_view address) {
    // The name says neither the user nor the address.
    std::string key(user);
    // The separator keeps different pairs apart: without it, user "ab" with address "c" would hash
    // like "a" with "bc".
    key += '\n';
    key += address;
    gchar* path = g_build_filename(folder.c_str(), (alertServiceHash(key) + ".state").c_str(), nullptr);
    std::string out(path);
    g_free(path);
    return out;
}

std::optional<AlertState> loadAlertState(const std::string& path, std::string_view address, std::size_t limit) {
    GStatBuf info;
    // lstat does not follow links, so a symbolic link fails the regular file test.
    if (g_lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > limit)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than allowed, so that an oversized file shows up as a text longer than
    // `limit`, not as one cut to fit.
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));  // a file that grew meanwhile fails the limit
    return parseAlertState(text, alertServiceHash(address), limit);
}

bool saveAlertState(const std::string& path, const AlertState& state, std::string_view address) {
    gchar* folder = g_path_get_dirname(path.c_str());
    // Succeeds when the folder already exists; the mode applies only to folders created here.
    const bool made = g_mkdir_with_parents(folder, 0700) == 0;
    g_free(folder);
    if (!made) return false;
    const std::string text = alertStateText(state, alertServiceHash(address));
    GError* error = nullptr;
    const bool saved = g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error);
    if (error) g_error_free(error);
    return saved;
}

void removeAlertState(const std::string& path) { g_unlink(path.c_str()); }

void removeAlertStates(const std::string& folder) {
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (!dir) return;
    while (const gchar* name = g_dir_read_name(dir)) {
        // The suffix test leaves the "service" marker in place for keepAlertStatesOf.
        if (!g_str_has_suffix(name, ".state")) continue;
        gchar* path = g_build_filename(folder.c_str(), name, nullptr);
        g_unlink(path);
        g_free(path);
    }
    g_dir_close(dir);
}

void keepAlertStatesOf(const std::string& folder, std::string_view address) {
    const std::string hash = alertServiceHash(address);
    gchar* marker = g_build_filename(folder.c_str(), "service", nullptr);
    std::string known;
    {
        std::ifstream in(marker, std::ios::binary);
        // One byte more than the hash, so a longer marker does not pass as equal. Reading a marker
        // of the right length therefore ends in a failed stream, and gcount gives the real size; a
        // missing marker gives 0 and so counts as another address.
        known.resize(hash.size() + 1);
        in.read(known.data(), static_cast<std::streamsize>(known.size()));
        known.resize(in ? known.size() : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    if (known != hash) {
        // The files go before the marker is rewritten. If the run stops in between, or the write
        // fails, the marker still differs and the next call clears the folder again.
        removeAlertStates(folder);
        if (g_mkdir_with_parents(folder.c_str(), 0700) == 0)
            g_file_set_contents_full(marker, hash.data(), static_cast<gssize>(hash.size()),
                                     G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr);
    }
    g_free(marker);
}

}  // namespace carrimo
