// The widget kit under a real display: page stack and back action, scaffold
// layers, dialogs, ribbon, breakpoints, theme.
#include <glib/gstdio.h>
#include <gtkmm.h>

#include <algorithm>
#include <cmath>

#include "screens/kit/assets.h"
#include "screens/kit/dialogs.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/scroller.h"
#include "screens/kit/corner_ribbon.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/states.h"
#include "screens/kit/width_watch.h"
#include "tests/support/contrast.h"
#include "tests/ui/ui_harness.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Adds nothing to GtkTest. The empty subclass gives the tests below a suite name of their own,
// while show(), settle() and window() come from the harness.
class KitTest : public GtkTest {};

// The name is both the label's text and its widget name. The page stack tests tell which page is
// visible by comparing get_name(), so two pages in one test need different names.
std::unique_ptr<Gtk::Label> labelPage(const std::string& name) {
    auto label = std::make_unique<Gtk::Label>(name);
    label->set_name(name);
    return label;
}

// A secret field hides what is typed from the start, behind bullets; a plain
// one shows it.
TEST_F(KitTest, ASecretFieldHidesWhatIsTypedFromTheStart) {
    LabelledField plain;
    LabelledField secret(LabelledField::Kind::Secret);
    EXPECT_TRUE(plain.entry().get_visibility());
    EXPECT_FALSE(secret.entry().get_visibility());
    // U+2022 is the bullet. It is checked by code point because GTK would otherwise pick an
    // invisible character according to the font.
    EXPECT_EQ(secret.entry().get_invisible_char(), gunichar(0x2022));
}

// A page handler answers whether its page may go: true lets the stack pop it, false keeps it. Each
// case starts at depth 3 and goes 3, 2 (top lets go), 2 (middle refuses), 1 (middle lets go), 1
// (base stays).
TEST_F(KitTest, BackActionGoesToTheTopPageHandler) {
    struct Case {
        const char* what;
        // The result says whether the event was handled. The mouse case returns a fixed true, so
        // for it the proof lies in the counters and the depth.
        std::function<bool(Gtk::Widget&)> send;
    };
    const Case cases[] = {
        {"Escape", [](Gtk::Widget& w) { return sendKey(w, GDK_KEY_Escape); }},
        {"Alt+Left", [](Gtk::Widget& w) { return sendKey(w, GDK_KEY_Left, GDK_MOD1_MASK); }},
        {"mouse back button",
         [](Gtk::Widget& w) {
             // Button 8 is the usual X11 number of the back button on a mouse; 9 is the forward
             // one.
             sendButton(w, 8);
             return true;
         }},
    };
    // One stack serves the three cases, so each turn has to begin with reset(), which drops what
    // the turn before left on it.
    auto& stack = show(std::make_unique<PageStack>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handlers below capture these counters by reference, and the counters die at the end
        // of the turn. The base page's handler is still on the stack then, so the next turn must
        // call reset() before it sends an event.
        int baseAsked = 0, middleAsked = 0, topAsked = 0;
        // Captured by reference, so changing it later turns the same page from refusing to letting
        // go, with no need to push it again.
        bool middleLets = false;
        stack.reset(labelPage("base"), [&] { ++baseAsked; return false; });
        stack.push(labelPage("middle"), [&] { ++middleAsked; return middleLets; });
        stack.push(labelPage("top"), [&] { ++topAsked; return true; });
        settle();

        // Sent to the visible page's own window area, the way a user would.
        EXPECT_TRUE(c.send(*stack.top()));
        // Exactly one handler runs for one event. If the event also reached the page below,
        // middleAsked would be 1 here and the depth could drop by two.
        EXPECT_EQ(topAsked, 1);
        EXPECT_EQ(middleAsked, 0);
        ASSERT_EQ(stack.depth(), 2u);
        EXPECT_EQ(stack.get_visible_child()->get_name(), "middle");

        // A refusing page stays.
        c.send(*stack.top());
        EXPECT_EQ(middleAsked, 1);
        EXPECT_EQ(stack.depth(), 2u);

        middleLets = true;
        c.send(*stack.top());
        EXPECT_EQ(middleAsked, 2);
        EXPECT_EQ(stack.depth(), 1u);
        EXPECT_EQ(stack.get_visible_child()->get_name(), "base");

        // The bottom page is asked but never popped.
        c.send(*stack.top());
        EXPECT_EQ(baseAsked, 1);
        EXPECT_EQ(stack.depth(), 1u);
        EXPECT_EQ(topAsked, 1);
    }
}

// The top page's handler would let it go, so an event wrongly taken for back shows twice: asked
// becomes 1 and the depth falls to 1.
TEST_F(KitTest, OtherKeysAndButtonsAreNotBack) {
    auto& stack = show(std::make_unique<PageStack>());
    int asked = 0;
    stack.reset(labelPage("base"));
    stack.push(labelPage("top"), [&] { ++asked; return true; });
    settle();
    sendKey(*stack.top(), GDK_KEY_Left);                     // no Alt
    sendKey(*stack.top(), GDK_KEY_Escape, GDK_CONTROL_MASK);  // a modifier
    sendButton(*stack.top(), 1);
    sendButton(*stack.top(), 9);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(stack.depth(), 2u);
}

// Here the pop starts inside the page's own button handler, so the stack has to take the page off
// at once and yet keep the widget alive until the click has finished.
TEST_F(KitTest, PagePopsItselfFromItsOwnButton) {
    auto& stack = show(std::make_unique<PageStack>());
    stack.reset(labelPage("base"));
    auto scaffold = std::make_unique<PageScaffold>();
    scaffold->topBar().setTitle("Detalhe");
    // The reference stays good after the std::move below: moving the unique_ptr hands over the
    // scaffold without moving the object or its button.
    Gtk::Button& back = scaffold->topBar().setBack("Voltar", [&] { stack.pop(); });
    auto& page = stack.push(std::move(scaffold));
    // Whoever watches the top learns the page is gone when the top changes.
    std::vector<bool> heldAtChange;
    stack.signal_top_changed().connect([&] { heldAtChange.push_back(stack.holds(page)); });
    settle();
    EXPECT_EQ(back.get_tooltip_text(), "Voltar");
    EXPECT_TRUE(hasText(*stack.top(), "Detalhe"));
    EXPECT_TRUE(stack.holds(page));
    ASSERT_TRUE(click(back));
    EXPECT_EQ(stack.depth(), 1u);
    // One entry, and it is false: the pop reports a single change of top, and by then holds() no
    // longer counts the page. Connecting after the two pages were added keeps their changes out of
    // the list.
    EXPECT_EQ(heldAtChange, std::vector<bool>{false});
    settle();  // the popped page is freed after its click handler returned
    EXPECT_EQ(stack.get_visible_child()->get_name(), "base");
}

