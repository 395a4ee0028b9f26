// The profile change screen under a real display, over real HTTP: a loopback
// server in the test process answers each case, and the carrier simulator
// serves the whole round for the settings entry and the pictures.
#include <gtkmm.h>

#include "app/api_endpoint.h"
#include "screens/entity_profile_page.h"
#include "screens/kit/page_stack.h"
#include "screens/frame/settings_page.h"
#include "services/transport_service.h"
#include "tests/support/soap_text.h"
#include "tests/service/soap_test_server.h"
#include "screens/kit/theme.h"
#include "tests/support/contrast.h"
#include "tests/ui/ui_harness.h"
#include "tests/ui/widget_contrast.h"
#include "texts/entity_profile_texts.h"
#include "texts/request_texts.h"
#include "texts/finance_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using testing::soapAnswer;
using testing::SoapTestServer;

// The values as the service writes them. The defaults describe a customer that may request
// changes: canEdit and requestOnly must both be 1 and pending 0. In a braced list the order is
// canEdit, requestOnly, pending, so {"0", "1", "0"} takes canEdit away. canEdit goes into the
// outer answer, the other two into the embedded profile.
struct Flags {
    std::string canEdit = "1", requestOnly = "1", pending = "0";
};

// An editable address (1) and a shared one (3); an editable contact (11) with
// a phone, a mobile and an e-mail, and a shared contact (14).
std::string embeddedProfile(const Flags& f) {
    // Ids, versions and types return in the tests as field keys and in the expected save bodies.
    // The Tel extension of contact 11 is the field n:11:Tel:extension, the street of address 1 is
    // a:1:Morada1, and a save of that address must carry version 3. A change here has to be
    // followed there.
    return "<Profile><RequestOnly>" + f.requestOnly + "</RequestOnly><Pending>" + f.pending +
           "</Pending><Addresses>"
           "<Address><Id>1</Id><Version>3</Version><Editable>1</Editable><Morada1>Rua do Grilo</Morada1>"
           "<Numero>12</Numero><Morada2>Piso 2</Morada2><Localidade>Lisboa</Localidade>"
           "<Codigo_Postal>1900-706</Codigo_Postal><Descricao_Postal>LISBOA</Descricao_Postal></Address>"
           "<Address><Id>3</Id><Version>5</Version><Editable>0</Editable><Morada1>Calle de Alcalá</Morada1>"
           "<Localidade>Madrid</Localidade></Address></Addresses><Contacts>"
           "<Contact><Id>11</Id><Version>2</Version><Name>Ana Ribeiro</Name><Editable>1</Editable><Numbers>"
           "<Number><Type>Tel</Type><Kind>phone</Kind><Version>1</Version><Value>+351 213 450 120</Value>"
           "<Extension>204</Extension></Number>"
           "<Number><Type>Movel</Type><Kind>phone</Kind><Version>1</Version><Value>+351 912 345 678</Value>"
           "</Number>"
           "<Number><Type>E_Mail</Type><Kind>email</Kind><Version>1</Version><Value>ana@demo.pt</Value></Number>"
           "</Numbers></Contact>"
           "<Contact><Id>14</Id><Version>1</Version><Name>Portaria</Name><Editable>0</Editable><Numbers>"
           "<Number><Type>Tel</Type><Kind>phone</Kind><Version>1</Version><Value>+34 915 550 100</Value>"
           "</Number></Numbers></Contact></Contacts></Profile>";
}

// The embedded profile is a document inside a text element, so it is escaped as a whole and the
// page has to parse twice: first the answer, then the text of its Profile element. The name is
// escaped too, which lets a test pass markup characters as plain data.
std::string profileAnswer(const std::string& embedded, const std::string& canEdit = "1",
                          const std::string& name = "Transportes Demonstração, Lda.") {
    return soapAnswer("<Resposta xmlns=\"\"><Name>" + testing::xmlText(name) + "</Name><CanEdit>" + canEdit +
                      "</CanEdit><Profile>" + testing::xmlText(embedded) + "</Profile><Error>0</Error></Resposta>");
}
std::string profileAnswer(const Flags& f) { return profileAnswer(embeddedProfile(f), f.canEdit); }
// Code 0 means that a save was accepted; the other codes used here are refusals.
std::string errorAnswer(const std::string& code) { return soapAnswer("<Error>" + code + "</Error>"); }

