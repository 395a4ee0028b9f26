// At the usual window of 1280 × 720, in the wide frame with its menu and
// footer, against the carrier simulator: what the user acts on next is in
// view without scrolling (the request form's buttons, a save's message and
// "back") and the list tables' last column (the row actions) is not cut.
#include <gtkmm.h>

#include "app/api_endpoint.h"
#include "app/root/app.h"
#include "screens/frame/app_footer.h"
#include "screens/frame/client_menu.h"
#include "screens/requests/customer_request_form.h"
#include "screens/kit/data_table.h"
#include "screens/requests/request_screen.h"
#include "services/transport_service.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

class InViewTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        session_ = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        session_.set("Lingua", "PT");
    }
    void TearDown() override {
        GtkTest::TearDown();
        sim_.reset();
        ApiEndpoint::resetForTests();
    }

    Shell& frame() {
        auto& shell = show(std::make_unique<Shell>(ShellInputs{session_, [] {}, [](std::string) {}}), 1280, 720);
        EXPECT_TRUE(waitFor([&] { return shell.wide() && shell.get_allocated_width() == 1280; }));
        settle();
        return shell;
    }

    // Above the frame's footer too, not only inside its own scrolled window.
    static bool shownToTheUser(Gtk::Widget& w) {
        if (!inView(w)) return false;
        AppFooter* footer = nullptr;
        forEachWidget(*w.get_toplevel(), [&](Gtk::Widget& each) {
            if (!footer) footer = dynamic_cast<AppFooter*>(&each);
        });
        if (!footer) return false;
        int x = 0, bottom = 0, footerTop = 0;
        w.translate_coordinates(*w.get_toplevel(), 0, w.get_allocated_height(), x, bottom);
        footer->translate_coordinates(*w.get_toplevel(), 0, 0, x, footerTop);
        return bottom <= footerTop;
    }
    // Frames pass (the form scrolls after a layout); a bounded wait for the condition.
    static bool soon(const std::function<bool()>& cond) { return waitFor(cond, std::chrono::seconds(3)); }

    std::unique_ptr<sim::CarrierSim> sim_;
    Session session_;
};

// The first price picked in the request screen of the frame: the wide
// layout's table, or the compact layout's first card.
CustomerRequestForm& pickFirst(Shell& shell) {
    shell.open(int(ScreenId::NewRequest));
    RequestFlow* flow = nullptr;
    EXPECT_TRUE(waitFor([&] {
        flow = dynamic_cast<RequestFlow*>(shell.content());
        if (auto* compact = dynamic_cast<MobileRequest*>(shell.content())) flow = &compact->body();
        return flow && flow->list()->phase() == LoadPhase::Ready;
    }));
    if (!flow) throw std::runtime_error("no request screen");
    if (auto* table = findAs<DataTable>(*flow->list(), "combined-table"); table && table->get_mapped()) {
        table->view().set_cursor(Gtk::TreePath("0"), *table->view().get_column(int(table->view().get_n_columns()) - 1),
                                 false);
        EXPECT_TRUE(table->pressCursorButton());
    } else {
        Gtk::Widget* card = nullptr;
        forEachWidget(*flow->list(), [&](Gtk::Widget& w) {
            if (!card && std::string(w.get_name()).rfind("combined-row-", 0) == 0 && w.get_mapped()) card = &w;
        });
        if (!card) throw std::runtime_error("no price card");
        EXPECT_TRUE(click(*card));
    }
    if (!flow->form()) throw std::runtime_error("no form");
    return *flow->form();
}

struct SaveCase {
    std::string name;
    std::function<void(sim::CarrierSim&)> arrange;
    std::vector<std::string> thenInView;  // after the save's answer
};

class InViewSaveTest : public InViewTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(InViewSaveTest, TheFormsButtonsAndASavesOutcomeShowWithoutScrolling) {
    GetParam().arrange(*sim_);
    auto& form = pickFirst(frame());
    EXPECT_TRUE(soon([&] {
        return shownToTheUser(need(form, "request-draft")) && shownToTheUser(need(form, "request-confirm"));
    })) << "the buttons are cut by the footer";
    // The agreed price stays readable above them.
    for (auto* line : dynamic_cast<Gtk::Box&>(need(form, "request-header")).get_children())
        EXPECT_TRUE(inView(*line)) << dynamic_cast<Gtk::Label*>(line)->get_text();

