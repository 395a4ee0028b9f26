/*
 * Draws a chat with an assistant and runs its requests: asking, rating an answer, clearing the
 * history and opening linked documents. The conversation is a list of shared entries in `state_`;
 * the bubbles are views drawn from them and can be thrown away and rebuilt, as on a language
 * change. A request runs as a detached coroutine that checks a liveness token after its wait,
 * writes the result into its entry and then looks the view up again to redraw it. `state_.busy`
 * allows one question or clearing at a time, while ratings carry a flag per entry. Helpers above
 * the page keep very long texts and large tables affordable to lay out.
 */
#include "screens/zelvia_page.h"

#include <algorithm>
#include <cmath>

#include "app/errors.h"
#include "app/platform.h"
#include "screens/kit/identity.h"
#include "screens/kit/dialogs.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/data_table.h"
#include "screens/kit/theme.h"
#include "screens/kit/reading_order.h"
#include "services/soap_client.h"
#include "services/zelvia_answer_text.h"
#include "texts/request_texts.h"
#include "texts/zelvia_texts.h"

namespace carrimo {

namespace {

// Texts longer than this go into a text view, which lays itself out in
// pieces while idle; a label of megabytes would hold the window for seconds.
constexpr std::size_t kLabelBytes = 16 * 1024;
// A progress text is a short status line; only its start is shown.
constexpr std::size_t kProgressChars = 600;
// Length of the scroll to the end, in microseconds like the frame clock's times: 0.18 s.
constexpr gint64 kScrollMicros = 180000;

// A rounded bubble at most kBubbleWidth wide, on the right for the user's
// questions and on the left for the assistant.
class Bubble : public Gtk::Box {
public:
    // The alignment keeps the box from filling the row, so a short text gives a narrow bubble at
    // its own side.
    explicit Bubble(bool user) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), user_(user) {
        get_style_context()->add_class("carrimo-bubble");
        if (user) get_style_context()->add_class("user");
        set_halign(user ? Gtk::ALIGN_END : Gtk::ALIGN_START);
    }

protected:
    // Caps what the bubble asks for; a long text then wraps inside the limit instead of widening
    // the conversation.
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        Gtk::Box::get_preferred_width_vfunc(minimum, natural);
        minimum = std::min(minimum, ZelviaPage::kBubbleWidth);
        natural = std::min(natural, ZelviaPage::kBubbleWidth);
    }
    // A parent may still hand out more than was asked for, so the limit is applied again here. A
    // question's bubble keeps its right edge: given 50 pixels too many, it moves 50 to the right
    // before it is narrowed.
    void on_size_allocate(Gtk::Allocation& allocation) override {
        if (allocation.get_width() > ZelviaPage::kBubbleWidth) {
            if (user_) allocation.set_x(allocation.get_x() + allocation.get_width() - ZelviaPage::kBubbleWidth);
            allocation.set_width(ZelviaPage::kBubbleWidth);
        }
        Gtk::Box::on_size_allocate(allocation);
    }

private:
    bool user_;
};

// An empty title keeps its label but is excluded from `show_all()`, so no blank line heads the
// bubble. That happens for a question when the session gives neither of the two names looked up in
// `addEntryView`.
Gtk::Label& bubbleTitle(Gtk::Box& bubble, const Glib::ustring& title) {
    auto* label = Gtk::make_managed<Gtk::Label>(title);
    label->set_xalign(0);
    label->get_style_context()->add_class("carrimo-bubble-title");
    bubble.pack_start(*label, Gtk::PACK_SHRINK);
    if (title.empty()) label->set_no_show_all(true);
    return *label;
}

// Pango shapes a run that has to be broken inside a word again for every
// line it fills: a link of 16,000 characters without a blank took 23 s to
// lay out in a label, 2,000 characters 0.4 s. So long runs are shaped in
// pieces of kPiece characters: every second piece carries an attribute that
// changes nothing drawn (font fallback, which is on anyway), and Pango shapes
// text apart where attributes change. The text itself is left as it came, so
// what is shown, selected and copied is the answer's text; lines break inside
// a run by the wrap mode (at a word, else at a character).
constexpr std::size_t kPiece = 64;

// Within runs of more than kPiece characters without a blank: the runs, and
// every second piece of kPiece characters, as byte ranges.
struct Shaping {
    // Both lists are in text order with the end exclusive. `selectableText` turns hyphens off over
    // `runs` and puts the neutral attribute on `pieces`.
    std::vector<std::pair<std::size_t, std::size_t>> runs, pieces;
};

// Counts characters but records byte offsets, which is what Pango attributes take. For 150 ASCII
// characters without a blank the run is [0, 150) and the one marked piece [64, 128); the stretches
// before and after it stay unmarked, which gives three separately shaped parts. A run of 100 gives
// the piece [64, 100), and one of exactly 64 gives nothing.
Shaping shapingPieces(std::string_view value) {
    Shaping shaping;
    std::size_t run = 0;  // characters since the last blank
    std::size_t runStart = 0, pieceStart = 0;
    // Goes one step past the end and treats that position as a blank, so a run that reaches the
    // end of the text is closed like the others.
    for (std::size_t i = 0; i <= value.size(); ++i) {
        const unsigned char c = i == value.size() ? ' ' : static_cast<unsigned char>(value[i]);
        if ((c & 0xC0) == 0x80) continue;  // inside a character
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        // A piece ends after every kPiece characters of a run and where the run ends.
        if (run > 0 && (blank || run % kPiece == 0) && (run - 1) / kPiece % 2 == 1)
            shaping.pieces.emplace_back(pieceStart, i);
        if (blank) {
            if (run > kPiece) shaping.runs.emplace_back(runStart, i);
            run = 0;
        } else {
            if (run == 0) runStart = i;
            if (run % kPiece == 0) pieceStart = i;
            ++run;
        }
    }
    return shaping;
}

// A text view cannot take that: it lays out a whole paragraph at once, and
// every attribute change in a paragraph costs a walk of it (10,000 pieces in
// one paragraph took 20 s). Texts that large (over kLabelBytes, beyond
// any real answer) are shown with break opportunities instead: a zero-width
// space every kWord characters of a run without blanks, and a line break at
// a blank in paragraphs over kParagraph bytes. Copying maps the selection
// back, so what is copied is the answer's own text.
struct DisplayText {
    // Offsets in both lists refer to this string and rise from front to back, since `forDisplay`
    // appends them as it goes. `original` needs that order for its binary searches.
    std::string shown;
    std::vector<std::pair<std::size_t, std::size_t>> inserted;  // [begin, end) bytes in `shown`
    std::vector<std::size_t> blanks;                            // a blank shown as a line break

