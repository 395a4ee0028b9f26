// The alerts in the signed-in frame against the simulator with time passing:
// the bell's count and name, "What changed" grouped and opening transports,
// "mark all as seen", and the alerts section of the settings.
#include <gtkmm.h>
#include <glib/gstdio.h>

#include <filesystem>

#include "app/api_endpoint.h"
#include "app/platform.h"
#include "app/preferences_file.h"
#include "screens/frame/alerts_center.h"
#include "screens/frame/client_menu.h"
#include "screens/frame/settings_page.h"
#include "screens/kit/scroller.h"
#include "screens/transport_detail_page.h"
#include "services/alerts_state.h"
#include "services/transport_service.h"
#include "tests/ui/ui_harness.h"
#include "texts/alert_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using namespace std::chrono;

// Gives each test its own simulator, signed-in session, preferences folder and alert state folder,
// so nothing carries over from one test to the next or touches the user's own settings. Time in
// the simulator passes only with rounds, so a test first shows the frame, which takes the
// baseline, and then calls round() to get changes.
class AlertsUiTest : public GtkTest {
protected:
    static sim::Options options() {
        sim::Options o;
        o.transports = 600;  // today's data: the frame reads the window around today
        return o;
    }
    void SetUp() override {
        GtkTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be checked again
        // here. TearDown still runs after a skip, with folder_ empty and sim_ null.
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>(options());
        // Loading the stored settings keeps the simulator's address.
        TestAccess::apiSelected = true;
        // The address is set before the login, which takes no address of its own.
        ApiEndpoint::setCurrent(sim_->serviceAddress());
        session_ = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        session_.set("Lingua", "PT");
        sim_->setEvolving(true);
        gchar* dir = g_dir_make_tmp("carrimo-alerts-XXXXXX", nullptr);
        folder_ = dir;
        g_free(dir);
        const char* old = g_getenv("XDG_STATE_HOME");
        // Copied before g_setenv, which may invalidate the pointer g_getenv returned. An unset
        // variable is kept as nullopt, apart from an empty one, so that TearDown can unset it
        // again.
        oldState_ = old ? std::optional<std::string>(old) : std::nullopt;
        g_setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), TRUE);
        platform().preferences = std::make_shared<PreferencesFile>(folder_ + "/config");
        // The delay is a shared static reached by reference. At zero the baseline round starts
        // without the ten seconds that TearDown puts back.
        AlertsCenter::firstRoundDelay() = milliseconds(0);
    }
    void TearDown() override {
        GtkTest::TearDown();
        if (oldState_) g_setenv("XDG_STATE_HOME", oldState_->c_str(), TRUE);
        else g_unsetenv("XDG_STATE_HOME");
        platform().preferences.reset();
        AlertsCenter::firstRoundDelay() = seconds(10);
        sim_.reset();
        TestAccess::apiSelected = false;
        ApiEndpoint::resetForTests();
        // The path is empty when SetUp stopped at the skip, and then there is no folder to remove.
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // The frame with its alerts, once the first round (the baseline) is over.
    Shell& showShell(int width, int height = 720) {
        auto& shell = show(std::make_unique<Shell>(ShellInputs{.session = session_, .onLogout = {}, .onLanguage = {}, .alerts = true}), width, height);
        EXPECT_TRUE(shell.alerts());
        // Both conditions are needed: a watcher that has not started its first round is not
        // running either, and one that already knows something may still be in the middle of a
        // round.
        EXPECT_TRUE(waitFor([&] {
            return shell.alerts()->watcher().knowsAnything() && !shell.alerts()->watcher().running();
        }));
        settle();
        return shell;
    }
    // A round now: the simulator has moved on by one step.
    std::vector<AlertChange> round(Shell& shell) {
        // Asks the watcher for a round directly instead of waiting for its interval of minutes.
        // settle() then lets the bell and any open list catch up before the test looks at them.
        auto changes = await(shell.alerts()->watcher().round());
        settle();
        return changes;
    }

    std::unique_ptr<sim::CarrierSim> sim_;
    Session session_;
    std::string folder_;
    std::optional<std::string> oldState_;
};