// Runs the page against a server inside the test process. A test sets the answer first and then
// does what makes the page ask, because the request goes out during the action. The number of
// requests received shows whether the page loaded, saved or stayed silent.
class ProfilePageTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        // Has to come before a page is opened, since the page starts loading when it is opened.
        ApiEndpoint::setCurrent(server.address());
    }
    void TearDown() override {
        GtkTest::TearDown();
        ApiEndpoint::resetForTests();
    }

    // Sets the reply for the requests that follow, and a later answer() or hold() takes its place.
    // It does not build up a queue of replies.
    void answer(std::string body, unsigned status = 200) { server.reply({status, "text/xml; charset=utf-8", body}); }
    // The request is received and counted by heldCount(), but stays open until releaseAll()
    // supplies the answer. That freezes the page in its busy state for as long as a test needs.
    void hold() { server.reply({200, "text/xml; charset=utf-8", "", true}); }

    // The page on top of a base page, as settings opens it; waits for the first load.
    EntityProfilePage& open(bool waitLoaded = true, int width = 800, int height = 900) {
        auto& stack = show(std::make_unique<PageStack>(), width, height);
        stack.push(std::make_unique<Gtk::Label>("base"));
        auto& page = static_cast<EntityProfilePage&>(stack.push(std::make_unique<EntityProfilePage>(session)));
        // Kept so that a test can pop the page or wait for the transition to end.
        stack_ = &stack;
        // Both conditions are needed: after the answer has arrived, the cards are still built
        // batch by batch. With a held load neither wait could succeed, so such tests pass false
        // and wait for themselves.
        if (waitLoaded) {
            EXPECT_TRUE(waitFor([&] { return !page.state().busy && page.cardsToBuild() == 0; }));
        }
        settle();
        return page;
    }
    // Throws when the field is missing, because a function returning a reference cannot use
    // ASSERT. The exception fails the test and names the key.
    static Gtk::Entry& field(Gtk::Widget& page, const std::string& key) {
        auto* entry = findAs<Gtk::Entry>(page, key);
        if (!entry) throw std::runtime_error("no field " + key);
        return *entry;
    }
    // False both for a widget that does not exist and for one that exists but is hidden. Tests
    // that must tell the two apart call find() themselves.
    static bool shownNamed(Gtk::Widget& page, const std::string& key) {
        Gtk::Widget* w = find(page, key);
        return w && isShown(*w, &page);
    }
    bool sendAndWait(EntityProfilePage& page) {
        // The count is taken before the click, because the page is also not busy before the save
        // begins; without the comparison the wait could end at once. If the form sends nothing,
        // the wait runs out and the result is false.
        const auto before = server.requests.size();
        if (!click(need(page, "profile-send"))) return false;
        return waitFor([&] { return !page.state().busy && server.requests.size() > before; });
    }
    static std::string text(std::string_view key) { return std::string(EntityProfileTexts("PT").lookup(key)); }

    SoapTestServer server;
    Session session{{"Sessao", "5f0c1a2b-0000-4000-8000-00000000abcd"}, {"Lingua", "PT"}};
    // Set by open() and not owned here, so it is valid only while the stack shown last still
    // exists.
    PageStack* stack_ = nullptr;
};

// ---------------------------------------------------------------- states

enum class Then { Nothing, LoadHeld, RefreshFails, SendHeld, SendFails };
// Absent means built but not shown: the test finds the button in each of its cases and then checks
// its visibility. Disabled means shown but not sensitive.
enum class SendButton { Absent, Enabled, Disabled };

// The first four fields say what to do, the remaining ones what must then be seen.
struct StateCase {
    const char* name;
    Flags flags;
    Then then;
    std::string code;  // the save answer's error code (SendFails)
    // Seen:
    bool ownFieldsEditable;
    SendButton send;
    bool progress;           // the send button's progress indicator
    const char* notice;      // "pending", "readOnly" or "" (none)
    const char* message;     // the red message's key, or "" (none)
};

// GoogleTest prints this name for a failing case; without the operator it would print the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const StateCase& c) { return out << c.name; }

class ProfileStatesTest : public ProfilePageTest, public ::testing::WithParamInterface<StateCase> {};

