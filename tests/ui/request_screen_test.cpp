// The new-request screen under a real display against the carrier simulator
// on 127.0.0.1: the price list's layouts and filters, the two steps and back,
// every save outcome of the form, one request per double click, and a
// language change that keeps what the user typed.
#include <gtkmm.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "app/api_endpoint.h"
#include "screens/frame/client_menu.h"
#include "screens/requests/combined_price_list.h"
#include "screens/requests/customer_request_form.h"
#include "screens/requests/request_screen.h"
#include "screens/kit/states.h"
#include "tests/support/ui_steps.h"
#include "tests/ui/ui_harness.h"
#include "texts/request_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Fixture for the request screens. SetUp starts a fresh simulator, points the API addresses at it,
// logs in once and fixes the language to Portuguese, so the Portuguese texts and the request
// counts written into the tests hold whichever test ran before. The tests then show a screen or a
// single widget and drive it by the widget keys.
class RequestScreenTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so it has to be asked for here.
        // On a skip sim_ stays null; TearDown still runs then, and resetting a null pointer does
        // nothing.
        if (IsSkipped()) return;
        sim_ = std::make_unique<sim::CarrierSim>();
        // The addresses have to point at the simulator before the login below, because the login
        // is the first call that needs the service.
        ApiEndpoint::setAddressesForTests(sim_->serviceAddress(), sim_->testServiceAddress());
        auto login = TransportService::login(sim::kDemoUser, sim::kDemoPassword);
        session_ = await(login);
        session_.set("Lingua", "PT");
    }
    // The base class tears down while the simulator is still there. The SOAP factory and the
    // endpoint addresses are static and outlive the test, so a replaced factory or the address of
    // a stopped simulator would otherwise reach the next test.
    void TearDown() override {
        GtkTest::TearDown();
        CustomerRequestFormState::soapFactory = defaultSoap;
        sim_.reset();
        ApiEndpoint::resetForTests();
    }

    // Copies the logged-in session and changes its language alone. session_ itself stays
    // Portuguese, so a test can compare screens before and after a switch.
    Session session(const std::string& lingua) const {
        Session s = session_;
        s.set("Lingua", lingua);
        return s;
    }

    static bool ready(const CombinedPriceList& list) { return list.phase() == LoadPhase::Ready; }

    // The wide screen with the list read.
    TabletRequest& tablet(int width = 1000) {
        // The screen's back callback counts into frameBacks_, which lets a test tell a step back
        // inside the screen from one that leaves it.
        auto& screen = show(
            std::make_unique<TabletRequest>(ScreenInputs{.session = session_, .back = [this] { ++frameBacks_; }}),
            width, 760);
        // This is an EXPECT because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(waitFor([&] { return ready(*screen.list()); }));
        settle();
        return screen;
    }

    // Picks the first price through the table's "choose" button, as the keyboard does.
    static void pickFirst(RequestFlow& flow) {
        // The buttons sit in the last column, so the cursor goes to row 0 and column n - 1 without
        // starting an edit; pressCursorButton then acts on that cell. On return the flow has its
        // form and the layout has settled, which the callers rely on when they dereference form().
        auto& table = *findAs<DataTable>(*flow.list(), "combined-table");
        table.view().set_cursor(Gtk::TreePath("0"), *table.view().get_column(int(table.view().get_n_columns()) - 1),
                                false);
        ASSERT_TRUE(table.pressCursorButton());
        ASSERT_TRUE(flow.form());
        settle();
    }

    static Gtk::Entry& entry(Gtk::Widget& root, const std::string& key) { return *findAs<Gtk::Entry>(root, key); }

    std::unique_ptr<sim::CarrierSim> sim_;
    Session session_;
    int frameBacks_ = 0;
};

// ---------------------------------------------------------------- the price list

struct ListWidthCase {
    // Goes into the name of the generated test, so it has to be unique in the suite and made of
    // letters and digits.
    std::string name;
    int width;
    // True when the prices are expected as a table, false when they are expected as cards.
    bool table;
    // True when the filters are expected side by side in one row. It is separate from the table
    // flag because the two switch at different widths: at 650 the table is already there and the
    // filters still take two rows.
    bool oneRow;
};

class CombinedListWidthTest : public RequestScreenTest, public ::testing::WithParamInterface<ListWidthCase> {};

// Shows the list alone at an exact width and checks the layout, the choice by card, the accessible
// names and the reading order of the filters. The width cases sit on both sides of each limit, so
// a limit moved by one pixel fails one of them.
TEST_P(CombinedListWidthTest, TableFrom650AndFiltersInOneRowOnlyWhenWider) {
    const auto& c = GetParam();
    // Collects the number of every price handed to the callback. Comparing the whole vector later
    // shows that a tap chose the right price and did so once.
    std::vector<std::string> chosen;
    auto& list = show(std::make_unique<CombinedPriceList>(session_, [&](const CombinedPrice& p) {
                          chosen.push_back(p.number);
                      }),
                      c.width, 700);
    ASSERT_TRUE(waitFor([&] { return ready(list); }));
    settle();
    // The expectations below are tied to one pixel, so a window that gave the list another width
    // has to stop the test here.
    ASSERT_EQ(list.get_allocated_width(), c.width);
    EXPECT_EQ(list.showsTable(), c.table);
    // The filters are arranged when the width watch hears of the width, which
    // may be a frame after the list's own allocation.
    EXPECT_TRUE(waitFor([&] { return list.filtersInOneRow() == c.oneRow; })) << "filters in one row: " << !c.oneRow;
    const auto& first = list.state().prices().front();
    Gtk::Widget* card = find(list, "combined-row-" + first.number);
    if (c.table) {
        EXPECT_TRUE(isShown(need(list, "combined-table"), &list));
        // In the table layout the cards may either not exist or exist hidden; both are accepted.
        EXPECT_TRUE(!card || !isShown(*card, &list));
    } else {
        ASSERT_TRUE(card);
        EXPECT_TRUE(isShown(need(list, "combined-results"), &list));
        EXPECT_TRUE(hasText(*card, "#" + first.number));
        EXPECT_TRUE(hasText(*card, first.price));
        // A side without a name shows the dash: no arrow points at nothing.
        int oneNamed = 0;
        for (const auto& p : list.state().prices()) {
            Gtk::Widget* other = find(list, "combined-row-" + p.number);
            if (!other || p.originName.empty() == p.destinationName.empty()) continue;
            auto side = [](const std::string& name) { return name.empty() ? std::string("\u2014") : name; };
            EXPECT_TRUE(hasText(*other, side(p.originName) + " \u2192 " + side(p.destinationName))) << p.number;
            ++oneNamed;
        }
        // Without this check the loop would pass without having compared anything if the
        // simulator's prices held no one-sided case.
        EXPECT_GT(oneNamed, 0);
        // Tapping anywhere on the card chooses its price.
        ASSERT_TRUE(click(*card));
        EXPECT_EQ(chosen, std::vector<std::string>{first.number});
    }
    EXPECT_EQ(unnamedControls(list), std::vector<std::string>{});
    // The filters are read in the order they are seen, in one row or two.
    Gtk::Widget* filters = &need(list, "combined-search");
    while (filters && !GTK_IS_GRID(filters->gobj())) filters = filters->get_parent();
    ASSERT_NE(filters, nullptr);
    std::vector<std::string> read;
    AtkObject* grid = gtk_widget_get_accessible(filters->gobj());
    for (int i = 0; i < atk_object_get_n_accessible_children(grid); ++i) {
        // Returns a new reference, which is given back at the end of the loop body. The index
        // follows the accessible order, which is what a screen reader walks through and need not
        // match the positions on screen.
        AtkObject* child = atk_object_ref_accessible_child(grid, i);
        std::string key;
        forEachWidget(*Glib::wrap(gtk_accessible_get_widget(GTK_ACCESSIBLE(child))), [&](Gtk::Widget& w) {
            // rfind with position 0 can match at the start alone, so it tests for the prefix. The
            // first match is kept: a filter may be wrapped in other widgets, and deeper ones must
            // not replace the key already found.
            if (key.empty() && identityOf(w).rfind("combined-", 0) == 0) key = identityOf(w);
        });
        read.push_back(key);
        g_object_unref(child);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"combined-origin", "combined-destination", "combined-cargo",
                                              "combined-search"}));
}

