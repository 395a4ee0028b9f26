// The find box in the real frame against the simulator: Ctrl+K and the top
// bar open it, typing lists the matches grouped by kind with what matched
// highlighted, the arrow keys and Enter open each kind where it belongs,
// Escape gives the focus back, a failed read is named and read again, and a
// user without full access finds no documents.
#include <gtkmm.h>

#include "app/api_endpoint.h"
#include "app/platform.h"
#include "screens/finance_page.h"
#include "screens/frame/client_menu.h"
#include "screens/frame/find_box.h"
#include "screens/requests/customer_requests_page.h"
#include "screens/transport_detail_page.h"
#include "services/customer_requests.h"
#include "services/transport_service.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Each test gets a simulator of its own, and the service addresses point to it until the test
// ends. The helpers sign in, open the box and type; what the box shows is read back mostly through
// its accessible tree, so a result that a screen reader can't reach counts as missing.
class FindBoxTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip raised in the base SetUp doesn't leave this function by itself, so the check
        // keeps a skipped test from starting a simulator. TearDown then resets an empty pointer,
        // which does nothing.
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        ApiEndpoint::setCurrent(sim_->serviceAddress());
        platform().links.reset();
    }
    void TearDown() override {
        // The base teardown runs while the simulator still exists; the addresses are put back only
        // once it is gone.
        GtkTest::TearDown();
        sim_.reset();
        ApiEndpoint::resetForTests();
    }

    // Logs in through the real service call and puts the session in Portuguese, which the texts
    // expected in the tests rely on. The returned frame belongs to the shown window, so callers
    // hold only a reference.
    Shell& signIn(const char* user = sim::kDemoUser, const char* password = sim::kDemoPassword, int width = 1280) {
        Session s = await(TransportService::login(user, password));
        s.set("Lingua", "PT");
        // The frame in an overlay, as the application's root holds it.
        auto root = std::make_unique<Gtk::Overlay>();
        // A managed widget is deleted by its container. Moving the overlay's unique_ptr into
        // show() doesn't move the widgets, so this reference stays good afterwards.
        auto& shell = *Gtk::make_managed<Shell>(ShellInputs{s, [] {}, [](std::string) {}});
        root->add(shell);
        show(std::move(root), width, 800);
        EXPECT_TRUE(waitFor([&] { return shell.content() != nullptr; }));
        settle();
        return shell;
    }
    // Ctrl+K, then waits until every part has been read.
    FindBox& openBox(Shell& shell) {
        EXPECT_TRUE(sendKey(shell, GDK_KEY_k, GDK_CONTROL_MASK));
        FindBox* box = shell.findBox();
        EXPECT_NE(box, nullptr);
        // No longer loading doesn't mean that the reads succeeded: a failed or skipped part ends
        // the wait too, so tests that care check the phase of each part.
        EXPECT_TRUE(waitFor([&] { return !box->data().loading(); }));
        settle();
        return *box;
    }
    // Replaces the whole text of the field without sending keys, so it works wherever the focus is
    // and nothing is left of an earlier search.
    static void typeInto(FindBox& box, const std::string& text) {
        box.field().set_text(text);
        settle();
    }
    // The first entry of a kind whose row passes `pick`.
    static const Row* firstOf(FindBox& box, FindKind kind, const std::function<bool(const Row&)>& pick = {}) {
        // The result points into the box's index, or is null if no row fits; copy the row if it is
        // needed after the index may have changed. Without a `pick`, the first row of the kind is
        // taken.
        const FindIndex& index = box.data().index();
        for (std::size_t e = 0; e < index.size(); ++e)
            if (index.kind(e) == kind && (!pick || pick(index.row(e)))) return &index.row(e);
        return nullptr;
    }
    // The results' identity keys as a screen reader finds them, in order.
    static std::vector<std::string> shownKeys(FindBox& box) {
        std::vector<std::string> keys;
        // The list's children include the group headings, whose keys start with "find-group-".
        // Testing for the prefix at position 0 keeps the results alone.
        for (const auto& id : readingIds(box.results()))
            if (id.rfind("find-result-", 0) == 0) keys.push_back(id);
        // The list's own size counts results without headings, so equal numbers mean that no
        // result is absent from the accessible tree.
        EXPECT_EQ(keys.size(), box.results().size());
        return keys;
    }
    // Whether the list's accessible children hold one with this key.
    static bool hasAccessible(FindBox& box, const std::string& key) {
        const auto ids = readingIds(box.results());
        return std::find(ids.begin(), ids.end(), key) != ids.end();
    }
    // The accessible child of the first result (after its kind's heading).
    static AtkObject* firstResultAccessible(FindBox& box) {
        AtkObject* list = gtk_widget_get_accessible(GTK_WIDGET(box.results().gobj()));
        for (int i = 0, n = atk_object_get_n_accessible_children(list); i < n; ++i) {
            AtkObject* child = atk_object_ref_accessible_child(list, i);
            // The call above hands over a reference, which is dropped at once. The pointer
            // returned is therefore only borrowed from the list and is meant to be used before the
            // results change.
            g_object_unref(child);
            const char* id = atk_object_get_accessible_id(child);
            if (id && std::string(id).rfind("find-result-", 0) == 0) return child;
        }
        return nullptr;
    }

    // An ASSERT in here leaves only this helper, not the calling test. The case name goes into
    // each message because several cases share these checks.
    static void expectDetail(Shell& shell, const std::string& agenda, const char* name) {
        auto* detail = dynamic_cast<TransportDetailPage*>(shell.top());
        ASSERT_NE(detail, nullptr) << name;
        EXPECT_EQ(detail->agenda(), agenda) << name;
        // The page is on top as soon as it is opened, but its transport is read afterwards, hence
        // the wait.
        EXPECT_TRUE(waitFor([&] { return detail->phase() == LoadPhase::Ready; })) << name;
    }

    std::unique_ptr<sim::CarrierSim> sim_;
};