// Back has two levels on a scaffold page. An open sheet takes the event first, without the page's
// handler being asked; with the sheet closed, the event goes on to the handler and the stack.
TEST_F(KitTest, BottomSheetClosesBeforeThePageGoesBack) {
    auto& stack = show(std::make_unique<PageStack>());
    stack.reset(labelPage("base"));
    int asked = 0;
    // push() hands the page back as a general widget. The static_cast is unchecked, so it must
    // name the very type that was pushed.
    auto& page = static_cast<PageScaffold&>(stack.push(std::make_unique<PageScaffold>(), [&] { ++asked; return true; }));
    page.setBody(std::make_unique<Gtk::Label>("corpo"));
    int closed = 0;
    page.sheet().signal_closed().connect([&] { ++closed; });
    page.sheet().open(std::make_unique<Gtk::Label>("filtros"));
    settle();
    EXPECT_TRUE(page.sheet().isOpen());
    EXPECT_TRUE(hasText(page, "filtros"));

    // The key is sent to the page, not to the sheet, so it is the page's state that decides who
    // takes it.
    sendKey(page, GDK_KEY_Escape);
    EXPECT_FALSE(page.sheet().isOpen());
    EXPECT_EQ(closed, 1);
    // The sheet used the event up: the handler was not asked, although it would have let the page
    // go, and the depth is still 2.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(stack.depth(), 2u);

    // Reopened, then a tap on the scrim closes it; the next back leaves the page.
    page.sheet().open(std::make_unique<Gtk::Label>("filtros"));
    // The scrim is looked up by its widget name, so renaming it in the sheet breaks this test.
    sendButton(need(page, "sheet-scrim"), 1);
    EXPECT_FALSE(page.sheet().isOpen());
    // This pops the page, and the stack frees popped pages later. The `page` reference must not be
    // used from here on, and the checks below ask only the stack and the counter.
    sendKey(page, GDK_KEY_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stack.depth(), 1u);
}

// The focused widget of the window that holds `w`.
Gtk::Widget* focusOf(Gtk::Widget& w) {
    // For a widget outside a window, get_toplevel() gives its topmost ancestor or itself. The cast
    // is then null and so is the answer. A window without a focused widget gives null too, so
    // callers test the result before they read its name.
    auto* window = dynamic_cast<Gtk::Window*>(w.get_toplevel());
    return window ? window->get_focus() : nullptr;
}

// Each key is both label and widget name, which is how the focus tests tell the buttons apart. The
// caller owns the box and the box owns its managed buttons. They are packed downwards, so Tab goes
// from the first to the second.
std::unique_ptr<Gtk::Widget> twoButtons(const std::string& first, const std::string& second) {
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (const auto& key : {first, second}) {
        auto* b = Gtk::make_managed<Gtk::Button>(key);
        b->set_name(key);
        box->pack_start(*b);
    }
    box->show_all();
    return box;
}

// An open sheet has to do three things with the focus: take it, keep Tab inside itself, and hand
// it back on closing to the widget that had it before.
TEST_F(KitTest, ASheetHoldsTheFocusWhileOpenAndGivesItBack) {
    auto& page = show(std::make_unique<PageScaffold>());
    page.setBody(twoButtons("opener", "other"));
    settle();
    // The focus must be set before the sheet opens, because open() is the moment at which there is
    // something to remember and return to.
    need(page, "opener").grab_focus();
    page.sheet().open(twoButtons("sheet-a", "sheet-b"));
    // The panel's controls take the focus once it slides onto the screen.
    EXPECT_TRUE(waitFor([&] { return focusOf(page) && focusOf(page)->get_name() == "sheet-a"; }));
    // Tab follows the controls' places: they are laid out first.
    EXPECT_TRUE(waitFor([&] { return need(page, "sheet-b").get_allocation().get_y() > need(page, "sheet-a").get_allocation().get_y(); }));
    // Tab goes round the sheet's two buttons, never back to the page.
    const char* forward[] = {"sheet-b", "sheet-a", "sheet-b", "sheet-a"};
    // The focus starts on sheet-a, so the four presses go round twice: the second and the fourth
    // are the ones that wrap from the last button to the first.
    for (const char* expected : forward) {
        EXPECT_TRUE(sendKey(page, GDK_KEY_Tab));
        ASSERT_NE(focusOf(page), nullptr);
        EXPECT_EQ(focusOf(page)->get_name(), expected);
    }
    // X11 reports Shift+Tab as its own key, ISO_Left_Tab, not as Tab with Shift. From sheet-a,
    // going backwards wraps to sheet-b.
    EXPECT_TRUE(sendKey(page, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK));
    EXPECT_EQ(focusOf(page)->get_name(), "sheet-b");
    sendKey(page, GDK_KEY_Escape);
    EXPECT_FALSE(page.sheet().isOpen());
    // There is no wait after Escape: closing the sheet returns the focus before the key event has
    // been dealt with.
    ASSERT_NE(focusOf(page), nullptr);
    EXPECT_EQ(focusOf(page)->get_name(), "opener");
}

// A sheet left open on a covered page must stop trapping Tab, since the page on top now has the
// keyboard.
TEST_F(KitTest, ASheetUnderAPageOnTopLeavesTabToThatPage) {
    auto& stack = show(std::make_unique<PageStack>());
    auto& page = static_cast<PageScaffold&>(stack.reset(std::make_unique<PageScaffold>()));
    page.sheet().open(twoButtons("sheet-a", "sheet-b"));
    ASSERT_TRUE(waitFor([&] { return focusOf(page) && focusOf(page)->get_name() == "sheet-a"; }));
    stack.push(twoButtons("top-a", "top-b"));
    // Drawable means visible and mapped, so this waits until the stack has taken the covered page
    // off the screen. During the change of page the sheet's button can still be mapped.
    ASSERT_TRUE(waitFor([&] { return !need(page, "sheet-a").get_is_drawable(); }));
    need(*stack.top(), "top-a").grab_focus();
    // Not swallowed by the sheet below: the window's own focus move handles it.
    EmissionCount moves(GTK_TYPE_WINDOW, "move-focus");
    // The counter has to exist before the key is sent. GTK's window turns an unhandled Tab into
    // one "move-focus" signal, so a count of 0 would mean that the sheet had swallowed the key.
    sendKey(stack, GDK_KEY_Tab);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_FALSE(need(page, "sheet-a").is_focus());
}

// The notice reports errors that can happen while a sheet is open, so it must not end up hidden
// under the sheet or its scrim.
TEST_F(KitTest, ANoticeIsDrawnAboveAnOpenSheet) {
    auto& page = show(std::make_unique<PageScaffold>());
    page.sheet().open(std::make_unique<Gtk::Label>("anexos"));
    page.notice().show("Não foi possível abrir o anexo.");
    settle();
    // An overlay draws its layers in the order they were added: the last on top.
    std::vector<GtkWidget*> layers;
    gtk_container_forall(
        GTK_CONTAINER(page.gobj()),
        [](GtkWidget* w, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(w); }, &layers);
    // Gives a widget's position among the layers. One that is not a direct layer gets
    // layers.size(), which is why the sheet's position is checked against that before the two are
    // compared.
    auto at = [&](GtkWidget* w) { return std::find(layers.begin(), layers.end(), w) - layers.begin(); };
    GtkWidget* sheet = need(page, "sheet").gobj();
    ASSERT_LT(at(sheet), std::ptrdiff_t(layers.size()));
    EXPECT_GT(at(GTK_WIDGET(page.notice().gobj())), at(sheet));
}

