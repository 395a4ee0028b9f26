// List benchmark: a data table of 10,000 rows × 7 columns against a bare
// tree view over a list store and a filter model holding the same strings,
// under the same display in the same run.
//   (a) fill → first drawn frame of the list;
//   (b) one refilter (a keystroke of a word typed at a fast typist's pace) →
//       the frame that shows its result, mean and worst over the word.
// Both sides filter with the same test on the same prepared text, so the
// figures compare the models and views, not the matching.
// Then the history screen itself over 10,000 transports from the simulator:
//   (a) the parsed answer → the screen's table first drawn;
//   (b) a keystroke in its search field → the frame that shows its result;
// against a bare tree view over a list store of the same cell texts with a
// filter model running the same transport filter over the same prepared keys.
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/api_endpoint.h"
#include "bench/lists/bench_frames.h"
#include "bench/lists/history_page.h"
#include "screens/requests/combined_price_list.h"
#include "screens/kit/assets.h"
#include "screens/kit/data_table.h"
#include "screens/kit/positions_model.h"
#include "screens/kit/theme.h"
#include "screens/transport_history_page.h"
#include "services/client_service.h"
#include "services/combined_price_list.h"
#include "services/transport_service.h"
#include "texts/client_texts.h"
#include "texts/status_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

#include <libsoup/soup.h>

namespace {

using namespace bench;
using namespace carrimo;

// Also the position of the index column in the seven-column stock stores: the texts take columns 0
// to 6 and the row's index in the data takes column 7.
constexpr int kTableColumns = 7;

// The three vectors run in parallel: entry r of each describes the same row. The tables and
// filters refer to a row by that r, so the vectors must not be reordered or resized while a list
// built on them is alive.
struct Data {
    std::vector<std::array<std::string, kTableColumns>> rows;
    std::vector<std::string> country;
    std::vector<std::string> folded;  // every cell of a row, lower case, for matching
};

Data makeData(std::size_t n) {
    static const char* cities[] = {"Lisboa", "Porto", "Braga", "Madrid", "Vigo", "Sevilha", "Lyon", "Paris",
                                   "Milano", "Hamburgo", "Coimbra", "Faro", "Bilbao"};
    // Country of the city at the same position in the list above, so both arrays are read with one
    // index and must keep the same length.
    static const char* codes[] = {"PT", "PT", "PT", "ES", "ES", "ES", "FR", "FR", "IT", "DE", "PT", "PT", "ES"};
    static const char* cargo[] = {"Paletes", "Granel", "Frigorífico", "Contentor 40'", "Carga geral", "Bobinas"};
    static const char* status[] = {"Realizado", "Em curso", "Aceite", "Pendente", "Cancelado"};
    Data d;
    std::uint32_t seed = 12345;
    // A linear congruential generator on 32 bits, where the overflow of the unsigned product is
    // part of the method. The comma operator steps the seed first and then returns 24 bits of it
    // without the lowest eight, which repeat with a short period in such generators.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t from = next() % 13, to = next() % 13;
        char date[32];
        // Days stop at 28 so that the date exists in every month.
        std::snprintf(date, sizeof date, "2025-%02u-%02u %02u:%02u", 1 + next() % 12, 1 + next() % 28, next() % 24,
                      next() % 60);
        char amount[32];
        // Thousands, a space, three padded digits and two decimals: 12, 45 and 7 give "12 045,07
        // €". The longest result, such as "89 999,99 €", fits the buffer even with the euro sign
        // taking three bytes in UTF-8.
        std::snprintf(amount, sizeof amount, "%u %03u,%02u €", next() % 90, next() % 1000, next() % 100);
        d.rows.push_back({date, "TR" + std::to_string(100000 + i), cities[from], cities[to], cargo[next() % 6],
                          status[next() % 5], amount});
        d.country.push_back(codes[from]);
        std::string all;
        // The separator after each cell keeps a search from matching across two cells: without it,
        // the end of the origin and the start of the destination would read as one word.
        for (const auto& cell : d.rows.back()) all += cell + "\x1f";
        std::transform(all.begin(), all.end(), all.begin(), [](unsigned char c) { return std::tolower(c); });
        d.folded.push_back(std::move(all));
    }
    return d;
}

// The needle must already be in lower case, since it is compared with the folded text as it
// stands. An empty needle shows every row.
bool matches(const Data& d, std::size_t row, const std::string& needle) {
    return needle.empty() || d.folded[row].find(needle) != std::string::npos;
}

