// Printing under a real display: each screen's print action exported to a PDF
// file by the print operation itself (its export to file), read back with
// pdftotext: the header, the headings on every page, the page numbers and
// the rows in order; the paper (A4 or Letter, landscape for a wide table);
// and the print action opening the system's dialog.
#include <gtkmm.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/api_endpoint.h"
#include "screens/finance_page.h"
#include "screens/requests/combined_price_list.h"
#include "screens/requests/request_screen.h"
#include "screens/requests/customer_requests_page.h"
#include "screens/transport_history_page.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/print.h"
#include "screens/kit/theme.h"
#include "screens/summary_page.h"
#include "screens/transport_detail_page.h"
#include "services/client_service.h"
#include "services/csv_export.h"
#include "services/freight_count.h"
#include "services/transport_detail_rules.h"
#include "services/transport_service.h"
#include "tests/ui/pdf_text.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
namespace fs = std::filesystem;

class PrintTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped()) return;
        if (!output({"pdftotext", "-v"}) && !output({"pdfinfo", "-v"})) GTEST_SKIP() << "poppler-utils missing";
        folder_ = fs::temp_directory_path() / ("carrimo-print-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        GtkTest::TearDown();
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    std::string exported(const PrintDocument& d, const std::string& name, Glib::RefPtr<Gtk::PageSetup> setup = {}) {
        const std::string file = (folder_ / (name + ".pdf")).string();
        EXPECT_EQ(DocumentPrint::exportPdf(d, file, setup), "");
        EXPECT_TRUE(fs::exists(file));
        if (const char* shots = g_getenv("CARRIMO_SCREENSHOTS"))
            output({"pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "1", file, std::string(shots) + "/print-" + name});
        return file;
    }
    static Glib::RefPtr<Gtk::PageSetup> paper(const char* name, Gtk::PageOrientation orientation) {
        auto setup = Gtk::PageSetup::create();
        setup->set_paper_size(Gtk::PaperSize(name));
        setup->set_orientation(orientation);
        return setup;
    }
    fs::path folder_;
};

// A table of `rows` rows: a number, a text and an amount, under three headings.
struct Table {
    std::vector<std::string> numbers, texts, amounts;
    std::vector<TableColumn> columns(double textWidth = 300) {
        return {
            {.title = "Número", .text = [this](std::size_t r) { return numbers[r]; }, .width = 90},
            {.title = "Descrição", .text = [this](std::size_t r) { return texts[r]; }, .width = int(textWidth)},
            {.title = "Valor", .kind = CellKind::Money, .text = [this](std::size_t r) { return amounts[r]; }, .width = 120},
            {.title = "", .kind = CellKind::IconButton, .text = [](std::size_t) { return std::string("x"); }, .width = 48},
        };
    }
    explicit Table(std::size_t rows) {
        for (std::size_t r = 0; r < rows; ++r) {
            char n[32];
            std::snprintf(n, sizeof n, "L%05zu", r);
            numbers.push_back(n);
            texts.push_back("Linha número " + std::to_string(r));
            amounts.push_back(std::to_string(r) + ",00 €");
        }
    }
};

TEST_F(PrintTest, ALongTableRepeatsItsHeadingsAndKeepsEveryRowWholeAndInOrder) {
    Table t(700);
    std::vector<std::size_t> shown;
    for (std::size_t r = 0; r < 700; r += 2) shown.push_back(r);  // the screen's filter leaves every other row
    const auto header = PrintHeader{"Transportes Demonstração, Lda.", "Histórico", "Filtros: pares",
                                    "Impresso em 2027-01-04"};
    const PrintDocument d = tablePrint(t.columns(), shown, header, "PT");
    ASSERT_EQ(d.columns.size(), 3u) << "the button column is not printed";
    EXPECT_EQ(DocumentPrint::pageSetup(d)->get_orientation(), Gtk::PAGE_ORIENTATION_PORTRAIT);
    const auto pages = pdfPages(exported(d, "table", paper(GTK_PAPER_NAME_A4, Gtk::PAGE_ORIENTATION_PORTRAIT)));
    const auto a4 = paperPoints(PaperSize::A4, PaperOrientation::Portrait);
    ASSERT_EQ(pages.size(), DocumentPrint::pageCount(d, a4.width, a4.height));
    ASSERT_GE(pages.size(), 3u);

    std::size_t next = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        const std::string& page = pages[p];
        EXPECT_TRUE(inOrder(page, {"Transportes Demonstração, Lda.", "Histórico", "Filtros: pares",
                                   "Impresso em 2027-01-04", "Número", "Descrição", "Valor"}));
        EXPECT_TRUE(inOrder(page, {"Página " + std::to_string(p + 1) + " de " + std::to_string(pages.size())}));
        // This page's rows: the ones after the last page's, whole (number, text and amount on one line).
        std::size_t on = 0;
        for (std::size_t from = 0; next < shown.size(); ++next, ++on) {
            const std::size_t r = shown[next];
            const auto at = page.find(t.numbers[r], from);
            if (at == std::string::npos) break;
            const auto line = page.substr(at, page.find('\n', at) - at);
            EXPECT_TRUE(inOrder(line, {t.texts[r], t.amounts[r]})) << line;
            from = at + 1;
        }
        EXPECT_GT(on, p + 1 < pages.size() ? 10u : 0u);
        // Rows left out by the filter are not printed.
        EXPECT_EQ(page.find(t.numbers[1] + " "), std::string::npos);
    }
    EXPECT_EQ(next, shown.size()) << "every shown row printed once, in order";
}

TEST_F(PrintTest, PaperIsA4OrLetterAndAWideTableIsLandscape) {
    Table t(40);
    std::vector<std::size_t> all(40);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const PrintHeader header{"Empresa", "Lista", "", "Impresso em 2027-01-04"};
    struct Case {
        const char* name;
        const char* paper;
        double textWidth;
        const char* size;
    };
    const Case cases[] = {
        {"a4", GTK_PAPER_NAME_A4, 300, "595.276 x 841.89"},
        {"letter", GTK_PAPER_NAME_LETTER, 300, "612 x 792"},
        {"a4-wide", GTK_PAPER_NAME_A4, 900, "841.89 x 595.276"},
        {"letter-wide", GTK_PAPER_NAME_LETTER, 900, "792 x 612"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintDocument d = tablePrint(t.columns(c.textWidth), all, header, "PT");
        // What the document starts on, with the paper of the case.
        auto setup = DocumentPrint::pageSetup(d);
        setup->set_paper_size(Gtk::PaperSize(c.paper));
        const auto file = exported(d, c.name, setup);
        EXPECT_EQ(pageSize(file), c.size);
        const auto pages = pdfPages(file);
        ASSERT_FALSE(pages.empty());
        EXPECT_TRUE(inOrder(pages.front(), {"Empresa", "Lista", "Impresso em 2027-01-04", "Número", t.numbers[0]}));
        EXPECT_EQ(pages.front().find("Filtros"), std::string::npos) << "no filters line without filters";
    }
}

TEST_F(PrintTest, ATallRowIsNeverSplitAcrossPages) {
    // Label and value lines whose values wrap onto many lines.
    std::vector<PrintLine> lines;
    std::string long_;
    for (int i = 0; i < 30; ++i) long_ += "palavra" + std::to_string(i) + " ";
    for (int i = 0; i < 40; ++i) lines.push_back({"Campo " + std::to_string(i), "INICIO" + std::to_string(i) + " " + long_ + "FIM" + std::to_string(i)});
    const PrintDocument d = linesPrint(lines, {"Empresa", "Detalhe", "", "Impresso em 2027-01-04"}, "PT");
    const auto pages = pdfPages(exported(d, "lines", paper(GTK_PAPER_NAME_A4, Gtk::PAGE_ORIENTATION_PORTRAIT)));
    ASSERT_GE(pages.size(), 2u);
    for (int i = 0; i < 40; ++i) {
        int start = -1, end = -1;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (pages[p].find("INICIO" + std::to_string(i) + " ") != std::string::npos) start = int(p);
            if (pages[p].find("FIM" + std::to_string(i) + "\n") != std::string::npos ||
                pages[p].find("FIM" + std::to_string(i) + " ") != std::string::npos)
                end = int(p);
        }
        EXPECT_GE(start, 0) << i;
        EXPECT_EQ(start, end) << "line " << i << " starts and ends on the same page";
    }
}

// ---------------------------------------------------------------- the screens, against the simulator

class PrintSimTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        ApiEndpoint::setCurrent(sim_->serviceAddress());
        session_ = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        session_.set("Lingua", "PT");
    }
    void TearDown() override {
        PrintTest::TearDown();
        sim_.reset();
        ApiEndpoint::resetForTests();
    }
    std::unique_ptr<sim::CarrierSim> sim_;
    Session session_;
};

