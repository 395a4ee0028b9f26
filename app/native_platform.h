// The platform facilities as this desktop provides them: the host's plugins
// wrapped as C++ interfaces, the build's version, and biometrics that are
// simply not there.
#pragma once

#include "app/platform.h"
#include "plugins/link_opener/link_opener.h"
#include "plugins/secure_store/secure_store.h"

namespace carrimo {

inline constexpr const char* kPasswordKey = "carrimo.password";

// Over the secure store plugin's table; one key.
class PluginCredentialStore : public CredentialStore {
public:
    explicit PluginCredentialStore(const SecureStoreInterface* table);
    Task<std::string> read() override;
    Task<void> write(std::string secret) override;
    Task<void> remove() override;

private:
    const SecureStoreInterface* table_;
};

// Over the link opener plugin's table. A refused or failed launch is false.
class PluginLinkOpener : public LinkOpener {
public:
    explicit PluginLinkOpener(const LinkOpenerInterface* table);
    Task<bool> open(std::string uri) override;

private:
    const LinkOpenerInterface* table_;
};

// This desktop offers no biometric sign-in: every check answers false.
class UnavailableBiometrics : public Biometrics {
public:
    Task<bool> canCheckBiometrics() override;
    Task<bool> isDeviceSupported() override;
    Task<bool> authenticate(std::string reason) override;
};

class BuildVersion : public VersionSource {
public:
    Task<VersionInfo> read() override;
};

}  // namespace carrimo
