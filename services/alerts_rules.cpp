/*
 * Works out alerts from reads of transport rows. Rows go one by one through ReadComparer, which
 * builds a new known map beside the old one while it collects changes and the file lists to fetch;
 * applyFileList then updates that new map once a list has been read. addUnseen folds a round's
 * changes into a pending list kept oldest first, an order its trimming relies on. Every row must
 * be added before finish, which reports whatever is absent from the new map as Left.
 */
#include "services/alerts_rules.h"

#include <algorithm>
#include <set>

#include "services/whole_number.h"
#include "texts/alert_texts.h"
#include "texts/status_texts.h"

namespace carrimo {

namespace {

// Indexed by the enum's value, so the order must match both AlertKind and kAlertKinds. The names
// are also written to the state file: after a rename, a saved change with the old name makes the
// whole file refused.
constexpr std::array<std::string_view, 6> kKindNames{"delivered", "status", "appeared", "left", "invoice", "proof"};

// Cuts a text to at most `limit` bytes without splitting a UTF-8 character,
// control characters read as spaces.
std::string bounded(std::string_view text, std::size_t limit) {
    if (text.size() > limit) {
        // text[end] is the first byte dropped. While it is a continuation byte the cut lies inside
        // a character, so it moves back to that character's lead byte: "abé" (4 bytes) with limit
        // 3 becomes "ab".
        std::size_t end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text = text.substr(0, end);
    }
    std::string out(text);
    // Tabs and newlines separate fields and lines in the state file, so none may survive here.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Without a default label, compilers that warn about unhandled enumerators point here when a kind
// is added; until it gets a case it would read as proof.
AlertTexts::Key oneKey(AlertKind kind) {
    switch (kind) {
        case AlertKind::Delivered: return "delivered1";
        case AlertKind::Status: return "status1";
        case AlertKind::Appeared: return "appeared1";
        case AlertKind::Left: return "left1";
        case AlertKind::Invoice: return "invoice1";
        case AlertKind::Proof: break;
    }
    return "proof1";
}

AlertTexts::Key manyKey(AlertKind kind) {
    switch (kind) {
        case AlertKind::Delivered: return "deliveredN";
        case AlertKind::Status: return "statusN";
        case AlertKind::Appeared: return "appearedN";
        case AlertKind::Left: return "leftN";
        case AlertKind::Invoice: return "invoiceN";
        case AlertKind::Proof: break;
    }
    return "proofN";
}

// The two kinds differ only in where the status ended up, so addUnseen treats them as one running
// status change.
bool isStatusKind(AlertKind kind) { return kind == AlertKind::Delivered || kind == AlertKind::Status; }

}  // namespace

std::string_view alertKindName(AlertKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// The match is exact: another case or a space around the name gives nothing.
std::optional<AlertKind> alertKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) return kAlertKinds[i];
    return std::nullopt;
}

std::string statusIdentity(const Row& row) {
    std::string_view description = row.view("Estado_Descricao");
    if (auto key = StatusTexts::keyOf(description)) return std::string(*key);
    std::string normalized = StatusTexts::normalized(description);
    // Cut before comparing rather than when saving, so an identity loaded from the file equals the
    // one a new read gives.
    if (!normalized.empty()) return bounded(normalized, kMaxStatusBytes);
    return bounded(trimmedAscii(row.view("Estado")), kMaxStatusBytes);
}

bool isCompleted(std::string_view status) { return status == "completed"; }

bool invoiceAvailable(std::string_view level, const Row& row) {
    return level == "7" && wholeNumberSign(row.view("Documento_Cliente")) == 1;
}

// before_ is a reference, so the caller's map must stay alive and unchanged from construction
// until finish.
void ReadComparer::add(const Row& row) {
    const bool baseline = !before_.has_value();
    std::string agenda = bounded(trimmedAscii(row.view("Agenda")), kMaxAgendaBytes);
    if (agenda.empty() || out_.known.count(agenda)) return;  // the first row of a number counts
    KnownTransport seen{.status = statusIdentity(row), .invoice = invoiceAvailable(level_, row)};
    const KnownTransport* was = nullptr;
    if (!baseline) {
        auto it = before_->find(agenda);
        if (it != before_->end()) was = &it->second;
    }
    if (baseline) {
        // What is already there at the first sign-in is not news, nor are the
        // files of what was finished by then; what finishes later is.
        seen.filesRead = isCompleted(seen.status);
    } else if (!was) {
        // A transport first seen already completed gives only this change, not a Delivered one as
        // well. Its filesRead is still false, so its file list is queued below.
        out_.changes.push_back({.kind = AlertKind::Appeared, .agenda = agenda, .to = seen.status, .at = now_});
    } else {
        // A row tells neither flag, so both come from the last round. Without this the file list
        // would be read again every round and the same proof told again.
        seen.filesRead = was->filesRead;
        seen.proof = was->proof;
        if (was->status != seen.status)
            out_.changes.push_back({.kind = isCompleted(seen.status) ? AlertKind::Delivered : AlertKind::Status,
                                    .agenda = agenda, .from = was->status, .to = seen.status, .at = now_});
        // Told only when the invoice goes from missing to available. One that disappears just
        // clears the flag, so its return is told again. A row can give both this and a status
        // change.
        if (seen.invoice && !was->invoice)
            out_.changes.push_back({.kind = AlertKind::Invoice, .agenda = agenda, .at = now_});
    }
    // Those over the limit keep filesRead false and are picked up later: of 25 newly completed
    // transports, 20 are queued now and 5 in the next round.
    if (!baseline && isCompleted(seen.status) && !seen.filesRead && out_.filesToRead.size() < kMaxFileReadsPerRound)
        out_.filesToRead.push_back(agenda);
    out_.known.emplace(std::move(agenda), std::move(seen));
}

// Consumes the comparer, since the result is moved out of it. Left changes follow the old map's
// order, by transport number, and a baseline gives none.
ReadComparison ReadComparer::finish() && {
    if (before_)
        for (const auto& [agenda, was] : *before_)
            if (!out_.known.count(agenda))
                out_.changes.push_back({.kind = AlertKind::Left, .agenda = agenda, .from = was.status, .at = now_});
    return std::move(out_);
}

ReadComparison compareRead(const std::optional<KnownTransports>& before, const std::vector<Row>& rows,
                           std::string_view level, std::int64_t now) {
    ReadComparer comparer(before, level, now);
    for (const auto& row : rows) comparer.add(row);
    return std::move(comparer).finish();
}

std::optional<AlertChange> applyFileList(KnownTransports& known, const std::string& agenda, std::size_t files,
                                         std::int64_t now) {
    auto it = known.find(agenda);
    if (it == known.end()) return std::nullopt;
    // Set even for an empty list, so that it is not asked for again. Call this only after a list
    // was really read.
    it->second.filesRead = true;
    if (files == 0 || it->second.proof) return std::nullopt;
    it->second.proof = true;
    return AlertChange{.kind = AlertKind::Proof, .agenda = agenda, .at = now};
}

bool singularCount(std::size_t n) { return n == 1; }

std::string alertSummary(const std::vector<AlertChange>& changes, std::string_view lingua) {
    std::array<std::size_t, kAlertKinds.size()> counts{};
    for (const auto& c : changes) ++counts[static_cast<std::size_t>(c.kind)];
    const AlertTexts texts{std::string(lingua)};
    std::string out;
    for (auto kind : kAlertKinds) {
        auto n = counts[static_cast<std::size_t>(kind)];
        if (n == 0) continue;
        if (!out.empty()) out += ", ";
        // Three Delivered changes and one Invoice use "deliveredN" with 3, then "invoice1" with 1.
        out += texts.counted(singularCount(n) ? oneKey(kind) : manyKey(kind), n);
    }
    return out;
}

void addUnseen(std::vector<AlertChange>& unseen, const std::vector<AlertChange>& fresh, std::size_t limit) {
    for (const auto& change : fresh) {
        auto same = std::find_if(unseen.begin(), unseen.end(), [&](const AlertChange& old) {
            return old.agenda == change.agenda &&
                   (old.kind == change.kind || (isStatusKind(old.kind) && isStatusKind(change.kind)));
        });
        AlertChange merged = change;
        if (same != unseen.end()) {
            // A pending A to B followed by B to C becomes A to C, with the newer kind and time.
            // The start must be copied before the erase, which invalidates `same`.
            if (isStatusKind(same->kind) && isStatusKind(change.kind)) merged.from = same->from;
            unseen.erase(same);
        }
        if (isStatusKind(merged.kind) && merged.from == merged.to) continue;  // went back where it was
        unseen.push_back(std::move(merged));
    }
    // New and merged changes go to the end, so the front holds the oldest: 1003 entries with a
    // limit of 1000 lose the first 3.
    if (unseen.size() > limit) unseen.erase(unseen.begin(), unseen.begin() + static_cast<long>(unseen.size() - limit));
}

std::vector<AlertGroup> groupedChanges(const std::vector<AlertChange>& unseen) {
    std::vector<AlertGroup> groups;
    // Walk from the newest: later entries of the list were seen later.
    std::vector<const AlertChange*> order;
    // Pointers spare copying during the sort; they stay valid because `unseen` is not touched.
    order.reserve(unseen.size());
    for (const auto& c : unseen) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const AlertChange* a, const AlertChange* b) { return a->at > b->at; });
    for (const auto* c : order) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const AlertGroup& g) { return g.kind == c->kind; });
        if (group == groups.end()) {
            groups.push_back({c->kind, {}});
            group = groups.end() - 1;
        }
        group->changes.push_back(*c);
    }
    // Each group was created with a change in it and filled newest first, so front() exists and is
    // its newest. A comparer stamps all changes of a read with one time, so ties are common and
    // fall back to enum order.
    std::stable_sort(groups.begin(), groups.end(), [](const AlertGroup& a, const AlertGroup& b) {
        if (a.changes.front().at != b.changes.front().at) return a.changes.front().at > b.changes.front().at;
        return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    });
    return groups;
}

