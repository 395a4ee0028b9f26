// The navigation frame under a real display: layouts by allocated width,
// menu and bottom-bar navigation, pages on top, the compact back action and a
// language picked in settings, with its summary served by a SoupServer on
// 127.0.0.1.
#include <gtkmm.h>

#include <filesystem>

#include "app/api_endpoint.h"
#include "app/native_platform.h"
#include "app/platform.h"
#include "app/preferences_file.h"
#include "app/root/app.h"
#include "screens/frame/app_footer.h"
#include "screens/frame/client_menu.h"
#include "screens/frame/help_page.h"
#include "screens/frame/settings_page.h"
#include "screens/summary_page.h"
#include "tests/ui/summary_fake.h"
#include "tests/ui/ui_harness.h"
#include "texts/client_texts.h"
#include "texts/footer_texts.h"
#include "texts/languages.h"
#include "plugins/secure_store/secure_store.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using testing::SoapTestServer;

// Each test runs against its own local server and its own preferences folder. The server's list of
// requests shows what the frame asked for, and logouts_ and languages_ record what it reported
// through its callbacks.
class ShellTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        server_ = std::make_unique<SoapTestServer>();
        // The answer is in place before any page can ask, since a shell in the wide layout reads
        // the summary as soon as it is shown.
        server_->reply(okReply(summaryAnswer({{{"Transportes", "4"}}})));
        // The normal and the test address lead to the same server, so a request is counted
        // whichever of them is selected.
        ApiEndpoint::setAddressesForTests(server_->address(), server_->address());
        TestAccess::apiSelected = false;
        gchar* dir = g_dir_make_tmp("carrimo-shell-XXXXXX", nullptr);
        folder_ = dir;
        g_free(dir);
        platform().preferences = std::make_shared<PreferencesFile>(folder_);
        platform().version = std::make_shared<BuildVersion>();
        platform().links.reset();
    }
    void TearDown() override {
        // The base teardown goes first, while the server is still there; the server, the addresses
        // and the folder follow.
        GtkTest::TearDown();
        server_.reset();
        ApiEndpoint::resetForTests();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    static Session session(std::string lingua = "PT") {
        return Session{{"Sessao", "6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"}, {"Name", "Cliente"}, {"Level", "7"},
                       {"Lingua", std::move(lingua)}};
    }

    Shell& showShell(int width) {
        auto& shell = show(std::make_unique<Shell>(ShellInputs{session(), [this] { ++logouts_; },
                                                               [this](std::string t) { languages_.push_back(t); }}),
                           width, 720);
        // The layout follows the width GTK allocates, which comes some time after show. Waiting
        // for both the exact width and the matching layout keeps a test from reading the frame
        // before its first real allocation.
        EXPECT_TRUE(waitFor([&] { return shell.wide() == (width >= Shell::kWideFrom) && frameWidth(shell) == width; }));
        settle();
        return shell;
    }
    static int frameWidth(Shell& shell) { return shell.get_allocated_width(); }

    void resize(Shell& shell, int width) {
        window().resize(width, 720);
        // As this ASSERT returns from the helper only, a caller carries on after a failure; the
        // width in the message tells which step it was.
        ASSERT_TRUE(waitFor([&] { return frameWidth(shell) == width; })) << width;
        settle();
    }
    static bool selected(Gtk::Widget& w) { return w.get_style_context()->has_class("selected"); }
    // False both for a missing widget and for a hidden one, so it can ask about the layout that is
    // not on show without failing the test.
    static bool shownIn(Gtk::Widget& root, const std::string& key) {
        Gtk::Widget* w = find(root, key);
        return w && isShown(*w);
    }

    std::unique_ptr<SoapTestServer> server_;
    std::string folder_;
    int logouts_ = 0;
    std::vector<std::string> languages_;
};

