/* Secure credential store plugin: one secret per key in the desktop's Secret
 * Service. Every call answers exactly once, on the main loop, within a bounded
 * time (a store that does not answer fails with a time-out error). */
#pragma once

#include <glib.h>

G_BEGIN_DECLS

typedef struct _EngineRegistrar EngineRegistrar;

#define SECURE_STORE_PLUGIN_NAME "secure_store"

/* value: the secret for read (NULL when none is stored), NULL otherwise.
 * error: NULL on success. Both are only valid during the call. */
typedef void (*SecureStoreCallback)(gpointer user_data, const char* value, const GError* error);

typedef struct {
    guint32 size; /* sizeof(SecureStoreInterface) */
    void (*read)(const char* key, SecureStoreCallback callback, gpointer user_data);
    void (*write)(const char* key, const char* value, SecureStoreCallback callback, gpointer user_data);
    void (*remove)(const char* key, SecureStoreCallback callback, gpointer user_data);
} SecureStoreInterface;

void secure_store_register_with_registrar(EngineRegistrar* registrar);

/* The table itself, for in-process use without an engine (tests). */
const SecureStoreInterface* secure_store_interface(void);

/* Milliseconds before an unanswered call fails; 5000 unless changed. */
void secure_store_set_timeout_ms(guint milliseconds);

G_END_DECLS
