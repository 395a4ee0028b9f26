// The application root driven through its handlers, with the real preferences
// file in a temporary folder. The two screens are recorded by a small factory
// so each test sees exactly what the root handed them.
#include <glib/gstdio.h>

#include <algorithm>
#include <clocale>

#include "app/api_endpoint.h"
#include "app/config.h"
#include "app/platform.h"
#include "app/preferences_file.h"
#include "app/root/app.h"
#include "app/root/toolkit_locale.h"
#include "build_config.h"
#include "texts/request_texts.h"
#include "screens/kit/theme.h"
#include "tests/ui/ui_harness.h"
#include "screens/kit/corner_ribbon.h"

using namespace carrimo;
using namespace carrimo::ui;

namespace {

const std::string kDefault = "https://127.0.0.1/service.asmx";
const std::string kTest = "https://127.0.0.2/service.asmx";
const std::string kStored = "https://127.0.0.3/service.asmx";

// Creations and in-place updates land in the same list, so back() is what the screen was last
// given whichever way it came, and a growing count alone does not say which it was. The recorded
// inputs also carry the root's callbacks, which the tests call in place of a user.
struct Recorder : RootScreens {
    std::vector<SignInInputs> signIns;
    std::vector<FrameInputs> frames;
    Gtk::Widget* makeSignIn(const SignInInputs& in) override {
        signIns.push_back(in);
        return page("sign-in");
    }
    Gtk::Widget* makeFrame(const FrameInputs& in) override {
        frames.push_back(in);
        return page("frame");
    }
    // Language changes reach a shown page in place, as the real screens take them.
    bool updateSignIn(Gtk::Widget&, const SignInInputs& in) override {
        signIns.push_back(in);
        return true;
    }
    bool updateFrame(Gtk::Widget&, const FrameInputs& in) override {
        frames.push_back(in);
        return true;
    }
    // Static, because the frame factory in the last test here builds pages without a Recorder. The
    // managed label is left for the container that receives it to delete, and its name tells the
    // two pages apart.
    static Gtk::Widget* page(const char* name) {
        auto* w = Gtk::manage(new Gtk::Label(name));
        w->set_name(name);
        return w;
    }
};

// A free coroutine that takes the store and the key by value: both are kept in its frame, so they
// outlive the caller's while it is suspended in nextIdle. A member coroutine would keep only a
// bare this pointer.
Task<std::optional<std::string>> laterString(std::shared_ptr<PreferencesStore> s, std::string key) {
    co_await nextIdle();
    co_return co_await s->getString(key);
}
Task<std::optional<bool>> laterBool(std::shared_ptr<PreferencesStore> s, std::string key) {
    co_await nextIdle();
    co_return co_await s->getBool(key);
}

// The real file store, answering reads one main-loop turn later, as a store
// that really waits on the disk or a service would.
class LaterStore : public PreferencesStore {
public:
    explicit LaterStore(std::shared_ptr<PreferencesStore> inner) : inner_(std::move(inner)) {}
    Task<std::optional<std::string>> getString(std::string key) override { return laterString(inner_, key); }
    Task<std::optional<bool>> getBool(std::string key) override { return laterBool(inner_, key); }
    Task<void> setString(std::string key, std::string value) override { return inner_->setString(key, value); }
    Task<void> setBool(std::string key, bool value) override { return inner_->setBool(key, value); }

private:
    std::shared_ptr<PreferencesStore> inner_;
};


class RootTest : public GtkTest {
protected:
    // A skipped base leaves dir_ empty and file_ null, which TearDown has to cope with.
    // g_dir_make_tmp returns an allocated path, copied before it is freed. Tests write through
    // file_ directly, while the root reads the same file through the delaying store.
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        char* dir = g_dir_make_tmp("root-test-XXXXXX", nullptr);
        dir_ = dir;
        g_free(dir);
        file_ = std::make_shared<PreferencesFile>(dir_);
        platform().preferences = std::make_shared<LaterStore>(file_);
        ApiEndpoint::setAddressesForTests(kDefault, kTest);
        TestAccess::apiSelected = false;
    }
    // The addresses, the test flag and the platform's store are global and would leak into
    // whichever test runs next in the process. g_rmdir removes only an empty folder, so the
    // preferences file has to go first.
    void TearDown() override {
        GtkTest::TearDown();
        ApiEndpoint::setAddressesForTests(build::kDefaultServiceAddress, build::kTestServiceAddress);
        TestAccess::apiSelected = false;
        platform().preferences.reset();
        if (file_) g_remove(file_->path().c_str());
        g_rmdir(dir_.c_str());
    }
    // `first` runs before the main loop turns, while the stored settings are still on their way.
    App& start(const std::function<void(App&)>& first = {}) {
        auto recorder = std::make_unique<Recorder>();
        screens = recorder.get();
        auto app = std::make_unique<App>(std::move(recorder));
        if (first) first(*app);
        return show(std::move(app));
    }

