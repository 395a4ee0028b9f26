/*
 * Turns tables, labelled lines, charts and paragraphs into print documents, then prints, exports
 * or counts their pages. The builders move their texts into shared storage that the document's
 * callbacks read by row and column. makeJob ties a document to a GTK print operation: when
 * printing begins, Pages measures the content and splits the rows into pages, and each draw
 * request then paints one of them. The same heights serve for counting and drawing, so a change to
 * one side needs the same change on the other. PrintAction starts the dialog from a top bar
 * button.
 */
#include "screens/kit/print.h"

#include <gtkmm/window.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "screens/kit/fields.h"
#include "screens/kit/pie.h"
#include "screens/kit/theme.h"
#include "services/csv_export.h"  // localToday
#include "services/freight_count.h"  // dateText
#include "texts/again_texts.h"

namespace carrimo {

// The date is the one on which the header is built. Empty filters stay empty instead of going
// through the translated wording.
PrintHeader printHeader(const Session& session, std::string title, std::string filters) {
    const AgainTexts texts(sessionLingua(session));
    return PrintHeader{.company = session.get("Name"),
                       .title = std::move(title),
                       .filters = filters.empty() ? std::string() : texts.filters(filters),
                       .printedOn = texts.printedOn(dateText(localToday()))};
}

// `shown` holds the screen's row numbers in print order, so printed row 0 is screen row shown[0].
// Button columns and columns without a text function are left out.
PrintDocument tablePrint(const std::vector<TableColumn>& columns, std::vector<std::size_t> shown, PrintHeader header,
                         std::string lingua) {
    PrintDocument d;
    d.header = std::move(header);
    d.lingua = std::move(lingua);
    std::vector<const TableColumn*> printed;
    for (const auto& c : columns) {
        if (isButtonCell(c.kind) || !c.text) continue;
        // On screen a column is in pixels of 1/96 inch; on paper in points of 1/72.
        d.columns.push_back({std::string(c.title), c.width * 0.75, c.kind == CellKind::Money, c.expand});
        printed.push_back(&c);
        // All rows of a table share one height, so the neediest printed column decides: a one-line
        // column with a detail already makes it 2.
        d.lines = std::max({d.lines, c.lines, c.detail ? 2 : 1});
    }
    // The texts as the screen shows them now: the print may outlive the
    // screen (its dialog stays open), so nothing refers back to it.
    auto texts = std::make_shared<std::vector<std::string>>();
    texts->reserve(shown.size() * printed.size());
    for (std::size_t r : shown)
        for (const TableColumn* c : printed) {
            std::string text = c->text(r);
            if (c->detail) {
                // The detail goes on a line of its own; an empty one adds no line break.
                const std::string more = c->detail(r);
                if (!more.empty()) text += "\n" + more;
            }
            texts->push_back(std::move(text));
        }
    d.rows = shown.size();
    // The texts lie row by row: with 4 printed columns, row 2, column 1 is at 2 * 4 + 1 = 9. The
    // callback holds a share of them, so they last as long as it does.
    d.cell = [texts, width = printed.size()](std::size_t row, std::size_t column) {
        return (*texts)[row * width + column];
    };
    return d;
}

PrintDocument linesPrint(std::vector<PrintLine> lines, PrintHeader header, std::string lingua) {
    PrintDocument d;
    d.header = std::move(header);
    d.lingua = std::move(lingua);
    // The values take the width the page leaves.
    d.columns = {{"", 170, false, false}, {"", 100, false, true}};
    d.rows = lines.size();
    // Makes Pages measure each row by itself instead of giving all rows one height.
    d.wrap = true;
    auto shared = std::make_shared<std::vector<PrintLine>>(std::move(lines));
    d.cell = [shared](std::size_t row, std::size_t column) {
        const PrintLine& l = (*shared)[row];
        return column == 0 ? l.label : l.value;
    };
    d.strong = [shared](std::size_t row) { return (*shared)[row].strong; };
    return d;
}

// Splits each item into its line and its figure, kept at the same index in two lists. A row whose
// figure is not null is drawn as that figure, without its label and value.
PrintDocument itemsPrint(std::vector<PrintItem> items, PrintHeader header, std::string lingua, double labelWidth) {
    std::vector<PrintLine> lines;
    auto figures = std::make_shared<std::vector<std::shared_ptr<const PrintFigure>>>();
    lines.reserve(items.size());
    figures->reserve(items.size());
    for (auto& item : items) {
        lines.push_back(std::move(item.line));
        figures->push_back(std::move(item.figure));
    }
    PrintDocument d = linesPrint(std::move(lines), std::move(header), std::move(lingua));
    // Replaces the fixed label width that linesPrint has just set.
    d.columns.front().width = labelWidth;
    // The pointer is only lent: the shared list captured here keeps the figure alive.
    d.figure = [figures](std::size_t row) -> const PrintFigure* { return (*figures)[row].get(); };
    return d;
}

namespace {

// The chart on paper, in points.
constexpr double kPaperPie = 100;        // the pie's square
constexpr double kPaperGap = 18;         // between the pie and its legend
constexpr double kPaperSquare = 8;       // a legend line's colour square
constexpr double kPaperValue = 110;      // the legend's value column
constexpr double kPaperLineGap = 4;      // between legend lines
constexpr double kPaperFigurePad = 6;    // above and below the chart

// The caller owns the returned layout and must unref it or wrap it. A width of 0 means no limit,
// so the text stays on one line unless it has breaks of its own.
PangoLayout* paperLayout(PangoContext* texts, const char* font, double width, const std::string& text) {
    PangoLayout* l = pango_layout_new(texts);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(l, desc);
    pango_font_description_free(desc);
    if (width > 0) {
        pango_layout_set_width(l, static_cast<int>(std::lround(width * PANGO_SCALE)));
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
    return l;
}

double paperHeight(PangoLayout* l) {
    int w = 0, h = 0;
    pango_layout_get_size(l, &w, &h);
    return double(h) / PANGO_SCALE;
}

// A pie with its legend, printed as one row. height() and draw() both take their measures from
// lineHeights() and labelWidth(), so the space reserved for the row is the space it fills.
struct PieOnPaper {
    std::vector<double> values;
    std::string centre;
    std::vector<PieLegendLine> legend;

    double labelWidth(double width) const {
        // What is left after the pie, gap, square, 6 points of space and the value column: a width
        // of 500 leaves 258. The floor of 1 matters because paperLayout takes 0 or less as no
        // limit and would stop wrapping.
        return std::max(1.0, width - kPaperPie - kPaperGap - kPaperSquare - 6 - kPaperValue);
    }
    // The legend's lines, each as high as its wrapped label.
    std::vector<double> lineHeights(PangoContext* texts, double width) const {
        std::vector<double> out;
        for (const auto& line : legend) {
            PangoLayout* label = paperLayout(texts, "Sans 8", labelWidth(width), line.label);
            PangoLayout* value = paperLayout(texts, "Sans Bold 8", kPaperValue, line.value);
            // The tallest of label, value and colour square, so a small font cannot make the
            // squares overlap.
            out.push_back(std::max({paperHeight(label), paperHeight(value), kPaperSquare}));
            g_object_unref(label);
            g_object_unref(value);
        }
        return out;
    }
    double legendHeight(const std::vector<double>& lines) const {
        double h = 0;
        for (double l : lines) h += l;
        // Gaps stand only between lines, so 3 lines have 2. The check also keeps an empty legend
        // from computing 0 - 1 in an unsigned type.
        if (lines.size() > 1) h += kPaperLineGap * double(lines.size() - 1);
        return h;
    }
    double height(PangoContext* texts, double width) const {
        // A legend shorter than the pie does not shrink the row: it is then 100 + 2 * 6 = 112
        // points high.
        return std::max(kPaperPie, legendHeight(lineHeights(texts, width))) + 2 * kPaperFigurePad;
    }
    void draw(cairo_t* cr, PangoContext* texts, double x, double y, double width) const {
        const auto lines = lineHeights(texts, width);
        const double h = std::max(kPaperPie, legendHeight(lines));
        const double top = y + kPaperFigurePad;
        // Paper is white whatever the screen's theme: the light palette, a white disc, navy words.
        const PieColours colours{.palette = &kChartPalette,
                                 .disc = Gdk::RGBA{std::string(theme::Surface)},
                                 .words = Gdk::RGBA{std::string(theme::BrandNavy)}};
        // With false the wrapper takes a reference of its own, so its end does not release the
        // caller's context.
        Cairo::RefPtr<Cairo::Context> context(new Cairo::Context(cr, false));
        Glib::RefPtr<Pango::Layout> total;
        // Glib::wrap takes over the reference from paperLayout. Without a text the pointer stays
        // null, which paintPie accepts.
        if (!centre.empty()) total = Glib::wrap(paperLayout(texts, "Sans Bold 11", 0, centre));
        context->save();
        // Centres the pie beside a taller legend: a legend of 140 points puts it 20 points lower.
        context->translate(x, top + (h - kPaperPie) / 2);
        // Keeps the screen's proportion of disc to pie: 100 * 94 / 148 is about 63.5 points. The
        // multiplication comes first and is in double; 94 / 148 alone would be an integer division
        // giving 0.
        paintPie(context, kPaperPie, kPaperPie, values, colours, kPaperPie * PiePainter::kChartDisc / PiePainter::kChartSize,
                 total);
        context->restore();

        const double legendX = x + kPaperPie + kPaperGap;
        // The other way round, a legend shorter than the pie is centred beside it: one of 40
        // points starts 30 points down.
        double lineY = top + (h - legendHeight(lines)) / 2;
        const Gdk::RGBA navy{std::string(theme::BrandNavy)};
        for (std::size_t i = 0; i < legend.size(); ++i) {
            const auto& line = legend[i];
            // The colour follows the line's series, not its place in the legend, and wraps round:
            // series 7 takes colour 1.
            const std::uint32_t argb = kChartPalette[line.series % kChartPalette.size()];
            cairo_set_source_rgb(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0);
            // Centres the square on the first text line instead of the whole label. Without the
            // cap of 12, a label wrapped to 24 points would push its square down by 8 points
            // instead of 2.
            cairo_rectangle(cr, legendX, lineY + (std::min(lines[i], 12.0) - kPaperSquare) / 2, kPaperSquare,
                            kPaperSquare);
            cairo_fill(cr);
            PangoLayout* label = paperLayout(texts, "Sans 8", labelWidth(width), line.label);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, legendX + kPaperSquare + 6, lineY);
            pango_cairo_show_layout(cr, label);
            g_object_unref(label);
            PangoLayout* value = paperLayout(texts, "Sans Bold 8", kPaperValue, line.value);
            // Alignment works inside the layout's width, so the values line up at the right edge
            // of their column.
            pango_layout_set_alignment(value, PANGO_ALIGN_RIGHT);
            cairo_set_source_rgb(cr, navy.get_red(), navy.get_green(), navy.get_blue());
            cairo_move_to(cr, legendX + kPaperSquare + 6 + labelWidth(width), lineY);
            pango_cairo_show_layout(cr, value);
            g_object_unref(value);
            lineY += lines[i] + kPaperLineGap;
        }
    }
};

}  // namespace

// Both callbacks share one unchanging copy of the chart, so the figure does not depend on the
// caller's data after this returns.
std::shared_ptr<const PrintFigure> pieFigure(std::vector<double> values, std::string centre,
                                             std::vector<PieLegendLine> legend) {
    auto pie = std::make_shared<const PieOnPaper>(PieOnPaper{std::move(values), std::move(centre), std::move(legend)});
    auto figure = std::make_shared<PrintFigure>();
    figure->height = [pie](PangoContext* texts, double width) { return pie->height(texts, width); };
    figure->draw = [pie](cairo_t* cr, PangoContext* texts, double x, double y, double width) {
        pie->draw(cr, texts, x, y, width);
    };
    return figure;
}

PrintDocument textPrint(std::vector<std::string> paragraphs, PrintHeader header, std::string lingua) {
    PrintDocument d;
    d.header = std::move(header);
    d.lingua = std::move(lingua);
    // A single growing column: each paragraph is a row that wraps over the page's width.
    d.columns = {{"", 100, false, true}};
    d.rows = paragraphs.size();
    d.wrap = true;
    auto shared = std::make_shared<std::vector<std::string>>(std::move(paragraphs));
    d.cell = [shared](std::size_t row, std::size_t) { return (*shared)[row]; };
    return d;
}

namespace {

constexpr double kPad = 3;       // points around a cell's text
constexpr double kHeaderGap = 10;  // under the header
constexpr double kFooterGap = 6;   // above the page number

// Owns a font description and frees it once. Copying is forbidden because two owners would free
// the same description.
struct Font {
    PangoFontDescription* desc;
    explicit Font(const char* text) : desc(pango_font_description_from_string(text)) {}
    ~Font() { pango_font_description_free(desc); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
};

// Owns one reference to a layout and can be moved but not copied, which lets vectors hold it. Move
// assignment swaps, so the layout held before is released when the source object ends.
struct LayoutPtr {
    PangoLayout* layout = nullptr;
    LayoutPtr() = default;
    explicit LayoutPtr(PangoLayout* l) : layout(l) {}
    LayoutPtr(LayoutPtr&& o) noexcept : layout(std::exchange(o.layout, nullptr)) {}
    LayoutPtr& operator=(LayoutPtr&& o) noexcept {
        std::swap(layout, o.layout);
        return *this;
    }
    ~LayoutPtr() {
        if (layout) g_object_unref(layout);
    }
};

int pangoUnits(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }

double layoutHeight(PangoLayout* layout) {
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return double(h) / PANGO_SCALE;
}

// The pages of one document at one paper size, and the drawing of each.
// Texts are measured and drawn at 72 dots per inch (one unit, one point),
// without hinted metrics, so the pages counted are the pages drawn on any surface.
class Pages {
public:
    // The steps depend on each other: column widths come before the layouts made to fit them, the
    // cell layouts before measure() uses them, and header, heading and footer heights before the
    // rows are split into pages. `d` is kept by reference and must outlive this object.
    Pages(const PrintDocument& d, double width, double height, cairo_t* cr) : d_(d), width_(width), height_(height) {
        context_ = pango_cairo_create_context(cr);
        pango_cairo_context_set_resolution(context_, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);

        const double inner = width_ - 2 * kPrintMargin;
        std::vector<double> asked;
        std::size_t grow = kNoColumn;
        for (const auto& c : d_.columns) {
            // Only the first column marked to grow counts; kNoColumn stands for none.
            if (c.grow && grow == kNoColumn) grow = asked.size();
            asked.push_back(c.width);
        }
        widths_ = fitColumns(asked, inner, grow);

        // Header: company, title, filters, date.
        const auto lines = headerLines(d_.header);
        for (const auto& line : lines) {
            // The first line is treated as the company only if the header has one, while the title
            // is recognised by its text. Without a company the title therefore still gets its own
            // size.
            const char* font = &line == &lines.front() && !d_.header.company.empty() ? "Sans Bold 10"
                               : line == d_.header.title                             ? "Sans Bold 13"
                                                                                     : "Sans 8";
            header_.push_back(make(font, inner, line, true));
        }
        headerHeight_ = kHeaderGap;
        for (auto& l : header_) headerHeight_ += layoutHeight(l.layout);

        // Headings, when any column has a title.
        headings_ = std::any_of(d_.columns.begin(), d_.columns.end(), [](const auto& c) { return !c.title.empty(); });
        // One layout per column and weight, reused for all rows: measure() and draw() only change
        // the text in it.
        for (std::size_t c = 0; c < d_.columns.size(); ++c) {
            cells_.push_back(cell("Sans 8", c));
            strongCells_.push_back(cell("Sans Bold 8", c));
        }
        if (headings_) {
            double h = 0;
            for (std::size_t c = 0; c < d_.columns.size(); ++c) {
                LayoutPtr l = make("Sans Bold 8", cellWidth(c), d_.columns[c].title, false);
                // Keeps a long title on one line ending in an ellipsis instead of letting it wrap.
                pango_layout_set_ellipsize(l.layout, PANGO_ELLIPSIZE_END);
                pango_layout_set_alignment(l.layout, d_.columns[c].alignEnd ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
                h = std::max(h, layoutHeight(l.layout));
                headingCells_.push_back(std::move(l));
            }
            headingHeight_ = h + 2 * kPad;
        }
        footer_ = make("Sans 7.5", inner, AgainTexts(d_.lingua).page(999, 999), false);
        pango_layout_set_alignment(footer_.layout, PANGO_ALIGN_RIGHT);
        footerHeight_ = layoutHeight(footer_.layout) + kFooterGap;

        // The margins are taken off the page height here, so the other heights must not include
        // them.
        const PrintMetrics metrics{.pageHeight = height_ - 2 * kPrintMargin,
                                   .headerHeight = headerHeight_,
                                   .headingHeight = headingHeight_,
                                   .footerHeight = footerHeight_};
        if (d_.wrap) {
            heights_.reserve(d_.rows);
            for (std::size_t r = 0; r < d_.rows; ++r) heights_.push_back(measure(r));
            pages_ = paginate(heights_, metrics);
        } else {
            // One capital and one letter with a descender give the height of a text line. With 12
            // points per line, a two-line row is 2 * 12 + 2 * 3 = 30 points.
            LayoutPtr probe = make("Sans 8", 100, std::string(), false);
            pango_layout_set_text(probe.layout, "Xg", -1);
            rowHeight_ = d_.lines * layoutHeight(probe.layout) + 2 * kPad;
            pages_ = paginateUniform(d_.rows, rowHeight_, metrics);
        }
    }
    // Each layout holds its own reference to the context, so the layouts, destroyed after this
    // body, still have it.
    ~Pages() { g_object_unref(context_); }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    std::size_t count() const { return pages_.size(); }

    // Pages count from 0, and a number past the end draws nothing. `y` moves down by the same
    // heights that the constructor gave to the page split.
    void draw(cairo_t* cr, std::size_t page) {
        if (page >= pages_.size()) return;
        // The text context was made from another cairo context, perhaps, so it is matched to the
        // one being drawn on now.
        pango_cairo_update_context(cr, context_);
        const double left = kPrintMargin;
        double y = kPrintMargin;
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (auto& l : header_) {
            show(cr, l.layout, left, y);
            y += layoutHeight(l.layout);
        }
        y += kHeaderGap;
        // measure() gives figures this same width; if the two differed, a figure's wrapped legend
        // could need another height than the one reserved.
        const double tableWidth = std::min(width_ - 2 * kPrintMargin, total());
        if (headings_) {
            cairo_set_source_rgb(cr, 0.90, 0.92, 0.94);
            cairo_rectangle(cr, left, y, tableWidth, headingHeight_);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            double x = left;
            for (std::size_t c = 0; c < headingCells_.size(); ++c) {
                show(cr, headingCells_[c].layout, x + kPad, y + kPad);
                x += widths_[c];
            }
            y += headingHeight_;
        }
        const PrintPage& p = pages_[page];
        // Rows end here, above the footer and the gap that footerHeight_ includes.
        const double bottom = height_ - kPrintMargin - footerHeight_;
        for (std::size_t r = p.first; r < p.end; ++r) {
            const double h = d_.wrap ? heights_[r] : rowHeight_;
            const PrintFigure* figure = d_.wrap ? figureAt(r) : nullptr;
            // The stripes start afresh on each page: the first row is plain, the second tinted. A
            // figure's row stays untinted.
            if ((r - p.first) % 2 == 1 && !figure) {
                cairo_set_source_rgb(cr, 0.96, 0.97, 0.98);
                cairo_rectangle(cr, left, y, tableWidth, h);
                cairo_fill(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
            }
            // A row taller than the page is cut at the foot rather than drawn over it.
            const bool cut = y + h > bottom;
            if (cut) {
                cairo_save(cr);
                cairo_rectangle(cr, left, y, tableWidth, bottom - y);
                cairo_clip(cr);
            }
            const bool strong = d_.strong && d_.strong(r);
            double x = left;
            if (figure) {
                // Keeps the figure's changes to colour, clip and transformation from reaching the
                // rows that follow.
                cairo_save(cr);
                figure->draw(cr, context_, left, y, tableWidth);
                cairo_restore(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
            }
            // A figure replaces the cells, so the loop then runs zero times.
            for (std::size_t c = 0; c < (figure ? 0 : d_.columns.size()); ++c) {
                PangoLayout* l = (strong ? strongCells_ : cells_)[c].layout;
                const std::string text = d_.cell(r, c);
                pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
                show(cr, l, x + kPad, y + kPad);
                x += widths_[c];
            }
            // Ends the clip set for a cut row. If it stayed, the page number, which lies below
            // `bottom`, would be clipped away.
            if (cut) cairo_restore(cr);
            y += h;
        }
        // The reader sees pages from 1: page 0 of 3 is shown as 1 of 3.
        const std::string number = AgainTexts(d_.lingua).page(page + 1, pages_.size());
        pango_layout_set_text(footer_.layout, number.data(), static_cast<int>(number.size()));
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        show(cr, footer_.layout, left, height_ - kPrintMargin - layoutHeight(footer_.layout));
    }

private:
    double total() const {
        double t = 0;
        for (double w : widths_) t += w;
        return t;
    }
    // The text's width inside the padding. The floor of 1 keeps a very narrow column from giving a
    // negative width, which Pango reads as no limit.
    double cellWidth(std::size_t c) const { return std::max(1.0, widths_[c] - 2 * kPad); }

    // `wrap` also lets a break fall inside a long word; without it Pango's default breaks only
    // between words. The font can go at the end of this function because the layout copies the
    // description.
    LayoutPtr make(const char* font, double width, const std::string& text, bool wrap) {
        LayoutPtr l(pango_layout_new(context_));
        Font f(font);
        pango_layout_set_font_description(l.layout, f.desc);
        pango_layout_set_width(l.layout, pangoUnits(width));
        if (wrap) pango_layout_set_wrap(l.layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(l.layout, text.data(), static_cast<int>(text.size()));
        return l;
    }

    LayoutPtr cell(const char* font, std::size_t c) {
        LayoutPtr l = make(font, cellWidth(c), std::string(), true);
        pango_layout_set_alignment(l.layout, d_.columns[c].alignEnd ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
        // In a table with equal row heights the text must fit the lines allowed. A negative height
        // counts lines per paragraph in Pango instead of units, and single paragraph mode keeps a
        // line break in the data from starting a second line.
        if (!d_.wrap) {
            if (d_.lines == 1) pango_layout_set_single_paragraph_mode(l.layout, TRUE);
            pango_layout_set_height(l.layout, -d_.lines);
            pango_layout_set_ellipsize(l.layout, PANGO_ELLIPSIZE_END);
        }
        return l;
    }

    const PrintFigure* figureAt(std::size_t r) const { return d_.figure ? d_.figure(r) : nullptr; }

    // The height of one row when wrapping: what the figure asks for, or the tallest cell plus
    // padding. Bold text is wider and may wrap sooner, so a strong row is measured in the bold
    // layouts it is drawn with.
    double measure(std::size_t r) {
        if (const PrintFigure* f = figureAt(r)) return f->height(context_, std::min(width_ - 2 * kPrintMargin, total()));
        const bool strong = d_.strong && d_.strong(r);
        double h = 0;
        for (std::size_t c = 0; c < d_.columns.size(); ++c) {
            PangoLayout* l = (strong ? strongCells_ : cells_)[c].layout;
            const std::string text = d_.cell(r, c);
            pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
            h = std::max(h, layoutHeight(l));
        }
        return h + 2 * kPad;
    }

    static void show(cairo_t* cr, PangoLayout* layout, double x, double y) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    }

    const PrintDocument& d_;
    double width_, height_;
    PangoContext* context_ = nullptr;
    std::vector<double> widths_;
    std::vector<LayoutPtr> header_;
    std::vector<LayoutPtr> headingCells_;
    std::vector<LayoutPtr> cells_;
    std::vector<LayoutPtr> strongCells_;
    LayoutPtr footer_;
    bool headings_ = false;
    double headerHeight_ = 0, headingHeight_ = 0, footerHeight_ = 0, rowHeight_ = 0;
    // Filled only when the document wraps; otherwise rowHeight_ holds for all rows.
    std::vector<double> heights_;
    std::vector<PrintPage> pages_;
};

// One print operation and what it needs until it is done.
struct Job {
    // `pages` refers to this document. Members are destroyed in reverse order, so keep it declared
    // first.
    PrintDocument document;
    std::unique_ptr<Pages> pages;
    Glib::RefPtr<Gtk::PrintOperation> operation;
};

std::shared_ptr<Job> makeJob(PrintDocument document, Glib::RefPtr<Gtk::PageSetup> setup) {
    auto job = std::make_shared<Job>();
    job->document = std::move(document);
    job->operation = Gtk::PrintOperation::create();
    auto& op = job->operation;
    // One unit of the print context is then one point, as Pages assumes for all its sizes.
    op->set_unit(Gtk::UNIT_POINTS);
    // The origin is the corner of the paper, not of the printable area, because Pages adds
    // kPrintMargin itself.
    op->set_use_full_page(true);
    op->set_embed_page_setup(true);
    // Without a setup from the caller, paper and orientation come from the document, so it must
    // already be in the job.
    op->set_default_page_setup(setup ? setup : DocumentPrint::pageSetup(job->document));
    op->set_job_name(job->document.header.title.empty() ? "Carrimo" : job->document.header.title);
    Job* raw = job.get();  // the job owns the operation, and with it these handlers
    // The paper size is final only now, after any dialog, so the pages are split here. GTK needs
    // the page count before it asks for the first page.
    op->signal_begin_print().connect([raw](const Glib::RefPtr<Gtk::PrintContext>& context) {
        raw->pages = std::make_unique<Pages>(raw->document, context->get_width(), context->get_height(),
                                             context->get_cairo_context()->cobj());
        raw->operation->set_n_pages(static_cast<int>(raw->pages->count()));
    });
    op->signal_draw_page().connect([raw](const Glib::RefPtr<Gtk::PrintContext>& context, int page) {
        if (raw->pages) raw->pages->draw(context->get_cairo_context()->cobj(), static_cast<std::size_t>(page));
    });
    return job;
}

// An error without a message becomes "?", because the callers take an empty text to mean that
// nothing failed.
std::string operationError(Gtk::PrintOperation* op) {
    GError* error = nullptr;
    gtk_print_operation_get_error(op->gobj(), &error);
    if (!error) return {};
    std::string text = error->message ? error->message : "";
    g_error_free(error);
    return text.empty() ? std::string("?") : text;
}

}  // namespace

// Uses Letter if that is GTK's default paper and A4 in all other cases. The sum of the column
// widths, before they are fitted to the page, decides between portrait and landscape.
Glib::RefPtr<Gtk::PageSetup> DocumentPrint::pageSetup(const PrintDocument& document) {
    auto setup = Gtk::PageSetup::create();
    const std::string name = gtk_paper_size_get_default();
    const PaperSize size = name == GTK_PAPER_NAME_LETTER ? PaperSize::Letter : PaperSize::A4;
    setup->set_paper_size(Gtk::PaperSize(size == PaperSize::Letter ? GTK_PAPER_NAME_LETTER : GTK_PAPER_NAME_A4));
    double width = 0;
    for (const auto& c : document.columns) width += c.width;
    setup->set_orientation(orientationFor(width, size) == PaperOrientation::Landscape ? Gtk::PAGE_ORIENTATION_LANDSCAPE
                                                                                     : Gtk::PAGE_ORIENTATION_PORTRAIT);
    return setup;
}

// Writes the file without a dialog and returns an empty text on success. A failure can come as a
// result or as an exception, and both end up in the returned text.
std::string DocumentPrint::exportPdf(PrintDocument document, const std::string& exportFile,
                                     Glib::RefPtr<Gtk::PageSetup> setup) {
    auto job = makeJob(std::move(document), std::move(setup));
    job->operation->set_export_filename(exportFile);
    try {
        const auto result = job->operation->run(Gtk::PRINT_OPERATION_ACTION_EXPORT);
        if (result == Gtk::PRINT_OPERATION_RESULT_ERROR) return operationError(job->operation.operator->());
    } catch (const Glib::Error& e) {
        return e.what().empty() ? std::string("?") : std::string(e.what());
    }
    return {};
}

void DocumentPrint::dialog(Gtk::Window* parent, PrintDocument document, std::function<void(std::string)> done) {
    auto job = makeJob(std::move(document), {});
    // run() may now return while the printing goes on, so the local `job` is not enough to keep
    // the operation alive.
    job->operation->set_allow_async(true);
    // The job keeps itself until the operation is done.
    auto keep = std::make_shared<std::shared_ptr<Job>>(job);
    // The handler belongs to the operation inside the job that it keeps, a ring that holds until
    // the slot is emptied. Cancelling is not an error: `done` then gets an empty text.
    job->operation->signal_done().connect([keep, done](Gtk::PrintOperationResult result) {
        std::string error;
        if (result == Gtk::PRINT_OPERATION_RESULT_ERROR) error = operationError((*keep)->operation.operator->());
        auto finished = std::move(*keep);  // freed once this handler is over
        // The idle callback holds a share of the job until the main loop runs again. Dropping the
        // last one here would take the job apart while its own signal is still being handled.
        Glib::signal_idle().connect_once([finished] {});
        if (done) done(error);
    });
    try {
        Gtk::PrintOperationResult result;
        if (parent)
            result = job->operation->run(Gtk::PRINT_OPERATION_ACTION_PRINT_DIALOG, *parent);
        else
            result = job->operation->run(Gtk::PRINT_OPERATION_ACTION_PRINT_DIALOG);
        (void)result;  // told through "done"
    } catch (const Glib::Error& e) {
        *keep = nullptr;
        if (done) done(e.what().empty() ? std::string("?") : std::string(e.what()));
    }
}

std::size_t DocumentPrint::pageCount(const PrintDocument& document, double width, double height) {
    // The tiny surface only provides a cairo context for measuring; the paper size comes from the
    // arguments.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    std::size_t count = 0;
    {
        // The inner block ends Pages before the cairo context it was built from is destroyed.
        Pages pages(document, width, height, cr);
        count = pages.count();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return count;
}

PrintAction::PrintAction(TopBar& bar, BottomNotice& notice, std::string lingua, const std::string& key,
                         std::function<PrintDocument()> document)
    : button_(bar.addAction("document-print-symbolic", AgainTexts(lingua)["print"], [this] { print(); }, key)),
      notice_(notice),
      lingua_(std::move(lingua)),
      document_(std::move(document)) {}

// A print dialog may finish after this object is gone; its callback holds its own share of the
// flag and sees false.
PrintAction::~PrintAction() { *alive_ = false; }

void PrintAction::setLanguage(std::string lingua) {
    lingua_ = std::move(lingua);
    nameIconButton(button_, AgainTexts(lingua_)["print"]);
}

void PrintAction::print() {
    // Ignores further clicks while a print is under way, until its callback clears the flag.
    if (*printing_ || !document_) return;
    *printing_ = true;
    auto* window = dynamic_cast<Gtk::Window*>(button_.get_toplevel());
    // The document is built at the click, so it shows the data of that moment. get_toplevel() can
    // return a widget that is no window when the button is not in one, and the dialog then opens
    // without a parent.
    DocumentPrint::dialog(window && window->get_is_toplevel() ? window : nullptr, document_(),
                          [this, alive = alive_, printing = printing_](std::string error) {
                              *printing = false;
                              // The flags are shared copies, so reading them does not need this
                              // object; notice_ and lingua_ do, so they come only after the check.
                              // An empty error means printed or cancelled, and neither shows a
                              // notice.
                              if (!*alive || error.empty()) return;
                              notice_.show(AgainTexts(lingua_).printFailed(error));
                          });
}

}  // namespace carrimo
