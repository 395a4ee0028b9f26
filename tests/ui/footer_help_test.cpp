// The footer's links and version line, and the help guide's steps, under a
// real display. The link opener is a recording fake: the desktop's browser
// and mail program cannot run here.
#include <gtkmm.h>

#include <set>

#include "app/native_platform.h"
#include "build_config.h"
#include "screens/frame/app_footer.h"
#include "screens/frame/help_page.h"
#include "screens/kit/page_stack.h"
#include "tests/ui/ui_harness.h"
#include "texts/request_texts.h"
#include "texts/client_texts.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Notes the addresses it is asked to open instead of starting an application.
class RecordingLinkOpener : public LinkOpener {
public:
    std::vector<std::string> opened;
    Task<bool> open(std::string uri) override {
        opened.push_back(uri);
        // Reports success at once, so no test waits for an outside program.
        return Task<bool>::fromValue(true);
    }
};

// Puts the recording opener and the build's version into the shared platform() before a test
// builds its footer, so that a click on a link ends in links_->opened.
class FooterTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip in the base SetUp() returns only from that function, so it has to be asked for
        // here before going on.
        if (IsSkipped()) return;
        links_ = std::make_shared<RecordingLinkOpener>();
        platform().links = links_;
        platform().version = std::make_shared<BuildVersion>();
    }
    void TearDown() override {
        // The base class clears up first, and only then does the platform let go of the opener.
        GtkTest::TearDown();
        platform().links.reset();
    }
    // The same object as platform().links, kept under its own type so that tests can read what was
    // opened.
    std::shared_ptr<RecordingLinkOpener> links_;
};

TEST_F(FooterTest, PrivacyLinkByLanguageAndContactMail) {
    struct Case {
        const char* lingua;
        const char* label;
        const char* path;
    };
    // Label and address path are chosen separately: "GA" and "FI" have labels in their own
    // language but lead to the "pt-pt" page, and "en-GB" leads to "en-uk".
    const Case cases[] = {
        {"GA", "Cosaint sonraí agus príobháideacht", "pt-pt"},
        {"US", "Data protection and privacy", "en-us"},
        {"en-GB", "Data protection and privacy", "en-uk"},
        {"BR", "Proteção de Dados e Privacidade", "pt-br"},
        {"es-GA", "Protección de datos e privacidade", "es-ga"},
        {"FI", "Tietosuoja ja yksityisyys", "pt-pt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        // One opener serves all the cases, so the addresses of the case before are dropped first.
        links_->opened.clear();
        auto& footer = show(std::make_unique<AppFooter>(c.lingua));
        EXPECT_EQ(unnamedControls(footer), std::vector<std::string>{});
        EXPECT_TRUE(hasText(footer, c.label));
        EXPECT_TRUE(hasText(footer, std::string("· ") + build::kContactAddress));
        // The dot separates it on screen; a screen reader reads the address alone.
        EXPECT_EQ(accessibleNameOf(need(footer, "footer-contact")), build::kContactAddress);
        EXPECT_EQ(accessibleNameOf(need(footer, "footer-privacy")), c.label);
        ASSERT_TRUE(click(need(footer, "footer-privacy")));
        ASSERT_TRUE(click(need(footer, "footer-contact")));
        // In the order of the clicks. For "BR" the first address ends in "pt-br/", with the
        // closing slash.
        EXPECT_EQ(links_->opened, (std::vector<std::string>{std::string(build::kPrivacyAddress) + c.path + "/",
                                                            std::string("mailto:") + build::kContactAddress}));
    }
}

TEST_F(FooterTest, VersionLine) {
    auto& footer = show(std::make_unique<AppFooter>("PT"));
    auto* line = findAs<Gtk::Label>(footer, "footer-version");
    ASSERT_NE(line, nullptr);
    const std::string expected =
        std::string(build::kMakerSiteLabel) + " · v" + build::kVersion + " (" + build::kBuildNumber + ")";
    // Waited for, since the text need not be complete as soon as the footer shows.
    ASSERT_TRUE(waitFor([&] { return line->get_text() == expected; }));
    // Without version information the site label stands alone.
    EXPECT_EQ(AppFooter::versionLine("", ""), build::kMakerSiteLabel);
    // Given values instead of the build's own pin the format: "v" before the version, the build
    // number in brackets.
    EXPECT_EQ(AppFooter::versionLine("2.1.0", "34"), std::string(build::kMakerSiteLabel) + " · v2.1.0 (34)");
}

class HelpTest : public GtkTest {
protected:
    // The guide on top of a base page, as the frame opens it.
    HelpPage& open(const std::string& lingua) {
        auto& stack = show(std::make_unique<PageStack>());
        stack.push(std::make_unique<Gtk::Label>("frame"));
        stack_ = &stack;
        // The cast relies on push() returning the very page it was given. With the label below it,
        // the stack is now two deep.
        return static_cast<HelpPage&>(stack.push(std::make_unique<HelpPage>(lingua)));
    }
    std::string buttonText(Gtk::Widget& page, const std::string& key) {
        // The cast is unchecked: the key must belong to a button.
        return static_cast<Gtk::Button&>(need(page, key)).get_label();
    }
    PageStack* stack_ = nullptr;
};

TEST_F(HelpTest, StepsMoveForwardBackAndFinishCloses) {
    auto& page = open("PT");
    // Taken once and read after several steps: the progress label belongs to the page, not to the
    // step that is replaced.
    auto& progress = *findAs<Gtk::Label>(page, "help-progress");
    // Shown from 1, while step() and the "help-step-" keys count from 0.
    EXPECT_EQ(progress.get_text(), "1 / 5");
    EXPECT_FALSE(isShown(need(page, "help-previous")));
    EXPECT_NE(find(page, "help-step-0"), nullptr);
    EXPECT_EQ(buttonText(page, "help-next"), "Seguinte");
    EXPECT_TRUE(hasText(page, ClientTexts("PT")["home"]));
    EXPECT_TRUE(hasText(page, ClientTexts("PT")["agenda"]));

    ASSERT_TRUE(click(need(page, "help-next")));
    EXPECT_EQ(progress.get_text(), "2 / 5");
    EXPECT_NE(find(page, "help-step-1"), nullptr);
    // Only the current step is in the page; the one before is removed, not hidden.
    EXPECT_EQ(find(page, "help-step-0"), nullptr);
    ASSERT_TRUE(click(need(page, "help-previous")));
    EXPECT_EQ(page.step(), 0);

    // The drop-down jumps; its items name the step's screens.
    auto& section = *findAs<Gtk::ComboBoxText>(page, "help-section");
    // Entry 2 is the third step, so its text starts with "3.".
    section.set_active(2);
    EXPECT_EQ(page.step(), 2);
    EXPECT_EQ(std::string(section.get_active_text()), "3. Pesquisa de rascunhos / Pedidos confirmados / Histórico");
    section.set_active(4);
    EXPECT_EQ(progress.get_text(), "5 / 5");
    EXPECT_EQ(buttonText(page, "help-next"), "Concluir");
    EXPECT_EQ(stack_->depth(), 2u);
    // On the last step the same button closes the guide: the depth falls from 2 to 1 and the base
    // page is left. The guide's widgets are not to be used after this.
    ASSERT_TRUE(click(need(page, "help-next")));
    settle();
    EXPECT_EQ(stack_->depth(), 1u);
}

// Each step replaces the one before: the old step's widgets are freed, not
// kept alive beside the page.
TEST_F(HelpTest, AStepThatIsReplacedIsFreed) {
    auto& page = open("PT");
    settle();
    auto* content = findAs<Gtk::ScrolledWindow>(page, "help-step-0");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->get_child(), nullptr);
    // The step's viewport, its box and everything in it.
    std::set<GObject*> alive;
    // Starts at the scroller's child, so the scroller itself is not among the watched widgets.
    forEachWidget(*content->get_child(), [&](Gtk::Widget& w) { alive.insert(G_OBJECT(w.gobj())); });
    // An empty set would pass the check at the end without proving anything.
    ASSERT_GE(alive.size(), 3u);
    // GObject calls this when a watched widget is disposed of; what stays in the set is still
    // alive.
    auto gone = [](gpointer set, GObject* object) { static_cast<std::set<GObject*>*>(set)->erase(object); };
    for (GObject* o : alive) g_object_weak_ref(o, gone, &alive);
    ASSERT_TRUE(click(need(page, "help-next")));
    // Going back must build step 0 anew; if the old widgets were kept and shown again, they would
    // remain in the set.
    ASSERT_TRUE(click(need(page, "help-previous")));
    settle();
    EXPECT_EQ(alive.size(), 0u) << "widgets of replaced steps still alive";
    // After a failure the survivors still point to the local set, so their weak references are
    // taken back before it goes out of scope.
    for (GObject* o : std::set<GObject*>(alive)) g_object_weak_unref(o, gone, &alive);
}