TEST_F(ShellTest, LayoutFollowsTheAllocatedWidthAndKeepsTheIndex) {
    auto& shell = showShell(900);
    // Wide at start: the summary, with "home" highlighted although the index is 0.
    EXPECT_EQ(shell.index(), 0);
    EXPECT_TRUE(shownIn(shell, "side-panel"));
    EXPECT_TRUE(selected(need(shell, "menu-home")));
    EXPECT_NE(dynamic_cast<SummaryPage*>(shell.content()), nullptr);
    EXPECT_EQ(need(shell, "side-panel").get_allocated_width(), 260);

    // Moves off the start screen, so that the steps below can tell a kept index from one that was
    // reset.
    ASSERT_TRUE(click(need(shell, "menu-agenda")));
    EXPECT_EQ(shell.index(), 3);
    EXPECT_TRUE(selected(need(shell, "menu-agenda")));
    EXPECT_FALSE(selected(need(shell, "menu-home")));

    struct Step {
        int width;
        bool wide;
    };
    // 899 and 900 are the two sides of the limit, which itself counts as wide. The steps go back
    // and forth so that both changes of layout are crossed with the agenda open.
    for (Step step : {Step{899, false}, Step{900, true}, Step{640, false}, Step{1280, true}}) {
        resize(shell, step.width);
        EXPECT_EQ(shell.wide(), step.wide) << step.width;
        EXPECT_EQ(shell.index(), 3) << step.width;
        EXPECT_EQ(shownIn(shell, "side-panel"), step.wide) << step.width;
        EXPECT_EQ(shownIn(shell, "mobile-nav"), !step.wide) << step.width;
        // The highlight has to pass from the menu's agenda entry to the bar's and back, since each
        // layout has an entry of its own.
        if (step.wide)
            EXPECT_TRUE(selected(need(shell, "menu-agenda")));
        else
            EXPECT_TRUE(selected(need(shell, "nav-agenda")));
        EXPECT_TRUE(shownIn(shell, "footer-version")) << step.width;
        // Every control of either layout has a name a screen reader can announce.
        EXPECT_EQ(unnamedControls(shell), std::vector<std::string>{}) << step.width;
    }
}

TEST_F(ShellTest, BuildsOnlyTheLayoutItShows) {
    // Compact from the start: the menu, and no summary built (nor asked for) on the way.
    auto& shell = showShell(700);
    EXPECT_NE(find(shell, "mobile-menu"), nullptr);
    EXPECT_EQ(find(shell, "summary"), nullptr);
    // A summary built on the way and thrown away would have left a request here, even though it
    // can no longer be found in the widget tree.
    EXPECT_TRUE(server_->requests.empty());
    // The first real opening of the summary gives exactly one request, which also shows that the
    // server was reachable all along.
    ASSERT_TRUE(click(need(shell, "nav-home")));
    ASSERT_TRUE(waitFor([&] { return server_->requests.size() == 1; }));
}

TEST_F(ShellTest, OneFooterThroughLanguageChanges) {
    auto& shell = showShell(1100);
    // Kept for its address: after each language change the same pointer must be found, which a
    // rebuilt footer would not give.
    auto* footer = find(shell, "footer-version");
    ASSERT_NE(footer, nullptr);
    // The version arrives some time after the footer is shown. The line built from two empty
    // strings is what stands there until then, so a different text means that the version is
    // known.
    ASSERT_TRUE(waitFor([&] { return findAs<Gtk::Label>(shell, "footer-version")->get_text() != AppFooter::versionLine("", ""); }));
    for (const char* tag : {"fr-FR", "de-DE", "en-GB"}) {
        SCOPED_TRACE(tag);
        shell.changeLanguage(tag);
        settle();
        // The same footer, its version kept, its link in the new language.
        EXPECT_EQ(find(shell, "footer-version"), footer);
        EXPECT_NE(findAs<Gtk::Label>(shell, "footer-version")->get_text(), AppFooter::versionLine("", ""));
        EXPECT_TRUE(hasText(need(shell, "footer-privacy"), FooterTexts::privacyLabel(languageCode(tag))));
        EXPECT_EQ(need(shell, "footer-privacy").get_tooltip_text(), AppFooter::privacyUri(languageCode(tag)));
    }
}