TEST_F(FindBoxTest, TypingListsMatchesGroupedByKindWithWhatMatchedHighlighted) {
    auto& shell = signIn();
    FindBox& box = openBox(shell);
    ASSERT_TRUE(box.isOpen());
    EXPECT_TRUE(box.field().is_focus());
    EXPECT_EQ(box.field().get_name(), "find-box");
    for (FindPart part : {FindPart::History, FindPart::Requests, FindPart::Debt, FindPart::Statement})
        EXPECT_EQ(box.data().phase(part), FindPhase::Ready) << findPartWord(part);
    EXPECT_GT(box.data().index().size(FindKind::Transport), 0u);
    EXPECT_GT(box.data().index().size(FindKind::Request), 0u);
    EXPECT_GT(box.data().index().size(FindKind::Document), 0u);

    // A city of a transport and of a request: both groups, transports first, each under its heading.
    const Row* request = firstOf(box, FindKind::Request, [](const Row& r) { return !r.get("Cidade_Origem").empty(); });
    ASSERT_NE(request, nullptr);
    // The search text is taken from the simulator's own rows, so the test doesn't depend on a
    // fixed city name.
    const std::string city = request->get("Cidade_Origem");
    typeInto(box, city);
    const auto keys = shownKeys(box);
    ASSERT_FALSE(keys.empty()) << city;
    std::vector<std::string> kinds;
    for (const auto& key : keys) {
        // "find-result-" has 12 characters. In "find-result-transport-4711" the next hyphen is at
        // 21, so 21 - 12 = 9 characters are taken, giving "transport".
        const std::string kind = key.substr(12, key.find('-', 12) - 12);
        // Only neighbours of the same kind are merged. A transport listed after the requests would
        // give transport, request, transport, so the comparison below proves both the order and
        // that each kind stays together.
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"transport", "request"})) << city;
    // The limit holds for each kind, and two kinds are listed here.
    EXPECT_LE(keys.size(), 2 * FindBox::kShown);
    EXPECT_TRUE(hasAccessible(box, "find-group-transport"));
    EXPECT_TRUE(hasAccessible(box, "find-group-request"));
    EXPECT_FALSE(hasAccessible(box, "find-group-document"));

    // "#4711" and "4711": the transport itself first, its number highlighted.
    const Row* transport = firstOf(box, FindKind::Transport);
    ASSERT_NE(transport, nullptr);
    const std::string agenda = transport->get("Agenda");
    for (const std::string& typed : {"#" + agenda, agenda}) {
        typeInto(box, typed);
        ASSERT_FALSE(shownKeys(box).empty()) << typed;
        EXPECT_EQ(shownKeys(box).front(), "find-result-transport-" + agenda) << typed;
        // The number has to open the row's text, as the highlight is expected from byte 0 on.
        ASSERT_EQ(box.results().text(0).rfind(agenda, 0), 0u) << typed;
        PangoAttrList* attributes = const_cast<PangoAttrList*>(box.results().attributes(0).gobj());
        ASSERT_NE(attributes, nullptr) << typed;
        // A new iterator stands on the first range of the text, so a weight found there covers the
        // beginning. Pango counts in bytes with the end exclusive: for "4711" the range runs from
        // 0 to 4.
        PangoAttrIterator* it = pango_attr_list_get_iterator(attributes);
        PangoAttribute* weight = pango_attr_iterator_get(it, PANGO_ATTR_WEIGHT);
        ASSERT_NE(weight, nullptr);
        EXPECT_EQ(weight->start_index, 0u);
        EXPECT_EQ(weight->end_index, agenda.size());
        // The iterator is ours to free, while the weight belongs to the list and has been read by
        // now.
        pango_attr_iterator_destroy(it);
        // The row is read out with its kind and number.
        AtkObject* first = firstResultAccessible(box);
        ASSERT_NE(first, nullptr) << typed;
        const std::string name = atk_object_get_name(first);
        EXPECT_EQ(name.rfind("Transporte " + agenda, 0), 0u) << name;
        EXPECT_EQ(atk_object_get_role(first), ATK_ROLE_LIST_ITEM);
    }

    // A text a company holds as markup is shown as it stands.
    typeInto(box, "<b>");
    EXPECT_TRUE(shownKeys(box).empty());
    EXPECT_TRUE(isShown(need(box.panel(), "find-none")));
    EXPECT_EQ(unnamedControls(box.panel()), std::vector<std::string>{});
}