// Each page remembers its own focused widget, so going back through two pages restores two
// different ones, last first.
TEST_F(KitTest, BackGivesTheFocusToWhatOpenedThePage) {
    auto& stack = show(std::make_unique<PageStack>());
    stack.reset(twoButtons("first", "opener"));
    settle();
    need(*stack.top(), "opener").grab_focus();
    stack.push(twoButtons("detail-a", "detail-b"));
    settle();
    // The second button is chosen on purpose: a stack that merely focused the first widget of the
    // page would land on detail-a and fail below.
    need(*stack.top(), "detail-b").grab_focus();
    // A plain label cannot take the focus, so nothing on this page stands in for the widget that
    // had it on the page below.
    stack.push(labelPage("deeper"));
    settle();
    // The depth goes 3, 2, 1. The first back returns to the detail page and the second to the
    // bottom one, so the names must stand in this order.
    for (const char* expected : {"detail-b", "opener"}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(stack.back());
        // The focus may return only after the change of page has run, hence a wait with a limit
        // instead of a direct check.
        EXPECT_TRUE(waitFor([&] { return focusOf(stack) && focusOf(stack)->get_name() == expected; }, std::chrono::seconds(2)));
    }
}

// The guidelines' contrast of two opaque colours.
double contrast(const Gdk::RGBA& a, const Gdk::RGBA& b) {
    // Gdk gives the channels as 0 to 1. Alpha is dropped, so a half-transparent colour would be
    // judged as if it were solid; the ring test therefore waits for alpha 1 first.
    return test::contrast(test::Rgb{a.get_red(), a.get_green(), a.get_blue()},
                          test::Rgb{b.get_red(), b.get_green(), b.get_blue()});
}

// Reads the outline from the style the theme computes for a focused button and compares it with
// the colour named in the case, so it depends on the style classes and not on pixels.
TEST_F(KitTest, TheFocusRingStandsOutFromWhatIsUnderIt) {
    struct Case {
        const char* what;
        std::vector<const char*> around;  // the classes of the box the button is in
        std::vector<const char*> classes;  // the button's
        std::string_view under;            // the colour drawn under the ring, by name
    };
    const Case cases[] = {
        {"a button on the page", {"carrimo-page"}, {}, "PageBackground"},
        {"an outlined button", {"carrimo-page"}, {"carrimo-outlined"}, "PageBackground"},
        {"a filled button", {"carrimo-page"}, {"carrimo-filled"}, "Primary"},
        {"a destructive button", {"carrimo-page"}, {"carrimo-danger"}, "Danger"},
        {"the side menu's entry", {"carrimo-side-panel"}, {"carrimo-menu-entry"}, "SidePanel"},
        {"the side menu's current entry", {"carrimo-side-panel"}, {"carrimo-menu-entry", "selected"},
         "MenuSelection"},
    };
    auto& box = show(std::make_unique<Gtk::Box>());
    // In both palettes.
    for (theme::Scheme scheme : {theme::Scheme::Light, theme::Scheme::Dark})
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The scheme is switched before the button is built, and colour() below is asked for the
        // same scheme, so both sides of the comparison come from one palette.
        theme::useScheme(scheme);
        auto* inner = Gtk::make_managed<Gtk::Box>();
        for (const char* k : c.around) inner->get_style_context()->add_class(k);
        auto* button = Gtk::make_managed<Gtk::Button>("Entrar");
        for (const char* k : c.classes) button->get_style_context()->add_class(k);
        inner->add(*button);
        box.add(*inner);
        box.show_all();
        // As the keyboard focus leaves it (grab_focus sets it only in the active window).
        button->set_state_flags(Gtk::STATE_FLAG_FOCUSED, false);
        GdkRGBA* ring = nullptr;
        GtkBorderStyle style = GTK_BORDER_STYLE_NONE;
        // Each call of gtk_style_context_get allocates a new colour, so the one from the previous
        // try is freed first. The last one stays in `ring` for the checks and is freed after them.
        // The alpha test keeps the wait going while the colour is still fading in.
        auto read = [&] {
            if (ring) gdk_rgba_free(ring);
            gtk_style_context_get(button->get_style_context()->gobj(), GTK_STATE_FLAG_FOCUSED, "outline-color", &ring,
                                  "outline-style", &style, nullptr);
            return ring && ring->alpha == 1.0;
        };
        // The theme's colour transition (200 ms) ends first.
        waitFor(read, std::chrono::seconds(2));
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(style, GTK_BORDER_STYLE_SOLID);
        EXPECT_DOUBLE_EQ(ring->alpha, 1.0);
        // 3:1 is the least contrast the accessibility guidelines ask of interface parts such as a
        // focus ring. Equal colours give 1 and black on white gives 21. The inner conversions only
        // turn the colour's text into the Glib::ustring that Gdk::RGBA parses.
        EXPECT_GE(contrast(Gdk::RGBA(ring), Gdk::RGBA(Glib::ustring(std::string(theme::colour(c.under, scheme))))), 3.0)
            << (scheme == theme::Scheme::Dark ? "dark" : "light");
        gdk_rgba_free(ring);
        // The inner box and its button are managed, so removing the box frees both, and the next
        // case starts with an empty container.
        box.remove(*inner);
    }
    // The scheme outlives this test's widgets, so it goes back to light for the tests that run
    // afterwards.
    theme::useScheme(theme::Scheme::Light);
}

TEST_F(KitTest, BottomNoticeShowsThenHidesItself) {
    auto& page = show(std::make_unique<PageScaffold>());
    // The time is short so that the test ends quickly. The two checks that follow come before the
    // wait below runs the main loop, where the notice's time can run out.
    page.notice().show("Pedido guardado", std::chrono::milliseconds(30));
    EXPECT_TRUE(page.notice().shown());
    EXPECT_EQ(page.notice().text(), "Pedido guardado");
    EXPECT_TRUE(waitFor([&] { return !page.notice().shown(); }));
}