TEST_F(PrintSimTest, TheStatementPrintsItsRowsInOrderUnderItsHeaderOnEveryPage) {
    auto& page = show(std::make_unique<FinancePage>(ScreenInputs{.session = session_}, FinanceMode::Statement), 1280, 720);
    ASSERT_TRUE(waitFor([&] { return !page.state().loading && page.grid(); }));
    ASSERT_GT(page.rows().size(), 20u);
    auto& button = need(page, "finance-print");
    EXPECT_EQ(accessibleNameOf(button), "Imprimir");

    const PrintDocument d = page.printDocument();
    const auto pages = pdfPages(exported(d, "statement"));
    ASSERT_FALSE(pages.empty());
    const std::string today = "Impresso em " + dateText(localToday());
    const std::string dates = "Filtros: " + page.state().start + " – " + page.state().end;
    std::size_t row = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        EXPECT_TRUE(inOrder(pages[p], {session_.get("Name"), "Conta corrente", dates, today, "Data", "Descrição",
                                       "Débito", "Crédito", "Saldo"}));
        EXPECT_TRUE(inOrder(pages[p], {"Página " + std::to_string(p + 1) + " de " + std::to_string(pages.size())}));
        // The rows in the order shown: each row's description, then the next row's, page after page.
        std::size_t from = 0;
        for (; row < page.rows().size(); ++row) {
            const std::string description = prefix(page.rows()[row].get("Descricao"), 14);
            const auto at = pages[p].find(description, from);
            if (at == std::string::npos) break;
            from = at + description.size();
        }
    }
    EXPECT_EQ(row, page.rows().size()) << "every row printed, in order";
}

