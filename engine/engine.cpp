#include "engine/engine.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>
#include <gdk/gdkx.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

// ---------------------------------------------------------------- project

struct _EngineProject {
    GObject parent_instance;
    char** arguments;
};

G_DEFINE_TYPE(EngineProject, engine_project, G_TYPE_OBJECT)

static void engine_project_finalize(GObject* object) {
    auto* self = ENGINE_PROJECT(object);
    g_strfreev(self->arguments);
    G_OBJECT_CLASS(engine_project_parent_class)->finalize(object);
}

static void engine_project_class_init(EngineProjectClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = engine_project_finalize;
}

static void engine_project_init(EngineProject* self) { self->arguments = g_new0(char*, 1); }

namespace {

void probe(const std::string& line);
std::string ownFolder();
std::string assetsFolder(const std::string& lib);

// The application library loaded beside the toolkit's start (see engine_preload).
struct Preload {
    GMutex lock;
    GCond finished;
    bool started = false;
    bool done = false;
    bool loaded = false;  // and where, for the tests
    bool beside = false;
} preloaded;

gpointer preloadApplication(gpointer) {
    const std::string lib = ownFolder();
    const std::string path = lib + "/" ENGINE_APP_LIBRARY;
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle) {
        if (auto warm = reinterpret_cast<EngineAppPreload>(dlsym(handle, ENGINE_APP_PRELOAD_SYMBOL)))
            warm(assetsFolder(lib).c_str());
    }
    g_mutex_lock(&preloaded.lock);
    preloaded.loaded = handle != nullptr;
    preloaded.beside = gettid() != getpid();
    preloaded.done = true;
    g_cond_broadcast(&preloaded.finished);
    g_mutex_unlock(&preloaded.lock);
    malloc_trim(0);
    return nullptr;
}

// The application starts once what was loaded beside the toolkit is in.
void awaitPreload() {
    g_mutex_lock(&preloaded.lock);
    while (preloaded.started && !preloaded.done) g_cond_wait(&preloaded.finished, &preloaded.lock);
    g_mutex_unlock(&preloaded.lock);
}

}  // namespace

void engine_preload(void) {
    // Text needs fontconfig's configuration (its XML files and font caches,
    // several milliseconds), which Pango reads on a thread of its own once
    // its font map exists. Made before the toolkit starts, that reading runs
    // beside the session-bus registration and the theme's style sheet instead
    // of holding up the sign-in screen's first text.
    pango_cairo_font_map_get_default();
    // Loading and relocating the application library, and what it can
    // prepare without the toolkit, runs on a thread of its own the same way.
    g_mutex_lock(&preloaded.lock);
    const bool start = !preloaded.started;
    preloaded.started = true;
    g_mutex_unlock(&preloaded.lock);
    if (start) g_thread_unref(g_thread_new("engine-preload", preloadApplication, nullptr));
}

EngineProject* engine_project_new(void) {
    // A host that did not preload still gets the reading started before the
    // application library loads.
    engine_preload();
    return ENGINE_PROJECT(g_object_new(ENGINE_TYPE_PROJECT, nullptr));
}

void engine_project_set_entrypoint_arguments(EngineProject* self, char** arguments) {
    g_return_if_fail(ENGINE_IS_PROJECT(self));
    g_strfreev(self->arguments);
    self->arguments = arguments ? g_strdupv(arguments) : g_new0(char*, 1);
}

char** engine_project_get_entrypoint_arguments(EngineProject* self) {
    g_return_val_if_fail(ENGINE_IS_PROJECT(self), nullptr);
    return self->arguments;
}

// ---------------------------------------------------------------- registrar

struct _EngineRegistrar {
    GObject parent_instance;
    GWeakRef view;
    char* name;
};

G_DEFINE_TYPE(EngineRegistrar, engine_registrar, G_TYPE_OBJECT)

static void engine_registrar_finalize(GObject* object) {
    auto* self = ENGINE_REGISTRAR(object);
    g_weak_ref_clear(&self->view);
    g_free(self->name);
    G_OBJECT_CLASS(engine_registrar_parent_class)->finalize(object);
}

static void engine_registrar_class_init(EngineRegistrarClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = engine_registrar_finalize;
}

static void engine_registrar_init(EngineRegistrar* self) { g_weak_ref_init(&self->view, nullptr); }

const char* engine_registrar_get_name(EngineRegistrar* self) {
    g_return_val_if_fail(ENGINE_IS_REGISTRAR(self), nullptr);
    return self->name;
}

// ---------------------------------------------------------------- view

struct _EngineView {
    GtkBin parent_instance;
    EngineProject* project;
    GdkRGBA background;
    GHashTable* plugins;  // name -> interface table
    EngineHost host;
    char* assets_dir;
    guint first_frame_source;
    gboolean started;
    gboolean first_frame_done;
    gboolean shown_probed;
};

