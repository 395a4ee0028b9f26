// The drafts and confirmed requests lists under a real display: which rows
// each mode keeps and how they are labelled and filtered (exact answers from
// a loopback server), the table and card layouts, and continuing and
// cancelling a draft, opening a transport and reading the lists against the
// carrier simulator.
#include <gtkmm.h>

#include "app/api_endpoint.h"
#include "screens/requests/customer_requests_page.h"
#include "screens/kit/page_stack.h"
#include "screens/transport_detail_page.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "texts/request_texts.h"
#include "tests/service/soap_test_server.h"
#include "tests/support/contrast.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using testing::SoapTestServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Turns the pairs into child elements in the order given, so a name that occurs twice is written
// twice. Values go in unescaped: text with & or < in it would break the XML.
std::string requestRecord(const Fields& fields) {
    std::string out = "<Pedido_Linha>";
    for (const auto& [k, v] : fields) out += "<" + k + ">" + v + "</" + k + ">";
    return out + "</Pedido_Linha>";
}

// Builds a whole service answer from the records in list order, followed by Error 0. An empty list
// gives a well-formed answer with no records. The xmlns="" puts the elements inside into no
// namespace.
std::string requestsAnswer(const std::vector<Fields>& rows) {
    std::string inner = "<Resposta xmlns=\"\">";
    for (const auto& r : rows) inner += requestRecord(r);
    return testing::soapAnswer(inner + "<Error>0</Error></Resposta>");
}