TEST_F(HelpTest, LanguageOfTheGuide) {
    struct Case {
        const char* lingua;
        const char* title;
        const char* next;
        const char* finish;
        const char* notePrefix;
    };
    const Case cases[] = {
        {"US", "How to use", "Next", "Finish", "Before you start\nCheck the login entity and language."},
        {"BR", "Como utilizar", "Seguinte", "Concluir", "Antes de começar\nConfirme a entidade e a língua do login."},
        {"GB", "How to use", "Next", "Finish", "Before you start\nCheck the login entity and language."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        // A new stack and guide for each case, so every language starts at the first step.
        auto& page = open(c.lingua);
        EXPECT_EQ(page.topBar().titleLabel().get_text(), c.title);
        EXPECT_EQ(buttonText(page, "help-next"), c.next);
        // Screen readers announce the back button and the step choice in the guide's language.
        EXPECT_EQ(accessibleNameOf(need(page, "help-back")), std::string(RequestTexts(c.lingua)["back"]));
        EXPECT_EQ(accessibleNameOf(need(page, "help-section")), c.title);
        EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
        bool noteShown = false;
        // The note may follow other text in the same label, so it is searched for after a blank
        // line and not compared as a whole.
        for (const auto& t : texts(need(page, "help-step-0")))
            noteShown = noteShown || t.find(std::string("\n\n") + c.notePrefix) != std::string::npos;
        EXPECT_TRUE(noteShown);
        // Step 4 is the last of the five, where the "next" button takes its closing label.
        page.setStep(4);
        EXPECT_EQ(buttonText(page, "help-next"), c.finish);
    }
}

}  // namespace
}  // namespace carrimo
