// The background rounds of the alerts while a user is signed in: each round
// re-reads the transports of the window around today, compares them with
// what was last known, reads the file list of a transport that was just
// finished, keeps the changes the user has not seen and saves the state.
// Never two rounds at once; after failed rounds the next waits longer.
#pragma once

#include <glib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "services/alerts_rules.h"
#include "services/calendar_date.h"

namespace carrimo {

class AlertsWatcher {
public:
    struct Parts {
        Session session;
        std::string address;      // the service address the session signed in at
        std::string stateFolder;  // alertStateFolder(), or a test's own
        std::function<CalendarDate()> today = [] { return carrimo::today(); };
        std::function<std::int64_t()> now = [] { return static_cast<std::int64_t>(g_get_real_time() / 1000000); };
    };
    explicit AlertsWatcher(Parts parts);
    ~AlertsWatcher();
    AlertsWatcher(const AlertsWatcher&) = delete;
    AlertsWatcher& operator=(const AlertsWatcher&) = delete;

    // Rounds from now on: the first after `first`, then after alertDelay.
    // stop() ends the timer; a round already running finishes.
    void start(int minutes, std::chrono::milliseconds first = std::chrono::milliseconds(0));
    void stop();
    bool started() const { return timer_ != 0 || started_; }

    // One round now; when one is already running, nothing (an empty list at
    // once). Its new changes of the told kinds, in the order they were found.
    Task<std::vector<AlertChange>> round();
    bool running() const { return running_; }
    int failures() const { return failures_; }
    // The wait before the next round, after the failures so far.
    std::chrono::seconds nextDelay() const { return alertDelay(minutes_, failures_); }

    void setKinds(const AlertKindSet& kinds) { kinds_ = kinds; }

    // The changes not seen yet; markSeen empties the list (and saves).
    const std::vector<AlertChange>& unseen() const { return unseen_; }
    void markSeen();
    // Sign-out with "forget": no more rounds, the state file removed and never
    // written again by this watcher, even by a round still running.
    void forget();
    bool forgotten() const { return forgotten_; }
    // Whether anything was known before the first round (no baseline then).
    bool knowsAnything() const { return known_.has_value(); }

    // Called after a round that found changes of the told kinds (not for the baseline).
    std::function<void(const std::vector<AlertChange>& fresh)> onChanges;

    const Session& session() const { return parts_.session; }
    // The file of this user and service.
    const std::string& statePath() const { return path_; }

private:
    void schedule(std::chrono::milliseconds delay);
    static gboolean onTimer(gpointer self);
    void save();
    // After a wait: a forgotten watcher ends the round there.
    bool endedByForget();

    Parts parts_;
    std::string path_;
    std::optional<KnownTransports> known_;
    std::vector<AlertChange> unseen_;
    AlertKindSet kinds_ = kAllAlertKinds;
    int minutes_ = kDefaultAlertMinutes;
    int failures_ = 0;
    bool running_ = false;
    bool started_ = false;
    bool forgotten_ = false;
    guint timer_ = 0;
    Liveness alive_;
};

}  // namespace carrimo
