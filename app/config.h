// Stored settings: the preferences store keys and their defaults.
#pragma once

#include <string>

#include "app/task.h"

namespace carrimo {

struct Config {
    std::string desc = "Carrimo";
    std::string server;  // default: ApiEndpoint::defaultHost()
    std::string lang = "pt-PT";
    bool https = true;
    bool biometric = true;
    bool biometricAutomatic = false;
    bool updates = true;
    // Alerts: on, desktop notifications, the kinds told (names joined by ","),
    // the minutes between rounds, and whether sign-out forgets what they knew.
    bool alerts = true;
    bool alertsNotify = true;
    std::string alertsKinds = "delivered,status,appeared,left,invoice,proof";
    int alertsMinutes = 5;
    bool alertsForget = false;
    // The palette: "system" (the desktop's preference), "light" or "dark".
    std::string theme = "system";

    Config();
    // ApiEndpoint::parse(server, https); throws FormatError("API").
    std::string uri() const;

    static Task<Config> load();
    static Task<void> save(Config config);
};

}  // namespace carrimo
