/* Our small UI engine: a project (entry-point arguments), a view widget that
 * loads the application library and hosts what it draws, and a plugin
 * registry through which native plugins publish typed function tables. */
#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define ENGINE_TYPE_PROJECT (engine_project_get_type())
G_DECLARE_FINAL_TYPE(EngineProject, engine_project, ENGINE, PROJECT, GObject)

// Starts, beside the rest of the start-up, the work the first frame will
// otherwise wait for: reading the font configuration, which the text library
// does on its own thread once its font map exists. Call early in main(),
// before the application object starts; later calls do nothing.
void engine_preload(void);

EngineProject* engine_project_new(void);
/* Copies the NULL-terminated vector (NULL means none). */
void engine_project_set_entrypoint_arguments(EngineProject* self, char** arguments);
/* Owned by the project; never NULL (an empty vector when none were set). */
char** engine_project_get_entrypoint_arguments(EngineProject* self);

#define ENGINE_TYPE_REGISTRAR (engine_registrar_get_type())
G_DECLARE_FINAL_TYPE(EngineRegistrar, engine_registrar, ENGINE, REGISTRAR, GObject)

/* Publishes the plugin's interface table under the registrar's plugin name.
 * The table must outlive the view (plugins use static tables). */
void engine_registrar_publish(EngineRegistrar* self, gconstpointer interface_table);
const char* engine_registrar_get_name(EngineRegistrar* self);

#define ENGINE_TYPE_VIEW (engine_view_get_type())
G_DECLARE_FINAL_TYPE(EngineView, engine_view, ENGINE, VIEW, GtkBin)

/* The view starts the application library when it is realised: register the
 * plugins before that. "first-frame" is emitted once, from the main loop, as
 * soon as the application's content is in the view, so that a window shown
 * then has the content in its very first frame. */
EngineView* engine_view_new(EngineProject* project);
void engine_view_set_background_color(EngineView* self, const GdkRGBA* color);
/* A new reference; the caller releases it once the plugin has registered. */
EngineRegistrar* engine_view_get_registrar_for_plugin(EngineView* self, const char* plugin_name);
/* The table published under the name, or NULL. */
gconstpointer engine_view_lookup_plugin(EngineView* self, const char* plugin_name);

/* What the application library's entry point receives. Valid for the view's
 * life. */
typedef struct _EngineHost EngineHost;
struct _EngineHost {
    guint32 size; /* sizeof(EngineHost) the engine was built with */
    GtkContainer* container; /* to fill with the application's content */
    const char* assets_dir;  /* the bundle's data/ folder */
    const char* const* arguments;
    gconstpointer (*lookup_plugin)(const EngineHost* host, const char* plugin_name);
    gpointer engine_private;
};

/* The symbol the engine looks up in the application library. */
#define ENGINE_APP_ENTRY_SYMBOL "engine_app_main"
typedef void (*EngineAppEntry)(const EngineHost* host);

/* Optional: called once on a thread of its own while the toolkit starts,
 * with the assets folder, for work that needs no toolkit (decoding images).
 * The entry point is called after it has returned. */
#define ENGINE_APP_PRELOAD_SYMBOL "engine_app_preload"
typedef void (*EngineAppPreload)(const char* assets_dir);
/* File name of the application library, looked up in the engine library's own folder. */
#define ENGINE_APP_LIBRARY "libapp.so"

G_END_DECLS
