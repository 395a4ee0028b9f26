// Printing 100,000 statement rows into a PDF file: the statement's print
// (the print operation's export to file, the page layout, the header, the
// headings on every page, ellipsised and aligned cells, banding, page
// numbers) against writing the same cell texts, made by the same cell rules,
// with bare cairo and one Pango layout per column into a PDF surface, as many
// rows a page. Wall time: the file is part of both.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtkmm.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screens/finance_page.h"
#include "screens/kit/print.h"
#include "services/finance_view.h"

namespace {

using carrimo::Row;

constexpr std::size_t kRows = 100000;

// The seed is fixed, so each run builds the same rows. Amounts stay integers in ten-thousandths
// until they are written as text, so the running balance carries no rounding.
std::shared_ptr<const std::vector<Row>> statement() {
    auto rows = std::make_shared<std::vector<Row>>();
    rows->reserve(kRows);
    std::uint64_t seed = 88172645463325252ull;
    // A xorshift step: the seed must not be zero, since zero would give zero for ever.
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Takes the sign off first, so that / and % work on the magnitude. Adding 10000 and dropping
    // the leading 1 keeps the zeros of the fraction: -12340056 gives 1234 and 56, then "10056"
    // becomes "0056", so the text is "-1234.0056".
    auto amount = [](std::int64_t v) {
        std::string sign = v < 0 ? "-" : "";
        std::uint64_t m = static_cast<std::uint64_t>(v < 0 ? -v : v);
        return sign + std::to_string(m / 10000) + "." + std::to_string(10000 + m % 10000).substr(1);
    };
    std::int64_t balance = 0;
    for (std::size_t i = 0; i < kRows; ++i) {
        const bool debit = next() % 3 != 0;
        const auto value = static_cast<std::int64_t>(next() % 5000000000ull);
        balance += debit ? value : -value;
        // 10 + i % 18 runs from 10 to 27, so the day has two digits without padding.
        rows->push_back(Row{{"Data_Movimento", "2025-03-" + std::to_string(10 + i % 18) + "T00:00:00"},
                            {"Descricao", "Factura FT 2025/" + std::to_string(i) + " — Frete #" + std::to_string(24000 + i)},
                            {"Documento", std::to_string(100000 + i)},
                            {"Valor_Debito", debit ? amount(value) : "0"},
                            {"Valor_Credito", debit ? "0" : amount(value)},
                            {"Subtotal", amount(balance)}});
    }
    return rows;
}

// Built on the first call and shared afterwards, which is why main calls it once before the
// benchmarks run.
std::shared_ptr<const std::vector<Row>> rows() {
    static const auto r = statement();
    return r;
}

std::string folder() {
    static const std::string dir = [] {
        char* d = g_dir_make_tmp("bench-print-XXXXXX", nullptr);
        std::string s = d;
        g_free(d);
        return s;
    }();
    return dir;
}

carrimo::PrintDocument document() {
    return carrimo::financePrint(rows(), false,
                                 {"Transportes Demonstração, Lda.", "Conta corrente", "Filtros: 2025-01-01 – 2025-12-31",
                                  "Impresso em 2026-01-02"},
                                 "PT");
}

// Searches the raw bytes, so a page counts when its object stands in the file as plain text. A
// file that cannot be read gives 0.
std::size_t pagesOf(const std::string& file) {
    gchar* text = nullptr;
    gsize size = 0;
    std::size_t pages = 0;
    if (g_file_get_contents(file.c_str(), &text, &size, nullptr)) {
        // The view takes the size from the read, so zero bytes in the PDF's binary parts do not
        // end the search early. It points into text and must not be used after g_free.
        const std::string_view all(text, size);
        // Each page object names its type; the page tree's "/Type /Pages" is not one.
        for (std::size_t at = 0; (at = all.find("/Type /Page", at)) != std::string_view::npos; ++at)
            if (at + 11 < all.size() && all[at + 11] != 's') ++pages;
        g_free(text);
    }
    return pages;
}

// Filled by each benchmark after its timed loop, under "reference" and "print", and read by main
// for the summary.
std::map<std::string, std::size_t> pages;

void referenceCairo(benchmark::State& state) {
    const auto in = rows();
    const std::string path = folder() + "/reference.pdf";
    const auto d = document();
    for (auto _ : state) {
        const double width = 595.276, height = 841.89, margin = 42.52;
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
        cairo_t* cr = cairo_create(surface);
        PangoContext* context = pango_cairo_create_context(cr);
        // At 72 dots per inch a font point equals one unit of the PDF surface, so "Sans 8" is 8
        // units high. Pango's usual 96 would make the text a third larger than the row height and
        // widths allow for.
        pango_cairo_context_set_resolution(context, 72);
        PangoFontDescription* font = pango_font_description_from_string("Sans 8");
        std::vector<PangoLayout*> layouts;
        const double widths[] = {84, 199, 84, 84, 84};
        for (double w : widths) {
            PangoLayout* l = pango_layout_new(context);
            pango_layout_set_font_description(l, font);
            pango_layout_set_width(l, int(w * PANGO_SCALE));
            layouts.push_back(l);
        }
        const double rowHeight = 15.2;
        // Rounded down so that the last row stays above the bottom margin: (841.89 - 85.04) / 15.2
        // = 49.79, so 49 rows a page and 2041 pages for 100,000 rows.
        const std::size_t perPage = std::size_t((height - 2 * margin) / rowHeight);
        for (std::size_t r = 0; r < in->size(); ++r) {
            // The break comes before the first row of a new page, here row 49. Row 0 is left out,
            // or the file would open with an empty page.
            if (r > 0 && r % perPage == 0) cairo_show_page(cr);
            const double y = margin + double(r % perPage) * rowHeight;
            double x = margin;
            for (std::size_t c = 0; c < layouts.size(); ++c) {
                // Made inside the timed loop, so the reference also pays for forming each text.
                const std::string text = d.cell(r, c);
                pango_layout_set_text(layouts[c], text.data(), int(text.size()));
                cairo_move_to(cr, x, y);
                pango_cairo_show_layout(cr, layouts[c]);
                x += widths[c];
            }
        }
        // Ends the last page, which no row break closes.
        cairo_show_page(cr);
        for (auto* l : layouts) g_object_unref(l);
        pango_font_description_free(font);
        g_object_unref(context);
        cairo_destroy(cr);
        // Drops the last reference, which finishes the PDF. It belongs inside the loop so that
        // this writing is timed, and before pagesOf reads the file.
        cairo_surface_destroy(surface);
    }
    pages["reference"] = pagesOf(path);
}

void printStatement(benchmark::State& state) {
    const std::string path = folder() + "/statement.pdf";
    for (auto _ : state) {
        // The document is built anew in each pass, so its making counts towards the print's time.
        // An empty string means the export succeeded.
        const std::string error = carrimo::DocumentPrint::exportPdf(document(), path);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    pages["print"] = pagesOf(path);
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keyed by the bare function name, because the full benchmark name also carries suffixes
        // for the iterations and real time, and main looks up the names it registered.
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) real[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real;
};

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::printf("print: no display\n");
        return 1;
    }
    // GTK was started through its C call, so gtkmm's wrapper types must be set up here before any
    // gtkmm object is made.
    Gtk::Main::init_gtkmm_internals();
    benchmark::RegisterBenchmark("reference_cairo_pdf", referenceCairo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("print_statement", printStatement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::Initialize(&argc, argv);
    rows();  // built before timing
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    // Both files go first, as g_rmdir removes an empty directory and nothing else.
    for (const char* name : {"reference.pdf", "statement.pdf"}) g_remove((folder() + "/" + name).c_str());
    g_rmdir(folder().c_str());

    const double reference = c.real["reference_cairo_pdf"];
    const double printed = c.real["print_statement"];
    std::printf("wall time for %zu rows into a PDF: bare cairo %.0f ms (%zu pages), print %.0f ms (%zu pages)\n", kRows,
                reference, pages["reference"], printed, pages["print"]);
    // A benchmark that did not run, for instance one filtered out on the command line, reads as 0
    // from the map. Leaving here avoids dividing by it.
    if (reference <= 0 || printed <= 0) return 1;
    // The goal is printed for the reader and does not change the exit code: 2600 ms against 2000
    // ms prints 1.30 and returns 0, as would 2.00.
    std::printf("print: ratio %.2f (goal <= 1.5)\n", printed / reference);
    return 0;
}
