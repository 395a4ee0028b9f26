// The alerts of the signed-in frame: the background rounds (AlertsWatcher),
// the bell in the frame's bar with the count of unseen changes, and the
// "What changed" page it opens. The frame owns one while signed in.
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/record.h"
#include "app/task.h"
#include "screens/kit/page_scaffold.h"
#include "services/alerts_watch.h"

namespace carrimo {

class AlertsCenter {
public:
    struct Parts {
        Session session;
        std::string address;      // the service address signed in at
        std::string stateFolder;  // alertStateFolder(), or a test's own
        // Puts a page on top of the frame.
        std::function<void(std::unique_ptr<Gtk::Widget>)> push;
    };
    explicit AlertsCenter(Parts parts);
    ~AlertsCenter();
    AlertsCenter(const AlertsCenter&) = delete;
    AlertsCenter& operator=(const AlertsCenter&) = delete;

    // The bell: "alerts-bell", named by the count of unseen changes.
    Gtk::Button& bell() { return bell_; }
    // The bar the frame puts above its layout, holding the bell.
    Gtk::Box& bar() { return bar_; }
    void setLingua(std::string lingua);
    const std::string& lingua() const { return lingua_; }

    // The stored settings: rounds on or off, their interval, the kinds told.
    void apply(const Config& config);
    const Config& settings() const { return settings_; }
    AlertsWatcher& watcher() { return watcher_; }

    // Sign-out: when the user chose to forget at sign-out, the state file goes
    // (and no round still running writes it again); otherwise it is kept.
    void signingOut();

    // Opens "What changed".
    void openList();
    void markSeen();
    // The bell's count and name follow the unseen changes.
    void refresh();

    // The desktop notification of a round: one, summarised, replacing the one
    // before; clicking it raises the window and opens the list (or, when the
    // round was about one transport, its detail). Nothing without an
    // application or a notification service.
    void notify(const std::vector<AlertChange>& fresh);
    // What a click on the notification does: "" opens the list, a number its transport.
    void openFromNotification(const std::string& agenda);
    static constexpr const char* kNotificationId = "carrimo-alerts";
    static constexpr const char* kOpenAction = "alerts-open";

    // The shown frame's center.
    static AlertsCenter* current();
    // The wait before the first round after sign-in: the screens' own first
    // reads go first (replaceable, for tests).
    static std::chrono::milliseconds& firstRoundDelay();

private:
    Task<void> loadSettings(LiveToken alive);

    Parts parts_;
    std::string lingua_;
    AlertsWatcher watcher_;
    Config settings_;
    Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL, 0};
    Gtk::Button bell_;
    Gtk::Box bellBox_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Image bellIcon_;
    Gtk::Label count_;
    std::function<void()> pageRefresh_;  // the open list's, while it is shown
    sigc::connection saved_;
    Liveness alive_;
};

// "What changed": the unseen changes grouped by kind, newest first, each
// opening its transport; "mark all as seen" in the bar.
class AlertsPage : public PageScaffold {
public:
    AlertsPage(AlertsCenter& center, LiveToken centerAlive);
    ~AlertsPage() override;
    void refresh();
    LiveToken alive() const { return alive_.token(); }

private:
    AlertsCenter& center_;
    LiveToken centerAlive_;
    Gtk::Button seen_;
    Liveness alive_;
};

}  // namespace carrimo