TEST_F(PrintSimTest, TheTransportDetailPrintsItsFieldsPlacesAndAttachments) {
    const ClientService client(session_);
    const auto today = sim_->today();
    std::string agenda;
    for (const auto& row : await(client.history(dateText(std::chrono::year_month_day(today - std::chrono::days(150))),
                                                dateText(std::chrono::year_month_day(today - std::chrono::days(20))))))
        if (agenda.empty() && row.get("Estado") == "F") agenda = row.get("Agenda");
    ASSERT_FALSE(agenda.empty());
    const Row detail = await(client.detail(agenda));
    const auto files = await(client.files(agenda));
    ASSERT_FALSE(files.empty());

    auto& stack = show(std::make_unique<PageStack>(), 1000, 800);
    auto& page = dynamic_cast<TransportDetailPage&>(stack.push(std::make_unique<TransportDetailPage>(session_, agenda)));
    ASSERT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
    EXPECT_EQ(accessibleNameOf(need(page, "transport-print")), "Imprimir");
    const auto pages = pdfPages(exported(page.printDocument(), "transport"));
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> expected{session_.get("Name"), "Frete #" + agenda, "Impresso em " + dateText(localToday()),
                                      "OS", agenda, "Tipo de carga", detail.get("Tipo_Carga_Descricao"),
                                      "Origem", detail.get("Nome_Origem"), detail.get("Cidade_Origem"),
                                      "Destino", detail.get("Nome_Destino"), detail.get("Cidade_Destino"),
                                      "Quantidade", detail.get("Quantidade"), "CMR", detail.get("Guia_Remessa"),
                                      "Guia de transporte", detail.get("Guia_Transporte"), "Anexos do frete"};
    for (const auto& f : files) expected.push_back(attachmentName(f));
    expected.push_back("Página 1 de 1");
    EXPECT_TRUE(inOrder(pages.front(), expected)) << pages.front();
}