INSTANTIATE_TEST_SUITE_P(Widths, CombinedListWidthTest,
                         ::testing::Values(ListWidthCase{"Narrow649", 649, false, false},
                                           ListWidthCase{"Exactly650", 650, true, false},
                                           ListWidthCase{"Wide651", 651, true, true}),
                         [](const auto& info) { return info.param.name; });

// White first, light blue-grey second.
TEST_F(RequestScreenTest, PricesAreBandedFromTheSecondRow) {
    auto& screen = tablet();
    auto& table = *findAs<DataTable>(*screen.list(), "combined-table");
    // One row more than the four compared, so the bands read below belong to real rows.
    ASSERT_GE(table.rowCount(), 5u);
    // A selected row is drawn in the selection colour.
    table.view().get_selection()->unselect_all();
    settle();
    // True stands for a banded row. Four rows show that the bands alternate, where two would also
    // fit a list with one coloured row.
    EXPECT_EQ(bandedRows(table.view(), 4), (std::vector<bool>{false, true, false, true}));
}

// Walks one list through search, drop-downs and clear, in that order. Each part builds on the
// filter state left by the one before, so steps cannot be moved without checking what is still
// typed or picked. The expected rows are worked out from the unfiltered prices of the list's
// state.
TEST_F(RequestScreenTest, SearchDropDownsCountAndClearKeepingTheSearch) {
    auto& list = show(std::make_unique<CombinedPriceList>(session_, [](const CombinedPrice&) {}), 1000, 700);
    ASSERT_TRUE(waitFor([&] { return ready(list); }));
    const auto& prices = list.state().prices();
    const std::size_t total = prices.size();
    auto& table = *findAs<DataTable>(list, "combined-table");
    auto& count = *findAs<Gtk::Label>(list, "combined-count");
    // The label reads shown, then total. With no filter set both are the same number.
    EXPECT_EQ(count.get_text(), std::to_string(total) + " de " + std::to_string(total) + " preços combinados");

    // Trimmed and case-insensitive; the hash sign is not part of the searched text.
    const std::string city = prices.front().originCity;
    std::string upper = city;
    // The cast matters: a byte of a UTF-8 letter can be negative as a char, and toupper is
    // undefined for negative values other than EOF.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    type(entry(list, "combined-search"), "  " + upper + " ");
    ASSERT_GT(table.shownCount(), 0u);
    // Strictly fewer than all the prices, since a search that was ignored would otherwise pass
    // whenever the first city matched.
    ASSERT_LT(table.shownCount(), total);
    for (std::size_t i = 0; i < table.shownCount(); ++i) {
        // rowAt turns a position in the filtered table into an index of the unfiltered price
        // vector. Using i directly would look at the wrong price as soon as a row is filtered out.
        const auto& p = prices[table.rowAt(i)];
        EXPECT_TRUE(p.originCity == city || p.destinationCity == city || p.originName.find(city) != std::string::npos ||
                    p.destinationName.find(city) != std::string::npos)
            << p.number;
    }
    EXPECT_EQ(count.get_text(),
              std::to_string(table.shownCount()) + " de " + std::to_string(total) + " preços combinados");
    // The same number is searched twice, with and without the hash sign. With it nothing matches
    // and the empty-result text shows; without it the first price is back as the top row.
    type(entry(list, "combined-search"), "#" + prices.front().number);
    EXPECT_TRUE(isShown(need(list, "combined-no-results"), &list));
    EXPECT_TRUE(hasText(list, "Sem resultados para esta pesquisa."));
    EXPECT_EQ(count.get_text(), "0 de " + std::to_string(total) + " preços combinados");
    type(entry(list, "combined-search"), prices.front().number);
    EXPECT_EQ(table.rowAt(0), 0u);

    // A drop-down offers "all" and each city once.
    type(entry(list, "combined-search"), "");
    auto& origin = *findAs<Gtk::ComboBoxText>(list, "combined-origin");
    std::set<std::string> cities;
    for (const auto& p : prices) cities.insert(p.originCity);
    // The set drops repeated cities, and the one added is the entry for all of them. Prices from
    // three different cities would give four entries.
    ASSERT_EQ(std::size_t(origin.get_model()->children().size()), cities.size() + 1);
    EXPECT_EQ(std::string(origin.get_active_text()), "Todas");
    // Entry 0 is "Todas", so 1 is the first real city.
    origin.set_active(1);
    const std::string picked = origin.get_active_text();
    for (std::size_t i = 0; i < table.shownCount(); ++i) EXPECT_EQ(prices[table.rowAt(i)].originCity, picked);
    auto& cargo = *findAs<Gtk::ComboBoxText>(list, "combined-cargo");
    cargo.set_active(1);
    // A search has to be in force together with both drop-downs, or the clear button could not be
    // seen to leave it alone.
    type(entry(list, "combined-search"), "a");
    const auto beforeClear = table.shownCount();

    ASSERT_TRUE(click(need(list, "combined-clear")));
    EXPECT_EQ(origin.get_active_row_number(), 0);
    EXPECT_EQ(cargo.get_active_row_number(), 0);
    EXPECT_EQ(std::string(entry(list, "combined-search").get_text()), "a");
    EXPECT_EQ(list.state().filter().search, "a");
    // Taking filters away can add rows but not remove any, so the count may stay equal when the
    // drop-downs had excluded nothing more.
    EXPECT_GE(table.shownCount(), beforeClear);
    std::size_t withA = 0;
    // Adds 1 for each price whose search text has an "a". The count comes from the full price
    // list, so it also shows that no drop-down still filters after the clear.
    for (const auto& p : prices) withA += combinedSearchText(p).find('a') != std::string::npos;
    EXPECT_EQ(table.shownCount(), withA);
}