// Follows one set of changes from the round through the bell's count, the list and a transport's
// page, and back to nothing unseen. The changes returned by round() are the reference the widgets
// are compared with.
TEST_F(AlertsUiTest, BellCountsTheUnseenAndTheListOpensEachTransport) {
    auto& shell = showShell(1100);
    auto& bell = need(shell, "alerts-bell");
    EXPECT_TRUE(isShown(bell));
    // The first sign-in is a baseline: nothing unseen.
    EXPECT_EQ(accessibleNameOf(bell), "Alertas");
    const auto changes = round(shell);
    // An ASSERT, because the rest of the test builds on these changes. The message shows the
    // watcher's failures and the history requests, which helps tell a failed read from a different
    // set of data.
    ASSERT_EQ(changes.size(), 7u) << shell.alerts()->watcher().failures() << " " << sim_->requestCount("Trans.Client.History");
    EXPECT_EQ(accessibleNameOf(bell), "Alertas, 7 por ver");
    EXPECT_TRUE(hasText(bell, "7"));

    ASSERT_TRUE(click(bell));
    settle();
    auto* list = dynamic_cast<AlertsPage*>(shell.top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(identityOf(*list), "alerts-list");
    // Grouped by kind (all seen in one round: in kind order), each transport listed.
    const auto shown = texts(*list);
    const std::vector<std::string> headings{"Entregues", "Estado alterado", "Facturas disponíveis",
                                            "Comprovativos de entrega"};
    // Each search starts where the previous heading was found, so a heading that is present but
    // out of order fails too. If "Entregues" is at 2 and "Estado alterado" at 9, "Facturas
    // disponíveis" is looked for from 9 on.
    std::size_t at = 0;
    for (const auto& heading : headings) {
        auto found = std::find(shown.begin() + static_cast<long>(at), shown.end(), heading);
        ASSERT_NE(found, shown.end()) << heading;
        at = static_cast<std::size_t>(found - shown.begin());
    }
    for (const auto& c : changes) EXPECT_TRUE(find(*list, "alerts-item-" + c.agenda)) << c.agenda;
    auto first = std::find_if(changes.begin(), changes.end(),
                              [](const AlertChange& c) { return c.kind == AlertKind::Delivered; });
    ASSERT_NE(first, changes.end());
    const AlertChange delivered = *first;
    auto& item = need(*list, "alerts-item-" + delivered.agenda);
    // The cast to a reference throws when the item is not a button, while the cast to a pointer
    // gives null, which the next line catches.
    auto* line = dynamic_cast<Gtk::Label*>(dynamic_cast<Gtk::Button&>(item).get_child());
    ASSERT_NE(line, nullptr);
    const std::string text = line->get_text();
    // rfind with position 0 can match only at the very start, so this checks a prefix; the new
    // status below may stand anywhere in the line.
    EXPECT_EQ(text.rfind("Frete #" + delivered.agenda + " — ", 0), 0u) << text;
    EXPECT_NE(text.find(" → Finalizado"), std::string::npos) << text;

    ASSERT_TRUE(click(item));
    settle();
    auto* detail = dynamic_cast<TransportDetailPage*>(shell.top());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(waitFor([&] { return hasText(*detail, "Frete #" + delivered.agenda); }));
    shell.pop();
    // Comparing with the same pointer shows that the list stayed alive under the detail page, so
    // it can be used again below.
    ASSERT_TRUE(waitFor([&] { return shell.top() == list; }));

    ASSERT_TRUE(click(need(*list, "alerts-seen")));
    settle();
    EXPECT_EQ(accessibleNameOf(bell), "Alertas");
    EXPECT_TRUE(hasText(*list, AlertTexts("PT")["empty"]));
    EXPECT_FALSE(find(*list, "alerts-item-" + delivered.agenda));
    EXPECT_FALSE(need(*list, "alerts-seen").get_sensitive());
}

TEST_F(AlertsUiTest, SettingsTurnTheRoundsOffAndBoundTheInterval) {
    auto& shell = showShell(1100);
    // Opened over the frame, as its menu opens it.
    auto owned = std::make_unique<Settings>(SettingsInputs{.lingua = "pt-PT", .session = session_, .onLanguage = {}});
    // The reference is taken before the move: the shell takes over ownership, but the page itself
    // stays at the same address.
    auto& settings = *owned;
    shell.push(std::move(owned));
    settle();
    // The stored settings arrive asynchronously; the fields are read and changed only once they
    // are loaded.
    ASSERT_TRUE(waitFor([&] { return settings.state().loaded.has_value(); }));
    auto* on = findAs<Gtk::Switch>(settings, "settings-alerts");
    auto* minutes = findAs<Gtk::SpinButton>(settings, "settings-alerts-interval");
    ASSERT_TRUE(on && minutes);
    // The preferences folder is new for this test, so these are the defaults: alerts on, every
    // five minutes.
    EXPECT_TRUE(on->get_active());
    EXPECT_EQ(minutes->get_value_as_int(), 5);
    // The number field is named by its label.
    EXPECT_EQ(accessibleNameOf(*minutes), AlertTexts("PT")["interval"]);
    minutes->set_value(1);  // below the floor: two minutes
    EXPECT_EQ(minutes->get_value_as_int(), 2);
    // The kind starts chosen, so the click takes it out: "status" is the one missing from the
    // stored kinds checked below.
    ASSERT_TRUE(click(need(settings, "settings-alerts-kind-status")));
    on->set_active(false);
    // is_sensitive() also takes the parents into account, so this holds whether the field itself
    // or a box around it is disabled.
    EXPECT_FALSE(need(settings, "settings-alerts-interval").is_sensitive());
    await(settings.save());
    // Read back through Config::load rather than from the page, so the checks are on what was
    // really stored.
    const Config stored = await(Config::load());
    EXPECT_FALSE(stored.alerts);
    EXPECT_EQ(stored.alertsMinutes, 2);
    EXPECT_EQ(stored.alertsKinds, "delivered,appeared,left,invoice,proof");
    // The frame follows at once: no bell, no more rounds.
    EXPECT_FALSE(shell.alerts()->settings().alerts);
    EXPECT_FALSE(shell.alerts()->watcher().started());
    EXPECT_FALSE(shell.alerts()->bar().get_visible());
}

// Signing out with "forget at sign-out" chosen in the settings, or not, while
// a round is still reading: the state file goes, or stays as it was.
class AlertsSignOutTest : public AlertsUiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AlertsSignOutTest, TheStateFileGoesOnlyWhenChosen) {
    const bool forget = GetParam();
    int signedOut = 0;
    auto& shell = show(std::make_unique<Shell>(ShellInputs{
                           .session = session_, .onLogout = [&] { ++signedOut; }, .onLanguage = {}, .alerts = true}),
                       1100, 720);
    ASSERT_TRUE(waitFor([&] {
        return shell.alerts()->watcher().knowsAnything() && !shell.alerts()->watcher().running();
    }));
    // The path is taken while the frame is still signed in, because the file is checked again
    // after the sign-out.
    const std::string path = shell.alerts()->watcher().statePath();
    ASSERT_TRUE(std::filesystem::exists(path));