// The pixels of a PDF's first page drawn at 72 dots per inch: how many are
// exactly one of the chart palette's colours.
std::size_t paletteDots(const std::string& pdf, const std::string& out) {
    if (!output({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, out})) return 0;
    std::ifstream in(out + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    if (magic != "P6" || max != 255) return 0;
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    std::size_t dots = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const std::uint32_t c = (std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
        for (std::uint32_t argb : kChartPalette)
            if ((argb & 0xFFFFFF) == c) ++dots;
    }
    return dots;
}

// pdftotext gives the amounts' no-break spaces back as plain ones.
std::string plainSpaces(std::string text) {
    for (const std::string nbsp : {"\u00A0", "\u202F"})
        for (std::size_t at; (at = text.find(nbsp)) != std::string::npos;) text.replace(at, nbsp.size(), " ");
    return text;
}

TEST_F(PrintSimTest, TheHomeSummaryPrintsItsFiguresAndItsChartsAsVectors) {
    const SummaryResult summary = await(ClientService(session_).summary());
    auto& page = show(std::make_unique<SummaryPage>(ScreenInputs{.session = session_}), 1280, 900);
    ASSERT_TRUE(waitFor([&] { return page.state().phase == LoadPhase::Ready; }));
    EXPECT_EQ(accessibleNameOf(need(page, "summary-print")), "Imprimir");

    const std::string file = exported(page.printDocument(), "summary");
    const auto pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages.front();
    EXPECT_TRUE(inOrder(text, {session_.get("Name"), "Início", "Impresso em " + dateText(localToday()),
                               "Resumo dos últimos 30 dias"}))
        << text;
    // Every counter on its line with its figure as sent, then the amounts, then when they were computed.
    std::vector<std::pair<std::string, std::string>> figures = {
        {"Transportes nos últimos 30 dias", "Transportes"}, {"Próximos transportes (30 dias)", "Proximos"},
        {"Pedidos em rascunho", "Rascunhos"},               {"A aguardar validação", "Pendentes"},
        {"Pedidos aceites", "Aceites"},                     {"Transportes concluídos", "Realizados"},
        {"Concluídos por faturar", "NaoFacturados"}};
    std::vector<std::string> order;
    for (const auto& [label, key] : figures) {
        const std::string value = summary.summary.get(key);
        ASSERT_FALSE(value.empty()) << key;
        const auto at = text.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find(" " + value), std::string::npos) << line;
        order.push_back(label);
    }
    ASSERT_TRUE(isFullAccess(session_)) << "the demo user sees the amounts";
    for (const auto& [label, key] : {std::pair{"Valor em dívida", "Divida"}, {"Valor ainda a faturar", "PorFacturar"}}) {
        order.push_back(label);
        order.push_back(plainSpaces(summaryEuros(summary.summary.get(key), "PT")));
    }
    order.push_back("Atualizado");
    std::string updated = summary.summary.get("Actualizado");
    std::replace(updated.begin(), updated.end(), 'T', ' ');
    order.push_back(updated);
    EXPECT_TRUE(inOrder(text, order)) << text;

    // The three charts in order, each with its legend: cargo, value and share as the card shows them.
    std::size_t drawn = 0;
    std::size_t from = text.find("Atualizado");
    for (const auto& [id, title, weight] : {std::tuple{"Todos", "Tipos de carga — todos os transportes", false},
                                            {"Dias30", "Tipos de carga — últimos 30 dias", false},
                                            {"Peso30", "Peso por tipo de carga — últimos 30 dias", true}}) {
        SCOPED_TRACE(id);
        std::vector<Row> rows;
        for (const auto& row : summary.charts)
            if (row.get("Grafico") == id) rows.push_back(row);
        const ChartFigures chart = chartFigures(rows, weight, "PT");
        from = text.find(title, from);
        ASSERT_NE(from, std::string::npos);
        if (chart.total > 0) ++drawn;
        ASSERT_FALSE(chart.legend.empty());
        for (const auto& line : chart.legend) {
            const auto at = text.find(line.label, from);
            ASSERT_NE(at, std::string::npos) << line.label;
            EXPECT_NE(text.substr(at, text.find('\n', at) - at).find(line.value), std::string::npos) << line.value;
            from = at;
        }
    }
    ASSERT_EQ(drawn, 3u);
    // Vectors: the page holds no image, and the rings are drawn in the palette's
    // colours (each ring of 100 points, 64 across its hole, is some 4,600 dots at 72 dpi).
    const auto images = output({"pdfimages", "-list", file});
    ASSERT_TRUE(images.has_value());
    EXPECT_EQ(std::count(images->begin(), images->end(), '\n'), 2) << *images;  // the list's two heading lines
    EXPECT_GT(paletteDots(file, (folder_ / "summary-page").string()), drawn * 3500);
    // Paper is white in the dark palette too: the same light colours.
    theme::useScheme(theme::Scheme::Dark);
    const std::string dark = exported(page.printDocument(), "summary-dark");
    theme::useScheme(theme::Scheme::Light);
    EXPECT_GT(paletteDots(dark, (folder_ / "summary-dark-page").string()), drawn * 3500);
}

TEST_F(PrintSimTest, ThePrintButtonOpensTheSystemsDialogAndACancelPrintsNothing) {
    auto& page = show(std::make_unique<FinancePage>(ScreenInputs{.session = session_}, FinanceMode::Statement), 1280, 720);
    ASSERT_TRUE(waitFor([&] { return !page.state().loading && page.grid(); }));
    ASSERT_TRUE(click(need(page, "finance-print")));
    EXPECT_TRUE(page.printAction().printing());
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (auto* w : Gtk::Window::list_toplevels())
            if (GTK_IS_PRINT_UNIX_DIALOG(w->gobj()) && w->get_mapped()) dialog = GTK_WIDGET(w->gobj());
        return dialog != nullptr;
    }));
    // A second press while it is open opens no second dialog.
    ASSERT_TRUE(click(need(page, "finance-print")));
    settle();
    int dialogs = 0;
    for (auto* w : Gtk::Window::list_toplevels())
        if (GTK_IS_PRINT_UNIX_DIALOG(w->gobj()) && w->get_mapped()) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(waitFor([&] { return !page.printAction().printing(); }));
    settle();
    EXPECT_FALSE(page.notice().shown()) << "a cancel is no failure";
}