    std::string dir_;
    std::shared_ptr<PreferencesFile> file_;
    Recorder* screens = nullptr;
};

TEST_F(RootTest, StoredLanguageAppliesAtStartUnlessTheUserPickedOneFirst) {
    struct Case {
        std::optional<std::string> stored;
        std::optional<std::string> picked;  // before the stored settings arrive
        std::string locale;
    } cases[] = {
        {std::nullopt, std::nullopt, "pt-PT"},
        {"fr-FR", std::nullopt, "fr-FR"},
        {"fr-FR", "de-DE", "de-DE"},
    };
    // Third row: fr-FR is on disk, de-DE is picked before the read comes back, and the late fr-FR
    // must not replace it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        g_remove(file_->path().c_str());
        if (c.stored) await(file_->setString("lang", *c.stored));
        App& app = start([&](App& fresh) {
            ASSERT_FALSE(screens->signIns.empty());
            EXPECT_EQ(screens->signIns.back().locale, "pt-PT");  // before loading completes
            if (c.picked) fresh.changeLanguage(*c.picked);
        });
        await(app.startup());
        EXPECT_EQ(app.localeTag(), c.locale);
        EXPECT_EQ(screens->signIns.back().locale, c.locale);
        EXPECT_EQ(screens->signIns.back().key, kDefault + ":0");
        EXPECT_EQ(app.page(), find(app, "sign-in"));
        // Only the base teardown runs between cases, so the temporary folder and the platform's
        // store stay for the next one. The fixture's own TearDown calls it again at the end, so it
        // has to tolerate repeated calls.
        GtkTest::TearDown();
    }
}

// The palette chosen in settings is the one of the next start; "system"
// without a desktop portal (none runs on the test's bus) is light.
TEST_F(RootTest, StoredPaletteAppliesAtStart) {
    struct Case {
        std::optional<std::string> stored;
        theme::Scheme scheme;
    } cases[] = {
        {"dark", theme::Scheme::Dark},
        {"light", theme::Scheme::Light},
        {std::nullopt, theme::Scheme::Light},
        {"dark", theme::Scheme::Dark},
        {"system", theme::Scheme::Light},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("absent"));
        g_remove(file_->path().c_str());
        if (c.stored) await(file_->setString("theme", *c.stored));
        App& app = start();
        await(app.startup());
        EXPECT_EQ(theme::scheme(), c.scheme);
        GtkTest::TearDown();
    }
    theme::follow(theme::Choice::Light);
}

TEST_F(RootTest, SessionLinguaDecidesTheLanguageUntilSignOut) {
    struct Case {
        std::optional<std::string> pickedDuringSession;
        std::string frameLocale;
        std::string afterSignOut;
    } cases[] = {
        {std::nullopt, "en-GB", "pt-PT"},
        {"es-ES", "es-ES", "es-ES"},
    };
    // The preferences file is not removed between these cases. The first row expects pt-PT after
    // sign-out, which holds only while no other language is stored, so a row that picks one
    // belongs after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameLocale);
        App& app = start();
        await(app.startup());
        app.signedIn(Session{{"Sessao", "g"}, {"Name", "Ana"}, {"Lingua", "GB"}});
        ASSERT_EQ(screens->frames.size(), 1u);
        EXPECT_EQ(screens->frames.back().locale, "en-GB");
        if (c.pickedDuringSession) app.changeLanguage(*c.pickedDuringSession);
        EXPECT_EQ(app.localeTag(), c.frameLocale);
        EXPECT_EQ(screens->frames.back().locale, c.frameLocale);
        // Only "Lingua" changes; the record keeps its other keys in place.
        EXPECT_EQ(screens->frames.back().session.get("Name"), "Ana");
        EXPECT_EQ(screens->frames.back().session.get("Lingua"),
                  c.pickedDuringSession ? std::string("ES") : std::string("GB"));
        EXPECT_EQ(app.page(), find(app, "frame"));

        screens->frames.back().onLogout();
        EXPECT_FALSE(app.session());
        EXPECT_EQ(app.page(), find(app, "sign-in"));
        EXPECT_EQ(screens->signIns.back().locale, c.afterSignOut);
        await(app.lastReload());
        GtkTest::TearDown();
    }
}