    auto owned = std::make_unique<Settings>(SettingsInputs{.lingua = "pt-PT", .session = session_, .onLanguage = {}});
    auto& settings = *owned;
    shell.push(std::move(owned));
    ASSERT_TRUE(waitFor([&] { return settings.state().loaded.has_value(); }));
    auto* choice = findAs<Gtk::Switch>(settings, "settings-alerts-forget");
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->get_active()) << "kept unless chosen";
    EXPECT_EQ(accessibleNameOf(*choice), AlertTexts("PT")["forget"]);
    choice->set_active(forget);
    await(settings.save());
    EXPECT_EQ(await(Config::load()).alertsForget, forget);
    settle();

    // A round under way when the user signs out.
    auto pending = shell.alerts()->watcher().round();
    ASSERT_TRUE(shell.alerts()->watcher().running());
    ASSERT_TRUE(click(need(shell, "menu-logout")));
    EXPECT_EQ(signedOut, 1);
    // Checked once straight after the sign-out and again when the pending round has ended, since a
    // late write could bring a forgotten file back.
    EXPECT_EQ(std::filesystem::exists(path), !forget);
    await(pending);
    settle();
    EXPECT_EQ(std::filesystem::exists(path), !forget) << "the round still running wrote it again";
    // The next sign-in starts from a baseline only when it was forgotten.
    AlertsWatcher next({.session = session_, .address = ApiEndpoint::current(), .stateFolder = alertStateFolder()});
    EXPECT_EQ(next.knowsAnything(), !forget);
}

// The names replace the index in the test's name, which then ends in /Keep for false and /Forget
// for true.
INSTANTIATE_TEST_SUITE_P(Choice, AlertsSignOutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Forget" : "Keep"; });

TEST_F(AlertsUiTest, FramesWithoutAlertsHaveNoBell) {
    auto& shell = show(std::make_unique<Shell>(ShellInputs{.session = session_, .onLogout = {}, .onLanguage = {}}), 1100, 720);
    settle();
    EXPECT_EQ(shell.alerts(), nullptr);
    EXPECT_FALSE(find(shell, "alerts-bell"));
}

// Makes pictures for people to look at, and runs only when the environment names a folder for
// them. One pass is wide and one narrow, and the narrow pictures get a suffix so they don't
// overwrite the others.
TEST_F(AlertsUiTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    for (int width : {1280, 420}) {
        const std::string suffix = width == 1280 ? "" : "-narrow";
        auto& shell = showShell(width, 800);
        window().resize(width, 800);
        // The resize takes effect later, so the layout is awaited before any picture is taken.
        ASSERT_TRUE(waitFor([&] { return shell.wide() == (width >= Shell::kWideFrom); }));
        round(shell);
        savePicture(window(), folder, "alerts-bell" + suffix);
        ASSERT_TRUE(click(need(shell, "alerts-bell")));
        // A picture taken during the transition would show two pages partly over each other.
        ASSERT_TRUE(waitFor([&] { return !shell.get_transition_running(); }));
        savePicture(window(), folder, "alerts-list" + suffix);
        shell.alerts()->markSeen();
        savePicture(window(), folder, "alerts-list-empty" + suffix);
        shell.push(std::make_unique<Settings>(SettingsInputs{.lingua = "pt-PT", .session = session_, .onLanguage = {}}));
        ASSERT_TRUE(waitFor([&] { return !shell.get_transition_running() && find(shell, "settings-alerts"); }));
        if (auto* card = find(shell, "settings-alerts-card")) scrollIntoView(*card);
        savePicture(window(), folder, "alerts-settings" + suffix);
        // Both passes share one state folder. Without this the narrow frame would start from what
        // the wide one had stored instead of from a new baseline.
        removeAlertStates(alertStateFolder());
    }
}

}  // namespace
}  // namespace carrimo
