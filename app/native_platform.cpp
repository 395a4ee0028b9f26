/*
 * Turns the plugins' callback tables into tasks. Each plugin call makes a completer on the heap,
 * takes its task and passes the bare pointer as callback data; the matching answer function
 * settles that completer and deletes it. Biometrics and version use no plugin and return tasks
 * that already hold their value.
 */
#include "app/native_platform.h"

#include "app/errors.h"
#include "app/secret_text.h"
#include "build_config.h"

namespace carrimo {

namespace {

// The plugin answers once, on the main loop; the heap copy of the completer
// lives until then.
void answerText(gpointer data, const char* value, const GError* error) {
    auto* c = static_cast<Completer<std::string>*>(data);
    // A null value without an error is no failure: it reads as the empty text, as when nothing is
    // stored.
    if (error)
        c->fail(StoreError(error->message));
    else
        c->resolve(std::string(value ? value : ""));
    delete c;
}

void answerDone(gpointer data, const char*, const GError* error) {
    auto* c = static_cast<Completer<void>*>(data);
    if (error)
        c->fail(StoreError(error->message));
    else
        c->resolve();
    delete c;
}

// Failure is folded into the result: even opened = TRUE gives false when an error is set.
void answerOpened(gpointer data, gboolean opened, const GError* error) {
    auto* c = static_cast<Completer<bool>*>(data);
    c->resolve(!error && opened);
    delete c;
}

}  // namespace

// The table is borrowed, neither copied nor freed here, so it must outlive the store.
PluginCredentialStore::PluginCredentialStore(const SecureStoreInterface* table) : table_(table) {}

Task<std::string> PluginCredentialStore::read() {
    auto* c = new Completer<std::string>;
    // Taken before the call, because from then on c belongs to answerText, which deletes it.
    auto task = c->task();
    table_->read(kPasswordKey, answerText, c);
    return task;
}

Task<void> PluginCredentialStore::write(std::string secret) {
    auto* c = new Completer<void>;
    auto task = c->task();
    table_->write(kPasswordKey, secret.c_str(), answerDone, c);
    // The store has taken its own copy.
    wipe(secret);
    return task;
}

Task<void> PluginCredentialStore::remove() {
    auto* c = new Completer<void>;
    auto task = c->task();
    table_->remove(kPasswordKey, answerDone, c);
    return task;
}

PluginLinkOpener::PluginLinkOpener(const LinkOpenerInterface* table) : table_(table) {}

Task<bool> PluginLinkOpener::open(std::string uri) {
    auto* c = new Completer<bool>;
    auto task = c->task();
    table_->open(uri.c_str(), answerOpened, c);
    return task;
}

Task<bool> UnavailableBiometrics::canCheckBiometrics() { return Task<bool>::fromValue(false); }
Task<bool> UnavailableBiometrics::isDeviceSupported() { return Task<bool>::fromValue(false); }
Task<bool> UnavailableBiometrics::authenticate(std::string) { return Task<bool>::fromValue(false); }

Task<VersionInfo> BuildVersion::read() {
    return Task<VersionInfo>::fromValue(VersionInfo{build::kVersion, build::kBuildNumber});
}

}  // namespace carrimo
