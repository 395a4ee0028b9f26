// The transport detail under a real display: against the carrier simulator
// (reads, files and invoice opened) and against a loopback server with exact
// answers (invoice rule, shown values, refused addresses, busy flag, place
// layout). The link opener is a recording stand-in for the desktop's browser,
// which cannot run here.
#include <gtkmm.h>

#include "app/api_endpoint.h"
#include "app/platform.h"
#include "screens/kit/fields.h"
#include "screens/kit/page_stack.h"
#include "screens/transport_detail_page.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "tests/support/soap_text.h"
#include "tests/service/soap_test_server.h"
#include "tests/ui/ui_harness.h"
#include "tests/ui/widget_contrast.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using testing::SoapTestServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The request texts' "readError", which the detail borrows.
const std::string kReadError = "Não foi possível consultar os preços combinados. Tente novamente.";

// Stands in for the desktop's browser: notes each address it is asked to
// open and answers as told, at once or when the test releases it.
class RecordingBrowser : public LinkOpener {
public:
    // Keeps the order of the calls and includes addresses that are answered with false, so its
    // size counts attempts and not successes.
    std::vector<std::string> opened;
    // Used only while `hold` is false. A held open gets its result from release() instead.
    bool answer = true;
    bool hold = false;
    Task<bool> open(std::string uri) override {
        opened.push_back(std::move(uri));
        if (!hold) return Task<bool>::fromValue(answer);
        // Each held open gets a completer of its own, and its task stays pending until release()
        // resolves it. This is how a test keeps the page busy for as long as it needs.
        held_.emplace_back();
        return held_.back().task();
    }
    void release(bool result) {
        // The held opens are moved out first. If resolving one leads to another open(), that one
        // lands in the emptied member and does not disturb the loop. With nothing held this does
        // nothing.
        auto held = std::move(held_);
        for (auto& c : held) c.resolve(result);
    }

private:
    std::vector<Completer<bool>> held_;
};

// Writes one flat element with a child per field, in the given order. Values are escaped and names
// are not, so a name must be a valid element name while a value may contain markup.
std::string record(const std::string& element, const Fields& fields) {
    std::string out = "<" + element + ">";
    for (const auto& [k, v] : fields) out += "<" + k + ">" + testing::xmlText(v) + "</" + k + ">";
    return out + "</" + element + ">";
}

// Several values are edge cases that tests below rely on: markup in the origin's name, an empty
// street at the destination, and no destination date, arrival weight or second trailer. Changing
// one changes the expected dashes and line counts.
const Fields kTransport = {
    {"Agenda", "4711"},          {"Estado", "T"},
    {"Estado_Descricao", "Em curso"}, {"Guia_Transporte", "GT-88"},
    {"Tipo_Carga_Descricao", "Paletes"}, {"Quantidade", "24"},
    {"Chave", "12-AB-34"},       {"Reboque", "L-998"},
    {"Nome_Origem", "<b>x</b>"}, {"Pais_Origem", " pt "},
    {"Cidade_Origem", "Porto"},  {"Data_Origem", "2026-03-02"},
    {"Morada_Origem", "Rua A, 4000-001 Porto"}, {"Telefone_Origem", "+351 22 000 0000"},
    {"Telemovel_Origem", "+351 91 000 0000"},
    {"Nome_Destino", "Destino SA"}, {"Pais_Destino", "ES"},
    {"Cidade_Destino", "Vigo"},  {"Morada_Destino", ""},
    {"Quantidade_Origem", "20100 kg"}, {"Guia_Remessa", "CMR-5"},
    {"Documento_Cliente", "12"},
};

// The invoice address is built from these: the tests expect it to start with Servidor, then
// "/Print?s=" and the start of Sessao. Nothing is fetched from it, as the recording browser only
// notes it.
const Fields kPrint = {{"Servidor", "https://127.0.0.1:9/Print"}, {"Relatorio", "FT_A4"}, {"Empresa", "E1"},
                       {"Documento", "12"}, {"Tipo_Documento", "FT"}, {"Pais", "PT"},
                       {"Sessao", "0a1b2c3d-0000-4000-a000-000000000000"}};

// One answer that serves every read of the page: "Detail" cuts its one
// transport, "Files" its attachments, "Invoice" its print values.
std::string answer(const Fields& transport, const std::vector<Fields>& files) {
    // Without files the answer simply has no "Anexo" element, which is the case of a transport
    // without attachments.
    std::string inner = "<Resposta xmlns=\"\">" + record("Transporte", transport);
    for (const auto& f : files) inner += record("Anexo", f);
    inner += record("Impressao", kPrint) + "<Error>0</Error></Resposta>";
    return testing::soapAnswer(inner);
}

// Works on its own copy, so kTransport stays as it is. An absent value removes the field, while an
// empty string keeps it as an empty element; the invoice cases test both. A replaced field moves
// to the end.
Fields with(Fields fields, const std::string& key, std::optional<std::string> value) {
    std::erase_if(fields, [&](const auto& kv) { return kv.first == key; });
    if (value) fields.emplace_back(key, *value);
    return fields;
}