struct Figures {
    double fill = 0;
    double refilterMean = 0, refilterWorst = 0;
    // A long new list is drawn first and taken in by the view after that
    // frame: the keystroke to the view holding the whole new length, slowest.
    double takenInWorst = 0;
};

// The generic cases' window: a search field above the list, so that a
// keystroke shows its letter on both sides.
struct SearchBox {
    Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
    Gtk::Entry entry;
    // The window is shown with the field alone. The list is packed in later, inside the timed
    // part, so opening the window is not counted as filling the list.
    explicit SearchBox(Gtk::Window& window) {
        box.pack_start(entry, Gtk::PACK_SHRINK);
        window.add(box);
        window.show_all();
    }
};

// ---------------------------------------------------------------- ours

// The rows a data table shows, by their index in the data.
RowsShown tableRows(const std::function<const DataTable*()>& table) {
    // The table is asked for again on each call, because the pointer may still be null; that gives
    // an empty result. Otherwise each shown position is mapped back to its row in the data, which
    // makes the result comparable with what stockRows returns for a filter model.
    return [table] {
        std::vector<std::size_t> rows;
        const DataTable* t = table();
        for (std::size_t p = 0; t && p < t->shownCount(); ++p) rows.push_back(t->rowAt(p));
        return rows;
    };
}

Figures runTable(const Data& d, const std::vector<std::string>& keys) {
    Figures f;
    Gtk::Window window;
    window.set_default_size(1200, 800);
    SearchBox search(window);
    drain();
    auto start = Clock::now();
    std::vector<TableColumn> columns;
    const char* titles[] = {"Data", "Referência", "Origem", "Destino", "Carga", "Estado", "Valor"};
    for (int c = 0; c < kTableColumns; ++c) {
        TableColumn column{.title = titles[c], .text = [&d, c](std::size_t r) { return d.rows[r][std::size_t(c)]; }};
        if (c == 1) column.bold = true;
        if (c == 2) {
            column.kind = CellKind::Place;
            column.country = [&d](std::size_t r) { return d.country[r]; };
        }
        if (c == 6) column.kind = CellKind::Money;
        columns.push_back(std::move(column));
    }
    auto* table = Gtk::make_managed<DataTable>("bench-table", std::move(columns));
    f.fill = untilDrawn(table->view(), start, [&] {
        table->setRows(d.rows.size());
        search.box.pack_start(*table);
        table->show();
    });
    drain();
    for (const auto& needle : keys) {
        double ms = keystrokeShown(window, table->view(), tableRows([table] { return table; }), [&] {
            search.entry.set_text(needle);
            std::vector<std::size_t> shown;
            for (std::size_t r = 0; r < d.rows.size(); ++r)
                if (matches(d, r, needle)) shown.push_back(r);
            table->filter(std::move(shown));
        });
        f.refilterMean += ms / double(keys.size());
        f.refilterWorst = std::max(f.refilterWorst, ms);
        drain();
    }
    return f;
}

// ---------------------------------------------------------------- the stock reference

struct Reference {
    static const std::string* needle;
    static const Data* data;
};
const std::string* Reference::needle = nullptr;
const Data* Reference::data = nullptr;