// The parameter is the window width. Tests written for this fixture run once in each layout.
class ShellLayoutTest : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShellLayoutTest, MenuEntriesOpenTheirScreensAndPagesOnTop) {
    // An index of 0 or more is the screen the entry switches to. Settings and help have -1,
    // because they are pushed on top and leave the screen below as it was.
    struct Case {
        std::string key;
        int index;  // -1: the index stays
    };
    const Case cases[] = {{"menu-home", 1},   {"menu-agenda", 3}, {"menu-request", 7},  {"menu-drafts", 8},
                          {"menu-confirmed", 9}, {"menu-history", 12}, {"menu-ai", 6}, {"menu-statement", 4},
                          {"menu-debt", 5},   {"menu-settings", -1}, {"menu-help", -1}};
    {
        const int width = GetParam();
        auto& shell = showShell(width);
        const bool compact = width < Shell::kWideFrom;
        if (compact) {
            // Compact: the menu is screen 0, with its title.
            EXPECT_TRUE(shownIn(shell, "mobile-menu"));
            EXPECT_TRUE(hasText(need(shell, "menu-title"), "Principal"));
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key + " at " + std::to_string(width));
            // Going back from the new-request screen lands on index 0, so the next condition is
            // false and the missing bar is not needed.
            if (compact && shell.index() == 7) shell.back();  // that screen has no bar
            // The entries to click are on the menu screen, so the compact layout returns there
            // first: after the agenda (index 3), for example, nav-more leads to 0. In the wide
            // layout the side menu is on show throughout.
            if (compact && shell.index() != 0) {
                ASSERT_TRUE(click(need(shell, "nav-more")));
            }
            ASSERT_EQ(shell.depth(), 1u);
            // Taken after the way back to the menu, so that settings and help are compared with
            // the screen they were opened from.
            int before = shell.index();
            ASSERT_TRUE(click(need(shell, c.key)));
            settle();
            if (c.index >= 0) {
                EXPECT_EQ(shell.index(), c.index);
                EXPECT_EQ(shell.depth(), 1u);
                if (!compact) {
                    EXPECT_TRUE(selected(need(shell, c.key)));
                }
                // Screens not built yet show the summary, never an empty place.
                EXPECT_NE(shell.content(), nullptr);
            } else {
                EXPECT_EQ(shell.index(), before);
                ASSERT_EQ(shell.depth(), 2u);
                if (c.key == "menu-settings")
                    EXPECT_NE(dynamic_cast<Settings*>(shell.top()), nullptr);
                else
                    EXPECT_NE(dynamic_cast<HelpPage*>(shell.top()), nullptr);
                // Takes the page off again, because the next round requires depth 1.
                shell.pop();
                settle();
            }
        }
        // Checked before the click as well, so the count of 1 below can come only from the logout
        // entry.
        EXPECT_EQ(logouts_, 0);
        ASSERT_TRUE(click(need(shell, compact ? "nav-more" : "menu-home")));
        ASSERT_TRUE(click(need(shell, "menu-logout")));
        EXPECT_EQ(logouts_, 1);
    }
}

// 1100 is above the limit of 900 and runs as Wide, 700 is below it and runs as Compact.
INSTANTIATE_TEST_SUITE_P(Layouts, ShellLayoutTest, ::testing::Values(1100, 700),
                         [](const auto& info) { return info.param >= Shell::kWideFrom ? "Wide" : "Compact"; });

TEST_F(ShellTest, CompactBackAndBottomBarLeadToTheMenu) {
    auto& shell = showShell(600);
    // The order matters: nav-request comes before another entry, so the loop also covers leaving
    // the screen that has no bar. nav-more is last and leaves the menu open for the clicks that
    // follow.
    const std::pair<std::string, int> items[] = {
        {"nav-home", 1}, {"nav-request", 7}, {"nav-agenda", 3}, {"nav-account", 4}, {"nav-more", 0}};
    for (const auto& [key, index] : items) {
        if (shell.index() == 7) shell.back();  // no bar on the new-request screen
        ASSERT_TRUE(click(need(shell, key))) << key;
        settle();
        EXPECT_EQ(shell.index(), index) << key;
        EXPECT_EQ(shownIn(shell, "mobile-nav"), index != 7) << key;
        // With the bar hidden on index 7 there is no highlighted entry to look at.
        if (index != 7) {
            EXPECT_TRUE(selected(need(shell, key))) << key;
        }
    }
    // The platform back action (Escape, mouse back button) returns to the menu, then stays there.
    ASSERT_TRUE(click(need(shell, "menu-history")));
    EXPECT_EQ(shell.index(), 12);
    // sendKey reports whether the key was handled, so this checks the handling apart from the move
    // to the menu.
    EXPECT_TRUE(sendKey(shell, GDK_KEY_Escape));
    settle();
    EXPECT_EQ(shell.index(), 0);
    EXPECT_TRUE(shownIn(shell, "mobile-menu"));
    ASSERT_TRUE(click(need(shell, "menu-request")));
    settle();
    EXPECT_FALSE(shownIn(shell, "mobile-nav"));
    // The screen's own back button leads to the menu too.
    ASSERT_TRUE(click(need(shell, "new-request-back")));
    settle();
    EXPECT_EQ(shell.index(), 0);
    // Already on the menu: the key still counts as handled, but neither index nor depth changes.
    EXPECT_TRUE(sendKey(shell, GDK_KEY_Escape));
    EXPECT_EQ(shell.index(), 0);
    EXPECT_EQ(shell.depth(), 1u);
}

