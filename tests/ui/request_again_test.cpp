// "Request again" under a real display, from the three places that offer it
// (a transport's detail, a confirmed request, a draft) against the carrier
// simulator: the form opens on the lane's agreed price filled from the
// earlier request and nothing is sent; several prices give a short list to
// pick from and none a message (exact answers from a loopback server).
#include <gtkmm.h>

#include "app/api_endpoint.h"
#include "screens/kit/page_stack.h"
#include "screens/requests/customer_requests_page.h"
#include "screens/requests/request_again_page.h"
#include "screens/transport_detail_page.h"
#include "services/client_service.h"
#include "services/csv_export.h"
#include "services/request_again_rules.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"
#include "tests/support/soap_text.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using testing::SoapTestServer;

std::string entryText(Gtk::Widget& root, const std::string& key) {
    auto* entry = dynamic_cast<Gtk::Entry*>(&need(root, key));
    return entry ? std::string(entry->get_text()) : std::string("<not an entry>");
}

std::string iso(std::chrono::sys_days d) { return dateText(std::chrono::year_month_day(d)); }

class RequestAgainSimTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        signedIn_ = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        prices_ = await(TransportService::combined(signedIn_));
    }
    void TearDown() override {
        GtkTest::TearDown();
        sim_.reset();
        ApiEndpoint::resetForTests();
    }
    std::size_t lanePriceCount(const Row& row) const { return lanePrices(prices_, laneOf(row)).size(); }
    unsigned sent() const {
        return sim_->requestCount("Trans.CustomerRequest.Save") + sim_->requestCount("Trans.Client.Update");
    }
    // The page "request-again" opened on top of the stack, once its form shows.
    RequestAgainPage& againPage(PageStack& stack) {
        auto* page = dynamic_cast<RequestAgainPage*>(stack.top());
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(page && waitFor([&] { return page->phase() == LoadPhase::Ready; }));
        EXPECT_TRUE(page && page->form());
        settle();
        return *page;
    }
    // The form holds the lane's one price and the earlier request's values.
    void expectFilledFrom(RequestAgainPage& page, const Row& earlier, const std::string& quantity,
                          const std::string& freights) {
        const auto matches = lanePrices(prices_, laneOf(earlier));
        ASSERT_EQ(matches.size(), 1u);
        const CombinedPrice& price = prices_[matches.front()];
        EXPECT_TRUE(hasText(need(page, "request-header"), "Preço combinado #" + price.number + " · " + price.price));
        EXPECT_EQ(entryText(page, "request-quantity"), quantity);
        EXPECT_EQ(entryText(page, "request-freights"), freights);
        EXPECT_EQ(entryText(page, "request-origin-name"), earlier.get("Nome_Origem"));
        EXPECT_EQ(entryText(page, "request-destination-name"), earlier.get("Nome_Destino"));
        EXPECT_EQ(entryText(page, "request-origin-phone"),
                  earlier.get("Telefone_Origem").empty() ? earlier.get("Telemovel_Origem") : earlier.get("Telefone_Origem"));
        EXPECT_EQ(entryText(page, "request-destination-phone"),
                  earlier.get("Telefone_Destino").empty() ? earlier.get("Telemovel_Destino")
                                                          : earlier.get("Telefone_Destino"));
        EXPECT_EQ(entryText(page, "request-guide"), "");
        EXPECT_TRUE(hasText(need(page, "request-date"), dateText(nextWorkingDay(localToday()))));
        EXPECT_TRUE(isShown(need(page, "request-draft")));
        EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
        EXPECT_EQ(sent(), 0u) << "nothing goes out before the user saves";
    }
    // A listed request of a mode whose lane has exactly one agreed price.
    std::optional<Row> requestWithOnePrice(RequestsMode mode) {
        for (const Row& row : await(ClientService(signedIn_).requests()))
            if (inMode(row, mode) && lanePriceCount(row) == 1) return row;
        return std::nullopt;
    }

    std::unique_ptr<sim::CarrierSim> sim_;
    Session signedIn_;
    std::vector<CombinedPrice> prices_;
};