// The same steps as runTable with stock parts: a list store holds a copy of every cell, and a
// filter model calls matches() with the index stored in the row. Window size, search field, keys
// and timing are kept equal, so a change to one of the two functions belongs in the other as well.
Figures runReference(const Data& d, const std::vector<std::string>& keys) {
    Figures f;
    std::string needle;
    Reference::needle = &needle;
    Reference::data = &d;
    Gtk::Window window;
    window.set_default_size(1200, 800);
    SearchBox search(window);
    drain();
    auto start = Clock::now();
    Gtk::TreeModelColumnRecord record;
    std::array<Gtk::TreeModelColumn<Glib::ustring>, kTableColumns> text;
    Gtk::TreeModelColumn<unsigned> index;
    for (auto& column : text) record.add(column);
    // Added after the texts, which gives it column number 7. The visible function and stockRows
    // read it by that number, so the order of these add() calls matters.
    record.add(index);
    auto store = Gtk::ListStore::create(record);
    for (std::size_t r = 0; r < d.rows.size(); ++r) {
        auto row = *store->append();
        for (int c = 0; c < kTableColumns; ++c) row.set_value(text[std::size_t(c)], Glib::ustring(d.rows[r][std::size_t(c)]));
        row.set_value(index, unsigned(r));
    }
    // Created once the store is full. A row appended under a live filter could be tested before
    // its index is set, and would then be judged as row 0.
    auto filter = Gtk::TreeModelFilter::create(store);
    // Captures `needle` by reference: a keystroke assigns the new text and calls refilter(), which
    // runs this test again on the rows. It starts empty, so the first fill shows them all.
    filter->set_visible_func([&](const Gtk::TreeModel::const_iterator& it) {
        unsigned r = 0;
        it->get_value(kTableColumns, r);
        return matches(d, r, needle);
    });
    const char* titles[] = {"Data", "Referência", "Origem", "Destino", "Carga", "Estado", "Valor"};
    // A single width applies to every column.
    auto [view, scroller] = stockList(filter, text, {140}, titles);
    f.fill = untilDrawn(*view, start, [&] {
        search.box.pack_start(*scroller);
        scroller->show_all();
    });
    drain();
    for (const auto& key : keys) {
        double ms = keystrokeShown(window, *view, stockRows(filter, kTableColumns), [&] {
            search.entry.set_text(key);
            // Must come before refilter(), which would otherwise test the rows against the
            // previous key.
            needle = key;
            filter->refilter();
        });
        f.refilterMean += ms / double(keys.size());
        f.refilterWorst = std::max(f.refilterWorst, ms);
        drain();
    }
    return f;
}

// ---------------------------------------------------------------- how to replace the model

// Swapping the view's model: a new model object each time, or the same one
// taken off the view, resized and put back.
std::pair<double, double> runSwap(const Data& d, const std::vector<std::string>& keys) {
    Gtk::Window window;
    window.set_default_size(1200, 800);
    Gtk::TreeView view;
    // No attribute is bound to the renderer, so the cells draw no text and the figures stay close
    // to the cost of the model swap itself.
    auto* column = gtk_tree_view_column_new_with_attributes("Ref", gtk_cell_renderer_text_new(), nullptr);
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(column, 200);
    gtk_tree_view_append_column(view.gobj(), column);
    // Fixed height mode requires every column to have fixed sizing, which is why the column is set
    // up and appended first.
    view.set_fixed_height_mode(true);
    Gtk::ScrolledWindow scroller;
    scroller.add(view);
    window.add(scroller);
    window.show_all();
    // This reference is held for the whole function. It keeps the model alive while the first
    // round shows other models and while the second takes it off the view.
    GtkTreeModel* same = newPositionsModel(d.rows.size());
    gtk_tree_view_set_model(view.gobj(), same);
    drain();
    double fresh = 0, reused = 0;
    // Round 0 gives the view a new model for each key, round 1 reuses one model. Both go through
    // the same keys, so they set the same row counts.
    for (int round = 0; round < 2; ++round) {
        for (const auto& needle : keys) {
            std::size_t n = 0;
            // Adds 1 for each matching row. The count is taken before the clock starts, so
            // matching is not part of these figures.
            for (std::size_t r = 0; r < d.rows.size(); ++r) n += matches(d, r, needle);
            typistPause();
            auto t0 = Clock::now();
            double ms = untilDrawn(view, t0, [&] {
                if (round == 0) {
                    GtkTreeModel* model = newPositionsModel(n);
                    gtk_tree_view_set_model(view.gobj(), model);
                    // The view holds its own reference after set_model. Dropping ours here means
                    // the model is freed when the next one replaces it.
                    g_object_unref(model);
                } else {
                    // The view is detached while the row count changes, so it does not work with
                    // positions that are gone. The unset is also what makes the later call count:
                    // setting the model a view already has does nothing.
                    gtk_tree_view_set_model(view.gobj(), nullptr);
                    resizePositionsModel(same, n);
                    gtk_tree_view_set_model(view.gobj(), same);
                }
            });
            (round == 0 ? fresh : reused) += ms / double(keys.size());
            drain();
        }
    }
    // Detached first, so that the release on the next line gives up the last reference held here.
    gtk_tree_view_set_model(view.gobj(), nullptr);
    g_object_unref(same);
    return {fresh, reused};
}

// ---------------------------------------------------------------- combined prices
//
// The combined price list with 5,000 prices read from a loopback server:
// typing in "combined-search" to the next drawn frame of its table, against
// a list store with a filter model holding the same strings and filtering
// with the same rule, in the same run.