// The focused widget of the window that holds w. A widget outside a window has no Gtk::Window as
// its toplevel, so the cast fails and the result is null, as it is when nothing has the focus.
Gtk::Widget* focusIn(Gtk::Widget& w) {
    auto* window = dynamic_cast<Gtk::Window*>(w.get_toplevel());
    return window ? window->get_focus() : nullptr;
}

// Ctrl+P presses the shown screen's print action: the system's print dialog opens.
TEST_F(ShellTest, CtrlPPrintsTheShownScreen) {
    auto& shell = showShell(1100);
    // GTK creates the dialog itself, so it is found among all toplevel windows by its type name.
    // Only a mapped one counts, so a hidden dialog is not taken for an open one.
    auto printDialog = []() -> GtkWidget* {
        for (auto* w : Gtk::Window::list_toplevels())
            if (std::string(G_OBJECT_TYPE_NAME(w->gobj())) == "GtkPrintUnixDialog" && w->get_mapped())
                return GTK_WIDGET(w->gobj());
        return nullptr;
    };
    for (auto [screen, key] : {std::pair{ScreenId::Home, "summary-print"}, {ScreenId::History, "history-print"}}) {
        SCOPED_TRACE(key);
        shell.open(int(screen));
        // The shortcut works on the screen that is shown, so its print button has to be mapped
        // before the key is sent.
        ASSERT_TRUE(waitFor([&] { return find(shell, key) && need(shell, key).get_mapped(); }));
        EXPECT_EQ(printDialog(), nullptr);
        EXPECT_TRUE(sendKey(shell, GDK_KEY_p, GDK_CONTROL_MASK));
        ASSERT_TRUE(waitFor([&] { return printDialog() != nullptr; }));
        // Cancelling closes the dialog without printing. The wait below makes sure that it is
        // gone, or the next round would start with a dialog already open.
        gtk_dialog_response(GTK_DIALOG(printDialog()), GTK_RESPONSE_CANCEL);
        EXPECT_TRUE(waitFor([&] { return printDialog() == nullptr; }));
    }
}

