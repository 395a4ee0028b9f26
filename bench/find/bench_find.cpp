// Find anything over 50,000 transports, 5,000 requests and 20,000 finance
// documents: each keystroke of typed references to the frame that shows its
// results. The reference is the plain way: every reference's texts joined
// (normalised as the index does, once, outside the time), searched with
// std::string::find one after another, the first matches of each kind put
// in a stock list, cleared and filled anew. The other side is the real find
// box of the frame (its field, its ranked and highlighted results grouped
// by kind), over the same references handed to it as its reads' answers.
// The search alone is printed too: the drawing is most of either keystroke.
// With CARRIMO_BENCH_DRAWS set it also tells where each side's keystroke
// goes: its handlers, the frame clock's layout phase, and each widget's draws.
#include <gtkmm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "../lists/bench_frames.h"
#include "screens/frame/find_box.h"
#include "screens/kit/assets.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"
#include "services/find_index.h"

namespace {

using carrimo::FindIndex;
using carrimo::FindKind;
using carrimo::Row;
using bench::Clock;

constexpr std::size_t kTransports = 50000, kRequests = 5000, kDocuments = 20000;
constexpr std::size_t kShown = carrimo::FindBox::kShown;  // results kept per kind

struct Random {
    std::uint64_t seed = 88172645463325252ull;
    std::uint64_t operator()() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    }
};

const char* const kCities[] = {"Lisboa", "Porto", "Évora", "São João da Madeira", "Madrid", "Sevilla", "A Coruña",
                               "Bordeaux", "Lyon", "Köln", "München", "Milano", "Zürich", "Göteborg", "Århus"};
const char* const kCompanies[] = {"Têxteis do Ave Lda", "Cerâmica Aveirense SA", "Frutas Oeste", "Metalúrgica Beira",
                                  "Transportes Ibéricos", "Logística Norte", "Papelera del Ebro", "Vinhos Douro"};
const char* const kCargo[] = {"Paletes", "Granel sólido", "Contentor 40'", "Carga refrigerada", "Cortiça"};

template <std::size_t N>
const char* pick(const char* const (&list)[N], Random& r) {
    return list[r() % N];
}

std::string digits(Random& r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + r() % 10);
    return s;
}

struct Data {
    std::vector<Row> transports, requests, documents;
};

Data makeData() {
    Data d;
    Random r;
    for (std::size_t i = 0; i < kTransports; ++i) {
        const std::string plate = std::string(1, char('A' + r() % 26)) + char('A' + r() % 26) + "-" + digits(r, 2) + "-" +
                                  char('A' + r() % 26) + char('A' + r() % 26);
        d.transports.push_back(Row{{"Agenda", std::to_string(100000 + i)},
                                   {"Guia_Transporte", "GT" + digits(r, 7)},
                                   {"Guia_Remessa", "CMR " + digits(r, 8)},
                                   {"Chave", plate},
                                   {"Reboque", "L-" + digits(r, 6)},
                                   {"Reboque2", i % 7 ? "" : "L-" + digits(r, 6)},
                                   {"Cidade_Origem", pick(kCities, r)},
                                   {"Cidade_Destino", pick(kCities, r)},
                                   {"Nome_Origem", pick(kCompanies, r)},
                                   {"Nome_Destino", pick(kCompanies, r)},
                                   {"Tipo_Carga_Descricao", pick(kCargo, r)}});
    }
    for (std::size_t i = 0; i < kRequests; ++i)
        d.requests.push_back(Row{{"Pedido", std::to_string(7000 + i)},
                                 {"Cidade_Origem", pick(kCities, r)},
                                 {"Cidade_Destino", pick(kCities, r)},
                                 {"Nome_Origem", pick(kCompanies, r)},
                                 {"Nome_Destino", pick(kCompanies, r)}});
    for (std::size_t i = 0; i < kDocuments; ++i)
        d.documents.push_back(Row{{"Documento", std::to_string(2024000000 + i * 7)},
                                  {"Descricao", std::string(i % 3 ? "Fatura FT " : "Nota de crédito NC ") + digits(r, 5)}});
    return d;
}

// The reference's texts: per reference, its fields normalised and joined.
struct Plain {
    std::vector<std::string> texts[carrimo::kFindKinds];
    std::vector<std::string> numbers[carrimo::kFindKinds];
};