// Runs one table of cases through the same frame and box: find a row of the kind, type one of its
// fields, open the first result from the keyboard and check which page came up.
TEST_F(FindBoxTest, EnterOpensEachKindWhereItBelongs) {
    auto& shell = signIn();
    struct Case {
        const char* name;
        FindKind kind;
        std::function<bool(const Row&)> pick;
        std::string typedKey;  // what is typed: this field of the row
    };
    const Case cases[] = {
        {"transport by guide", FindKind::Transport, [](const Row& r) { return !r.get("Guia_Transporte").empty(); },
         "Guia_Transporte"},
        {"transport by CMR", FindKind::Transport, [](const Row& r) { return !r.get("Guia_Remessa").empty(); },
         "Guia_Remessa"},
        {"draft", FindKind::Request, [](const Row& r) { return isDraft(r); }, "Pedido"},
        {"confirmed request", FindKind::Request,
         [](const Row& r) { return !isDraft(r) && agendaNumber(r) > 0; }, "Pedido"},
        {"document", FindKind::Document, [](const Row& r) { return true; }, "Documento"},
    };
    for (const Case& c : cases) {
        FindBox& box = openBox(shell);
        const Row* found = firstOf(box, c.kind, c.pick);
        ASSERT_NE(found, nullptr) << c.name;
        // Copied because the pointer leads into the box's index, while the row is still compared
        // after the box has closed and another page has opened.
        const Row row = *found;
        typeInto(box, row.get(c.typedKey));
        ASSERT_FALSE(shownKeys(box).empty()) << c.name;
        // Down to the first result, Enter on it.
        ASSERT_TRUE(sendKey(shell, GDK_KEY_Down)) << c.name;
        EXPECT_TRUE(box.results().is_focus()) << c.name;
        // The cursor counts results, not headings, so 0 is the first row under the first heading.
        EXPECT_EQ(box.results().cursor(), 0) << c.name;
        AtkObject* first = firstResultAccessible(box);
        ASSERT_NE(first, nullptr) << c.name;
        // The keyboard focus is on the list as a whole. The row under the cursor has to report
        // itself as focused and selected, or a screen reader wouldn't know which result Enter
        // opens.
        EXPECT_TRUE(hasAccessibleState(first, ATK_STATE_FOCUSED)) << c.name;
        EXPECT_TRUE(hasAccessibleState(first, ATK_STATE_SELECTED)) << c.name;
        ASSERT_TRUE(sendKey(shell, GDK_KEY_Return)) << c.name;
        settle();
        EXPECT_FALSE(box.isOpen()) << c.name;
        switch (c.kind) {
            case FindKind::Transport:
                expectDetail(shell, row.get("Agenda"), c.name);
                break;
            case FindKind::Request:
                // A request has two destinations: a draft opens for editing under its own number,
                // a confirmed one opens the transport whose Agenda it carries.
                if (isDraft(row)) {
                    auto* page = dynamic_cast<ContinueDraftPage*>(shell.top());
                    ASSERT_NE(page, nullptr) << c.name;
                    EXPECT_EQ(page->number(), row.get("Pedido"));
                } else {
                    expectDetail(shell, row.get("Agenda"), c.name);
                }
                break;
            case FindKind::Document: {
                // A document opens no page on the stack; it switches the frame to the statement
                // screen, so the current content is examined instead of the top page.
                EXPECT_EQ(shell.index(), int(ScreenId::Statement));
                auto* finance = dynamic_cast<FinancePage*>(shell.content());
                ASSERT_NE(finance, nullptr);
                EXPECT_EQ(finance->document(), row.get("Documento"));
                ASSERT_TRUE(waitFor([&] { return !finance->state().loading; }));
                // Without this check the loop below would pass on an empty list.
                ASSERT_FALSE(finance->rows().empty());
                for (const Row& r : finance->rows()) EXPECT_EQ(r.get("Documento"), row.get("Documento"));
                EXPECT_TRUE(isShown(need(*finance, "finance-only")));
                // "Show all" gives every row of the range back.
                ASSERT_TRUE(click(need(*finance, "finance-all")));
                ASSERT_TRUE(waitFor([&] { return !finance->state().loading; }));
                // More than one row shows that the filter is gone, given that the simulated
                // statement holds several documents.
                EXPECT_GT(finance->rows().size(), 1u);
                EXPECT_FALSE(isShown(need(*finance, "finance-only")));
                break;
            }
        }
        while (shell.depth() > 1) shell.pop();
        // The stack is back to one page here, so a page found on top in the next round was opened
        // by that round.
        settle();
    }
    // Read once for the sign-in, whatever the box was opened for.
    EXPECT_EQ(sim_->requestCount("Trans.Client.History"), 1u);
}