    // The answer's text behind shown[from, to).
    std::string original(std::size_t from, std::size_t to) const {
        // Copies the range while leaving out the insertions and turning replaced blanks back. With
        // 50 letters shown as 40, a three-byte break and 10 more, the insertion is [40, 43) and
        // original(0, 53) returns the 50 letters.
        std::string out;
        out.reserve(to - from);
        // Finds the first insertion that begins at or after `from`, then steps back by one if the
        // previous insertion still covers `from`.
        auto insertion = std::lower_bound(inserted.begin(), inserted.end(), std::pair{from, std::size_t(0)});
        if (insertion != inserted.begin() && std::prev(insertion)->second > from) --insertion;
        auto blank = std::lower_bound(blanks.begin(), blanks.end(), from);
        for (std::size_t i = from; i < to;) {
            if (insertion != inserted.end() && i >= insertion->first) {
                // The maximum keeps `i` from moving backwards. If `to` lies inside the insertion,
                // `i` passes it and the loop ends with nothing more copied.
                i = std::max(i, insertion->second);
                ++insertion;
                continue;
            }
            const std::size_t stop = std::min(to, insertion == inserted.end() ? to : insertion->first);
            // A line break listed in `blanks` goes out as a blank, while one that came with the
            // answer is copied unchanged. `blank` moves only forwards, so the whole range is
            // handled in a single pass.
            for (; i < stop; ++i) {
                while (blank != blanks.end() && *blank < i) ++blank;
                out += blank != blanks.end() && *blank == i ? ' ' : shown[i];
            }
        }
        return out;
    }
};

// Walks the text once, byte by byte, and notes each change so that it can be undone. 100 ASCII
// letters without a blank get a zero-width space after the 40th and the 80th, recorded as [40, 43)
// and [83, 86) because the second offset includes the first insertion. Only a space or a line feed
// ends a word here; a tab counts as one of its characters.
DisplayText forDisplay(const std::string& value) {
    constexpr std::size_t kWord = 40;
    constexpr std::size_t kParagraph = 2000;
    constexpr std::string_view kBreak = "\u200B";
    DisplayText display;
    std::string& out = display.shown;
    out.reserve(value.size() + value.size() / 8);
    std::size_t run = 0;    // bytes since the last line break
    std::size_t word = 0;   // characters since the last blank
    std::size_t lastBlank = std::string::npos;  // in `out`, within the current paragraph
    for (char c : value) {
        // Breaks are placed only in front of a byte that starts a UTF-8 character; one put before
        // a continuation byte would split the character and make the text invalid.
        const bool startsCharacter = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (c == '\n') {
            out += c;
            run = word = 0;
            lastBlank = std::string::npos;
            continue;
        }
        // Tested before the character is written, so a run of exactly 40 characters gets no break;
        // the 41st causes it. In a paragraph that is already too long the break is a real line
        // feed, which also starts the paragraph count again.
        if (startsCharacter && word >= kWord) {
            const std::size_t at = out.size();
            if (run >= kParagraph) {
                out += '\n';
                run = 0;
                lastBlank = std::string::npos;
            } else {
                out += kBreak;
            }
            // The end is read after appending, so the entry covers three bytes for a zero-width
            // space and one for a line feed.
            display.inserted.emplace_back(at, out.size());
            word = 0;
        }
        // The paragraph is broken backwards, at the latest blank already written. Overwriting that
        // one byte leaves the text's length alone, so offsets recorded earlier stay right.
        if (startsCharacter && run >= kParagraph && lastBlank != std::string::npos) {
            out[lastBlank] = '\n';
            display.blanks.push_back(lastBlank);
            // What follows the new line break already belongs to the next paragraph: with 2000
            // bytes written and the blank at 1990, it starts with a count of 9.
            run = out.size() - lastBlank - 1;
            lastBlank = std::string::npos;
        }
        if (c == ' ') {
            // The blank has not been appended yet, so the current size is the index it will get.
            lastBlank = out.size();
            word = 0;
        } else if (startsCharacter) {
            ++word;
        }
        out += c;
        ++run;
    }
    return display;
}

// A read-only text view of a very large text, whose copy gives the answer's
// own text (see DisplayText).
class LargeText : public Gtk::TextView {
public:
    // Shows the altered text and keeps `display_` beside it for copying. The buffer is filled once
    // and is not editable, so the recorded offsets keep matching what it holds.
    explicit LargeText(const std::string& value) : display_(forDisplay(value)) {
        set_editable(false);
        set_cursor_visible(false);
        set_wrap_mode(Gtk::WRAP_WORD_CHAR);
        get_buffer()->set_text(display_.shown);
        // The first line starts at byte 0, and each line feed starts another one right after
        // itself.
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < display_.shown.size(); ++i)
            if (display_.shown[i] == '\n') lineStarts_.push_back(i + 1);
        // The handler runs ahead of the text view's own one, and stopping the emission keeps that
        // one from putting the shown text, with its added breaks, on the clipboard. The lambda
        // captures nothing, as a C callback requires; the object comes in as user data.
        g_signal_connect(gobj(), "copy-clipboard", G_CALLBACK(+[](GtkTextView* view, gpointer self) {
                             static_cast<LargeText*>(self)->copySelection();
                             g_signal_stop_emission_by_name(view, "copy-clipboard");
                         }),
                         this);
    }

private:
    // Without a selection the clipboard keeps what it had.
    void copySelection() {
        Gtk::TextIter from, to;
        if (get_buffer()->get_selection_bounds(from, to))
            get_clipboard("CLIPBOARD")->set_text(display_.original(byteOf(from), byteOf(to)));
    }

    std::size_t byteOf(const Gtk::TextIter& at) const {
        return lineStarts_[std::size_t(at.get_line())] + std::size_t(at.get_line_index());
    }

    DisplayText display_;
    std::vector<std::size_t> lineStarts_;
};

// Selectable text of any length, never parsed as markup.
Gtk::Widget* selectableText(const std::string& value) {
    // The limit is in bytes, not characters: a text of exactly 16,384 bytes still becomes a label,
    // one byte more becomes a text view.
    if (value.size() > kLabelBytes) {
        auto* view = Gtk::make_managed<LargeText>(value);
        view->get_style_context()->add_class("carrimo-bubble-text");
        view->set_hexpand(true);
        return view;
    }
    auto* label = Gtk::make_managed<Gtk::Label>(value);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    // Focusable, so that a selection made with the mouse is copied by Ctrl+C.
    label->set_selectable(true);
    label->get_style_context()->add_class("carrimo-bubble-text");
    // Ordinary texts have no run over 64 characters and get no attribute list at all.
    if (const Shaping shaping = shapingPieces(value); !shaping.runs.empty()) {
        PangoAttrList* attributes = pango_attr_list_new();
        auto add = [&](PangoAttribute* attribute, std::pair<std::size_t, std::size_t> range) {
            // Attribute bounds are byte offsets with the end excluded, the same form as the ranges
            // in `Shaping`. The list takes ownership of the attribute it is given.
            attribute->start_index = guint(range.first);
            attribute->end_index = guint(range.second);
            pango_attr_list_insert(attributes, attribute);
        };
        // A line broken inside a link or a number shows no hyphen that is not in it.
        for (const auto& run : shaping.runs) add(pango_attr_insert_hyphens_new(false), run);
        for (const auto& piece : shaping.pieces) add(pango_attr_fallback_new(true), piece);
        gtk_label_set_attributes(label->gobj(), attributes);
        // The label holds its own reference to the list, so the one from its creation is given up
        // here.
        pango_attr_list_unref(attributes);
    }
    return label;
}

