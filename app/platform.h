// What the application needs of the platform. The host's plugins provide the
// credential store and the link opener; the preferences store is ours. Tests
// install real implementations against a headless keyring, or fakes where the
// real thing cannot run here (biometrics, the desktop's browser).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/task.h"

namespace carrimo {

// One key, "carrimo.password". Failures reach the caller as StoreError, never a hang.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual Task<std::string> read() = 0;  // "" when nothing is stored
    virtual Task<void> write(std::string secret) = 0;
    virtual Task<void> remove() = 0;
};

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // http(s) in the external application, mailto with the default handling.
    virtual Task<bool> open(std::string uri) = 0;
};

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual Task<std::optional<std::string>> getString(std::string key) = 0;
    virtual Task<std::optional<bool>> getBool(std::string key) = 0;
    virtual Task<void> setString(std::string key, std::string value) = 0;
    virtual Task<void> setBool(std::string key, bool value) = 0;
};

class Biometrics {
public:
    virtual ~Biometrics() = default;
    virtual Task<bool> canCheckBiometrics() = 0;
    virtual Task<bool> isDeviceSupported() = 0;
    virtual Task<bool> authenticate(std::string reason) = 0;
};

struct VersionInfo {
    std::string version;
    std::string buildNumber;
};

class VersionSource {
public:
    virtual ~VersionSource() = default;
    virtual Task<VersionInfo> read() = 0;
};

// Process-wide registry, filled at start (or by a test fixture).
struct Platform {
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<CredentialStore> credentials;
    std::shared_ptr<LinkOpener> links;
    std::shared_ptr<Biometrics> biometrics;
    std::shared_ptr<VersionSource> version;
};
Platform& platform();

}  // namespace carrimo