std::string combinedAnswer(std::size_t n) {
    static const char* cities[] = {"Lisboa", "Porto", "Braga", "Madrid", "Vigo", "Sevilha", "Lyon", "Paris",
                                   "Milano", "Hamburgo", "Coimbra", "Faro", "Bilbao"};
    static const char* codes[] = {"PT", "PT", "PT", "ES", "ES", "ES", "FR", "FR", "IT", "DE", "PT", "PT", "ES"};
    static const char* cargo[] = {"Paletes", "Granel", "Frigorífico", "Contentor 40'", "Carga geral", "Bobinas"};
    // Half of the entries are empty, so the list also has places with a city and no name.
    static const char* names[] = {"", "Armazém Norte", "", "Plataforma Sul", "", "Cais 3"};
    std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><MobResponse "
        "xmlns=\"http://carrimo.pt/\"><MobResult><Lista>";
    std::uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t from = next() % 13, to = next() % 13;
        // The values go into the XML unescaped, which works because none of the texts above
        // contains "<" or "&". New sample texts have to keep to that or be escaped here.
        body += "<Preco_Combinado><Combinado>" + std::to_string(1000 + i) + "</Combinado><Cidade_Origem>" +
                cities[from] + "</Cidade_Origem><Cidade_Destino>" + cities[to] + "</Cidade_Destino>" +
                "<Tipo_Carga_Descricao>" + cargo[next() % 6] + "</Tipo_Carga_Descricao><Preco>" +
                std::to_string(400 + next() % 2000) + "," + std::to_string(10 + next() % 90) +
                "</Preco><Quantidade>24 paletes</Quantidade><Nome_Origem>" + names[next() % 6] +
                "</Nome_Origem><Nome_Destino>" + names[next() % 6] + "</Nome_Destino><Pais_Origem>" + codes[from] +
                "</Pais_Origem><Pais_Destino>" + codes[to] + "</Pais_Destino></Preco_Combinado>";
    }
    return body + "</Lista></MobResult></MobResponse></soap:Body></soap:Envelope>";
}

// Serves one prepared answer for any path, on the loopback interface only. The handler keeps a
// pointer to this object, so it must stay where it was made and outlive the requests; requests are
// answered while the caller runs the main loop.
struct CombinedServer {
    SoupServer* server = nullptr;
    std::string body;
    std::string address;

    explicit CombinedServer(std::size_t n) : body(combinedAnswer(n)) {
        server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(
            server, nullptr,
            [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
                auto* self = static_cast<CombinedServer*>(data);
                soup_server_message_set_status(msg, 200, nullptr);
                // The bytes are copied into the message, so the prepared body stays intact for the
                // following requests.
                soup_server_message_set_response(msg, "text/xml; charset=utf-8", SOUP_MEMORY_COPY,
                                                 self->body.data(), self->body.size());
            },
            this, nullptr);
        // Port 0 lets the system choose a free port, so runs do not collide. The real number is
        // known only after listening and is read back from the server's address below.
        soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
        GSList* uris = soup_server_get_uris(server);
        address = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data))) +
                  "/service.asmx";
        // The caller owns both the list and the addresses in it.
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~CombinedServer() { g_object_unref(server); }
};

// Searches depth first and tests a widget before its children, so the outermost widget with the
// name wins. It returns null when nothing matches, and the callers cast the result to the type
// they expect.
Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
    if (root.get_name() == name) return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* hit = findNamed(*child, name)) return hit;
    return nullptr;
}

// Typing the keys into the list's search field, each to the next drawn frame.
Figures runCombinedList(const std::vector<std::string>& keys, std::vector<CombinedPrice>& loaded) {
    Figures f;
    Gtk::Window window;
    window.set_default_size(1200, 800);
    Session session{{"Sessao", "bench"}, {"Lingua", "PT"}};
    auto* list = Gtk::make_managed<CombinedPriceList>(session, [](const CombinedPrice&) {});
    window.add(*list);
    window.show_all();
    while (list->phase() != LoadPhase::Ready) g_main_context_iteration(nullptr, TRUE);
    drain();
    // Copied out before any key is typed. The reference is then built from the prices this list
    // really loaded, which keeps the strings on both sides the same.
    loaded = list->state().prices();
    auto* search = dynamic_cast<Gtk::Entry*>(findNamed(*list, "combined-search"));
    auto* table = dynamic_cast<DataTable*>(findNamed(*list, "combined-table"));
    if (!search || !table) return f;
    // The key is only put into the field: the list's own handling of the change does the
    // filtering, and that is the work being timed.
    for (const auto& key : keys) {
        double ms = keystrokeShown(window, table->view(), tableRows([table] { return table; }),
                                   [&] { search->set_text(key); });
        f.refilterMean += ms / double(keys.size());
        f.refilterWorst = std::max(f.refilterWorst, ms);
        drain();
    }
    return f;
}