TEST_F(RequestAgainSimTest, FromATransportsDetailTheFormTakesItsContactsPhonesAndQuantity) {
    const ClientService client(signedIn_);
    const auto today = sim_->today();
    std::optional<Row> detail;
    for (const auto& row : await(client.history(iso(today - std::chrono::days(200)), iso(today + std::chrono::days(30)))))
        if (!detail && lanePriceCount(row) == 1) {
            Row full = await(client.detail(row.get("Agenda")));
            if (!full.get("Telefone_Destino").empty()) detail = full;
        }
    ASSERT_TRUE(detail) << "the simulator has a transport on a lane with one agreed price";

    auto& stack = show(std::make_unique<PageStack>(), 900, 900);
    auto* transport = static_cast<TransportDetailPage*>(&dynamic_cast<TransportDetailPage&>(
        stack.push(std::make_unique<TransportDetailPage>(signedIn_, detail->get("Agenda")))));
    ASSERT_TRUE(waitFor([&] { return transport->phase() == LoadPhase::Ready; }));
    auto& button = need(*transport, "request-again");
    EXPECT_EQ(accessibleNameOf(button), "Pedir de novo");
    ASSERT_TRUE(click(button));
    RequestAgainPage& page = againPage(stack);
    EXPECT_EQ(page.topBar().titleLabel().get_text(), "Pedir de novo #" + detail->get("Agenda"));
    expectFilledFrom(page, *detail, carriedQuantity(detail->get("Quantidade")), "1");
    EXPECT_FALSE(carriedQuantity(detail->get("Quantidade")).empty()) << detail->get("Quantidade");

    // Its back arrow returns to the transport; still nothing was sent.
    ASSERT_TRUE(click(need(page, "request-again-back")));
    settle();
    EXPECT_EQ(stack.top(), transport);
    EXPECT_EQ(sent(), 0u);
}

// From the confirmed list and from the drafts list: the row's own button.
class RequestAgainFromListTest : public RequestAgainSimTest, public ::testing::WithParamInterface<RequestsMode> {};

TEST_P(RequestAgainFromListTest, TheRowsButtonOpensTheFormFilledFromTheRequest) {
    const RequestsMode mode = GetParam();
    const auto earlier = requestWithOnePrice(mode);
    ASSERT_TRUE(earlier) << "the simulator has such a request";
    const std::string pedido = earlier->get("Pedido");

    auto& stack = show(std::make_unique<PageStack>(), 600, 900);
    auto owned = std::make_unique<CustomerRequestsPage>(ScreenInputs{.session = signedIn_}, mode);
    auto& list = *owned;
    stack.push(std::move(owned));
    ASSERT_TRUE(waitFor([&] { return list.phase() == LoadPhase::Ready && find(list, "requests-cards"); }));
    settle();
    // Every listed row offers it under its name.
    for (std::size_t i : list.shown())
        EXPECT_EQ(accessibleNameOf(need(list, "request-again-" + list.rows()[i].get("Pedido"))), "Pedir de novo");
    ASSERT_TRUE(click(need(list, "request-again-" + pedido)));
    RequestAgainPage& page = againPage(stack);
    EXPECT_EQ(page.topBar().titleLabel().get_text(), "Pedir de novo #" + pedido);
    expectFilledFrom(page, *earlier, earlier->get("Quantidade"), earlier->get("Quantidade_Fretes"));

    // Saved as a draft: one new request on the matched price, the earlier one untouched.
    ASSERT_TRUE(click(need(page, "request-draft")));
    ASSERT_TRUE(waitFor([&] { return page.form()->state().saved(); }));
    EXPECT_EQ(sim_->requestCount("Trans.CustomerRequest.Save"), 1u);
    EXPECT_EQ(sim_->requestCount("Trans.Client.Update"), 0u);
    const auto after = await(ClientService(signedIn_).requests());
    std::size_t same = 0;
    for (const Row& row : after)
        if (isDraft(row) && row.get("Combinado") == prices_[lanePrices(prices_, laneOf(*earlier)).front()].number &&
            row.get("Quantidade") == earlier->get("Quantidade") && row.get("Nome_Origem") == earlier->get("Nome_Origem"))
            ++same;
    EXPECT_GE(same, 1u);

    // "Rascunho #N guardado.": the new draft's number.
    const std::string message = page.form()->state().message();
    const auto hash = message.find('#');
    ASSERT_NE(hash, std::string::npos) << message;
    const std::string saved = message.substr(hash + 1, message.find(' ', hash) - hash - 1);

    // Back on the list, it reads again: the drafts list then holds the new draft.
    const auto reads = sim_->requestCount("Trans.Client.Requests");
    ASSERT_TRUE(click(need(page, "request-back")));
    EXPECT_EQ(stack.top(), &list);
    ASSERT_TRUE(waitFor([&] {
        return sim_->requestCount("Trans.Client.Requests") == reads + 1 && list.phase() == LoadPhase::Ready;
    }));
    bool listed = false;
    for (std::size_t i : list.shown()) listed = listed || list.rows()[i].get("Pedido") == saved;
    EXPECT_EQ(listed, mode == RequestsMode::Drafts) << saved;
}

INSTANTIATE_TEST_SUITE_P(Lists, RequestAgainFromListTest,
                         ::testing::Values(RequestsMode::Confirmed, RequestsMode::Drafts),
                         [](const auto& info) { return info.param == RequestsMode::Drafts ? "Draft" : "Confirmed"; });

// ------------------------------------------------ several prices, or none (exact answers)