TEST_F(RequestScreenTest, TypingTellsNoAccessibleOfEachPriceUntilAToolAsks) {
    auto& list = show(std::make_unique<CombinedPriceList>(session_, [](const CombinedPrice&) {}), 1000, 700);
    ASSERT_TRUE(waitFor([&] { return ready(list); }));
    settle();
    // Every keystroke gives the table new rows: an accessible of the list
    // made before anything asked for it hears of every cell, every time.
    int changes = 0;
    {
        // Counts emissions of the signal across all accessibles while it is in scope. The inner
        // block ends the counting before the heading's accessible is asked for further down, which
        // would create one and could disturb the figure.
        EmissionCount childrenChanged(ATK_TYPE_OBJECT, "children-changed");
        // Every text differs from the one before, so all six calls change the entry and make the
        // table filter again.
        for (const char* text : {"a", "", "e", "", "o", ""}) type(entry(list, "combined-search"), text);
        settle();
        changes = childrenChanged.count();
    }
    // The bound leaves room for a few signals from the entry or the label but not for one per
    // cell: six rebuilds of a table with several rows and six columns would go far beyond it.
    EXPECT_LT(changes, 20);

    // Asked for, the buttons' column heading, blank on screen, says what they do.
    auto& table = *findAs<DataTable>(list, "combined-table");
    // The heading's button is an internal child of the tree view, reached through the column and
    // not through a widget key. Index 5 is tied to the column order and has to follow when a
    // column is added before it.
    GtkWidget* heading = gtk_tree_view_column_get_button(table.view().get_column(5)->gobj());
    ASSERT_NE(heading, nullptr);
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(heading)), "Selecionar");
}

TEST_F(RequestScreenTest, ReadFailureOffersRetryAndTheEmptyListSaysSo) {
    // Set before the list is shown, because the list reads its prices on its own and that first
    // read has to fail.
    sim_->setMisbehaviour("Trans.Combined", {.fault = "Servidor em manutenção"});
    auto& list = show(std::make_unique<CombinedPriceList>(session_, [](const CombinedPrice&) {}), 800, 600);
    ASSERT_TRUE(waitFor([&] { return list.phase() == LoadPhase::Failed; }));
    EXPECT_TRUE(hasText(list, "Não foi possível consultar os preços combinados. Tente novamente."));
    // A cloud struck through above the text, and an outlined retry with the refresh icon.
    auto& error = *findAs<ErrorState>(list, "combined-error");
    ASSERT_TRUE(isShown(error.icon(), &list));
    auto shown = error.icon().property_gicon().get_value();
    // A themed icon has no file behind it, so the type is checked before the path is taken from
    // it.
    ASSERT_TRUE(shown && G_IS_FILE_ICON(shown->gobj()));
    // g_file_get_path returns a string the caller owns, which is why it is freed after the check.
    gchar* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(shown->gobj())));
    EXPECT_TRUE(std::string(path).ends_with("/glyphs/cloud-off-symbolic.symbolic.png")) << path;
    g_free(path);
    auto& retry = *findAs<Gtk::Button>(list, "combined-retry");
    EXPECT_TRUE(retry.get_style_context()->has_class("carrimo-outlined"));
    EXPECT_FALSE(retry.get_style_context()->has_class("carrimo-filled"));
    auto* image = dynamic_cast<Gtk::Image*>(retry.get_image());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(isShown(*image, &list));
    EXPECT_EQ(image->property_icon_name().get_value(), "view-refresh-symbolic");
    // Has to come before the click, or the retry would run into the same fault.
    sim_->clearMisbehaviours();
    ASSERT_TRUE(click(need(list, "combined-retry")));
    // Checked without waiting: the click itself has to put up the progress display, before any
    // answer can come in.
    EXPECT_TRUE(find(list, "combined-progress"));
    ASSERT_TRUE(waitFor([&] { return ready(list); }));
    EXPECT_TRUE(find(list, "combined-table"));
}

// A picture of the read failure: the cloud struck through and the outlined retry.
TEST_F(RequestScreenTest, ScreenshotsOfTheReadFailure) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    // The picture tests run only when the variable names a folder, so a normal run writes no
    // files.
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    sim_->setMisbehaviour("Trans.Combined", {.fault = "Servidor em manutenção"});
    auto& list = show(std::make_unique<CombinedPriceList>(session_, [](const CombinedPrice&) {}), 800, 500);
    ASSERT_TRUE(waitFor([&] { return list.phase() == LoadPhase::Failed; }));
    savePicture(window(), folder, "combined-prices-error");
}

TEST_F(RequestScreenTest, ExportWritesTheShownPricesWithExactAmounts) {
    auto& screen = tablet();
    auto& list = *screen.list();
    const std::string city = list.state().prices().front().originCity;
    // Narrows the table first, so that the line count below tells an export of the shown rows from
    // one of the whole list.
    type(entry(list, "combined-search"), city);
    auto& table = *findAs<DataTable>(list, "combined-table");
    ASSERT_GT(table.shownCount(), 0u);

    auto& button = screen.exportAction().button();
    EXPECT_EQ(identityOf(button), "combined-export");
    EXPECT_EQ(accessibleNameOf(button), "Exportar para CSV");
    ASSERT_TRUE(click(button));
    Gtk::FileChooserDialog* chooser = nullptr;
    ASSERT_TRUE(waitFor([&] { return (chooser = shownFileChooser()) != nullptr; }));
    // The name is cut by characters, not bytes: "Preços combinados " has 18 characters, with the
    // "ç" counted once. What follows the space is not checked.
    EXPECT_EQ(chooser->get_current_name().substr(0, 18), "Preços combinados ");
    TemporaryFolder folder("combined-export-XXXXXX");
    ASSERT_TRUE(saveAs(*chooser, folder.path(), "precos.csv"));
    // The notice is the sign that the export has ended; reading the file earlier could find it
    // missing or half written.
    ASSERT_TRUE(waitFor([&] { return screen.notice().shown(); }));

    std::stringstream content(fileBytes(folder.path() + "/precos.csv"));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(content, line)) lines.push_back(line);
    // One line for the headings and one for each shown price.
    ASSERT_EQ(lines.size(), table.shownCount() + 1);
    // The file opens with the UTF-8 byte order mark. getline cuts at the line feed and leaves the
    // carriage return of each CRLF ending on the line, so it is part of the expected text.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF#,Origem,Origem · Nome,Destino,Destino · Nome,Tipo de carga,Quantidade,Preço\r");
    for (std::size_t i = 0; i < table.shownCount(); ++i) {
        const CombinedPrice& p = list.state().prices()[table.rowAt(i)];
        // The amount is what stands between the last comma and the carriage return. For
        // "7,A,12.50\r" the size is 10 and the last comma is at 3, so 10 - 3 - 2 = 5 characters
        // are taken from position 4: "12.50".
        const std::string& row = lines[i + 1];
        EXPECT_EQ(row.substr(0, p.number.size() + 1), p.number + ",") << row;
        // The amount is a plain decimal with a point, and the same figure as the price shown.
        const std::string amount = row.substr(row.rfind(',') + 1, row.size() - row.rfind(',') - 2);
        ASSERT_NE(amount.find('.'), std::string::npos) << row;
        // The digits alone are compared, because the separators and the currency sign differ by
        // design: "1520,00 €" and "1520.00" both come to 152000.
        std::string shownDigits, amountDigits;
        for (char ch : p.price)
            if (std::isdigit(static_cast<unsigned char>(ch))) shownDigits += ch;
        for (char ch : amount)
            if (std::isdigit(static_cast<unsigned char>(ch))) amountDigits += ch;
        EXPECT_EQ(amountDigits, shownDigits) << row << " / " << p.price;
    }
}

