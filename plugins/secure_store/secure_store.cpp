#include "plugins/secure_store/secure_store.h"

#include <libsecret/secret.h>

#include <string>

#include "app/lazy_library.h"
#include "build_config.h"
#include "engine/engine.h"

// libsecret, loaded by the first access to the store. The host links this
// plugin, so the library came with the program's own start, before the
// first frame, which never reads a secret (about 160 kB resident). Only the
// functions below are called; each resolves libsecret's own on its first call.
#define SECRET_LIBRARY "libsecret-1.so.0"

CARRIMO_LAZY_LIBRARY(secretLibrary, SECRET_LIBRARY)

#define FORWARD(ret, name, params, args) CARRIMO_LAZY_FORWARD(secretLibrary, SECRET_LIBRARY, ret, name, params, args)

FORWARD(void, secret_password_lookupv,
        (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GAsyncReadyCallback callback,
         gpointer user_data),
        (schema, attributes, cancellable, callback, user_data))
FORWARD(gchar*, secret_password_lookup_finish, (GAsyncResult * result, GError** error), (result, error))
FORWARD(void, secret_password_free, (gchar * password), (password))
FORWARD(void, secret_password_storev,
        (const SecretSchema* schema, GHashTable* attributes, const gchar* collection, const gchar* label,
         const gchar* password, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data),
        (schema, attributes, collection, label, password, cancellable, callback, user_data))
FORWARD(gboolean, secret_password_store_finish, (GAsyncResult * result, GError** error), (result, error))
FORWARD(void, secret_password_clearv,
        (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GAsyncReadyCallback callback,
         gpointer user_data),
        (schema, attributes, cancellable, callback, user_data))
FORWARD(gboolean, secret_password_clear_finish, (GAsyncResult * result, GError** error), (result, error))

namespace {

guint timeoutMs = 5000;

const SecretSchema* schema() {
    // The schema stores a bare pointer to this text, so the string is static too and must be built
    // before the schema.
    static const std::string name = std::string(carrimo::build::kApplicationId) + ".Secret";
    static const SecretSchema s = {name.c_str(),
                                   SECRET_SCHEMA_NONE,
                                   {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// One call in flight. The answer goes out once: from libsecret's callback, or
// from the timer when the Secret Service does not answer (a locked keyring
// may wait on a prompt for ever). Both hold a reference.
struct Pending {
    // One reference is for the libsecret callback and one for the timer, so neither can be left
    // with a freed object.
    int refs = 2;
    bool answered = false;
    guint timer = 0;
    GCancellable* cancellable = g_cancellable_new();
    SecureStoreCallback callback;
    gpointer user_data;

    void answer(const char* value, const GError* error) {
        if (answered) return;
        answered = true;
        if (timer) {
            g_source_remove(timer);
            timer = 0;
            // Removing the source means timedOut will not run, so its reference is dropped here.
            // The caller still holds the other one, which keeps this object alive through the
            // callback.
            release();  // the timer's reference
        }
        callback(user_data, value, error);
    }
    void release() {
        if (--refs == 0) {
            g_object_unref(cancellable);
            delete this;
        }
    }
};

gboolean timedOut(gpointer data) {
    auto* p = static_cast<Pending*>(data);
    // Returning G_SOURCE_REMOVE ends this source, so its id is cleared and answer() cannot remove
    // it again.
    p->timer = 0;
    if (!p->answered) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "The secure store did not answer");
        p->answered = true;
        p->callback(p->user_data, nullptr, error);
        g_error_free(error);
        // Cancelling makes the libsecret call finish early. Its callback still runs, finds
        // answered set, and only drops the last reference.
        g_cancellable_cancel(p->cancellable);
    }
    p->release();
    return G_SOURCE_REMOVE;
}

Pending* start(SecureStoreCallback callback, gpointer user_data) {
    auto* p = new Pending{};
    p->callback = callback;
    p->user_data = user_data;
    p->timer = g_timeout_add(timeoutMs, timedOut, p);
    return p;
}

void looked(GObject*, GAsyncResult* result, gpointer data) {
    auto* p = static_cast<Pending*>(data);
    GError* error = nullptr;
    gchar* value = secret_password_lookup_finish(result, &error);
    p->answer(value, error);
    if (value) secret_password_free(value);
    if (error) g_error_free(error);
    p->release();
}

void stored(GObject*, GAsyncResult* result, gpointer data) {
    auto* p = static_cast<Pending*>(data);
    GError* error = nullptr;
    secret_password_store_finish(result, &error);
    p->answer(nullptr, error);
    if (error) g_error_free(error);
    p->release();
}

void cleared(GObject*, GAsyncResult* result, gpointer data) {
    auto* p = static_cast<Pending*>(data);
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);  // FALSE without error: nothing was stored
    p->answer(nullptr, error);
    if (error) g_error_free(error);
    p->release();
}

// The schema's one attribute. The calls taking a table (not a list of
// arguments) are the ones that can be resolved one by one; each copies what
// it needs before returning.
struct Attributes {
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    explicit Attributes(const char* key) { g_hash_table_insert(table, const_cast<char*>("key"), const_cast<char*>(key)); }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

void readSecret(const char* key, SecureStoreCallback callback, gpointer user_data) {
    auto* p = start(callback, user_data);
    Attributes attributes(key);
    secret_password_lookupv(schema(), attributes.table, p->cancellable, looked, p);
}

void writeSecret(const char* key, const char* value, SecureStoreCallback callback, gpointer user_data) {
    auto* p = start(callback, user_data);
    static const std::string label = "Carrimo";
    Attributes attributes(key);
    secret_password_storev(schema(), attributes.table, SECRET_COLLECTION_DEFAULT, label.c_str(), value, p->cancellable,
                           stored, p);
}

void removeSecret(const char* key, SecureStoreCallback callback, gpointer user_data) {
    auto* p = start(callback, user_data);
    Attributes attributes(key);
    secret_password_clearv(schema(), attributes.table, p->cancellable, cleared, p);
}

const SecureStoreInterface kInterface = {sizeof(SecureStoreInterface), readSecret, writeSecret, removeSecret};

}  // namespace

const SecureStoreInterface* secure_store_interface(void) { return &kInterface; }

// The value is read when a call starts, so calls already in flight keep their old limit.
void secure_store_set_timeout_ms(guint milliseconds) { timeoutMs = milliseconds; }

void secure_store_register_with_registrar(EngineRegistrar* registrar) {
    engine_registrar_publish(registrar, &kInterface);
}