// The extra fields are appended after the defaults, not swapped in for them. Record 105 therefore
// carries Nome_Destino twice, first "Cliente Sul" and then "Vigo", and the card test relies on the
// later one being shown.
Fields request(std::string pedido, Fields more) {
    Fields f = {{"Pedido", std::move(pedido)},
                {"Combinado", "7"},
                {"Nome_Origem", "Armazém Norte"},
                {"Nome_Destino", "Cliente Sul"},
                {"Pais_Origem", "pt"},
                {"Pais_Destino", "ES"},
                {"Tipo_Carga_Descricao", "Paletes"},
                {"Quantidade", "24"},
                {"Quantidade_Fretes", "2"},
                {"Data_Origem", "2026-03-02"}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// One of each kind the lists tell apart.
const std::vector<Fields> kRequests = {
    request("101", {}),                                                                      // a draft
    request("102", {{"Marcado", " TRUE "}, {"Agenda", "512"}, {"Guia_Transporte", "XAB-9"}}),  // registered
    request("103", {{"Marcado", "1"}, {"Rejeitado", "1"}}),                                  // in neither list
    request("104", {{"Validado", "1"}}),                                                     // in neither list
    request("105", {{"Marcado", "yes"}, {"Agenda", "abc"}, {"Nome_Destino", "Vigo"}}),      // a draft
    request("106", {{"Marcado", "true"}, {"Agenda", "0"}}),                                  // required
    request("107", {{"Marcado", "1"}, {"Agenda", "-4"}, {"Guia_Transporte", "G-2"}}),       // required
    {{"Pedido", "108"}, {"Combinado", "7"}, {"Quantidade", "3"}, {"Quantidade_Fretes", "1"}},  // a draft without names
};

// shown() holds indexes into rows(), so each one is looked up there to get its number. The result
// keeps the order of shown(), and comparing it with a list checks the order of the rows as well as
// which ones are kept.
std::vector<std::string> shownNumbers(const CustomerRequestsPage& page) {
    std::vector<std::string> out;
    for (auto i : page.shown()) out.push_back(page.rows()[i].get("Pedido"));
    return out;
}

// Fixture for tests with exact answers. serve() has to come before showList(), because the page
// starts reading as soon as it is shown and the endpoint must already lead to the loopback server
// by then.
class CustomerRequestsTest : public GtkTest {
protected:
    // Resets the endpoint addresses, which are shared by the whole program, so that the next test
    // does not inherit those of this test's server. The server itself is freed later, with the
    // fixture's members.
    void TearDown() override {
        GtkTest::TearDown();
        ApiEndpoint::resetForTests();
    }
    // Lingua selects the language of the page. The default PT is why most expected texts here are
    // Portuguese; the language test passes "GB".
    static Session session(std::string lingua = "PT") {
        return Session{{"Sessao", "6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"}, {"Level", "7"}, {"Lingua", lingua}};
    }
    // Each call replaces the server with a new one, so one test can serve two pages in turn. Both
    // endpoint addresses are given the same server, so a request arrives here whichever of the two
    // it is sent to.
    void serve(std::string body) {
        server_ = std::make_unique<SoapTestServer>();
        ApiEndpoint::setAddressesForTests(server_->address(), server_->address());
        server_->reply({200, "text/xml; charset=utf-8", std::move(body), false});
    }
    // Shows a page and returns once its first read has ended, in either Ready or Failed, so tests
    // can look at it straight away. Confirmed is built through ConfirmedHistoryPage, which takes
    // no mode argument. The page is moved into show(), and tests keep only a reference to it.
    CustomerRequestsPage& showList(Session s, RequestsMode mode, int width = 1000, int height = 700) {
        std::unique_ptr<CustomerRequestsPage> page;
        if (mode == RequestsMode::Confirmed)
            page = std::make_unique<ConfirmedHistoryPage>(
                ScreenInputs{.session = std::move(s), .back = [this] { ++backs_; }});
        else
            page = std::make_unique<CustomerRequestsPage>(
                ScreenInputs{.session = std::move(s), .back = [this] { ++backs_; }}, mode);
        auto& shown = show(std::move(page), width, height);
        EXPECT_TRUE(waitFor([&] { return shown.phase() != LoadPhase::Pending; }));
        // The rows are laid out once the list has its width.
        if (shown.phase() == LoadPhase::Ready) {
            // One of the three widgets is enough: the width decides between cards and table, and
            // the empty notice stands in when no row is left. Without this wait, a test could look
            // for a card that has not been built yet. A failed read skips it, as there are no rows
            // to lay out.
            EXPECT_TRUE(waitFor([&] {
                return find(shown, "requests-cards") || find(shown, "requests-table") || find(shown, "requests-empty");
            }));
        }
        settle();
        return shown;
    }
    // Answers the open cancel dialog with its confirm or back button.
    static void answerDialog(bool confirm) {
        // The dialog is looked up outside the page and must be mapped before its buttons are
        // clicked. A failed ASSERT here leaves only this helper, not the calling test, which then
        // goes on to its own checks.
        ASSERT_TRUE(waitFor([] {
            auto* d = findAnywhere("requests-cancel-dialog");
            return d && d->get_mapped();
        }));
        auto& dialog = *findAnywhere("requests-cancel-dialog");
        EXPECT_TRUE(hasText(dialog, "Confirma o cancelamento deste rascunho?"));
        ASSERT_TRUE(click(need(dialog, confirm ? "requests-cancel-dialog-ok" : "requests-cancel-dialog-cancel")));
    }

    // Stays null in the tests that run against the simulator, since they do not call serve().
    std::unique_ptr<SoapTestServer> server_;
    // Counts the calls of the back callback given to the page, so a test can tell one press from
    // none or two.
    int backs_ = 0;
};

// Serves the same eight records to both modes, so each difference between the two lists comes from
// the mode alone. The width of 600 is below the table's 700, which makes the rows cards that can
// be found by their number.
TEST_F(CustomerRequestsTest, EachModeKeepsItsRowsWithTheirLabelsAndActions) {
    serve(requestsAnswer(kRequests));
    auto& drafts = showList(session(), RequestsMode::Drafts, 600);
    ASSERT_EQ(drafts.phase(), LoadPhase::Ready);
    EXPECT_EQ(drafts.topBar().titleLabel().get_text(), "Pesquisa de rascunhos");
    // 101 and 108 have no Marcado at all, and the "yes" of 105 does not count as marked, so all
    // three are drafts. 104 is unmarked too, but its Validado keeps it out.
    EXPECT_EQ(shownNumbers(drafts), (std::vector<std::string>{"101", "105", "108"}));
    EXPECT_FALSE(find(drafts, "requests-os")) << "drafts have no identifier fields";
    auto& draftCard = need(drafts, "requests-card-105");
    EXPECT_TRUE(hasText(draftCard, "Rascunho"));
    EXPECT_TRUE(hasText(draftCard, "Armazém Norte → Vigo"));
    EXPECT_TRUE(hasText(draftCard, "Quantidade: 24 · Número de fretes: 2"));
    EXPECT_TRUE(find(draftCard, "requests-continue-105"));
    EXPECT_TRUE(find(draftCard, "requests-cancel-105"));
    for (const auto& text : texts(need(drafts, "requests-card-108")))
        EXPECT_EQ(text.find("→"), std::string::npos) << "no route without names: " << text;
    EXPECT_EQ(unnamedControls(drafts), std::vector<std::string>{});

    serve(requestsAnswer(kRequests));
    auto& confirmed = showList(session(), RequestsMode::Confirmed, 600);
    EXPECT_EQ(confirmed.topBar().titleLabel().get_text(), "Pedidos confirmados");
    // " TRUE ", "true" and "1" all count as marked, so neither case nor surrounding spaces matter.
    // 103 is marked as well, but its Rejeitado takes it out of the list.
    EXPECT_EQ(shownNumbers(confirmed), (std::vector<std::string>{"102", "106", "107"}));
    // The label depends on Agenda being a positive number: 512 gives "Registado", while 0 and -4
    // give "Requerido". The view button follows the same rule, as only a registered request has a
    // transport to open.
    EXPECT_TRUE(hasText(need(confirmed, "requests-card-102"), "Registado"));
    EXPECT_TRUE(hasText(need(confirmed, "requests-card-106"), "Requerido"));
    EXPECT_TRUE(hasText(need(confirmed, "requests-card-107"), "Requerido"));
    EXPECT_TRUE(find(confirmed, "requests-view-102"));
    EXPECT_FALSE(find(confirmed, "requests-view-106"));
    EXPECT_FALSE(find(confirmed, "requests-view-107"));
    EXPECT_FALSE(find(confirmed, "requests-cancel-106"));
    EXPECT_FALSE(find(confirmed, "requests-continue-106"));
    // rows() keeps the records that the mode leaves out, so index 3 is 104, the fourth record of
    // the answer, even though shown() does not list it.
    EXPECT_EQ(confirmed.status(confirmed.rows().at(3)), "Registado")
        << "validated only: registered, though in neither list";
    EXPECT_EQ(unnamedControls(confirmed), std::vector<std::string>{});
}

// Back, refresh and export speak the session's language, and follow it when it changes.
TEST_F(CustomerRequestsTest, TheAppBarActionsFollowAnotherLanguage) {
    serve(requestsAnswer(kRequests));
    auto& drafts = showList(session(), RequestsMode::Drafts, 600);
    ASSERT_EQ(drafts.phase(), LoadPhase::Ready);
    // The reference is taken before the language changes and read again afterwards, so the same
    // button has to stay alive and be relabelled. Rebuilding the bar on a new session would leave
    // this reference dangling.
    auto& exportButton = need(drafts, "drafts-export");
    EXPECT_EQ(exportButton.get_tooltip_text(), "Exportar para CSV");
    drafts.setSession(session("GB"));
    ASSERT_TRUE(waitFor([&] { return drafts.phase() == LoadPhase::Ready; }));
    EXPECT_EQ(exportButton.get_tooltip_text(), "Export to CSV");
    // The accessible name is checked apart from the tooltip, because assistive technology reads
    // the name and it could stay in the old language while the tooltip changes.
    EXPECT_EQ(exportButton.get_accessible()->get_name(), "Export to CSV");
    EXPECT_EQ(need(drafts, "requests-back").get_tooltip_text(), std::string(RequestTexts("GB")["back"]));
    EXPECT_EQ(need(drafts, "requests-refresh").get_tooltip_text(), std::string(RequestTexts("GB")["refresh"]));
}

// Each field is emptied before the next one is typed in, so every match comes from a single
// filter. The filters work on the rows already read.
TEST_F(CustomerRequestsTest, SearchOsAndGuideFilterAtOnceAndClearEmptiesThem) {
    serve(requestsAnswer(kRequests));
    auto& page = showList(session(), RequestsMode::Confirmed);
    auto& os = need(page, "requests-os");
    auto& guide = need(page, "requests-guide");
    auto& search = need(page, "requests-search");
    // Labelled "search"; the price list's hint names what that list searches, not this one.
    EXPECT_EQ(accessibleNameOf(search), "Pesquisar");
    EXPECT_EQ(std::string(dynamic_cast<Gtk::Entry&>(search).get_placeholder_text()), "");

    // The "#" and the space are ignored and the digits may match anywhere in the number: "12" is
    // found in Agenda 512 of request 102. The 0 of 106 and the -4 of 107 do not contain it.
    type(os, "# 12");
    EXPECT_EQ(shownNumbers(page), std::vector<std::string>{"102"});
    type(os, "");
    // Matches "XAB-9" of request 102, so the guide filter ignores case and accepts a part of the
    // text.
    type(guide, "ab");
    EXPECT_EQ(shownNumbers(page), std::vector<std::string>{"102"});
    type(guide, "");
    // The spaces around the text are dropped before matching; what is left equals the guide of
    // request 107.
    type(search, "  G-2 ");
    EXPECT_EQ(shownNumbers(page), std::vector<std::string>{"107"});
    // The number of requests is noted before the click, so that only a read started by the button
    // could change it.
    const auto before = server_->requests.size();
    ASSERT_TRUE(click(need(page, "requests-search-button")));
    EXPECT_EQ(shownNumbers(page), std::vector<std::string>{"107"});
    EXPECT_EQ(server_->requests.size(), before) << "searching reads nothing";

    type(search, "nada disto");
    settle();
    EXPECT_TRUE(page.shown().empty());
    EXPECT_TRUE(hasText(need(page, "requests-empty"), "Sem dados"));

    // Fills a second field while the search still holds text that matches nothing. Clear has to
    // empty both, since either one left over would keep rows out of the full list expected below.
    type(os, "512");
    ASSERT_TRUE(click(need(page, "requests-clear")));
    for (auto* field : {&os, &guide, &search}) EXPECT_EQ(dynamic_cast<Gtk::Entry*>(field)->get_text(), "");
    EXPECT_EQ(shownNumbers(page), (std::vector<std::string>{"102", "106", "107"}));
}

struct LayoutCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits only.
    std::string name;
    RequestsMode mode;
    int width;  // the width the list is given
    // The layout expected at that width: true for the table, false for the cards.
    bool table;
};

// Adds the width cases to the fixture, so the layout test can use serve() and showList() like the
// others.
class RequestsLayoutTest : public CustomerRequestsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RequestsLayoutTest, TableFrom700ElseCards) {
    const auto& c = GetParam();
    serve(requestsAnswer(kRequests));
    auto& page = showList(session(), c.mode, 1000);
    auto& list = need(page, "requests-list");
    // A widget without its allocation yet reports a width of about one pixel, and measuring then
    // would give a wrong difference below.
    ASSERT_TRUE(waitFor([&] { return list.get_allocated_width() > 100; }));
    // The pixels the window needs beyond the list itself. If the window is 1000 wide and the list
    // 960, this is 40, and a list of 699 needs a window of 739.
    const int around = window().get_allocated_width() - list.get_allocated_width();
    window().resize(c.width + around, 700);
    // A resize takes effect only when the main loop runs, so the width is waited for. It must be
    // exact, because the cases on the two sides of the limit are a single pixel apart.
    ASSERT_TRUE(waitFor([&] { return list.get_allocated_width() == c.width; })) << list.get_allocated_width();
    settle();
    EXPECT_EQ(page.asTable(), c.table);
    Gtk::Widget* table = find(page, "requests-table");
    Gtk::Widget* cards = find(page, "requests-cards");
    // A layout that is not in use may be absent or merely hidden; both count as not shown, which
    // is why the pointer and the visibility are tested together.
    EXPECT_EQ(table && isShown(*table), c.table);
    EXPECT_EQ(cards && isShown(*cards), !c.table);
    if (c.table) {
        auto& data = *dynamic_cast<DataTable*>(table);
        std::vector<std::string> titles;
        for (const auto& column : data.columns()) titles.push_back(column.title);
        const std::vector<std::string> first{"#", "Origem", "Destino", "Tipo de carga", "Quantidade",
                                             "Guia de transporte", "Estado"};
        // Only the first seven titles are compared, so a column that follows them does not affect
        // this check. The range needs at least seven columns to exist.
        EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 7), first);
        EXPECT_EQ(data.shownCount(), page.shown().size());
        // A column's text function takes an index into rows(), not a position in the table. For
        // the confirmed list the first shown index is 1, which gives "#102"; for the drafts it is
        // 0, which gives "#101".
        EXPECT_EQ(data.columns()[0].text(page.shown()[0]), "#" + page.rows()[page.shown()[0]].get("Pedido"));
        EXPECT_EQ(data.columns()[1].kind, c.mode == RequestsMode::Confirmed ? CellKind::Place : CellKind::Text);
    } else {
        // The status chips (the labels with a background of their own, on a
        // white card) are readable: 4.5:1.
        int chips = 0;
        forEachWidget(*cards, [&](Gtk::Widget& w) {
            auto* label = dynamic_cast<Gtk::Label*>(&w);
            if (!label) return;
            // GTK hands back a newly allocated colour here, which the caller has to free.
            GdkRGBA* tint = nullptr;
            gtk_style_context_get(label->get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                                  GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &tint, nullptr);
            // Copied out because it is needed once more after the colour has been freed. The lines
            // below lay the tint over white: a channel of 0.2 at alpha 0.25 becomes 0.05 + 0.75 =
            // 0.80, the shade the eye compares with the text.
            const double alpha = tint->alpha;
            const test::Rgb background{tint->red * alpha + 1 - alpha, tint->green * alpha + 1 - alpha,
                                       tint->blue * alpha + 1 - alpha};
            gdk_rgba_free(tint);
            // A label with a fully transparent background is ordinary card text, not a chip, and
            // is left out of the count.
            if (alpha == 0) return;
            const Gdk::RGBA text = label->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
            ++chips;
            EXPECT_GE(test::contrast({text.get_red(), text.get_green(), text.get_blue()}, background), 4.5)
                << label->get_text();
        });
        // Guards the check itself: if no label had a background, the contrast would never be
        // measured and the test would pass without proof.
        EXPECT_GT(chips, 0);
    }
}

