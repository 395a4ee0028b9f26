// Entry point of the application library: registers what the platform offers
// on this desktop, then starts the root in the engine's container.
#include <dlfcn.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtkmm/container.h>
#include <gtkmm/main.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/native_platform.h"
#include "app/preferences_file.h"
#include "app/root/app.h"
#include "app/root/toolkit_locale.h"
#include "engine/engine.h"
#include "screens/kit/assets.h"

namespace {

using carrimo::platform;

// A facility that fails to register is reported on one line and left out;
// start goes on without it.
void guarded(const char* facility, const std::function<void()>& registration) {
    try {
        registration();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Failed to register %s: %s\n", facility, e.what());
    } catch (...) {
        std::fprintf(stderr, "Failed to register %s: unknown error\n", facility);
    }
}

template <class T>
const T* pluginTable(const EngineHost* host, const char* name) {
    auto* table = static_cast<const T*>(host->lookup_plugin ? host->lookup_plugin(host, name) : nullptr);
    if (!table) throw std::runtime_error(std::string("plugin ") + name + " is not registered");
    if (table->size < sizeof(T)) throw std::runtime_error(std::string("plugin ") + name + " is too old");
    return table;
}

// The screens after sign-in live in libframe.so beside this library: loading
// them with it cost the first frame a few milliseconds (their code and some
// 15,000 relocations). They are loaded at the first sign-in.
const carrimo::FrameFactory* loadFrame() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&loadFrame), &info) || !info.dli_fname) return nullptr;
    gchar* folder = g_path_get_dirname(info.dli_fname);
    gchar* path = g_build_filename(folder, "libframe.so", nullptr);
    g_free(folder);
    void* handle = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    using Entry = const carrimo::FrameFactory* (*)();
    auto entry = handle ? reinterpret_cast<Entry>(dlsym(handle, "carrimo_frame_factory")) : nullptr;
    if (!entry) std::fprintf(stderr, "Cannot load the screens after sign-in from %s: %s\n", path, dlerror());
    g_free(path);
    return entry ? entry() : nullptr;
}

// The toolkit's texts follow the window's language from the first frame on,
// before any menu or dialog can be opened.
gboolean releaseToolkitLocale(gpointer) {
    carrimo::releaseToolkitLocale();
    return G_SOURCE_REMOVE;
}

gboolean firstDrawn(GtkWidget* container, cairo_t*, gpointer) {
    g_signal_handlers_disconnect_by_func(container, reinterpret_cast<gpointer>(firstDrawn), nullptr);
    g_idle_add_full(G_PRIORITY_HIGH, releaseToolkitLocale, nullptr, nullptr);
    return FALSE;
}

}  // namespace

// On the engine's start-up thread, while the toolkit starts on the main one:
// what needs no display. The entry point below runs after this has returned.
extern "C" __attribute__((visibility("default"))) void engine_app_preload(const char* assetsDir) {
    Gtk::Main::init_gtkmm_internals();
    if (assetsDir) carrimo::readAhead(assetsDir, "carrimo.png");
}

extern "C" __attribute__((visibility("default"))) void engine_app_main(const EngineHost* host) {
    Gtk::Main::init_gtkmm_internals();
    std::string configFolder = carrimo::PreferencesFile::defaultFolder();

    guarded("application version information",
            [] { platform().version = std::make_shared<carrimo::BuildVersion>(); });
    guarded("platform directories", [&] {
        if (g_mkdir_with_parents(configFolder.c_str(), 0700) != 0)
            throw std::runtime_error(configFolder + ": " + g_strerror(errno));
        carrimo::setAssetsDir(host->assets_dir ? host->assets_dir : "");
    });
    guarded("preferences store",
            [&] { platform().preferences = std::make_shared<carrimo::PreferencesFile>(configFolder); });
    guarded("link opener", [&] {
        platform().links =
            std::make_shared<carrimo::PluginLinkOpener>(pluginTable<LinkOpenerInterface>(host, LINK_OPENER_PLUGIN_NAME));
    });
    guarded("secure credential store", [&] {
        platform().credentials = std::make_shared<carrimo::PluginCredentialStore>(
            pluginTable<SecureStoreInterface>(host, SECURE_STORE_PLUGIN_NAME));
    });
    platform().biometrics = std::make_shared<carrimo::UnavailableBiometrics>();

    carrimo::holdToolkitLocale();
    g_signal_connect_after(host->container, "draw", G_CALLBACK(firstDrawn), nullptr);
    // The arguments the host passed are not used by the application.
    auto* root = Gtk::manage(new carrimo::App(carrimo::rootScreens(loadFrame)));
    root->show();
    Glib::wrap(host->container)->add(*root);
}
