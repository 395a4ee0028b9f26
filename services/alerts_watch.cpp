#include "services/alerts_watch.h"

#include "app/errors.h"
#include "services/alerts_state.h"
#include "services/client_service.h"

namespace carrimo {

namespace {

// Rows compared between two turns of the main loop.
constexpr std::size_t kRowsPerSlice = 250;
// How long a due round waits, at a time, for a screen's own history read to end.
constexpr std::chrono::milliseconds kWaitForScreenRead{500};

// The user a state file belongs to: the name signed in with.
std::string userOf(const Session& session) {
    auto email = session.get("Email");
    return email.empty() ? session.get("User") : email;
}

}  // namespace

AlertsWatcher::AlertsWatcher(Parts parts)
    : parts_(std::move(parts)), path_(alertStatePath(parts_.stateFolder, userOf(parts_.session), parts_.address)) {
    keepAlertStatesOf(parts_.stateFolder, parts_.address);
    if (auto state = loadAlertState(path_, parts_.address)) {
        known_ = std::move(state->known);
        unseen_ = std::move(state->unseen);
    }
}

AlertsWatcher::~AlertsWatcher() { stop(); }

void AlertsWatcher::start(int minutes, std::chrono::milliseconds first) {
    minutes_ = alertMinutes(minutes);
    stop();
    if (forgotten_) return;
    started_ = true;
    schedule(first);
}

void AlertsWatcher::stop() {
    started_ = false;
    if (timer_) g_source_remove(timer_);
    timer_ = 0;
}

void AlertsWatcher::schedule(std::chrono::milliseconds delay) {
    if (timer_) g_source_remove(timer_);
    timer_ = delay.count() == 0 ? g_idle_add(&AlertsWatcher::onTimer, this)
                                : g_timeout_add(static_cast<guint>(delay.count()), &AlertsWatcher::onTimer, this);
}

gboolean AlertsWatcher::onTimer(gpointer self) {
    auto* watcher = static_cast<AlertsWatcher*>(self);
    watcher->timer_ = 0;
    // A screen reading the same transports goes first; the round follows soon after.
    if (ClientService::historyReadsRunning() > 0) {
        watcher->schedule(kWaitForScreenRead);
        return G_SOURCE_REMOVE;
    }
    LiveToken alive = watcher->alive_.token();
    auto task = watcher->round();
    task.onDone([watcher, alive] {
        if (alive && watcher->started_ && !watcher->timer_) watcher->schedule(watcher->nextDelay());
    });
    detach(std::move(task));
    return G_SOURCE_REMOVE;
}

Task<std::vector<AlertChange>> AlertsWatcher::round() {
    if (running_) co_return std::vector<AlertChange>{};
    running_ = true;
    LiveToken alive = alive_.token();
    const ClientService client(parts_.session);
    const auto window = alertWindow(parts_.today());
    std::vector<Row> rows;
    try {
        // Read in a worker thread: 10,000 transports are some 7 MB of answer.
        rows = co_await client.backgroundHistory(window.start, window.end);
    } catch (const ServiceError&) {
        if (!alive) co_return std::vector<AlertChange>{};
        ++failures_;
        running_ = false;
        co_return std::vector<AlertChange>{};
    }
    // Forgotten meanwhile (signed out): nothing of this round is kept.
    if (!alive || endedByForget()) co_return std::vector<AlertChange>{};
    const bool baseline = !known_;
    // A slice of rows at a time, then the loop's other work (input, drawing) first.
    ReadComparer comparer(known_, parts_.session.view("Level"), parts_.now());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        comparer.add(rows[i]);
        if ((i + 1) % kRowsPerSlice == 0) {
            co_await nextIdle();
            if (!alive || endedByForget()) co_return std::vector<AlertChange>{};
        }
    }
    auto comparison = std::move(comparer).finish();
    rows.clear();
    auto fresh = std::move(comparison.changes);
    for (const auto& agenda : comparison.filesToRead) {
        std::optional<std::size_t> files;
        try {
            files = (co_await client.files(agenda)).size();
        } catch (const ServiceError&) {
            // Left unread: the next round asks again.
        }
        if (!alive || endedByForget()) co_return std::vector<AlertChange>{};
        if (files)
            if (auto proof = applyFileList(comparison.known, agenda, *files, parts_.now())) fresh.push_back(*proof);
    }
    // Written only when something changed: a quiet round touches no file.
    const bool changed = baseline || !fresh.empty() || comparison.known != *known_;
    known_ = std::move(comparison.known);
    failures_ = 0;
    std::erase_if(fresh, [&](const AlertChange& c) { return !kinds_[static_cast<std::size_t>(c.kind)]; });
    addUnseen(unseen_, fresh);
    if (changed) save();
    running_ = false;
    if (!baseline && !fresh.empty() && onChanges) onChanges(fresh);
    co_return fresh;
}

void AlertsWatcher::markSeen() {
    unseen_.clear();
    save();
}

void AlertsWatcher::forget() {
    stop();
    forgotten_ = true;
    known_.reset();
    unseen_.clear();
    removeAlertState(path_);
}

bool AlertsWatcher::endedByForget() {
    if (forgotten_) running_ = false;
    return forgotten_;
}

void AlertsWatcher::save() {
    if (known_ && !forgotten_) saveAlertState(path_, AlertState{*known_, unseen_}, parts_.address);
}

}  // namespace carrimo