enum { SIGNAL_FIRST_FRAME, N_SIGNALS };
static guint view_signals[N_SIGNALS];

G_DEFINE_TYPE(EngineView, engine_view, GTK_TYPE_BIN)

namespace {

// Test and benchmark probe: only when ENGINE_PROBE_FILE names a file do we
// append what the engine received and when it drew, so a separate process can
// observe us without a debugger.
void probe(const std::string& line) {
    const char* path = g_getenv("ENGINE_PROBE_FILE");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

long residentKilobytes() {
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

// The folder this library was loaded from: the application library sits beside it.
std::string ownFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&engine_view_new), &info) || !info.dli_fname) return ".";
    char* dir = g_path_get_dirname(info.dli_fname);
    std::string out = dir;
    g_free(dir);
    return out;
}

// The assets: data/ beside lib/ in the build's bundle; share/carrimo under
// the prefix in an installed tree (<prefix>/lib/carrimo holds the libraries).
std::string assetsFolder(const std::string& lib) {
    char* parent = g_path_get_dirname(lib.c_str());
    char* bundled = g_build_filename(parent, "data", nullptr);
    std::string out = bundled;
    if (!g_file_test(bundled, G_FILE_TEST_IS_DIR)) {
        char* prefix = g_path_get_dirname(parent);
        char* installed = g_build_filename(prefix, "share", "carrimo", nullptr);
        out = installed;
        g_free(installed);
        g_free(prefix);
    }
    g_free(bundled);
    g_free(parent);
    // The loader names libraries as the run path spells them ("bin/../lib").
    char* canonical = g_canonicalize_filename(out.c_str(), nullptr);
    out = canonical;
    g_free(canonical);
    return out;
}

gconstpointer hostLookup(const EngineHost* host, const char* name) {
    return engine_view_lookup_plugin(ENGINE_VIEW(host->engine_private), name);
}

}  // namespace

// The application's content is in the view: the window can show it in its
// very first frame. Emitted from the main loop, never from inside realize.
static gboolean announce_first_frame(gpointer data) {
    auto* self = ENGINE_VIEW(data);
    self->first_frame_source = 0;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(self));
    if (!child || !gtk_widget_get_visible(child)) return G_SOURCE_REMOVE;
    self->first_frame_done = TRUE;
    probe("first-frame " + std::to_string(g_get_monotonic_time()));
    g_signal_emit(self, view_signals[SIGNAL_FIRST_FRAME], 0);
    return G_SOURCE_REMOVE;
}

static void start_application(EngineView* self) {
    std::string lib = ownFolder();
    self->assets_dir = g_strdup(assetsFolder(lib).c_str());
    probe(std::string("assets ") + self->assets_dir);

    char** args = engine_project_get_entrypoint_arguments(self->project);
    probe("argc " + std::to_string(g_strv_length(args)));
    for (char** a = args; *a; ++a) probe(std::string("arg ") + *a);

    std::string path = lib + "/" ENGINE_APP_LIBRARY;
    awaitPreload();
    if (preloaded.loaded) probe(preloaded.beside ? "preloaded beside the main thread" : "preloaded on the main thread");
    // Never unloaded: its types and static objects live as long as the
    // process. Symbols are bound when first called: most of what the library
    // and its dependencies offer is not used before the first frame.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    auto entry = handle ? reinterpret_cast<EngineAppEntry>(dlsym(handle, ENGINE_APP_ENTRY_SYMBOL)) : nullptr;
    if (!entry) {
        g_warning("Cannot start the application library %s: %s", path.c_str(), dlerror());
        return;
    }

    // The content goes straight into the view inside the still hidden
    // window; the window is shown once it is there, so its first frame
    // already has the content.
    self->host.size = sizeof(EngineHost);
    self->host.container = GTK_CONTAINER(self);
    self->host.assets_dir = self->assets_dir;
    self->host.arguments = args;
    self->host.lookup_plugin = hostLookup;
    self->host.engine_private = self;
    entry(&self->host);
    self->first_frame_source = g_idle_add_full(G_PRIORITY_HIGH, announce_first_frame, self, nullptr);
}

static void engine_view_realize(GtkWidget* widget) {
    GTK_WIDGET_CLASS(engine_view_parent_class)->realize(widget);
    auto* self = ENGINE_VIEW(widget);
    // Plugins are registered before the view is realised, so the application
    // finds them when it starts here.
    if (!self->started) {
        self->started = TRUE;
        start_application(self);
    }
}

