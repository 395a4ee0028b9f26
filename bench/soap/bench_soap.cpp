// Reading a large answer: a 20,000-record "Agenda" answer (about 10 MB) taken
// from bytes to rows, against a bare pugixml parse of the same bytes. The pass
// decodes by the Content-Type, checks the text and its markup, judges the
// answer (fault, status, service errors) as every exchange does, and cuts the
// rows.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "services/soap_client.h"

namespace {

// Sets both how many Transporte records the answer holds and how many rows a pass has to return,
// so the generator and the check in answerToRows stay in step.
constexpr int kRecords = 20000;

// Every value follows from the index, so each run of the program gets the same bytes. Record 5,
// for instance, has Agenda 500005, day 15, Estado "Em curso" (5 % 4 = 1), Peso 1005.500,
// Quantidade 6 and Valor 255.7500. Entities, accented letters, a prefixed element, a nested
// element and a line break after each record give the decoder and the markup checks varied work.
std::string agendaAnswer() {
    static const char* kStatus[] = {"Agendado", "Em curso", "Concluído", "Cancelado"};
    static const char* kCargo[] = {"Fruta &amp; legumes", "Peixe congelado", "Material de construção", "Papel"};
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><MobResponse "
        "xmlns=\"http://carrimo.pt/\"><MobResult><Dados xmlns:d=\"urn:dados\">";
    // 11 MiB up front, so the string need not be regrown and copied while the records are
    // appended.
    xml.reserve(11 << 20);
    for (int i = 0; i < kRecords; ++i) {
        const std::string n = std::to_string(i);
        // 10 + i % 18 runs from 10 to 27: two digits without padding, and a valid day of March.
        const std::string day = std::to_string(10 + i % 18);
        xml += "<Transporte>";
        xml += "<Agenda>" + std::to_string(500000 + i) + "</Agenda>";
        xml += "<Data>2025-03-" + day + "T08:30:00</Data>";
        xml += "<Estado>" + std::string(kStatus[i % 4]) + "</Estado>";
        xml += "<Origem>Armazém Central de Setúbal " + n + "</Origem>";
        xml += "<Pais_Origem>PT</Pais_Origem>";
        xml += "<Destino>Plataforma Logística de Vigo " + n + "</Destino>";
        xml += "<Pais_Destino>ES</Pais_Destino>";
        xml += "<Carga>" + std::string(kCargo[i % 4]) + "</Carga>";
        xml += "<Peso>" + std::to_string(1000 + i % 23000) + ".500</Peso>";
        xml += "<Quantidade>" + std::to_string(1 + i % 33) + "</Quantidade>";
        xml += "<Guia>GT/2025/" + n + "</Guia>";
        xml += "<Motorista>José Manuel Conceição</Motorista>";
        xml += "<d:Observacoes>Descarga pelo cais n.º 4 &lt;manhã&gt;; contactar antes</d:Observacoes>";
        xml += "<Valor>" + std::to_string(250 + i % 900) + ".7500</Valor>";
        xml += "<Ficheiros><Ficheiro>cmr-" + n + ".pdf</Ficheiro></Ficheiros>";
        xml += "</Transporte>\n";
    }
    xml += "</Dados><Error>0</Error></MobResult></MobResponse></soap:Body></soap:Envelope>";
    return xml;
}

// Built on the first call and shared from then on. main asks for its size before the benchmarks
// run, which keeps the building out of the timed passes.
const std::string& answer() {
    static const std::string a = agendaAnswer();
    return a;
}

void bareParse(benchmark::State& state) {
    const auto& bytes = answer();
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a copy and leaves the shared bytes as they were for the next pass.
        // parse_ws_pcdata keeps text made only of white space, so the line breaks between records
        // become nodes too. Naming the encoding spares pugixml from detecting it.
        auto ok = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                                  pugi::encoding_utf8);
        if (!ok) state.SkipWithError("bare parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
}

void answerToRows(benchmark::State& state) {
    const auto& bytes = answer();
    std::size_t count = 0;
    for (auto _ : state) {
        auto doc = carrimo::parseAnswer(bytes, "text/xml; charset=utf-8");
        // No exchange takes place here, so the status is a fixed 200.
        carrimo::judgeAnswer(*doc, 200, carrimo::kNoSession);
        auto rows = carrimo::CustomerSoap::rows(*doc, "Agenda");
        count = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    // Looks at the last pass only, outside the timed loop. The input is the same in every pass,
    // and a wrong count marks the benchmark as failed instead of giving a time for incomplete
    // work.
    if (count != kRecords) state.SkipWithError("wrong row count");
}

// The two halves of the pass, for seeing where the time goes.
void checkOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(carrimo::parseAnswer(answer(), "text/xml; charset=utf-8"));
}
void rowsOnly(benchmark::State& state) {
    // Parsed once before the loop, so the passes time only the cutting of rows from the same
    // document.
    auto doc = carrimo::parseAnswer(answer(), "text/xml; charset=utf-8");
    for (auto _ : state) benchmark::DoNotOptimize(carrimo::CustomerSoap::rows(*doc, "Agenda"));
}

// The markup checks on nesting with a declaration on every level and the
// root's prefix used on each: the fitted complexity must come out linear.
void deepDeclarations(benchmark::State& state) {
    const auto depth = static_cast<int>(state.range(0));
    std::string open = "<r:R xmlns:r=\"urn:r\">", close = "</r:R>";
    for (int i = 0; i < depth; ++i) {
        const std::string p = "p" + std::to_string(i);
        // Each level declares a prefix of its own that no element uses, while the element itself
        // needs r from the root. At depth 3 the innermost E sits below R and the declarations of
        // p0, p1 and p2. A lookup walking outwards past all of them would make the total
        // quadratic.
        open += "<r:E xmlns:" + p + "=\"urn:" + p + "\">";
        // Put in front, so that R's end tag stays last.
        close.insert(0, "</r:E>");
    }
    const std::string xml = open + close;
    for (auto _ : state) benchmark::DoNotOptimize(carrimo::parseAnswer(xml, "text/xml; charset=utf-8"));
    state.SetComplexityN(depth);
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates, such as the fitted complexity of deep_declarations, are left out of the map.
        // The base class still gets all runs, so the usual table is printed as well.
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // CPU time per pass under the benchmark's name, in the unit it was registered with. Reading a
    // name that did not run, say because of a filter on the command line, gives 0.
    std::map<std::string, double> cpu;
};

// The highest resident size of the whole process so far, benchmarks included; Linux gives
// ru_maxrss in KiB.
long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Heap held by what f keeps alive, in MiB.
template <class F>
double heldMiB(F f) {
    const auto before = mallinfo2();
    auto kept = f();
    const auto after = mallinfo2();
    // uordblks counts the bytes in use on the heap and hblkhd those in blocks mapped on their own;
    // a large block may land in either, so both are added. What f frees before returning drops out
    // of the difference.
    const double bytes = static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
    benchmark::DoNotOptimize(kept);
    return bytes / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("bare_pugixml_parse", bareParse)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode_parse_rows", answerToRows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_only", checkOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rows_only", rowsOnly)->Unit(benchmark::kMillisecond);
    // Three depths: 1024, 4096 and 16384.
    benchmark::RegisterBenchmark("deep_declarations", deepDeclarations)
        ->RangeMultiplier(4)
        ->Range(1 << 10, 1 << 14)
        ->Complexity()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    const double answerMiB = static_cast<double>(answer().size()) / (1024.0 * 1024.0);

    // Pages kept between passes, as in a running application whose heap has grown.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, std::numeric_limits<int>::max());
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);