// The part of a table that is drawn: the first rows and columns, and whether
// more of either is left out.
struct TableShown {
    // Counts the header row too; `columns` leaves out the extra column that marks omitted cells.
    std::size_t rows = 0;
    std::size_t columns = 0;
    bool moreColumns = false;
    bool moreRows = false;
};

// Needs at least one row, because the first one decides the number of columns. The row limit gets
// one added for the header, so `kTableRows` counts the rows below it.
TableShown tableShown(const std::vector<std::vector<std::string>>& rows) {
    TableShown shown;
    shown.columns = std::min(rows.front().size(), ZelviaAnswerBody::kTableColumns);
    shown.moreColumns = rows.front().size() > shown.columns;
    shown.rows = std::min(rows.size(), ZelviaAnswerBody::kTableRows + 1);
    shown.moreRows = rows.size() > shown.rows;
    return shown;
}

// A cell's text as drawn: a missing cell is empty; the "…" column says a row
// has more cells than are drawn.
std::string cellText(const std::vector<std::vector<std::string>>& rows, const TableShown& shown, std::size_t r,
                     std::size_t c) {
    // `c` may be one past the drawn columns, which is the marker column. With three columns drawn,
    // a row of two cells gives an empty text at index 2, and index 3 gives the marker only for a
    // row of more than three cells.
    const auto& row = rows[r];
    if (c < shown.columns) return c < row.size() ? row[c] : std::string();
    return row.size() > shown.columns ? ZelviaAnswerBody::kMore : "";
}

// Builds one label per cell, which suits small tables; `listTable` takes the larger ones.
Gtk::Widget* gridTable(const std::vector<std::vector<std::string>>& rows, const TableShown& shown) {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Wide tables scroll sideways inside the bubble. Vertically the table takes its full height
    // and moves with the conversation.
    scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
    scroller->set_propagate_natural_width(true);
    scroller->set_overlay_scrolling(false);
    // Read as a table: its first row the column headers, then row by row.
    auto* grid = Gtk::make_managed<TextTable>();
    grid->get_style_context()->add_class("carrimo-grid");
    grid->set_halign(Gtk::ALIGN_START);
    grid->set_valign(Gtk::ALIGN_START);
    setIdentity(*grid, "zelvia-table");
    // The marker column is added when the first row has more cells than are drawn; `listTable` and
    // the cell count in `ZelviaAnswerBody` use the same sum.
    const std::size_t columns = shown.columns + (shown.moreColumns ? 1 : 0);
    std::vector<std::vector<Gtk::Widget*>> cells(shown.rows);
    for (std::size_t r = 0; r < shown.rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            auto* cell = Gtk::make_managed<Gtk::Label>(cellText(rows, shown, r, c));
            cell->set_xalign(0);
            cell->set_valign(Gtk::ALIGN_FILL);
            cell->set_yalign(0);
            cell->set_selectable(true);
            // Keeps Tab from stopping at every cell, while the mouse can still select text. It has
            // to follow `set_selectable`, which makes a label focusable.
            cell->set_can_focus(false);
            cell->get_style_context()->add_class("carrimo-grid-cell");
            if (r == 0) cell->get_style_context()->add_class("carrimo-title");
            cells[r].push_back(cell);
        }
    grid->setCells(cells);
    scroller->add(*grid);
    return scroller;
}

// A table too large for one widget per cell: a list view that draws only the
// rows on screen, in a frame of its own height.
Gtk::Widget* listTable(const std::vector<std::vector<std::string>>& rows, const TableShown& shown) {
    // The columns read their cells on demand through a pointer to `rows`, so the caller must keep
    // that table alive and in place as long as the widget. `ZelviaAnswerBody` passes its own
    // member for this reason.
    std::vector<TableColumn> columns;
    const auto* data = &rows;
    const std::size_t count = shown.columns + (shown.moreColumns ? 1 : 0);
    // Row 0 supplies the titles, so list row r reads table row r + 1: the first listed row is
    // `rows[1]`.
    for (std::size_t c = 0; c < count; ++c)
        columns.push_back({.title = cellText(rows, shown, 0, c),
                           .text = [data, shown, c](std::size_t r) { return cellText(*data, shown, r + 1, c); },
                           .width = c < shown.columns ? 160 : 40});
    auto* table = Gtk::make_managed<DataTable>("zelvia-table", std::move(columns));
    table->view().set_grid_lines(Gtk::TREE_VIEW_GRID_LINES_BOTH);
    // The header is not a list row. The caller takes this path with more than one row only, so
    // there is at least one to list.
    table->setRows(shown.rows - 1);
    // The list scrolls by itself and therefore needs a height of its own, whatever its number of
    // rows.
    table->set_size_request(-1, 360);
    table->set_hexpand(true);
    return table;
}

// The thumbs of a rating, drawn in the colour of its state.
class Thumb : public Gtk::DrawingArea {
public:
    // `up` picks the direction once; the colour can change later through `setColour`.
    explicit Thumb(bool up) : up_(up) { set_size_request(16, 16); }
    // Keeps a view of the characters, not a copy, so the colour passed in must outlive the widget,
    // as the theme's constants do.
    void setColour(std::string_view colour) {
        colour_ = colour;
        queue_draw();
    }

protected:
    // The shape is drawn in a square of 18 units, scaled to the smaller side and centred. At 16 by
    // 16 pixels one unit is about 0.89 pixels.
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        const double w = get_allocated_width(), h = get_allocated_height();
        const double s = std::min(w, h) / 18.0;
        cr->translate((w - 18 * s) / 2, (h - 18 * s) / 2);
        cr->scale(s, s);
        // The lowered thumb is the same outline mirrored: y becomes 18 - y, so a point near the
        // top at 1 lands at 17.
        if (!up_) {
            cr->translate(0, 18);
            cr->scale(1, -1);
        }
        // The stored colour is translated at each drawing rather than when it is set, so a redraw
        // after a change of palette picks up the new one.
        const Gdk::RGBA colour(std::string(theme::shown(colour_)));  // in the palette in use
        // An insensitive button, as during a running rating, shows its thumb at 40 percent
        // opacity.
        cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), is_sensitive() ? 1 : 0.4);
        // The cuff, then the hand with its raised thumb.
        cr->rectangle(1.5, 8, 3.5, 8.5);
        cr->fill();
        cr->move_to(6.5, 8);
        cr->line_to(9.5, 2.5);
        cr->curve_to(10.5, 1, 12.5, 1.5, 12, 4);
        cr->line_to(11.2, 7);
        cr->line_to(15, 7);
        cr->curve_to(16.5, 7, 17.2, 8.3, 16.8, 9.5);
        cr->line_to(15, 15.5);
        cr->curve_to(14.6, 16.3, 14, 16.5, 13.2, 16.5);
        cr->line_to(6.5, 16.5);
        cr->close_path();
        cr->fill();
        return true;
    }

private:
    bool up_;
    std::string_view colour_ = theme::BrandNavy;
};