TEST_F(KitTest, ConfirmAnswersWithTheCallersButtons) {
    struct Case {
        const char* press;  // a button key, or "" to close with Escape
        bool expected;
    };
    const Case cases[] = {{"apagar-ok", true}, {"apagar-cancel", false}, {"", false}};
    auto& page = show(std::make_unique<Gtk::Label>("page"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        // The fields are title, sentence, label of the accepting button, label of the refusing
        // one, whether the action is destructive, and a key. The key names the dialog, and with
        // "-ok" and "-cancel" added it names the buttons. The task starts at once: the dialog
        // appears although nobody has waited for the answer yet.
        Task<bool> answer =
            confirmAsync(page, {"", "Apagar o rascunho?", "Apagar", "Cancelar", true, "apagar"});
        // Being found is not enough. The dialog has to be mapped, that is on the screen, before
        // clicks and keys are sent to it.
        ASSERT_TRUE(waitFor([] { return findAnywhere("apagar") && findAnywhere("apagar")->get_mapped(); }));
        auto* ok = findAs<Gtk::Button>(*findAnywhere("apagar"), "apagar-ok");
        auto* cancel = findAs<Gtk::Button>(*findAnywhere("apagar"), "apagar-cancel");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->get_label(), "Apagar");
        EXPECT_EQ(cancel->get_label(), "Cancelar");
        EXPECT_TRUE(hasText(*findAnywhere("apagar"), "Apagar o rascunho?"));
        // The empty string selects the third way out, Escape, which has to count as the refusing
        // button.
        if (*c.press)
            click(*findAnywhere(c.press));
        else
            sendKey(*findAnywhere("apagar"), GDK_KEY_Escape);
        ASSERT_TRUE(waitFor([&] { return answer.done(); }));
        EXPECT_EQ(answer.get(), c.expected);
        // The answer can arrive before the window is gone. Waiting for the name to disappear keeps
        // the next turn from finding and pressing the old dialog.
        EXPECT_TRUE(waitFor([] { return findAnywhere("apagar") == nullptr; }));
    }
}

// Enter presses the focused button, so the initial focus decides what a hasty Enter does: false
// for a destructive question, true for a harmless one.
TEST_F(KitTest, ADestructiveConfirmStartsOnTheHarmlessButton) {
    struct Case {
        bool destructive;
        const char* focused;  // the button with the focus when the dialog opens
        bool enterAnswers;
    };
    const Case cases[] = {{true, "ask-cancel", false}, {false, "ask-ok", true}};
    auto& page = show(std::make_unique<Gtk::Label>("page"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destructive);
        Task<bool> answer = confirmAsync(page, {"", "Cancelar o rascunho?", "Sim", "Não", c.destructive, "ask"});
        ASSERT_TRUE(waitFor([] { return findAnywhere("ask") && findAnywhere("ask")->get_mapped(); }));
        auto* dialog = dynamic_cast<Gtk::Window*>(findAnywhere("ask"));
        // Both are needed before the name is read: the named widget must be the window itself, and
        // that window must have a focused widget.
        ASSERT_TRUE(dialog && dialog->get_focus());
        EXPECT_EQ(dialog->get_focus()->get_name(), c.focused);
        sendKey(*dialog, GDK_KEY_Return);
        ASSERT_TRUE(waitFor([&] { return answer.done(); }));
        EXPECT_EQ(answer.get(), c.enterAnswers);
        EXPECT_TRUE(waitFor([] { return findAnywhere("ask") == nullptr; }));
    }
}

TEST_F(KitTest, AskTextGivesTheTypedTextOrNothing) {
    auto& page = show(std::make_unique<Gtk::Label>("page"));
    for (bool accept : {true, false}) {
        // Two levels of optional keep two questions apart. The outer one tells whether the
        // callback ran, the inner one whether it was given a text. After Cancel the outer holds a
        // value and the inner is empty; before an answer the outer itself is empty.
        std::optional<std::optional<Glib::ustring>> got;
        // The fourth text fills the field beforehand, and the key "nota" gives the names
        // nota-field, nota-ok and nota-cancel used below.
        askText(page, {"Comentário", "", "", "inicial", "Enviar", "Cancelar", false, "nota"},
                [&](std::optional<Glib::ustring> text) { got = text; });
        ASSERT_TRUE(waitFor([] { return findAnywhere("nota-field") != nullptr; }));
        EXPECT_EQ(findAs<Gtk::Entry>(*findAnywhere("nota"), "nota-field")->get_text(), "inicial");
        type(*findAnywhere("nota-field"), "atrasado 2 dias");
        click(*findAnywhere(accept ? "nota-ok" : "nota-cancel"));
        // Asserted before `got` is read, because the checks below look inside the outer optional.
        // The callback has to run as part of the click: there is no wait here.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->has_value(), accept);
        if (accept) {
            // Only the new text comes back, without "inicial" in front of it: typing replaced what
            // the field held.
            EXPECT_EQ(**got, "atrasado 2 dias");
        }
        EXPECT_TRUE(waitFor([] { return findAnywhere("nota") == nullptr; }));
    }
}

TEST_F(KitTest, StatesShowTheirTextsAndRetry) {
    int retried = 0;
    auto& error = show(std::make_unique<ErrorState>("Erro de leitura", "Tentar novamente", [&] { ++retried; }));
    EXPECT_TRUE(hasText(error, "Erro de leitura"));
    EXPECT_EQ(error.retry().get_label(), "Tentar novamente");
    EXPECT_TRUE(click(error.retry()));
    EXPECT_EQ(retried, 1);

    // These two are never put in a window. get_visible() reads the widget's own flag, so it works
    // all the same, and retry() still returns a button when no retry text was given; that button
    // is just not visible.
    ErrorState plain("Sem ligação");
    EmptyState empty("Sem dados");
    EXPECT_FALSE(plain.retry().get_visible());
    EXPECT_EQ(empty.message().get_text(), "Sem dados");
}

TEST_F(KitTest, WidthWatchReportsCrossingsOnly) {
    auto& watch = show(std::make_unique<WidthWatch>(), 400, 300);
    std::vector<bool> wide;
    // The callback gets true at or above the limit and false below it. The first call comes during
    // registration: the widget already has a width of 400, so it reports false.
    watch.onWidthAtLeast(900, [&](bool w) { wide.push_back(w); });
    ASSERT_EQ(wide, std::vector<bool>{false});  // told at once: already allocated
    // Each step lists the whole history so far, not just the new report. 899 adds nothing, since
    // the state is still narrow; 900 adds true, because the limit itself counts as wide; 1200 adds
    // nothing; going back to 899 adds false.
    const std::pair<int, std::vector<bool>> steps[] = {
        {899, {false}}, {900, {false, true}}, {1200, {false, true}}, {899, {false, true, false}}};
    for (const auto& [width, expected] : steps) {
        // Allocating the size by hand gives exact widths one pixel apart, without a window manager
        // having a say in them.
        Gtk::Allocation a(0, 0, width, 300);
        watch.size_allocate(a);
        EXPECT_EQ(watch.allocatedWidth(), width);
        EXPECT_EQ(wide, expected) << "at " << width;
    }
}

// The same rule by way of real window resizes: 600 is below the limit of 700, 760 above it and 650
// below again.
TEST_F(KitTest, WidthWatchFollowsTheWindow) {
    auto& watch = show(std::make_unique<WidthWatch>(), 600, 300);
    auto* label = Gtk::manage(new Gtk::Label("keep"));
    watch.pack_start(*label);
    label->show();
    bool wide = false;
    watch.onWidthAtLeast(700, [&](bool w) { wide = w; });
    window().resize(760, 300);
    ASSERT_TRUE(waitFor([&] { return watch.allocatedWidth() == 760; }));
    EXPECT_TRUE(wide);
    window().resize(650, 300);
    ASSERT_TRUE(waitFor([&] { return watch.allocatedWidth() == 650; }));
    EXPECT_FALSE(wide);
    // Crossing the limit in both directions must leave the children where they were; the watch
    // reports widths and does not rebuild its content.
    EXPECT_EQ(label->get_parent(), &watch);
}