AlertKindSet alertKindsFrom(std::string_view text) {
    AlertKindSet kinds{};
    while (true) {
        auto comma = text.find(',');
        // At the last piece `comma` is npos and substr takes the rest. "left,,other,proof" sets
        // Left and Proof, and an empty text sets nothing.
        if (auto kind = alertKindNamed(text.substr(0, comma))) kinds[static_cast<std::size_t>(*kind)] = true;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return kinds;
}

std::string alertKindsText(const AlertKindSet& kinds) {
    std::string out;
    // Written in kind order whatever order was read: "proof,left" comes back as "left,proof".
    for (auto kind : kAlertKinds)
        if (kinds[static_cast<std::size_t>(kind)]) out += (out.empty() ? "" : ",") + std::string(alertKindName(kind));
    return out;
}

int alertMinutes(std::optional<int> setting) {
    // No setting gives 5, while 0 is a setting and is raised to 2; 500 is lowered to 120.
    if (!setting) return kDefaultAlertMinutes;
    return std::clamp(*setting, kMinAlertMinutes, kMaxAlertMinutes);
}

std::chrono::seconds alertDelay(int minutes, int failures) {
    const std::chrono::seconds interval = std::chrono::minutes(alertMinutes(minutes));
    const std::chrono::seconds ceiling = std::max<std::chrono::seconds>(interval, std::chrono::hours(1));
    std::chrono::seconds delay = interval;
    // With 5 minutes the waits are 5, 10, 20, 40, then 60 instead of 80. Stopping at the ceiling
    // also keeps a long run of failures from overflowing. With 120 minutes the ceiling is the
    // interval itself, so nothing grows.
    for (int i = 0; i < failures && delay < ceiling; ++i) delay *= 2;
    return std::min(delay, ceiling);
}

AlertWindow alertWindow(const CalendarDate& day) {
    return {isoDate(addDays(day, -30)), isoDate(addDays(day, 30))};
}

}  // namespace carrimo
