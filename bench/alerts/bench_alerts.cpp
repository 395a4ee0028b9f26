// The alerts never make the screen the user is on slower: a keystroke in the
// history screen's search over 10,000 transports, timed to the frame that
// shows its result, while background rounds read the 10,000 transports of the
// alerts' window one after the other, against the same keystrokes with no
// round running. The simulator answers from a thread of its own, as a remote
// service would: its work is not the program's.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtkmm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/api_endpoint.h"
#include "bench/lists/bench_frames.h"
#include "bench/lists/history_page.h"
#include "screens/kit/assets.h"
#include "screens/kit/data_table.h"
#include "screens/kit/theme.h"
#include "screens/transport_history_page.h"
#include "services/alerts_watch.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace {

using namespace bench;
using namespace carrimo;

constexpr CalendarDate kToday{2025, 5, 20};

template <class T>
T wait(Task<T> task) {
    while (!task.done()) g_main_context_iteration(nullptr, TRUE);
    return task.get();
}

// The simulator on a thread with its own main context.
class SimThread {
public:
    explicit SimThread(int transports) {
        thread_ = std::thread([this, transports] {
            GMainContext* context = g_main_context_new();
            context_ = context;
            g_main_context_push_thread_default(context);
            {
                sim::Options options;
                options.transports = transports;
                options.https = false;
                options.today = std::chrono::sys_days(std::chrono::year(2025) / 5 / 20);
                sim::CarrierSim simulator(options);
                service_ = simulator.serviceAddress();
                test_ = simulator.testServiceAddress();
                ready_ = true;
                while (!stop_) g_main_context_iteration(context, TRUE);
            }
            g_main_context_pop_thread_default(context);
            g_main_context_unref(context);
        });
        while (!ready_) std::this_thread::yield();
    }
    ~SimThread() {
        stop_ = true;
        g_main_context_wakeup(context_);
        thread_.join();
    }
    std::string service_, test_;

private:
    std::thread thread_;
    std::atomic<bool> ready_{false}, stop_{false};
    std::atomic<GMainContext*> context_{nullptr};
};

RowsShown tableRows(TransportHistoryPage* page) {
    return [page] {
        std::vector<std::size_t> rows;
        const DataTable* t = page->table();
        for (std::size_t p = 0; t && p < t->shownCount(); ++p) rows.push_back(t->rowAt(p));
        return rows;
    };
}

Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
    if (root.get_name() == name) return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* hit = findNamed(*child, name)) return hit;
    return nullptr;
}

struct Figures {
    double mean = 0, worst = 0;
    int keystrokes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::printf("alerts: no display\n");
        return 1;
    }
    Gtk::Main::init_gtkmm_internals();
    setAssetsDir(CARRIMO_ASSETS_DIR);
    theme::install();
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;

    // About 10,000 transports in the 61 days around today.
    SimThread simulator(37500);
    ApiEndpoint::setAddressesForTests(simulator.service_, simulator.test_);
    Session session = wait(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    const AlertWindow window = alertWindow(kToday);
    std::vector<Row> rows = wait(ClientService(session).history(window.start, window.end));

    gchar* dir = g_dir_make_tmp("bench-alerts-XXXXXX", nullptr);
    const std::string folder = dir;
    g_free(dir);
    AlertsWatcher watcher({.session = session, .address = simulator.service_, .stateFolder = folder,
                           .today = [] { return kToday; }});
    wait(watcher.round());  // the baseline: later rounds compare and save, as a signed-in user's do
    // The longest single piece of work a round puts on the main loop (no window yet).
    double longestStep = 0;
    {
        auto round = watcher.round();
        while (!round.done()) {
            const auto start = Clock::now();
            const bool worked = g_main_context_iteration(nullptr, FALSE);
            if (worked)
                longestStep = std::max(longestStep, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }

    Gtk::Window shown;
    shown.set_default_size(1200, 800);
    shown.show();
    drain();
    std::vector<Row> answer = rows;
    auto* page = &showHistoryOver(shown, session, answer, kToday);
    drain();
    auto* search = dynamic_cast<Gtk::Entry*>(findNamed(*page, "history-search"));
    if (!search) {
        std::printf("alerts: no search field\n");
        return 1;
    }

    // Rounds back to back while `rounding`, so keystrokes land at every phase of one.
    bool rounding = false;
    int rounds = 0;
    std::function<void()> next = [&] {
        if (!rounding) return;
        auto task = watcher.round();
        task.onDone([&] {
            ++rounds;
            Glib::signal_idle().connect_once([&] { next(); });
        });
    };

    const std::vector<std::string> keys = {"l", "li", "lis", "lisb", "lisbo", "lisboa", "lisbo", "lisb", "lis", ""};
    Figures quiet, busy;
    auto type = [&](Figures& f) {
        for (const auto& key : keys) {
            const double ms = keystrokeShown(shown, page->table()->view(), tableRows(page), [&] { search->set_text(key); });
            f.mean += ms;
            f.worst = std::max(f.worst, ms);
            ++f.keystrokes;
        }
    };
    for (int r = 0; r < repeats; ++r) {
        type(quiet);
        rounding = true;
        next();
        type(busy);
        rounding = false;
        while (watcher.running()) g_main_context_iteration(nullptr, TRUE);
        drain();
    }
    quiet.mean /= quiet.keystrokes;
    busy.mean /= busy.keystrokes;
    std::filesystem::remove_all(folder);
    ApiEndpoint::resetForTests();

    const double ratio = busy.mean / quiet.mean;
    std::printf("history %zu transports, %d keystrokes each side, %d background rounds of %zu transports\n",
                rows.size(), busy.keystrokes, rounds, rows.size());
    std::printf("  typed -> frame mean:  during rounds %7.2f ms   without %7.2f ms\n", busy.mean, quiet.mean);
    std::printf("  typed -> frame worst: during rounds %7.2f ms   without %7.2f ms   (one frame: 16.7 ms)\n",
                busy.worst, quiet.worst);
    std::printf("  longest step of one round on the main loop: %.2f ms\n", longestStep);
    std::printf("alerts: ratio %.3f (goal <= 1.1)\n", ratio);
    return 0;
}