Plain plainTexts(const Data& d) {
    Plain p;
    const std::vector<Row>* kinds[] = {&d.transports, &d.requests, &d.documents};
    for (std::size_t k = 0; k < carrimo::kFindKinds; ++k)
        for (const auto& row : *kinds[k]) {
            std::string joined;
            for (const auto& source : carrimo::findFields(FindKind(k))) {
                joined += carrimo::findNormalised(row.view(source.key));
                joined += '\n';
            }
            p.texts[k].push_back(std::move(joined));
            p.numbers[k].push_back(row.get(carrimo::findFields(FindKind(k)).front().key));
        }
    return p;
}

struct Columns : Gtk::TreeModelColumnRecord {
    Gtk::TreeModelColumn<unsigned> index;
    std::array<Gtk::TreeModelColumn<Glib::ustring>, 2> text;
    Columns() {
        add(index);
        add(text[0]);
        add(text[1]);
    }
};

struct Side {
    Glib::RefPtr<Gtk::ListStore> store;
    Gtk::Window* window;
    Gtk::TreeView* view;
    Gtk::Entry* entry;  // where the keystroke lands, as in the box
    std::vector<double> times;
};

void show(Side& side, const Columns& columns, const std::vector<std::pair<std::string, std::string>>& rows) {
    side.store->clear();
    unsigned i = 0;
    for (const auto& [kind, text] : rows) {
        auto row = *side.store->append();
        row.set_value(columns.index, i++);
        row.set_value(columns.text[0], Glib::ustring(kind));
        row.set_value(columns.text[1], Glib::ustring(text));
    }
}

Side makeSide(const Columns& columns) {
    Side side;
    side.store = Gtk::ListStore::create(columns);
    side.window = new Gtk::Window();
    side.window->set_default_size(700, 600);
    auto list = bench::stockList(Glib::RefPtr<Gtk::TreeModel>(side.store), columns.text, {120, 540});
    side.view = list.view;
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    side.entry = Gtk::make_managed<Gtk::Entry>();
    column->pack_start(*side.entry, Gtk::PACK_SHRINK);
    column->pack_start(*list.scroller, Gtk::PACK_EXPAND_WIDGET);
    side.window->add(*column);
    side.window->show_all();
    return side;
}

// Where a keystroke's frame goes (CARRIMO_BENCH_DRAWS set): per widget
// type, how often it drew and its draw's time including its children's.
struct DrawProfile {
    struct Entry {
        std::size_t draws = 0;
        double ms = 0;
    };
    std::map<std::string, Entry> byType;
    std::map<GtkWidget*, Clock::time_point> started;
    bool on = false;
    // From the end of the keystroke's handlers to the first draw of its
    // frame: the size negotiation and the frame clock.
    std::optional<Clock::time_point> handled;
    double untilFrameMs = 0;
    void watch(Gtk::Widget& widget) {
        const std::string name = G_OBJECT_TYPE_NAME(widget.gobj());
        GtkWidget* w = widget.gobj();
        widget.signal_draw().connect(
            [this, w](const Cairo::RefPtr<Cairo::Context>&) {
                if (!on) return false;
                started[w] = Clock::now();
                if (handled) {
                    untilFrameMs += std::chrono::duration<double, std::milli>(started[w] - *handled).count();
                    handled.reset();
                }
                return false;
            },
            false);
        widget.signal_draw().connect(
            [this, w, name](const Cairo::RefPtr<Cairo::Context>&) {
                if (!on || !started.count(w)) return false;
                auto& e = byType[name];
                ++e.draws;
                e.ms += std::chrono::duration<double, std::milli>(Clock::now() - started[w]).count();
                started.erase(w);
                return false;
            },
            true);
        if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
            for (auto* child : container->get_children()) watch(*child);
        if (auto* row = dynamic_cast<Gtk::ListBoxRow*>(&widget); row && row->get_header()) watch(*row->get_header());
    }
    // The frame clock's layout phase (size negotiation and allocation).
    double layoutMs = 0;
    std::optional<Clock::time_point> layoutStart;
    static void clockBefore(GdkFrameClock*, DrawProfile* p) {
        if (p->on) p->layoutStart = Clock::now();
    }
    static void clockLayout(GdkFrameClock*, DrawProfile* p) {
        if (!p->on || !p->layoutStart) return;
        using Ms = std::chrono::duration<double, std::milli>;
        p->layoutMs += Ms(Clock::now() - *p->layoutStart).count();
        p->layoutStart.reset();
    }
    void watchClock(Gtk::Widget& window) {
        GdkFrameClock* clock = gtk_widget_get_frame_clock(window.gobj());
        g_signal_connect(clock, "before-paint", G_CALLBACK(&DrawProfile::clockBefore), this);
        // Connected after the toolkit's own handler of the phase.
        g_signal_connect_after(clock, "layout", G_CALLBACK(&DrawProfile::clockLayout), this);
    }
    void print(const char* side, double strokes) const {
        std::printf("    %-6s frame clock, before-paint to the end of layout: %6.3f ms/keystroke\n", side, layoutMs / strokes);
        std::printf("    %-6s handlers' end to the first draw: %6.3f ms/keystroke\n", side, untilFrameMs / strokes);
        for (const auto& [name, e] : byType)
            std::printf("    %-6s %-28s draws/keystroke %6.2f   ms/keystroke %6.3f\n", side, name.c_str(),
                        double(e.draws) / strokes, e.ms / strokes);
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::printf("find: no display\n");
        return 1;
    }
    Gtk::Main::init_gtkmm_internals();
    const Data data = makeData();
    FindIndex index;
    index.add(FindKind::Transport, data.transports);
    index.add(FindKind::Request, data.requests);
    index.add(FindKind::Document, data.documents);
    const Plain plain = plainTexts(data);