    const double bareHeld = heldMiB([] {
        // Returned as a shared pointer, so the document is still alive at the second heap reading.
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_buffer(answer().data(), answer().size(), pugi::parse_default | pugi::parse_ws_pcdata,
                         pugi::encoding_utf8);
        return doc;
    });
    const double docHeld = heldMiB([] { return carrimo::parseAnswer(answer(), "text/xml; charset=utf-8"); });
    // The rows keep their answer alive: what they cost is the difference.
    const double docAndRowsHeld = heldMiB([] {
        auto doc = carrimo::parseAnswer(answer(), "text/xml; charset=utf-8");
        return carrimo::CustomerSoap::rows(*doc, "Agenda");
    });
    const double rowsHeld = docAndRowsHeld - docHeld;

    // These names must match the registered ones exactly, or the lookup gives 0.
    const double reference = c.cpu["bare_pugixml_parse"];
    const double ours = c.cpu["decode_parse_rows"];
    std::printf("answer %.1f MiB, %d records: bare parse %.2f ms, decode + checks + parse + judging + rows %.2f ms\n",
                answerMiB, kRecords, reference, ours);
    std::printf("memory: bare document %.1f MiB, checked answer %.1f MiB, rows %.1f MiB (%.0f%% of the bare document, "
                "%.0f%% of the checked answer); peak resident %.1f MiB\n",
                bareHeld, docHeld, rowsHeld, bareHeld > 0 ? 100.0 * rowsHeld / bareHeld : 0.0,
                docHeld > 0 ? 100.0 * rowsHeld / docHeld : 0.0, static_cast<double>(peakKiB()) / 1024.0);
    // A time of 0 means that a benchmark did not run or failed, and no ratio can be formed. The
    // exit code does not tell whether the goal was met.
    if (reference <= 0 || ours <= 0) return 1;
    std::printf("soap: ratio %.2f (goal <= 1.5)\n", ours / reference);
    return 0;
}