// ---------------------------------------------------------------- the two steps

TEST_F(RequestScreenTest, BackGoesFormToListToTheFrameAndThePlatformBackFollows) {
    auto& screen = tablet();
    EXPECT_TRUE(hasText(screen.topBar(), "Preços combinados"));
    pickFirst(screen);
    EXPECT_TRUE(hasText(screen.topBar(), "Novo pedido de transporte"));
    // There is nothing to export on the form, so the action leaves the top bar together with the
    // list.
    EXPECT_FALSE(isShown(screen.exportAction().button()));
    // Typed so that the second pick can show a fresh form: a form kept from the first pick would
    // still hold this text and not the price's own name.
    type(entry(screen, "request-origin-name"), "Armazém A");

    // Back from the form shows the list with nothing picked; a new pick is a fresh form.
    screen.goBack();
    settle();
    EXPECT_FALSE(screen.picked());
    EXPECT_FALSE(screen.form());
    EXPECT_TRUE(hasText(screen.topBar(), "Preços combinados"));
    // The step from form to list stays inside the screen, so the frame must not have heard of it.
    EXPECT_EQ(frameBacks_, 0);
    pickFirst(screen);
    EXPECT_EQ(std::string(entry(screen, "request-origin-name").get_text()), screen.picked()->originName);
    ASSERT_TRUE(click(screen.topBar().backButton()));
    // The first click closes the form and the second, now on the list, leaves through the frame.
    // Together they make one frame back, not two.
    ASSERT_TRUE(click(screen.topBar().backButton()));
    EXPECT_EQ(frameBacks_, 1);
}

// Runs the screen inside the real frame at phone width, where the frame holds a MobileRequest
// whose body is the same two-step flow. Escape has to be offered to the screen first and to the
// frame only when the screen has no step left.
TEST_F(RequestScreenTest, TheFramesBackKeyStepsBackThroughTheScreen) {
    ShellInputs in;
    in.session = session_;
    auto& shell = show(std::make_unique<Shell>(std::move(in)), 420, 800);
    // The frame finds out that it is narrow once it has been given its width, so the screen is
    // opened after that; opened earlier, its content could be the wide variant and the cast below
    // would give null.
    ASSERT_TRUE(waitFor([&] { return !shell.wide(); }));
    shell.open(int(ScreenId::NewRequest));
    auto* screen = dynamic_cast<MobileRequest*>(shell.content());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return ready(*screen->body().list()); }));
    EXPECT_TRUE(hasText(screen->body().topBar(), "Preços combinados"));
    // The compact frame has no bottom bar on this screen.
    EXPECT_FALSE(find(shell, "nav-home"));
    const std::string card = "combined-row-" + screen->body().list()->state().prices().front().number;
    // The list can be ready before its cards are laid out, so the card is waited for separately.
    ASSERT_TRUE(waitFor([&] { return find(*screen, card) && isShown(*find(*screen, card)); }));
    ASSERT_TRUE(click(need(*screen, card)));
    ASSERT_TRUE(screen->body().form());
    settle();
    EXPECT_TRUE(hasText(screen->body().topBar(), "Novo pedido"));

    ASSERT_TRUE(sendKey(*screen, GDK_KEY_Escape));
    settle();
    EXPECT_FALSE(screen->body().form());
    // The first Escape was used up by the form, so the frame is still on the same screen. The
    // second finds the list and goes back to the menu.
    EXPECT_EQ(shell.index(), int(ScreenId::NewRequest));
    ASSERT_TRUE(sendKey(*screen, GDK_KEY_Escape));
    settle();
    EXPECT_EQ(shell.index(), int(ScreenId::Menu));
}

// ---------------------------------------------------------------- saving

struct SaveCase {
    std::string name;
    // True goes through the confirm button and its dialog, false through the draft button, which
    // asks nothing.
    bool confirm;
    // Prepares the simulator before the screen is shown, for instance with a fault for the save
    // call.
    std::function<void(sim::CarrierSim&)> arrange;
    bool slow;        // the service answers after the (short) time limit
    std::string message;
    bool success;     // the message in the success colour
    bool onlyBack;    // the one action left is "back"
    bool fieldsOpen;  // fields still editable
};

class RequestSaveTest : public RequestScreenTest, public ::testing::WithParamInterface<SaveCase> {};