// Takes both modes one pixel below the limit and exactly on it, so that 700 itself is shown to
// belong to the table. The function at the end names each test after its case instead of its
// index.
INSTANTIATE_TEST_SUITE_P(
    Widths, RequestsLayoutTest,
    ::testing::Values(LayoutCase{"DraftCards699", RequestsMode::Drafts, 699, false},
                      LayoutCase{"DraftTable700", RequestsMode::Drafts, 700, true},
                      LayoutCase{"ConfirmedCards699", RequestsMode::Confirmed, 699, false},
                      LayoutCase{"ConfirmedTable700", RequestsMode::Confirmed, 700, true}),
    [](const auto& info) { return info.param.name; });

// Follows the page from a failed read to a good one. Neither of the first two bodies is a SOAP
// answer, so no rows can come from them.
TEST_F(CustomerRequestsTest, AReadFailureShowsItsTextAndTheFieldsStayUsable) {
    serve("<html>down</html>");
    server_->reply({500, "text/html", "<html>down</html>", false});
    auto& page = showList(session(), RequestsMode::Confirmed);
    EXPECT_EQ(page.phase(), LoadPhase::Failed);
    EXPECT_TRUE(hasText(page, "Não foi possível consultar os preços combinados. Tente novamente."));
    EXPECT_TRUE(need(page, "requests-os").is_sensitive());
    // Typing while there are no rows to filter must do no harm, and the text is still in the field
    // when the refresh brings rows in.
    type(need(page, "requests-search"), "x");
    server_->reply({200, "text/xml; charset=utf-8", requestsAnswer(kRequests), false});
    ASSERT_TRUE(click(need(page, "requests-refresh")));
    // The phase was Failed before the click, so reaching Ready proves that the refresh really read
    // again.
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
    EXPECT_EQ(server_->lastJob().action, "Trans.Client.Requests");
    ASSERT_TRUE(click(need(page, "requests-back")));
    EXPECT_EQ(backs_, 1);
}