TEST_F(RootTest, TestModeRecreatesTheSignInScreenAndTestSessionsWearTheRibbon) {
    App& app = start();
    await(app.startup());
    EXPECT_EQ(app.signInKey(), kDefault + ":0");
    EXPECT_FALSE(screens->signIns.back().testMode);
    // Counted after startup, so the +1 below shows that the new address and the test flag reached
    // the screen in a single step, not in one call for each.
    auto made = screens->signIns.size();

    screens->signIns.back().onTest();
    EXPECT_TRUE(TestAccess::apiSelected);
    EXPECT_EQ(ApiEndpoint::current(), kTest);
    EXPECT_EQ(screens->signIns.size(), made + 1);  // created once, already in test mode
    EXPECT_EQ(screens->signIns.back().key, kTest + ":1");
    EXPECT_TRUE(screens->signIns.back().testMode);
    EXPECT_FALSE(app.ribbonShown());

    struct Case {
        std::optional<std::string> test;
        bool ribbon;
    } cases[] = {{"1", true}, {"0", false}, {" 1", false}, {std::nullopt, false}};
    // The ribbon needs the value to be exactly "1": "0", a leading blank and a missing key all
    // leave it off. Each turn ends signed out, so the next can sign in again through the latest
    // recorded sign-in inputs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test.value_or("<absent>"));
        Session s{{"Sessao", "g"}, {"Lingua", "PT"}};
        if (c.test) s.set("Test", *c.test);
        screens->signIns.back().onSignedIn(s);
        EXPECT_EQ(app.testCounter(), 0);
        EXPECT_EQ(app.ribbonShown(), c.ribbon);
        if (c.ribbon) {
            auto* ribbon = findAs<CornerRibbon>(app, "test-ribbon");
            ASSERT_NE(ribbon, nullptr);
            EXPECT_TRUE(isShown(*ribbon, &app));
            EXPECT_EQ(identityOf(*ribbon), "test-ribbon");
            EXPECT_EQ(ribbon->text(), "TEST · x");
            EXPECT_EQ(ribbon->get_halign(), Gtk::ALIGN_END);
            EXPECT_EQ(ribbon->get_valign(), Gtk::ALIGN_START);
        }
        app.changeLanguage("fr-FR");  // the ribbon stays through a language change
        EXPECT_EQ(app.ribbonShown(), c.ribbon);
        app.endpointChanged();  // any address change signs out
        EXPECT_FALSE(app.session());
        EXPECT_FALSE(app.ribbonShown());
    }
}

TEST_F(RootTest, SigningOutOfATestSessionRestoresTheStoredAddress) {
    await(file_->setString("api", kStored));
    App& app = start();
    await(app.startup());
    EXPECT_EQ(ApiEndpoint::current(), kStored);

    // Test mode overrides the stored address: the current one goes from kStored to kTest, and back
    // to kStored after logout. The flag falls at once, but the address is read from the store
    // again, so it can be checked only after lastReload().
    app.startTest();
    app.signedIn(Session{{"Sessao", "g"}, {"Test", "1"}, {"Lingua", "PT"}});
    EXPECT_EQ(ApiEndpoint::current(), kTest);
    app.logout();
    EXPECT_FALSE(TestAccess::apiSelected);
    await(app.lastReload());
    EXPECT_EQ(ApiEndpoint::current(), kStored);
    EXPECT_FALSE(screens->signIns.back().testMode);
    EXPECT_EQ(screens->signIns.back().key, kStored + ":0");
    EXPECT_EQ(app.page(), find(app, "sign-in"));
}

