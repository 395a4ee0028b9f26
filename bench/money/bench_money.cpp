// The statement's running balance in exact arithmetic against the same
// amounts summed as plain 64-bit integers, over 100,000 statement rows.
// Both sides read the amount texts from the same rows and write every
// running total as text; the reference trusts the texts to be in the
// service's usual point notation, the pass applies the full rule, keeps any
// number of digits and adds "Subtotal" to each row.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/current_account_rows.h"

namespace {

using carrimo::Row;

constexpr std::size_t kRows = 100000;

std::vector<Row> statement() {
    std::vector<Row> rows;
    rows.reserve(kRows);
    std::uint64_t seed = 88172645463325252ull;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    auto amount = [&](std::uint64_t v) {
        std::string s = std::to_string(v / 10000) + "." + std::to_string(10000 + v % 10000).substr(1);
        return s;
    };
    for (std::size_t i = 0; i < kRows; ++i) {
        const bool debit = next() % 3 != 0;
        const std::string value = amount(next() % 5000000000ull);  // up to 500,000 euros
        rows.push_back(Row{{"Data_Movimento", "2025-03-" + std::to_string(10 + i % 18) + "T00:00:00"},
                           {"Descricao", "Factura FT 2025/" + std::to_string(i)},
                           {"Valor_Debito", debit ? value : "0"},
                           {"Valor_Credito", debit ? "0" : value},
                           {"Documento", std::to_string(100000 + i)},
                           {"Sistema", "0"}});
    }
    return rows;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> r = statement();
    return r;
}

std::string_view field(const Row& row, std::string_view key) {
    for (const auto& [k, v] : row.entries())
        if (k == key) return v;
    return {};
}

// "123.4567" as ten-thousandths, trusting the text.
std::int64_t plainAmount(std::string_view text) {
    std::int64_t whole = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    std::int64_t fraction = 0;
    if (p < text.data() + text.size() && *p == '.') std::from_chars(p + 1, text.data() + text.size(), fraction);
    return whole * 10000 + fraction;
}

void referenceInt64(benchmark::State& state) {
    const auto& in = rows();
    std::vector<std::string> totals(in.size());
    for (auto _ : state) {
        std::int64_t total = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            total += plainAmount(field(in[i], "Valor_Debito")) - plainAmount(field(in[i], "Valor_Credito"));
            char buffer[32];
            auto end = std::to_chars(buffer, buffer + sizeof buffer, total).ptr;
            totals[i].assign(buffer, end);
        }
        benchmark::DoNotOptimize(totals.data());
        benchmark::ClobberMemory();
    }
}

// As the finance service runs it: the rows read from the answer are handed
// over, so making and freeing the 100,000 rows is not part of the pass.
void exactRunningBalance(benchmark::State& state) {
    const auto& in = rows();
    std::vector<Row> out;
    for (auto _ : state) {
        state.PauseTiming();
        out.clear();
        std::vector<Row> handed = in;
        state.ResumeTiming();
        out = carrimo::currentAccountRows(std::move(handed));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// A caller that keeps its rows pays for the copy the pass returns.
void exactRunningBalanceKeepingRows(benchmark::State& state) {
    const auto& in = rows();
    for (auto _ : state) {
        auto out = carrimo::currentAccountRows(in);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("reference_int64_sum", referenceInt64)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("currentAccountRows", exactRunningBalance)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("currentAccountRows_copying_rows", exactRunningBalanceKeepingRows)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    rows();  // built before timing

    // First as the allocator comes: it hands freed pages back after every
    // pass, and the next pass pays for touching fresh ones (expensive on a
    // virtual machine). Then with the pages kept, as in a running
    // application whose heap has already grown: the pass's own work.
    Collector cold;
    benchmark::RunSpecifiedBenchmarks(&cold);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, std::numeric_limits<int>::max());
    Collector warm;
    benchmark::RunSpecifiedBenchmarks(&warm);

    auto line = [](const char* name, Collector& c) {
        std::printf("%s heap, cpu per pass over %zu rows: reference %.2f ms, currentAccountRows %.2f ms "
                    "(ratio %.2f), with a copy of the rows %.2f ms\n",
                    name, kRows, c.cpu["reference_int64_sum"], c.cpu["currentAccountRows"],
                    c.cpu["currentAccountRows"] / c.cpu["reference_int64_sum"],
                    c.cpu["currentAccountRows_copying_rows"]);
    };
    line("fresh", cold);
    line("warm", warm);
    const double reference = warm.cpu["reference_int64_sum"];
    const double exact = warm.cpu["currentAccountRows"];
    if (reference <= 0 || exact <= 0) return 1;
    std::printf("money: ratio %.2f (goal <= 10)\n", exact / reference);
    return 0;
}