// Loads the profile, brings the page into the state named by `then`, and finally runs one common
// block of checks over it. Because the block is the same for all rows, a new state needs a table
// row and, at most, another step before the checks.
TEST_P(ProfileStatesTest, FieldsSendButtonAndNotice) {
    const StateCase& c = GetParam();
    answer(profileAnswer(c.flags));
    // Replaces the answer set just above, so the very first load is held.
    if (c.then == Then::LoadHeld) hold();
    auto& page = open(c.then != Then::LoadHeld);
    if (c.then == Then::LoadHeld) {
        // Before any profile: the progress indicator alone.
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
        EXPECT_TRUE(shownNamed(page, "profile-progress"));
        EXPECT_FALSE(shownNamed(page, "profile-form"));
        EXPECT_FALSE(need(page, "profile-refresh").is_sensitive());
        // The held load now gets the ordinary profile, so from here on the case must look exactly
        // like MayRequest, whose expected values it shares.
        server.releaseAll({200, "text/xml; charset=utf-8", profileAnswer(c.flags)});
        ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
        settle();
    }
    if (c.then == Then::RefreshFails) {
        // A page of HTML with status 500 in place of a SOAP answer. The form stays on screen after
        // such a refresh, but can no longer be edited or sent.
        answer("<html>down</html>", 500);
        ASSERT_TRUE(click(need(page, "profile-refresh")));
        ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
    }
    if (c.then == Then::SendHeld || c.then == Then::SendFails) {
        // The profile holds 204, so this is a real change. Without one the send button would send
        // nothing and the wait for a second request would run out.
        type(field(page, "n:11:Tel:extension"), "205");
        if (c.then == Then::SendHeld)
            hold();
        else
            answer(errorAnswer(c.code));
        ASSERT_TRUE(click(need(page, "profile-send")));
        // The load is the first request and the save the second. Code 7 makes the page load again
        // and so leads to a third, which is why it has a test of its own and no row in this table.
        ASSERT_TRUE(waitFor([&] { return server.requests.size() == 2; }));
        // A held save is not waited for: the checks below have to see the page while it is still
        // busy.
        if (c.then == Then::SendFails) {
            ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
        }
    }
    settle();

    // This indicator belongs to the time before the first profile. During a save the form stays
    // visible and the send button shows the progress itself.
    EXPECT_FALSE(shownNamed(page, "profile-progress"));
    EXPECT_EQ(field(page, "a:1:Morada1").get_editable(), c.ownFieldsEditable);
    EXPECT_EQ(field(page, "n:11:Tel:extension").get_editable(), c.ownFieldsEditable);
    // and look it: read-only fields are greyed.
    EXPECT_EQ(field(page, "a:1:Morada1").get_style_context()->has_class("carrimo-read-only"), !c.ownFieldsEditable);
    EXPECT_TRUE(field(page, "a:3:Morada1").get_style_context()->has_class("carrimo-read-only"));
    // Shared items stay read-only in every state, with the notice in their card.
    EXPECT_FALSE(field(page, "a:3:Morada1").get_editable());
    EXPECT_FALSE(field(page, "n:14:Tel:value").get_editable());
    EXPECT_TRUE(hasText(need(page, "profile-address-3"), text("shared")));
    EXPECT_TRUE(hasText(need(page, "profile-contact-14"), text("shared")));
    EXPECT_FALSE(hasText(need(page, "profile-address-1"), text("shared")));

    auto* send = findAs<Gtk::Button>(page, "profile-send");
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(isShown(*send, &page), c.send != SendButton::Absent);
    // A hidden button's sensitivity and text are left unchecked.
    if (c.send != SendButton::Absent) {
        EXPECT_EQ(send->is_sensitive(), c.send == SendButton::Enabled);
        // While a save is under way the indicator takes the place of the button's text. The
        // accessible name must stay, or a screen reader would meet a button without a name.
        EXPECT_EQ(hasText(*send, text("send")), !c.progress);
        EXPECT_EQ(accessibleNameOf(*send), text("send"));
    }
    // Refresh stays available in the blocked states, since loading again is the way out of them.
    // It is off only while a save is being sent.
    EXPECT_EQ(need(page, "profile-refresh").is_sensitive(), c.then != Then::SendHeld);

    EXPECT_EQ(shownNamed(page, "profile-pending"), std::string(c.notice) == "pending");
    EXPECT_EQ(shownNamed(page, "profile-read-only"), std::string(c.notice) == "readOnly");
    if (*c.notice) {
        EXPECT_TRUE(hasText(page, text(c.notice)));
    }
    EXPECT_EQ(shownNamed(page, "profile-message"), *c.message != 0);
    if (*c.message) {
        EXPECT_EQ(findAs<Gtk::Label>(page, "profile-message")->get_text(), text(c.message));
    }
    EXPECT_EQ(findAs<Gtk::Label>(page, "profile-name")->get_text(), "Transportes Demonstração, Lda.");

    // Answers the save that is still held, so that it does not stay open into the teardown.
    if (c.then == Then::SendHeld) server.releaseAll({200, "text/xml; charset=utf-8", errorAnswer("0")});
}

// Two groups must not be mixed up. A profile that does not allow requests, or has one pending,
// hides the send button and shows a notice. A failed refresh, or a save refused with 2, 3, 5 or 6,
// leaves the button visible but disabled and shows a message. Code 4 is the exception among the
// refusals: the user can correct the form, so it stays open. The key readOnly appears in both
// groups, once as the notice and once as the message for code 2.
const StateCase kStates[] = {
    {"MayRequest", {}, Then::Nothing, "", true, SendButton::Enabled, false, "", ""},
    {"FirstLoadThenMayRequest", {}, Then::LoadHeld, "", true, SendButton::Enabled, false, "", ""},
    {"MayNotRequestWithoutCanEdit", {"0", "1", "0"}, Then::Nothing, "", false, SendButton::Absent, false,
     "readOnly", ""},
    {"MayNotRequestWithoutRequestOnly", {"1", "0", "0"}, Then::Nothing, "", false, SendButton::Absent, false,
     "readOnly", ""},
    {"Pending", {"1", "1", "1"}, Then::Nothing, "", false, SendButton::Absent, false, "pending", ""},
    {"BlockedAfterAFailedRefresh", {}, Then::RefreshFails, "", false, SendButton::Disabled, false, "",
     "loadError"},
    {"BlockedAfterAConflict", {}, Then::SendFails, "3", false, SendButton::Disabled, false, "", "conflict"},
    {"BlockedAfterReadOnly", {}, Then::SendFails, "2", false, SendButton::Disabled, false, "", "readOnly"},
    {"BlockedAfterShared", {}, Then::SendFails, "5", false, SendButton::Disabled, false, "", "shared"},
    {"BlockedAfterAnUnknownCode", {}, Then::SendFails, "6", false, SendButton::Disabled, false, "", "saveError"},
    {"InvalidLeavesTheFormOpen", {}, Then::SendFails, "4", true, SendButton::Enabled, false, "", "invalid"},
    {"BusySending", {}, Then::SendHeld, "", false, SendButton::Disabled, true, "", ""},
};
// The row's name becomes the end of the test's name. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Table, ProfileStatesTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- in view

// At the usual window of 1280 × 720 the form is taller than the page: the
// user presses send (or refresh) at its end, and what appears at its top
// then is scrolled into view.
struct InViewCase {
    // Also the last part of the picture's file name.
    const char* name;
    std::string answer;  // to the send, or to the refresh (refresh)
    // True presses refresh with the form unchanged; false edits a field first and then presses
    // send.
    bool refresh;
    const char* shown;  // the identity key that must come into view
};

