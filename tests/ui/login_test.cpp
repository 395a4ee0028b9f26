// The sign-in screen under a real display, against the loopback simulator,
// the real preferences file and the real keyring (Secret Service of the test
// session). Biometrics are a fake: the desktop has none.
#include <glib/gstdio.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "app/native_platform.h"
#include "app/preferences_file.h"
#include "app/root/app.h"
#include "build_config.h"
#include "plugins/secure_store/secure_store.h"
#include "screens/frame/login_page.h"
#include "screens/frame/settings_page.h"
#include "services/test_session.h"
#include "tests/ui/ui_harness.h"
#include "texts/client_texts.h"
#include "texts/login_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Stands in for the platform's biometric prompt, which this desktop lacks.
class FakeBiometrics : public Biometrics {
public:
    // Yes and No both complete the prompt, with true or false, while Fails ends the task in a
    // ServiceError. The sign-in screen has to treat the last two differently: a declined prompt
    // leaves no error, a failed one shows the biometric error text.
    enum class Answer { Yes, No, Fails };
    bool canCheck = true;
    bool deviceSupported = true;
    Answer answer = Answer::Yes;
    int prompts = 0;
    std::string lastReason;

    // The availability answers are read from the fields at the moment of the call, so a case must
    // set them before its screen is built, because the screen asks while starting.
    Task<bool> canCheckBiometrics() override { return Task<bool>::fromValue(canCheck); }
    Task<bool> isDeviceSupported() override { return Task<bool>::fromValue(deviceSupported); }
    Task<bool> authenticate(std::string reason) override {
        // Counted before the answer is looked at, so a prompt that ends in an error counts too:
        // the "prompt fails" case expects 1.
        ++prompts;
        lastReason = reason;
        if (answer == Answer::Fails) return Task<bool>::fromError(ServiceError("prompt failed"));
        return Task<bool>::fromValue(answer == Answer::Yes);
    }
};


// Leaves the callbacks unset, so showLogin puts its recording ones in. A test that needs another
// callback sets it on the result before handing it over, as the settings test does with
// onLanguage.
LoginInputs inputsIn(std::string lingua, bool testMode = false) {
    LoginInputs in;
    in.lingua = std::move(lingua);
    in.testMode = testMode;
    return in;
}