// The host must match the one SetUp gives to setAttachmentHostForTests, otherwise the addresses
// meant to be accepted would name another host.
std::string fileUrl(const std::string& path) { return "https://127.0.0.1:9443" + path; }

// An empty name is allowed and stands for a file the service did not name, which the page lists as
// "CMR".
Fields file(std::string name, std::string url) {
    return {{"Ficheiro", "1"}, {"Nome_Ficheiro", std::move(name)}, {"URL", std::move(url)}};
}

// SetUp and serve() change state shared by the whole process: the link opener, the attachment host
// and the service addresses. TearDown puts all three back, so a test may end early at any ASSERT.
class TransportDetailTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        // The test and the platform share this object, so the test can still read `opened` and
        // steer the answers after handing it over.
        browser_ = std::make_shared<RecordingBrowser>();
        platform().links = browser_;
        setAttachmentHostForTests("127.0.0.1");
    }
    void TearDown() override {
        // The base goes first, while the link opener and the addresses are still in place for
        // whatever it closes.
        GtkTest::TearDown();
        platform().links.reset();
        setAttachmentHostForTests("");
        ApiEndpoint::resetForTests();
    }

    // The defaults are a user who is offered the invoice button, reading Portuguese.
    // InvoiceButtonTest shows that level "5" does not get the button for the same transport.
    static Session session(std::string level = "7", std::string lingua = "PT") {
        return Session{{"Sessao", "6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"}, {"Level", level}, {"Lingua", lingua}};
    }

    // A loopback server answering every read with `body`.
    void serve(std::string body) {
        server_ = std::make_unique<SoapTestServer>();
        // Both addresses go to the one server, so it does not matter which of them a request uses.
        // This has to happen before the page is made, because the page starts reading by itself.
        ApiEndpoint::setAddressesForTests(server_->address(), server_->address());
        // The answer stands until another reply() replaces it, so the detail, the files and the
        // invoice can be read from the same body. The last value says whether requests are held
        // instead of answered.
        server_->reply({200, "text/xml; charset=utf-8", std::move(body), false});
    }

    // Returns once the first read has ended, well or badly, so callers check for Ready or Failed
    // themselves. EXPECT is used because ASSERT cannot return from a function with a result.
    TransportDetailPage& showPage(Session s, std::string agenda = "4711", int width = 800, int height = 700) {
        auto& page = show(std::make_unique<TransportDetailPage>(std::move(s), std::move(agenda)), width, height);
        EXPECT_TRUE(waitFor([&] { return page.phase() != LoadPhase::Pending; }));
        settle();
        return page;
    }

    // The value shown beside a field label inside `root` ("<none>" without that label).
    static std::vector<std::string> valuesOf(Gtk::Widget& root, const std::string& label) {
        std::vector<std::string> out;
        // Collects every match, since a card may carry the same label twice, as with two telephone
        // numbers. Hidden fields are left out, and the label has to be given in the language being
        // shown.
        forEachWidget(root, [&](Gtk::Widget& w) {
            if (auto* f = dynamic_cast<ValueField*>(&w))
                if (f->label().get_text() == label && isShown(w, &root)) out.push_back(f->value().get_text());
        });
        return out;
    }
    // Takes the first match. A missing field gives a marker that differs from the dash of an empty
    // one, so a test can tell the two apart.
    static std::string valueOf(Gtk::Widget& root, const std::string& label) {
        auto v = valuesOf(root, label);
        return v.empty() ? "<none>" : v.front();
    }

    // The place cards fill their row with no gap to the card below them
    // (the layout measured for the arrangement it shows).
    static bool placesFitted(Gtk::Widget& page) {
        Gtk::Widget* places = find(page, "transport-places");
        Gtk::Widget* origin = find(page, "transport-origin");
        Gtk::Widget* destination = find(page, "transport-destination");
        Gtk::Widget* figures = find(page, "transport-figures");
        // False while a part is missing, so this can be polled during a rebuild without failing.
        if (!places || !origin || !destination || !figures) return false;
        // Equal tops mean the cards stand side by side, and the taller one sets the height.
        // Stacked, the height runs from the top of the first to the bottom of the second. With the
        // origin at 100 and a destination at 262 that is 130 high, this is 262 + 130 - 100 = 292.
        const auto p = places->get_allocation(), a = origin->get_allocation(), b = destination->get_allocation();
        const int cards = a.get_y() == b.get_y() ? std::max(a.get_height(), b.get_height())
                                                 : b.get_y() + b.get_height() - a.get_y();
        // The 12 is the space before the figures. With the places at 100 and 292 high, the figures
        // have to begin at 404.
        return p.get_height() == cards && figures->get_allocation().get_y() == p.get_y() + p.get_height() + 12;
    }

    std::shared_ptr<RecordingBrowser> browser_;
    // Set by serve() only, so it is null in tests that run against the simulator.
    std::unique_ptr<SoapTestServer> server_;
};