// The button has no text, so the tooltip's words also go to `nameIconButton` to name it. It is a
// managed widget: the container it is packed into owns it, and the reference is good for as long
// as that keeps it.
Gtk::Button& smallIconButton(const std::string& icon, const Glib::ustring& tooltip, const std::string& key) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* image = Gtk::make_managed<Gtk::Image>();
    setIcon(*image, icon, Gtk::ICON_SIZE_SMALL_TOOLBAR);
    tintIcon(*image, theme::BrandNavy);
    button->add(*image);
    button->set_relief(Gtk::RELIEF_NONE);
    button->get_style_context()->add_class("carrimo-small-button");
    nameIconButton(*button, tooltip);
    setIdentity(*button, key);
    return *button;
}

void copyToClipboard(const std::string& value) {
    Gtk::Clipboard::get()->set_text(value);
}

}  // namespace

// ---------------------------------------------------------------- ZelviaAnswerBody

ZelviaAnswerBody::ZelviaAnswerBody(std::string_view text) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
    // The layout splits the answer into text before a table, the table, and text after it. Any of
    // the three may be missing and is then skipped.
    ZelviaAnswerLayout layout = zelviaAnswerLayout(text);
    if (!layout.before.empty()) pack_start(*selectableText(layout.before), Gtk::PACK_SHRINK);
    if (layout.table) {
        // Moved into the member before any widget is built, since a list table keeps pointing at
        // it; the local `layout` is gone when the constructor returns.
        table_ = std::move(*layout.table);
        const TableShown shown = tableShown(table_);
        // The number of labels a grid would need, header and marker column included. A table with
        // nothing but its header uses the grid whatever its width.
        const std::size_t cells = shown.rows * (shown.columns + (shown.moreColumns ? 1 : 0));
        pack_start(*(cells > kGridCells && shown.rows > 1 ? listTable(table_, shown) : gridTable(table_, shown)),
                   Gtk::PACK_SHRINK);
        // Left-out rows are announced below the table; left-out columns already have their marker
        // column inside it.
        if (shown.moreRows) {
            auto* more = Gtk::make_managed<Gtk::Label>(kMore);
            more->set_xalign(0);
            setIdentity(*more, "zelvia-table-more");
            pack_start(*more, Gtk::PACK_SHRINK);
        }
    }
    if (!layout.after.empty()) pack_start(*selectableText(layout.after), Gtk::PACK_SHRINK);
    show_all();
}

std::string ZelviaAnswerBody::plain(std::string_view text) { return zelviaPlain(text); }

// ---------------------------------------------------------------- ZelviaPage

PrintDocument ZelviaPage::printDocument() const {
    // Prints the latest answered exchange: the walk starts at the newest entry, passes over
    // waiting and failed ones and stops after the first with an answer. If there is none, the
    // document has its header and no rows.
    std::vector<std::pair<std::string, bool>> lines;  // text, strong
    for (auto it = state_.entries.rbegin(); it != state_.entries.rend(); ++it) {
        const Entry& entry = **it;
        if (!entry.answer) continue;
        lines.push_back({entry.question, true});
        const ZelviaAnswerLayout layout = zelviaAnswerLayout(entry.answer->text);
        // Splits a text at line feeds and drops blank lines: "a\n\nb" gives two printed lines, "a"
        // and "b".
        auto paragraphs = [&](const std::string& text) {
            const std::string plain = zelviaPlain(text);
            std::size_t from = 0;
            while (from <= plain.size()) {
                const std::size_t end = std::min(plain.find('\n', from), plain.size());
                const std::string line = trimmed(std::string_view(plain).substr(from, end - from));
                if (!line.empty()) lines.push_back({line, false});
                // At the last line `end` equals the size, so this steps beyond it and ends the
                // loop.
                from = end + 1;
            }
        };
        paragraphs(layout.before);
        if (layout.table)
            for (std::size_t r = 0; r < layout.table->size(); ++r) {
                std::string row;
                for (const auto& cell : (*layout.table)[r]) row += (row.empty() ? "" : "  |  ") + cell;
                // The table's first row is its header and is printed strong, like the question.
                lines.push_back({row, r == 0});
            }
        paragraphs(layout.after);
        // Paper gets the label of a document, not its address.
        for (const auto& document : entry.answer->documents) lines.push_back({document.label, false});
        break;
    }
    PrintDocument d;
    d.header = printHeader(session(), ZelviaTexts(lingua())["title"]);
    d.lingua = lingua();
    d.columns = {{"", 100, false, true}};
    d.wrap = true;
    // The two callbacks below run after this method has returned, so they share ownership of the
    // lines.
    auto shared = std::make_shared<std::vector<std::pair<std::string, bool>>>(std::move(lines));
    d.rows = shared->size();
    d.cell = [shared](std::size_t r, std::size_t) { return (*shared)[r].first; };
    d.strong = [shared](std::size_t r) { return (*shared)[r].second; };
    return d;
}

// The widgets of one entry: the question's bubble and the answer's bubble.
struct ZelviaPage::EntryView {
    // Shared with button handlers and running requests, so an entry stays usable after its view or
    // the whole conversation has been dropped. The plain pointers below belong to the widget tree
    // instead.
    std::shared_ptr<Entry> entry;
    std::string key;  // "zelvia-entry-<n>"
    Gtk::Box* row = nullptr;
    Gtk::Button* edit = nullptr;
    Bubble* answer = nullptr;
    Gtk::Box* body = nullptr;     // waiting, failed or the answer with its documents
    // Set only while the entry waits; `showProgressSoon` tests it before writing.
    Gtk::Label* progress = nullptr;
    Gtk::Box* actions = nullptr;  // copy and the two thumbs
    // This and the pointers below are null unless an answer is drawn, and `showRating` takes
    // `like` as the sign for all of them.
    Gtk::Button* like = nullptr;
    Gtk::Button* dislike = nullptr;
    Thumb* up = nullptr;
    Thumb* down = nullptr;
    Gtk::Spinner* rating = nullptr;
};

