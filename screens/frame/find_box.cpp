/*
 * Searches the signed-in client's transports, requests and finance documents from a panel laid
 * over the frame. The data object reads four parts on their own, indexes what arrives and emits
 * its changed signal when a part starts and when it ends; the box answers by redrawing the
 * progress and error lines and searching again. A query runs from the entry through the index into
 * a fixed row of slots that mirrors the result list, so a list position leads back to a row, which
 * goes to one of the caller's destinations. Building the box reads nothing: opening it asks for
 * the parts still idle. Opening and closing must stay paired, because they add and remove a window
 * grab, a back-action layer and a remembered focus.
 */
#include "screens/frame/find_box.h"

#include <algorithm>

#include "app/errors.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/identity.h"
#include "screens/kit/label_style.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"
#include "services/client_service.h"
#include "services/customer_requests.h"
#include "services/finance_service.h"
#include "services/finance_view.h"
#include "texts/find_texts.h"

namespace carrimo {

// These words become part of the widget identities in showStatus(), such as "find-error-debt". The
// return after the switch covers a value outside the enum.
std::string_view findPartWord(FindPart part) {
    switch (part) {
        case FindPart::History: return "history";
        case FindPart::Requests: return "requests";
        case FindPart::Debt: return "debt";
        case FindPart::Statement: return "statement";
    }
    return "history";
}

namespace {

// need(), refresh() and showStatus() walk this list, so a part left out would not be read by them
// and its failure would not be shown. The order is also that of the error lines.
constexpr FindPart kParts[] = {FindPart::History, FindPart::Requests, FindPart::Debt, FindPart::Statement};

// The parts that need finance access; the constructor skips them for a session without it.
bool financePart(FindPart part) { return part == FindPart::Debt || part == FindPart::Statement; }

std::string_view errorKey(FindPart part) {
    switch (part) {
        case FindPart::History: return "historyError";
        case FindPart::Requests: return "requestsError";
        case FindPart::Debt: return "debtError";
        case FindPart::Statement: return "statementError";
    }
    return "historyError";
}

std::string_view fieldKey(FindField field) {
    switch (field) {
        case FindField::Number: return "number";
        case FindField::Guide: return "guide";
        case FindField::Cmr: return "cmr";
        case FindField::Plate: return "plate";
        case FindField::Place: return "place";
        case FindField::Company: return "company";
        case FindField::Cargo: return "cargo";
        case FindField::Description: return "description";
    }
    return "number";
}

std::string_view groupKey(FindKind kind) {
    switch (kind) {
        case FindKind::Transport: return "transports";
        case FindKind::Request: return "requests";
        case FindKind::Document: return "documents";
    }
    return "transports";
}

// What a result shows beside its number: the places, or the description.
std::string contextOf(FindKind kind, const Row& row) {
    if (kind == FindKind::Document) return row.get("Descricao");
    const std::string from = row.get("Cidade_Origem"), to = row.get("Cidade_Destino");
    if (from.empty() && to.empty()) return {};
    // With one city empty the arrow stays, as in "Porto → ". fill() counts on this shape: the
    // origin starts at byte 0 and the destination ends the text.
    return from + " → " + to;
}

}  // namespace

// ---------------------------------------------------------------- FindData

Task<std::vector<Row>> FindData::fetchFromService(Session session, FindPart part, CalendarDate today) {
    // History and the statement share this range; the debt part takes its own start from
    // financeStart().
    const std::string from = isoDate(findReadStart(today)), to = isoDate(today);
    switch (part) {
        case FindPart::History: co_return co_await ClientService(session).history(from, to);
        case FindPart::Requests: {
            // Rows that are neither draft nor confirmed are dropped here, because activate() sends
            // whatever is no draft to the confirmed destination.
            auto rows = co_await ClientService(session).requests();
            std::erase_if(rows, [](const Row& row) {
                return !inMode(row, RequestsMode::Drafts) && !inMode(row, RequestsMode::Confirmed);
            });
            co_return rows;
        }
        case FindPart::Debt:
            co_return co_await FinanceService(session).read("%", true, isoDate(financeStart(today, true)), to);
        case FindPart::Statement: co_return co_await FinanceService(session).read("%", false, from, to);
    }
    co_return std::vector<Row>{};
}

FindData::FindData(Session session, Fetch fetch) : session_(std::move(session)), fetch_(std::move(fetch)) {
    // Asks with session_, since the parameter has been moved from by now. A skipped part stays
    // skipped: need() starts idle parts, refresh() passes it over and retry() wants a failed one.
    const bool finance = FinanceService(session_).allowed();
    for (FindPart part : kParts)
        if (financePart(part) && !finance) phases_[std::size_t(part)] = FindPhase::Skipped;
}

// A read still waiting for the service sees its token ended and returns without touching this
// object.
FindData::~FindData() { liveness_.end(); }

// Cheap to call on each opening: parts that are pending, ready or failed are left alone. A failed
// part waits for retry() or refresh().
void FindData::need() {
    for (FindPart part : kParts)
        if (phase(part) == FindPhase::Idle) start(part);
}

// Starts pending parts again too; the newer ticket makes the earlier read's answer stale.
void FindData::refresh() {
    for (FindPart part : kParts)
        if (phase(part) != FindPhase::Skipped) start(part);
}

void FindData::retry(FindPart part) {
    // A second click on the same button finds the part pending and starts nothing.
    if (phase(part) == FindPhase::Failed) start(part);
}

bool FindData::loading() const {
    return std::ranges::any_of(phases_, [](FindPhase p) { return p == FindPhase::Pending; });
}

void FindData::start(FindPart part) {
    // Set before the read is launched: a read that finished without waiting would otherwise have
    // its result overwritten by Pending. Listeners to the signal also see the part as loading
    // already.
    phases_[std::size_t(part)] = FindPhase::Pending;
    changed_.emit();
    detach(read(part, generations_[std::size_t(part)].next(), liveness_.token()));
}

// The ticket and the token come by value, because the coroutine can outlast the call that started
// it and even the object. An empty optional at the end stands for a failed read.
Task<void> FindData::read(FindPart part, Generation::Ticket ticket, LiveToken alive) {
    std::optional<std::vector<Row>> rows;
    try {
        rows = co_await fetch_(session_, part, today());
    } catch (const ServiceError&) {
        // The box names the part that failed and offers to read it again.
    } catch (...) {
        programFault("find data");
    }
    // Nothing of this object may be touched after the wait until the token has been tested. A
    // stale ticket means a later start() owns the phase now, so this answer is dropped whether it
    // succeeded or not.
    if (!alive || !ticket.current()) co_return;
    const std::size_t p = std::size_t(part);
    phases_[p] = rows ? FindPhase::Ready : FindPhase::Failed;
    // A failed read again keeps what the part had: still searchable.
    if (rows) {
        // Rows and index are replaced before the signal goes out, since the box searches the index
        // in its handler.
        rows_[p] = std::move(*rows);
        rebuild();
    }
    changed_.emit();
}

void FindData::rebuild() {
    // Any arriving part rebuilds the index from the rows of all four, so entry numbers from an
    // earlier search no longer hold. The box replaces its own by searching again on the changed
    // signal.
    index_.clear();
    index_.add(FindKind::Transport, rows_[std::size_t(FindPart::History)]);
    index_.add(FindKind::Request, rows_[std::size_t(FindPart::Requests)]);
    // The outstanding documents first: a document both list is found once.
    index_.add(FindKind::Document, rows_[std::size_t(FindPart::Debt)]);
    index_.add(FindKind::Document, rows_[std::size_t(FindPart::Statement)]);
}

// ---------------------------------------------------------------- FindBox

FindBox::FindBox(PageStack& over, Session session, FindDestinations to, FindData::Fetch fetch)
    : over_(over),
      to_(std::move(to)),
      lingua_(sessionLingua(session)),
      data_(std::make_unique<FindData>(std::move(session), std::move(fetch))) {
    // build() comes first: it sizes slots_ and fills the panel that applyTexts() then labels.
    // lingua_ must stay declared ahead of data_, because members are initialised in declaration
    // order and data_ moves the session away.
    build();
    applyTexts();
    changed_ = data_->signal_changed().connect([this] {
        showStatus();
        search();
    });
    // A panel of the window's overlay outlives its frame being hidden (a
    // full screen page, sign-out): it closes with the frame, leaving the
    // focus to what is shown next.
    unmapped_ = over_.signal_unmap().connect([this] {
        if (!open_) return;
        leaving_ = true;
        close();
    });
}

FindBox::~FindBox() {
    // The connections and the layer's function hold this pointer while the page stack and the
    // overlay may live on, so they are cut before the members go.
    changed_.disconnect();
    unmapped_.disconnect();
    if (layer_) over_.removeLayer(layer_);
    grab(false);
    active_.disconnect();
    placing_.disconnect();
    // The host may have gone first, taking its children away.
    if (auto* parent = dynamic_cast<Gtk::Container*>(panel_.get_parent())) parent->remove(panel_);
}

// GTK asks the panel to move the focus for Tab and the arrow keys; false would let it leave for
// the page underneath.
bool FindBox::Panel::on_focus(Gtk::DirectionType direction) {
    if (Gtk::Box::on_focus(direction)) return true;
    // A hidden panel must not hold on to the focus, so here it may leave.
    if (!get_visible()) return false;
    // Past the last (or first) control: round again from the other end.
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // A container resumes its focus search from the child it remembers. Clearing that memory from
    // the focused control's parent up to the panel makes the second call begin at the first
    // control, or at the last when going backwards.
    for (Gtk::Widget* w = window && window->get_focus() ? window->get_focus()->get_parent() : nullptr;
         w && w != this; w = w->get_parent())
        if (auto* container = dynamic_cast<Gtk::Container*>(w)) gtk_container_set_focus_child(container->gobj(), nullptr);
    gtk_container_set_focus_child(GTK_CONTAINER(gobj()), nullptr);
    return Gtk::Box::on_focus(direction);
}

bool FindBox::place(Gtk::Widget* child, Gdk::Rectangle& where) {
    // The overlay asks this for its other children as well; false leaves those to its default
    // placing.
    if (child != &panel_ || !host_) return false;
    int x = 0, y = 0;
    if (!over_.translate_coordinates(*host_, 0, 0, x, y)) return false;
    // Centred over the top of the frame, as wide as fits up to 640.
    const int width = std::clamp(over_.get_allocated_width() - 32, 280, 640);
    int minimum = 0, natural = 0;
    // The height is asked for the width just chosen, as wrapped text grows when narrow. A frame
    // 1000 wide gives 968, cut to 640 and placed 180 in from its left edge; one 300 wide gives
    // 268, raised to 280.
    panel_.get_preferred_height_for_width(width, minimum, natural);
    const int top = y + 20;
    // Leaves 8 pixels below the panel. In a host 600 high with the frame at its top, top is 20 and
    // room 572, so a natural height of 700 becomes 572. The minimum wins when the room is smaller
    // still.
    const int room = host_->get_allocated_height() - top - 8;
    where = Gdk::Rectangle(x + (over_.get_allocated_width() - width) / 2, top, width,
                           std::max(minimum, std::min(natural, room)));
    return true;
}

// The panel holds the window's grab from opening on, let go while the
// window is not the active one (another window of the application stays
// usable) and taken again when it is.
void FindBox::grab(bool on) {
    // close(), the destructor and the window's active signal may all ask for the same state; this
    // check keeps each gtk_grab_add matched by one gtk_grab_remove.
    if (on == grabbed_) return;
    grabbed_ = on;
    if (on) gtk_grab_add(GTK_WIDGET(panel_.gobj()));
    else gtk_grab_remove(GTK_WIDGET(panel_.gobj()));
}

bool FindBox::onPress(GdkEventButton* event) {
    // The panel holds the window's grab while open: a press anywhere else
    // comes here, closes the box and goes no further.
    GtkWidget* target = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event));
    GtkWidget* card = GTK_WIDGET(column_.gobj());
    // False passes the press on to the control it was meant for.
    if (target && (target == card || gtk_widget_is_ancestor(target, card))) return false;
    // A press on the card's blank space or on a label comes from the window
    // the card is drawn in: where it fell tells.
    auto window = column_.get_window();
    if (event->window && window) {
        int ex = 0, ey = 0, cx = 0, cy = 0;
        gdk_window_get_origin(event->window, &ex, &ey);
        window->get_origin(cx, cy);
        const Gtk::Allocation at = column_.get_allocation();
        // Both points are brought to screen coordinates and then made relative to the column.
        // Event window at (100, 50), press at (30, 20), column window at (90, 40) and allocation
        // at (12, 12) give x = 130 - 90 - 12 = 28 and y = 70 - 40 - 12 = 18. The allocation is
        // subtracted because a box draws in its parent's window.
        const int x = ex + int(event->x) - cx - at.get_x(), y = ey + int(event->y) - cy - at.get_y();
        // The margin lies outside the allocation but still belongs to the card, so with 12 all
        // round an x of -12 counts as inside.
        const int m = column_.get_margin_top();
        if (x >= -m && y >= -m && x < at.get_width() + m && y < at.get_height() + m) return false;
    }
    close();
    return true;
}