// ---------------------------------------------------------------- against the simulator

class TransportDetailSimTest : public TransportDetailTest {
protected:
    void SetUp() override {
        TransportDetailTest::SetUp();
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        // The addresses must point at the simulator before the login, which is itself a request to
        // the service.
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        signedIn_ = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    }
    void TearDown() override {
        // The simulator goes last, so it is still there while the base closes the pages that talk
        // to it.
        TransportDetailTest::TearDown();
        sim_.reset();
    }
    // A finished, invoiced transport of the data set (three files).
    std::string invoicedTransport() {
        const ClientService client(signedIn_);
        // The range counts from the simulator's date and runs from 150 to 20 days before it.
        const auto today = sim_->today();
        auto iso = [](std::chrono::sys_days d) {
            std::chrono::year_month_day ymd(d);
            // A date such as 2026-03-02 takes 10 characters and the closing zero, so 16 leaves
            // room to spare.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                          unsigned(ymd.day()));
            return std::string(buf);
        };
        // Takes the first row in state "F", which the page shows as "Finalizado".
        for (const auto& row : await(client.history(iso(today - std::chrono::days(150)), iso(today - std::chrono::days(20)))))
            if (row.get("Estado") == "F") return row.get("Agenda");
        // The function returns a string, so ASSERT cannot be used. The failure is recorded and the
        // caller goes on with an empty number.
        ADD_FAILURE() << "no finished transport";
        return {};
    }

    std::unique_ptr<sim::CarrierSim> sim_;
    Session signedIn_;
};

TEST_F(TransportDetailSimTest, ShowsTheTransportAndOpensItsFilesAndInvoiceInTheBrowser) {
    const std::string agenda = invoicedTransport();
    // The files are read straight from the service, so the expected address does not come from the
    // page under test.
    const auto files = await(ClientService(signedIn_).files(agenda));
    ASSERT_EQ(files.size(), 3u);
    auto& page = showPage(signedIn_, agenda);
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    EXPECT_EQ(page.topBar().titleLabel().get_text(), "Frete #" + agenda);
    EXPECT_EQ(valueOf(page, "OS"), agenda);
    EXPECT_EQ(valueOf(page, "Estado"), "Finalizado");
    EXPECT_FALSE(find(page, "transport-no-files"));
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});

    auto& shortcut = *findAs<Gtk::Button>(page, "transport-files-shortcut");
    EXPECT_EQ(shortcut.get_label(), "Anexos do frete (3)");
    ASSERT_TRUE(click(shortcut));
    ASSERT_TRUE(page.sheet().isOpen());
    auto& sheet = *page.sheet().content();
    EXPECT_TRUE(hasText(sheet, "CMR"));  // the first file has no name
    EXPECT_EQ(unnamedControls(sheet), std::vector<std::string>{});
    // The lines count from 0, so this is the second file and its address must be files[1].
    ASSERT_TRUE(click(need(sheet, "transport-file-1")));
    ASSERT_TRUE(waitFor([&] { return !page.busy(); }));
    ASSERT_EQ(browser_->opened.size(), 1u);
    EXPECT_EQ(browser_->opened[0], files[1].get("URL"));
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the address begins with this text.
    EXPECT_EQ(browser_->opened[0].rfind(sim_->httpsBaseAddress() + "/File/", 0), 0u) << browser_->opened[0];
    EXPECT_TRUE(page.sheet().isOpen()) << "the sheet stays open";
    // The sheet's close button says that it closes, not where "back" leads.
    EXPECT_EQ(accessibleNameOf(need(sheet, "transport-files-close")), "Fechar");
    EXPECT_EQ(std::string(need(sheet, "transport-files-close").get_tooltip_text()), "Fechar");
    ASSERT_TRUE(click(need(sheet, "transport-files-close")));
    EXPECT_FALSE(page.sheet().isOpen());

    ASSERT_TRUE(click(need(page, "transport-invoice")));
    // The invoice needs a request before the browser is asked, so the test waits for the second
    // address as well as for the end of the busy state.
    ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == 2 && !page.busy(); }));
    EXPECT_EQ(browser_->opened[1].rfind(sim_->httpsBaseAddress() + "/Print?s=", 0), 0u) << browser_->opened[1];
    EXPECT_FALSE(page.notice().shown());
}