// A cancel answer must repeat the number character for character.
TEST_F(CustomerRequestsTest, ACancelAnswerWithAnotherNumberTextIsAFailureAndTheDraftStays) {
    serve(requestsAnswer({request("123", {})}));
    auto& page = showList(session(), RequestsMode::Drafts, 600);
    ASSERT_EQ(shownNumbers(page), std::vector<std::string>{"123"});
    // "0123" equals 123 as a number and the answer reports Error 0, so only a comparison of the
    // texts can reject it. The reply is set after the list has loaded, which leaves it for the
    // cancel request.
    server_->reply({200, "text/xml; charset=utf-8",
                    testing::soapAnswer("<Resposta xmlns=\"\"><Pedido>0123</Pedido><Error>0</Error></Resposta>"), false});
    ASSERT_TRUE(click(need(page, "requests-cancel-123")));
    answerDialog(true);
    ASSERT_TRUE(waitFor([&] { return page.notice().shown(); }));
    EXPECT_EQ(page.notice().text(), "Não foi possível guardar o pedido. Tente novamente.");
    // The cancel is still the last request the server received, so no new read of the list
    // followed it.
    EXPECT_EQ(server_->lastJob().action, "Trans.Client.Cancel");
    EXPECT_EQ(page.phase(), LoadPhase::Ready) << "no reload";
    EXPECT_EQ(shownNumbers(page), std::vector<std::string>{"123"});
    // A failed cancel must also end the busy state and leave the button usable, or the user could
    // not try again.
    EXPECT_FALSE(page.busy());
    EXPECT_TRUE(need(page, "requests-cancel-123").is_sensitive());
}