std::ostream& operator<<(std::ostream& out, const InViewCase& c) { return out << c.name; }

class ProfileInViewTest : public ProfilePageTest, public ::testing::WithParamInterface<InViewCase> {};

TEST_P(ProfileInViewTest, WhatAppearsAtTheTopAfterActingAtTheEndIsScrolledIntoView) {
    const InViewCase& c = GetParam();
    answer(profileAnswer(Flags{}));
    auto& page = open(true, 1280, 720);
    auto adjustment = findAs<Gtk::ScrolledWindow>(page, "profile-form")->get_vadjustment();
    ASSERT_TRUE(waitFor([&] {
        // The greatest value a scroll position can have is the upper bound less the page size:
        // with 1000 and 600 it is 400. It is set again on each try, because the upper bound can
        // still grow while the form is being laid out.
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
        // Send must be in view and the explanation at the top out of view. If both were visible,
        // the test would pass without any scrolling.
        return inView(need(page, "profile-send")) && !inView(need(page, "profile-explain"));
    })) << "the form fits: nothing to scroll";
    if (!c.refresh) type(field(page, "n:11:Tel:extension"), "205");
    answer(c.answer);
    const auto before = server.requests.size();
    ASSERT_TRUE(click(need(page, c.refresh ? "profile-refresh" : "profile-send")));
    ASSERT_TRUE(waitFor([&] { return !page.state().busy && server.requests.size() > before; }));
    ASSERT_TRUE(shownNamed(page, c.shown));
    // Being shown is not yet being in view, as a widget can be visible but scrolled away. The
    // scrolling may need some turns of the main loop, hence a wait of up to 3 seconds.
    EXPECT_TRUE(waitFor([&] { return inView(need(page, c.shown)); }, std::chrono::seconds(3)));
    // A save's message takes no focus: screen readers hear it as a notification.
    if (std::string(c.shown) == "profile-message") {
        AtkObject* message = gtk_widget_get_accessible(need(page, c.shown).gobj());
        EXPECT_EQ(atk_object_get_role(message), ATK_ROLE_NOTIFICATION);
        EXPECT_EQ(std::string(atk_object_get_name(message)),
                  std::string(dynamic_cast<Gtk::Label&>(need(page, c.shown)).get_text()));
    }
    if (const char* folder = g_getenv("CARRIMO_SCREENSHOTS"))
        savePicture(window(), folder, std::string("profile-1280-") + c.name);
}