TEST_F(TransportDetailSimTest, FilesAreAskedOnlyAfterTheTransportAndEitherFailureShowsTheReadError) {
    auto& missing = showPage(signedIn_, "999999999");
    EXPECT_EQ(missing.phase(), LoadPhase::Failed);
    EXPECT_TRUE(hasText(missing, kReadError));
    // The transport could not be read, so the files must not have been asked for at all.
    EXPECT_EQ(sim_->requestCount("Trans.Client.Files"), 0u);

    const std::string agenda = invoicedTransport();
    // Set after the search for a transport and for the files request alone: the detail still
    // succeeds, and the failure can only come from the second read.
    sim_->setMisbehaviour("Trans.Client.Files", sim::Misbehaviour{.fault = "Servidor em manutenção"});
    auto& page = showPage(signedIn_, agenda);
    EXPECT_EQ(page.phase(), LoadPhase::Failed);
    // The error is the whole body, so a transport that was read without its files is not shown in
    // part.
    EXPECT_EQ(texts(*page.body()), std::vector<std::string>{kReadError});
    EXPECT_FALSE(find(page, "transport-invoice"));
}

TEST_F(TransportDetailSimTest, AnotherLanguageReadsAgainAndTheSameOneDoesNot) {
    const std::string agenda = invoicedTransport();
    auto& page = showPage(signedIn_, agenda);
    // Taken after the first load, so the checks below count only what setSession() causes.
    const unsigned reads = sim_->requestCount("Trans.Client.Detail");
    Session same = signedIn_;
    // Another name in the same language must not lead to a read. The settle() below gives a
    // wrongly started one the time to reach the simulator.
    same.set("Name", "Outro nome");
    page.setSession(same);
    settle();
    EXPECT_EQ(sim_->requestCount("Trans.Client.Detail"), reads);
    Session english = signedIn_;
    english.set("Lingua", "GB");
    page.setSession(english);
    // The phase may still be Ready from the first load at this moment, so the English label is
    // awaited too.
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready && valueOf(page, "Status") != "<none>"; }));
    EXPECT_EQ(sim_->requestCount("Trans.Client.Detail"), reads + 1);
    EXPECT_EQ(page.topBar().titleLabel().get_text(), "Shipment #" + agenda);
}

TEST_F(TransportDetailSimTest, Screenshots) {
    // Runs only when the environment names a folder for the pictures. It checks little beyond
    // having something settled to draw.
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };
    auto& page = showPage(signedIn_, invoicedTransport(), 1000, 760);
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    ASSERT_TRUE(waitFor([&] { return placesFitted(page); }));
    shoot("transport-detail-wide");
    page.showAttachments();
    ASSERT_TRUE(waitFor([&] { return page.sheet().content() && page.sheet().content()->get_mapped(); }));
    // The sheet slides up; let it arrive.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    // The result is not needed: the wait ends by the clock, and the main loop keeps running so
    // that the sheet can move. A plain sleep would freeze it halfway.
    waitFor([&] { return std::chrono::steady_clock::now() > until; });
    shoot("transport-attachments");
    page.sheet().close();
    window().resize(420, 860);
    // A resize is only a request to the window system. The new width has to arrive before the
    // arrangement that follows from it can be checked.
    ASSERT_TRUE(waitFor([&] { return page.get_allocated_width() == 420; }));
    ASSERT_TRUE(waitFor([&] { return !page.placesSideBySide() && placesFitted(page); }));
    shoot("transport-detail-narrow");
}

// ---------------------------------------------------------------- exact answers

struct InvoiceCase {
    // Becomes the end of the test's name, so it must be unique in the list and made of letters and
    // digits.
    std::string name;
    std::string level;
    // No value leaves the field out of the answer, while an empty string sends it empty.
    std::optional<std::string> document;
    bool shown;
};

// Adds the parameter to the existing fixture, so each case gets its own server, browser and page.
class InvoiceButtonTest : public TransportDetailTest, public ::testing::WithParamInterface<InvoiceCase> {};

TEST_P(InvoiceButtonTest, OfferedToFullAccessForAPositiveDocumentNumber) {
    const auto& c = GetParam();
    serve(answer(with(kTransport, "Documento_Cliente", c.document), {}));
    auto& page = showPage(session(c.level));
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    Gtk::Widget* button = find(page, "transport-invoice");
    // A button that is missing and one that is hidden both count as not offered.
    EXPECT_EQ(button != nullptr && isShown(*button), c.shown);
    if (button) {
        EXPECT_TRUE(hasText(*button, "Factura do cliente"));
    }
}