// ---------------------------------------------------------------- against the simulator

class RequestsSimTest : public CustomerRequestsTest {
protected:
    // Signs in to a simulator of its own for each test. The addresses are set before the login
    // because the login itself goes through the endpoint.
    void SetUp() override {
        CustomerRequestsTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // simulator would be started and the login tried in a test that is not going to run.
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        signedIn_ = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    }
    // The simulator goes last, once the base has cleaned up and the endpoint no longer holds its
    // addresses.
    void TearDown() override {
        CustomerRequestsTest::TearDown();
        sim_.reset();
    }
    std::unique_ptr<sim::CarrierSim> sim_;
    Session signedIn_;
};

TEST_F(RequestsSimTest, CancellingADraftAsksFirstThenRemovesIt) {
    auto& page = showList(signedIn_, RequestsMode::Drafts, 600);
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    // Two drafts are needed: the first is cancelled for good, and the second is the one whose
    // cancel is refused.
    ASSERT_GE(page.shown().size(), 2u);
    // Kept as a copy, since the rows are replaced when the list reads again after the cancel.
    const std::string first = page.rows()[page.shown()[0]].get("Pedido");

    // Going back in the dialog sends nothing.
    ASSERT_TRUE(click(need(page, "requests-cancel-" + first)));
    answerDialog(false);
    settle();
    EXPECT_EQ(sim_->requestCount("Trans.Client.Cancel"), 0u);
    EXPECT_FALSE(page.notice().shown());

    ASSERT_TRUE(click(need(page, "requests-cancel-" + first)));
    answerDialog(true);
    ASSERT_TRUE(waitFor([&] { return page.notice().shown(); }));
    EXPECT_EQ(page.notice().text(), "Rascunho cancelado.");
    // Ready alone is not enough, as the page may still be Ready from before the reload; the
    // missing card shows that the new rows are in place.
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready && !find(page, "requests-card-" + first); }));
    EXPECT_EQ(sim_->requestCount("Trans.Client.Cancel"), 1u);
    EXPECT_FALSE(page.busy());

    // A service that refuses: the message, and the draft stays.
    const std::string second = page.rows()[page.shown()[0]].get("Pedido");
    sim_->setMisbehaviour("Trans.Client.Cancel", sim::Misbehaviour{.fault = "Servidor em manutenção"});
    // Removes the earlier success notice. If it were still up, the next wait for a notice would
    // end at once and the test would compare the old text.
    page.notice().dismiss();
    ASSERT_TRUE(waitFor([&] { return find(page, "requests-cancel-" + second) != nullptr; }));
    ASSERT_TRUE(click(need(page, "requests-cancel-" + second)));
    answerDialog(true);
    ASSERT_TRUE(waitFor([&] { return page.notice().shown(); }));
    EXPECT_EQ(page.notice().text(), "Não foi possível guardar o pedido. Tente novamente.");
    EXPECT_TRUE(find(page, "requests-card-" + second));
}