static gboolean engine_view_draw(GtkWidget* widget, cairo_t* cr) {
    auto* self = ENGINE_VIEW(widget);
    gdk_cairo_set_source_rgba(cr, &self->background);
    cairo_paint(cr);
    gboolean result = GTK_WIDGET_CLASS(engine_view_parent_class)->draw(widget, cr);
    if (self->first_frame_done && !self->shown_probed) {
        self->shown_probed = TRUE;
        std::string line = "shown " + std::to_string(g_get_monotonic_time()) + " " + std::to_string(residentKilobytes());
        GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
        if (window && GDK_IS_X11_WINDOW(window))
            line += " " + std::to_string(static_cast<unsigned long>(gdk_x11_window_get_xid(window)));
        probe(line);
    }
    return result;
}

// An empty view takes the focus itself (keys reach the engine before there is
// content); once the application has put content in, the view hands the focus
// chain to it and takes none of its own, so Tab and Shift+Tab walk through the
// content's controls instead of stopping on the view.
static void engine_view_add(GtkContainer* container, GtkWidget* child) {
    GTK_CONTAINER_CLASS(engine_view_parent_class)->add(container, child);
    gtk_widget_set_can_focus(GTK_WIDGET(container), gtk_bin_get_child(GTK_BIN(container)) == nullptr);
}

static void engine_view_remove(GtkContainer* container, GtkWidget* child) {
    GTK_CONTAINER_CLASS(engine_view_parent_class)->remove(container, child);
    gtk_widget_set_can_focus(GTK_WIDGET(container), gtk_bin_get_child(GTK_BIN(container)) == nullptr);
}

static void engine_view_dispose(GObject* object) {
    auto* self = ENGINE_VIEW(object);
    if (self->first_frame_source) g_source_remove(self->first_frame_source);
    self->first_frame_source = 0;
    g_clear_object(&self->project);
    G_OBJECT_CLASS(engine_view_parent_class)->dispose(object);
}

static void engine_view_finalize(GObject* object) {
    auto* self = ENGINE_VIEW(object);
    g_hash_table_unref(self->plugins);
    g_free(self->assets_dir);
    G_OBJECT_CLASS(engine_view_parent_class)->finalize(object);
}

static void engine_view_class_init(EngineViewClass* klass) {
    G_OBJECT_CLASS(klass)->dispose = engine_view_dispose;
    G_OBJECT_CLASS(klass)->finalize = engine_view_finalize;
    GTK_WIDGET_CLASS(klass)->realize = engine_view_realize;
    GTK_WIDGET_CLASS(klass)->draw = engine_view_draw;
    GTK_CONTAINER_CLASS(klass)->add = engine_view_add;
    GTK_CONTAINER_CLASS(klass)->remove = engine_view_remove;
    view_signals[SIGNAL_FIRST_FRAME] = g_signal_new("first-frame", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0,
                                                    nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
}

static void engine_view_init(EngineView* self) {
    gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
    gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
    self->background = GdkRGBA{0, 0, 0, 1};
    self->plugins = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
}

EngineView* engine_view_new(EngineProject* project) {
    g_return_val_if_fail(ENGINE_IS_PROJECT(project), nullptr);
    auto* self = ENGINE_VIEW(g_object_new(ENGINE_TYPE_VIEW, nullptr));
    self->project = ENGINE_PROJECT(g_object_ref(project));
    return self;
}

void engine_view_set_background_color(EngineView* self, const GdkRGBA* color) {
    g_return_if_fail(ENGINE_IS_VIEW(self) && color);
    self->background = *color;
    gtk_widget_queue_draw(GTK_WIDGET(self));
}

EngineRegistrar* engine_view_get_registrar_for_plugin(EngineView* self, const char* plugin_name) {
    g_return_val_if_fail(ENGINE_IS_VIEW(self) && plugin_name, nullptr);
    auto* registrar = ENGINE_REGISTRAR(g_object_new(ENGINE_TYPE_REGISTRAR, nullptr));
    g_weak_ref_set(&registrar->view, self);
    registrar->name = g_strdup(plugin_name);
    return registrar;
}

gconstpointer engine_view_lookup_plugin(EngineView* self, const char* plugin_name) {
    g_return_val_if_fail(ENGINE_IS_VIEW(self) && plugin_name, nullptr);
    return g_hash_table_lookup(self->plugins, plugin_name);
}

void engine_registrar_publish(EngineRegistrar* self, gconstpointer interface_table) {
    g_return_if_fail(ENGINE_IS_REGISTRAR(self));
    auto* view = static_cast<EngineView*>(g_weak_ref_get(&self->view));
    if (!view) return;
    g_hash_table_replace(view->plugins, g_strdup(self->name), const_cast<gpointer>(interface_table));
    g_object_unref(view);
}