// Every list screen's print holds its listed rows in the order shown, with
// its title and headings on every page, under its "<screen key>-print" action.
struct ListCase {
    std::string name;
    std::string key;    // the print action's identity key
    std::string title;  // the header's title
    std::string heading;  // one of its column headings
};

class PrintListTest : public PrintSimTest, public ::testing::WithParamInterface<ListCase> {
protected:
    // The screen shown and loaded; its print and the identifiers of its listed rows, in order.
    std::pair<PrintDocument, std::vector<std::string>> loaded(const std::string& name) {
        const ScreenInputs in{.session = session_};
        if (name == "history" || name == "agenda") {
            auto& page = show(std::make_unique<TransportHistoryPage>(
                                  in, name == "agenda" ? TransportList::Agenda : TransportList::History),
                              1280, 800);
            EXPECT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
            settle();
            std::vector<std::string> ids;
            for (std::size_t i : page.listed()) ids.push_back(page.rows()[i].get("Agenda"));
            return {page.printDocument(), ids};
        }
        if (name == "drafts" || name == "confirmed") {
            auto& page = show(std::make_unique<CustomerRequestsPage>(
                                  in, name == "drafts" ? RequestsMode::Drafts : RequestsMode::Confirmed),
                              1280, 800);
            EXPECT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
            settle();
            std::vector<std::string> ids;
            for (std::size_t i : page.shown()) ids.push_back("#" + page.rows()[i].get("Pedido"));
            return {page.printDocument(), ids};
        }
        if (name == "combined") {
            auto& flow = show(std::make_unique<RequestFlow>(session_, [] {}, true), 1280, 800);
            auto& page = *flow.list();
            EXPECT_TRUE(waitFor([&] { return page.phase() == LoadPhase::Ready; }));
            settle();
            std::vector<std::string> ids;
            for (std::size_t i : page.state().shown()) ids.push_back(page.state().prices()[i].number);
            return {page.printDocument(), ids};
        }
        auto& page = show(std::make_unique<FinancePage>(in, FinanceMode::Debt), 1280, 800);
        EXPECT_TRUE(waitFor([&] { return !page.state().loading && page.grid(); }));
        settle();
        std::vector<std::string> ids;
        for (const Row& row : page.rows()) ids.push_back(prefix(row.get("Descricao"), 14));
        return {page.printDocument(), ids};
    }
};

TEST_P(PrintListTest, ItsListedRowsInOrderUnderTheTitleAndHeadingsOfEveryPage) {
    const auto& c = GetParam();
    auto [document, ids] = loaded(c.name);
    ASSERT_FALSE(ids.empty());
    auto* window = &this->window();
    EXPECT_EQ(accessibleNameOf(need(*window, c.key)), "Imprimir");
    EXPECT_EQ(document.rows, ids.size());
    const auto pages = pdfPages(exported(document, c.name));
    ASSERT_FALSE(pages.empty());
    std::size_t row = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        EXPECT_TRUE(inOrder(pages[p], {session_.get("Name"), c.title, "Impresso em " + dateText(localToday()), c.heading}));
        EXPECT_TRUE(inOrder(pages[p], {"Página " + std::to_string(p + 1) + " de " + std::to_string(pages.size())}));
        std::size_t from = pages[p].find(c.heading);
        for (; row < ids.size() && from != std::string::npos; ++row) {
            const auto at = pages[p].find(ids[row], from);
            if (at == std::string::npos) break;
            from = at + ids[row].size();
        }
    }
    EXPECT_EQ(row, ids.size()) << "every listed row printed, in order";
}

INSTANTIATE_TEST_SUITE_P(Screens, PrintListTest,
                         ::testing::Values(ListCase{"history", "history-print", "Histórico", "Origem"},
                                           ListCase{"agenda", "agenda-print", "Agenda", "Origem"},
                                           ListCase{"drafts", "drafts-print", "Pesquisa de rascunhos", "Tipo de carga"},
                                           ListCase{"confirmed", "confirmed-print", "Pedidos confirmados", "Tipo de carga"},
                                           ListCase{"combined", "combined-print", "Preços combinados", "Tipo de carga"},
                                           ListCase{"debt", "finance-print", "Documentos em dívida", "Vencimento"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace carrimo