TEST_F(ShellTest, TheFramesShortcuts) {
    auto& shell = showShell(1100);
    // F5 and Ctrl+R press the screen's refresh: the summary reads again.
    ASSERT_TRUE(waitFor([&] { return find(shell, "summary-refresh") && isShown(need(shell, "summary-refresh")); }));
    // The first element is spelled out in full because the list takes its type from it; the key is
    // cast to guint so that it matches sendKey.
    for (auto [key, mods] : {std::pair{guint(GDK_KEY_F5), GdkModifierType(0)}, {guint(GDK_KEY_r), GDK_CONTROL_MASK}}) {
        SCOPED_TRACE(key);
        // The first round's refresh may still be running, so the button must be usable again
        // before the second key is sent.
        ASSERT_TRUE(waitFor([&] { return need(shell, "summary-refresh").is_sensitive(); }));
        // The count is taken just before the key, so only growth after it counts and earlier reads
        // do not matter.
        const auto reads = server_->requests.size();
        EXPECT_TRUE(sendKey(shell, key, mods));
        EXPECT_TRUE(waitFor([&] { return server_->requests.size() > reads; }));
    }
    // Ctrl+F: the screen's search field.
    shell.open(int(ScreenId::History));
    ASSERT_TRUE(waitFor([&] { return find(shell, "history-search") && need(shell, "history-search").get_mapped(); }));
    EXPECT_TRUE(sendKey(shell, GDK_KEY_f, GDK_CONTROL_MASK));
    // Checked before the next line follows the pointer.
    ASSERT_NE(focusIn(shell), nullptr);
    EXPECT_EQ(identityOf(*focusIn(shell)), "history-search");
    // Escape and Alt+Left on a menu screen: back to home.
    EXPECT_TRUE(sendKey(shell, GDK_KEY_Escape));
    EXPECT_EQ(shell.index(), int(ScreenId::Home));
    // Another screen is opened first; from home, Alt+Left could not be seen to do anything.
    shell.open(int(ScreenId::Drafts));
    EXPECT_TRUE(sendKey(shell, GDK_KEY_Left, GDK_MOD1_MASK));
    EXPECT_EQ(shell.index(), int(ScreenId::Home));
    // F1 and Ctrl+comma open help and settings on top, once however often pressed.
    for (auto [key, mods, shown] : {std::tuple{guint(GDK_KEY_F1), GdkModifierType(0), "help-section"},
                                    {guint(GDK_KEY_comma), GDK_CONTROL_MASK, "settings-save"}}) {
        SCOPED_TRACE(shown);
        EXPECT_TRUE(sendKey(shell, key, mods));
        // The second press, with the page already open, must not push another one: the depth stays
        // 2, not 3.
        EXPECT_TRUE(sendKey(shell, key, mods));
        settle();
        EXPECT_EQ(shell.depth(), 2u);
        EXPECT_TRUE(find(*shell.top(), shown));
        EXPECT_TRUE(sendKey(shell, GDK_KEY_Escape));
        settle();
        EXPECT_EQ(shell.depth(), 1u);
    }
    // Ctrl+? lists them in the frame's language.
    EXPECT_TRUE(sendKey(shell, GDK_KEY_question, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)));
    ASSERT_NE(shell.shortcutsWindow(), nullptr);
    EXPECT_EQ(shell.shortcutsWindow()->get_title(), "Atalhos de teclado");
    std::vector<std::string> titles;
    forEachWidget(*shell.shortcutsWindow(), [&](Gtk::Widget& w) {
        // The window's own search keeps copies of each row; ours carry their key.
        if (GTK_IS_SHORTCUTS_SHORTCUT(w.gobj()) && w.get_name().find("shortcut-") == 0) {
            // g_object_get returns a copy of the string that the caller frees. A row without a
            // title goes in as an empty string, since a std::string cannot be made from null.
            gchar* title = nullptr;
            g_object_get(w.gobj(), "title", &title, nullptr);
            titles.push_back(title ? title : "");
            g_free(title);
        }
    });
    // Titles are collected in the order the widgets are walked, so this fixes the order of the
    // rows as well as their words.
    EXPECT_EQ(titles, (std::vector<std::string>{"Procurar", "Atualizar", "Voltar", "Ajuda", "Definições",
                                                "Fechar a janela", "Sair", "Atalhos de teclado", "Imprimir", "Procurar tudo"}));
    shell.shortcutsWindow()->hide();
    // Ctrl+W closes the window (and Ctrl+Q, without an application to quit, too).
    for (guint key : {guint(GDK_KEY_w), guint(GDK_KEY_q)}) {
        SCOPED_TRACE(key);
        // The first key has hidden the window, so it is shown again before the second one is
        // tried.
        window().show();
        settle();
        EXPECT_TRUE(sendKey(shell, key, GDK_CONTROL_MASK));
        settle();
        EXPECT_FALSE(window().get_visible());
    }
}

