// Printing a screen's data on paper: the system's print dialog (with its
// "Print to file" for PDF) through Gtk::PrintOperation, pages laid out by
// services/print_layout_rules: a header with the company's name, the screen's
// title, its filters and the date on every page, the table's headings again
// on every page, rows never split, and "Página 2 de 7" at the foot. Texts are
// printed as the screen shows them (money and dates included).
//
//   print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(), "finance-print",
//       [this] { return tablePrint(columns(), shown_, printHeader(session(), title, filters), lingua()); });
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/printoperation.h>
#include <pango/pangocairo.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/record.h"
#include "screens/kit/data_table.h"
#include "screens/kit/page_scaffold.h"
#include "services/print_layout_rules.h"

namespace carrimo {

struct PrintColumn {
    std::string title;
    double width = 100;  // in points, before fitting the page's width
    bool alignEnd = false;  // amounts
    bool grow = false;  // takes the width the page leaves (the first such column)
};

// A drawing that stands in a row's place (a chart): its height at the
// table's width, and its drawing at (x, y) with that width. Both are given the
// print's text context (72 dots per inch), so texts measure as they draw.
struct PrintFigure {
    std::function<double(PangoContext* texts, double width)> height;
    std::function<void(cairo_t* cr, PangoContext* texts, double x, double y, double width)> draw;
};

// What is printed: the header, then rows of cells under the columns'
// headings (printed only when some title is set).
struct PrintDocument {
    PrintHeader header;
    std::string lingua = "PT";
    std::vector<PrintColumn> columns;
    std::size_t rows = 0;
    std::function<std::string(std::size_t row, std::size_t column)> cell;
    // A row in bold (a section's title); absent: none.
    std::function<bool(std::size_t row)> strong;
    // Whether cells wrap onto as many lines as they need (rows then have
    // heights of their own); otherwise every row has `lines` lines, the last
    // ellipsised, and the pages are counted without measuring each row.
    bool wrap = false;
    int lines = 1;
    // A row drawn as a figure instead of its cells (null: cells); only with `wrap`.
    std::function<const PrintFigure*(std::size_t row)> figure;
};

// The header of a screen of this session: its "Name" (the company), the
// title, the filters line ("Filtros: …", only with `filters`), today's date.
PrintHeader printHeader(const Session& session, std::string title, std::string filters = {});

// A screen's table as it shows its rows: the text columns (buttons left
// out), their widths (pixels to points), amounts aligned right, a second
// line where a column has one; `shown` are the screen's row indices in order.
// The texts are taken at once: the document refers to nothing of the screen.
PrintDocument tablePrint(const std::vector<TableColumn>& columns, std::vector<std::size_t> shown, PrintHeader header,
                         std::string lingua);

// Label and value lines (a detail page): a line with an empty value and
// `strong` set is a section's title.
struct PrintLine {
    std::string label;
    std::string value;
    bool strong = false;
};
PrintDocument linesPrint(std::vector<PrintLine> lines, PrintHeader header, std::string lingua);

// Label and value lines with figures among them: a line with a figure is
// drawn as that figure. The labels take `labelWidth` points.
struct PrintItem {
    PrintLine line;
    std::shared_ptr<const PrintFigure> figure;
};
PrintDocument itemsPrint(std::vector<PrintItem> items, PrintHeader header, std::string lingua, double labelWidth = 170);

// A pie chart on paper, as the screen draws it: the wedges of `values` in the
// light chart palette, a white disc with `centre` in bold, and beside the pie
// a legend line per entry (its series' colour square, `label`, `value`).
// Paths and text only, so the chart stays a vector drawing in a PDF.
struct PieLegendLine {
    std::size_t series = 0;  // the row's position among the chart's rows: its colour
    std::string label;
    std::string value;
};
std::shared_ptr<const PrintFigure> pieFigure(std::vector<double> values, std::string centre,
                                             std::vector<PieLegendLine> legend);

// Lines of text (an answer), each wrapped at the page's width.
PrintDocument textPrint(std::vector<std::string> paragraphs, PrintHeader header, std::string lingua);

// Runs the print operation: with `exportFile` into that PDF file at once,
// without a dialog; without, through the system's dialog (asynchronous:
// `done` gets "" or the reason it failed; a cancel is no failure).
class DocumentPrint {
public:
    // The paper the document starts on: the locale's (A4 or Letter), landscape when the table is wider than portrait.
    static Glib::RefPtr<Gtk::PageSetup> pageSetup(const PrintDocument& document);
    // Exports to a PDF file; "" or the reason it failed.
    static std::string exportPdf(PrintDocument document, const std::string& exportFile,
                                 Glib::RefPtr<Gtk::PageSetup> setup = {});
    static void dialog(Gtk::Window* parent, PrintDocument document, std::function<void(std::string)> done);
    // The pages the document takes at a page of `width` × `height` points, for the tests.
    static std::size_t pageCount(const PrintDocument& document, double width, double height);
};

// The print action of a screen: an icon button in its top bar, identity
// `key` ("<screen key>-print"), named "Imprimir"; Ctrl+P presses the shown
// one. A failure shows in the page's notice.
class PrintAction {
public:
    PrintAction(TopBar& bar, BottomNotice& notice, std::string lingua, const std::string& key,
                std::function<PrintDocument()> document);
    ~PrintAction();
    PrintAction(const PrintAction&) = delete;
    PrintAction& operator=(const PrintAction&) = delete;

    Gtk::Button& button() { return button_; }
    void setLanguage(std::string lingua);
    // The document the action would print now (what the tests export).
    PrintDocument document() const { return document_(); }
    // Whether the dialog is open.
    bool printing() const { return *printing_; }

private:
    void print();

    Gtk::Button& button_;
    BottomNotice& notice_;
    std::string lingua_;
    std::function<PrintDocument()> document_;
    std::shared_ptr<bool> printing_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace carrimo