// Three ways to make something appear at the top: code 3 refuses the save and gives a message,
// code 0 accepts it and turns the page to pending, and a refresh that returns canEdit 0 turns it
// read-only.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileInViewTest,
    ::testing::Values(InViewCase{"AFailedSavesReason", errorAnswer("3"), false, "profile-message"},
                      InViewCase{"ThePendingNotice", errorAnswer("0"), false, "profile-pending"},
                      InViewCase{"TheReadOnlyText", profileAnswer(Flags{"0", "1", "0"}), true, "profile-read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- sending

TEST_F(ProfilePageTest, NothingChangedSendsNothing) {
    answer(profileAnswer(Flags{}));
    auto& page = open();
    ASSERT_TRUE(click(need(page, "profile-send")));
    settle();
    EXPECT_EQ(findAs<Gtk::Label>(page, "profile-message")->get_text(), "Não existem alterações para enviar.");
    // The one request is the load.
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(page.editable());
}

TEST_F(ProfilePageTest, AClearedStreetIsMarkedAndNothingIsSent) {
    answer(profileAnswer(Flags{}));
    auto& page = open();
    // Spaces alone count as empty, and the street is required. The complement cleared on the next
    // line is optional, so it gets no error.
    type(field(page, "a:1:Morada1"), "   ");
    type(field(page, "a:1:Morada2"), "");
    ASSERT_TRUE(click(need(page, "profile-send")));
    // No request is expected, so there is none to wait for; settling gives the page the time in
    // which it could have sent one.
    settle();
    EXPECT_TRUE(shownNamed(page, "a:1:Morada1:error"));
    EXPECT_EQ(findAs<Gtk::Label>(page, "a:1:Morada1:error")->get_text(), "Verifique os campos preenchidos.");
    EXPECT_FALSE(shownNamed(page, "a:1:Morada2:error"));
    EXPECT_EQ(server.requests.size(), 1u);
    // The focus goes to the field that needs correcting, so the user can type at once.
    EXPECT_TRUE(field(page, "a:1:Morada1").is_focus());

    // Corrected: the error goes as the user types, and the address is sent with its cleared complement.
    type(field(page, "a:1:Morada1"), "Rua do Grilo, 14");
    EXPECT_FALSE(shownNamed(page, "a:1:Morada1:error"));
    answer(errorAnswer("0"));
    ASSERT_TRUE(sendAndWait(page));
    const std::string& body = server.requests.back().body;
    // The address goes out whole, with the unchanged number 12 and the version that was loaded.
    // The cleared complement is sent as an empty element and is not left out.
    EXPECT_NE(body.find("<Address><Id>1</Id><Version>3</Version><Morada1>Rua do Grilo, 14</Morada1>"
                        "<Numero>12</Numero><Morada2></Morada2>"),
              std::string::npos)
        << body;
}

TEST_F(ProfilePageTest, TypingStopsAtTheLimit) {
    answer(profileAnswer(Flags{}));
    auto& page = open();
    auto& postal = field(page, "a:1:Codigo_Postal");
    // Starts from an empty field, so that the whole limit is available to the text inserted below.
    postal.set_text("");
    int position = 0;
    // The text has 15 characters and the field keeps the first 10: eight for the code, the space
    // and the L. The call also moves `position` behind what was inserted, and the next insert
    // continues from there.
    postal.insert_text("1234-567 Lisboa", -1, position);
    EXPECT_EQ(postal.get_text(), "1234-567 L");
    // The field is full, so one more character must change nothing, even one that takes several
    // bytes in UTF-8.
    postal.insert_text("€", -1, position);
    EXPECT_EQ(postal.get_text(), "1234-567 L");
    EXPECT_EQ(page.value("a:1:Codigo_Postal"), "1234-567 L");
}

TEST_F(ProfilePageTest, AnExtensionAloneGoesOutThenThePageIsPending) {
    answer(profileAnswer(Flags{}));
    auto& page = open();
    // The spaces around the number are dropped in the page's value, so 205 is both what is
    // compared with the loaded 204 and what is sent.
    type(field(page, "n:11:Tel:extension"), " 205 ");
    EXPECT_EQ(page.value("n:11:Tel:extension"), "205");
    answer(errorAnswer("0"));
    ASSERT_TRUE(sendAndWait(page));
    ASSERT_EQ(server.requests.size(), 2u);
    const std::string& body = server.requests.back().body;
    // Only what changed goes out, but in complete units. The Tel number carries its unchanged
    // value with the new extension, inside its contact with id, version and name. The mobile and
    // the e-mail are left out, and the address list is empty.
    EXPECT_NE(body.find("<Action>Trans.Profile.Save</Action><Profile><Addresses/><Contacts><Contact><Id>11</Id>"
                        "<Version>2</Version><Name>Ana Ribeiro</Name><Numbers><Number><Type>Tel</Type>"
                        "<Version>1</Version><Value>+351 213 450 120</Value><Extension>205</Extension></Number>"
                        "</Numbers></Contact></Contacts></Profile>"),
              std::string::npos)
        << body;
    // Pending without asking again; the sent notice shows briefly.
    settle();
    EXPECT_TRUE(shownNamed(page, "profile-pending"));
    {
        // The notice's words are readable on the page (teal was 3.8:1).
        auto& pending = static_cast<Gtk::Label&>(need(page, "profile-pending"));
        // Reads the colour from the label's own attributes, at the first range of the text. The
        // iterator has to be destroyed by the caller, while the attribute stays the property of
        // the list.
        PangoAttrIterator* at = pango_attr_list_get_iterator(gtk_label_get_attributes(pending.gobj()));
        // The cast holds because a foreground attribute is a PangoAttrColor, which begins with the
        // general attribute. The result is null when no such colour is set, and the next line
        // stops the test in that case.
        auto* colour = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(at, PANGO_ATTR_FOREGROUND));
        ASSERT_NE(colour, nullptr);
        // Pango gives each channel as 0 to 65535; dividing brings it to the range 0 to 1, so 65535
        // becomes 1.0.
        const test::Rgb text{colour->color.red / 65535.0, colour->color.green / 65535.0, colour->color.blue / 65535.0};
        pango_attr_iterator_destroy(at);
        // 4.5 to 1 is the least contrast that WCAG level AA asks for text of normal size.
        EXPECT_GE(test::contrast(text, test::parseHex(theme::PageBackground)), 4.5);
    }
    EXPECT_FALSE(shownNamed(page, "profile-send"));
    EXPECT_FALSE(field(page, "n:11:Tel:extension").get_editable());
    EXPECT_EQ(page.notice().text(), "Pedido enviado para aprovação.");
    EXPECT_TRUE(page.notice().shown());

    // A refresh shows what the service reports.
    answer(profileAnswer(Flags{}));
    ASSERT_TRUE(click(need(page, "profile-refresh")));
    ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
    settle();
    // Load, save and this refresh: the page did not ask on its own after the save.
    EXPECT_EQ(server.requests.size(), 3u);
    EXPECT_FALSE(shownNamed(page, "profile-pending"));
    // The loaded value replaces the 205 that was sent, because the service still reports 204.
    EXPECT_EQ(field(page, "n:11:Tel:extension").get_text(), "204");
    EXPECT_TRUE(page.editable());
}

TEST_F(ProfilePageTest, APendingAnswerReloadsIntoThePendingState) {
    answer(profileAnswer(Flags{}));
    auto& page = open();
    type(field(page, "c:11:name"), "Ana R.");
    // Holding the save gives time to prepare the answer for the reload that follows it.
    hold();
    ASSERT_TRUE(click(need(page, "profile-send")));
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // Has to be set before the release. The page loads again as soon as it reads code 7, and must
    // then receive the pending profile.
    answer(profileAnswer(Flags{"1", "1", "1"}));
    server.releaseAll({200, "text/xml; charset=utf-8", errorAnswer("7")});
    // Load, save and reload. Checking the count as well prevents the wait from ending between the
    // save's answer and the reload.
    ASSERT_TRUE(waitFor([&] { return server.requests.size() == 3 && !page.state().busy; }));
    settle();
    EXPECT_TRUE(shownNamed(page, "profile-pending"));
    {
        // The notice's words are readable on the page (teal was 3.8:1).
        auto& pending = static_cast<Gtk::Label&>(need(page, "profile-pending"));
        PangoAttrIterator* at = pango_attr_list_get_iterator(gtk_label_get_attributes(pending.gobj()));
        auto* colour = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(at, PANGO_ATTR_FOREGROUND));
        ASSERT_NE(colour, nullptr);
        const test::Rgb text{colour->color.red / 65535.0, colour->color.green / 65535.0, colour->color.blue / 65535.0};
        pango_attr_iterator_destroy(at);
        EXPECT_GE(test::contrast(text, test::parseHex(theme::PageBackground)), 4.5);
    }
    EXPECT_FALSE(shownNamed(page, "profile-send"));
    // Pending is a state of the profile, not a block after a failure.
    EXPECT_FALSE(page.state().blocked);
    // The name typed above is discarded; the field shows what the reload brought.
    EXPECT_EQ(field(page, "c:11:name").get_text(), "Ana Ribeiro");
}

