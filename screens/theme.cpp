/*
 * Keeps the application's style sheet as one CSS text and attaches it to the default screen at
 * most once, however often install() is called.
 */
#include "screens/theme.h"

#include <gtk/gtk.h>

namespace carrimo::theme {

const char* css() {
    // Widgets opt in through style classes, so GTK's own look stays intact elsewhere.
    return R"css(
.carrimo-page { background-color: #F1F6F9; }
.carrimo-title { color: #123F66; font-weight: bold; }
.carrimo-muted { color: #60788E; }
entry.carrimo-field { border: 1px solid #C8D9E5; border-radius: 8px; }
button.carrimo-filled { background-image: none; background-color: #123F66; color: #ffffff; border-radius: 8px; min-height: 44px; }
button.carrimo-outlined { background-image: none; background-color: transparent; color: #123F66; border: 1px solid #123F66; border-radius: 8px; }
)css";
}

void install() {
    static bool installed = false;
    GdkScreen* screen = gdk_screen_get_default();
    // Without a screen nothing is marked as installed, so a later call can still succeed.
    if (installed || !screen) return;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference by now; keeping this one would only leak.
    g_object_unref(provider);
    installed = true;
}

}  // namespace carrimo::theme