void FindBox::build() {
    panel_.get_style_context()->add_class("carrimo-find");
    // Keeps a show_all() on the window from bringing up a closed box; open() shows the panel
    // itself.
    panel_.set_no_show_all(true);
    panel_.add_events(Gdk::BUTTON_PRESS_MASK);
    // The false connects ahead of the default handler, here and for the key handlers below, so a
    // handled event stops there.
    panel_.signal_button_press_event().connect(sigc::mem_fun(*this, &FindBox::onPress), false);
    setIdentity(panel_, "find-panel");

    column_.set_margin_start(12);
    column_.set_margin_end(12);
    column_.set_margin_top(12);
    column_.set_margin_bottom(12);

    setIdentity(field_, "find-box");
    setEntryIcon(field_, "system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    field_.set_activates_default(false);
    field_.signal_changed().connect([this] { search(); });
    // Enter opens the first result; with none listed activate() returns at its range check.
    field_.signal_activate().connect([this] { activate(0); });
    field_.signal_key_press_event().connect(sigc::mem_fun(*this, &FindBox::onFieldKey), false);
    column_.pack_start(field_, Gtk::PACK_SHRINK);

    setIdentity(progress_, "find-progress");
    progress_.pack_start(spinner_, Gtk::PACK_SHRINK);
    progressText_.set_xalign(0);
    progressText_.set_line_wrap(true);
    progress_.pack_start(progressText_, Gtk::PACK_EXPAND_WIDGET);
    progress_.set_no_show_all(true);
    column_.pack_start(progress_, Gtk::PACK_SHRINK);
    errors_.set_no_show_all(true);
    column_.pack_start(errors_, Gtk::PACK_SHRINK);

    none_.set_xalign(0);
    none_.get_style_context()->add_class("carrimo-muted");
    setIdentity(none_, "find-none");
    // Left out of show_all() below, because search() decides when this line is visible.
    none_.set_no_show_all(true);
    column_.pack_start(none_, Gtk::PACK_SHRINK);

    setIdentity(results_, "find-results");
    results_.signal_opened().connect([this](std::size_t position) { activate(position); });
    results_.signal_key_press_event().connect(sigc::mem_fun(*this, &FindBox::onListKey), false);
    // Up on the first result goes back to the field.
    results_.signal_left_top().connect([this] { field_.grab_focus_without_selecting(); });
    // Room for kShown results of each kind, the same limit search() gives the index. fill() writes
    // by position and does not grow the vector.
    slots_.resize(kShown * kFindKinds);

    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // The list takes the height its results need up to 420 pixels and scrolls beyond that.
    scroller_.set_propagate_natural_height(true);
    scroller_.set_max_content_height(420);
    scroller_.add(results_);
    column_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    column_.show_all();
    panel_.pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
}

void FindBox::applyTexts() {
    const FindTexts texts(lingua_);
    field_.set_placeholder_text(texts["box"]);
    field_.get_accessible()->set_name(texts["field"]);
    results_.get_accessible()->set_name(texts["results"]);
    progressText_.set_text(texts["loading"]);
    none_.set_text(texts["none"]);
    // The error lines carry translated texts, so they are made anew here, and the headings follow.
    showStatus();
    placeHeadings();
}

void FindBox::setLingua(std::string lingua) {
    if (lingua == lingua_) return;
    lingua_ = std::move(lingua);
    applyTexts();
    // Listed results hold translated field names and spoken texts too, which only filling them
    // again replaces.
    search();
}

void FindBox::open(const std::string& text) {
    // Looked up at the first opening, when the frame has to be in its window, and kept from then
    // on. The nearest overlay above the frame is taken.
    if (!host_) {
        for (Gtk::Widget* w = over_.get_parent(); w && !host_; w = w->get_parent())
            host_ = dynamic_cast<Gtk::Overlay*>(w);
        // Only a frame outside the window's root overlay has none.
        if (!host_) return;
        host_->add_overlay(panel_);
        placing_ = host_->signal_get_child_position().connect(sigc::mem_fun(*this, &FindBox::place), false);
    }
    // Opening an open box skips to the text and focus below, so no second layer or grab is added.
    if (!open_) {
        // Has to come before the field takes the focus, or closing would return the focus to the
        // box itself.
        opener_.rememberFocusOf(over_);
        open_ = true;
        leaving_ = false;
        // Escape and the platform back action close the box before any page.
        layer_ = over_.addLayer([this] {
            if (!open_) return false;
            close();
            return true;
        });
        panel_.show();
        auto* window = dynamic_cast<Gtk::Window*>(over_.get_toplevel());
        grab(true);
        active_.disconnect();
        if (window)
            active_ = window->property_is_active().signal_changed().connect(
                [this, window] { grab(open_ && window->is_active()); });
    }
    data_->need();
    // Text handed over replaces the query, and the cursor goes to its end with nothing selected:
    // after "b" from the top bar the next letter makes "bo" rather than replacing it.
    if (!text.empty()) {
        field_.set_text(text);
        field_.grab_focus_without_selecting();
        field_.set_position(-1);
    } else {
        // A plain focus grab selects the previous query, so typing starts a new one.
        field_.grab_focus();
    }
}

void FindBox::close() {
    if (!open_) return;
    // Cut first, so that a change of the active window cannot take the grab again while the panel
    // is going away.
    active_.disconnect();
    grab(false);
    panel_.hide();
    onClosed();
}

void FindBox::onClosed() {
    if (!open_) return;
    // Cleared before the layer is removed, so a call back into the box finds it closed. On Escape
    // this runs inside the layer's own function, which removeLayer() therefore has to allow.
    open_ = false;
    if (layer_) over_.removeLayer(layer_);
    layer_ = 0;
    // When a result was opened or the frame was hidden, the focus belongs to what comes next;
    // otherwise it returns to where it was before opening.
    if (leaving_) opener_.forget();
    else opener_.restore();
}

bool FindBox::key(GdkEventKey* e) {
    // The mask drops Caps Lock and Num Lock, so F5 and Ctrl+K work with either on; lowering the
    // key value does the same for a capital K.
    const auto mods = e->state & gtk_accelerator_get_default_mod_mask();
    if (mods == 0 && e->keyval == GDK_KEY_F5) {
        data_->refresh();
        return true;
    }
    if (mods == GDK_CONTROL_MASK && gdk_keyval_to_lower(e->keyval) == GDK_KEY_k) {
        field_.grab_focus();
        return true;
    }
    return false;
}

bool FindBox::onFieldKey(GdkEventKey* e) {
    // With an empty list the key stays with the entry.
    if ((e->keyval == GDK_KEY_Down || e->keyval == GDK_KEY_KP_Down) && results_.size() > 0) {
        results_.setCursor(0);
        results_.grab_focus();
        return true;
    }
    return false;
}

bool FindBox::onListKey(GdkEventKey* e) {
    const auto mods = e->state & gtk_accelerator_get_default_mod_mask();
    // Ctrl and Alt combinations are left for the shortcuts.
    if (mods & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
    // Typing on a result goes on typing in the field.
    const gunichar c = gdk_keyval_to_unicode(e->keyval);
    // Space is printable, so it goes to the field instead of acting on the result; arrows and
    // Enter fail this test and stay with the list.
    if ((c && g_unichar_isprint(c)) || e->keyval == GDK_KEY_BackSpace) {
        field_.grab_focus_without_selecting();
        field_.set_position(-1);
        // The same event is handed to the field, so the key that moved the focus is typed as well.
        return field_.event(reinterpret_cast<GdkEvent*>(e));
    }
    return false;
}

std::vector<std::pair<FindKind, std::size_t>> FindBox::shown() const {
    std::vector<std::pair<FindKind, std::size_t>> out;
    // search() packs used slots from the front, so an index in this vector equals the position in
    // the result list.
    for (const Slot& slot : slots_)
        if (slot.used) out.emplace_back(slot.kind, slot.entry);
    return out;
}

void FindBox::activate(std::size_t position) {
    const auto results = shown();
    if (position >= results.size()) return;
    const auto [kind, entry] = results[position];
    // A copy: closing and opening may search again and rebuild the index.
    const Row row = data_->index().row(entry);
    // Closing comes before the destination is called: grab and layer are gone by the time another
    // page opens, and leaving_ keeps the old focus from being restored over it.
    leaving_ = true;
    close();
    switch (kind) {
        case FindKind::Transport:
            if (to_.transport) to_.transport(row);
            break;
        case FindKind::Request:
            // Requests have two destinations by state. An unset destination is skipped, though the
            // box has closed by then.
            if (isDraft(row)) {
                if (to_.draft) to_.draft(row);
            } else if (to_.confirmed) {
                to_.confirmed(row);
            }
            break;
        case FindKind::Document:
            if (to_.document) to_.document(row);
            break;
    }
}

// Writes one hit into its slot and list item: the visible text, the byte ranges to mark in it and
// the sentence read aloud. The offsets are counted while the text is put together, so a change to
// a separator must change them too.
void FindBox::fill(std::size_t at, FindKind kind, const FindHit& hit) {
    const FindIndex& index = data_->index();
    const FindTexts texts(lingua_);
    const Row& row = index.row(hit.entry);
    const std::string number(index.number(hit.entry));
    const bool byNumber = hit.field == FindField::Number;
    // A match in what the first line shows is highlighted there: a document's
    // description, a transport's or request's city.
    const std::string context = contextOf(kind, row);
    // The byte offset within the context of the text that matched; empty when the match is in the
    // number or in a field the first line does not show.
    std::optional<std::size_t> inContext;
    if (kind == FindKind::Document && hit.field == FindField::Description) inContext = 0;
    if (kind != FindKind::Document && !context.empty()) {
        const std::string_view from = row.view("Cidade_Origem"), to = row.view("Cidade_Destino");
        // Compares addresses, not letters: the hit's text is a view into the row itself, which
        // tells origin from destination even when both name the same city. A copied string would
        // match neither.
        if (hit.text.data() == from.data() && !from.empty()) inContext = 0;
        if (hit.text.data() == to.data() && !to.empty()) inContext = context.size() - to.size();
    }
    Slot& slot = slots_[at];
    slot.kind = kind;
    slot.entry = hit.entry;
    slot.used = true;
    // A match elsewhere is shown with the field it was found in.
    const bool other = !byNumber && !inContext;
    std::string name, text;
    if (other) {
        name = texts.lookup(fieldKey(hit.field));
        text = std::string(hit.text);
    }
    // One or two lines: the number and the places or description, and on a
    // second line the field that matched, when it is another.
    std::string shown = number;
    // The 3 stands for the three spaces put in front of the context on the next line.
    const std::size_t contextAt = context.empty() ? shown.size() : shown.size() + 3;
    if (!context.empty()) shown += "   " + context;
    std::size_t nameAt = 0, textAt = 0;
    if (other) {
        // For number "123" without context the name starts at byte 4; a name of 5 bytes and its
        // two spaces put the matched text at 11, so a hit starting at 2 is marked from 13.
        shown += "\n";
        nameAt = shown.size();
        shown += name + "  ";
        textAt = shown.size();
        shown += text;
    }
    std::size_t start = 0;
    // The number opens the text, so its offset holds as it is. For "123   Porto → Lyon" a hit on
    // Lyon gives 6 + 10 + 0 = 16, the arrow being three bytes in UTF-8.
    if (byNumber) start = hit.start;
    else if (inContext) start = contextAt + *inContext + hit.start;
    else start = textAt + hit.start;
    const FindResultList::Marks marks{start, hit.length, other ? nameAt : 0, other ? textAt - nameAt : 0};
    // Read out as one line: kind, number, and what matched.
    std::string spoken = texts.lookup(findKindWord(kind)) + " " + number;
    if (!context.empty()) spoken += ", " + context;
    if (other) spoken += ", " + name + ": " + text;
    results_.setItem(at, kind, "find-result-" + std::string(findKindWord(kind)) + "-" + number, shown, marks, spoken);
}

// Runs on each change of the field, of the data and of the language, and refills the slots from
// the front.
void FindBox::search() {
    const std::string query = field_.get_text();
    const FindResults found = data_->index().search(query, kShown);
    std::size_t s = 0;
    for (std::size_t k = 0; k < kFindKinds; ++k) {
        totals_[k] = found.total[k];
        // s runs on across the kinds: three transports, no requests and two documents take slots 0
        // to 4. The casts need the FindKind values to run from 0 in the order of these arrays.
        for (const FindHit& hit : found.hits[k]) fill(s++, FindKind(k), hit);
    }
    // Clearing the flag is enough; kind and entry of an unused slot are not read as a result.
    for (std::size_t rest = s; rest < slots_.size(); ++rest) slots_[rest].used = false;
    // The focused result gone: the focus goes back to the field.
    const bool focusLost = results_.has_focus() && results_.cursor() >= int(s);
    placeHeadings();
    // "None" waits until the reads have ended, since hits may still arrive, and stays away when
    // the query leaves no needle to look for.
    none_.set_visible(s == 0 && !query.empty() && !findNeedle(query).empty() && !data_->loading());
    scroller_.set_visible(s > 0);
    // A search can also run while the box is closed, when a read ends, and must not pull the focus
    // then.
    if (focusLost && open_) field_.grab_focus_without_selecting();
}

void FindBox::placeHeadings() {
    const FindTexts texts(lingua_);
    std::array<std::size_t, kFindKinds> shown{};
    std::size_t count = 0;
    for (const Slot& slot : slots_) {
        // The flag adds 0 or 1, so an unused slot with an old kind counts for nothing.
        shown[std::size_t(slot.kind)] += slot.used;
        count += slot.used;
    }
    for (std::size_t k = 0; k < kFindKinds; ++k) {
        std::string text = texts.lookup(groupKey(FindKind(k)));
        // The count appears when a kind has more matches than are listed, for example 5 shown of
        // 12.
        if (totals_[k] > shown[k]) text += " · " + texts.count(shown[k], totals_[k]);
        results_.setHeading(FindKind(k), text);
    }
    // Comes last, once items and headings are set, and tells the list how many of its items count.
    results_.commit(count);
}

void FindBox::showStatus() {
    const FindTexts texts(lingua_);
    const bool loading = data_->loading();
    progress_.set_visible(loading);
    if (loading) spinner_.start();
    else spinner_.stop();
    spinner_.set_visible(loading);
    // Freed later: a retry button may have started this.
    for (auto& line : errorLines_) {
        // The line leaves its container before its ownership passes to retired_, and clear() then
        // drops the emptied pointers.
        errors_.remove(*line);
        retired_.add(std::move(line));
    }
    errorLines_.clear();
    bool failed = false;
    for (FindPart part : kParts) {
        if (data_->phase(part) != FindPhase::Failed) continue;
        failed = true;
        const std::string word(findPartWord(part));
        // errorLines_ owns the row, while the label and button made below belong to the row and go
        // with it.
        auto* line = errorLines_.emplace_back(std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8)).get();
        setIdentity(*line, "find-error-" + word);
        auto* message = Gtk::make_managed<Gtk::Label>(texts.lookup(errorKey(part)));
        message->set_xalign(0);
        message->set_line_wrap(true);
        message->get_style_context()->add_class("carrimo-error");
        line->pack_start(*message, Gtk::PACK_EXPAND_WIDGET);
        auto* retry = Gtk::make_managed<Gtk::Button>(texts["retry"]);
        setIdentity(*retry, "find-retry-" + word);
        // The click runs through retry() and start() to the changed signal and so back into this
        // method while the button is still emitting.
        retry->signal_clicked().connect([this, part] { data_->retry(part); });
        line->pack_end(*retry, Gtk::PACK_SHRINK);
        line->show_all();
        errors_.pack_start(*line, Gtk::PACK_SHRINK);
    }
    errors_.set_visible(failed);
}

// ---------------------------------------------------------------- the top bar's trigger

std::unique_ptr<Gtk::Widget> makeFindTrigger(bool wide, const std::string& lingua,
                                             std::function<void(std::string)> open) {
    const FindTexts texts(lingua);
    if (!wide) {
        auto button = std::make_unique<Gtk::Button>();
        button->set_relief(Gtk::RELIEF_NONE);
        button->get_style_context()->add_class("carrimo-icon-button");
        setButtonIcon(*button, "system-search-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
        nameIconButton(*button, texts["open"]);
        setIdentity(*button, "find-open");
        button->signal_clicked().connect([open] { open({}); });
        return button;
    }
    // A field: what is typed into it goes on in the box.
    auto field = std::make_unique<Gtk::Entry>();
    field->set_placeholder_text(texts["open"]);
    field->get_accessible()->set_name(texts["field"]);
    field->set_tooltip_text(texts["open"]);
    setEntryIcon(*field, "system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    field->set_width_chars(28);
    field->set_valign(Gtk::ALIGN_CENTER);
    field->set_margin_start(8);
    field->set_margin_end(4);
    setIdentity(*field, "find-field");
    // Clearing the entry emits the signal again, and that inner call ends at the empty check. The
    // text is copied out and the entry cleared before opening, so the entry is empty for its next
    // use. The raw pointer is good because the handler lives on the entry itself.
    field->signal_changed().connect([field = field.get(), open] {
        const std::string text = field->get_text();
        if (text.empty()) return;
        field->set_text("");
        open(text);
    });
    field->signal_activate().connect([open] { open({}); });
    // A click opens the box on release, without a query; returning false lets the entry finish its
    // own handling of the button.
    field->signal_button_release_event().connect(
        [open](GdkEventButton*) {
            open({});
            return false;
        },
        false);
    return field;
}

}  // namespace carrimo
