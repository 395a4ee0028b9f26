// The settings screen under a real display with the real preferences file:
// language picks stored at once and in order, switches stored on save.
#include <gtkmm.h>

#include <filesystem>

#include "app/api_endpoint.h"
#include "app/preferences_file.h"
#include "screens/kit/page_stack.h"
#include "screens/frame/settings_page.h"
#include "tests/ui/ui_harness.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"
#include "texts/settings_texts.h"
#include "texts/theme_texts.h"
#include "screens/kit/theme.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;


// The real file store, noting the order in which writes finish.
class OrderNotingPreferences : public PreferencesStore {
public:
    // Shares the store with the fixture, which keeps its own pointer to read the file without
    // passing through this wrapper.
    explicit OrderNotingPreferences(std::shared_ptr<PreferencesStore> real) : real_(std::move(real)) {}
    // Filled by setString alone, when a write has ended. Switches go through setBool and leave no
    // entry, so a test can wait for an exact count of language or palette writes.
    std::vector<std::string> finished;  // "key=value"

    Task<std::optional<std::string>> getString(std::string key) override { return real_->getString(key); }
    Task<std::optional<bool>> getBool(std::string key) override { return real_->getBool(key); }
    Task<void> setString(std::string key, std::string value) override { return note(this, key, value); }
    Task<void> setBool(std::string key, bool value) override { return real_->setBool(key, value); }

private:
    // A coroutine that takes its strings by value, so the copies live in its frame while it is
    // suspended. The store is held by bare pointer and has to outlive the task; the fixture's
    // prefs_ sees to that.
    static Task<void> note(OrderNotingPreferences* self, std::string key, std::string value) {
        // Yield first, so that a write that did not wait for the one before would overtake it.
        co_await nextIdle();
        co_await self->real_->setString(key, value);
        // Noted after the awaited write, so the list gives the order of finishing, not of
        // starting. A write that throws leaves no entry.
        self->finished.push_back(key + "=" + value);
    }
    std::shared_ptr<PreferencesStore> real_;
};

// Each test gets a fresh folder with a real preferences file. The page writes through the noting
// wrapper installed in the platform, while the checks read file_ directly and so see what really
// reached the store.
class SettingsTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip in the base class returns only from the base's SetUp, so this one has to stop by
        // itself. The folder name then stays empty, which TearDown relies on.
        if (IsSkipped()) return;
        // Both addresses are on the local machine, so a page that tries to reach the service stays
        // on it.
        ApiEndpoint::setAddressesForTests("http://127.0.0.1:9/service.asmx", "http://127.0.0.1:9/test/service.asmx");
        // A static flag outlives a test; cleared here so that an earlier choice does not carry
        // over.
        TestAccess::apiSelected = false;
        // GLib replaces the X's with characters that make the name unique and returns a string the
        // caller owns, hence the copy and the g_free.
        gchar* dir = g_dir_make_tmp("carrimo-settings-XXXXXX", nullptr);
        folder_ = dir;
        g_free(dir);
        file_ = std::make_shared<PreferencesFile>(folder_);
        prefs_ = std::make_shared<OrderNotingPreferences>(file_);
        platform().preferences = prefs_;
    }
    void TearDown() override {
        GtkTest::TearDown();
        // The folder goes after the base teardown. The check for an empty name covers a skipped
        // test, which made no folder.
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // Settings on top of a base page, as the sign-in screen and the frame open it.
    Settings& open(SettingsInputs in, bool waitLoaded = true) {
        // Every call shows a new stack holding two entries, so depth 2 means that settings is open
        // and depth 1 that it has closed. stack_ follows the latest stack; the returned page
        // belongs to it and must not be used after a pop.
        auto& stack = show(std::make_unique<PageStack>());
        stack.push(std::make_unique<Gtk::Label>("base"));
        auto& page = static_cast<Settings&>(stack.push(std::make_unique<Settings>(std::move(in))));
        stack_ = &stack;
        // A page whose loading fails would make this wait run out, so that test passes false.
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        if (waitLoaded) {
            EXPECT_TRUE(waitFor([&] { return page.state().loaded.has_value(); }));
        }
        settle();
        return page;
    }
    // The key must name a switch on the page, as the pointer is followed without a check.
    Gtk::Switch& toggle(Gtk::Widget& page, const std::string& key) { return *findAs<Gtk::Switch>(page, key); }

    std::string folder_;
    std::shared_ptr<PreferencesFile> file_;
    std::shared_ptr<OrderNotingPreferences> prefs_;
    PageStack* stack_ = nullptr;
};

