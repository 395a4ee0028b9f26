// The statement case of the list benchmark: a statement of 100,000 rows as
// the service reads it (running balances included) → the finance grid's first
// drawn frame, against a bare tree view over a list store of the same texts
// already formatted, in the same run; resident memory after each.
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/lists/bench_frames.h"
#include "screens/finance_page.h"
#include "services/current_account_rows.h"
#include "services/finance_view.h"

namespace {

using namespace bench;
using carrimo::FinanceGrid;
using carrimo::FinanceTexts;
using carrimo::Row;

// ---------------------------------------------------------------- the statement grid
//
// A statement of many rows as the service reads it (running balances
// included) → the finance grid's first drawn frame, against a bare tree view
// over a list store of the same texts already formatted.

std::vector<carrimo::Row> makeStatement(std::size_t n) {
    std::vector<carrimo::Row> rows;
    rows.reserve(n + 2);
    rows.push_back({{"Data_Movimento", "2024-01-01T00:00:00"}, {"Descricao", "Saldo anterior"},
                    {"Valor_Debito", "1.250,00"}, {"Valor_Credito", "0"}, {"Documento", "-1"}, {"Sistema", "1"}});
    std::uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (std::size_t i = 0; i < n; ++i) {
        char date[32], amount[32];
        std::snprintf(date, sizeof date, "2025-%02u-%02uT00:00:00", 1 + next() % 12, 1 + next() % 28);
        std::snprintf(amount, sizeof amount, "%u.%03u,%02u", next() % 90, next() % 1000, next() % 100);
        const bool invoice = i % 2 == 0;
        rows.push_back({{"Data_Movimento", date},
                        {"Descricao", (invoice ? "Fatura FT 2025/" : "Recibo RC 2025/") + std::to_string(i + 1)},
                        {"Valor_Debito", invoice ? amount : "0"},
                        {"Valor_Credito", invoice ? "0" : amount},
                        {"Documento", std::to_string(70000 + i)},
                        {"Sistema", "0"}});
    }
    // Kept as the service keeps a statement it reads: in one block of texts.
    rows = carrimo::currentAccountRows(std::move(rows));
    carrimo::Record::compact(rows);
    return rows;
}

long residentKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

struct StatementFigures {
    double grid = 0, reference = 0;
    long gridKb = 0, referenceKb = 0;
};

StatementFigures runStatement(std::size_t n) {
    StatementFigures f;
    auto rows = std::make_shared<const std::vector<carrimo::Row>>(makeStatement(n));
    // The reference shows the same texts, formatted before its clock starts.
    std::vector<std::array<std::string, 6>> texts;
    texts.reserve(rows->size());
    for (const auto& row : *rows)
        texts.push_back({carrimo::financeDateCell(row.get("Data_Movimento")), row.get("Descricao"),
                         carrimo::financeAmountCell(row.maybe("Valor_Debito"), "PT"),
                         carrimo::financeAmountCell(row.maybe("Valor_Credito"), "PT"),
                         carrimo::financeAmountCell(row.maybe("Subtotal"), "PT"), "Ver segunda via"});
    {
        Gtk::Window window;
        window.set_default_size(1280, 800);
        window.show();
        drain();
        auto start = Clock::now();
        FinanceGrid* grid = nullptr;
        bool drawn = false;
        Gtk::Box holder;
        window.add(holder);
        holder.show();
        grid = Gtk::make_managed<FinanceGrid>(rows, false, FinanceTexts("PT"), std::nullopt, [](const Row&) {});
        auto connection = grid->table().view().signal_draw().connect(
            [&](const Cairo::RefPtr<Cairo::Context>&) { return drawn = true, false; }, true);
        holder.pack_start(*grid, Gtk::PACK_EXPAND_WIDGET);
        grid->show();
        while (!drawn) g_main_context_iteration(nullptr, TRUE);
        f.grid = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        connection.disconnect();
        drain();
        f.gridKb = residentKb();
    }
    drain();
    {
        Gtk::Window window;
        window.set_default_size(1280, 800);
        window.show();
        drain();
        auto start = Clock::now();
        Gtk::TreeModelColumnRecord record;
        std::array<Gtk::TreeModelColumn<Glib::ustring>, 6> text;
        for (auto& column : text) record.add(column);
        auto store = Gtk::ListStore::create(record);
        for (const auto& t : texts) {
            auto row = *store->append();
            for (std::size_t c = 0; c < t.size(); ++c) row.set_value(text[c], Glib::ustring(t[c]));
        }
        auto [view, scroller] = stockList(store, text, {112, 720, 112, 112, 112, 48});
        f.reference = untilDrawn(*view, start, [&] {
            window.add(*scroller);
            scroller->show_all();
        });
        drain();
        f.referenceKb = residentKb();
    }
    drain();
    return f;
}

}  // namespace

// Prints the statement case and gives its ratio.
double statementCase() {
    constexpr std::size_t kStatementRows = 100000;
    StatementFigures f = runStatement(kStatementRows);
    std::printf("statement %zu rows with running balances\n", kStatementRows);
    std::printf("  answer -> first frame:  finance grid %8.1f ms   store of texts %8.1f ms   ratio %.3f\n", f.grid,
                f.reference, f.grid / f.reference);
    std::printf("  resident memory after drawing: finance grid %ld kB, then with the store %ld kB\n", f.gridKb,
                f.referenceKb);
    std::fflush(stdout);
    return f.grid / f.reference;
}