// Builds the widgets first and leaves their words to `applyTexts`, which runs near the end because
// it needs the top bar's buttons, the print action and the model list to exist. No service is
// created here.
ZelviaPage::ZelviaPage(const ScreenInputs& in) : ScreenBase(in.session), back_(in.back) {
    setIdentity(*this, "zelvia");
    setIdentity(notice(), "zelvia-notice");
    backButton_ = &topBar().setBack(
        "",
        [this] {
            // Called through a copy, so the function stays intact even if going back destroys this
            // page together with `back_`.
            auto back = back_;
            if (back) back();
        },
        "zelvia-back");
    clearButton_ = &topBar().addAction("edit-clear-all-symbolic", "", [this] { clear(); }, "zelvia-clear");
    print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(), "zelvia-print",
                                           [this] { return printDocument(); });

    auto body = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);

    // The model and the product it answers for.
    auto* modelRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    modelRow->set_margin_start(16);
    modelRow->set_margin_end(16);
    modelRow->get_style_context()->add_class("carrimo-filter-panel");
    modelRow->set_margin_top(10);
    modelRow->set_margin_bottom(6);
    modelLabel_.get_style_context()->add_class("carrimo-field-label");
    labelField(modelLabel_, model_);
    setIdentity(model_, "zelvia-model");
    model_.get_style_context()->add_class("carrimo-field");
    // The list opens below the field: laid over it, it left a strip of the
    // field showing above, which read as a cut drop-down (most under a dark theme).
    model_.set_wrap_width(1);
    model_.get_style_context()->add_class("carrimo-list-below");
    // Emptying the list in `applyTexts` also emits this signal, with no active id. Ignoring that
    // keeps the user's model in `state_` through the refill.
    model_.signal_changed().connect([this] {
        if (auto id = model_.get_active_id(); !id.empty()) state_.model = id;
    });
    product_.get_style_context()->add_class("carrimo-muted");
    product_.set_ellipsize(Pango::ELLIPSIZE_END);
    product_.set_xalign(0);
    setIdentity(product_, "zelvia-product");
    modelRow->pack_start(modelLabel_, Gtk::PACK_SHRINK);
    modelRow->pack_start(model_, Gtk::PACK_SHRINK);
    modelRow->pack_start(product_, Gtk::PACK_EXPAND_WIDGET);
    body->pack_start(*modelRow, Gtk::PACK_SHRINK);

    // The conversation.
    conversation_.set_margin_start(16);
    conversation_.set_margin_end(16);
    conversation_.set_margin_top(8);
    conversation_.set_margin_bottom(16);
    conversation_.set_valign(Gtk::ALIGN_START);
    conversationScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    conversationScroll_.add(conversation_);
    conversationScroll_.set_vexpand(true);
    setIdentity(conversationScroll_, "zelvia-conversation");
    body->pack_start(conversationScroll_, Gtk::PACK_EXPAND_WIDGET);

    // The question: one to four lines; Enter sends, Shift+Enter starts a line.
    auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    bar->get_style_context()->add_class("carrimo-input-bar");
    input_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    input_.set_input_hints(Gtk::INPUT_HINT_UPPERCASE_SENTENCES);
    input_.set_left_margin(10);
    input_.set_right_margin(10);
    input_.set_top_margin(8);
    input_.set_bottom_margin(8);
    input_.set_accepts_tab(false);
    setIdentity(input_, "zelvia-question");
    {
        // Font metrics come in Pango units, 1024 to a pixel, and the 16 added is the top and
        // bottom margin of 8 each. With 19,456 units for ascent plus descent a line is 19 pixels
        // and the smallest height 35; the largest adds the same margin to `kInputLines` lines.
        auto context = input_.get_pango_context();
        auto metrics = context->get_metrics(context->get_font_description());
        const int line = (metrics.get_ascent() + metrics.get_descent()) / PANGO_SCALE;
        inputScroll_.set_min_content_height(line + 16);
        inputScroll_.set_max_content_height(kInputLines * line + 16);
    }
    inputScroll_.set_propagate_natural_height(true);
    inputScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    inputScroll_.add(input_);
    hint_.get_style_context()->add_class("carrimo-hint");
    hint_.set_halign(Gtk::ALIGN_START);
    hint_.set_valign(Gtk::ALIGN_START);
    hint_.set_margin_start(12);
    hint_.set_margin_top(8);
    inputOverlay_.add(inputScroll_);
    inputOverlay_.add_overlay(hint_);
    // Lets a click on the hint through to the text field beneath it.
    inputOverlay_.set_overlay_pass_through(hint_, true);
    input_.get_buffer()->signal_changed().connect(
        [this] { hint_.set_visible(input_.get_buffer()->get_char_count() == 0); });
    // Connected ahead of the text view's own handler, and returning true stops the key there;
    // otherwise Enter would also insert a line break. Enter with Shift, Ctrl or Alt returns false
    // and is left to the text view. During a running request plain Enter is still swallowed, and
    // `send` does nothing.
    input_.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
                               event->keyval == GDK_KEY_ISO_Enter;
            if (!enter || (event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK))) return false;
            send();
            return true;
        },
        false);
    bar->pack_start(inputOverlay_, Gtk::PACK_EXPAND_WIDGET);

    auto* sendIcon = Gtk::make_managed<Gtk::Image>();
    setIcon(*sendIcon, "mail-send-symbolic", Gtk::ICON_SIZE_BUTTON);
    sendButton_.add(*sendIcon);
    sendButton_.get_style_context()->add_class("carrimo-filled");
    sendButton_.set_valign(Gtk::ALIGN_END);
    sendButton_.signal_clicked().connect([this] { send(); });
    setIdentity(sendButton_, "zelvia-send");
    bar->pack_start(sendButton_, Gtk::PACK_SHRINK);
    body->pack_start(*bar, Gtk::PACK_SHRINK);

    body->get_style_context()->add_class("carrimo-page");
    setBody(std::move(body));
    applyTexts();
    show_all();
    hint_.set_visible(true);
}

ZelviaPage::~ZelviaPage() {
    // Closing the client fails the running calls at once: they must find the
    // screen gone, not half taken apart.
    endLiveness();
    // The idle handler and the tick callback both use this page's members, so neither may stay
    // registered past this point.
    progressIdle_.disconnect();
    if (scrollTick_) conversationScroll_.remove_tick_callback(scrollTick_);
    if (service_) service_->close();
}

// The service is made on first use, so a page on which nothing was asked has none, and the
// destructor tests for that.
ZelviaService& ZelviaPage::service() {
    if (!service_) service_ = ZelviaService::factory();
    return *service_;
}

// A session change in the same language redraws nothing; requests read the session when they
// start.
void ZelviaPage::sessionChanged(bool otherLanguage) {
    if (otherLanguage) applyTexts();
}

// Sets every text in the current language and may run at any time, also while a question is
// pending. The bubbles contain texts as well, so they are rebuilt from the entries rather than
// edited.
void ZelviaPage::applyTexts() {
    ZelviaTexts texts(lingua());
    topBar().setTitle(texts["title"]);
    nameIconButton(*backButton_, RequestTexts(lingua())["back"]);
    nameIconButton(*clearButton_, texts["clear"]);
    print_->setLanguage(lingua());
    modelLabel_.set_text(texts["model"]);
    // The list is emptied and filled again to translate it; the ids stay the same in both
    // languages, so the earlier choice can be set again by id.
    const std::string model = state_.model;
    model_.remove_all();
    model_.append("rapido", texts["fast"]);
    model_.append("medio", texts["medium"]);
    model_.set_active_id(model);
    product_.set_text("Quelmo · " + texts.transport());
    hint_.set_text(texts["question"]);
    input_.get_accessible()->set_name(texts["question"]);
    nameIconButton(sendButton_, texts["send"]);
    buildConversation();
    // Has to follow the rebuild, because it also sets the edit buttons of the new views.
    applyBusy();
}

// Draws the welcome bubble and then the entries in order. A waiting entry comes back with its
// spinner and latest progress, since both are drawn from the entry.
void ZelviaPage::buildConversation() {
    for (Gtk::Widget* child : conversation_.get_children()) conversation_.remove(*child);
    // The views point at widgets that were just removed. Emptying the list also restarts the
    // numbering of the keys at 0.
    views_.clear();
    ZelviaTexts texts(lingua());
    auto* welcome = Gtk::make_managed<Bubble>(false);
    bubbleTitle(*welcome, "Zelvia");
    welcome->pack_start(*selectableText(texts["welcome"]), Gtk::PACK_SHRINK);
    setIdentity(*welcome, "zelvia-welcome");
    conversation_.pack_start(*welcome, Gtk::PACK_SHRINK);
    for (const auto& entry : state_.entries) addEntryView(entry);
    conversation_.show_all();
}