TEST_F(ShellTest, LanguagePickedInSettingsReachesMenuFooterAndRequests) {
    // The service address as a user would have stored it.
    auto& prefs = *platform().preferences;
    for (auto task : {prefs.setString("server", server_->address()), prefs.setString("api", server_->address()),
                      prefs.setBool("https", false)})
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
    auto& app = show(std::make_unique<App>(), 1100, 720);
    // Signed in once the stored settings are read (they set the service address).
    ASSERT_TRUE(waitFor([&] { return app.startup().done(); }));
    // Enters the frame with a ready session, without going through the sign-in form.
    app.signedIn(session("PT"));
    auto* shell = dynamic_cast<Shell*>(app.page());
    ASSERT_NE(shell, nullptr);
    // The result is left aside on purpose: the two ASSERTs below tell which half of the condition
    // was missing, with the width or the addresses in the message.
    waitFor([&] { return shell->wide() && !server_->requests.empty(); });
    ASSERT_TRUE(shell->wide()) << shell->get_allocated_width();
    ASSERT_FALSE(server_->requests.empty()) << ApiEndpoint::current() << " vs " << server_->address();
    EXPECT_EQ(lastLanguage(*server_), "PT");
    EXPECT_TRUE(hasText(need(*shell, "menu-agenda"), "Agenda"));

    ASSERT_TRUE(click(need(*shell, "menu-settings")));
    auto* settings = dynamic_cast<Settings*>(shell->top());
    ASSERT_NE(settings, nullptr);
    Gtk::ComboBoxText* choice = nullptr;
    forEachWidget(*settings, [&](Gtk::Widget& w) {
        // The walk does not stop at a hit, so the test for null keeps the first combo box, the
        // language choice. It is found by type, as its key depends on the language.
        if (!choice) choice = dynamic_cast<Gtk::ComboBoxText*>(&w);
    });
    ASSERT_NE(choice, nullptr);
    // Taken before the pick, so the wait further down sees only requests caused by the new
    // language.
    std::size_t before = server_->requests.size();
    choice->set_active_id("fr-FR");
    settle();

    // The same frame, with settings still on top; everything below in French at once.
    EXPECT_EQ(app.page(), shell);
    EXPECT_EQ(shell->top(), settings);
    // The pick is a full tag, fr-FR, while the session holds the two-letter code.
    EXPECT_EQ(app.session()->get("Lingua"), "FR");
    ClientTexts fr("FR");
    for (const char* key : {"agenda", "statement", "logout"})
        EXPECT_TRUE(hasText(need(*shell, std::string("menu-") + key), fr.lookup(key))) << key;
    EXPECT_TRUE(hasText(need(*shell, "footer-privacy"), FooterTexts::privacyLabel("FR")));
    ASSERT_TRUE(waitFor([&] { return server_->requests.size() > before; }));
    EXPECT_EQ(lastLanguage(*server_), "FR");

    // The compact bar too, and the next request from the frame.
    shell->pop();
    window().resize(700, 720);
    ASSERT_TRUE(waitFor([&] { return !shell->wide(); }));
    settle();
    ASSERT_TRUE(click(need(*shell, "nav-home")));
    settle();
    EXPECT_TRUE(hasText(need(*shell, "nav-agenda"), fr["agenda"]));
    EXPECT_TRUE(hasText(need(*shell, "nav-more"), fr["more"]));
    // Counted again, because opening the summary from the bar may have sent requests of its own.
    before = server_->requests.size();
    ASSERT_TRUE(click(need(*shell, "summary-refresh")));
    ASSERT_TRUE(waitFor([&] { return server_->requests.size() > before; }));
    EXPECT_EQ(lastLanguage(*server_), "FR");
}

