// The memory case of the list benchmark: 100,000 statement rows and 100,000
// history transports, each read from the simulator (a process of its own, so
// its data set is not counted) through the service facade and drawn, in a
// fresh process of this benchmark: the resident size of the whole process
// with the rows drawn, and what it was at each step before.
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glib/gstdio.h>
#include <malloc.h>
#include <signal.h>
#include <sys/types.h>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "bench/lists/bench_frames.h"
#include "bench/lists/history_page.h"
#include "bench/process_status.h"
#include "screens/finance_page.h"
#include "screens/transport_history_page.h"
#include "services/client_service.h"
#include "services/finance_service.h"
#include "services/transport_service.h"
#include "texts/finance_texts.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace {

using namespace bench;
using namespace carrimo;

template <class T>
T wait(Task<T> task) {
    while (!task.done()) g_main_context_iteration(nullptr, TRUE);
    return task.get();
}

// The simulator as a child process, serving `rows` transports and extra
// statement rows, until it goes out of scope.
struct SimulatorProcess {
    GPid pid = 0;
    std::string base;
    SimulatorProcess(int transports, int statementRows) {
        char dir[] = "/tmp/bench-lists-XXXXXX";
        if (!g_mkdtemp(dir)) return;
        const std::string ready = std::string(dir) + "/ready";
        std::vector<std::string> args = {CARRIER_SIM_PATH, "--ready-file", ready, "--transports",
                                         std::to_string(transports), "--statement-rows", std::to_string(statementRows),
                                         "--today", "2025-05-20"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                           nullptr))
            return;
        gchar* text = nullptr;
        for (int i = 0; i < 6000 && !g_file_get_contents(ready.c_str(), &text, nullptr, nullptr); ++i) g_usleep(10000);
        if (text) base = g_strstrip(text);
        g_free(text);
        g_remove(ready.c_str());
        g_rmdir(dir);
    }
    ~SimulatorProcess() {
        if (pid) {
            kill(pid, SIGTERM);
            g_spawn_close_pid(pid);
        }
    }
};

constexpr std::size_t kLargeAnswerLimit = std::size_t(1) << 30;

void phase(const char* name) {
    const struct mallinfo2 heap = mallinfo2();
    std::printf("phase %s %ld (anon %ld, file %ld, heap in use %zu kB, free %zu kB)\n", name, statusKb("VmRSS"),
                statusKb("RssAnon"), statusKb("RssFile"), (heap.uordblks + heap.hblkhd) / 1024, heap.fordblks / 1024);
}

void drawStatement(const Session& session) {
    auto rows = std::make_shared<const std::vector<Row>>(
        wait(FinanceService(session).read("%", false, "2000-01-01", "2100-01-01")));
    phase("read");
    std::printf("rows %zu\n", rows->size());
    Gtk::Window window;
    window.set_default_size(1280, 800);
    window.show();
    drain();
    auto* grid = Gtk::make_managed<FinanceGrid>(rows, false, FinanceTexts("PT"), std::nullopt, [](const Row&) {});
    rows.reset();
    untilDrawn(grid->table().view(), Clock::now(), [&] {
        window.add(*grid);
        grid->show();
    });
    drain();
    phase("drawn");
}

void drawHistory(const Session& session) {
    std::vector<Row> answer = wait(ClientService(session).history("2000-01-01", "2100-01-01"));
    phase("read");
    std::printf("rows %zu\n", answer.size());
    Gtk::Window window;
    window.set_default_size(1280, 800);
    window.show();
    drain();
    auto* page = &showHistoryOver(window, session, answer, CalendarDate{2025, 5, 20});
    untilNextDraw(page->table()->view(), Clock::now());
    drain();
    phase("drawn");
}

}  // namespace

// In a process of its own: reads and draws one list, printing the resident
// size after each step ("phase <step> <kB>").
int memoryChild(const std::string& which, int rows) {
    phase("start");
    // The statement's rows are its extra rows and the few of the usual transports.
    SimulatorProcess simulator(which == "history" ? rows : 140, which == "statement" ? rows : 0);
    if (simulator.base.empty()) return 1;
    ApiEndpoint::setAddressesForTests(simulator.base + "/service.asmx", simulator.base + "/test/service.asmx");
    // Answers of 100,000 rows are longer than the usual limit on an answer.
    ClientService::soapFactory = FinanceService::soapFactory = [] {
        return std::make_unique<CustomerSoap>(SoapOptions{.bodyLimit = kLargeAnswerLimit});
    };
    Session session = wait(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    session.set("Lingua", "PT");
    phase("signed-in");
    try {
        if (which == "statement") drawStatement(session);
        if (which == "history") drawHistory(session);
    } catch (const ServiceError& e) {
        std::printf("failed %s: %s\n", which.c_str(), e.what());
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

// Runs the memory case of one list in a fresh process of this benchmark,
// prints its steps and gives the resident size with the rows drawn, in kB
// (0 when it failed).
long memoryCase(const char* self, const char* which, int rows) {
    std::string count = std::to_string(rows);
    std::vector<std::string> args = {self, "--memory", which, count};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &out, nullptr,
                      &status, nullptr))
        return 0;
    long drawn = 0;
    std::printf("%s %d rows, a process of its own: resident kB after each step\n", which, rows);
    gchar** lines = g_strsplit(out ? out : "", "\n", -1);
    for (gchar** l = lines; *l; ++l) {
        char step[32];
        long kb = 0;
        if (std::sscanf(*l, "phase %31s %ld", step, &kb) == 2) {
            std::printf("  %s\n", *l + 6);
            if (std::string(step) == "drawn") drawn = kb;
        } else if (std::strncmp(*l, "rows ", 5) == 0 || std::strncmp(*l, "failed ", 7) == 0) {
            std::printf("  %s\n", *l);
        }
    }
    g_strfreev(lines);
    g_free(out);
    std::fflush(stdout);
    return g_spawn_check_wait_status(status, nullptr) ? drawn : 0;
}