// Fills in a form, saves it and checks the message, its colour, the buttons left and the fields.
// The rule behind the cases: once a request is saved, or may have been, only "back" is left; after
// an answer that rules this out the form stays open for another try.
TEST_P(RequestSaveTest, OutcomeMessageColourAndActions) {
    const auto& c = GetParam();
    c.arrange(*sim_);
    if (c.slow) {
        // The answer takes 2500 ms and the client below gives up after 500 ms, so the time limit
        // passes well before the answer, even on a slow machine.
        sim_->setMisbehaviour("Trans.CustomerRequest.Save", {.delayMs = 2500});
        // The factory is replaced before the form is made and put back by TearDown. Other cases
        // keep the default client and its own limit.
        CustomerRequestFormState::soapFactory = [] {
            return std::make_unique<CustomerSoap>(SoapOptions{nullptr, std::chrono::milliseconds(500)});
        };
    }
    auto& screen = tablet();
    pickFirst(screen);
    auto& form = *screen.form();
    // Typed with a decimal comma, so the cases also show that a fractional quantity is accepted.
    type(entry(form, "request-quantity"), "2,5");
    type(entry(form, "request-origin-phone"), "+351 234 000 111");
    ASSERT_TRUE(click(need(form, c.confirm ? "request-confirm" : "request-draft")));
    if (c.confirm) {
        Gtk::Widget* yes = nullptr;
        // The dialog is a window of its own and not a child of the form, so it is looked up across
        // all windows.
        ASSERT_TRUE(waitFor([&] { return (yes = findAnywhere("request-confirm-dialog-ok")) != nullptr; }));
        ASSERT_TRUE(click(*yes));
    }
    // While the save runs the progress display takes the place of the buttons, which are gone
    // before the answer arrives.
    EXPECT_TRUE(isShown(need(form, "request-progress")));
    EXPECT_FALSE(isShown(need(form, "request-draft")));
    ASSERT_TRUE(waitFor([&] { return !form.state().busy(); }));
    settle();

    auto& message = need(form, "request-message");
    EXPECT_TRUE(isShown(message));
    EXPECT_TRUE(hasText(message, c.message));
    EXPECT_EQ(message.get_style_context()->has_class("carrimo-message-success"), c.success);
    // The two classes exclude each other; checking both catches a message that keeps the colour of
    // an earlier state.
    EXPECT_EQ(message.get_style_context()->has_class("carrimo-message-warning"), !c.success);
    EXPECT_EQ(isShown(need(form, "request-back")), c.onlyBack);
    EXPECT_EQ(isShown(need(form, "request-draft")), !c.onlyBack);
    EXPECT_EQ(isShown(need(form, "request-confirm")), !c.onlyBack);
    EXPECT_EQ(entry(form, "request-quantity").is_sensitive(), c.fieldsOpen);
    // The values stay as typed whatever happened.
    EXPECT_EQ(std::string(entry(form, "request-origin-phone").get_text()), "+351 234 000 111");
    EXPECT_EQ(sim_->requestCount("Trans.CustomerRequest.Save"), 1u);
    if (c.onlyBack) {
        // Where only "back" is left, a save asked for all the same sends nothing.
        sim_->clearMisbehaviours();
        // Calls the form directly, past the hidden buttons, for both the draft and the confirmed
        // save. The form has to refuse by its own state, with no dialog, no busy phase and no
        // second request.
        form.save(false);
        form.save(true);
        settle();
        EXPECT_FALSE(findAnywhere("request-confirm-dialog"));
        EXPECT_FALSE(form.state().busy());
        EXPECT_EQ(sim_->requestCount("Trans.CustomerRequest.Save"), 1u);
        ASSERT_TRUE(click(need(form, "request-back")));
        settle();
        EXPECT_FALSE(screen.form());
        EXPECT_TRUE(isShown(*screen.list()));
    }
}

// Each case runs against a new simulator, so the first saved request has the same number, 3201, in
// the draft and the confirmed case. A time-out and a cut connection share one message, because in
// neither can the form know whether the request was taken.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RequestSaveTest,
    ::testing::Values(
        SaveCase{"DraftSaved", false, [](sim::CarrierSim&) {}, false, "Rascunho #3201 guardado.", true, true, false},
        SaveCase{"Confirmed", true, [](sim::CarrierSim&) {}, false,
                 "Pedido #3201 requerido. Aguarda registo pelo transportador.", true, true, false},
        SaveCase{"Unconfirmed", false, [](sim::CarrierSim& s) { s.setUnconfirmedSave("0"); }, false,
                 "O serviço não confirmou o número do pedido.", false, false, true},
        SaveCase{"Error", true,
                 [](sim::CarrierSim& s) { s.setMisbehaviour("Trans.CustomerRequest.Save", {.fault = "Falha"}); },
                 false,
                 "Não foi possível guardar o pedido. Tente novamente.", false, false, true},
        SaveCase{"TimedOut", false, [](sim::CarrierSim&) {}, true,
                 "A resposta demorou demasiado. Confirme nos pedidos se foi guardado antes de repetir.", false, true,
                 false},
        // The carrier read the request, then the connection broke: it may be booked.
        SaveCase{"CutAfterSending", true,
                 [](sim::CarrierSim& s) { s.setMisbehaviour("Trans.CustomerRequest.Save", {.cutConnection = true}); },
                 false, "A resposta demorou demasiado. Confirme nos pedidos se foi guardado antes de repetir.", false,
                 true, false}),
    [](const auto& info) { return info.param.name; });

// Follows one form past a time-out: both kinds of save are refused from then on, though the
// service would now answer at once, while the date button stays usable.
TEST_F(RequestScreenTest, AfterATimeOutNothingIsSentAgainButTheDateCanStillBePicked) {
    sim_->setMisbehaviour("Trans.CustomerRequest.Save", {.delayMs = 2500});
    CustomerRequestFormState::soapFactory = [] {
        return std::make_unique<CustomerSoap>(SoapOptions{nullptr, std::chrono::milliseconds(500)});
    };
    auto& screen = tablet();
    pickFirst(screen);
    auto& form = *screen.form();
    type(entry(form, "request-quantity"), "4");
    ASSERT_TRUE(click(need(form, "request-draft")));
    ASSERT_TRUE(waitFor([&] { return form.state().timedOut(); }));
    sim_->clearMisbehaviours();
    form.save(false);
    form.save(true);
    // A refused confirmed save must stop before its question, not after the user has answered it.
    EXPECT_FALSE(findAnywhere("request-confirm-dialog"));
    EXPECT_TRUE(need(form, "request-date").is_sensitive());
    // Let the late answer of the first save arrive: still one request, still timed out.
    ASSERT_TRUE(waitFor([&] { return sim_->requestCount("Trans.CustomerRequest.Save") == 1u; }));
    EXPECT_TRUE(form.state().timedOut());
}