TEST_F(SettingsTest, LanguagePicksApplyAndAreStoredAtOnceInOrder) {
    std::vector<std::string> applied;
    auto& page = open({std::nullopt, std::nullopt, [&](std::string tag) { applied.push_back(tag); }});
    // The language field's key is the language in force, which is pt-PT while nothing is stored
    // and none is passed in.
    ASSERT_NE(findAs<Gtk::ComboBoxText>(page, "pt-PT"), nullptr);

    findAs<Gtk::ComboBoxText>(page, "pt-PT")->set_active_id("de-DE");
    // The page is in German at once, with a new language field.
    EXPECT_TRUE(hasText(page, ClientSettingsTexts("de-DE")[1]));
    EXPECT_EQ(page.topBar().titleLabel().get_text(), ClientTexts("de-DE")["settings"]);
    // The pick replaced the field by one under the new language's key, so it is looked up again
    // instead of reusing the first pointer.
    auto* german = findAs<Gtk::ComboBoxText>(page, "de-DE");
    ASSERT_NE(german, nullptr);
    // Picked without waiting for the first write. Two overlapping writes could finish the wrong
    // way round and leave de-DE in the file.
    german->set_active_id("fr-FR");

    EXPECT_EQ(applied, (std::vector<std::string>{"de-DE", "fr-FR"}));
    ASSERT_TRUE(waitFor([&] { return prefs_->finished.size() == 2; }));
    EXPECT_EQ(prefs_->finished, (std::vector<std::string>{"lang=de-DE", "lang=fr-FR"}));
    EXPECT_EQ(await(file_->getString("lang")), std::optional<std::string>("fr-FR"));

    // Leaving without saving keeps the language, and stores no switch.
    toggle(page, "settings-updates").set_active(false);
    stack_->pop();
    settle();
    // nullopt means the key was never written, which a stored false would not show.
    EXPECT_EQ(await(file_->getBool("updates")), std::nullopt);
    EXPECT_EQ(await(file_->getString("lang")), std::optional<std::string>("fr-FR"));
}

TEST_F(SettingsTest, SwitchesAreStoredOnSaveWhichClosesThePage) {
    // The stored automatic value is true only when both switches are on: biometric false with
    // automatic true is stored as false.
    struct Case {
        const char* what;
        bool biometric, automatic, updates;
        // Stored:
        bool storedAutomatic;
    };
    const Case cases[] = {
        {"all on", true, true, true, true},
        {"biometric off turns automatic off", false, true, true, false},
        {"updates off", true, false, false, false},
    };
    // The rounds share one store, so each page opens with what the round before saved. That is why
    // every round sets all three switches.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& page = open({std::nullopt, std::nullopt, {}});
        auto& automatic = toggle(page, "settings-biometric-automatic");
        // Set before the biometric switch, which hides this one when off. The second case thus
        // saves a hidden switch that still had been turned on.
        automatic.set_active(c.automatic);
        toggle(page, "settings-biometric").set_active(c.biometric);
        EXPECT_EQ(isShown(automatic), c.biometric);
        toggle(page, "settings-updates").set_active(c.updates);
        ASSERT_TRUE(click(need(page, "settings-save")));
        ASSERT_TRUE(waitFor([&] { return stack_->depth() == 1; }));
        EXPECT_EQ(await(file_->getBool("biometric")), c.biometric);
        EXPECT_EQ(await(file_->getBool("biometricAutomatic")), c.storedAutomatic);
        EXPECT_EQ(await(file_->getBool("updates")), c.updates);
        // Saving writes the language too, although nobody picked one here.
        EXPECT_EQ(await(file_->getString("lang")), std::optional<std::string>("pt-PT"));
        // The next page shows what was stored.
        auto& again = open({std::nullopt, std::nullopt, {}});
        EXPECT_EQ(toggle(again, "settings-biometric").get_active(), c.biometric);
        EXPECT_EQ(toggle(again, "settings-biometric-automatic").get_active(), c.storedAutomatic);
        EXPECT_EQ(toggle(again, "settings-updates").get_active(), c.updates);
    }
}