TEST_F(FindBoxTest, EscapeClosesAndGivesTheFocusBack) {
    auto& shell = signIn();
    auto& agenda = need(shell, "menu-agenda");
    // The focus is put on a known widget first, so that there is something definite to compare
    // with after Escape.
    agenda.grab_focus();
    ASSERT_TRUE(agenda.is_focus());
    FindBox& box = openBox(shell);
    ASSERT_TRUE(box.isOpen());
    EXPECT_TRUE(box.field().is_focus());
    typeInto(box, "a");
    ASSERT_TRUE(sendKey(shell, GDK_KEY_Escape));
    settle();
    EXPECT_FALSE(box.isOpen());
    EXPECT_TRUE(agenda.is_focus());
    // Escape closed only the box: the frame stays on its screen.
    EXPECT_EQ(shell.index(), 0);

    // The top bar's field opens it with what was typed there.
    auto& field = need(shell, "find-field");
    field.grab_focus();
    // The key goes to the top bar's field, and the character must arrive in the box's own field
    // instead of being lost on the way.
    type(field, "4");
    settle();
    EXPECT_TRUE(box.isOpen());
    EXPECT_EQ(box.field().get_text(), "4");
    ASSERT_TRUE(sendKey(shell, GDK_KEY_Escape));
    settle();
    // This time the focus goes back to the field, not to the menu entry of the first round: the
    // place to return to is taken anew at each opening.
    EXPECT_TRUE(field.is_focus());
}