TEST_F(RequestScreenTest, ADoubleClickSendsOneRequest) {
    auto& screen = tablet();
    pickFirst(screen);
    auto& form = *screen.form();
    type(entry(form, "request-quantity"), "3");
    // Two clicks delivered to the button before anything else runs.
    auto& draft = *findAs<Gtk::Button>(form, "request-draft");
    // clicked() runs the handlers at once, with no turn of the main loop between the two calls.
    // The form therefore has to mark itself busy inside the first handler; a mark set later would
    // let the second request through.
    draft.clicked();
    draft.clicked();
    ASSERT_TRUE(waitFor([&] { return form.state().saved(); }));
    EXPECT_EQ(sim_->requestCount("Trans.CustomerRequest.Save"), 1u);

    // The confirm button asks once however often it is clicked.
    ASSERT_TRUE(click(need(form, "request-back")));
    settle();
    pickFirst(screen);
    auto& second = *screen.form();
    type(entry(second, "request-quantity"), "3");
    auto& confirm = *findAs<Gtk::Button>(second, "request-confirm");
    confirm.clicked();
    confirm.clicked();
    Gtk::Widget* yes = nullptr;
    ASSERT_TRUE(waitFor([&] { return (yes = findAnywhere("request-confirm-dialog-ok")) != nullptr; }));
    // findAnywhere is content with one match, so the windows are counted here to catch a second
    // dialog opened over the first.
    int dialogs = 0;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w->get_visible() && w->get_name() == "request-confirm-dialog") ++dialogs;
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(click(*yes));
    ASSERT_TRUE(waitFor([&] { return second.state().saved(); }));
    // One request from the draft and one from the confirmed form, as the simulator counts across
    // the whole test.
    EXPECT_EQ(sim_->requestCount("Trans.CustomerRequest.Save"), 2u);
}

TEST_F(RequestScreenTest, InvalidValuesShowUnderTheFieldsAndFreightsTakeTwoDigits) {
    auto& screen = tablet();
    pickFirst(screen);
    auto& form = *screen.form();
    auto& freights = entry(form, "request-freights");
    type(freights, "12");
    type(freights, "123");
    // A text over the limit is refused as a whole and the last good one stays. The "1a" below
    // makes this plain: cutting it would leave "1", but the field still holds "12".
    EXPECT_EQ(std::string(freights.get_text()), "12");
    type(freights, "1a");
    EXPECT_EQ(std::string(freights.get_text()), "12");
    // A zero may be typed but not sent: the entry filters the shape of the text, and the value is
    // judged when the form is saved.
    type(freights, "0");
    type(entry(form, "request-quantity"), "-1");
    ASSERT_TRUE(click(need(form, "request-confirm")));
    // The values are checked before the question is asked, so neither a dialog nor a request
    // follows.
    EXPECT_FALSE(findAnywhere("request-confirm-dialog"));
    EXPECT_TRUE(hasText(need(form, "request-quantity-error"), "Indique um valor superior a zero."));
    EXPECT_TRUE(hasText(need(form, "request-freights-error"), "Indique um valor superior a zero."));
    EXPECT_EQ(sim_->requestCount("Trans.CustomerRequest.Save"), 0u);
    // Typing stops at the limits.
    type(entry(form, "request-guide"), std::string(30, 'G'));
    // Unlike the freights field, this one takes the text up to its limit: 25 of the 30 letters
    // remain.
    EXPECT_EQ(entry(form, "request-guide").get_text().size(), 25u);
}

class RequestFormWidthTest : public RequestScreenTest, public ::testing::WithParamInterface<int> {};