TEST_F(KitTest, RibbonDrawsWhiteTextOnItsBandInTheCorner) {
    auto& overlay = show(std::make_unique<Gtk::Overlay>(), 400, 300);
    auto* body = Gtk::manage(new Gtk::Label("page"));
    overlay.add(*body);
    body->show();
    CornerRibbon& ribbon = CornerRibbon::addTo(overlay, "TEST · x");
    settle();
    EXPECT_EQ(ribbon.text(), "TEST · x");
    // The ribbon lies over the page, so pointer events have to pass through it to the widgets
    // underneath.
    EXPECT_TRUE(overlay.get_overlay_pass_through(ribbon));
    EXPECT_EQ(ribbon.get_halign(), Gtk::ALIGN_END);
    EXPECT_EQ(ribbon.get_valign(), Gtk::ALIGN_START);

    // The ribbon is painted onto a separate transparent surface instead of being read from the
    // screen, so a pixel's alpha alone tells whether the ribbon drew there.
    const int size = 120;
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
    ribbon.paint(Cairo::Context::create(surface), size, size);
    // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
    surface->flush();
    auto pixel = [&](int x, int y) {
        // ARGB32 is stored as one machine word per pixel, so on a little-endian machine the bytes
        // lie as blue, green, red, alpha. Rows are found by the stride, which may be larger than
        // four bytes times the width.
        const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
        return std::array<int, 4>{p[2], p[1], p[0], p[3]};  // r g b a
    };
    // Top left and bottom right stay clear; the band crosses the top right corner.
    EXPECT_EQ(pixel(5, 5)[3], 0);
    EXPECT_EQ(pixel(size - 5, size - 5)[3], 0);
    int white = 0, band = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            auto p = pixel(x, y);
            if (p[3] == 255 && p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
            // The exact colour with full alpha leaves out the softened edge pixels, whose values
            // are mixed, so what is counted is solid band.
            if (p[3] == 255 && p[0] == 0xC2 && p[1] == 0x41 && p[2] == 0x4B) {
                ++band;
                // The sum grows towards the top right corner: pixel (119, 0) gives 119 + 120 =
                // 239, while (0, 119) at the bottom left gives 0 + 1 = 1 and would fail the limit
                // of 60.
                EXPECT_GT(x + (size - y), size / 2) << "band pixel far from the corner at " << x << "," << y;
            }
        }
    EXPECT_GT(white, 40);   // the text
    EXPECT_GT(band, 1000);  // the band
}

TEST_F(KitTest, ThemeStyleSheetParses) {
    GtkCssProvider* provider = gtk_css_provider_new();
    GError* error = nullptr;
    // The length -1 tells GTK that the text ends at its null character. The error is created only
    // on failure, so its message is printed with the failed check and it is freed afterwards.
    EXPECT_TRUE(gtk_css_provider_load_from_data(provider, theme::css(), -1, &error))
        << (error ? error->message : "");
    if (error) g_error_free(error);
    g_object_unref(provider);
    // The named colours reach the sheet.
    std::string css = theme::css();
    // The constants are the colours' own text, so a plain search shows whether the sheet was
    // filled in with them.
    for (auto colour : {theme::BrandNavy, theme::BrandTeal, theme::PageBackground, theme::MutedText,
                        theme::FieldBorder, theme::MenuSelection})
        EXPECT_NE(css.find(colour), std::string::npos) << colour;
}

// The style sheet comes in two parts at start: what the sign-in screen's first
// frame needs, and the rest after that frame. Every widget looks as it does
// under the one sheet. Each widget here gets the sheets as its own providers
// (above the screen's), in a window, in each state it has.
TEST_F(KitTest, TheStyleSheetInTwoPartsStylesAsTheOneSheet) {
    struct Case {
        const char* what;
        // A function and not a widget, because each case needs two equal ones: one under the
        // single sheet and one under the two parts.
        std::function<Gtk::Widget*()> make;
        std::vector<const char*> classes;
    };
    const Case cases[] = {
        {"plain button", [] { return new Gtk::Button("a"); }, {}},
        {"text button", [] { return new Gtk::Button("a"); }, {"carrimo-text"}},
        {"card button", [] { return new Gtk::Button("a"); }, {"carrimo-card"}},
        {"calendar card", [] { return new Gtk::Button("a"); }, {"carrimo-card", "carrimo-calendar-card"}},
        {"filled button", [] { return new Gtk::Button("a"); }, {"carrimo-filled"}},
        {"danger button", [] { return new Gtk::Button("a"); }, {"carrimo-danger"}},
        {"flat text button",
         [] {
             auto* b = new Gtk::Button("a");
             b->set_relief(Gtk::RELIEF_NONE);
             return b;
         },
         {"carrimo-text"}},
        {"field", [] { return new Gtk::Entry(); }, {"carrimo-field"}},
        {"read-only field", [] { return new Gtk::Entry(); }, {"carrimo-field", "carrimo-read-only"}},
        {"card", [] { return new Gtk::Box(); }, {"carrimo-card"}},
        {"label", [] { return new Gtk::Label("a"); }, {"carrimo-field-label"}},
    };
    // Values compared as they end, not while they change.
    GtkSettings* settings = gtk_settings_get_default();
    // The setting belongs to the whole process. Its old value is kept here and put back at the
    // end, because other tests wait for animated changes.
    gboolean animations = TRUE;
    g_object_get(settings, "gtk-enable-animations", &animations, nullptr);
    g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
    const std::string one = theme::css();
    const std::string first = theme::firstFrameCss(), later = theme::laterCss();
    // Adds the sheets in order, each one priority above the last: with GTK's user priority of 800
    // they get 810, 811 and so on. A rule in the later part thus wins over an equal one in the
    // first, just as a later rule wins within one sheet.
    auto styled = [](Gtk::Widget& w, const std::vector<std::string>& sheets) {
        guint priority = GTK_STYLE_PROVIDER_PRIORITY_USER + 10;
        for (const auto& sheet : sheets) {
            auto provider = Gtk::CssProvider::create();
            provider->load_from_data(sheet);
            w.get_style_context()->add_provider(provider, priority++);
        }
    };
    const GtkStateFlags states[] = {GTK_STATE_FLAG_NORMAL, GTK_STATE_FLAG_PRELIGHT, GTK_STATE_FLAG_ACTIVE,
                                    GTK_STATE_FLAG_INSENSITIVE, GTK_STATE_FLAG_FOCUSED};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order of declaration matters. `a` and `b` are destroyed before the row that displays
        // them, and the window, declared last, goes first; the row is taken out of it before that.
        Gtk::Box row;
        std::unique_ptr<Gtk::Widget> a(c.make()), b(c.make());
        for (auto* w : {a.get(), b.get()}) {
            for (const char* cls : c.classes) w->get_style_context()->add_class(cls);
            row.pack_start(*w);
        }
        styled(*a, {one});
        styled(*b, {first, later});
        Gtk::Window window;
        window.add(row);
        window.show_all();
        settle();
        for (GtkStateFlags state : states) {
            SCOPED_TRACE(state);
            // TRUE clears the other flags first, so the states are tried one at a time and do not
            // pile up.
            for (auto* w : {a.get(), b.get()}) gtk_widget_set_state_flags(w->gobj(), state, TRUE);
            GtkStyleContext* sa = a->get_style_context()->gobj();
            GtkStyleContext* sb = b->get_style_context()->gobj();
            for (const char* property : {"background-color", "color", "border-top-color"}) {
                // GTK hands out a newly allocated copy of each colour, so both are freed at the
                // end of every turn. The paddings and borders below are filled in by value and
                // need no freeing.
                GdkRGBA* ca = nullptr;
                GdkRGBA* cb = nullptr;
                gtk_style_context_get(sa, state, property, &ca, nullptr);
                gtk_style_context_get(sb, state, property, &cb, nullptr);
                EXPECT_TRUE(gdk_rgba_equal(ca, cb)) << property << ": " << gdk_rgba_to_string(ca) << " vs "
                                                    << gdk_rgba_to_string(cb);
                gdk_rgba_free(ca);
                gdk_rgba_free(cb);
            }
            GtkBorder pa{}, pb{}, ba{}, bb{};
            gtk_style_context_get_padding(sa, state, &pa);
            gtk_style_context_get_padding(sb, state, &pb);
            gtk_style_context_get_border(sa, state, &ba);
            gtk_style_context_get_border(sb, state, &bb);
            EXPECT_EQ(pa.left, pb.left);
            EXPECT_EQ(pa.top, pb.top);
            EXPECT_EQ(ba.left, bb.left);
            int wa = 0, wb = 0, ha = 0, hb = 0;
            gtk_style_context_get(sa, state, "min-width", &wa, "min-height", &ha, nullptr);
            gtk_style_context_get(sb, state, "min-width", &wb, "min-height", &hb, nullptr);
            EXPECT_EQ(wa, wb);
            EXPECT_EQ(ha, hb);
        }
        // Takes the row out while both objects still exist, so the window does not go away with a
        // child it does not own.
        window.remove();
    }
    g_object_set(settings, "gtk-enable-animations", animations, nullptr);
}