// Appends the bubbles of one entry and registers its view. The key uses the number of views so
// far, so the first is "zelvia-entry-0".
void ZelviaPage::addEntryView(const std::shared_ptr<Entry>& entry) {
    ZelviaTexts texts(lingua());
    auto view = std::make_unique<EntryView>();
    view->entry = entry;
    view->key = "zelvia-entry-" + std::to_string(views_.size());
    view->row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    setIdentity(*view->row, view->key);

    // The question.
    auto* user = Gtk::make_managed<Bubble>(true);
    std::string who = session().get("Email");
    if (who.empty()) who = session().get("User");
    bubbleTitle(*user, who);
    auto* question = selectableText(entry->question);
    setIdentity(*question, view->key + "-question");
    user->pack_start(*question, Gtk::PACK_SHRINK);
    auto* userActions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
    userActions->set_halign(Gtk::ALIGN_END);
    auto& copy = smallIconButton("edit-copy-symbolic", texts["copy"], view->key + "-copy-question");
    copy.signal_clicked().connect([entry] { copyToClipboard(entry->question); });
    userActions->pack_start(copy, Gtk::PACK_SHRINK);
    view->edit = &smallIconButton("document-edit-symbolic", texts["edit"], view->key + "-edit");
    // Editing copies the old question into the input; the entry stays as it is, and sending
    // creates a new one below. Text being typed is replaced.
    view->edit->signal_clicked().connect([this, entry] {
        if (state_.busy) return;
        input_.get_buffer()->set_text(entry->question);
        input_.grab_focus();
    });
    userActions->pack_start(*view->edit, Gtk::PACK_SHRINK);
    user->pack_start(*userActions, Gtk::PACK_SHRINK);
    view->row->pack_start(*user, Gtk::PACK_SHRINK);

    // The answer.
    view->answer = Gtk::make_managed<Bubble>(false);
    bubbleTitle(*view->answer, "Zelvia");
    setIdentity(*view->answer, view->key + "-answer");
    view->row->pack_start(*view->answer, Gtk::PACK_SHRINK);
    conversation_.pack_start(*view->row, Gtk::PACK_SHRINK);

    // Taken before the pointer is moved into the list. Moving a `unique_ptr` leaves the object
    // where it is, so the reference stays valid, even when the list grows.
    EntryView& ref = *view;
    views_.push_back(std::move(view));
    fillAnswer(ref);
    ref.row->show_all();
    ref.edit->set_sensitive(!state_.busy);
}

// Returns null for an entry that has no view, as after clearing. Coroutines call this after their
// wait instead of keeping a view pointer, because a language change may have replaced the views in
// the meantime.
ZelviaPage::EntryView* ZelviaPage::viewOf(const Entry* entry) {
    for (auto& view : views_)
        if (view->entry.get() == entry) return view.get();
    return nullptr;
}

// Redraws the answer bubble from its entry in one of three forms: spinner and progress, error, or
// answer with documents and buttons. The entry must therefore be up to date before the call. The
// bubble and its title stay; only the body is exchanged.
void ZelviaPage::fillAnswer(EntryView& view) {
    ZelviaTexts texts(lingua());
    // Never called from a handler of the body's own widgets, so it can go at once.
    if (view.body) view.answer->remove(*view.body);
    // These pointed into the removed body. Cleared first, they stay null for the forms that do not
    // create the widgets.
    view.progress = nullptr;
    view.actions = nullptr;
    view.like = view.dislike = nullptr;
    view.up = view.down = nullptr;
    view.rating = nullptr;
    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    view.body = body;
    const Entry& entry = *view.entry;
    if (entry.waiting) {
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        auto* spinner = Gtk::make_managed<Gtk::Spinner>();
        spinner->get_style_context()->add_class("carrimo-spinner");
        spinner->start();
        line->pack_start(*spinner, Gtk::PACK_SHRINK);
        view.progress = Gtk::make_managed<Gtk::Label>();
        view.progress->set_xalign(0);
        view.progress->set_line_wrap(true);
        view.progress->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
        view.progress->get_style_context()->add_class("carrimo-muted");
        setIdentity(*view.progress, view.key + "-progress");
        line->pack_start(*view.progress, Gtk::PACK_SHRINK);
        body->pack_start(*line, Gtk::PACK_SHRINK);
        const std::string& shown = entry.progress.empty() ? texts["waiting"] : entry.progress;
        // Cuts by characters rather than bytes, so a multi-byte character is never split.
        view.progress->set_text(Glib::ustring(shown).substr(0, kProgressChars));
    } else if (entry.failed || !entry.answer) {
        // An entry that neither waits nor has an answer is shown as failed, even without its flag.
        auto* error = Gtk::make_managed<Gtk::Label>(texts["error"]);
        error->set_xalign(0);
        error->set_line_wrap(true);
        error->get_style_context()->add_class("carrimo-error");
        setIdentity(*error, view.key + "-error");
        body->pack_start(*error, Gtk::PACK_SHRINK);
    } else {
        const ZelviaAnswer& answer = *entry.answer;
        auto* rendered = Gtk::make_managed<ZelviaAnswerBody>(answer.text);
        setIdentity(*rendered, view.key + "-text");
        body->pack_start(*rendered, Gtk::PACK_SHRINK);
        // Limits the number of buttons; when documents are left over, a marker label follows them.
        const std::size_t documents = std::min(answer.documents.size(), kDocumentButtons);
        for (std::size_t i = 0; i < documents; ++i) {
            const ZelviaDocument& document = answer.documents[i];
            auto* button = Gtk::make_managed<Gtk::Button>();
            auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
            auto* icon = Gtk::make_managed<Gtk::Image>();
            setIcon(*icon, "x-office-document-symbolic", Gtk::ICON_SIZE_BUTTON);
            tintIcon(*icon, theme::BrandNavy);
            inside->pack_start(*icon, Gtk::PACK_SHRINK);
            // The service layer's general label is replaced by the translated word, while a label
            // of the document's own is shown as it is.
            const std::string label =
                document.label == kZelviaDocumentLabel ? texts["document"] : document.label;
            auto* words = Gtk::make_managed<Gtk::Label>(label);
            words->set_ellipsize(Pango::ELLIPSIZE_END);
            inside->pack_start(*words, Gtk::PACK_SHRINK);
            button->add(*inside);
            button->set_halign(Gtk::ALIGN_START);
            button->get_style_context()->add_class("carrimo-outlined");
            button->get_accessible()->set_name(label);
            setIdentity(*button, view.key + "-document-" + std::to_string(i));
            button->signal_clicked().connect([this, url = document.url] { openDocument(url); });
            body->pack_start(*button, Gtk::PACK_SHRINK);
        }
        if (answer.documents.size() > documents) {
            auto* more = Gtk::make_managed<Gtk::Label>(ZelviaAnswerBody::kMore);
            more->set_xalign(0);
            setIdentity(*more, view.key + "-documents-more");
            body->pack_start(*more, Gtk::PACK_SHRINK);
        }
        auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
        view.actions = actions;
        auto& copy = smallIconButton("edit-copy-symbolic", texts["copy"], view.key + "-copy");
        // Holds the entry itself, so the text is still there if the view is rebuilt. What is
        // copied is the answer as received, including its table's source text.
        copy.signal_clicked().connect([entry = view.entry] {
            if (entry->answer) copyToClipboard(entry->answer->text);
        });
        actions->pack_start(copy, Gtk::PACK_SHRINK);
        for (bool useful : {true, false}) {
            auto* button = Gtk::make_managed<Gtk::Button>();
            auto* thumb = Gtk::make_managed<Thumb>(useful);
            button->add(*thumb);
            button->set_relief(Gtk::RELIEF_NONE);
            button->get_style_context()->add_class("carrimo-small-button");
            nameIconButton(*button, useful ? texts["like"] : texts["dislike"]);
            setIdentity(*button, view.key + (useful ? "-like" : "-dislike"));
            button->signal_clicked().connect([this, entry = view.entry, useful] { rate(entry, useful); });
            actions->pack_start(*button, Gtk::PACK_SHRINK);
            (useful ? view.like : view.dislike) = button;
            (useful ? view.up : view.down) = thumb;
        }
        view.rating = Gtk::make_managed<Gtk::Spinner>();
        view.rating->get_style_context()->add_class("carrimo-spinner");
        // Keeps `show_all()` from revealing the rating spinner; `showRating` alone shows and hides
        // it.
        view.rating->set_no_show_all(true);
        setIdentity(*view.rating, view.key + "-rating");
        actions->pack_start(*view.rating, Gtk::PACK_SHRINK);
        body->pack_start(*actions, Gtk::PACK_SHRINK);
    }
    view.answer->pack_start(*body, Gtk::PACK_SHRINK);
    body->show_all();
    // Comes after `show_all()` and gives a rebuilt view the colours, sensitivity and spinner its
    // entry calls for, even in the middle of a rating.
    showRating(view);
}