    carrimo::theme::install();
    carrimo::setAssetsDir(CARRIMO_ASSETS_DIR);
    Columns columns;
    Side theirs = makeSide(columns);
    // The box over a frame's page stack, in a window of the same size.
    Gtk::Window oursWindow;
    oursWindow.set_default_size(700, 600);
    // Under the window's root overlay, as the application holds its frame.
    Gtk::Overlay root;
    carrimo::PageStack stack;
    stack.push(std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0));
    root.add(stack);
    oursWindow.add(root);
    oursWindow.show_all();
    const carrimo::Session session{{"Sessao", "bench"}, {"Level", "7"}, {"Lingua", "PT"}};
    carrimo::FindBox box(stack, session, {},
                         [&data](carrimo::Session, carrimo::FindPart part,
                                 carrimo::CalendarDate) -> carrimo::Task<std::vector<Row>> {
                             switch (part) {
                                 case carrimo::FindPart::History: co_return data.transports;
                                 case carrimo::FindPart::Requests: co_return data.requests;
                                 case carrimo::FindPart::Debt: co_return data.documents;
                                 case carrimo::FindPart::Statement: co_return std::vector<Row>{};
                             }
                             co_return std::vector<Row>{};
                         });
    bench::drain();
    // A blinking cursor draws frames of its own; both sides have one.
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);

    // What people type: a guide, a transport number with and without "#",
    // a plate, a place with its accent left out, an invoice, a request.
    const char* const words[] = {"gt1234567", "#100471", "104711", "aa-1", "evora", "sao joao", "ft 123",
                                 "2024000", "7042", "cortica", "lisboa"};
    std::vector<std::string> keys;
    for (const char* w : words)
        for (std::size_t n = 1; n <= std::string_view(w).size(); ++n) keys.emplace_back(w, n);

    box.open();
    while (box.data().loading()) g_main_context_iteration(nullptr, TRUE);
    bench::drain();
    // The results are drawn with the box (the list hides when nothing is found).
    std::vector<double> oursTimes;
    auto oursRows = [&box] {
        std::vector<std::size_t> rows;
        for (const auto& [kind, entry] : box.shown()) rows.push_back(entry);
        return rows;
    };
    const char* const kindWords[] = {"transport", "request", "document"};
    const bool profiling = std::getenv("CARRIMO_BENCH_DRAWS") != nullptr;
    DrawProfile oursProfile, theirsProfile;
    double oursHandlerMs = 0, theirsHandlerMs = 0;  // the keystroke's own handlers, before any frame
    auto oursKey = [&](const std::string& query) {
        const auto start = Clock::now();
        box.field().set_text(query);
        oursHandlerMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (oursProfile.on) oursProfile.handled = Clock::now();
    };
    auto theirsKey = [&](const std::string& query) {
        const auto start = Clock::now();
        theirs.entry->set_text(query);
        const std::string needle = carrimo::findNeedle(query);
        std::vector<std::pair<std::string, std::string>> rows;
        for (std::size_t k = 0; k < carrimo::kFindKinds; ++k) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < plain.texts[k].size(); ++i)
                if (plain.texts[k][i].find(needle) != std::string::npos && kept++ < kShown)
                    rows.emplace_back(kindWords[k], plain.numbers[k][i]);
        }
        show(theirs, columns, rows);
        theirsHandlerMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (theirsProfile.on) theirsProfile.handled = Clock::now();
    };

    // How many results each side draws per keystroke: both keep at most
    // kShown of each kind, so the two lists are of one size.
    if (profiling) {
        oursProfile.watch(oursWindow);
        oursProfile.watchClock(oursWindow);
        theirsProfile.watchClock(*theirs.window);
        oursProfile.watch(box.panel());
        theirsProfile.watch(*theirs.window);
    }
    std::size_t oursDrawn = 0, theirsDrawn = 0;
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds; ++round)
        for (const auto& key : keys) {
            oursProfile.on = profiling;
            oursTimes.push_back(bench::keystrokeShown(oursWindow, box.panel(), oursRows, [&] { oursKey(key); }));
            oursProfile.on = false;
            theirsProfile.on = profiling;
            theirs.times.push_back(bench::keystrokeShown(*theirs.window, *theirs.view,
                                                         bench::stockRows(theirs.store, 0),
                                                         [&] { theirsKey(key); }));
            theirsProfile.on = false;
            oursDrawn += box.shown().size();
            theirsDrawn += theirs.store->children().size();
        }
    // The search alone, without the list, to tell search from drawing.
    auto searchOnly = [&](auto&& search) {
        double worst = 0, sum = 0;
        for (const auto& key : keys) {
            const auto start = bench::Clock::now();
            search(key);
            const double ms = std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count();
            sum += ms;
            worst = std::max(worst, ms);
        }
        return std::pair(sum / double(keys.size()), worst);
    };
    std::size_t sink = 0;
    const auto oursSearch = searchOnly([&](const std::string& q) { sink += index.search(q, kShown).total[0]; });
    const auto theirsSearch = searchOnly([&](const std::string& q) {
        const std::string needle = carrimo::findNeedle(q);
        for (const auto& kind : plain.texts)
            for (const auto& text : kind) sink += text.find(needle) != std::string::npos;
    });
    auto mean = [](const std::vector<double>& t) {
        double s = 0;
        for (double v : t) s += v;
        return s / double(t.size());
    };
    const double oursMean = mean(oursTimes), theirsMean = mean(theirs.times);
    const double oursWorst = *std::max_element(oursTimes.begin(), oursTimes.end());
    const double theirsWorst = *std::max_element(theirs.times.begin(), theirs.times.end());
    std::printf("references: %zu transports, %zu requests, %zu documents; %zu keystrokes x %d rounds\n", kTransports,
                kRequests, kDocuments, keys.size(), kRounds);
    std::printf("  keystroke -> results drawn, mean:  box %6.2f ms   string::find loop %6.2f ms\n", oursMean,
                theirsMean);
    std::printf("  slowest keystroke:                 box %6.2f ms   string::find loop %6.2f ms (one frame: 16.7 ms)\n",
                oursWorst, theirsWorst);
    std::printf("  search alone, mean (slowest):      index %6.2f (%.2f) ms   string::find loop %6.2f (%.2f) ms [%zu]\n",
                oursSearch.first, oursSearch.second, theirsSearch.first, theirsSearch.second, sink % 2);
    const double strokes = double(keys.size()) * kRounds;
    std::printf("  results drawn per keystroke, mean: box %6.2f (under its kind headings)   stock list %6.2f (at most "
                "%zu per kind on both sides)\n",
                double(oursDrawn) / strokes, double(theirsDrawn) / strokes, kShown);
    if (profiling) {
        std::printf("  the keystroke's handlers (search, list filled), mean: box %6.3f ms   stock %6.3f ms\n",
                    oursHandlerMs / strokes, theirsHandlerMs / strokes);
        std::printf("  draws during the timed keystrokes (time includes the children's):\n");
        oursProfile.print("box", strokes);
        theirsProfile.print("stock", strokes);
    }
    std::printf("find: ratio %.3f (goal <= 0.5)\n", oursMean / theirsMean);
    return 0;
}