// The darkest pixel the widget draws (0 black .. 765 white): an icon drawn
// in navy is far darker than one drawn faded.
int darkestPixel(Gtk::Widget& widget) {
    // The picture is taken from the window's contents, so a change of state shows in it only once
    // the widget has been drawn again and the pending events have been handled.
    redrawNow(widget);
    settle();
    const auto area = widget.get_allocation();
    // The allocation is measured in the coordinates of the GDK window the widget draws in, so it
    // can be used directly as the part to copy.
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(widget.get_window()->gobj(), area.get_x(), area.get_y(),
                                                 area.get_width(), area.get_height());
    // -1 lies below every possible sum, so a picture that could not be taken is not mistaken for
    // black.
    if (!shot) return -1;
    // Starts at white, 3 x 255, so the first darker pixel replaces it. Alpha plays no part; the
    // channel count is only needed to step over it where the picture has one.
    int darkest = 765;
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    for (int y = 0; y < area.get_height(); ++y)
        for (int x = 0; x < area.get_width(); ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            darkest = std::min(darkest, p[0] + p[1] + p[2]);
        }
    g_object_unref(shot);
    return darkest;
}

// Icon buttons that cannot be pressed look it: the bar's actions and the
// small buttons whose icon carries its own colour.
TEST_F(KitTest, DisabledIconButtonsAreDrawnFaded) {
    auto& page = show(std::make_unique<PageScaffold>(), 400, 200);
    auto& refresh = page.topBar().addAction("view-refresh-symbolic", "Atualizar", [] {}, "kit-refresh");
    auto& back = page.topBar().setBack("Voltar", [] {}, "kit-back");
    // The third button is built by hand with an icon tinted navy, which covers an icon that does
    // not follow the button's own text colour.
    auto* edit = Gtk::make_managed<Gtk::Button>();
    auto* image = Gtk::make_managed<Gtk::Image>();
    setIcon(*image, "document-edit-symbolic", Gtk::ICON_SIZE_SMALL_TOOLBAR);
    tintIcon(*image, theme::BrandNavy);
    edit->add(*image);
    edit->set_relief(Gtk::RELIEF_NONE);
    page.topBar().addTrailing(*edit);
    edit->show_all();
    settle();
    const std::pair<const char*, Gtk::Widget*> buttons[] = {{"refresh", &refresh}, {"back", &back}, {"edit", edit}};
    for (auto [name, button] : buttons) {
        SCOPED_TRACE(name);
        const int enabled = darkestPixel(*button);
        button->set_sensitive(false);
        settle();
        const int disabled = darkestPixel(*button);
        button->set_sensitive(true);
        // Navy is about 200 of 765; faded to 38 % over white, about 550.
        EXPECT_LT(enabled, 300);
        // Mixing 38 % of 200 with 62 % of the white 765 gives 76 + 474 = 550, well over the 400
        // asked for when the enabled icon measures 200. An icon that stayed navy would measure 200
        // again and fail.
        EXPECT_GT(disabled, enabled + 200);
    }
}

}  // namespace
}  // namespace carrimo

namespace carrimo {
namespace {

using namespace carrimo::ui;

// How the asking screen goes away while its dialog is open.
struct GoneCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits and underscores.
    std::string name;
    bool askText;  // the text dialog instead of the confirmation
    // Gets both the stack and the screen, since a screen can leave through the stack or be
    // destroyed directly.
    std::function<void(PageStack&, Gtk::Widget&)> leave;
};

class DialogLifetimeTest : public GtkTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(DialogLifetimeTest, ADialogWhoseScreenWentAwayClosesAndAnswersNo) {
    const GoneCase& c = GetParam();
    auto& stack = show(std::make_unique<PageStack>());
    stack.push(std::make_unique<Gtk::Label>("base"));
    Gtk::Widget& screen = stack.push(std::make_unique<Gtk::Label>("asking"));
    settle();
    int answers = 0;
    // Starts as true, the opposite of what is expected, so the check cannot pass on the initial
    // value.
    bool yes = true;
    if (c.askText)
        askText(screen, {"T", "", "", "x", "Enviar", "Cancelar", false, "gone"},
                [&](std::optional<Glib::ustring> text) { ++answers, yes = text.has_value(); });
    else
        confirm(screen, {"", "Apagar?", "Apagar", "Cancelar", true, "gone"}, [&](bool ok) { ++answers, yes = ok; });
    ASSERT_TRUE(waitFor([] { return findAnywhere("gone") && findAnywhere("gone")->get_mapped(); }));