// The same strings in a list store under a filter model, the same rule.
Figures runCombinedReference(const std::vector<CombinedPrice>& prices, const std::vector<std::string>& keys) {
    Figures f;
    Gtk::Window window;
    window.set_default_size(1200, 800);
    window.show();
    drain();
    Gtk::TreeModelColumnRecord record;
    std::array<Gtk::TreeModelColumn<Glib::ustring>, 6> text;
    Gtk::TreeModelColumn<unsigned> index;
    for (auto& column : text) record.add(column);
    // Column 6, after the six texts; the literal 6 in the visible function and in stockRows refers
    // to it.
    record.add(index);
    auto store = Gtk::ListStore::create(record);
    for (std::size_t r = 0; r < prices.size(); ++r) {
        const auto& p = prices[r];
        auto row = *store->append();
        const std::string cells[6] = {"#" + p.number, p.originCity + "\n" + p.originName,
                                      p.destinationCity + "\n" + p.destinationName, p.cargoType, p.price,
                                      "Selecionar"};
        // City and name share one cell on two lines, as in "Porto\nCais 3"; without a name the
        // second line is empty.
        for (std::size_t c = 0; c < 6; ++c) row.set_value(text[c], Glib::ustring(cells[c]));
        row.set_value(index, unsigned(r));
    }
    CombinedFilter filter;
    auto model = Gtk::TreeModelFilter::create(store);
    model->set_visible_func([&](const Gtk::TreeModel::const_iterator& it) {
        unsigned r = 0;
        it->get_value(6, r);
        return combinedShown(prices[r], filter);
    });
    auto [view, scroller] = stockList(model, text, {160});
    window.add(*scroller);
    scroller->show_all();
    drain();
    for (const auto& key : keys) {
        double ms = keystrokeShown(window, *view, stockRows(model, 6), [&] {
            // The visible function holds `filter` by reference, so the new text must be in place
            // before the refilter.
            filter.search = key;
            model->refilter();
        });
        f.refilterMean += ms / double(keys.size());
        f.refilterWorst = std::max(f.refilterWorst, ms);
        drain();
    }
    return f;
}

// Prints the section and gives its worst ratio.
double combinedSection(int rounds) {
    constexpr std::size_t kPrices = 5000;
    CombinedServer server(kPrices);
    // Set before any list is made, because the list loads its prices from the current endpoint.
    ApiEndpoint::setCurrent(server.address);
    // Ends with an empty key, so the return from a filtered list to all 5,000 prices is timed as
    // well.
    const std::vector<std::string> keys = {"l", "li", "lis", "lisb", "lisbo", "lisboa", "lisbo", "lisb", "lis", ""};
    Figures ours, reference;
    for (int round = 0; round < rounds; ++round) {
        std::vector<CombinedPrice> prices;
        Figures a = runCombinedList(keys, prices);
        Figures b = runCombinedReference(prices, keys);
        // Each round adds its share of the mean, while the worst is the highest over all rounds.
        // With 3 rounds of 12, 15 and 18 ms the mean becomes 4 + 5 + 6 = 15 ms.
        ours.refilterMean += a.refilterMean / rounds;
        ours.refilterWorst = std::max(ours.refilterWorst, a.refilterWorst);
        reference.refilterMean += b.refilterMean / rounds;
        reference.refilterWorst = std::max(reference.refilterWorst, b.refilterWorst);
    }
    // Below 1 the application's list is faster. The larger of the two ratios is returned, so a
    // good mean cannot hide a slow worst keystroke.
    const double mean = ours.refilterMean / reference.refilterMean;
    const double worst = ours.refilterWorst / reference.refilterWorst;
    std::printf("combined prices %zu, %d round(s), %zu keystrokes each in combined-search\n", kPrices, rounds,
                keys.size());
    std::printf("  typed -> frame mean:  list %7.1f ms   store+filter %8.1f ms   ratio %.3f\n", ours.refilterMean,
                reference.refilterMean, mean);
    std::printf("  typed -> frame worst: list %7.1f ms   store+filter %8.1f ms   ratio %.3f (one frame: 16.7 ms)\n",
                ours.refilterWorst, reference.refilterWorst, worst);
    std::fflush(stdout);
    return std::max(mean, worst);
}