// Does nothing unless the answer's buttons exist. With no rating both thumbs are navy; with a
// stored `false` the lowered one turns teal and the raised one stays navy.
void ZelviaPage::showRating(EntryView& view) {
    if (!view.like) return;
    const Entry& entry = *view.entry;
    for (bool useful : {true, false}) {
        Gtk::Button* button = useful ? view.like : view.dislike;
        button->set_sensitive(!entry.ratingInProgress);
        const bool chosen = entry.rating && *entry.rating == useful;
        (useful ? view.up : view.down)->setColour(chosen ? theme::BrandTeal : theme::BrandNavy);
    }
    if (entry.ratingInProgress) {
        view.rating->show();
        view.rating->start();
    } else {
        view.rating->stop();
        view.rating->hide();
    }
}

// Carries `state_.busy` over to the widgets and must be called after each change of it. The input
// stays editable, so the next question can be typed while an answer is pending; `send` checks the
// flag itself.
void ZelviaPage::applyBusy() {
    const bool idle = !state_.busy;
    sendButton_.set_sensitive(idle);
    model_.set_sensitive(idle);
    clearButton_->set_sensitive(idle);
    for (auto& view : views_) view->edit->set_sensitive(idle);
}

std::string ZelviaPage::inputText() const {
    return input_.get_buffer()->get_text();
}

void ZelviaPage::showNotice(std::string_view key) {
    notice().show(ZelviaTexts(lingua()).lookup(key));
}

// ---------------------------------------------------------------- asking

void ZelviaPage::send() {
    // A question of blanks alone sends nothing, and while busy the typed text stays in the input.
    std::string q = trimmed(inputText());
    if (state_.busy || q.empty()) return;

    // The focus leaves the input so that no keystroke lands in it while the
    // answer comes; the conversation takes it.
    conversationScroll_.set_can_focus(true);
    conversationScroll_.grab_focus();
    auto entry = std::make_shared<Entry>();
    entry->question = q;
    entry->waiting = true;
    // The entry is stored and the page marked busy before the view is made, so the new edit button
    // starts out insensitive.
    state_.entries.push_back(entry);
    state_.busy = true;
    input_.get_buffer()->set_text("");
    addEntryView(entry);
    applyBusy();
    scrollToEnd();
    // Started last: by now the entry has its view, so even an immediate answer finds something to
    // fill.
    detach(ask(entry, state_.model, std::move(q)));
}

// Takes its arguments by value because the coroutine goes on after `send` has returned. The
// outcome goes into the entry first and is then drawn, so a view rebuilt during the wait makes no
// difference.
Task<void> ZelviaPage::ask(std::shared_ptr<Entry> entry, std::string model, std::string question) {
    LiveToken alive = this->alive();
    std::optional<ZelviaAnswer> answer;
    // Built before the wait: temporaries inside a co_await expression are
    // not safe with every compiler.
    ZelviaService::Progress progress = [this, alive, entry](const std::string& text) {
        if (!alive) return;
        entry->progress = text;
        showProgressSoon();
    };
    Task<ZelviaAnswer> call = service().ask(std::move(model), std::move(question), session(), std::move(progress));
    try {
        // Every exception leaves `answer` empty, which marks the entry as failed below. The
        // expected kinds end quietly there; any other is also reported through `programFault`.
        answer = co_await call;
    } catch (const ZelviaException&) {
    } catch (const ZelviaTypeError&) {
    } catch (const ServiceError&) {
    } catch (...) {
        programFault("assistant question");
    }
    // The page may have been destroyed during the wait; beyond this line its members are used.
    if (!alive) co_return;
    if (answer) entry->answer = std::move(answer);
    else entry->failed = true;
    // Both flags change before anything is drawn: `fillAnswer` would otherwise show the spinner
    // again, and `applyBusy` would leave the buttons disabled.
    state_.busy = false;
    entry->waiting = false;
    // A progress update still queued has nothing left to show once the answer replaces its label.
    progressIdle_.disconnect();
    if (EntryView* view = viewOf(entry.get())) fillAnswer(*view);
    applyBusy();
    scrollToEnd();
}

// Progress may come by the thousand in a burst: the label shows the latest
// text once per turn of the main loop, before the next frame is drawn.
void ZelviaPage::showProgressSoon() {
    // One pending update is enough: it reads the entry when it runs, so texts that arrive before
    // then are covered by it.
    if (progressIdle_.connected()) return;
    progressIdle_ = Glib::signal_idle().connect(
        [this] {
            for (auto& view : views_)
                if (view->progress && view->entry->waiting && !view->entry->progress.empty())
                    view->progress->set_text(Glib::ustring(view->entry->progress).substr(0, kProgressChars));
            scrollToEnd();
            // Returning false removes the handler, so the next progress text can schedule another.
            return false;
        },
        GDK_PRIORITY_REDRAW - 10);
}

// ---------------------------------------------------------------- scrolling