    // The screen may be gone after this call, so nothing below touches the `screen` reference.
    c.leave(stack, screen);
    ASSERT_TRUE(waitFor([&] { return answers > 0; }, std::chrono::seconds(5)));
    EXPECT_FALSE(yes);
    EXPECT_TRUE(waitFor([] { return findAnywhere("gone") == nullptr; }));
    settle();
    // The extra settle() gives a second answer the time to arrive. Closing the dialog on behalf of
    // a lost screen must not answer once for the screen and again for the window.
    EXPECT_EQ(answers, 1);
}

// Pop and reset go through the stack, while the last case destroys the widget behind the stack's
// back. The dialog therefore has to follow the screen widget itself and cannot rely on the stack
// telling it.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogLifetimeTest,
    ::testing::Values(GoneCase{"ConfirmOverAPoppedPage", false, [](PageStack& s, Gtk::Widget&) { s.pop(); }},
                      GoneCase{"AskTextOverAPoppedPage", true, [](PageStack& s, Gtk::Widget&) { s.pop(); }},
                      GoneCase{"ConfirmOverAReplacedStack", false,
                               [](PageStack& s, Gtk::Widget&) { s.reset(std::make_unique<Gtk::Label>("new")); }},
                      GoneCase{"ConfirmOverADestroyedScreen", false,
                               [](PageStack&, Gtk::Widget& screen) { gtk_widget_destroy(screen.gobj()); }}),
    [](const auto& info) { return info.param.name; });

// The title is drawn inside the dialog, above its sentence, and names it.
struct TitleCase {
    std::string name;
    bool askText;
    std::string title, message;
    // False where title and sentence are the same text: the sentence already shows it, and a drawn
    // title would repeat it.
    bool drawn;  // a title of its own inside the dialog
};

class DialogTitleTest : public GtkTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(DialogTitleTest, TheTitleIsDrawnInsideAndNamesTheDialog) {
    const TitleCase& c = GetParam();
    auto& screen = show(std::make_unique<Gtk::Label>("asking"));
    bool answered = false;
    if (c.askText)
        askText(screen, {c.title, c.message, "", "", "Guardar", "Cancelar", false, "asked"},
                [&](std::optional<Glib::ustring>) { answered = true; });
    else
        confirm(screen, {c.title, c.message, "Confirmar", "Cancelar", false, "asked"}, [&](bool) { answered = true; });
    Gtk::Widget* dialog = nullptr;
    // The lookup is stored as part of the condition, so `dialog` is set and mapped once the wait
    // succeeds.
    ASSERT_TRUE(waitFor([&] { return (dialog = findAnywhere("asked")) && dialog->get_mapped(); }));
    settle();
    // This holds for the case without a drawn title too: a screen reader gets the title as the
    // dialog's name either way.
    EXPECT_EQ(accessibleNameOf(*dialog), c.title);
    // Each text shows once: the title (when drawn) and the sentence.
    auto shown = texts(*dialog);
    // When the title is drawn, it is the one match. When it equals the sentence, the sentence is
    // the one match, and a count of 2 would mean that the text shows twice.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), c.title), 1) << c.name;
    Gtk::Widget* title = find(*dialog, "asked-title");
    ASSERT_EQ(title != nullptr, c.drawn);
    if (c.drawn) {
        EXPECT_TRUE(title->get_mapped());
        EXPECT_TRUE(hasText(*title, c.title));
        EXPECT_GT(title->get_allocated_height(), 0);
        Gtk::Widget* sentence = nullptr;
        forEachWidget(*dialog, [&](Gtk::Widget& w) {
            // Finds the sentence by its text. This works because in the cases with a drawn title
            // the two texts differ.
            if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && l->get_text() == c.message) sentence = l;
        });
        ASSERT_TRUE(sentence);
        int x = 0, titleY = 0, sentenceY = 0;
        // Both positions are turned into the dialog's coordinates, since the two labels may sit in
        // different containers. `x` is only there to satisfy the call.
        title->translate_coordinates(*dialog, 0, 0, x, titleY);
        sentence->translate_coordinates(*dialog, 0, 0, x, sentenceY);
        // The title may touch the sentence but not overlap it: a bottom edge at 40 with the
        // sentence at 40 passes (40 < 41), an edge at 41 does not.
        EXPECT_LT(titleY + title->get_allocated_height(), sentenceY + 1);
    }
    // The callback writes to a local variable, so the dialog has to be answered before the test
    // returns.
    ASSERT_TRUE(click(need(*dialog, "asked-cancel")));
    EXPECT_TRUE(waitFor([&] { return answered; }));
}

// The first two cases take their wording from the program's own text tables, so they keep testing
// the real pairs when the wording changes. The last one uses the same text twice and expects no
// drawn title.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogTitleTest,
    ::testing::Values(TitleCase{"ConfirmRequest", false, std::string(RequestTexts("PT")["confirmRequest"]),
                                std::string(RequestTexts("PT")["confirmation"]), true},
                      TitleCase{"CancelDraft", false, ClientTexts("PT")["cancelDraft"],
                                ClientTexts("PT")["cancelConfirm"], true},
                      TitleCase{"AskText", true, "Comentário", "Diga-nos o que faltou.", true},
                      TitleCase{"TitleThatIsTheSentence", false, "Limpar a conversa?", "Limpar a conversa?", false}),
    [](const auto& info) { return info.param.name; });