// ---------------------------------------------------------------- the history screen

template <class T>
T wait(Task<T> task) {
    while (!task.done()) g_main_context_iteration(nullptr, TRUE);
    // Reached once the task is done. The loop above keeps the main context running, since the task
    // can only progress through the events handled there.
    return task.get();
}

// The simulator's transports as the service facade reads them.
std::vector<Row> simulatorHistory(int transports, Session& session) {
    sim::Options options;
    options.transports = transports;
    options.https = false;
    options.today = std::chrono::sys_days(std::chrono::year(2025) / 5 / 20);
    sim::CarrierSim simulator(options);
    ApiEndpoint::setAddressesForTests(simulator.serviceAddress(), simulator.testServiceAddress());
    session = wait(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    // An answer of 100,000 transports is longer than the usual limit on an answer.
    const auto usual = ClientService::soapFactory;
    ClientService::soapFactory = [] {
        return std::make_unique<CustomerSoap>(SoapOptions{.bodyLimit = std::size_t(1) << 30});
    };
    std::vector<Row> rows = wait(ClientService(session).history("2000-01-01", "2100-01-01"));
    ClientService::soapFactory = usual;
    ApiEndpoint::resetForTests();
    return rows;
}

Figures runHistoryPage(const std::vector<Row>& rows, const Session& session, const std::vector<std::string>& keys) {
    Figures f;
    Gtk::Window window;
    window.set_default_size(1200, 800);
    window.show();
    drain();
    // The parsed answer is handed over as the service facade hands it: moved, not copied.
    std::vector<Row> answer = rows;
    auto start = Clock::now();
    auto* page = &showHistoryOver(window, session, answer, CalendarDate{2025, 5, 20});
    f.fill = untilNextDraw(page->table()->view(), start);
    drain();
    auto* search = dynamic_cast<Gtk::Entry*>(findNamed(*page, "history-search"));
    for (const auto& key : keys) {
        Clock::time_point typed;
        double ms = keystrokeShown(window, page->table()->view(), tableRows([page] { return page->table(); }), [&] {
            typed = Clock::now();
            search->set_text(key);
        });
        while (page->table()->newListPending()) g_main_context_iteration(nullptr, TRUE);
        f.takenInWorst =
            std::max(f.takenInWorst, std::chrono::duration<double, std::milli>(Clock::now() - typed).count());
        f.refilterMean += ms / double(keys.size());
        f.refilterWorst = std::max(f.refilterWorst, ms);
        drain();
    }
    return f;
}

// The stock counterpart of runHistoryPage. Making the keys, the cell texts and the store all falls
// after the start of the clock, as the screen also has to prepare its rows from the same answer.
Figures runHistoryReference(const std::vector<Row>& rows, const Session& session,
                            const std::vector<std::string>& keys) {
    Figures f;
    Gtk::Window window;
    window.set_default_size(1200, 800);
    window.show();
    drain();
    auto start = Clock::now();
    const std::string lingua = sessionLingua(session);
    StatusTexts status(lingua);
    ClientTexts texts(lingua);
    // What the filters compare, made once per load as the screen does.
    const TransportKeyList rowKeys(rows);
    TransportFilter filter;
    // The same status the screen is opened with, so both sides start from the same set of rows.
    filter.status = "F";
    TransportMatch match(filter);
    Gtk::TreeModelColumnRecord record;
    std::array<Gtk::TreeModelColumn<Glib::ustring>, kTableColumns> text;
    Gtk::TreeModelColumn<unsigned> index;
    for (auto& column : text) record.add(column);
    record.add(index);
    auto store = Gtk::ListStore::create(record);
    // Looked up once, since the last cell has the same text in every row.
    const std::string view = texts["view"];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // Stacks city, name and date in one cell. The side is appended to the field name: "Origem"
        // reads Cidade_Origem, Nome_Origem and Data_Origem.
        auto place = [&row](const std::string& side) {
            return row.get("Cidade_" + side) + "\n" + row.get("Nome_" + side) + "\n" + row.get("Data_" + side);
        };
        const std::string cells[kTableColumns] = {
            "#" + row.get("Agenda") + "\n" + status.label(row) + "\n" + row.get("Guia_Transporte"),
            place("Origem"), place("Destino"), row.get("Tipo_Carga_Descricao"), row.get("Quantidade"),
            vehicleCell(row), view};
        auto it = *store->append();
        for (int c = 0; c < kTableColumns; ++c) it.set_value(text[std::size_t(c)], Glib::ustring(cells[c]));
        it.set_value(index, unsigned(r));
    }
    auto model = Gtk::TreeModelFilter::create(store);
    // Row r of the store and key r of `rowKeys` come from the same transport, so the stored index
    // is enough to find the prepared key. `match` is held by reference and replaced at each
    // keystroke.
    model->set_visible_func([&](const Gtk::TreeModel::const_iterator& it) {
        unsigned r = 0;
        it->get_value(kTableColumns, r);
        return match(rowKeys[r]);
    });
    auto [tree, scroller] = stockList(model, text, {160});
    window.add(*scroller);
    scroller->show_all();
    f.fill = untilNextDraw(*tree, start);
    drain();
    for (const auto& key : keys) {
        double ms = keystrokeShown(window, *tree, stockRows(model, kTableColumns), [&] {
            filter.search = searchValue(key);
            // Built anew after the search text changes and before the refilter, so that the test
            // uses the new text.
            match = TransportMatch(filter);
            model->refilter();
        });
        f.refilterMean += ms / double(keys.size());
        f.refilterWorst = std::max(f.refilterWorst, ms);
        drain();
    }
    return f;
}

}  // namespace