// A widget of another type gives a marker text instead of a null pointer, so the comparison fails
// with a readable message rather than a crash.
std::string entryText(Gtk::Widget& root, const std::string& key) {
    auto* entry = dynamic_cast<Gtk::Entry*>(&need(root, key));
    return entry ? std::string(entry->get_text()) : std::string("<not an entry>");
}

// A draft opens in the request form on a page of its own, filled from its
// row; saving there updates that same draft, and the list reads again each
// time the page closes.
TEST_F(RequestsSimTest, ContinuingADraftOpensItsFormOnTopAndTheListReadsAgainWhenItCloses) {
    auto& stack = show(std::make_unique<PageStack>(), 600, 800);
    auto owned = std::make_unique<CustomerRequestsPage>(ScreenInputs{.session = signedIn_}, RequestsMode::Drafts);
    auto& list = *owned;
    stack.push(std::move(owned));
    ASSERT_TRUE(waitFor([&] { return list.phase() == LoadPhase::Ready && find(list, "requests-cards"); }));
    std::optional<Row> draft;
    // Takes the first draft that has a transport document, so that the form's guide field is
    // compared with real text. The row is copied, because it is still compared with the page after
    // the list has read again.
    for (auto i : list.shown())
        if (!draft && !list.rows()[i].get("Guia_Transporte").empty()) draft = list.rows()[i];
    ASSERT_TRUE(draft) << "the simulator keeps a draft with a transport document";
    const std::string pedido = draft->get("Pedido");

    // The form is on top of the stack as soon as the click returns. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value. The stack owns the page, so the reference
    // is for use only while the page is open.
    auto open = [&]() -> ContinueDraftPage& {
        EXPECT_TRUE(click(need(list, "requests-continue-" + pedido)));
        auto* page = dynamic_cast<ContinueDraftPage*>(stack.top());
        EXPECT_NE(page, nullptr);
        settle();
        return *page;
    };
    auto reads = [&] { return sim_->requestCount("Trans.Client.Requests"); };

    ContinueDraftPage& first = open();
    EXPECT_EQ(first.topBar().titleLabel().get_text(), "Continuar #" + pedido);
    EXPECT_TRUE(hasText(need(first, "request-header"),
                        "Preço combinado #" + draft->get("Combinado") + " · " + draft->get("Preco") + " €"));
    EXPECT_TRUE(hasText(need(first, "request-header"), draft->get("Tipo_Carga_Descricao")));
    EXPECT_EQ(entryText(first, "request-quantity"), draft->get("Quantidade"));
    EXPECT_EQ(entryText(first, "request-freights"), draft->get("Quantidade_Fretes"));
    EXPECT_EQ(entryText(first, "request-origin-name"), draft->get("Nome_Origem"));
    EXPECT_EQ(entryText(first, "request-destination-name"), draft->get("Nome_Destino"));
    EXPECT_EQ(entryText(first, "request-guide"), draft->get("Guia_Transporte"));
    EXPECT_TRUE(hasText(need(first, "request-date"), draft->get("Data_Origem")));
    EXPECT_EQ(unnamedControls(first), std::vector<std::string>{});

    // Back without saving: the page goes and the list reads again.
    auto before = reads();
    ASSERT_TRUE(click(need(first, "continue-back")));
    EXPECT_EQ(stack.top(), &list);
    // The count must rise by exactly one, so a second read would also be noticed. Ready is needed
    // besides, because the request is counted before its rows have reached the list.
    ASSERT_TRUE(waitFor([&] { return reads() == before + 1 && list.phase() == LoadPhase::Ready; }));

    // Saved as a draft again: the same draft changes, none is added.
    ASSERT_TRUE(waitFor([&] { return find(list, "requests-continue-" + pedido) != nullptr; }));
    const auto drafts = list.shown().size();
    ContinueDraftPage& second = open();
    type(need(second, "request-freights"), "3");
    ASSERT_TRUE(click(need(second, "request-draft")));
    ASSERT_TRUE(waitFor([&] { return second.form().state().saved(); }));
    EXPECT_TRUE(hasText(need(second, "request-message"), "Rascunho #" + pedido + " guardado."));
    // One update and no save of a new request: together with the unchanged number of rows further
    // down, this shows that the draft was changed in place.
    EXPECT_EQ(sim_->requestCount("Trans.Client.Update"), 1u);
    EXPECT_EQ(sim_->requestCount("Trans.CustomerRequest.Save"), 0u);
    before = reads();
    // This is the form's own back button, while the first visit was closed from the bar; both ways
    // have to make the list read again.
    ASSERT_TRUE(click(need(second, "request-back")));
    EXPECT_EQ(stack.top(), &list);
    ASSERT_TRUE(waitFor([&] { return reads() == before + 1 && list.phase() == LoadPhase::Ready; }));
    ASSERT_TRUE(waitFor([&] { return find(list, "requests-card-" + pedido) != nullptr; }));
    EXPECT_EQ(list.shown().size(), drafts);
    EXPECT_TRUE(hasText(need(list, "requests-card-" + pedido),
                        "Quantidade: " + draft->get("Quantidade") + " · Número de fretes: 3"));
}