// Without addresses and contacts a sentence says so, readable on the page.
TEST_F(ProfilePageTest, AnEmptyProfileSaysSoReadably) {
    answer(profileAnswer("<Profile><RequestOnly>1</RequestOnly><Pending>0</Pending><Addresses></Addresses>"
                         "<Contacts></Contacts></Profile>"));
    auto& page = open();
    ASSERT_TRUE(waitFor([&] { return shownNamed(page, "profile-empty"); }));
    // Compared with an empty list, and not just checked for being empty, so that a failure prints
    // the labels concerned.
    EXPECT_EQ(unreadableLabels(page), std::vector<std::string>{});
}

TEST_F(ProfilePageTest, AFailedFirstLoadShowsItsTextAndARefreshRecovers) {
    answer("", 500);
    // The wait in open() also ends after a failed load: the page is no longer busy and has no
    // cards to build.
    auto& page = open();
    EXPECT_TRUE(shownNamed(page, "profile-explain"));
    EXPECT_EQ(findAs<Gtk::Label>(page, "profile-message")->get_text(), "Não foi possível carregar os dados.");
    // No form has been built yet, so the button does not exist at all. In the state table it
    // exists and is merely hidden.
    EXPECT_EQ(find(page, "profile-send"), nullptr);
    EXPECT_EQ(accessibleNameOf(need(page, "profile-refresh")), std::string(FinanceTexts("PT")["retry"]));
    answer(profileAnswer(Flags{}));
    ASSERT_TRUE(click(need(page, "profile-refresh")));
    ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
    settle();
    EXPECT_FALSE(shownNamed(page, "profile-message"));
    EXPECT_TRUE(page.editable());
    EXPECT_TRUE(need(page, "profile-send").is_sensitive());
    // Nothing failed any more: the button refreshes, it does not try again.
    EXPECT_EQ(accessibleNameOf(need(page, "profile-refresh")), std::string(RequestTexts("PT")["refresh"]));
    // The tooltip stays the finance "retry" text.
    EXPECT_EQ(need(page, "profile-refresh").get_tooltip_text(), FinanceTexts("PT")["retry"]);
}

TEST_F(ProfilePageTest, AnswersAfterThePageHasGoneChangeNothing) {
    hold();
    auto& page = open(false);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    (void)page;
    // Takes the page off the stack while its load is still open. The reference `page` must not be
    // used from here on.
    stack_->pop();
    settle();
    EXPECT_EQ(stack_->depth(), 1u);
    // The late answer now arrives for a page that has gone. No check follows the last settle():
    // the test passes if handling the answer does not crash.
    server.releaseAll({200, "text/xml; charset=utf-8", profileAnswer(Flags{})});
    settle();
}

TEST_F(ProfilePageTest, FieldsAreNamedByTheirLabelsAndReachedByKeyboard) {
    answer(profileAnswer(Flags{}));
    auto& page = open();
    // Every card has the same labels: each field is named by its card's address or contact too.
    const std::pair<const char*, const char*> names[] = {
        {"a:1:Morada1", "Rua do Grilo, Lisboa — Rua / morada"},
        {"a:1:Codigo_Postal", "Rua do Grilo, Lisboa — Código postal"},
        {"a:3:Morada1", "Calle de Alcalá, Madrid — Rua / morada"},
        {"c:11:name", "Ana Ribeiro — Nome do contacto"},
        {"n:11:Tel:value", "Ana Ribeiro — Telefone"},
        {"n:11:Tel:extension", "Ana Ribeiro — Extensão"},
        {"n:11:Movel:value", "Ana Ribeiro — Telemóvel"},
        {"n:11:E_Mail:value", "Ana Ribeiro — Email de contacto"},
        {"n:14:Tel:value", "Portaria — Telefone"}};
    // A name is made of the card's own text and the field's label: street and town for an address,
    // the person's name for a contact. Without the first part, both street fields would be
    // announced alike.
    for (auto [key, name] : names) EXPECT_EQ(accessibleNameOf(field(page, key)), name) << key;
    EXPECT_TRUE(hasText(page, "Rua / morada"));  // the labels on screen stay the labels alone
    EXPECT_EQ(accessibleNameOf(need(page, "profile-refresh")), std::string(RequestTexts("PT")["refresh"]));
    // The tooltip stays the finance "retry" text.
    EXPECT_EQ(need(page, "profile-refresh").get_tooltip_text(), FinanceTexts("PT")["retry"]);
    // The form builds an extension field for the telephone, but none for the e-mail.
    EXPECT_EQ(find(page, "n:11:E_Mail:extension"), nullptr);
    // The purpose lets an on-screen keyboard offer the right keys for an address or a number.
    EXPECT_EQ(field(page, "n:11:E_Mail:value").get_input_purpose(), Gtk::INPUT_PURPOSE_EMAIL);
    EXPECT_EQ(field(page, "n:11:Tel:value").get_input_purpose(), Gtk::INPUT_PURPOSE_PHONE);
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
    // Tab goes from the last field of the editable contact on to the send button eventually.
    field(page, "n:11:E_Mail:value").grab_focus();
    bool reached = false;
    // Twenty presses are the limit, so a focus that gets stuck makes the test fail and not run for
    // ever.
    for (int i = 0; i < 20 && !reached; ++i) {
        sendKey(page, GDK_KEY_Tab);
        reached = need(page, "profile-send").is_focus();
    }
    EXPECT_TRUE(reached);
}