// Six cases share level "7" and vary the document, and the last repeats "12" with level "5". Only
// "12" with level "7" shows the button, so neither the number nor the level is enough by itself.
INSTANTIATE_TEST_SUITE_P(
    Documents, InvoiceButtonTest,
    ::testing::Values(InvoiceCase{"Absent", "7", std::nullopt, false}, InvoiceCase{"Empty", "7", "", false},
                      InvoiceCase{"Zero", "7", "0", false}, InvoiceCase{"Negative", "7", "-3", false},
                      InvoiceCase{"NotANumber", "7", "abc", false}, InvoiceCase{"TwelveFullAccess", "7", "12", true},
                      InvoiceCase{"TwelveLevelFive", "5", "12", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(TransportDetailTest, ServiceTextIsShownAsWrittenAndEmptyValuesAsDashes) {
    serve(answer(kTransport, {file("", fileUrl("/File/0a1B-c2_3.pdf")), file("Guia", fileUrl("/File/ab_2.pdf")),
                              file("<i>Foto</i>", fileUrl("/File/ab_3.pdf"))}));
    auto& page = showPage(session());
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    auto& origin = need(page, "transport-origin");
    auto& destination = need(page, "transport-destination");
    EXPECT_TRUE(hasText(origin, "<b>x</b>"));
    EXPECT_TRUE(hasText(origin, "Origem"));
    EXPECT_TRUE(hasText(origin, "Rua A, 4000-001 Porto"));
    EXPECT_TRUE(hasText(origin, "2026-03-02"));
    // The fixed line and the mobile number appear under the same label, in this order.
    EXPECT_EQ(valuesOf(origin, "Telefone"), (std::vector<std::string>{"+351 22 000 0000", "+351 91 000 0000"}));
    EXPECT_TRUE(hasText(destination, "Destino SA"));
    EXPECT_TRUE(hasText(destination, "Vigo"));
    // Lines of a card: title, name, street (only when given), date (even when absent).
    auto lines = [](Gtk::Widget& card) {
        int n = 0;
        // Counts the labels that are direct children of the card; text nested in other widgets is
        // not counted. The cast throws if a card is no longer a box, which fails the test.
        for (auto* child : dynamic_cast<Gtk::Box&>(card).get_children())
            if (dynamic_cast<Gtk::Label*>(child)) ++n;
        return n;
    };
    // The origin has title, name, street and date. The destination's street is empty and loses its
    // line, but its missing date keeps one, which makes three.
    EXPECT_EQ(lines(origin), 4);
    EXPECT_EQ(lines(destination), 3);
    // Without a number a card has no telephone field at all, unlike the figures below, which show
    // a dash.
    EXPECT_FALSE(hasText(destination, "Telefone"));
    EXPECT_EQ(valueOf(page, "Estado"), "Em curso");
    EXPECT_EQ(valueOf(page, "Tipo de carga"), "Paletes");
    EXPECT_EQ(valueOf(page, "Quantidade"), "24");
    EXPECT_EQ(valueOf(page, "Peso na origem"), "20100 kg");
    EXPECT_EQ(valueOf(page, "Peso na chegada"), "—");
    EXPECT_EQ(valueOf(page, "Matrícula"), "12-AB-34");
    EXPECT_EQ(valueOf(page, "Reboques 1"), "L-998");
    EXPECT_EQ(valueOf(page, "Reboques 2"), "—");
    EXPECT_EQ(valueOf(page, "CMR"), "CMR-5");
    EXPECT_EQ(valueOf(page, "Guia de transporte"), "GT-88");

    ASSERT_TRUE(click(need(page, "transport-files-shortcut")));
    auto& sheet = *page.sheet().content();
    EXPECT_TRUE(hasText(sheet, "Anexos do frete"));
    std::vector<std::string> names;
    // The first text of a line is the file's name. With no text at() throws, so an empty line
    // fails the test clearly.
    for (int i = 0; i < 3; ++i) names.push_back(texts(need(sheet, "transport-file-" + std::to_string(i))).at(0));
    EXPECT_EQ(names, (std::vector<std::string>{"CMR", "Guia", "<i>Foto</i>"}));
}

TEST_F(TransportDetailTest, WithoutFilesThereIsNoButtonButASentence) {
    serve(answer(kTransport, {}));
    auto& page = showPage(session());
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    EXPECT_FALSE(find(page, "transport-files-shortcut"));
    EXPECT_TRUE(hasText(page, "Não existem anexos associados a este frete."));
    EXPECT_EQ(unreadableLabels(page), std::vector<std::string>{});
}

// Addresses a file may not be opened from: each shows the read error and
// never reaches the browser.
TEST_F(TransportDetailTest, RefusedAttachmentAddressesNeverReachTheBrowser) {
    // Apart from the empty one, these spoil one kind of part after another: scheme, host, user,
    // query, fragment, ending, file name and folder.
    const std::vector<std::string> refused = {
        "",
        "http://127.0.0.1:9443/File/ab_1.pdf",
        "https://files.example.org/File/ab_1.pdf",
        "https://user@127.0.0.1:9443/File/ab_1.pdf",
        fileUrl("/File/ab_1.pdf?x=1"),
        fileUrl("/File/ab_1.pdf#p"),
        fileUrl("/File/abc_1.PDF"),
        fileUrl("/File/abc.pdf"),
        fileUrl("/File/xyz_1.pdf"),
        fileUrl("/Files/abc_1.pdf"),
    };
    std::vector<Fields> files;
    for (const auto& url : refused) files.push_back(file("F", url));
    files.push_back(file("ok", fileUrl("/File/0a1B-c2_3.pdf")));
    serve(answer(kTransport, files));
    auto& page = showPage(session());
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    ASSERT_TRUE(click(need(page, "transport-files-shortcut")));
    auto& sheet = *page.sheet().content();
    for (std::size_t i = 0; i < refused.size(); ++i) {
        // Clears the notice of the round before, so the one checked below belongs to this address.
        page.notice().dismiss();
        ASSERT_TRUE(click(need(sheet, "transport-file-" + std::to_string(i))));
        ASSERT_TRUE(waitFor([&] { return !page.busy(); }));
        EXPECT_TRUE(page.notice().shown()) << refused[i];
        EXPECT_EQ(page.notice().text(), kReadError);
        EXPECT_TRUE(browser_->opened.empty()) << refused[i];
        // A refusal must end the busy state fully, with the buttons usable again.
        EXPECT_TRUE(need(page, "transport-files-shortcut").is_sensitive());
    }
    page.notice().dismiss();
    ASSERT_TRUE(click(need(sheet, "transport-file-" + std::to_string(refused.size()))));
    ASSERT_TRUE(waitFor([&] { return !page.busy(); }));
    // Comparing the whole list also shows that no refused address got through during the loop.
    EXPECT_EQ(browser_->opened, std::vector<std::string>{fileUrl("/File/0a1B-c2_3.pdf")});
    EXPECT_FALSE(page.notice().shown());
}

TEST_F(TransportDetailTest, ADoubleClickOpensOneDocumentAndTheScreenWaitsMeanwhile) {
    serve(answer(kTransport, {file("", fileUrl("/File/ab_1.pdf"))}));
    auto& page = showPage(session());
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    // Without holding, the open could be over before the busy state is looked at.
    browser_->hold = true;
    // The page's own reads are already in this number, so what comes on top is due to the clicks.
    const auto before = server_->requests.size();
    auto& invoice = need(page, "transport-invoice");
    auto& files = need(page, "transport-files-shortcut");
    ASSERT_TRUE(click(invoice));
    // The result is left unchecked, because the first click has already switched the button off.
    click(invoice);  // the second click of a double click
    EXPECT_TRUE(page.busy());
    EXPECT_FALSE(invoice.is_sensitive());
    EXPECT_FALSE(files.is_sensitive());
    EXPECT_TRUE(isShown(need(page, "transport-busy")));
    ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == 1; }));
    EXPECT_EQ(server_->requests.size(), before + 1) << "one invoice request";
    EXPECT_EQ(server_->lastJob().action, "Trans.Client.Invoice");
    EXPECT_EQ(browser_->opened[0].rfind("https://127.0.0.1:9/Print?s=0a1b2c3d-", 0), 0u) << browser_->opened[0];

    // The sheet's lines do nothing while the invoice is still opening.
    page.showAttachments();
    // The sheet was opened by a direct call, as its shortcut is off while the page is busy. The
    // line itself can still be clicked, so the page has to ignore it.
    ASSERT_TRUE(click(need(*page.sheet().content(), "transport-file-0")));
    settle();
    EXPECT_EQ(browser_->opened.size(), 1u);

    browser_->release(true);
    ASSERT_TRUE(waitFor([&] { return !page.busy(); }));
    EXPECT_TRUE(invoice.is_sensitive());
    EXPECT_FALSE(isShown(need(page, "transport-busy")));
    EXPECT_FALSE(page.notice().shown());
}