    if (const char* folder = g_getenv("CARRIMO_SCREENSHOTS"))
        savePicture(window(), folder, "request-form-1280-" + GetParam().name + "-before");
    type(need(form, "request-quantity"), "12");
    ASSERT_TRUE(click(need(form, "request-draft")));
    ASSERT_TRUE(waitFor([&] { return !form.state().busy() && !form.state().message().empty(); }));
    for (const auto& key : GetParam().thenInView)
        EXPECT_TRUE(soon([&] { return shownToTheUser(need(form, key)); })) << key;
    if (const char* folder = g_getenv("CARRIMO_SCREENSHOTS"))
        savePicture(window(), folder, "request-form-1280-" + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, InViewSaveTest,
    ::testing::Values(SaveCase{"Saved", [](sim::CarrierSim&) {}, {"request-message", "request-back"}},
                      SaveCase{"Unconfirmed", [](sim::CarrierSim& s) { s.setUnconfirmedSave("0"); },
                               {"request-message", "request-draft", "request-confirm"}}),
    [](const auto& info) { return info.param.name; });

// A form's message that appears outside the visible part of its scroller
// is brought into view and made known to a screen reader: a refused value
// by the focus on its field (which carries the error), a save's outcome as
// a notification. At the usual window and at the narrowest one, scrolled to
// the top first.
struct MessageCase {
    std::string name;
    int width;
    bool refused;         // a save refused for its values; else a saved draft
    std::string message;  // the key that must come into view
};

class FormMessageTest : public InViewTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(FormMessageTest, AFormScrollsToItsMessageAndTellsTheScreenReader) {
    const MessageCase& c = GetParam();
    auto& shell = show(std::make_unique<Shell>(ShellInputs{session_, [] {}, [](std::string) {}}), c.width, 720);
    ASSERT_TRUE(waitFor([&] { return shell.get_allocated_width() == c.width; }));
    auto& form = pickFirst(shell);
    settle();
    ASSERT_TRUE(waitFor([&] { return isShown(need(form, "request-draft")); }));
    type(need(form, "request-quantity"), c.refused ? "" : "12");
    auto adjustment = form.get_vadjustment();
    if (c.width == App::kMinWidth) {
        ASSERT_TRUE(soon([&] { return adjustment->get_upper() > adjustment->get_page_size() * 1.5; }));
    }
    adjustment->set_value(0);
    settle();
    // At the narrowest window the form is much taller than the view: the message starts outside it.
    if (c.width == App::kMinWidth) {
        EXPECT_FALSE(inView(need(form, c.message)));
    }

    Gtk::Widget& announced = need(form, c.refused ? "request-message" : c.message);
    std::vector<std::string> notices;
    AtkObject* accessible = gtk_widget_get_accessible(announced.gobj());
    const gulong watch = g_signal_connect(
        accessible, "state-change::showing", G_CALLBACK(+[](AtkObject* o, const char*, gboolean on, gpointer out) {
            if (on && atk_object_get_role(o) == ATK_ROLE_NOTIFICATION)
                static_cast<std::vector<std::string>*>(out)->push_back(atk_object_get_name(o));
        }),
        &notices);
    // Pressed as the keyboard does, from the button's focus.
    Gtk::Widget& pressed = need(form, c.refused ? "request-confirm" : "request-draft");
    pressed.grab_focus();
    ASSERT_TRUE(click(pressed));
    if (!c.refused) {
        ASSERT_TRUE(waitFor([&] { return !form.state().busy() && !form.state().message().empty(); }));
    }
    EXPECT_TRUE(soon([&] { return inView(need(form, c.message)); })) << c.message;
    g_signal_handler_disconnect(accessible, watch);
    if (c.refused) {
        Gtk::Widget* focus = window().get_focus();
        EXPECT_EQ(focus, find(form, "request-quantity")) << (focus ? std::string(focus->get_name()) : "none");
        EXPECT_TRUE(isShown(need(form, "request-quantity-error")));
        EXPECT_EQ(find(*shell.get_toplevel(), "request-confirm-dialog"), nullptr);
    } else {
        EXPECT_EQ(notices, std::vector<std::string>{form.state().message()});
        // The pressed button hid while the draft was saved; the focus is on what is left, not lost.
        Gtk::Widget* focus = window().get_focus();
        EXPECT_EQ(focus, find(form, "request-back")) << (focus ? std::string(focus->get_name()) : "none");
    }
    if (const char* folder = g_getenv("CARRIMO_SCREENSHOTS"))
        savePicture(window(), folder, "request-form-" + std::to_string(c.width) + "-message-" + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormMessageTest,
    ::testing::Values(MessageCase{"RefusedAt1280", 1280, true, "request-quantity"},
                      MessageCase{"SavedAt1280", 1280, false, "request-message"},
                      MessageCase{"RefusedAtTheMinimumWidth", App::kMinWidth, true, "request-quantity"},
                      MessageCase{"SavedAtTheMinimumWidth", App::kMinWidth, false, "request-message"}),
    [](const auto& info) { return info.param.name; });

struct TableCase {
    std::string name;
    ScreenId screen;
    std::string table;
};

class InViewTableTest : public InViewTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(InViewTableTest, TheLastColumnEndsInsideTheVisibleWidth) {
    auto& shell = frame();
    shell.open(int(GetParam().screen));
    DataTable* table = nullptr;
    ASSERT_TRUE(waitFor([&] {
        table = shell.content() ? findAs<DataTable>(*shell.content(), GetParam().table) : nullptr;
        return table && table->get_mapped() && table->shownCount() > 0;
    }));
    auto fits = [&] {
        auto columns = table->view().get_columns();
        Gtk::TreeViewColumn* last = columns.back();
        const int page = int(table->get_hadjustment()->get_page_size());
        return page > 0 && last->get_x_offset() + last->get_width() <= page && last->get_width() > 0;
    };
    EXPECT_TRUE(soon(fits)) << "table " << table->get_allocated_width() << " px wide, columns end at "
                            << table->get_hadjustment()->get_upper();
    // Nothing to scroll sideways: the row actions show as they are.
    EXPECT_EQ(table->get_hadjustment()->get_value(), 0);
    if (const char* folder = g_getenv("CARRIMO_SCREENSHOTS"))
        savePicture(window(), folder, "table-1280-" + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Screens, InViewTableTest,
                         ::testing::Values(TableCase{"Drafts", ScreenId::Drafts, "requests-table"},
                                           TableCase{"Confirmed", ScreenId::Confirmed, "requests-table"},
                                           TableCase{"History", ScreenId::History, "history-table"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace carrimo
