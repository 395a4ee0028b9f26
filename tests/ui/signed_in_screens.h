// Every screen of the frame, signed in against the in-process simulator: the
// table of screens the whole-app tests walk, and a fixture that signs in and
// opens one of them (with the page or sheet it leads to).
#pragma once

#include <gtkmm.h>

#include <filesystem>

#include "app/api_endpoint.h"
#include "app/native_platform.h"
#include "app/platform.h"
#include "app/preferences_file.h"
#include "app/root/app.h"
#include "plugins/secure_store/secure_store.h"
#include "screens/frame/client_menu.h"
#include "screens/frame/screen_registry.h"
#include "screens/kit/data_table.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo::ui {

struct ScreenCase {
    const char* name;
    ScreenId id;
    const char* opens = nullptr;  // then click the first widget whose key starts with this
    const char* sheet = nullptr;  // then click this and wait for the sheet it opens
    const char* sheetKey = nullptr;
};

inline const ScreenCase kScreens[] = {
    {"home", ScreenId::Home},
    {"agenda", ScreenId::Agenda},
    {"history", ScreenId::History},
    {"transport-detail", ScreenId::History, "history-view-"},
    {"transport-attachments", ScreenId::History, "history-view-", "transport-files-shortcut", "transport-files"},
    {"new-request", ScreenId::NewRequest},
    {"drafts", ScreenId::Drafts},
    {"confirmed", ScreenId::Confirmed},
    {"statement", ScreenId::Statement},
    {"debt", ScreenId::Debt},
    {"profile", ScreenId::Settings, "settings-profile"},
    {"assistant", ScreenId::Assistant},
    {"settings", ScreenId::Settings},
    {"help", ScreenId::Help},
};

inline bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class SignedInTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        gchar* dir = g_dir_make_tmp("carrimo-screens-XXXXXX", nullptr);
        folder_ = dir;
        g_free(dir);
        simulator_ = std::make_unique<sim::CarrierSim>();
        ApiEndpoint::setAddressesForTests(simulator_->serviceAddress(), simulator_->testServiceAddress());
        TestAccess::apiSelected = false;
        platform().preferences = std::make_shared<PreferencesFile>(folder_);
        platform().version = std::make_shared<BuildVersion>();
        platform().credentials = std::make_shared<PluginCredentialStore>(secure_store_interface());
        platform().biometrics = std::make_shared<UnavailableBiometrics>();
        platform().links.reset();
        auto& prefs = *platform().preferences;
        for (auto task : {prefs.setString("server", simulator_->serviceAddress()),
                          prefs.setString("api", simulator_->serviceAddress()), prefs.setBool("https", false)})
            ASSERT_TRUE(waitFor([&] { return task.done(); }));
    }
    void TearDown() override {
        GtkTest::TearDown();
        simulator_.reset();
        ApiEndpoint::resetForTests();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    Shell& signIn(App& app) {
        EXPECT_TRUE(waitFor([&] { return app.startup().done(); }));
        type(need(app, "login-user"), sim::kDemoUser);
        type(need(app, "login-password"), sim::kDemoPassword);
        EXPECT_TRUE(click(need(app, "login-submit")));
        EXPECT_TRUE(waitFor([&] { return dynamic_cast<Shell*>(app.page()) != nullptr; }));
        return *dynamic_cast<Shell*>(app.page());
    }

    // Loaded: no progress indicator left on the top page, no transition running.
    static bool loaded(Shell& shell) {
        if (shell.get_transition_running()) return false;
        bool spinning = false;
        forEachWidget(*shell.get_visible_child(), [&](Gtk::Widget& w) {
            if (dynamic_cast<Gtk::Spinner*>(&w) && w.get_mapped()) spinning = true;
        });
        return !spinning;
    }

    // Opens the case's screen, then the page and the sheet it leads to, each loaded.
    static void openCase(Shell& shell, const ScreenCase& c) {
        shell.open(int(c.id));
        ASSERT_TRUE(waitFor([&] { return loaded(shell); }));
        if (c.opens) {
            // A card's button, or in the wide layout's table (whose buttons are drawn cells) its first row.
            Gtk::Widget* opener = nullptr;
            DataTable* table = nullptr;
            waitFor([&] {
                forEachWidget(*shell.get_visible_child(), [&](Gtk::Widget& w) {
                    if (!opener && startsWith(w.get_name(), c.opens) && w.get_mapped()) opener = &w;
                    if (auto* t = dynamic_cast<DataTable*>(&w); shell.wide() && !table && t && t->get_mapped())
                        table = t;
                });
                return opener || table;
            });
            ASSERT_TRUE(opener || table) << c.opens;
            const std::size_t depth = shell.depth();
            if (opener)
                ASSERT_TRUE(click(*opener));
            else
                table->view().row_activated(Gtk::TreeModel::Path("0"), *table->view().get_column(0));
            ASSERT_TRUE(waitFor([&] { return shell.depth() > depth && loaded(shell); }));
        }
        if (c.sheet) {
            ASSERT_TRUE(click(need(*shell.get_visible_child(), c.sheet)));
            ASSERT_TRUE(waitFor([&] { return isShown(need(*shell.get_visible_child(), c.sheetKey)); }));
        }
    }

    std::unique_ptr<sim::CarrierSim> simulator_;
    std::string folder_;
};

}  // namespace carrimo::ui