TEST_F(TransportDetailTest, ABrowserThatFailsOrAFailedInvoiceShowsTheReadError) {
    serve(answer(kTransport, {}));
    auto& page = showPage(session());
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    browser_->answer = false;
    ASSERT_TRUE(click(need(page, "transport-invoice")));
    ASSERT_TRUE(waitFor([&] { return page.notice().shown(); }));
    EXPECT_EQ(page.notice().text(), kReadError);
    EXPECT_FALSE(page.busy());
    // The browser was asked and said no, which sets this failure apart from the next one, where it
    // is not reached.
    EXPECT_EQ(browser_->opened.size(), 1u);

    page.notice().dismiss();
    browser_->answer = true;
    // From here on the invoice request itself fails. No address can be built, so the count of
    // opened addresses stays at 1.
    server_->reply({500, "text/html", "<html>down</html>", false});
    ASSERT_TRUE(click(need(page, "transport-invoice")));
    ASSERT_TRUE(waitFor([&] { return page.notice().shown(); }));
    EXPECT_EQ(browser_->opened.size(), 1u);
    EXPECT_TRUE(need(page, "transport-invoice").is_sensitive());
    EXPECT_EQ(page.phase(), LoadPhase::Ready) << "the data stays";
}

// Another language reads the transport again and replaces the body. An open
// under way meanwhile ends on the shown body, never on the discarded one
// (held here, so that touching it is seen rather than undefined), whether
// the new read is still under way or has failed; the new body's buttons work.
TEST_F(TransportDetailTest, AReadInAnotherLanguageLeavesTheDiscardedBodyAlone) {
    // Kept by the test, because the same answer is given again after each round.
    const std::string body = answer(kTransport, {file("", fileUrl("/File/ab_1.pdf"))});
    serve(body);
    auto& page = showPage(session());
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    browser_->hold = true;
    struct Round {
        std::string lingua;
        bool readFails;
    };
    // Each round has to change the language, since the same one does not read again. The first
    // goes from PT to GB; the second goes to PT, fails, and returns to GB to recover.
    for (const Round& round : {Round{"GB", false}, Round{"PT", true}}) {
        SCOPED_TRACE(round.readFails ? "the new read fails" : "the new read is under way");
        // Addresses pile up over the rounds, so each round counts from where the last one ended.
        const auto opened = browser_->opened.size();
        ASSERT_TRUE(click(need(page, "transport-invoice")));
        ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == opened + 1; }));
        // The body as the open left it: its buttons off. (Its progress bar,
        // held too, is hidden by being discarded, so it cannot tell.)
        std::vector<Gtk::Widget*> old = {&need(page, "transport-invoice"), &need(page, "transport-files-shortcut"),
                                         &need(page, "transport-busy")};
        for (auto* w : old) g_object_ref(w->gobj());
        // The end of an open switches buttons back on. If it reached the old body, these two would
        // become sensitive, so staying off is the sign that they were left alone.
        auto untouched = [&] { return !old[0]->is_sensitive() && !old[1]->is_sensitive(); };
        ASSERT_TRUE(untouched());

        // The reply is set to hold requests before the language changes, otherwise the new read
        // could be answered at once.
        server_->reply({200, "text/xml; charset=utf-8", "", true});
        page.setSession(session("7", round.lingua));
        // One held request means that the new read has reached the server and is still waiting
        // there.
        ASSERT_TRUE(waitFor([&] { return server_->heldCount() == 1; }));
        if (round.readFails) {
            server_->releaseAll({500, "text/html", "<html>down</html>", false});
            ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Failed; }));
        }
        settle();
        // Only now does the browser answer, after the body that started the open has been
        // replaced.
        browser_->release(true);
        ASSERT_TRUE(waitFor([&] { return !page.busy(); }));
        settle();
        EXPECT_TRUE(untouched());
        EXPECT_FALSE(page.notice().shown());
        // The normal answer must be back before the read goes on, because further requests follow
        // the one that was held.
        server_->reply({200, "text/xml; charset=utf-8", body, false});
        if (round.readFails)
            page.setSession(session("7", "GB"));
        else
            server_->releaseAll({200, "text/xml; charset=utf-8", body, false});
        ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
        settle();
        EXPECT_TRUE(untouched());
        // The old button is still referenced, so its address cannot have been given to a new
        // widget. Different pointers therefore mean different buttons.
        EXPECT_NE(&need(page, "transport-invoice"), old[0]);
        EXPECT_TRUE(need(page, "transport-invoice").is_sensitive());
        EXPECT_TRUE(need(page, "transport-files-shortcut").is_sensitive());
        EXPECT_FALSE(isShown(need(page, "transport-busy")));
        // Gives back the references taken at the start of the round, after the last look at the
        // old widgets.
        for (auto* w : old) g_object_unref(w->gobj());
    }
    // The newest body shows the next open and its end.
    ASSERT_TRUE(click(need(page, "transport-invoice")));
    EXPECT_FALSE(need(page, "transport-files-shortcut").is_sensitive());
    EXPECT_TRUE(isShown(need(page, "transport-busy")));
    // One open from each of the two rounds and this one make three. `hold` is still on, so the
    // busy state lasts until the release below.
    ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == 3; }));
    browser_->release(true);
    ASSERT_TRUE(waitFor([&] { return !page.busy(); }));
    EXPECT_TRUE(need(page, "transport-invoice").is_sensitive());
    EXPECT_FALSE(isShown(need(page, "transport-busy")));
}