// The table's last column, under a blank heading, holds both draft buttons;
// both are reachable by keyboard: Right reaches the first (continue), Space
// presses it, Right moves to the next button (cancel). Space on a cell
// without a button presses none of them.
TEST_F(RequestsSimTest, TheTablesDraftButtonsWorkByKeyboard) {
    auto& stack = show(std::make_unique<PageStack>(), 1100, 700);
    auto owned = std::make_unique<CustomerRequestsPage>(ScreenInputs{.session = signedIn_}, RequestsMode::Drafts);
    auto& list = *owned;
    stack.push(std::move(owned));
    ASSERT_TRUE(waitFor([&] { return list.phase() == LoadPhase::Ready && list.asTable(); }));
    auto* table = findAs<DataTable>(list, "requests-table");
    ASSERT_TRUE(table);
    std::vector<std::string> headings;
    for (auto* column : table->view().get_columns()) headings.push_back(column->get_title());
    EXPECT_EQ(headings, (std::vector<std::string>{"#", "Origem", "Destino", "Tipo de carga", "Quantidade",
                                                  "Guia de transporte", "Estado", ""}));
    const std::string first = list.rows()[list.shown().front()].get("Pedido");
    auto cursorOnFirstRow = [&] {
        table->view().grab_focus();
        table->view().set_cursor(Gtk::TreeModel::Path("0"));
        settle();
    };

    // The column of the keyboard cursor, or null when the view has none.
    auto focusedColumn = [&] {
        Gtk::TreeModel::Path path;
        Gtk::TreeViewColumn* column = nullptr;
        table->view().get_cursor(path, column);
        return column;
    };

    cursorOnFirstRow();
    ASSERT_TRUE(sendKey(table->view(), GDK_KEY_space));
    settle();
    EXPECT_EQ(stack.top(), &list);
    Gtk::TreeViewColumn* actions = table->view().get_column(int(table->view().get_n_columns()) - 1);
    // Stops as soon as the last column has the focus, because one more Right would move on to the
    // cancel button. The bound on the presses ends the loop even if that column is never reached.
    for (std::size_t i = 0; i < table->view().get_n_columns() && focusedColumn() != actions; ++i)
        sendKey(table->view(), GDK_KEY_Right);
    ASSERT_EQ(focusedColumn(), actions);
    ASSERT_TRUE(sendKey(table->view(), GDK_KEY_space));
    auto* page = dynamic_cast<ContinueDraftPage*>(stack.top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->number(), first);
    // The platform back closes the page, and the list reads again as after its own back.
    const auto reads = sim_->requestCount("Trans.Client.Requests");
    ASSERT_TRUE(sendKey(*page, GDK_KEY_Escape));
    EXPECT_EQ(stack.top(), &list);
    ASSERT_TRUE(waitFor([&] {
        return sim_->requestCount("Trans.Client.Requests") == reads + 1 && list.phase() == LoadPhase::Ready &&
               find(list, "requests-table");
    }));

    // Looked up again, so the test does not depend on the old table surviving the reload.
    table = findAs<DataTable>(list, "requests-table");
    cursorOnFirstRow();
    // To the last column (continue), then to its second button.
    for (std::size_t i = 0; i < table->view().get_n_columns(); ++i) sendKey(table->view(), GDK_KEY_Right);
    ASSERT_TRUE(sendKey(table->view(), GDK_KEY_space));
    // The dialog appearing at all proves that Space pressed cancel and not continue; going back
    // then leaves the draft alone.
    answerDialog(false);
    settle();
    EXPECT_EQ(stack.top(), &list);
    EXPECT_EQ(sim_->requestCount("Trans.Client.Cancel"), 0u);
}

