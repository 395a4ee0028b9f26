// The native host: one GTK application object, one window, the engine's view
// inside it, and the two native plugins registered with the engine.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstring>

#include "build_config.h"
#include "engine/engine.h"
#include "plugins/link_opener/link_opener.h"
#include "plugins/secure_store/secure_store.h"

struct _MyApplication {
    GtkApplication parent_instance;
    char** entrypoint_arguments;
};

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)
G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

static void register_plugins(EngineView* view) {
    EngineRegistrar* secure = engine_view_get_registrar_for_plugin(view, SECURE_STORE_PLUGIN_NAME);
    secure_store_register_with_registrar(secure);
    g_object_unref(secure);
    EngineRegistrar* links = engine_view_get_registrar_for_plugin(view, LINK_OPENER_PLUGIN_NAME);
    link_opener_register_with_registrar(links);
    g_object_unref(links);
}

// The window's icon is the launcher's: the theme icon named by the
// application id. Finding every size of it in the icon themes and loading
// them took several milliseconds before the first frame, which does not show
// it; the icon is set once that frame is drawn. The default serves the
// windows opened later.
static gboolean set_window_icon(gpointer window) {
    gtk_window_set_default_icon_name(carrimo::build::kApplicationId);
    gtk_window_set_icon_name(GTK_WINDOW(window), carrimo::build::kApplicationId);
    return G_SOURCE_REMOVE;
}

static gboolean window_drawn_cb(GtkWidget* window, cairo_t*, gpointer) {
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(window_drawn_cb), nullptr);
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, set_window_icon, g_object_ref(window), g_object_unref);
    return FALSE;
}

// The window appears only once the engine has its first frame.
static void first_frame_cb(MyApplication*, EngineView* view) {
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    g_signal_connect_after(window, "draw", G_CALLBACK(window_drawn_cb), nullptr);
    gtk_widget_show(window);
}

static void my_application_activate(GApplication* application) {
    MyApplication* self = MY_APPLICATION(application);
    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

    // GNOME Shell draws header bars well; other X11 managers get a plain title.
    gboolean use_header_bar = TRUE;
#ifdef GDK_WINDOWING_X11
    GdkScreen* screen = gtk_window_get_screen(window);
    if (GDK_IS_X11_SCREEN(screen)) {
        const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
        if (g_strcmp0(wm_name, "GNOME Shell") != 0) use_header_bar = FALSE;
    }
#endif
    if (use_header_bar) {
        GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
        gtk_widget_show(GTK_WIDGET(header_bar));
        gtk_header_bar_set_title(header_bar, "carrimo");
        gtk_header_bar_set_show_close_button(header_bar, TRUE);
        gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
    } else {
        gtk_window_set_title(window, "Carrimo");
    }

    gtk_window_set_default_size(window, 1280, 720);

    EngineProject* project = engine_project_new();
    engine_project_set_entrypoint_arguments(project, self->entrypoint_arguments);

    EngineView* view = engine_view_new(project);
    GdkRGBA background_color;
    gdk_rgba_parse(&background_color, "#000000");
    engine_view_set_background_color(view, &background_color);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    g_signal_connect_swapped(view, "first-frame", G_CALLBACK(first_frame_cb), self);
    // The application starts as the view is realised and looks its plugins up
    // at once: they are registered first.
    register_plugins(view);
    gtk_widget_realize(GTK_WIDGET(view));

    gtk_widget_grab_focus(GTK_WIDGET(view));
    g_object_unref(project);
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
    MyApplication* self = MY_APPLICATION(application);
    // The program's own path is not an argument of the application.
    self->entrypoint_arguments = g_strdupv(*arguments + 1);

    g_autoptr(GError) error = nullptr;
    if (!g_application_register(application, nullptr, &error)) {
        g_warning("Failed to register: %s", error->message);
        *exit_status = 1;
        return TRUE;
    }

    g_application_activate(application);
    *exit_status = 0;
    return TRUE;
}

static void my_application_startup(GApplication* application) {
    G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
    // An installed tree outside the system folders keeps the window's icon
    // in share/icons under its own prefix, beside bin/. Under a system prefix
    // that folder is already searched; adding it again would make every icon
    // look-up, the sign-in screen's among them, search it twice.
    if (g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr)) {
        g_autofree gchar* bin = g_path_get_dirname(exe);
        g_autofree gchar* icons = g_build_filename(bin, "..", "share", "icons", nullptr);
        g_autofree gchar* folder = g_canonicalize_filename(icons, nullptr);
        GtkIconTheme* theme = gtk_icon_theme_get_default();
        gchar** searched = nullptr;
        gint count = 0;
        gtk_icon_theme_get_search_path(theme, &searched, &count);
        gboolean known = FALSE;
        for (gint i = 0; i < count && !known; ++i) {
            g_autofree gchar* canonical = g_canonicalize_filename(searched[i], nullptr);
            known = g_strcmp0(canonical, folder) == 0;
        }
        g_strfreev(searched);
        if (!known) gtk_icon_theme_append_search_path(theme, folder);
    }
}

static void my_application_shutdown(GApplication* application) {
    G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
    MyApplication* self = MY_APPLICATION(object);
    g_clear_pointer(&self->entrypoint_arguments, g_strfreev);
    G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
    G_APPLICATION_CLASS(klass)->activate = my_application_activate;
    G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
    G_APPLICATION_CLASS(klass)->startup = my_application_startup;
    G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
    G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication*) {}

static MyApplication* my_application_new() {
    g_set_prgname(carrimo::build::kApplicationId);
    return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", carrimo::build::kApplicationId,
                                       "flags", G_APPLICATION_NON_UNIQUE, nullptr));
}

#ifdef CARRIMO_TEST_HOOKS
// The build tree's executable only: the walks' simulator serves documents
// over HTTPS on loopback with a certificate of its own. Its certificate file
// and host, named by the walk, reach the application through the
// application object; the installed executable is built without this and
// trusts only the system's certificates and the carrier's own host.
static void attach_test_trust(GApplication* application) {
    if (const gchar* file = g_getenv("CARRIMO_TEST_TRUST_FILE")) {
        if (GTlsDatabase* trust = g_tls_file_database_new(file, nullptr))
            g_object_set_data_full(G_OBJECT(application), "carrimo-test-trust", trust, g_object_unref);
    }
    if (const gchar* host = g_getenv("CARRIMO_TEST_ATTACHMENT_HOST"))
        g_object_set_data_full(G_OBJECT(application), "carrimo-test-attachment-host", g_strdup(host), g_free);
}
#endif

int main(int argc, char** argv) {
    // GL costs memory and start-up time and draws nothing we need; a value
    // chosen by the user still wins.
    g_setenv("GDK_GL", "disable", FALSE);
    engine_preload();
    g_autoptr(MyApplication) app = my_application_new();
#ifdef CARRIMO_TEST_HOOKS
    attach_test_trust(G_APPLICATION(app));
#endif
    return g_application_run(G_APPLICATION(app), argc, argv);
}