// The box holds the focus and the pointer while open, as a popup does: Tab
// goes round inside it, a press outside closes it.
TEST_F(FindBoxTest, TabStaysInsideAndAPressOutsideCloses) {
    auto& shell = signIn();
    auto& agenda = need(shell, "menu-agenda");
    agenda.grab_focus();
    FindBox& box = openBox(shell);
    typeInto(box, "a");
    ASSERT_GT(box.results().size(), 0u);
    auto* window = dynamic_cast<Gtk::Window*>(shell.get_toplevel());
    ASSERT_NE(window, nullptr);
    // Four steps forward and five back end one step before the start, so leaving the box backwards
    // is tried as well as leaving it forwards.
    for (guint key : {GDK_KEY_Tab, GDK_KEY_Tab, GDK_KEY_Tab, GDK_KEY_Tab, GDK_KEY_ISO_Left_Tab, GDK_KEY_ISO_Left_Tab,
                      GDK_KEY_ISO_Left_Tab, GDK_KEY_ISO_Left_Tab, GDK_KEY_ISO_Left_Tab}) {
        // GTK reports Shift+Tab as a key of its own, ISO_Left_Tab, with the Shift modifier still
        // set.
        sendKey(shell, key, key == GDK_KEY_ISO_Left_Tab ? GDK_SHIFT_MASK : GdkModifierType(0));
        settle();
        Gtk::Widget* focus = window->get_focus();
        ASSERT_NE(focus, nullptr);
        // The GTK call reads the other way round than it sounds: it is true when the focus widget
        // lies somewhere inside the panel.
        EXPECT_TRUE(focus->is_ancestor(box.panel())) << focus->get_name();
    }
    // A press inside keeps it open; one on the menu closes it, and the
    // pointer is the window's again.
    EXPECT_NE(gtk_grab_get_current(), nullptr);
    sendButton(box.field(), 1);
    settle();
    EXPECT_TRUE(box.isOpen());
    sendButton(agenda, 1);
    settle();
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(isShown(box.panel()));
    EXPECT_TRUE(agenda.is_focus());
    // A grab left behind would keep sending the window's input to the closed box.
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(FindBoxTest, HidingTheFrameClosesTheBox) {
    auto& shell = signIn();
    FindBox& box = openBox(shell);
    typeInto(box, "a");
    ASSERT_TRUE(isShown(box.panel()));
    shell.hide();
    settle();
    EXPECT_FALSE(box.isOpen());
    // This asks for the panel's own visible flag. Hiding the frame takes everything in it off the
    // screen but leaves the children's flags alone, so only closing the box can clear it.
    EXPECT_FALSE(box.panel().get_visible());
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
    shell.show();
    settle();
    // Showing the frame again brings back the children whose flag is still set; the panel must not
    // be among them.
    EXPECT_FALSE(box.panel().get_visible());
}

TEST_F(FindBoxTest, CompactTopBarHasANamedButton) {
    auto& shell = signIn(sim::kDemoUser, sim::kDemoPassword, 600);
    // The rest of the test holds only for the narrow layout, so it stops here if 600 pixels were
    // still laid out as wide.
    ASSERT_FALSE(shell.wide());
    auto& button = need(shell, "find-open");
    EXPECT_EQ(accessibleNameOf(button), "Procurar tudo (Ctrl+K)");
    EXPECT_EQ(find(shell, "find-field"), nullptr);
    button.grab_focus();
    ASSERT_TRUE(button.is_focus());
    ASSERT_TRUE(click(button));
    ASSERT_NE(shell.findBox(), nullptr);
    EXPECT_TRUE(shell.findBox()->isOpen());
    ASSERT_TRUE(sendKey(shell, GDK_KEY_Escape));
    settle();
    EXPECT_TRUE(button.is_focus());
    // A screen's own top bar holds it too.
    shell.open(int(ScreenId::Agenda));
    settle();
    EXPECT_TRUE(isShown(need(*shell.content(), "find-open")));
}

TEST_F(FindBoxTest, AFailedReadIsNamedTheRestSearchableAndRetryReadsIt) {
    auto& shell = signIn();
    // Set after the sign-in and before the box opens, so the fault hits the read that the box
    // waits for.
    sim_->setMisbehaviour("Trans.Client.History", {.fault = "Server was unable to process request."});
    FindBox& box = openBox(shell);
    EXPECT_EQ(box.data().phase(FindPart::History), FindPhase::Failed);
    EXPECT_EQ(box.data().phase(FindPart::Requests), FindPhase::Ready);
    auto& error = need(box.panel(), "find-error-history");
    EXPECT_TRUE(isShown(error));
    EXPECT_TRUE(hasText(error, "Não foi possível ler o histórico de transportes."));
    // Each part reports its own failure, so the requests, which were read, must have no error row.
    EXPECT_EQ(find(box.panel(), "find-error-requests"), nullptr);
    const Row* request = firstOf(box, FindKind::Request);
    ASSERT_NE(request, nullptr);
    typeInto(box, request->get("Pedido"));
    EXPECT_EQ(shownKeys(box).front(), "find-result-request-" + request->get("Pedido"));

    // The fault has to go before the retry, or the second read would fail like the first.
    sim_->clearMisbehaviours();
    ASSERT_TRUE(click(need(box.panel(), "find-retry-history")));
    // Checked straight after the click, without settling, because the progress row is expected
    // only while the read is running.
    EXPECT_TRUE(isShown(need(box.panel(), "find-progress")));
    ASSERT_TRUE(waitFor([&] { return box.data().phase(FindPart::History) == FindPhase::Ready; }));
    settle();
    EXPECT_EQ(find(box.panel(), "find-error-history"), nullptr);
    EXPECT_GT(box.data().index().size(FindKind::Transport), 0u);

    // F5 in the box reads every part again.
    const unsigned before = sim_->requestCount("Trans.Client.Requests");
    ASSERT_TRUE(sendKey(shell, GDK_KEY_F5));
    EXPECT_TRUE(box.data().loading());
    ASSERT_TRUE(waitFor([&] { return !box.data().loading(); }));
    EXPECT_EQ(sim_->requestCount("Trans.Client.Requests"), before + 1);
    EXPECT_TRUE(box.isOpen());
}

TEST_F(FindBoxTest, AUserWithoutFullAccessFindsNoDocuments) {
    auto& shell = signIn(sim::kStaffUser, sim::kStaffPassword);
    FindBox& box = openBox(shell);
    // Skipped is a phase of its own, distinct from Ready with no rows: the part was not asked for
    // at all.
    EXPECT_EQ(box.data().phase(FindPart::Debt), FindPhase::Skipped);
    EXPECT_EQ(box.data().phase(FindPart::Statement), FindPhase::Skipped);
    EXPECT_EQ(box.data().index().size(FindKind::Document), 0u);
    // The simulator's counts show that the documents were not fetched and then hidden; no request
    // for them was sent.
    EXPECT_EQ(sim_->requestCount("Trans.Finance.Statement"), 0u);
    EXPECT_EQ(sim_->requestCount("Trans.Finance.Debt"), 0u);
    // Digits every document number holds.
    typeInto(box, "20");
    for (const auto& key : shownKeys(box)) EXPECT_EQ(key.rfind("find-result-document-", 0), std::string::npos) << key;
}

// Produces pictures to look at and runs only when the environment names a folder for them. Each
// width signs in again and gets a new frame.
TEST_F(FindBoxTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    for (int width : {1280, 900, 420}) {
        auto& shell = signIn(sim::kDemoUser, sim::kDemoPassword, width);
        window().resize(width, 800);
        // A resize is only a request to the window system; the frame gets its new width later,
        // from the main loop.
        ASSERT_TRUE(waitFor([&] { return shell.get_allocated_width() == width; }));
        if (width <= Shell::kWideFrom) shell.open(int(ScreenId::Agenda));
        settle();
        const std::string size = std::to_string(width);
        savePicture(window(), folder, "find-bar-" + size);
        FindBox& box = openBox(shell);
        typeInto(box, "lis");
        savePicture(window(), folder, "find-box-" + size);
        // Rows with an empty Chave are passed over, as the next search types the first four
        // characters of it.
        const Row* transport = firstOf(box, FindKind::Transport, [](const Row& r) { return !r.get("Chave").empty(); });
        ASSERT_NE(transport, nullptr);
        typeInto(box, transport->get("Chave").substr(0, 4));
        // Moves to the first result, so that the picture shows a row under the cursor.
        ASSERT_TRUE(sendKey(shell, GDK_KEY_Down));
        savePicture(window(), folder, "find-plate-" + size);
        typeInto(box, "2");
        savePicture(window(), folder, "find-documents-" + size);
        // Closed before the next width puts up another frame, so the box doesn't keep its grab.
        box.close();
        settle();
    }
}

}  // namespace
}  // namespace carrimo
