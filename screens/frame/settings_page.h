// Language, biometric sign-in and update notices; from the frame also the
// entry to the profile change screen. A language pick applies and is stored at
// once, and so does a palette choice; the switches are stored by the save button, which closes the page.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/config.h"
#include "app/record.h"
#include "app/task.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/max_width.h"

namespace carrimo {

struct SettingsInputs {
    // Absent when opened from the sign-in screen: the stored language is shown.
    std::optional<std::string> lingua;
    // Present when opened from the frame: the profile entry is shown.
    std::optional<Session> session;
    std::function<void(std::string)> onLanguage;
};

class Settings : public PageScaffold {
public:
    explicit Settings(SettingsInputs inputs);
    ~Settings() override;

    // The page's state, as the user sees it.
    struct State {
        std::string language = "pt-PT";
        bool biometric = true;
        bool biometricAutomatic = false;
        bool updates = true;
        bool alerts = true;
        bool alertsNotify = true;
        std::string alertsKinds = Config().alertsKinds;
        int alertsMinutes = 5;
        bool alertsForget = false;
        std::string theme = "system";  // the palette choice, as stored
        bool languageChanged = false;
        std::optional<Config> loaded;
    };
    const State& state() const { return state_; }

    void changeLanguage(std::string tag);
    // Applies a palette choice ("system", "light", "dark") at once and stores it at once.
    void changeTheme(std::string choice);
    // Stores the switches, then closes the page (stays open when saving fails).
    Task<void> save();

    // Emitted once saved settings are stored (the frame's alerts follow them).
    static sigc::signal<void(const Config&)>& signalSaved();

    // Makes the profile change screen (replaceable, for tests).
    static std::function<std::unique_ptr<Gtk::Widget>(Session)>& profilePageFactory();

private:
    Task<void> load(LiveToken alive);
    void rebuild();
    void openProfile();
    void addAlerts(Gtk::Box& column);
    Gtk::Switch& switchRow(Gtk::Box& into, const std::string& icon, const std::string& title,
                           const std::string& subtitle, bool value, const std::string& key,
                           std::function<void(bool)> onChange);

    SettingsInputs inputs_;
    State state_;
    Task<void> pendingWrite_;
    Liveness liveness_;
    Gtk::Button saveButton_;
    Gtk::Button* backButton_ = nullptr;
};

}  // namespace carrimo
