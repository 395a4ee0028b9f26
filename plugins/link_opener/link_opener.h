/* External-link opener plugin: hands http(s) addresses to the desktop's
 * browser and mailto addresses to its mail program. */
#pragma once

#include <glib.h>

G_BEGIN_DECLS

typedef struct _EngineRegistrar EngineRegistrar;

#define LINK_OPENER_PLUGIN_NAME "link_opener"

/* opened: TRUE when an application took the address. error: NULL on success. */
typedef void (*LinkOpenerCallback)(gpointer user_data, gboolean opened, const GError* error);

typedef struct {
    guint32 size; /* sizeof(LinkOpenerInterface) */
    void (*open)(const char* uri, LinkOpenerCallback callback, gpointer user_data);
} LinkOpenerInterface;

void link_opener_register_with_registrar(EngineRegistrar* registrar);
const LinkOpenerInterface* link_opener_interface(void);

G_END_DECLS
