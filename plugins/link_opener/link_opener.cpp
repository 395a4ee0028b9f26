#include "plugins/link_opener/link_opener.h"

#include <gio/gio.h>

#include "engine/engine.h"

namespace {

struct Pending {
    LinkOpenerCallback callback;
    gpointer user_data;
};

void launched(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    GError* error = nullptr;
    gboolean ok = g_app_info_launch_default_for_uri_finish(result, &error);
    pending->callback(pending->user_data, ok, error);
    // The callback only borrows the error, so a receiver that needs it later must copy it.
    if (error) g_error_free(error);
    delete pending;
}

gboolean reportRefusal(gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "Unsupported address");
    pending->callback(pending->user_data, FALSE, error);
    g_error_free(error);
    delete pending;
    return G_SOURCE_REMOVE;
}

void openUri(const char* uri, LinkOpenerCallback callback, gpointer user_data) {
    auto* pending = new Pending{callback, user_data};
    // Only web pages, mail addresses and folders leave the window; any other
    // scheme (custom handlers), or a file, could start arbitrary programs. A
    // folder opens in the file manager (the saved documents' folder). The
    // answer still comes later, like every other.
    char* scheme = uri ? g_uri_parse_scheme(uri) : nullptr;
    bool allowed = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0 ||
                              g_ascii_strcasecmp(scheme, "mailto") == 0);
    if (scheme && g_ascii_strcasecmp(scheme, "file") == 0) {
        GFile* file = g_file_new_for_uri(uri);
        allowed = g_file_query_file_type(file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY;
        g_object_unref(file);
    }
    g_free(scheme);
    if (!allowed) {
        g_idle_add(reportRefusal, pending);
        return;
    }
    g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, launched, pending);
}

const LinkOpenerInterface kInterface = {sizeof(LinkOpenerInterface), openUri};

}  // namespace

const LinkOpenerInterface* link_opener_interface(void) { return &kInterface; }

void link_opener_register_with_registrar(EngineRegistrar* registrar) {
    engine_registrar_publish(registrar, &kInterface);
}