// Builds the form without the list and measures it one pixel below the limit and on it. The price
// is made by hand, so no prices have to be read.
TEST_P(RequestFormWidthTest, PanelsSideBySideFrom650) {
    const int width = GetParam();
    const CombinedPrice price{"9",           "Lisboa", "Madrid", "Paletes", "1520,00 €",
                              "24 paletes",  "",       "",       "PT",      "ES"};
    auto& form = show(std::make_unique<CustomerRequestForm>(session_, RequestFormInputs::fromPrice(price), [] {}),
                      width, 700);
    ASSERT_EQ(form.get_allocated_width(), width);
    EXPECT_EQ(form.sideBySide(), width >= 650);
    // Origin beside destination, and the transport document beside the freights, only when wide.
    int ox = 0, oy = 0, dx = 0, dy = 0, gx = 0, gy = 0, fx = 0, fy = 0;
    // Moves the top left corner of each field into the form's coordinates, as the fields sit in
    // different containers and their own positions could not be compared.
    need(form, "request-origin-name").translate_coordinates(form, 0, 0, ox, oy);
    need(form, "request-destination-name").translate_coordinates(form, 0, 0, dx, dy);
    need(form, "request-guide").translate_coordinates(form, 0, 0, gx, gy);
    need(form, "request-freights").translate_coordinates(form, 0, 0, fx, fy);
    // The same height means side by side, different heights mean stacked. The x values are filled
    // in because the call needs them and are not compared.
    EXPECT_EQ(oy == dy, width >= 650);
    EXPECT_EQ(gy == fy, width >= 650);
    EXPECT_EQ(unnamedControls(form), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Widths, RequestFormWidthTest, ::testing::Values(649, 650),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

// Both places have a name and a phone under the same labels: a screen reader
// tells them apart by the place, in the form's language and after a change
// of it; the labels on screen stay the label alone.
TEST_F(RequestScreenTest, FieldsThatShareALabelAreNamedByTheirPlace) {
    const CombinedPrice price{"9",           "Lisboa", "Madrid", "Paletes", "1520,00 €",
                              "24 paletes",  "",       "",       "PT",      "ES"};
    // Shown without a price list behind it. The language is given outright, since the names below
    // are compared word for word.
    auto& form = show(std::make_unique<CustomerRequestForm>(session("PT"), RequestFormInputs::fromPrice(price), [] {}),
                      900, 700);
    struct Case {
        const char* key;
        const char* pt;
        const char* gb;
    };
    // The quantity is the counter-example: its label occurs once, so its accessible name carries
    // no place.
    const Case cases[] = {{"request-origin-name", "Origem — Nome", "Origin — Name"},
                          {"request-origin-phone", "Origem — Telefone", "Origin — Phone"},
                          {"request-destination-name", "Destino — Nome", "Destination — Name"},
                          {"request-destination-phone", "Destino — Telefone", "Destination — Phone"},
                          {"request-quantity", "Quantidade", "Quantity"}};
    // The same table is checked before and after the switch on the same form, so names set once at
    // construction would fail the second round.
    for (const auto& c : cases) EXPECT_EQ(accessibleNameOf(need(form, c.key)), c.pt);
    EXPECT_TRUE(hasText(form, "Nome"));
    EXPECT_FALSE(hasText(form, "Origem — Nome"));
    form.setSession(session("GB"));
    settle();
    for (const auto& c : cases) EXPECT_EQ(accessibleNameOf(need(form, c.key)), c.gb);
}

// ---------------------------------------------------------------- language

TEST_F(RequestScreenTest, ALanguageChangeKeepsTypedValuesAndOnlyTheNewestReadApplies) {
    auto& screen = tablet();
    pickFirst(screen);
    const std::string number = screen.picked()->number;
    const std::string cargoPt = screen.picked()->cargoType;
    auto& form = *screen.form();
    type(entry(form, "request-origin-name"), "Armazém Norte");
    type(entry(form, "request-quantity"), "7");

    // The English read is held back until after the Spanish one has come in.
    const unsigned before = sim_->requestCount("Trans.Combined");
    sim_->setMisbehaviour("Trans.Combined", {.delayMs = 1500});
    screen.setSession(session("GB"));
    // A language change reads twice, once for the list and once for the picked price. Both have to
    // have reached the simulator before the delay is lifted, or the English read would come back
    // quickly and the overlap would be lost.
    ASSERT_TRUE(waitFor([&] { return sim_->requestCount("Trans.Combined") >= before + 2; }));
    sim_->clearMisbehaviours();
    screen.setSession(session("ES"));
    // Any change away from the Portuguese text is taken as the Spanish answer, since the English
    // ones are still held back at this point.
    ASSERT_TRUE(waitFor([&] { return screen.picked()->cargoType != cargoPt; }));
    const std::string cargoEs = screen.picked()->cargoType;
    // Both held-back reads arrive and change nothing.
    ASSERT_TRUE(waitFor([&] { return ready(*screen.list()) && screen.list()->requests() >= 3; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1800);
    // Waiting this way keeps the main loop turning, so late answers are really delivered; a plain
    // sleep would leave them queued and the checks below would prove nothing. The 1800 ms outlast
    // the 1500 ms delay, and the 3 s limit outlasts both.
    waitFor([&] { return std::chrono::steady_clock::now() > deadline; }, std::chrono::seconds(3));
    EXPECT_EQ(screen.picked()->cargoType, cargoEs);
    EXPECT_EQ(screen.picked()->number, number);
    EXPECT_TRUE(hasText(form, cargoEs));
    EXPECT_EQ(std::string(entry(form, "request-origin-name").get_text()), "Armazém Norte");
    EXPECT_EQ(std::string(entry(form, "request-quantity").get_text()), "7");
    EXPECT_TRUE(hasText(screen.topBar(), "Nuevo pedido de transporte"));
    EXPECT_TRUE(hasText(form, "Cantidad"));
    // The list read again in the new language, with the cargo filter unset.
    EXPECT_FALSE(screen.list()->state().selection(CombinedField::Cargo));
}

// After a language change every text of the form is in the new language at
// once; only the texts taken from the price wait for the prices read again,
// and stay as they were when that read fails.
struct FormLanguageCase {
    std::string name;
    // The language switched to; the form starts in Portuguese in every case.
    std::string lingua;
    sim::Misbehaviour read;  // how the new read of the prices goes
    // True when the read ends without prices, so the picked price has to keep its Portuguese cargo
    // text.
    bool readFails;
};

class FormLanguageTest : public RequestScreenTest, public ::testing::WithParamInterface<FormLanguageCase> {};

// Brings the form into a state with a message and a field error showing, switches the language and
// checks the texts twice: right after the switch and once the new read has ended. At the end it
// opens the dialog and the date picker to see that they use the new language as well.
TEST_P(FormLanguageTest, TheFormsTextsFollowAtOnceAndThePricesWaitForTheRead) {
    const auto& c = GetParam();
    auto& screen = tablet();
    pickFirst(screen);
    auto& form = *screen.form();
    const std::string cargoPt = screen.picked()->cargoType;
    // A failed save leaves its message; an invalid quantity its error.
    sim_->setMisbehaviour("Trans.CustomerRequest.Save", {.fault = "Falha"});
    type(entry(form, "request-quantity"), "2");
    ASSERT_TRUE(click(need(form, "request-draft")));
    // Waits for the message as well as for the end of the busy phase, because the message is what
    // has to be translated later.
    ASSERT_TRUE(waitFor([&] { return !form.state().busy() && !form.state().message().empty(); }));
    // The refused confirm adds the field error and leaves the message of the failed save in place,
    // so both are on screen when the language changes.
    type(entry(form, "request-quantity"), "-1");
    ASSERT_TRUE(click(need(form, "request-confirm")));
    ASSERT_TRUE(isShown(need(form, "request-quantity-error")));

    sim_->clearMisbehaviours();
    sim_->setMisbehaviour("Trans.Combined", c.read);
    // Counted before the switch, so the reads it sets off can be told from the first read of the
    // list.
    const unsigned reads = sim_->requestCount("Trans.Combined");
    screen.setSession(session(c.lingua));
    settle();
    // The expected words come from the same text table the program has, so the test follows a
    // reworded text and checks the choice of language, not the wording.
    const RequestTexts t(c.lingua);
    // Uses EXPECT throughout, so one run names every text that stayed in the old language. The
    // quantity "-1" is checked too, since rebuilding the form would lose it.
    auto formInNewLanguage = [&] {
        for (const char* key : {"origin", "destination", "transport", "name", "phone", "quantity", "freights",
                                "guide", "date"})
            EXPECT_TRUE(hasText(form, t.lookup(key))) << key;
        EXPECT_EQ(std::string(findAs<Gtk::Button>(form, "request-draft")->get_label()), std::string(t["draft"]));
        EXPECT_EQ(std::string(findAs<Gtk::Button>(form, "request-confirm")->get_label()),
                  std::string(t["confirmRequest"]));
        EXPECT_TRUE(hasText(need(form, "request-message"), std::string(t["error"])));
        EXPECT_TRUE(hasText(need(form, "request-quantity-error"), std::string(t["positive"])));
        EXPECT_EQ(std::string(entry(form, "request-quantity").get_text()), "-1");
    };
    formInNewLanguage();
    // The price's own texts are those of the price as last read.
    EXPECT_TRUE(hasText(form, cargoPt));
    EXPECT_EQ(screen.picked()->cargoType, cargoPt);

    // The read ends (the list's and the picked price's).
    ASSERT_TRUE(waitFor([&] { return sim_->requestCount("Trans.Combined") >= reads + 2; }));
    // Leaving the pending phase covers success and failure alike; which of the two is expected is
    // decided below.
    ASSERT_TRUE(waitFor([&] { return screen.list()->phase() != LoadPhase::Pending; }));
    settle();
    formInNewLanguage();
    if (c.readFails) {
        EXPECT_EQ(screen.picked()->cargoType, cargoPt);
        EXPECT_TRUE(hasText(form, cargoPt));
    } else {
        // The picked price has a read of its own that may end after the list's, so a ready list is
        // not enough to compare the text.
        ASSERT_TRUE(waitFor([&] { return screen.picked()->cargoType != cargoPt; }));
        settle();
        EXPECT_TRUE(hasText(form, screen.picked()->cargoType));
    }

    // What the form opens speaks the new language too.
    sim_->clearMisbehaviours();
    // A valid quantity is needed again, as the "-1" would keep the dialog from opening.
    type(entry(form, "request-quantity"), "2");
    ASSERT_TRUE(click(need(form, "request-confirm")));
    Gtk::Widget* dialog = nullptr;
    // A window can exist before it is on screen; its texts and buttons are used once it is mapped.
    ASSERT_TRUE(waitFor([&] { return (dialog = findAnywhere("request-confirm-dialog")) && dialog->get_mapped(); }));
    EXPECT_TRUE(hasText(*dialog, std::string(t["confirmRequest"])));
    EXPECT_TRUE(hasText(*dialog, std::string(t["confirmation"])));
    EXPECT_EQ(std::string(findAs<Gtk::Button>(*dialog, "request-confirm-dialog-ok")->get_label()),
              std::string(t["confirm"]));
    ASSERT_TRUE(click(need(*dialog, "request-confirm-dialog-cancel")));
    // The dialog has to be gone before the date picker is opened, so that the two do not overlap.
    ASSERT_TRUE(waitFor([] { return findAnywhere("request-confirm-dialog") == nullptr; }));
    ASSERT_TRUE(click(need(form, "request-date")));
    Gtk::Widget* picker = nullptr;
    ASSERT_TRUE(waitFor([&] { return (picker = findAnywhere("request-date-picker")) && picker->get_mapped(); }));
    EXPECT_EQ(std::string(dynamic_cast<Gtk::Window*>(picker)->get_title()), std::string(t["date"]));
    EXPECT_EQ(std::string(findAs<Gtk::Button>(*picker, "request-date-picker-ok")->get_label()),
              std::string(t["confirm"]));
    EXPECT_EQ(std::string(findAs<Gtk::Button>(*picker, "request-date-picker-cancel")->get_label()),
              std::string(t["cancel"]));
    ASSERT_TRUE(click(need(*picker, "request-date-picker-cancel")));
    ASSERT_TRUE(waitFor([] { return findAnywhere("request-date-picker") == nullptr; }));
}

// The failing cases use two kinds of bad answer, a service fault and an HTML error. In the slow
// ones the 600 ms give the first checks time to see the form while the old price is still shown.
INSTANTIATE_TEST_SUITE_P(
    Languages, FormLanguageTest,
    ::testing::Values(FormLanguageCase{"EnglishReadFails", "GB", {.fault = "Falha"}, true},
                      FormLanguageCase{"SpanishReadSlow", "ES", {.delayMs = 600}, false},
                      FormLanguageCase{"FrenchReadFails", "FR", {.htmlError = true}, true},
                      FormLanguageCase{"GermanReadSlow", "DE", {.delayMs = 600}, false}),
    [](const auto& info) { return info.param.name; });

// Takes the pictures in one run, from the wide list to the dialog over the form. It still asserts
// on the way, so a picture of a half-loaded screen is not written.
TEST_F(RequestScreenTest, Screenshots) {
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    auto shoot = [&](const std::string& name) { savePicture(window(), folder, name); };
    auto& screen = tablet(1100);
    shoot("combined-prices-wide");
    pickFirst(screen);
    // A refused draft comes first and a good one after it, so the wide picture shows a form that
    // has recovered from an error and then been saved.
    type(entry(*screen.form(), "request-quantity"), "0");
    ASSERT_TRUE(click(need(*screen.form(), "request-draft")));
    settle();
    type(entry(*screen.form(), "request-quantity"), "12");
    ASSERT_TRUE(click(need(*screen.form(), "request-draft")));
    ASSERT_TRUE(waitFor([&] { return screen.form()->state().saved(); }));
    shoot("request-form-wide");
    screen.goBack();
    settle();
    // Narrowed as a user drags the edge: each step lays the screen out anew.
    for (int width : {800, 600, 420}) {
        window().resize(width, 820);
        // The result is ignored on purpose for the steps in between; the assertion after the loop
        // decides whether the screen could shrink to 420.
        waitFor([&] { return screen.get_allocated_width() == width; }, std::chrono::seconds(3));
    }
    ASSERT_EQ(screen.get_allocated_width(), 420);

    // The narrow pictures as the compact frame shows the screen.
    auto& mobile = show(std::make_unique<MobileRequest>(ScreenInputs{.session = session_}), 420, 820);
    // The size is set again because the window was last resized by hand, to another screen's
    // measures.
    window().resize(420, 820);
    RequestFlow& flow = mobile.body();
    ASSERT_TRUE(waitFor([&] { return ready(*flow.list()) && mobile.get_allocated_width() == 420; }));
    const std::string card = "combined-row-" + flow.list()->state().prices().front().number;
    ASSERT_TRUE(waitFor([&] { return find(mobile, card) && isShown(*find(mobile, card)); }));
    settle();
    shoot("combined-prices-narrow");
    ASSERT_TRUE(click(need(mobile, card)));
    ASSERT_TRUE(flow.form());
    // An unconfirmed save leaves the form open, so the narrow picture has the message and the
    // buttons together; after a good save only "back" would remain.
    sim_->setUnconfirmedSave("0");
    type(entry(*flow.form(), "request-quantity"), "2,5");
    ASSERT_TRUE(click(need(*flow.form(), "request-draft")));
    ASSERT_TRUE(waitFor([&] { return !flow.form()->state().busy() && !flow.form()->state().message().empty(); }));
    settle();
    // Scrolled to the end once the message has its place: message and buttons show.
    auto adjustment = flow.form()->get_vadjustment();
    // The largest value an adjustment takes is upper minus page size: with 1200 of content and 700
    // in view it is 500.
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    settle();
    shoot("request-form-narrow");

    // The confirmation over the wide form, as the display shows both.
    auto& wide = show(std::make_unique<TabletRequest>(ScreenInputs{.session = session_}), 1280, 720);
    window().resize(1280, 720);
    ASSERT_TRUE(waitFor([&] { return ready(*wide.list()) && wide.get_allocated_width() == 1280; }));
    pickFirst(wide);
    type(entry(*wide.form(), "request-quantity"), "3");
    ASSERT_TRUE(click(need(*wide.form(), "request-confirm")));
    Gtk::Widget* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = findAnywhere("request-confirm-dialog")) && dialog->get_mapped(); }));
    // The dialog is saved from its own window, without the form behind it.
    savePicture(*dynamic_cast<Gtk::Window*>(dialog), folder, "request-confirm-dialog");
    // Reads the pixels of the whole display, because the dialog and the form are separate windows
    // and neither holds a picture of both. The area has the size the window was given above.
    auto display = Gdk::Pixbuf::create(Gdk::Screen::get_default()->get_root_window(), 0, 0, 1280, 720);
    ASSERT_TRUE(display);
    display->save(std::string(folder) + "/request-confirm-dialog-over-form.png", "png");
    // Cancelled so that no request goes out and the dialog is not left open at the end of the
    // test.
    ASSERT_TRUE(click(need(*dialog, "request-confirm-dialog-cancel")));
}

}  // namespace
}  // namespace carrimo