TEST_F(TransportDetailTest, AnOpenFinishingAfterThePageWentChangesNothing) {
    serve(answer(kTransport, {}));
    // A window of the test's own, as the page must be destroyed in the middle of the test. It is
    // declared before the page, so if an ASSERT ends the test early the page goes first.
    Gtk::Window own;
    auto page = std::make_unique<TransportDetailPage>(session(), "4711");
    own.add(*page);
    own.show_all();
    ASSERT_TRUE(waitFor([&] { return page->phase() == LoadPhase::Ready; }));
    browser_->hold = true;
    ASSERT_TRUE(click(need(*page, "transport-invoice")));
    ASSERT_TRUE(waitFor([&] { return browser_->opened.size() == 1; }));
    // The page is taken out of the window before it is deleted, and the open is still pending at
    // that point.
    own.remove();
    page.reset();
    // A failed open is the harder case: on a living page it shows a notice, and here there is no
    // page left to show it on. The settle() below lets a late continuation run.
    browser_->release(false);
    settle();
    EXPECT_EQ(browser_->opened.size(), 1u);
}

// The width is that of the cards and not of the window; the test works out the window's size from
// it.
struct WidthCase {
    std::string name;
    int width;  // the width the place cards are given
    bool sideBySide;
};

class PlaceLayoutTest : public TransportDetailTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(PlaceLayoutTest, PlaceCardsSideBySideFrom650) {
    serve(answer(kTransport, {}));
    auto& page = showPage(session(), "4711", 900);
    ASSERT_EQ(page.phase(), LoadPhase::Ready);
    auto& places = need(page, "transport-places");
    // Waits for a real layout, since a widget can have a tiny size before it. The difference taken
    // below would otherwise be wrong.
    ASSERT_TRUE(waitFor([&] { return places.get_allocated_width() > 100 && placesFitted(page); }));
    // What the window adds around the cards (margins, scroll bar) at this size.
    const int around = window().get_allocated_width() - places.get_allocated_width();
    // If a 900 wide window leaves the cards 852, the surroundings take 48, and a case of 649 asks
    // for a window of 697.
    window().resize(GetParam().width + around, 700);
    ASSERT_TRUE(waitFor([&] { return places.get_allocated_width() == GetParam().width; }))
        << places.get_allocated_width();
    // The width arrives before the arrangement does, so the fit is waited for again before the
    // layout is judged.
    EXPECT_TRUE(waitFor([&] { return placesFitted(page); })) << "a gap under the place cards";
    EXPECT_EQ(page.placesSideBySide(), GetParam().sideBySide);
    auto& origin = need(page, "transport-origin");
    auto& destination = need(page, "transport-destination");
    // Both cards have the same parent, so their positions can be compared directly.
    GtkAllocation a, b;
    gtk_widget_get_allocation(origin.gobj(), &a);
    gtk_widget_get_allocation(destination.gobj(), &b);
    if (GetParam().sideBySide) {
        EXPECT_EQ(a.y, b.y);
        EXPECT_LT(a.x, b.x);
        EXPECT_EQ(a.width, b.width);
    } else {
        EXPECT_EQ(a.x, b.x);
        EXPECT_LT(a.y, b.y);
    }
    // Read as seen in either layout: the origin first, and in every field the label before its value.
    EXPECT_EQ(readingIds(*origin.get_parent()), (std::vector<std::string>{"transport-origin", "transport-destination"}));
    // Each child has to be a value field, so adding another kind of widget among the figures fails
    // here.
    for (Gtk::Widget* child : dynamic_cast<Gtk::Box&>(need(page, "transport-figures")).get_children()) {
        auto* field = dynamic_cast<ValueField*>(child);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(readingOrder(*field),
                  (std::vector<std::string>{field->label().get_text(), field->value().get_text()}));
    }
}