TEST_F(ShellTest, ScreenForIndexByLayout) {
    // What an index shows in each layout. Wide has no menu screen, so 0 becomes home (1), and so
    // does any index outside 0..12. Compact keeps 0 and moves such an index to the nearer end: -4
    // gives 0, 13 and 99 give 12. In both, 2, 10 and 11 show home.
    struct Case {
        int index;
        int wide, compact;
    };
    const Case cases[] = {{0, 1, 0},   {1, 1, 1},   {2, 1, 1},    {3, 3, 3},    {4, 4, 4},  {7, 7, 7},
                          {10, 1, 1},  {11, 1, 1},  {12, 12, 12}, {13, 1, 12},  {-4, 1, 0}, {99, 1, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(Shell::screenFor(c.index, true), c.wide) << c.index;
        EXPECT_EQ(Shell::screenFor(c.index, false), c.compact) << c.index;
    }
}

// The menu's order and indices, and every index 0..12 with exactly its own row.
TEST(ScreenTable, MenuInOrderAndOneRowPerIndex) {
    const std::pair<std::string_view, int> menu[] = {{"home", 1},  {"agenda", 3},    {"request", 7},
                                                     {"drafts", 8}, {"confirmed", 9}, {"history", 12},
                                                     {"ai", 6},     {"statement", 4}, {"debt", 5},
                                                     {"settings", 10}, {"help", 11}};
    const auto entries = menuEntries();
    // Fatal, because the loop below uses the same index in both lists and would run past the end
    // of the shorter one.
    ASSERT_EQ(entries.size(), std::size(menu));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].menuKey, menu[i].first) << i;
        EXPECT_EQ(int(entries[i].id), menu[i].second) << i;
    }
    for (int index = 0; index <= kLastScreen; ++index) {
        ASSERT_NE(screenEntry(index), nullptr) << index;
        EXPECT_EQ(int(screenEntry(index)->id), index);
    }
    // Just outside either end there is no row: the lookup answers null and does not fall back to
    // another screen as Shell::screenFor does.
    EXPECT_EQ(screenEntry(-1), nullptr);
    EXPECT_EQ(screenEntry(kLastScreen + 1), nullptr);
}

// The side menu from top to bottom: its three section headings before their first entries.
// A screen reader hears which entry is the current screen: that entry, and
// only it, reports the selected state, in the side menu and the bottom bar.
TEST_P(ShellLayoutTest, TheCurrentEntryIsReadAsSelected) {
    struct Case {
        std::string open;      // clicked first ("" none)
        std::string selected;  // the one entry read as selected
    };
    const bool wide = GetParam() >= Shell::kWideFrom;
    // Wide: home at start although the index is 0. Compact: the bottom bar's items.
    const std::vector<Case> cases =
        wide ? std::vector<Case>{{"", "menu-home"}, {"menu-agenda", "menu-agenda"}, {"menu-debt", "menu-debt"}}
             : std::vector<Case>{{"", "nav-more"}, {"nav-agenda", "nav-agenda"}, {"nav-account", "nav-account"}};
    // Every entry is listed, not just the expected one, so that a second entry read as selected is
    // caught. After menu-agenda is clicked at 1100, eleven of these twelve must report no
    // selection.
    const std::vector<std::string> menu = {"menu-home",      "menu-agenda",    "menu-request", "menu-drafts",
                                           "menu-confirmed", "menu-history",   "menu-ai",      "menu-statement",
                                           "menu-debt",      "menu-settings",  "menu-help",    "menu-logout"};
    const std::vector<std::string> bar = {"nav-home", "nav-request", "nav-agenda", "nav-account", "nav-more"};
    auto& shell = showShell(GetParam());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        if (!c.open.empty()) {
            ASSERT_TRUE(click(need(shell, c.open)));
        }
        // The selected state is read after pending work has run, for the start case without a
        // click too.
        settle();
        for (const auto& key : wide ? menu : bar) {
            Gtk::Widget& entry = need(shell, key);
            // Selectable is asked of all entries, so that a screen reader can tell one that is not
            // selected from one that cannot be.
            EXPECT_TRUE(hasAccessibleState(entry, ATK_STATE_SELECTABLE)) << key;
            EXPECT_EQ(hasAccessibleState(entry, ATK_STATE_SELECTED), key == c.selected) << key;
        }
    }
}