void ZelviaPage::scrollToEnd() {
    // Starts the animation or, if one is running, restarts it from the current position. A zero in
    // `scrollStart_` tells `scrollTick` to take its starting time and place anew.
    if (scrollTick_) {
        // Already moving: the end it heads for is read again every frame.
        scrollStart_ = 0;
        return;
    }
    scrollStart_ = 0;
    scrollTick_ = conversationScroll_.add_tick_callback(sigc::mem_fun(*this, &ZelviaPage::scrollTick));
}

// Runs once per frame and returns whether it wants another. Each path that returns false sets
// `scrollTick_` to 0 first, because GTK then drops the callback; a stale id would make
// `scrollToEnd` believe it is still moving and the destructor remove it twice.
bool ZelviaPage::scrollTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    auto adjustment = conversationScroll_.get_vadjustment();
    // A conversation that is not on screen is not animated.
    if (!alive() || !conversationScroll_.get_mapped()) {
        scrollTick_ = 0;
        return false;
    }
    const gint64 now = clock->get_frame_time();
    if (scrollStart_ == 0) {
        // The first tick is the frame after the change: start from where the list is.
        scrollStart_ = now;
        scrollFrom_ = adjustment->get_value();
        return true;
    }
    const double t = std::min(1.0, double(now - scrollStart_) / double(kScrollMicros));
    // Fast at first, then slowing down: halfway, at 90 ms, t is 0.5 and eased 0.875, so a move
    // from 100 to 500 has reached 450.
    const double eased = 1 - std::pow(1 - t, 3);
    // Computed again in every frame, so the movement still ends at the bottom if bubbles grow on
    // the way.
    const double end = adjustment->get_upper() - adjustment->get_page_size();
    adjustment->set_value(scrollFrom_ + (end - scrollFrom_) * eased);
    if (t < 1) return true;
    scrollTick_ = 0;
    return false;
}

// ---------------------------------------------------------------- rating

void ZelviaPage::rate(const std::shared_ptr<Entry>& entry, bool useful) {
    // Approval is sent at once, while disapproval asks for a comment first. Only an answered entry
    // can be rated, and a second rating has to wait for the first.
    if (!entry->answer || entry->ratingInProgress) return;
    if (useful) {
        detach(sendRating(entry, true, ""));
        return;
    }
    ZelviaTexts texts(lingua());
    // Dialog titles are not drawn everywhere; the question stands above the field too.
    AskTextTexts ask{.title = texts["comment"],
                     .message = texts["comment"],
                     .placeholder = "",
                     .initial = "",
                     .confirm = texts["save"],
                     .cancel = texts["cancel"],
                     .multiline = true,
                     .key = "zelvia-comment",
                     .maxChars = kCommentLimit,
                     .visibleLines = 4};
    // The page can go, or another rating of this entry can start, while the dialog is open, so
    // both are tested again in its callback.
    LiveToken alive = this->alive();
    askText(*this, std::move(ask), [this, alive, entry](std::optional<Glib::ustring> comment) {
        // Cancelling gives no value and sends nothing; a comment left empty is a value and is
        // sent.
        if (!comment || !alive || entry->ratingInProgress) return;
        detach(sendRating(entry, false, *comment));
    });
}

// Requires an answered entry, which `rate` has checked. It does not touch `state_.busy`, so
// questions can be asked meanwhile.
Task<void> ZelviaPage::sendRating(std::shared_ptr<Entry> entry, bool useful, std::string comment) {
    LiveToken alive = this->alive();
    // Set before the request starts, so both thumbs are disabled for the whole wait.
    entry->ratingInProgress = true;
    if (EntryView* view = viewOf(entry.get())) showRating(*view);
    bool saved = false;
    Task<void> call = service().feedback(*entry->answer, std::move(comment), useful, entry->question, session());
    try {
        co_await call;
        saved = true;
    } catch (const ZelviaException&) {
    } catch (const ServiceError&) {
    } catch (...) {
        programFault("assistant rating");
    }
    if (!alive) co_return;
    // Written only after success: a failed attempt leaves the earlier rating and its colour in
    // place.
    if (saved) entry->rating = useful;
    showNotice(saved ? "saved" : "error");
    entry->ratingInProgress = false;
    // Looked up anew, since the view may have been rebuilt or the conversation cleared during the
    // wait.
    if (EntryView* view = viewOf(entry.get())) showRating(*view);
}

// ---------------------------------------------------------------- clearing

void ZelviaPage::clear() {
    // Clearing waits for a confirmation. A question may have started while the dialog was open, so
    // the busy flag is tested again in the callback.
    if (state_.busy) return;
    ZelviaTexts texts(lingua());
    LiveToken alive = this->alive();
    confirm(*this,
            {.title = texts["clearQuestion"],
             .message = texts["clearQuestion"],
             .confirm = texts["clear"],
             .cancel = texts["cancel"],
             .key = "zelvia-clear-confirm"},
            [this, alive](bool yes) {
                if (!yes || !alive || state_.busy) return;
                detach(clearHistory(state_.model));
            });
}

// Sends the clear command through the same call as a question, but without an entry, so no bubble
// appears for it. Busy is held until the end, which keeps a new question from being added to a
// list about to be emptied.
Task<void> ZelviaPage::clearHistory(std::string model) {
    LiveToken alive = this->alive();
    state_.busy = true;
    applyBusy();
    bool cleared = false;
    Task<ZelviaAnswer> call = service().ask(std::move(model), kClearCommand, session());
    try {
        ZelviaAnswer answer = co_await call;
        // An answer alone is not enough: any other type counts as a failure, and the conversation
        // stays on screen with an error notice.
        cleared = answer.type == "history_cleared";
    } catch (const ZelviaException&) {
    } catch (const ZelviaTypeError&) {
    } catch (const ServiceError&) {
    } catch (...) {
        programFault("assistant clearing");
    }
    if (!alive) co_return;
    if (cleared) {
        // Coroutines and handlers that still hold an entry keep it alive by their own share;
        // `viewOf` then finds no view for it.
        state_.entries.clear();
        progressIdle_.disconnect();
        buildConversation();
    } else {
        showNotice("error");
    }
    state_.busy = false;
    applyBusy();
}

// ---------------------------------------------------------------- documents

void ZelviaPage::openDocument(const std::string& url) {
    // Only web addresses reach the browser; anything else is ignored.
    if (!zelviaOpensDocument(url)) return;
    // The detached coroutine gets its own copy of the address, as the button that supplied this
    // one may vanish before it ends.
    detach(open(url));
}

// Hands the address to the platform's opener and stays quiet on success. A missing opener, a
// refusal and an exception all lead to the same error notice, provided the page still exists.
Task<void> ZelviaPage::open(std::string url) {
    LiveToken alive = this->alive();
    bool opened = false;
    // A shared copy keeps the opener alive until the wait is over.
    std::shared_ptr<LinkOpener> links = platform().links;
    try {
        if (links) {
            Task<bool> call = links->open(std::move(url));
            opened = co_await call;
        }
    } catch (const ServiceError&) {
    } catch (...) {
        programFault("assistant document");
    }
    if (!alive) co_return;
    if (!opened) showNotice("error");
}

}  // namespace carrimo
