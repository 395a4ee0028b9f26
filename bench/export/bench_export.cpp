// Exporting 100,000 statement rows to CSV (typed cells, exact money, quoting
// and formula guard, written atomically and flushed to disk) against writing
// the same strings, comma-joined, with a bare std::ofstream into the same
// folder. Wall time: the disk is part of both.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "services/csv_export.h"

namespace {

using carrimo::CsvColumn;
using carrimo::Row;

constexpr std::size_t kRows = 100000;

std::vector<Row> statement() {
    std::vector<Row> rows;
    rows.reserve(kRows);
    // A fixed, non-zero start makes the xorshift sequence, and so the rows, the same in every run.
    // Zero would stay zero under these shifts.
    std::uint64_t seed = 88172645463325252ull;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Turns an integer count of ten-thousandths into a decimal string without floating point.
    // Adding 10000 to the remainder and dropping the first digit keeps the leading zeros: 50 gives
    // 10050, then "0050", so "0.0050"; -12345 gives "-1.2345".
    auto amount = [](std::int64_t v) {
        std::string sign = v < 0 ? "-" : "";
        std::uint64_t m = static_cast<std::uint64_t>(v < 0 ? -v : v);
        return sign + std::to_string(m / 10000) + "." + std::to_string(10000 + m % 10000).substr(1);
    };
    std::int64_t balance = 0;
    for (std::size_t i = 0; i < kRows; ++i) {
        // About two rows in three are debits. A debit raises the running balance and a credit
        // lowers it; with values below 5,000,000,000 over 100,000 rows the total stays under 5 ×
        // 10^14, far inside 64 bits.
        const bool debit = next() % 3 != 0;
        const auto value = static_cast<std::int64_t>(next() % 5000000000ull);  // up to 500,000 euros
        balance += debit ? value : -value;
        // Days run from 10 to 27, so they need no zero padding. Rows 0, 50, 100 and so on have a
        // comma and quotes in the description, cells that CSV has to quote.
        rows.push_back(Row{{"Data_Movimento", "2025-03-" + std::to_string(10 + i % 18) + "T00:00:00"},
                           {"Descricao", i % 50 ? "Factura FT 2025/" + std::to_string(i) : "Nota, \"crédito\" 2025"},
                           {"Documento", std::to_string(100000 + i)},
                           {"Valor_Debito", debit ? amount(value) : "0"},
                           {"Valor_Credito", debit ? "0" : amount(value)},
                           {"Subtotal", amount(balance)}});
    }
    return rows;
}

const std::vector<Row>& rows() {
    // Built on the first call and then shared, so the benchmarks read identical input.
    static const std::vector<Row> r = statement();
    return r;
}

std::string folder() {
    // The directory is made once; later calls return the same path, which lets main remove what
    // the benchmarks wrote.
    static const std::string dir = [] {
        char* d = g_dir_make_tmp("bench-export-XXXXXX", nullptr);
        std::string s = d;
        g_free(d);
        return s;
    }();
    return dir;
}

const std::vector<CsvColumn<Row>>& columns() {
    static const std::vector<CsvColumn<Row>> c{
        CsvColumn<Row>::date("Data", "Data_Movimento"),   CsvColumn<Row>::text("Descrição", "Descricao"),
        CsvColumn<Row>::text("Documento", "Documento"),   CsvColumn<Row>::money("Débito", "Valor_Debito"),
        CsvColumn<Row>::money("Crédito", "Valor_Credito"), CsvColumn<Row>::money("Saldo", "Subtotal"),
    };
    return c;
}

void referenceOfstream(benchmark::State& state) {
    const auto& in = rows();
    const std::string path = folder() + "/reference.csv";
    for (auto _ : state) {
        // Opened and destroyed inside the loop, so the time covers truncating, writing and closing
        // the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "Data,Descrição,Documento,Débito,Crédito,Saldo\r\n";
        for (const auto& row : in) {
            bool first = true;
            for (const auto& [key, value] : row.entries()) {
                if (!first) out << ',';
                first = false;
                out << value;
            }
            out << "\r\n";
        }
    }
}

void exportCsv(benchmark::State& state) {
    const auto& in = rows();
    const std::string path = folder() + "/export.csv";
    for (auto _ : state) {
        auto result = carrimo::exportCsv(path, columns(), in);
        if (!result) state.SkipWithError(result.error.c_str());
    }
}

// The bytes alone, without the file.
void csvTextOnly(benchmark::State& state) {
    const auto& in = rows();
    for (auto _ : state) {
        auto text = carrimo::csvText(columns(), in);
        // Keeps the compiler from dropping text that is otherwise unused.
        benchmark::DoNotOptimize(text.data());
    }
}

class Collector : public benchmark::ConsoleReporter {
public:
    // Stores the wall time per iteration under the registered name, in the unit set at
    // registration (ms), then passes the runs on so the usual table is still printed. Aggregates
    // are left out; with repetitions the last one stays.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) real[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("reference_ofstream", referenceOfstream)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("exportCsv", exportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("csvText", csvTextOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    rows();  // built before timing
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    // Files go first, because rmdir removes only an empty directory.
    for (const char* name : {"reference.csv", "export.csv"}) g_remove((folder() + "/" + name).c_str());
    g_rmdir(folder().c_str());

    // Indexing a name that did not run, such as one filtered out on the command line, yields 0;
    // for these two the check below turns that into exit status 1.
    const double reference = c.real["reference_ofstream"];
    const double exported = c.real["exportCsv"];
    std::printf("wall time per file of %zu rows: ofstream %.2f ms, exportCsv %.2f ms (of which making the bytes %.2f ms)\n",
                kRows, reference, exported, c.real["csvText"]);
    if (reference <= 0 || exported <= 0) return 1;
    std::printf("export: ratio %.2f (goal <= 2)\n", exported / reference);
    return 0;
}