class RequestAgainAnswersTest : public GtkTest {
protected:
    void TearDown() override {
        GtkTest::TearDown();
        ApiEndpoint::resetForTests();
    }
    void serve(const std::string& records) {
        server_ = std::make_unique<SoapTestServer>();
        ApiEndpoint::setAddressesForTests(server_->address(), server_->address());
        server_->reply({200, "text/xml; charset=utf-8", testing::soapAnswer("<Lista>" + records + "</Lista>"), false});
    }
    static std::string price(const std::string& n, const std::string& from, const std::string& to,
                             const std::string& cargo) {
        return "<Preco_Combinado><Combinado>" + n + "</Combinado><Cidade_Origem>" + from +
               "</Cidade_Origem><Cidade_Destino>" + to + "</Cidade_Destino><Tipo_Carga_Descricao>" + cargo +
               "</Tipo_Carga_Descricao><Preco>900</Preco><Quantidade>10</Quantidade></Preco_Combinado>";
    }
    RequestAgainPage& open(PageStack& stack) {
        const Row earlier{{"Pedido", "77"}, {"Cidade_Origem", "Évora"}, {"Cidade_Destino", "Porto"},
                          {"Tipo_Carga_Descricao", "Paletes"}, {"Nome_Origem", "Fábrica A"}, {"Quantidade", "4"},
                          {"Quantidade_Fretes", "2"}};
        auto* page = dynamic_cast<RequestAgainPage*>(
            &stack.push(std::make_unique<RequestAgainPage>(Session{{"Sessao", "s"}, {"Lingua", "PT"}}, earlier, "77")));
        EXPECT_TRUE(waitFor([&] { return page->phase() == LoadPhase::Ready; }));
        settle();
        return *page;
    }
    std::unique_ptr<SoapTestServer> server_;
};

TEST_F(RequestAgainAnswersTest, SeveralPricesAreAShortListAndTheOnePickedFillsTheForm) {
    serve(price("1", "Evora", "PORTO", "paletes") + price("2", "Lisboa", "Porto", "Paletes") +
          price("3", " évora ", "Porto", "Paletes"));
    auto& stack = show(std::make_unique<PageStack>(), 800, 700);
    RequestAgainPage& page = open(stack);
    EXPECT_EQ(page.choice(), AgainChoice::Several);
    EXPECT_EQ(page.form(), nullptr);
    EXPECT_TRUE(hasText(need(page, "request-again-several"),
                        "Há vários preços combinados para Évora → Porto (Paletes). Escolha um:"));
    EXPECT_TRUE(find(page, "request-again-price-1"));
    EXPECT_TRUE(find(page, "request-again-price-3"));
    EXPECT_FALSE(find(page, "request-again-price-2"));
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
    const auto asked = server_->requests.size();

    ASSERT_TRUE(click(need(page, "request-again-price-3")));
    settle();
    ASSERT_NE(page.form(), nullptr);
    EXPECT_EQ(page.form()->number(), "3");
    EXPECT_EQ(entryText(page, "request-quantity"), "4");
    EXPECT_EQ(entryText(page, "request-freights"), "2");
    EXPECT_EQ(entryText(page, "request-origin-name"), "Fábrica A");
    EXPECT_EQ(server_->requests.size(), asked) << "picking sends nothing";
}

TEST_F(RequestAgainAnswersTest, NoPriceForTheLaneIsSaidPlainly) {
    serve(price("2", "Lisboa", "Porto", "Paletes") + price("4", "Évora", "Porto", "Contentor"));
    auto& stack = show(std::make_unique<PageStack>(), 800, 700);
    RequestAgainPage& page = open(stack);
    EXPECT_EQ(page.choice(), AgainChoice::None);
    EXPECT_EQ(page.form(), nullptr);
    EXPECT_TRUE(hasText(need(page, "request-again-none"),
                        "Não há preço combinado para Évora → Porto (Paletes). Peça um preço ao transportador."));
    EXPECT_EQ(server_->requests.size(), 1u);  // the prices' read, nothing else
}

TEST_F(RequestAgainAnswersTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };
    auto& stack = show(std::make_unique<PageStack>(), 1280, 760);
    for (int width : {1280, 420}) {
        const std::string suffix = width == 420 ? "-narrow" : "-wide";
        window().resize(width, 760);
        serve(price("1", "Evora", "PORTO", "paletes") + price("3", " évora ", "Porto", "Paletes"));
        RequestAgainPage& page = open(stack);
        ASSERT_TRUE(waitFor([&] { return page.get_allocated_width() == width; }));
        settle();
        shoot("request-again-several" + suffix);
        ASSERT_TRUE(click(need(page, "request-again-price-3")));
        settle();
        shoot("request-again-form" + suffix);
        serve(price("2", "Lisboa", "Porto", "Paletes"));
        RequestAgainPage& none = open(stack);
        settle();
        (void)none;
        shoot("request-again-none" + suffix);
    }
}

}  // namespace
}  // namespace carrimo