TEST_F(ShellTest, SideMenuHeadingsAndEntriesInOrder) {
    // The menu stands alone here, without shell or window; its callbacks do nothing because no
    // entry is clicked.
    ClientMenu menu("PT", [](int) {}, int(ScreenId::Home), [] {}, true);
    ClientTexts texts("PT");
    // The labels show their headings in capitals. The conversion goes through Glib::ustring, which
    // handles accented letters in UTF-8, where a byte-wise one would leave them small.
    auto heading = [&texts](const std::string& key) {
        return "heading " + std::string(Glib::ustring(texts.lookup(key)).uppercase());
    };
    const std::vector<std::string> expected = {
        heading("main"),       "menu-home",     "menu-agenda", "menu-request",       "menu-drafts",
        "menu-confirmed",      "menu-history",  "menu-ai",     heading("billing"),   "menu-statement",
        "menu-debt",           heading("configuration"),       "menu-settings",      "menu-help",
        "menu-logout"};
    std::vector<std::string> shown;
    // Direct children come in the order they were added. Labels among them are headings, told by
    // their text; any other child is an entry, told by its key.
    for (Gtk::Widget* child : menu.get_children()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child))
            shown.push_back("heading " + std::string(label->get_text()));
        else
            shown.push_back(identityOf(*child));
    }
    EXPECT_EQ(shown, expected);
}

// Pictures of the main screens against the simulator, for people to look at.
// Runs only when CARRIMO_SCREENSHOTS names a folder (scripts/screenshots).
TEST_F(ShellTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    // Lives to the end of the test, so it answers for as long as the app is on show.
    sim::CarrierSim simulator;
    // Replaces the addresses from SetUp, and has to come before the App is made, which reads its
    // settings at startup.
    ApiEndpoint::setAddressesForTests(simulator.serviceAddress(), simulator.testServiceAddress());
    platform().credentials = std::make_shared<PluginCredentialStore>(secure_store_interface());
    platform().biometrics = std::make_shared<UnavailableBiometrics>();
    auto& prefs = *platform().preferences;
    // Written before the App as well: startup reads the service address and the palette for the
    // pictures from here.
    for (auto task : {prefs.setString("server", simulator.serviceAddress()),
                      prefs.setString("api", simulator.serviceAddress()), prefs.setBool("https", false),
                      prefs.setString("theme", screenshotPalette())})
        ASSERT_TRUE(waitFor([&] { return task.done(); }));

    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };
    auto& app = show(std::make_unique<App>(), 1280, 720);
    ASSERT_TRUE(waitFor([&] { return app.startup().done(); }));
    shoot("sign-in");

    type(need(app, "login-user"), sim::kDemoUser);
    type(need(app, "login-password"), sim::kDemoPassword);
    ASSERT_TRUE(click(need(app, "login-submit")));
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<Shell*>(app.page()) != nullptr; }));
    auto& shell = *dynamic_cast<Shell*>(app.page());
    // Looks up the content anew on each call, since a change of layout or screen can replace the
    // page. Any other page, or none, counts as not ready.
    auto summaryReady = [&] {
        auto* page = dynamic_cast<SummaryPage*>(shell.content());
        return page && page->state().phase == SummaryState::Phase::Ready;
    };
    ASSERT_TRUE(waitFor(summaryReady));
    shoot("frame-wide");
    // The focus ring as the keyboard shows it, on the side menu and on the page.
    window().set_focus_visible(true);
    for (const char* key : {"menu-agenda", "summary-refresh"}) {
        need(shell, key).grab_focus();
        // Adds the focused state without clearing the others, as the false says, so the ring is
        // drawn even if the window itself does not have the focus.
        need(shell, key).set_state_flags(Gtk::STATE_FLAG_FOCUSED, false);
        shoot(std::string("focus-") + key);
    }

    window().resize(420, 860);
    // Waits for the new layout and the exact width, or the picture could be taken halfway through
    // the resize.
    ASSERT_TRUE(waitFor([&] { return !shell.wide() && shell.get_allocated_width() == 420; }))
        << shell.get_allocated_width();
    shoot("frame-compact-menu");
    ASSERT_TRUE(click(need(shell, "nav-home")));
    // The summary opened from the bar loads its data again, so the picture waits for it.
    ASSERT_TRUE(waitFor(summaryReady));
    shoot("frame-compact-summary");

    window().resize(1280, 720);
    ASSERT_TRUE(waitFor([&] { return shell.wide(); }));
    ASSERT_TRUE(click(need(shell, "menu-help")));
    // Depth is 2 while the help page is still moving in; waiting for the end of the transition
    // keeps the picture from showing both pages.
    ASSERT_TRUE(waitFor([&] { return shell.depth() == 2 && !shell.get_transition_running(); }));
    shoot("help");
}

}  // namespace
}  // namespace carrimo