// Gives each test new platform services and an empty preferences folder, while the simulator and
// the keyring are shared and keep what earlier tests left in them. Tests build a screen with
// showLogin, act on it by widget name, then read the outcome from signedIn_, tests_, the stored
// values or the simulator's request counts.
class LoginTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so it has to be asked for
        // here; otherwise the set-up below would carry on without what the base prepares.
        if (IsSkipped()) return;
        // The static pointer is set on the first test to get here and the object is not deleted,
        // so what one test configures on the simulator is still there for the next.
        static sim::CarrierSim* simulator = new sim::CarrierSim();  // one per process
        sim_ = simulator;
        // Tests leave faults behind: the failure test ends with one set on Entity.User.Login,
        // which would make the next test's ordinary sign-in fail.
        sim_->clearMisbehaviours();
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        // A process-wide flag, cleared before and after the test so that neither a previous test
        // nor this one can pass on a selected test service.
        TestAccess::apiSelected = false;
        // GLib replaces the X's with characters that make the name unique, so no test sees
        // another's preferences. The returned string belongs to the caller, hence the copy into
        // folder_ before it is freed.
        gchar* dir = g_dir_make_tmp("carrimo-login-XXXXXX", nullptr);
        folder_ = dir;
        g_free(dir);
        prefs_ = std::make_shared<PreferencesFile>(folder_);
        platform().preferences = prefs_;
        // Unlike the preferences, this store is not tied to the temporary folder: a password
        // written by one test outlives it. Tests that depend on its content start by emptying it
        // through keyringReachable.
        platform().credentials = std::make_shared<PluginCredentialStore>(secure_store_interface());
        // The default for tests that don't deal with biometrics. The biometric test puts its fake
        // here, and this line replaces that fake again for whichever test follows.
        platform().biometrics = std::make_shared<UnavailableBiometrics>();
        platform().version = std::make_shared<BuildVersion>();
        platform().links.reset();
        // The service address as a user would have set it.
        await(prefs_->setString("server", sim_->serviceAddress()));
        // Both keys hold the ordinary service address, not the test one. That lets the test-mode
        // tests tell from ApiEndpoint::current() that the address has gone back to the stored one.
        await(prefs_->setString("api", sim_->serviceAddress()));
        await(prefs_->setBool("https", false));
    }
    void TearDown() override {
        GtkTest::TearDown();
        // The folder name is still empty when SetUp stopped early on a skip, and then there is
        // nothing to remove.
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        TestAccess::apiSelected = false;
    }

    // Whether a Secret Service answers here; the keyring is then emptied.
    bool keyringReachable() {
        // The removal doubles as the probe. It is polled with waitFor instead of awaited, so a
        // task still pending when the wait ends and a task that failed both come out as false, and
        // the test can skip. Call it before storing a password that the test wants to keep.
        auto task = platform().credentials->remove();
        waitFor([&] { return task.done(); });
        return task.done() && !task.failed();
    }
    // An empty string is how the tests recognise that no password is remembered.
    std::string storedPassword() { return await(platform().credentials->read()); }
    std::optional<std::string> storedUser() { return await(prefs_->getString("user")); }

    // The sign-in screen in a page stack, recording the session it hands over.
    Login& showLogin(LoginInputs in = {}) {
        // Callbacks from the caller are kept; the defaults write into the fixture through the
        // captured this.
        if (!in.onSignedIn) in.onSignedIn = [this](Session s) { signedIn_ = std::move(s); };
        if (!in.onTest) in.onTest = [this] { ++tests_; };
        auto& screen = show(std::make_unique<SignInScreen>(std::move(in)));
        Login& login = screen.login();
        // The remembered user, the offer of biometrics and an automatic sign-in are settled while
        // the screen starts, so checks made before started() would race with them. This is an
        // EXPECT because ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return login.started(); }));
        return login;
    }
    // Looks for an entry first and a label second. A name that matches neither gives an empty
    // string, not a test failure.
    static std::string text(Gtk::Widget& root, const std::string& name) {
        if (auto* entry = findAs<Gtk::Entry>(root, name)) return entry->get_text();
        if (auto* label = findAs<Gtk::Label>(root, name)) return label->get_text();
        return {};
    }
    // Shown, and told to screen readers as a notification of its words.
    static bool errorShown(Gtk::Widget& root, const std::string& message) {
        // Answers false instead of failing the test, so it can serve both as an expectation and as
        // a condition polled by waitFor.
        auto* label = findAs<Gtk::Label>(root, "login-error");
        if (!label || !isShown(*label) || label->get_text() != message) return false;
        AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(label->gobj()));
        const char* name = atk_object_get_name(accessible);
        // The accessible name may be null, so it is checked before the comparison.
        return atk_object_get_role(accessible) == ATK_ROLE_NOTIFICATION && name && message == name;
    }

    // Not owned: points at the simulator shared by the whole process.
    sim::CarrierSim* sim_ = nullptr;
    std::string folder_;
    std::shared_ptr<PreferencesFile> prefs_;
    // The latest session handed over. It stays set until a test resets it, so loops over several
    // sign-ins clear it before each round.
    std::optional<Session> signedIn_;
    // Counts the requests to start test mode. It isn't set back within a test, so tests compare it
    // with the value it had before their click.
    int tests_ = 0;
};

TEST_F(LoginTest, SignsInRemembersTheUserAndThePassword) {
    if (!keyringReachable()) GTEST_SKIP() << "no Secret Service reachable";
    auto& login = showLogin();
    EXPECT_EQ(text(login, "login-version"), std::string("www.carrimo.pt · v") + build::kVersion);
    EXPECT_FALSE(isShown(need(login, "login-biometric")));  // the desktop has no biometrics

    // The surrounding spaces must be gone from both the session's Email and the remembered user,
    // which are compared below with the bare name.
    type(need(login, "login-user"), std::string("  ") + sim::kDemoUser + " ");
    type(need(login, "login-password"), sim::kDemoPassword);
    ASSERT_TRUE(click(need(login, "login-submit")));
    // Checked straight after the click, without waiting: the buttons have to be blocked before the
    // service answers, so that a second click can't start another sign-in.
    EXPECT_FALSE(need(login, "login-submit").is_sensitive());  // busy
    EXPECT_FALSE(need(login, "test-login").is_sensitive());
    ASSERT_TRUE(waitFor([&] { return signedIn_.has_value(); }));

    EXPECT_TRUE(isValidSession(signedIn_->get("Sessao")));
    EXPECT_EQ(signedIn_->get("Email"), sim::kDemoUser);
    EXPECT_EQ(signedIn_->get("Lingua"), "PT");  // the stored language, as a code
    EXPECT_EQ(storedUser(), std::optional<std::string>(sim::kDemoUser));
    EXPECT_EQ(storedPassword(), sim::kDemoPassword);

    // The next sign-in screen shows the remembered user and never the password.
    auto& next = showLogin();
    // This screen is a new one that shares nothing with the first but the stored values, so a
    // filled user field proves the name was read back from the preferences.
    EXPECT_EQ(text(next, "login-user"), sim::kDemoUser);
    EXPECT_EQ(text(next, "login-password"), "");
    // Focus within its window: whether the window itself is active depends on the display.
    EXPECT_TRUE(need(next, "login-password").is_focus());
}