TEST_F(RootTest, ReplacedPagesAreFreed) {
    App& app = start();
    await(app.startup());
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"sign in", [&] { app.signedIn(Session{{"Sessao", "g"}, {"Lingua", "PT"}}); }},
        {"sign out", [&] { app.logout(); }},
        {"test mode", [&] { app.startTest(); }},
        {"another address", [&] { ApiEndpoint::setCurrent(kStored); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        bool freed = false;
        // A weak reference does not keep the page alive; its callback runs when the widget is
        // disposed and raises the flag. The lambda captures nothing so that it converts to the C
        // callback type, which is why the flag travels as the data pointer.
        g_object_weak_ref(G_OBJECT(app.page()->gobj()), [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; },
                          &freed);
        step.act();
        EXPECT_TRUE(waitFor([&] { return freed; }, std::chrono::seconds(5)));
    }
    await(app.lastReload());
}

// The toolkit's own texts follow the window's language where the system has
// its locale: the "Select all" entry of a text field's menu, in GTK's own
// translation. US and BR read the nearest supported locale (GB, PT).
struct ToolkitCase {
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores, hence no tags such as pt-BR here.
    std::string name;
    std::string tag;
    std::string posix;      // the locale the system needs for it
    std::string selectAll;  // GTK's text, with its mnemonic
};
void PrintTo(const ToolkitCase& c, std::ostream* os) { *os << c.tag; }

class ToolkitTextsTest : public RootTest, public ::testing::WithParamInterface<ToolkitCase> {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // A null locale only asks for the current one. The returned string may be overwritten by a
        // later setlocale call, so it is copied.
        const char* now = std::setlocale(LC_MESSAGES, nullptr);
        startup_ = now ? now : "C";
    }
    void TearDown() override {
        std::setlocale(LC_MESSAGES, startup_.c_str());
        RootTest::TearDown();
    }
    std::string startup_;
};

// Opens the entry's context menu and returns its item labels, mnemonic underscores included. The
// labels are gathered inside the populate signal, when GTK hands over the menu with its standard
// items; if none appears within five seconds the list is empty. The handler refers to locals, so
// it is disconnected before they go away.
std::vector<std::string> menuLabels(Gtk::Entry& entry) {
    std::vector<std::string> labels;
    GtkWidget* shown = nullptr;
    auto connection = entry.signal_populate_popup().connect([&](Gtk::Widget* menu) {
        shown = menu->gobj();
        for (Gtk::Widget* item : dynamic_cast<Gtk::Container*>(menu)->get_children())
            if (auto* entryItem = dynamic_cast<Gtk::MenuItem*>(item)) labels.push_back(entryItem->get_label());
    });
    gboolean handled = FALSE;
    g_signal_emit_by_name(entry.gobj(), "popup-menu", &handled);
    // The menu is made once the clipboard has said whether there is something to paste.
    waitFor([&] { return shown != nullptr; }, std::chrono::seconds(5));
    connection.disconnect();
    if (shown && GTK_IS_MENU(shown)) gtk_menu_popdown(GTK_MENU(shown));
    return labels;
}

TEST_P(ToolkitTextsTest, TextFieldMenuSpeaksTheWindowLanguage) {
    const auto& c = GetParam();
    // newlocale only builds a locale object and leaves the process's own setting alone. It returns
    // zero when the system lacks the locale, and then the case is skipped, as the translation
    // could not be selected.
    locale_t probe = newlocale(LC_MESSAGES_MASK, c.posix.c_str(), locale_t(0));
    if (!probe) GTEST_SKIP() << "this system has no " << c.posix << " locale (scripts/setup makes it)";
    freelocale(probe);
    App& app = start();
    await(app.startup());
    app.changeLanguage(c.tag);
    // A field made afterwards, as a screen would make it.
    Gtk::Window window;
    Gtk::Entry entry;
    window.add(entry);
    window.show_all();
    settle();
    auto labels = menuLabels(entry);
    EXPECT_NE(std::find(labels.begin(), labels.end(), c.selectAll), labels.end())
        << "menu: " << ::testing::PrintToString(labels);
}

