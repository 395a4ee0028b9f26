/*
 * Loads the settings from the preferences store and saves them back, keeping the process-wide
 * service address in step. Both directions turn the server text into a normalised address with
 * uri() and hand it to ApiEndpoint::setCurrent, except while the test sign-in is selected. Loading
 * starts from the defaults, so a key that is absent leaves its default standing.
 */
#include "app/config.h"

#include <charconv>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "app/platform.h"

namespace carrimo {

namespace {

PreferencesStore& prefs() {
    auto& p = platform().preferences;
    if (!p) throw StoreError("No preferences store");
    return *p;
}

// Stored address: "api", else "server".
Task<std::optional<std::string>> storedAddress(PreferencesStore& store) {
    auto api = co_await store.getString("api");
    if (api) co_return api;
    co_return co_await store.getString("server");
}

}  // namespace

Config::Config() : server(ApiEndpoint::defaultHost()) {}

std::string Config::uri() const { return ApiEndpoint::parse(server, https); }

Task<Config> Config::load() {
    auto& store = prefs();
    // A stored test address is never used as the normal address.
    auto stored = co_await storedAddress(store);
    if (stored && ApiEndpoint::parse(*stored, true) == ApiEndpoint::testAddress()) {
        // Both keys are replaced, because storedAddress falls back to "server" whenever "api" is
        // absent.
        co_await store.setString("api", ApiEndpoint::defaultAddress());
        co_await store.setString("server", ApiEndpoint::defaultAddress());
    }
    Config c;
    if (auto v = co_await store.getString("desc")) c.desc = *v;
    // After a save this is the full address from "api", not the text typed. It carries its own
    // scheme, so parse then ignores the https flag.
    if (auto v = co_await storedAddress(store)) c.server = *v;
    if (auto v = co_await store.getBool("https")) c.https = *v;
    if (auto v = co_await store.getString("lang")) c.lang = *v;
    if (auto v = co_await store.getBool("biometric")) c.biometric = *v;
    if (auto v = co_await store.getBool("biometricAutomatic")) c.biometricAutomatic = *v;
    if (auto v = co_await store.getBool("updates")) c.updates = *v;
    if (auto v = co_await store.getBool("alerts")) c.alerts = *v;
    if (auto v = co_await store.getBool("alertsNotify")) c.alertsNotify = *v;
    if (auto v = co_await store.getString("alertsKinds")) c.alertsKinds = v->substr(0, 200);
    if (auto v = co_await store.getString("alertsMinutes")) {
        int minutes = 0;
        auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), minutes);
        // The whole text must be a number that fits an int: "15" is taken, while "15 min", an
        // empty text or an overflow keeps the default of 5.
        if (error == std::errc() && end == v->data() + v->size()) c.alertsMinutes = minutes;
    }
    if (auto v = co_await store.getBool("alertsForget")) c.alertsForget = *v;
    if (auto v = co_await store.getString("theme")) c.theme = *v;
    // The address must still parse: a damaged value fails the load with "API".
    std::string uri = c.uri();
    if (!TestAccess::apiSelected) ApiEndpoint::setCurrent(uri);
    co_return c;
}

// The config is taken by value, so the coroutine owns it across its suspensions.
Task<void> Config::save(Config config) {
    std::string uri = config.uri();  // fails before anything is written
    auto& store = prefs();
    if (!TestAccess::apiSelected && uri != ApiEndpoint::current()) {
        // A remembered password is never used against another service.
        auto& creds = platform().credentials;
        if (!creds) throw StoreError("No credential store");
        // Removed before the new address is stored: if a later write fails, the password is
        // already gone.
        co_await creds->remove();
    }
    co_await store.setString("desc", config.desc);
    co_await store.setString("server", config.server);
    co_await store.setString("api", uri);
    co_await store.setBool("https", config.https);
    co_await store.setString("lang", config.lang);
    co_await store.setBool("biometric", config.biometric);
    co_await store.setBool("biometricAutomatic", config.biometricAutomatic);
    co_await store.setBool("updates", config.updates);
    co_await store.setBool("alerts", config.alerts);
    co_await store.setBool("alertsNotify", config.alertsNotify);
    co_await store.setString("alertsKinds", config.alertsKinds);
    co_await store.setString("alertsMinutes", std::to_string(config.alertsMinutes));
    co_await store.setBool("alertsForget", config.alertsForget);
    co_await store.setString("theme", config.theme);
    if (!TestAccess::apiSelected) ApiEndpoint::setCurrent(uri);
}

}  // namespace carrimo