// Once a sign-in went through, the password leaves the field, whose own
// buffer is zeroed; a refused one keeps it there for another try.
TEST_F(LoginTest, ASignInThatWentThroughEmptiesThePasswordFieldAndZeroesItsBuffer) {
    // One accepted and one refused password go through the same steps, so the two outcomes differ
    // just in what the service answered.
    struct Case {
        const char* what;
        std::string password;
        bool signsIn;
    };
    const Case cases[] = {
        {"signed in", sim::kDemoPassword, true},
        {"refused", "not-the-password-at-all", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The accepted case leaves a session here; without the reset the refused case would find
        // it and look signed in.
        signedIn_.reset();
        auto& login = showLogin();
        type(need(login, "login-user"), sim::kDemoUser);
        type(need(login, "login-password"), c.password);
        GtkEntryBuffer* buffer = gtk_entry_get_buffer(GTK_ENTRY(need(login, "login-password").gobj()));
        // Points into the entry's own memory instead of copying it, which is what allows the bytes
        // to be examined after the field has been emptied.
        const char* storage = gtk_entry_buffer_get_text(buffer);
        // Measured before the sign-in: once the bytes are zero, strlen would give 0 and the count
        // below would have nothing to compare with.
        const std::size_t size = strlen(storage);
        ASSERT_EQ(std::string(storage, size), c.password);
        ASSERT_TRUE(click(need(login, "login-submit")));
        // Waits for the end of the attempt and not for a session, because the refused case doesn't
        // produce one.
        ASSERT_TRUE(waitFor([&] { return !login.state().busy; }));
        EXPECT_EQ(signedIn_.has_value(), c.signsIn);
        if (c.signsIn) {
            EXPECT_EQ(text(login, "login-password"), "");
            // Deleting never moves the buffer: the same bytes, now zero.
            ASSERT_EQ(gtk_entry_buffer_get_text(buffer), storage);
            // Looks at the full former length, not just the first byte, since a field can read as
            // empty with the rest of the old text still behind the terminator. A password of 8
            // bytes must leave 8 zeros.
            EXPECT_EQ(std::count(storage, storage + size, '\0'), static_cast<std::ptrdiff_t>(size));
        } else {
            EXPECT_EQ(text(login, "login-password"), c.password);
        }
    }
}

TEST_F(LoginTest, StoredLanguageDecidesTheSessionLanguage) {
    if (!keyringReachable()) GTEST_SKIP() << "no Secret Service reachable";
    // The pairs show that the code is not one fixed half of the tag: en-US gives its region, US,
    // while gl-ES gives its language, GL. With fr-FR both halves agree.
    const std::pair<const char*, const char*> cases[] = {{"fr-FR", "FR"}, {"en-US", "US"}, {"gl-ES", "GL"}};
    for (const auto& [stored, code] : cases) {
        SCOPED_TRACE(stored);
        // Stored before the screen is built, and showLogin gets default inputs, so the language of
        // the session can come from nowhere else in this test.
        await(prefs_->setString("lang", stored));
        signedIn_.reset();
        auto& login = showLogin();
        type(need(login, "login-user"), sim::kDemoUser);
        type(need(login, "login-password"), sim::kDemoPassword);
        need(login, "login-password").activate();  // Enter in the password field
        ASSERT_TRUE(waitFor([&] { return signedIn_.has_value(); }));
        EXPECT_EQ(signedIn_->get("Lingua"), code);
    }
}

TEST_F(LoginTest, EmptyFieldsAskForBothAndSendNothing) {
    // A user of three spaces counts as empty because the name is trimmed before it is checked.
    const std::pair<const char*, const char*> cases[] = {
        {"", "secret"}, {"user@x.pt", ""}, {"   ", "secret"}, {"", ""}};
    auto& login = showLogin();
    // The simulator is shared, so the count may already be above zero; the test compares it with
    // this starting value.
    unsigned before = sim_->requestCount("Entity.User.Login");
    for (const auto& [user, password] : cases) {
        SCOPED_TRACE(std::string(user) + "/" + password);
        type(need(login, "login-user"), user);
        type(need(login, "login-password"), password);
        ASSERT_TRUE(click(need(login, "login-submit")));
        EXPECT_TRUE(errorShown(login, LoginTexts("pt-PT")[10]));
        EXPECT_TRUE(need(login, "login-submit").is_sensitive());
    }
    // Lets pending work run first, so that a request started by one of the clicks has the chance
    // to show up in the count.
    settle();
    EXPECT_EQ(sim_->requestCount("Entity.User.Login"), before);
    EXPECT_FALSE(signedIn_);
}

// A refused password, an error page and a service fault must look the same to the user: one text
// in the language of the screen, and nothing about the cause.
TEST_F(LoginTest, EveryFailureShowsTheOneFailureText) {
    struct Case {
        const char* what;
        const char* lingua;
        std::string password;
        sim::Misbehaviour misbehaviour;
    };
    const Case cases[] = {
        {"wrong password", "pt-PT", "wrong", {}},
        {"wrong password in French", "fr-FR", "wrong", {}},
        {"service error page", "de-DE", sim::kDemoPassword, sim::Misbehaviour{.htmlError = true}},
        {"fault", "en-GB", sim::kDemoPassword, sim::Misbehaviour{.fault = "Server was unable to process"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each round, also with the empty value, so a case states the whole behaviour of
        // the service it runs against.
        sim_->setMisbehaviour("Entity.User.Login", c.misbehaviour);
        auto& login = showLogin(inputsIn(c.lingua));
        type(need(login, "login-user"), sim::kDemoUser);
        type(need(login, "login-password"), c.password);
        ASSERT_TRUE(click(need(login, "login-submit")));
        ASSERT_TRUE(waitFor([&] { return !login.state().busy; }));
        EXPECT_TRUE(errorShown(login, LoginTexts(c.lingua).failed()));
        // Fields kept, buttons usable again.
        EXPECT_EQ(text(login, "login-user"), sim::kDemoUser);
        EXPECT_EQ(text(login, "login-password"), c.password);
        EXPECT_TRUE(need(login, "login-submit").is_sensitive());
        EXPECT_TRUE(need(login, "test-login").is_sensitive());
        EXPECT_FALSE(signedIn_);
    }
    // Checked after all four rounds: none of the failed attempts may have stored the user name,
    // although each had a valid one typed in.
    EXPECT_EQ(storedUser(), std::nullopt);
}

// Named icons make the toolkit read every icon theme's index first, which
// once took a third of the start-up's first frame: what the sign-in screen
// shows comes from the application's own glyph files, before and after the
// eye is used.
TEST_F(LoginTest, ShowsOnlyTheApplicationsOwnGlyphs) {
    auto& login = showLogin();
    // Names the offender in a failure message. Icons often have no identity of their own, so this
    // climbs to the nearest ancestor that has one, and gives "?" if it reaches the top without
    // finding any.
    auto owner = [](Gtk::Widget& w) {
        for (Gtk::Widget* p = &w; p; p = p->get_parent())
            if (!identityOf(*p).empty()) return identityOf(*p);
        return std::string("?");
    };
    // Collects descriptions instead of a yes or no, so that comparing with an empty list prints
    // which widgets broke the rule.
    auto themedIconsShown = [&] {
        std::vector<std::string> themed;
        forEachWidget(login, [&](Gtk::Widget& w) {
            if (!isShown(w, &login)) return;
            if (auto* image = dynamic_cast<Gtk::Image*>(&w)) {
                GtkImageType type = gtk_image_get_storage_type(image->gobj());
                if (type == GTK_IMAGE_ICON_NAME) themed.push_back(owner(w) + " icon name");
                // A GIcon can stand for a themed name or for a file, so the storage type alone
                // doesn't settle it: a file icon passes, any other kind is reported. The icon is
                // borrowed from the image and must not be released here.
                if (type == GTK_IMAGE_GICON) {
                    GIcon* icon = nullptr;
                    gtk_image_get_gicon(image->gobj(), &icon, nullptr);
                    if (!G_IS_FILE_ICON(icon)) themed.push_back(owner(w) + " themed icon");
                }
            }
            // An entry draws its icons itself, without Gtk::Image children, so the check above
            // can't see them and both positions are asked for separately.
            if (auto* entry = dynamic_cast<Gtk::Entry*>(&w))
                for (auto position : {GTK_ENTRY_ICON_PRIMARY, GTK_ENTRY_ICON_SECONDARY}) {
                    GtkImageType type = gtk_entry_get_icon_storage_type(entry->gobj(), position);
                    if (type == GTK_IMAGE_EMPTY) continue;
                    // An occupied position that holds anything but a GIcon leaves this null and is
                    // reported, which makes the rule stricter for entries than for images.
                    GIcon* icon = type == GTK_IMAGE_GICON ? gtk_entry_get_icon_gicon(entry->gobj(), position) : nullptr;
                    if (!icon || !G_IS_FILE_ICON(icon)) themed.push_back(owner(w) + " entry icon");
                }
        });
        return themed;
    };
    EXPECT_EQ(themedIconsShown(), std::vector<std::string>{});
    ASSERT_TRUE(click(need(login, "login-eye")));
    settle();
    EXPECT_EQ(themedIconsShown(), std::vector<std::string>{});
}

TEST_F(LoginTest, EyeButtonShowsAndHidesThePassword) {
    auto& login = showLogin();
    auto& password = *findAs<Gtk::Entry>(login, "login-password");
    auto& eye = need(login, "login-eye");
    LoginTexts texts("pt-PT");
    EXPECT_FALSE(password.get_visibility());
    // U+2022 is the bullet character.
    EXPECT_EQ(password.get_invisible_char(), gunichar(0x2022));
    // The tooltip tells what the next click will do, so it changes together with the visibility:
    // text 4 while the password is hidden, text 5 while it is shown.
    EXPECT_EQ(eye.get_tooltip_text(), texts[4]);
    ASSERT_TRUE(click(eye));
    EXPECT_TRUE(password.get_visibility());
    EXPECT_EQ(eye.get_tooltip_text(), texts[5]);
    ASSERT_TRUE(click(eye));
    EXPECT_FALSE(password.get_visibility());
}

TEST_F(LoginTest, UserNameTestOrTheTestButtonStartsTestMode) {
    // The name is recognised whatever its case and with spaces around it.
    const char* names[] = {"test", " Test ", "TEST"};
    auto& login = showLogin();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        int before = tests_;
        type(need(login, "login-user"), name);
        // With an empty password any other name would get the error for empty fields, so the test
        // name has to be recognised before that check.
        type(need(login, "login-password"), "");
        ASSERT_TRUE(click(need(login, "login-submit")));
        ASSERT_TRUE(waitFor([&] { return tests_ == before + 1; }));
        EXPECT_FALSE(login.state().error != Login::Error::None);
        // The buttons are blocked while the screen is busy, so the next round's click has to wait
        // for the end of this one.
        ASSERT_TRUE(waitFor([&] { return !login.state().busy; }));
    }
    int before = tests_;
    ASSERT_TRUE(click(need(login, "test-login")));
    EXPECT_TRUE(waitFor([&] { return tests_ == before + 1; }));
    EXPECT_EQ(sim_->requestCount("Trans.Test.Login"), 0u);  // the test-mode screen signs in, not this one
}

TEST_F(LoginTest, TestModeScreenSignsInByItselfThroughTheRoot) {
    App& app = show(std::make_unique<App>());
    ASSERT_TRUE(waitFor([&] { return app.startup().done(); }));
    auto* first = findAs<Login>(app, "login");
    ASSERT_NE(first, nullptr);
    type(need(app, "login-user"), " Test ");
    ASSERT_TRUE(click(need(app, "login-submit")));
    // Nothing is clicked after the first submit: the root switches to test mode and the sign-in
    // there starts without the user.
    ASSERT_TRUE(waitFor([&] { return app.session().has_value(); }));
    EXPECT_EQ(app.session()->get("Test"), "1");
    EXPECT_EQ(app.session()->get("Empresa"), "x");
    EXPECT_EQ(app.session()->get("Lingua"), "pt-PT");  // the stored tag, unchanged
    // The counter stands at 1 on the test-mode screen after a failed automatic sign-in, as the
    // test through the root shows, and must be back at 0 once a session exists.
    EXPECT_EQ(app.testCounter(), 0);
    EXPECT_EQ(storedUser(), std::nullopt);  // nothing remembered from a test sign-in
}

TEST_F(LoginTest, NormalSignInFromTheTestModeScreenKeepsThePasswordOut) {
    if (!keyringReachable()) GTEST_SKIP() << "no Secret Service reachable";
    // The test service is not selected: the automatic test sign-in fails.
    auto& login = showLogin(inputsIn("pt-PT", true));
    // Needs no wait of its own: showLogin returns after start-up, and the automatic sign-in has
    // already failed by then.
    EXPECT_TRUE(errorShown(login, LoginTexts("pt-PT").failed()));
    EXPECT_EQ(text(login, "login-user"), "test");
    type(need(login, "login-user"), sim::kDemoUser);
    type(need(login, "login-password"), sim::kDemoPassword);
    ASSERT_TRUE(click(need(login, "login-submit")));
    ASSERT_TRUE(waitFor([&] { return signedIn_.has_value(); }));
    // The user name is remembered as in an ordinary sign-in, but the password typed on a test-mode
    // screen must not reach the keyring.
    EXPECT_EQ(storedUser(), std::optional<std::string>(sim::kDemoUser));
    EXPECT_EQ(storedPassword(), "");
}

// The test-mode screen, reached through the root, whose automatic test
// sign-in failed; the user then signs in normally from it. Clearing the test
// flag and loading the settings moves the address back to the stored one,
// which the root hears at once: the screen must stay, finish the sign-in
// against the stored address and leave test mode.
TEST_F(LoginTest, NormalSignInFromTheTestModeScreenThroughTheRoot) {
    if (!keyringReachable()) GTEST_SKIP() << "no Secret Service reachable";
    struct Case {
        const char* what;
        sim::Misbehaviour testService;
        sim::Misbehaviour signIn;
        std::string password;
        bool signsIn;
    };
    // The delays stretch one of the two requests to 800 ms, so that the change of address and test
    // flag also happens around slow answers. The last case checks that a refused sign-in leaves
    // test mode just as an accepted one does.
    const Case cases[] = {
        {"test service fails", {.fault = "Serviço de teste indisponível"}, {}, sim::kDemoPassword, true},
        {"test service slow, then fails", {.delayMs = 800, .fault = "Serviço de teste indisponível"}, {},
         sim::kDemoPassword, true},
        {"slow sign-in", {.fault = "Serviço de teste indisponível"}, {.delayMs = 800}, sim::kDemoPassword, true},
        {"wrong password", {.fault = "Serviço de teste indisponível"}, {}, "wrong", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim_->setMisbehaviour("Trans.Test.Login", c.testService);
        sim_->setMisbehaviour("Entity.User.Login", c.signIn);
        await(platform().credentials->remove());
        // Clears what the previous round remembered; otherwise a stored user could satisfy the
        // check further down without this round having stored it.
        await(prefs_->setString("user", ""));
        App& app = show(std::make_unique<App>());
        ASSERT_TRUE(waitFor([&] { return app.startup().done(); }));
        ASSERT_TRUE(click(need(app, "test-login")));
        // Both conditions are needed: the counter tells that the test-mode screen was asked for,
        // the error text that its automatic sign-in is over. In the slow case the second comes
        // well after the first.
        ASSERT_TRUE(waitFor([&] { return app.testCounter() == 1 && errorShown(app, LoginTexts("pt-PT").failed()); }));
        auto* screen = findAs<Login>(app, "login");
        ASSERT_NE(screen, nullptr);
        // Taken after the automatic attempt, so any increase from here on would be a test sign-in
        // that nobody asked for.
        unsigned testSignIns = sim_->requestCount("Trans.Test.Login");

        type(need(app, "login-user"), sim::kDemoUser);
        type(need(app, "login-password"), c.password);
        ASSERT_TRUE(click(need(app, "login-submit")));
        // The address is the stored one again and test mode is over; the same screen goes on.
        EXPECT_TRUE(waitFor([&] { return ApiEndpoint::current() == sim_->serviceAddress(); }));
        EXPECT_EQ(app.testCounter(), 0);
        if (c.signsIn) {
            // Compares addresses: a screen rebuilt by the root would be another object, and would
            // lose the fields and the sign-in under way.
            EXPECT_EQ(findAs<Login>(app, "login"), screen);
            ASSERT_TRUE(waitFor([&] { return app.session().has_value(); }));
            EXPECT_EQ(app.session()->get("Email"), sim::kDemoUser);
            EXPECT_FALSE(app.session()->maybe("Test"));
            EXPECT_EQ(storedUser(), std::optional<std::string>(sim::kDemoUser));
            EXPECT_EQ(storedPassword(), "");  // typed on the test-mode screen
        } else {
            ASSERT_TRUE(waitFor([&] { return !screen->state().busy; }));
            EXPECT_EQ(findAs<Login>(app, "login"), screen);
            EXPECT_TRUE(errorShown(app, LoginTexts("pt-PT").failed()));
            EXPECT_EQ(text(app, "login-user"), sim::kDemoUser);
            EXPECT_FALSE(app.session());
        }
        // Nothing signs in as the test user behind the user's back.
        settle();
        EXPECT_EQ(sim_->requestCount("Trans.Test.Login"), testSignIns);
        EXPECT_FALSE(app.session() && app.session()->maybe("Test"));
        EXPECT_FALSE(TestAccess::apiSelected);
        // Calls the base's version on purpose: the fixture's own would also delete the folder that
        // the next round's preferences are kept in. Since the fixture's TearDown runs the base's
        // once more at the end, that one has to bear being called repeatedly.
        GtkTest::TearDown();
    }
}

TEST_F(LoginTest, BiometricSignInWithTheRememberedPassword) {
    if (!keyringReachable()) GTEST_SKIP() << "no Secret Service reachable";
    using Answer = FakeBiometrics::Answer;
    // The first five flags and the answer set the scene, tap is the user's action, and the rest is
    // what must come of it.
    struct Case {
        const char* what;
        bool setting, automatic, canCheck, deviceSupported, remembered;
        Answer answer;
        bool tap;
        // Expected:
        bool offered;
        int prompts;
        bool signedIn;
        Login::Error error;
    };
    // The button is offered when the setting is on, a password is remembered and at least one of
    // the two device checks says yes: "tap the button" has canCheck false and deviceSupported true
    // and still gets it. The automatic prompt needs all of that as well, so "no password
    // remembered" expects 0 prompts although automatic is on.
    const Case cases[] = {
        {"automatic prompt once at start", true, true, true, true, true, Answer::Yes, false, true, 1, true,
         Login::Error::None},
        {"button, no automatic prompt", true, false, true, true, true, Answer::Yes, false, true, 0, false,
         Login::Error::None},
        {"tap the button", true, false, false, true, true, Answer::Yes, true, true, 1, true, Login::Error::None},
        {"prompt cancelled", true, false, true, true, true, Answer::No, true, true, 1, false, Login::Error::None},
        {"prompt fails", true, false, true, true, true, Answer::Fails, true, true, 1, false,
         Login::Error::Biometric},
        {"no password remembered", true, true, true, true, false, Answer::Yes, false, false, 0, false,
         Login::Error::None},
        {"device without biometrics", true, true, false, false, true, Answer::Yes, false, false, 0, false,
         Login::Error::None},
        {"setting off", false, true, true, true, true, Answer::Yes, false, false, 0, false, Login::Error::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each case starts with a prompt count of zero, and it must be in place
        // before showLogin, since an automatic prompt comes during start-up.
        auto fake = std::make_shared<FakeBiometrics>();
        fake->canCheck = c.canCheck;
        fake->deviceSupported = c.deviceSupported;
        fake->answer = c.answer;
        platform().biometrics = fake;
        await(prefs_->setBool("biometric", c.setting));
        await(prefs_->setBool("biometricAutomatic", c.automatic));
        await(prefs_->setString("user", sim::kDemoUser));
        if (c.remembered)
            await(platform().credentials->write(sim::kDemoPassword));
        else
            await(platform().credentials->remove());
        signedIn_.reset();

        auto& login = showLogin();
        EXPECT_EQ(isShown(need(login, "login-biometric")), c.offered);
        if (c.offered) {
            EXPECT_EQ(accessibleNameOf(need(login, "login-biometric")), LoginTexts("pt-PT").biometricSignIn());
            EXPECT_NE(findAs<Gtk::Button>(login, "login-biometric")->get_image(), nullptr);
        }
        if (c.tap) {
            ASSERT_TRUE(click(need(login, "login-biometric")));
        }
        ASSERT_TRUE(waitFor([&] { return !login.state().busy; }));
        // A session is awaited just where one is expected; in the other cases the end of the busy
        // state is the signal, and the checks below confirm that none arrived.
        if (c.signedIn) {
            ASSERT_TRUE(waitFor([&] { return signedIn_.has_value(); }));
        }
        EXPECT_EQ(fake->prompts, c.prompts);
        if (c.prompts > 0) {
            EXPECT_EQ(fake->lastReason, LoginTexts("pt-PT")[8]);
        }
        EXPECT_EQ(signedIn_.has_value(), c.signedIn);
        // A cancelled prompt is the user's own choice and leaves Error::None, while a prompt that
        // breaks down gives Error::Biometric.
        EXPECT_EQ(login.state().error, c.error);
        if (c.error == Login::Error::Biometric) {
            EXPECT_TRUE(errorShown(login, LoginTexts("pt-PT")[9]));
        }
    }
}

// Before its first frame the screen makes nothing it does not show: the
// biometric button's icon and words wait until it is offered, the top bar has
// no back arrow. What it shows reads and is named as ever, in each language.
TEST_F(LoginTest, MakesNothingItDoesNotShowAndNamesWhatItShows) {
    auto& login = showLogin();
    auto* biometric = findAs<Gtk::Button>(login, "login-biometric");
    ASSERT_NE(biometric, nullptr);
    EXPECT_FALSE(isShown(*biometric));
    EXPECT_EQ(biometric->get_image(), nullptr);
    EXPECT_EQ(biometric->get_child(), nullptr);
    EXPECT_EQ(login.topBar().backButton().get_image(), nullptr);
    for (const char* lingua : {"pt-PT", "en-GB", "fi-FI"}) {
        SCOPED_TRACE(lingua);
        // Changes the language of the existing screen, so the button's words and accessible name
        // have to be renewed in place.
        login.setLingua(lingua);
        Gtk::Widget& test = need(login, "test-login");
        EXPECT_TRUE(isShown(test));
        EXPECT_EQ(accessibleNameOf(test), LoginTexts(lingua).test());
        auto* words = dynamic_cast<Gtk::Label*>(dynamic_cast<Gtk::Button&>(test).get_child());
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->get_text(), LoginTexts(lingua).test());
        EXPECT_TRUE(test.get_style_context()->has_class("text-button"));
    }
}

TEST_F(LoginTest, SettingsOpenOnTopWithoutASession) {
    // Differs from the screen's own pt-PT, so finding fr-FR selected proves that the settings read
    // the stored language and not the one the screen was given.
    await(prefs_->setString("lang", "fr-FR"));
    std::vector<std::string> picked;
    LoginInputs in = inputsIn("pt-PT");
    in.onLanguage = [&](std::string tag) { picked.push_back(tag); };
    auto& login = showLogin(std::move(in));
    auto* stack = PageStack::of(login);
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(click(need(login, "login-settings")));
    ASSERT_EQ(stack->depth(), 2u);
    auto* settings = dynamic_cast<Settings*>(stack->top());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitFor([&] { return settings->state().loaded.has_value(); }));
    EXPECT_EQ(find(*settings, "settings-profile"), nullptr);
    // The language box is looked up by the tag it currently shows, which is why the name is fr-FR
    // here and pt-PT in the next test.
    auto* choice = findAs<Gtk::ComboBoxText>(*settings, "fr-FR");  // the stored language
    ASSERT_NE(choice, nullptr);
    choice->set_active_id("it-IT");
    // Exactly one entry: showing the stored language when the page loaded must not have been
    // reported as a choice.
    EXPECT_EQ(picked, std::vector<std::string>{"it-IT"});
}

TEST_F(LoginTest, LanguagePickedInSettingsReachesTheRootAndKeepsThePage) {
    App& app = show(std::make_unique<App>());
    ASSERT_TRUE(waitFor([&] { return app.startup().done(); }));
    // Serves as a marker: the text is not stored anywhere, so finding it later means the sign-in
    // page was kept and not built anew.
    type(need(app, "login-user"), "someone@x.pt");
    ASSERT_TRUE(click(need(app, "login-settings")));
    auto* stack = PageStack::of(need(app, "login"));
    ASSERT_NE(stack, nullptr);
    auto* settings = dynamic_cast<Settings*>(stack->top());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitFor([&] { return settings->state().loaded.has_value(); }));

    findAs<Gtk::ComboBoxText>(*settings, "pt-PT")->set_active_id("fr-FR");
    EXPECT_EQ(app.language(), "fr-FR");
    EXPECT_TRUE(app.languageChosen());
    // The same sign-in screen, now in French, with the settings still on top.
    ASSERT_EQ(PageStack::of(need(app, "login")), stack);
    EXPECT_EQ(stack->top(), settings);
    EXPECT_EQ(text(app, "login-user"), "someone@x.pt");
    bool french = false;  // the sign-in page lies under the settings, so not shown
    // Searches by the words themselves among all widgets of the page, as a check that asks for
    // shown labels would find none here.
    forEachWidget(need(app, "login"), [&](Gtk::Widget& w) {
        if (auto* label = dynamic_cast<Gtk::Label*>(&w)) french = french || label->get_text() == LoginTexts("fr-FR")[1];
    });
    EXPECT_TRUE(french);
    // Saving runs on after the choice was made, so the stored value is read again until it
    // changes.
    ASSERT_TRUE(waitFor([&] { return await(prefs_->getString("lang")) == std::optional<std::string>("fr-FR"); }));
}

// Runs the naming test once for each language listed at the end of the file, with the whole set-up
// of LoginTest.
class LoginNamesTest : public LoginTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LoginNamesTest, FieldsAndIconButtonsAreNamedInTheScreenLanguage) {
    const std::string lingua = GetParam();
    LoginTexts texts(lingua);
    Login& login = showLogin(inputsIn(lingua));
    EXPECT_EQ(accessibleNameOf(need(login, "login-user")), texts.userLabel());
    EXPECT_EQ(accessibleNameOf(need(login, "login-password")), texts.passwordLabel());
    EXPECT_EQ(accessibleNameOf(need(login, "login-eye")), texts.showPassword());
    EXPECT_EQ(accessibleNameOf(need(login, "login-settings")), ClientTexts(lingua)["settings"]);
    // Catches controls that the checks above don't mention; the list prints the names of those
    // without an accessible name.
    EXPECT_EQ(unnamedControls(login), std::vector<std::string>{});