TEST_F(RequestsSimTest, ARegisteredRequestOpensItsTransportOnTop) {
    auto stack = std::make_unique<PageStack>();
    auto& s = show(std::move(stack), 1000, 700);
    auto page = std::make_unique<ConfirmedHistoryPage>(ScreenInputs{.session = signedIn_});
    auto& list = *page;
    s.push(std::move(page));
    ASSERT_TRUE(waitFor([&] { return list.phase() == LoadPhase::Ready; }));
    std::optional<std::size_t> registered;
    // Picks the first shown request with a positive Agenda, the same condition that gives a card
    // its view button. An optional index is used because 0 is a valid row.
    for (auto i : list.shown())
        if (agendaNumber(list.rows()[i]) > 0 && !registered) registered = i;
    ASSERT_TRUE(registered);
    list.view(*registered);
    auto* detail = dynamic_cast<TransportDetailPage*>(s.top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->agenda(), list.rows()[*registered].get("Agenda"));
    // The number is known as soon as the page opens, but its data has to be read from the
    // simulator first.
    ASSERT_TRUE(waitFor([&] { return detail->phase() == LoadPhase::Ready; }));
    s.back();
    settle();
    EXPECT_EQ(s.top(), &list);
}

// Makes pictures rather than checks and is skipped unless the variable names a folder to save them
// in.
TEST_F(RequestsSimTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };
    auto& drafts = showList(signedIn_, RequestsMode::Drafts, 1100, 700);
    ASSERT_TRUE(waitFor([&] { return drafts.asTable(); }));
    shoot("requests-drafts");
    window().resize(420, 860);
    // Waits for the layout to switch and for the cards to exist, so the picture does not show a
    // state in between.
    ASSERT_TRUE(waitFor([&] { return !drafts.asTable() && find(drafts, "requests-cards"); }));
    shoot("requests-drafts-narrow");
    auto& confirmed = showList(signedIn_, RequestsMode::Confirmed, 1100, 700);
    // The window was last set to 420 wide, so it is widened again before waiting for the table.
    window().resize(1100, 700);
    ASSERT_TRUE(waitFor([&] { return confirmed.asTable(); }));
    shoot("requests-confirmed");
    window().resize(420, 860);
    ASSERT_TRUE(waitFor([&] { return !confirmed.asTable() && find(confirmed, "requests-cards"); }));
    shoot("requests-confirmed-narrow");

    // A draft continued on its own page, wide and narrow.
    auto& stack = show(std::make_unique<PageStack>(), 1100, 700);
    window().resize(1100, 700);
    auto owned = std::make_unique<CustomerRequestsPage>(ScreenInputs{.session = signedIn_}, RequestsMode::Drafts);
    auto& list = *owned;
    stack.push(std::move(owned));
    ASSERT_TRUE(waitFor([&] { return list.phase() == LoadPhase::Ready && list.asTable(); }));
    ASSERT_FALSE(list.shown().empty());
    ASSERT_TRUE(list.continueDraft(list.shown().front()));
    // A picture taken while the stack is still moving would show parts of both pages.
    ASSERT_TRUE(waitFor([&] { return !stack.get_transition_running(); }));
    settle();
    shoot("requests-continue");
    window().resize(420, 860);
    // The form has no table or cards to wait for, so the stack's own width tells when the resize
    // has arrived.
    ASSERT_TRUE(waitFor([&] { return stack.get_allocated_width() == 420; }, std::chrono::seconds(3)));
    settle();
    shoot("requests-continue-narrow");
}

}  // namespace
}  // namespace carrimo