// The two widths lie on either side of the limit: 649 is the last one that stacks and 650 the
// first that does not.
INSTANTIATE_TEST_SUITE_P(Widths, PlaceLayoutTest,
                         ::testing::Values(WidthCase{"Stacked649", 649, false}, WidthCase{"SideBySide650", 650, true}),
                         [](const auto& info) { return info.param.name; });

// The back button leads back to the list the detail was opened from, not to
// the price list: a screen reader hears the plain "back", in every language.
TEST_F(TransportDetailTest, TheBackButtonIsNamedForGoingBack) {
    serve(answer(kTransport, {}));
    auto& page = showPage(session());
    // Portuguese comes again at the end, so a name that stays in the last language is noticed as
    // well.
    for (auto [lingua, name] : {std::pair{"PT", "Voltar"}, {"GB", "Back"}, {"DE", "Zurück"}, {"PT", "Voltar"}}) {
        SCOPED_TRACE(lingua);
        page.setSession(session("7", lingua));
        ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
        // Looked up again in each round, so the check holds whether or not the button is replaced
        // with the language.
        auto& back = need(page, "transport-back");
        EXPECT_EQ(accessibleNameOf(back), name);
        EXPECT_EQ(back.get_tooltip_text(), name);
    }
}

TEST_F(TransportDetailTest, OpensOnTheFramesStackAndBackReturns) {
    serve(answer(kTransport, {}));
    auto stack = std::make_unique<PageStack>();
    auto& s = show(std::move(stack));
    auto list = std::make_unique<Gtk::Label>("list");
    // The reference is taken before the label moves into the stack, which then owns the same
    // object.
    auto& from = *list;
    s.push(std::move(list));
    settle();
    // Is given only a widget and finds the stack that holds it, then puts the detail on top.
    TransportDetailPage* page = openTransportDetail(from, session(), "4711");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(s.top(), page);
    ASSERT_TRUE(waitFor([&] { return page->phase() == LoadPhase::Ready; }));
    ASSERT_TRUE(click(need(*page, "transport-back")));
    settle();
    // Going back must show the very same list widget, so whatever state it holds is kept.
    EXPECT_EQ(s.top(), &from);
    // A widget outside a stack gives the function nowhere to open the page, and the result is
    // null.
    Gtk::Label loose("alone");
    EXPECT_EQ(openTransportDetail(loose, session(), "4711"), nullptr);
}

}  // namespace
}  // namespace carrimo