// The finance statement case (bench_statement.cpp): prints its figures, gives its ratio.
double statementCase();
// The memory case (bench_memory.cpp), run in a process of its own.
int memoryChild(const std::string& which, int rows);
long memoryCase(const char* self, const char* which, int rows);

int main(int argc, char** argv) {
    // The memory case runs as the application does: without GL.
    const bool memory = argc > 3 && std::string(argv[1]) == "--memory";
    if (memory) g_setenv("GDK_GL", "disable", TRUE);
    if (!gtk_init_check(&argc, &argv)) {
        std::printf("lists: no display\n");
        return 1;
    }
    Gtk::Main::init_gtkmm_internals();
    setAssetsDir(CARRIMO_ASSETS_DIR);
    if (memory) {
        theme::install();
        return memoryChild(argv[2], std::atoi(argv[3]));
    }
    // Our lists are measured under the application's style sheet, as they are
    // shown; its rules name our own style classes, so the stock lists keep
    // the stock look.
    theme::install();
    // A blinking cursor draws a frame of its own now and then, and the next
    // frame may not come before a frame interval after it: a keystroke timed
    // right after a blink would wait for the display instead of the work.
    // The screens have a text field and the references have none, so the
    // cursor stays still in every case.
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    // bench_lists [rounds] [case ...]: the cases are table, combined, statement,
    // history and memory; all of them unless some are named.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<std::string> named(argv + std::min(argc, 2), argv + argc);
    auto runs = [&named](const char* name) {
        return named.empty() || std::find(named.begin(), named.end(), name) != named.end();
    };
    // A word typed letter by letter, then erased back to a short prefix.
    const std::vector<std::string> keys = {"l", "li", "lis", "lisb", "lisbo", "lisboa", "lisbo", "lisb", "lis"};

    double worstRatio = 0;
    for (std::size_t rows : {std::size_t(10000), std::size_t(100000)}) {
        if (!runs("table")) break;
        Data data = makeData(rows);
        Figures ours, reference;
        int n = rows == 10000 ? rounds : 1;
        for (int round = 0; round < n; ++round) {
            // Alternating, so both see the same state of the machine.
            Figures a = runTable(data, keys);
            Figures b = runReference(data, keys);
            ours.fill += a.fill / n;
            ours.refilterMean += a.refilterMean / n;
            ours.refilterWorst = std::max(ours.refilterWorst, a.refilterWorst);
            reference.fill += b.fill / n;
            reference.refilterMean += b.refilterMean / n;
            reference.refilterWorst = std::max(reference.refilterWorst, b.refilterWorst);
        }
        std::printf("rows %zu x %d columns, %d round(s), %zu keystrokes each\n", rows, kTableColumns, n, keys.size());
        std::printf("  fill -> first frame:   table %8.1f ms   store+filter %8.1f ms   ratio %.3f\n", ours.fill,
                    reference.fill, ours.fill / reference.fill);
        std::printf("  refilter -> frame mean: table %7.1f ms   store+filter %8.1f ms   ratio %.3f\n",
                    ours.refilterMean, reference.refilterMean, ours.refilterMean / reference.refilterMean);
        std::printf("  refilter -> frame worst: table %6.1f ms   store+filter %8.1f ms   ratio %.3f\n",
                    ours.refilterWorst, reference.refilterWorst, ours.refilterWorst / reference.refilterWorst);
        if (rows == 10000) {
            worstRatio = std::max({ours.fill / reference.fill, ours.refilterMean / reference.refilterMean,
                                   ours.refilterWorst / reference.refilterWorst});
            auto [fresh, reused] = runSwap(data, keys);
            std::printf("  model swap -> frame mean: new model %.1f ms, same model unset/resized/set %.1f ms\n", fresh,
                        reused);
        }
        std::fflush(stdout);
    }
    if (runs("combined")) worstRatio = std::max(worstRatio, combinedSection(rounds));
    if (runs("statement")) worstRatio = std::max(worstRatio, statementCase());
    // At 100,000 transports the keystroke has goals of its own: a mean and a
    // slowest keystroke in milliseconds, beside the stock filter's.
    double keystrokeMean = 0, keystrokeWorst = 0, stockMean = 0, stockWorst = 0;
    for (int transports : {10000, 100000}) {
        if (!runs("history")) break;
        Session session;
        std::vector<Row> history = simulatorHistory(transports, session);
        Figures ours, reference;
        for (int round = 0; round < rounds; ++round) {
            Figures a = runHistoryPage(history, session, keys);
            Figures b = runHistoryReference(history, session, keys);
            ours.fill += a.fill / rounds;
            ours.refilterMean += a.refilterMean / rounds;
            ours.refilterWorst = std::max(ours.refilterWorst, a.refilterWorst);
            ours.takenInWorst = std::max(ours.takenInWorst, a.takenInWorst);
            reference.fill += b.fill / rounds;
            reference.refilterMean += b.refilterMean / rounds;
            reference.refilterWorst = std::max(reference.refilterWorst, b.refilterWorst);
        }
        std::printf("history screen, %zu transports from the simulator, %d round(s), %zu keystrokes each\n",
                    history.size(), rounds, keys.size());
        std::printf("  answer -> first frame:  screen %8.1f ms   store+filter %8.1f ms   ratio %.3f\n", ours.fill,
                    reference.fill, ours.fill / reference.fill);
        std::printf("  keystroke -> frame mean: screen %7.1f ms   store+filter %8.1f ms   ratio %.3f\n",
                    ours.refilterMean, reference.refilterMean, ours.refilterMean / reference.refilterMean);
        std::printf("  keystroke -> frame worst: screen %6.1f ms   store+filter %8.1f ms   ratio %.3f\n",
                    ours.refilterWorst, reference.refilterWorst, ours.refilterWorst / reference.refilterWorst);
        std::printf("  keystroke -> whole new length in the view (after the frame that shows it), slowest: %.1f ms\n",
                    ours.takenInWorst);
        worstRatio = std::max({worstRatio, ours.fill / reference.fill, ours.refilterMean / reference.refilterMean,
                               ours.refilterWorst / reference.refilterWorst});
        if (transports == 100000) {
            keystrokeMean = ours.refilterMean;
            keystrokeWorst = ours.refilterWorst;
            stockMean = reference.refilterMean;
            stockWorst = reference.refilterWorst;
        }
        std::fflush(stdout);
    }
    if (runs("history"))
        std::printf("keystroke-100k: ratio %.3f (goal <= %.3f), mean %.1f ms (goal <= 8), slowest %.1f ms "
                    "(goal < 16.7), stock filter mean %.1f ms, slowest %.1f ms\n",
                    keystrokeMean / stockMean, 8.0 / stockMean, keystrokeMean, keystrokeWorst, stockMean, stockWorst);
    if (runs("memory")) {
        const long statement = memoryCase("/proc/self/exe", "statement", 100000);
        const long history = memoryCase("/proc/self/exe", "history", 100000);
        std::printf("memory: statement-100k %ld MB (goal <= 100), history-100k %ld MB (goal <= 120)\n",
                    (statement + 512) / 1024, (history + 512) / 1024);
    }
    std::printf("lists: ratio %.3f (goal <= 0.5)\n", worstRatio);
    return 0;
}