    // Each field is labelled by the label shown above it.
    auto* user = findAs<Gtk::Entry>(login, "login-user");
    // Returns a new reference, released below. The relation and its targets belong to this set, so
    // they are read before that.
    AtkRelationSet* relations = atk_object_ref_relation_set(gtk_widget_get_accessible(GTK_WIDGET(user->gobj())));
    AtkRelation* labelled = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
    ASSERT_NE(labelled, nullptr);
    GPtrArray* targets = atk_relation_get_target(labelled);
    ASSERT_GE(targets->len, 1u);
    EXPECT_STREQ(atk_object_get_name(ATK_OBJECT(g_ptr_array_index(targets, 0))), texts.userLabel().c_str());
    g_object_unref(relations);
    EXPECT_EQ(user->list_mnemonic_labels().size(), 1u);

    // The eye's name follows what it does; another language renames everything.
    click(need(login, "login-eye"));
    EXPECT_EQ(accessibleNameOf(need(login, "login-eye")), texts.hidePassword());
    // German is not one of the parameters, so this is a real change of language in each run. The
    // password is visible at this point, and the eye must keep offering to hide it after the
    // renaming.
    login.setLingua("de-DE");
    EXPECT_EQ(accessibleNameOf(need(login, "login-user")), LoginTexts("de-DE").userLabel());
    EXPECT_EQ(accessibleNameOf(need(login, "login-eye")), LoginTexts("de-DE").hidePassword());
    EXPECT_EQ(accessibleNameOf(need(login, "login-settings")), ClientTexts("de-DE")["settings"]);
}

// GoogleTest allows just letters, digits and underscores in the name of an instance, so the hyphen
// is taken out: pt-PT becomes ptPT.
INSTANTIATE_TEST_SUITE_P(Languages, LoginNamesTest, ::testing::Values("pt-PT", "en-GB", "fr-FR"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace carrimo
