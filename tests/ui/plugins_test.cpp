// The two native plugins through the engine's registry, as the application
// reaches them. The credential store runs against the headless keyring the
// test command starts; the browser and mail program are a fake desktop entry
// (named as such below), because no real one can run here.
#include <glib/gstdio.h>

#include <algorithm>
#include <sstream>

#include "app/errors.h"
#include "app/native_platform.h"
#include "engine/engine.h"
#include "tests/ui/ui_harness.h"

using namespace carrimo;
using namespace carrimo::ui;

namespace {


// The variable tells the two halves of an isolated test apart: unset, the body prepares the
// surroundings and calls runIsolated; set, it does the checking. A child therefore never starts
// another child.
bool inChild() { return g_getenv("PLUGINS_TEST_CHILD") != nullptr; }

// Runs one test of this binary in a fresh process with extra environment:
// libsecret and GIO keep per-process state that must start from it.
void runIsolated(const std::string& test, const std::vector<std::pair<std::string, std::string>>& extra) {
    // g_get_environ returns a copy, so this process keeps its own environment. g_environ_setenv
    // takes the list over and may move it, hence the reassignment after each call.
    gchar** env = g_get_environ();
    env = g_environ_setenv(env, "PLUGINS_TEST_CHILD", "1", TRUE);
    for (const auto& [k, v] : extra) env = g_environ_setenv(env, k.c_str(), v.c_str(), TRUE);
    std::string filter = "--gtest_filter=" + test;
    // The link is resolved in the new process while it still runs this binary, so the working
    // directory does not matter. argv needs writable strings, hence the array.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter.data(), nullptr};
    gchar* out = nullptr;
    gint status = -1;
    GError* error = nullptr;
    bool spawned = g_spawn_sync(nullptr, argv, env, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &out, nullptr,
                                &status, &error);
    // Freed before the ASSERT, which returns from the function when it fails.
    g_strfreev(env);
    ASSERT_TRUE(spawned) << (error ? error->message : "");
    std::string output = out ? out : "";
    g_free(out);
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output;
    // Exit status zero is not enough: a filter that matches nothing and a skipped test also end
    // with it. The summary line proves that one test ran and passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The view is made by the first published() call and kept until TearDown. The parent half of an
// isolated test never calls it, so no plugin is registered there.
class PluginsTest : public GtkTest {
protected:
    // Registers both plugins with a view, as the host does, and returns what
    // the application would find under each name.
    template <class T>
    const T* published(const char* name) {
        if (!view_) {
            EngineProject* project = engine_project_new();
            view_ = engine_view_new(project);
            // A new widget has only a floating reference. Sinking it makes the fixture an owner,
            // which the unref in TearDown balances.
            g_object_ref_sink(view_);
            g_object_unref(project);
            EngineRegistrar* r = engine_view_get_registrar_for_plugin(view_, SECURE_STORE_PLUGIN_NAME);
            secure_store_register_with_registrar(r);
            g_object_unref(r);
            r = engine_view_get_registrar_for_plugin(view_, LINK_OPENER_PLUGIN_NAME);
            link_opener_register_with_registrar(r);
            g_object_unref(r);
        }
        // Nothing checks T against the name, so a caller must pair each plugin name with its own
        // interface type.
        return static_cast<const T*>(engine_view_lookup_plugin(view_, name));
    }
    void TearDown() override {
        if (view_) {
            gtk_widget_destroy(GTK_WIDGET(view_));
            g_object_unref(view_);
        }
        GtkTest::TearDown();
    }
    EngineView* view_ = nullptr;
};

TEST_F(PluginsTest, CredentialStoreKeepsOneSecretUntilRemoved) {
    auto* table = published<SecureStoreInterface>(SECURE_STORE_PLUGIN_NAME);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(engine_view_lookup_plugin(view_, "unknown"), nullptr);
    PluginCredentialStore store(table);
    try {
        // This first removal is both a probe and a clean-up: a StoreError skips the test, and a
        // secret left by an earlier run is gone before the read below expects an empty one.
        await(store.remove());
    } catch (const StoreError& e) {
        GTEST_SKIP() << "no Secret Service: " << e.what();
    }
    EXPECT_EQ(await(store.read()), "");
    // Each write must replace the one before. The second value checks that non-ASCII text
    // survives, the third that an earlier value can come back.
    for (const char* secret : {"first", "sécond pässword ✓", "first"}) {
        await(store.write(secret));
        EXPECT_EQ(await(store.read()), secret);
    }
    await(store.remove());
    EXPECT_EQ(await(store.read()), "");
    await(store.remove());  // nothing stored: still fine
}

TEST_F(PluginsTest, CredentialStoreFailsWithoutASecretService) {
    if (!inChild()) {
        // The bus address points into a new, empty directory where nothing listens. The directory
        // can go right after the run because g_spawn_sync waits for the child.
        char* dir = g_dir_make_tmp("no-bus-XXXXXX", nullptr);
        runIsolated("PluginsTest.CredentialStoreFailsWithoutASecretService",
                    {{"DBUS_SESSION_BUS_ADDRESS", std::string("unix:path=") + dir + "/none"}});
        g_rmdir(dir);
        g_free(dir);
        return;
    }
    PluginCredentialStore store(published<SecureStoreInterface>(SECURE_STORE_PLUGIN_NAME));
    // An empty string already means that nothing is stored, so an unreachable service has to show
    // as an exception instead.
    EXPECT_THROW(await(store.read()), StoreError);
    EXPECT_THROW(await(store.write("x")), StoreError);
    EXPECT_THROW(await(store.remove()), StoreError);
}

TEST_F(PluginsTest, LinkOpenerHandsOnlyWebAndMailAddressesToTheDesktop) {
    if (!inChild()) {
        // Fake browser and mail program: a desktop entry that notes each address it gets.
        char* dir = g_dir_make_tmp("links-XXXXXX", nullptr);
        std::string root = dir;
        g_free(dir);
        std::string apps = root + "/data/applications";
        g_mkdir_with_parents(apps.c_str(), 0700);
        g_mkdir_with_parents((root + "/config").c_str(), 0700);
        std::string script = root + "/note-address";
        std::string body = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + root + "/opened\n";
        g_file_set_contents(script.c_str(), body.c_str(), -1, nullptr);
        g_chmod(script.c_str(), 0700);
        std::string entry = "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" + script +
                            " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;\n";
        g_file_set_contents((apps + "/fake-browser.desktop").c_str(), entry.c_str(), -1, nullptr);
        std::string defaults =
            "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n"
            "x-scheme-handler/https=fake-browser.desktop\nx-scheme-handler/mailto=fake-browser.desktop\n"
            "inode/directory=fake-browser.desktop\n";
        g_file_set_contents((root + "/config/mimeapps.list").c_str(), defaults.c_str(), -1, nullptr);
        runIsolated("PluginsTest.LinkOpenerHandsOnlyWebAndMailAddressesToTheDesktop",
                    {{"XDG_DATA_HOME", root + "/data"},
                     {"XDG_CONFIG_HOME", root + "/config"},
                     {"LINKS_TEST_ROOT", root}});
        return;
    }
    std::string opened = std::string(g_getenv("LINKS_TEST_ROOT")) + "/opened";
    PluginLinkOpener opener(published<LinkOpenerInterface>(LINK_OPENER_PLUGIN_NAME));
    struct Case {
        const char* uri;
        bool opened;
    } cases[] = {
        {"https://example.org/a?b=1", true},
        {"mailto:apoio@example.org", true},
        {"HTTP://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"not an address", false},
    };
    std::string expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(await(opener.open(c.uri)), c.opened);
        if (c.opened) expected += std::string(c.uri) + "\n";
    }
    // A folder opens (in the file manager); a file in it does not.
    const std::string folder = std::string(g_getenv("LINKS_TEST_ROOT")) + "/data";
    gchar* folderUri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
    EXPECT_TRUE(await(opener.open(folderUri)));
    // The desktop hands a local folder to the program as its path.
    expected += folder + "\n";
    gchar* fileUri = g_filename_to_uri((folder + "/applications/fake-browser.desktop").c_str(), nullptr, nullptr);
    EXPECT_FALSE(await(opener.open(fileUri)));
    auto contents = [&] {
        gchar* data = nullptr;
        std::string s = g_file_get_contents(opened.c_str(), &data, nullptr, nullptr) ? data : "";
        g_free(data);
        return s;
    };
    // The fake program runs on its own; wait until it has noted all three.
    EXPECT_TRUE(waitFor([&] { return contents().size() >= expected.size(); }));
    std::string got = contents();
    std::vector<std::string> lines;
    std::istringstream in(got);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> want{"HTTP://example.org/", folder, "https://example.org/a?b=1",
                                  "mailto:apoio@example.org"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(lines, want);
    g_free(folderUri);
    g_free(fileUri);
}

}  // namespace