// The posix column names the locale actually read, not the tag's own: pt-BR needs pt_PT and en-US
// needs en_GB, so the probe checks the right one.
INSTANTIATE_TEST_SUITE_P(
    Languages, ToolkitTextsTest,
    ::testing::Values(ToolkitCase{"Portuguese", "pt-PT", "pt_PT.UTF-8", "Selecionar _tudo"},
                      ToolkitCase{"BrazilReadsPortugal", "pt-BR", "pt_PT.UTF-8", "Selecionar _tudo"},
                      ToolkitCase{"French", "fr-FR", "fr_FR.UTF-8", "_Tout sélectionner"},
                      ToolkitCase{"German", "de-DE", "de_DE.UTF-8", "_Alles auswählen"},
                      ToolkitCase{"Irish", "ga-IE", "ga_IE.UTF-8", "Roghnaigh _Uile"},
                      ToolkitCase{"Norwegian", "nb-NO", "nb_NO.UTF-8", "Velg _alt"},
                      ToolkitCase{"UnitedStatesReadsBritain", "en-US", "en_GB.UTF-8", "Select _All"}),
    [](const ::testing::TestParamInfo<ToolkitCase>& info) { return info.param.name; });

// The start holds the switch until its first frame: what is asked for
// meanwhile is kept, the last one applies at the release, and afterwards
// each applies at once.
TEST(ToolkitLocale, HeldUntilReleasedThenTheLastOneAskedApplies) {
    for (const char* needed : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
        locale_t probe = newlocale(LC_MESSAGES_MASK, needed, locale_t(0));
        if (!probe) GTEST_SKIP() << "this system has no " << needed << " locale (scripts/setup makes it)";
        freelocale(probe);
    }
    const std::string startup = std::setlocale(LC_MESSAGES, nullptr);
    auto now = [] { return std::string(std::setlocale(LC_MESSAGES, nullptr)); };
    holdToolkitLocale();
    EXPECT_TRUE(followToolkitLocale("de-DE"));
    EXPECT_TRUE(followToolkitLocale("fr-FR"));
    EXPECT_EQ(now(), startup);
    releaseToolkitLocale();
    EXPECT_EQ(now(), "fr_FR.UTF-8");
    EXPECT_TRUE(followToolkitLocale("de-DE"));
    EXPECT_EQ(now(), "de_DE.UTF-8");
    // A release with nothing kept leaves the locale as it is.
    holdToolkitLocale();
    releaseToolkitLocale();
    EXPECT_EQ(now(), "de_DE.UTF-8");
    std::setlocale(LC_MESSAGES, startup.c_str());
}

// The frame (its own library in the application) is asked for only when a
// frame is first needed, and once had it is kept; without one, the page says
// so in the screen's language instead of leaving the window empty.
TEST_F(RootTest, TheFrameIsAskedForWhenFirstNeededAndItsAbsenceIsSaid) {
    // Static storage lets the capture-free lambdas reach the counter and keeps the factory valid
    // for as long as the screens hold the pointer to it.
    static int made = 0;
    static const FrameFactory frame{[](const FrameInputs&) -> Gtk::Widget* {
                                        ++made;
                                        return Recorder::page("frame");
                                    },
                                    [](Gtk::Widget&, const FrameInputs&) { return true; }};
    int asked = 0;
    auto screens = rootScreens([&] {
        ++asked;
        return &frame;
    });
    std::unique_ptr<Gtk::Widget> signIn(screens->makeSignIn(SignInInputs{}));
    EXPECT_EQ(asked, 0);
    FrameInputs in;
    in.locale = "en-GB";
    std::unique_ptr<Gtk::Widget> first(screens->makeFrame(in));
    EXPECT_TRUE(screens->updateFrame(*first, in));
    std::unique_ptr<Gtk::Widget> second(screens->makeFrame(in));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(first->get_name(), "frame");

    // A null factory gives a placeholder page with the readError text in the locale of the inputs;
    // updating it in place is refused with false.
    auto without = rootScreens([] { return nullptr; });
    std::unique_ptr<Gtk::Widget> missing(without->makeFrame(in));
    EXPECT_EQ(missing->get_name(), "frame-missing");
    EXPECT_TRUE(hasText(*missing, std::string(RequestTexts("en-GB")["readError"])));
    EXPECT_FALSE(without->updateFrame(*missing, in));
}

}  // namespace