// The counterpart of the lifetime tests: once answered, the dialog must drop its tie to the
// screen. Otherwise the later pop would add a second answer, and the list would read true, false.
TEST_F(KitTest, AnAnsweredDialogNoLongerFollowsItsScreen) {
    auto& stack = show(std::make_unique<PageStack>());
    stack.push(std::make_unique<Gtk::Label>("base"));
    Gtk::Widget& screen = stack.push(std::make_unique<Gtk::Label>("asking"));
    settle();
    std::vector<bool> answers;
    confirm(screen, {"", "Apagar?", "Apagar", "Cancelar", true, "kept"}, [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(waitFor([] { return findAnywhere("kept-ok") && findAnywhere("kept-ok")->get_mapped(); }));
    click(*findAnywhere("kept-ok"));
    ASSERT_TRUE(waitFor([] { return findAnywhere("kept") == nullptr; }));
    stack.pop();
    settle();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// The scroller holds its content directly while it fits, and moves it into a
// scrolled window the first time the window is too short for it; the field
// being typed in keeps the focus, its cursor and no selection.
TEST_F(KitTest, OnDemandScrollerScrollsOnceTheContentNoLongerFits) {
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // 500 is the content's least height, with the width left free. It fits the window of 700 and
    // cannot fit the one of 200 used later.
    content->set_size_request(-1, 500);
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    content->pack_start(*entry, Gtk::PACK_SHRINK);
    auto& scroller = show(std::make_unique<OnDemandScroller>(*content), 400, 700);
    // A null scroller() means that the content is still held directly, without a scrolled window.
    EXPECT_EQ(scroller.scroller(), nullptr);
    EXPECT_EQ(content->get_parent(), &scroller);
    EXPECT_EQ(content->get_allocated_height(), scroller.get_allocated_height());

    entry->set_text("abcdef");
    // The order matters: by default an entry selects its whole text when it grabs the focus, and
    // setting the position afterwards clears that selection and leaves the cursor after "ab".
    entry->grab_focus();
    entry->set_position(2);
    ASSERT_TRUE(entry->is_focus());
    window().resize(400, 200);
    ASSERT_TRUE(waitFor([&] { return scroller.scroller() != nullptr; }));
    Gtk::ScrolledWindow& scrolled = *scroller.scroller();
    // The content's whole height can be scrolled through a short page.
    auto adjustment = scrolled.get_vadjustment();
    // The layout follows the move into the scrolled window, so the numbers are waited for. The
    // range has to cover the full 500, while one page shows at most the window's 200.
    EXPECT_TRUE(waitFor([&] {
        return adjustment->get_upper() >= 500 && adjustment->get_page_size() > 0 && adjustment->get_page_size() <= 200;
    })) << adjustment->get_upper() << " " << adjustment->get_page_size();
    EXPECT_TRUE(content->is_ancestor(scrolled));
    // Changing a widget's parent takes the focus away from it, so the scroller has to restore it.
    // Doing so with a plain focus grab would select "abcdef", which the selection check below
    // would catch.
    EXPECT_TRUE(entry->is_focus());
    EXPECT_EQ(entry->get_position(), 2);
    int start = 0, end = 0;
    EXPECT_FALSE(entry->get_selection_bounds(start, end));
    // It scrolls for good: a tall window again keeps the scrolled window.
    window().resize(400, 700);
    // A height over 600 shows that the larger window has reached the layout. Only then does the
    // unchanged pointer mean that the scrolled window was kept.
    ASSERT_TRUE(waitFor([&] { return scrolled.get_allocated_height() > 600; }));
    EXPECT_EQ(scroller.scroller(), &scrolled);
}

// The application's own glyphs load from its assets and, like themed symbolic
// icons, take the colour they are drawn in; other names stay themed.
TEST_F(KitTest, GlyphsLoadFromTheAssetsAndTakeTheirColour) {
    const char* glyphs[] = {"avatar-default-symbolic", "emblem-system-symbolic", "system-lock-screen-symbolic",
                            "view-conceal-symbolic", "view-reveal-symbolic", "cloud-off-symbolic"};
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    const GdkRGBA red{1, 0, 0, 1};
    for (const char* name : glyphs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(isKitGlyph(name));
        auto icon = kitIcon(name);
        // The icon's kind tells where it comes from: a file icon from the assets folder, a themed
        // one from the user's icon theme, as checked after the loop.
        ASSERT_TRUE(G_IS_FILE_ICON(icon->gobj()));
        for (int size : {16, 24}) {
            SCOPED_TRACE(size);
            // With scale 1 the picture has as many pixels as the size asked for, which the width
            // and height checks rely on.
            GtkIconInfo* info = gtk_icon_theme_lookup_by_gicon_for_scale(theme, icon->gobj(), size, 1, GtkIconLookupFlags(0));
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(gtk_icon_info_is_symbolic(info));
            GError* error = nullptr;
            // Only the main colour is given; the success, warning and error colours are left out.
            // Red is used because a glyph that kept its own colour would show up at once.
            GdkPixbuf* pixbuf = gtk_icon_info_load_symbolic(info, &red, nullptr, nullptr, nullptr, nullptr, &error);
            ASSERT_NE(pixbuf, nullptr) << (error ? error->message : "");
            EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), size);
            EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), size);
            // Every inked pixel is red; the shape covers a fair part of the square.
            int inked = 0;
            const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
            const int stride = gdk_pixbuf_get_rowstride(pixbuf);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const guchar* p = pixels + y * stride + x * 4;
                    // Softened edge pixels less than half opaque are left out, both from the
                    // colour check and from the count.
                    if (p[3] < 128) continue;
                    ++inked;
                    EXPECT_EQ(p[0], 255);
                    EXPECT_EQ(p[1], 0);
                    EXPECT_EQ(p[2], 0);
                }
            // For 16 pixels the count must lie above 42 and below 192 of 256; for 24, above 96 and
            // below 432 of 576. This rules out an empty picture as well as a filled square.
            EXPECT_GT(inked, size * size / 6);
            EXPECT_LT(inked, size * size * 3 / 4);
            g_object_unref(pixbuf);
            g_object_unref(info);
        }
    }
    auto themed = kitIcon("go-next-symbolic");
    ASSERT_TRUE(G_IS_THEMED_ICON(themed->gobj()));
    EXPECT_STREQ(g_themed_icon_get_names(G_THEMED_ICON(themed->gobj()))[0], "go-next-symbolic");
}

}  // namespace
}  // namespace carrimo

namespace carrimo {
namespace {

// An image read ahead at start (the engine's start-up thread) goes to the
// first screen that asks for it, once; whoever asks later reads the file.
TEST(KitAssets, AnImageReadAheadGoesToItsFirstCallerOnce) {
    // GLib replaces the X's to make a new folder and returns its path as a string the caller must
    // free, hence the copy and the g_free.
    char* dir = g_dir_make_tmp("assets-XXXXXX", nullptr);
    const std::string folder = dir;
    g_free(dir);
    const std::string copy = folder + "/logo.png";
    gchar* bytes = nullptr;
    gsize size = 0;
    ASSERT_TRUE(g_file_get_contents((ui::sourceAssetsDir() + "/carrimo.png").c_str(), &bytes, &size, nullptr));
    ASSERT_TRUE(g_file_set_contents(copy.c_str(), bytes, static_cast<gssize>(size), nullptr));
    g_free(bytes);
    // The assets folder is a setting shared by the whole process, so the old one is kept and put
    // back at the end.
    const std::string before = assetsDir();
    setAssetsDir(folder);

    // The folder is passed in here, while pngSurface() takes just the name and looks in the
    // current assets folder, so both have to point to the same place.
    readAhead(folder, "logo.png");
    g_remove(copy.c_str());  // only what was read ahead is left
    cairo_surface_t* first = pngSurface("logo.png");
    cairo_surface_t* second = pngSurface("logo.png");
    EXPECT_EQ(cairo_surface_status(first), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(first), 164);
    // The second call finds nothing read ahead and no file. Cairo reports that through the status
    // of the surface it returns and not through a null pointer, so both surfaces are destroyed in
    // the same way.
    EXPECT_NE(cairo_surface_status(second), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(first);
    cairo_surface_destroy(second);

    setAssetsDir(before);
    // Removing a folder works only when it is empty; the copy inside was deleted above.
    g_rmdir(folder.c_str());
}

}  // namespace
}  // namespace carrimo