TEST_F(ProfilePageTest, AnotherLanguageSwitchesTheTextsAndKeepsTheEdits) {
    answer(profileAnswer(Flags{}));
    auto& page = open();
    type(field(page, "n:11:Tel:extension"), "205");
    Session english = session;
    // A copy of the session with just the language changed, so the page still belongs to the same
    // login.
    english.set("Lingua", "GB");
    page.setSession(english);
    settle();
    EXPECT_EQ(page.topBar().titleLabel().get_text(), "Request changes to my details");
    // The label changes language, while the street and town in front of it are the service's data
    // and stay as they were loaded.
    EXPECT_EQ(accessibleNameOf(field(page, "a:1:Morada1")),
              "Rua do Grilo, Lisboa — " + std::string(EntityProfileTexts("GB")["Morada1"]));
    EXPECT_EQ(field(page, "n:11:Tel:extension").get_text(), "205");
    EXPECT_TRUE(field(page, "n:11:Tel:extension").get_editable());
    // The texts are exchanged in place. A new load would make a second request and could overwrite
    // the edit.
    EXPECT_EQ(server.requests.size(), 1u);
}

// The embedded document is the service's data: never markup, and a very
// large one is built a batch at a time while the page keeps answering.
TEST_F(ProfilePageTest, UntrustedAndHugeProfilesAreShownAsText) {
    std::string contacts;
    // Four batches of cards, so that some must still be waiting after the first one, whatever the
    // size of a batch.
    const int count = int(EntityProfilePage::kCardsPerBatch) * 4;
    for (int i = 0; i < count; ++i)
        contacts += "<Contact><Id>" + std::to_string(100 + i) + "</Id><Name>&lt;b&gt;Nome " + std::to_string(i) +
                    "&lt;/b&gt;</Name><Editable>1</Editable></Contact>";
    const std::string hugeName(200000, 'x');
    // The contact names are already escaped inside the embedded profile, so after both parses the
    // page holds the characters <b>Nome 0</b> as data. The customer's name is escaped once by
    // profileAnswer(), so its &amp; must arrive as those five characters.
    const auto reply = profileAnswer("<Profile><RequestOnly>1</RequestOnly><Contacts>" + contacts + "</Contacts></Profile>",
                                     "1", "<i>Sé</i> &amp; " + hugeName);
    hold();
    auto& page = open(false);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    server.releaseAll({200, "text/xml; charset=utf-8", reply});
    // Waits for the profile alone and not for the cards, to catch the page while it is still
    // building.
    ASSERT_TRUE(waitFor([&] { return page.state().profile.has_value(); }));
    // The first cards are there and the rest still waits: the loop was handed back.
    EXPECT_GT(page.cardsToBuild(), 0u);
    // The card with the first id exists already, although others are still to come.
    EXPECT_NE(find(page, "c:100:name"), nullptr);
    ASSERT_TRUE(waitFor([&] { return page.cardsToBuild() == 0; }));
    EXPECT_NE(find(page, "c:" + std::to_string(100 + count - 1) + ":name"), nullptr);
    EXPECT_EQ(field(page, "c:100:name").get_text(), "<b>Nome 0</b>");

    auto* name = findAs<Gtk::Label>(page, "profile-name");
    EXPECT_FALSE(name->get_use_markup());
    // rfind with position 0 tests whether the text starts with the given words. Tags and the
    // entity must appear literally, which shows that the label did not interpret them.
    EXPECT_EQ(std::string(name->get_text()).rfind("<i>Sé</i> &amp; xxx", 0), 0u);
    // The label's text is cut to the limit, with one further character allowed. Its size is
    // counted in characters and not in bytes.
    EXPECT_LE(name->get_text().size(), EntityProfilePage::kShownCharacters + 1);
    // Only the display is shortened; the state keeps the whole name.
    EXPECT_EQ(page.state().profile->name.size(), std::string("<i>Sé</i> &amp; ").size() + hugeName.size());
}

// ---------------------------------------------------------------- settings entry