TEST_F(SettingsTest, ShownLanguageAndProfileEntry) {
    // How the language is chosen: without one passed in, the stored fr-FR counts; GB wins over the
    // stored value and gives en-GB; US keys the field en-US but matches no item, so nothing is
    // selected and the texts are the en-GB ones.
    struct Case {
        const char* what;
        std::optional<std::string> lingua;
        std::optional<Session> session;
        const char* fieldKey;    // the language field's key
        const char* selected;    // "" when no item is selected
        const char* textsIn;
        bool profile;
    };
    await(file_->setString("lang", "fr-FR"));
    const Case cases[] = {
        {"from sign-in, stored French", std::nullopt, std::nullopt, "fr-FR", "fr-FR", "fr-FR", false},
        {"from the frame, GB", "GB", Session{{"Sessao", "x"}, {"Lingua", "GB"}}, "en-GB", "en-GB", "en-GB", true},
        {"from the frame, US", "US", Session{{"Sessao", "x"}, {"Lingua", "US"}}, "en-US", "", "en-GB", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& page = open({c.lingua, c.session, {}});
        auto* field = findAs<Gtk::ComboBoxText>(page, c.fieldKey);
        ASSERT_NE(field, nullptr);
        // GTK gives an empty id when no item is active, which is what "" stands for in the table.
        EXPECT_EQ(std::string(field->get_active_id()), c.selected);
        EXPECT_EQ(page.topBar().titleLabel().get_text(), ClientTexts(c.textsIn)["settings"]);
        EXPECT_EQ(need(page, "settings-save").is_visible(), true);
        EXPECT_EQ(static_cast<Gtk::Button&>(need(page, "settings-save")).get_label(),
                  ClientSettingsTexts(c.textsIn)[0]);
        // The profile entry needs a session, so it is absent when settings is opened from sign-in.
        EXPECT_EQ(find(page, "settings-profile") != nullptr, c.profile);

        // The save button wears the theme's text-button look (words in the
        // primary colour: teal words on the page were below 4.5:1).
        auto* saveLabel = static_cast<Gtk::Button&>(need(page, "settings-save")).get_child();
        ASSERT_NE(saveLabel, nullptr);
        EXPECT_EQ(saveLabel->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL),
                  Gdk::RGBA(Glib::ustring(std::string(theme::BrandNavy))));
        // Screen readers announce every control by the words shown with it.
        ClientSettingsTexts texts(c.textsIn);
        EXPECT_EQ(accessibleNameOf(*field), texts.languageHeading());
        EXPECT_EQ(accessibleNameOf(need(page, "settings-biometric")), texts.biometricTitle());
        EXPECT_EQ(accessibleNameOf(need(page, "settings-updates")), texts.updatesTitle());
        EXPECT_EQ(accessibleNameOf(need(page, "settings-back")), std::string(RequestTexts(c.textsIn)["back"]));
        EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
    }
}

TEST_F(SettingsTest, FailedSaveLeavesThePageOpen) {
    // A stored address that no longer parses: loading and saving both fail.
    await(file_->setString("api", "ftp://example.org"));
    // No wait for loading, since it does not succeed with this address; the next check confirms
    // that.
    auto& page = open({std::nullopt, std::nullopt, {}}, false);
    settle();
    EXPECT_FALSE(page.state().loaded.has_value());
    toggle(page, "settings-updates").set_active(false);
    // Called directly and not by a click, to hold the task. A failed save leaves the depth at 2,
    // so the task's end is the only sign that it is over.
    auto saving = page.save();
    ASSERT_TRUE(waitFor([&] { return saving.done(); }));
    EXPECT_EQ(stack_->depth(), 2u);
    // The button has to be usable again, so that the user can retry.
    EXPECT_TRUE(need(page, "settings-save").is_sensitive());
    EXPECT_EQ(await(file_->getBool("updates")), std::nullopt);
}

// The palette choice applies at once, is stored at once (so leaving without
// saving keeps it, as a language pick), and again with the switches on save.
TEST_F(SettingsTest, PaletteChoiceAppliesAndIsStoredAtOnce) {
    auto& page = open({std::nullopt, std::nullopt, {}});
    auto* choice = findAs<Gtk::ComboBoxText>(page, "settings-theme");
    ASSERT_NE(choice, nullptr);
    // With nothing stored, the choice follows the system.
    EXPECT_EQ(choice->get_active_id(), "system");
    // Named by its heading for a screen reader.
    EXPECT_EQ(accessibleNameOf(*choice), ThemeTexts("pt-PT")[0]);

    choice->set_active_id("dark");
    EXPECT_EQ(theme::scheme(), theme::Scheme::Dark);
    // The write is awaited before the page is popped, so the file is read when the value is there.
    ASSERT_TRUE(waitFor([&] { return prefs_->finished.size() == 1; }));
    EXPECT_EQ(await(file_->getString("theme")), std::optional<std::string>("dark"));
    stack_->pop();
    settle();

    auto& again = open({std::nullopt, std::nullopt, {}});
    auto* shown = findAs<Gtk::ComboBoxText>(again, "settings-theme");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->get_active_id(), "dark");
    // A different value from the stored one, so that the check after saving cannot pass on the old
    // "dark". It also ends the test in the light palette.
    shown->set_active_id("light");
    EXPECT_EQ(theme::scheme(), theme::Scheme::Light);
    ASSERT_TRUE(click(need(again, "settings-save")));
    ASSERT_TRUE(waitFor([&] { return stack_->depth() == 1; }));
    EXPECT_EQ(await(file_->getString("theme")), std::optional<std::string>("light"));
}

}  // namespace
}  // namespace carrimo

namespace carrimo {
namespace {

TEST_F(SettingsTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    // An ordinary run skips this test; it checks nothing by itself and only writes two pictures,
    // one wide and one narrow.
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    Session session;
    session.set("Lingua", "PT");
    open({"PT", session, {}});
    window().resize(800, 640);
    settle();
    savePicture(window(), folder, "settings");
    window().resize(420, 640);
    settle();
    savePicture(window(), folder, "settings-narrow");
}

}  // namespace
}  // namespace carrimo
