// The rules of the alerts, without any widget or file: what counts as a
// change between what was last known of the transports and a new read, the
// summary of a round, the list of changes the user has not seen yet, and
// when the next round runs.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "services/calendar_date.h"

namespace carrimo {

// Kinds of change, in the order the summary names them and the settings list them.
enum class AlertKind { Delivered, Status, Appeared, Left, Invoice, Proof };
inline constexpr std::array<AlertKind, 6> kAlertKinds{AlertKind::Delivered, AlertKind::Status,
                                                      AlertKind::Appeared,  AlertKind::Left,
                                                      AlertKind::Invoice,   AlertKind::Proof};

// The kind's name in the state file and the settings ("delivered", "status",
// "appeared", "left", "invoice", "proof"), and back.
std::string_view alertKindName(AlertKind kind);
std::optional<AlertKind> alertKindNamed(std::string_view name);

// What is kept of a transport between rounds: only its status and flags.
struct KnownTransport {
    std::string status{};    // statusIdentity of the last read
    bool invoice = false;    // an invoice was available
    bool filesRead = false;  // its file list was read once after it was completed
    bool proof = false;      // that file list held a file
    bool operator==(const KnownTransport&) const = default;
};
// By transport number ("Agenda").
using KnownTransports = std::map<std::string, KnownTransport>;

struct AlertChange {
    AlertKind kind = AlertKind::Status;
    std::string agenda{};
    std::string from{};   // status changes: the status identities before and after
    std::string to{};
    std::int64_t at = 0;  // when the round saw it (seconds since the epoch)
    bool operator==(const AlertChange&) const = default;
};

// The longest status identity and transport number kept; longer texts are cut
// (at a character boundary) so that the state file stays bounded.
inline constexpr std::size_t kMaxStatusBytes = 64;
inline constexpr std::size_t kMaxAgendaBytes = 40;

// A transport's status as compared between rounds: the vocabulary's key of its
// "Estado_Descricao" ("FINALIZADO" and "Concluído" are both "completed");
// outside the vocabulary the normalized description, or else the trimmed
// "Estado". Control characters read as spaces.
std::string statusIdentity(const Row& row);
// Whether a status identity is the one of a delivered or finished transport.
bool isCompleted(std::string_view status);

// An invoice is available to a full-access user ("Level" exactly "7") when
// "Documento_Cliente" reads as a whole number above zero.
bool invoiceAvailable(std::string_view level, const Row& row);

// File lists read in one round at most; the others wait for the next.
inline constexpr std::size_t kMaxFileReadsPerRound = 20;

struct ReadComparison {
    KnownTransports known;                 // what is known after this read
    std::vector<AlertChange> changes;      // in the read's order; transports that left last
    std::vector<std::string> filesToRead;  // completed transports whose file list is still unread
};

// Compares a read with what was known. Without anything known (the user's first
// sign-in) the read is the baseline: no changes, and no file list to read.
ReadComparison compareRead(const std::optional<KnownTransports>& before, const std::vector<Row>& rows,
                           std::string_view level, std::int64_t now);

// The same comparison a row at a time, so that a caller can let other work
// run between rows: add every row of the read in order, then finish.
class ReadComparer {
public:
    ReadComparer(const std::optional<KnownTransports>& before, std::string_view level, std::int64_t now)
        : before_(before), level_(level), now_(now) {}
    void add(const Row& row);
    ReadComparison finish() &&;

private:
    const std::optional<KnownTransports>& before_;
    std::string level_;
    std::int64_t now_;
    ReadComparison out_;
};

// Records the file list of a transport read after it was completed: a
// "proof of delivery" change when it holds a file and none was known.
std::optional<AlertChange> applyFileList(KnownTransports& known, const std::string& agenda, std::size_t files,
                                         std::int64_t now);

// The summary of a round in a language: a part per kind with changes, in kind
// order, joined by ", " ("3 transports delivered, 1 invoice available"); empty
// without changes.
std::string alertSummary(const std::vector<AlertChange>& changes, std::string_view lingua);

// Whether a count takes the singular form of the summary's parts. Every table
// language but Irish has one form for exactly one and another for every other
// count above zero; the Irish parts are written to read right with any count.
bool singularCount(std::size_t n);

// The changes not seen yet, bounded: a change of the same kind and transport
// replaces the older one (a status change keeps where it started and drops
// out when it went back there); beyond `limit` the oldest go.
inline constexpr std::size_t kMaxUnseenChanges = 1000;
void addUnseen(std::vector<AlertChange>& unseen, const std::vector<AlertChange>& fresh,
               std::size_t limit = kMaxUnseenChanges);

// The list's groups: one per kind with changes, the group with the newest
// change first, each newest first (ties keep the order they were seen in).
struct AlertGroup {
    AlertKind kind;
    std::vector<AlertChange> changes;
};
std::vector<AlertGroup> groupedChanges(const std::vector<AlertChange>& unseen);

// Which kinds are told, as the settings keep them: kind names joined by ","
// (unknown names are left out), and back.
using AlertKindSet = std::array<bool, kAlertKinds.size()>;
inline constexpr AlertKindSet kAllAlertKinds{true, true, true, true, true, true};
AlertKindSet alertKindsFrom(std::string_view text);
std::string alertKindsText(const AlertKindSet& kinds);

// The interval between rounds, in minutes: the setting, 5 by default, never
// below 2 nor above 120.
inline constexpr int kDefaultAlertMinutes = 5;
inline constexpr int kMinAlertMinutes = 2;
inline constexpr int kMaxAlertMinutes = 120;
int alertMinutes(std::optional<int> setting);

// The wait before the next round after `failures` failed rounds in a row: the
// interval, doubled per failure, at most an hour (or the interval, when longer).
std::chrono::seconds alertDelay(int minutes, int failures);

// A round's read window: 30 days back to 30 days ahead of a day, as isoDate texts.
struct AlertWindow {
    std::string start;
    std::string end;
};
AlertWindow alertWindow(const CalendarDate& day);

}  // namespace carrimo