TEST_F(ProfilePageTest, SettingsOpensThePageInTheChosenLanguage) {
    answer(profileAnswer(Flags{}));
    auto& stack = show(std::make_unique<PageStack>(), 800, 900);
    stack.push(std::make_unique<Gtk::Label>("base"));
    auto& settings = static_cast<Settings&>(stack.push(std::make_unique<Settings>(
        SettingsInputs{"PT", session, [](std::string) {}})));
    settle();
    findAs<Gtk::ComboBoxText>(settings, "pt-PT")->set_active_id("de-DE");
    settle();
    ASSERT_TRUE(click(need(settings, "settings-profile")));
    // Three levels: the base label, the settings and the profile page. The wait also covers the
    // transition, so the page has arrived before it is used.
    ASSERT_TRUE(waitFor([&] { return stack.depth() == 3 && !stack.get_transition_running(); }));
    auto* page = dynamic_cast<EntityProfilePage*>(stack.top());
    ASSERT_NE(page, nullptr);
    // The language comes from the choice just made in the settings and not from the session, which
    // still says PT. The login, checked on the next line, stays the same.
    EXPECT_EQ(page->lingua(), "DE");
    EXPECT_EQ(page->session().get("Sessao"), session.get("Sessao"));
    EXPECT_EQ(page->topBar().titleLabel().get_text(), std::string(EntityProfileTexts("DE")["title"]));
    ASSERT_TRUE(waitFor([&] { return !page->state().busy; }));
    // Read after the load has finished, so the last job the server saw is the page's own read.
    EXPECT_EQ(server.lastJob().session, session.get("Sessao"));
    EXPECT_EQ(server.lastJob().action, "Trans.Profile.Read");
    // Back returns to settings.
    ASSERT_TRUE(click(need(*page, "profile-back")));
    ASSERT_TRUE(waitFor([&] { return stack.depth() == 2; }));
}

// ---------------------------------------------------------------- pictures

TEST_F(ProfilePageTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };

    // Editable, a field error, pending and blocked, against the simulator.
    sim::CarrierSim simulator;
    // From here the pages talk to the simulator, until the address is set back to the loopback
    // server further down.
    ApiEndpoint::setAddressesForTests(simulator.serviceAddress(), simulator.testServiceAddress());
    ApiEndpoint::setCurrent(simulator.serviceAddress());
    auto login = TransportService::login(sim::kDemoUser, sim::kDemoPassword);
    // Replaces the fixture's made-up session, since the simulator is asked with a real login.
    session = await(login);
    auto toEnd = [&](EntityProfilePage& page) {
        auto adjustment = findAs<Gtk::ScrolledWindow>(page, "profile-form")->get_vadjustment();
        // GTK limits the value to the upper bound less the page size, so passing the upper bound
        // itself scrolls to the end.
        adjustment->set_value(adjustment->get_upper());
    };
    auto opened = [&](int width, int height) -> EntityProfilePage& {
        auto& page = open(true, width, height);
        // A picture taken during the transition would show the page partly slid in.
        EXPECT_TRUE(waitFor([&] { return !stack_->get_transition_running(); }));
        return page;
    };
    {
        auto& page = opened(900, 1100);
        ASSERT_TRUE(page.editable());
        shoot("profile-editable");
        type(field(page, "c:11:name"), "");
        ASSERT_TRUE(click(need(page, "profile-send")));
        shoot("profile-invalid-field");
        // Puts the required name back as it was, which removes the error. The new extension on the
        // next line is then the change that gets sent.
        type(field(page, "c:11:name"), "Ana Ribeiro");
        type(field(page, "n:11:Tel:extension"), "205");
        ASSERT_TRUE(click(need(page, "profile-send")));
        ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
        // The notice is at the top of the form, so the view goes there before the picture.
        findAs<Gtk::ScrolledWindow>(page, "profile-form")->get_vadjustment()->set_value(0);
        shoot("profile-pending");
        toEnd(page);
        shoot("profile-pending-end");
        // The save above left a request pending in the simulator. The next block needs a profile
        // that can be edited again.
        simulator.resetData();
    }
    {
        // Makes the simulator refuse the save with code 3, which blocks the page as in the state
        // table.
        simulator.setMisbehaviour("Trans.Profile.Save", {.error = "3"});
        auto& page = opened(900, 1100);
        type(field(page, "c:12:name"), "João M. Matos");
        ASSERT_TRUE(click(need(page, "profile-send")));
        ASSERT_TRUE(waitFor([&] { return page.state().blocked; }));
        shoot("profile-blocked");
        toEnd(page);
        shoot("profile-blocked-end");
        simulator.clearMisbehaviours();
    }
    // Read-only (a customer that may not request changes) and busy, from the loopback server.
    ApiEndpoint::setCurrent(server.address());
    answer(profileAnswer(Flags{"0", "1", "0"}));
    {
        opened(900, 1100);
        shoot("profile-read-only");
    }
    answer(profileAnswer(Flags{}));
    {
        auto& page = opened(900, 1100);
        type(field(page, "n:11:Tel:extension"), "205");
        // Set after the page has opened, because opening needs the profile answer. From here on
        // requests stay open.
        hold();
        ASSERT_TRUE(click(need(page, "profile-send")));
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
        // Brings the send button with its progress indicator into the picture.
        toEnd(page);
        shoot("profile-busy");
        server.releaseAll({200, "text/xml; charset=utf-8", errorAnswer("0")});
    }
    // Replaces the hold set above. With that still in force, the load of the next page would never
    // be answered.
    answer(profileAnswer(Flags{}));
    {
        auto& page = opened(900, 1100);
        // The page is opened wide and narrowed afterwards, so the picture shows the layout
        // adapting in place. The wait below lets the new width take effect first.
        window().resize(420, 860);
        ASSERT_TRUE(waitFor([&] { return page.get_allocated_width() == 420; }));
        shoot("profile-compact");
    }
}

}  // namespace
}  // namespace carrimo
