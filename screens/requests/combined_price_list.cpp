/*
 * Shows the customer's combined prices under a filter bar and hands the chosen one to a callback.
 * A finished load reaches content(), which puts the prices into state_ and builds the widgets.
 * After that, a change of a filter or of the search goes into state_ first and then through
 * refreshResults(), which works out the shown positions and gives them to the list. Table cells,
 * cards, choose() and the CSV columns all address a price by its position in state_.prices(). The
 * raw widget pointers belong to the current content and are reset each time it is rebuilt.
 */
#include "screens/requests/combined_price_list.h"

#include <algorithm>

#include "screens/kit/reading_order.h"
#include "screens/kit/country_label.h"
#include "screens/kit/identity.h"
#include "screens/kit/icons.h"
#include "screens/kit/theme.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "screens/kit/states.h"
#include "screens/kit/width_watch.h"
#include "services/csv_export.h"
#include "texts/request_texts.h"

namespace carrimo {

namespace {

// The drop-downs are built and refilled in this order. Each value is also an index into choices_,
// which has three slots, so a further field needs a larger array and a place in arrangeFilters().
constexpr CombinedField kFields[] = {CombinedField::Origin, CombinedField::Destination, CombinedField::Cargo};

// The key serves twice: to look up the field's label and as the end of its widget identity, so
// Origin gives the text "origin" and the identity "combined-origin". Cargo leaves the switch and
// shares the final return.
const char* fieldKey(CombinedField field) {
    switch (field) {
        case CombinedField::Origin: return "origin";
        case CombinedField::Destination: return "destination";
        case CombinedField::Cargo: break;
    }
    return "cargo";
}

// The label is managed, so the container it is packed into owns it. Wrapping may break inside a
// word, which keeps one long name from widening a narrow card.
Gtk::Label& smallLabel(const Glib::ustring& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    return *label;
}

}  // namespace

// The three functions given to body_ run later and capture this. The error and retry texts are
// looked up at each call, so they follow the language in use at that moment.
CombinedPriceList::CombinedPriceList(Session session, std::function<void(const CombinedPrice&)> onChoose)
    : ScreenBase(std::move(session)),
      onChoose_(std::move(onChoose)),
      body_(
          *this, "combined", [this](const CombinedRead& read) { return content(read); },
          [this] { return RequestTexts(lingua())["readError"]; },
          [this] { return RequestTexts(lingua())["retry"]; }) {
    setIdentity(*this, "combined-list");
    hideTopBar();
    // Set before the first load starts, so a failure of that load already has this look.
    body_.setErrorLook({.icon = "cloud-off-symbolic",
                        .retry = ErrorLook::Retry::Outlined,
                        .retryIcon = "view-refresh-symbolic"});
    reload();
}

CombinedPriceList::~CombinedPriceList() = default;

// The session is copied into the lambda, so the running read does not depend on this screen for
// it. The captures live in the lambda object and not in the coroutine, so the lambda has to last
// as long as the task. state_ is left alone here: the filters stay, and content() replaces the
// prices when the new ones arrive.
void CombinedPriceList::reload() {
    body_.load([session = session()]() -> Task<CombinedRead> { co_return co_await TransportService::combinedRead(session); });
}

void CombinedPriceList::sessionChanged(bool otherLanguage) {
    if (otherLanguage) {
        // Cargo types come back in the new language; the places and the search stay.
        state_.languageChanged();
        reload();
    } else {
        // The language is the same, so the prices are not asked for again here.
        body_.show();
    }
}

// Builds the whole page for one read and gives its ownership to the caller. The prices go into
// state_ first, because fillChoice(), columns() and refreshResults() read them from there.
std::unique_ptr<Gtk::Widget> CombinedPriceList::content(const CombinedRead& read) {
    RequestTexts texts(lingua());
    state_.setPrices(read.prices);
    // Runs parallel to the prices: amounts_[r] is the exact amount of prices()[r]. The two must be
    // replaced together, or the CSV would pair a price with another row's amount.
    amounts_ = read.amounts;
    // The old widgets go with the old content. Resetting the pointers before the check for an
    // empty read means that the empty page leaves none of them pointing at freed widgets, and
    // refreshResults() then returns at once.
    for (auto*& choice : choices_) choice = nullptr;
    search_ = nullptr;
    count_ = nullptr;
    filters_ = nullptr;
    list_ = nullptr;
    if (read.prices.empty()) {
        auto empty = std::make_unique<EmptyState>(texts["empty"]);
        setIdentity(*empty, "combined-empty");
        return empty;
    }

    auto body = std::make_unique<WidthWatch>(Gtk::ORIENTATION_VERTICAL, 12);
    setIdentity(*body, "combined-body");
    body->set_margin_top(16);
    body->set_margin_bottom(8);

    // The filter bar.
    filters_ = Gtk::make_managed<Gtk::Grid>();
    filters_->set_column_spacing(12);
    filters_->set_row_spacing(12);
    // Equal columns: the four parts take a quarter of the width each in one row, or half each in
    // two rows.
    filters_->set_column_homogeneous(true);
    filters_->get_style_context()->add_class("carrimo-filter-panel");
    filters_->set_margin_start(16);
    filters_->set_margin_end(16);
    for (CombinedField field : kFields) {
        auto* choice = Gtk::make_managed<LabelledChoice>();
        choice->setLabel(texts.lookup(fieldKey(field)));
        styleFieldLabel(choice->label(), theme::MutedText);
        choice->set_spacing(4);
        setIdentity(choice->choice(), std::string("combined-") + fieldKey(field));
        // Long cargo names are cut short rather than widening the whole bar.
        for (Gtk::CellRenderer* cell : choice->choice().get_cells()) {
            cell->set_property("ellipsize", Pango::ELLIPSIZE_END);
            cell->set_property("width-chars", 8);
        }
        choice->choice().signal_changed().connect([this, field] { choiceChanged(field); });
        // Stored before fillChoice(), which finds the widget through this slot and returns without
        // filling it when the slot is null.
        choices_[std::size_t(field)] = choice;
        fillChoice(field);
    }
    search_ = Gtk::make_managed<LabelledField>();
    search_->setLabel(texts["search"]);
    Gtk::Entry& entry = search_->entry();
    setIdentity(entry, "combined-search");
    entry.set_placeholder_text(texts["search"]);
    entry.set_width_chars(8);
    setEntryIcon(entry, "system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    // Put back before the changed signal is connected, so restoring the search after a reload does
    // not count as typing.
    entry.set_text(state_.filter().search);
    auto* refresh = Gtk::make_managed<Gtk::Button>();
    setButtonIcon(*refresh, "view-refresh-symbolic", Gtk::ICON_SIZE_BUTTON);
    refresh->set_relief(Gtk::RELIEF_NONE);
    refresh->get_style_context()->add_class("carrimo-icon-button");
    nameIconButton(*refresh, texts["refresh"]);
    setIdentity(*refresh, "combined-refresh");
    refresh->signal_clicked().connect([this] { reload(); });
    search_->setTrailing(*refresh);
    entry.signal_changed().connect([this] { searchChanged(); });
    // Gives the four parts their first places, two to a row. It has to come after the search field
    // is made, since all four pointers are used there.
    arrangeFilters(false);
    body->pack_start(*filters_, Gtk::PACK_SHRINK);

    // The count line.
    auto* countRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    countRow->set_margin_start(16);
    countRow->set_margin_end(16);
    count_ = Gtk::make_managed<Gtk::Label>();
    count_->set_xalign(0);
    count_->set_line_wrap(true);
    count_->get_style_context()->add_class("carrimo-muted");
    setIdentity(*count_, "combined-count");
    count_->get_style_context()->add_class("carrimo-on-white");
    count_->set_halign(Gtk::ALIGN_START);
    countRow->pack_start(*count_, Gtk::PACK_EXPAND_WIDGET);
    auto* clear = Gtk::make_managed<Gtk::Button>(texts["clear"]);
    clear->get_style_context()->add_class("carrimo-text");
    setIdentity(*clear, "combined-clear");
    // The drop-downs are refilled with filling_ set, so resetting them does not run
    // choiceChanged() three times. The results are refreshed once, at the end.
    clear->signal_clicked().connect([this] {
        state_.clear();
        for (CombinedField field : kFields) fillChoice(field);
        refreshResults();
    });
    countRow->pack_start(*clear, Gtk::PACK_SHRINK);
    body->pack_start(*countRow, Gtk::PACK_SHRINK);

    // The results: the table, the cards or the no-results message.
    list_ = Gtk::make_managed<ResponsiveList>(ResponsiveList::Parts{
        .key = "combined",
        .tableFrom = kTableFrom,
        .columns = columns(),
        .card = [this](std::size_t r) -> Gtk::Widget& { return makeCard(r); },
        .emptyText = std::string(texts["noResults"]),
        .emptyKey = "combined-no-results",
        .cardsBoxKey = "combined-results",
        .cardSpacing = 4,
        .cardsPerStep = kCardPage,
        .tableMade =
            [this](DataTable& table) {
                // Activating a row does the same as pressing its button: both end in choose().
                table.onActivate([this](std::size_t r) { choose(r); });
                table.set_margin_start(16);
                table.set_margin_end(16);
            },
        .cardsMade =
            [](Gtk::Box& cards) {
                cards.set_margin_start(16);
                cards.set_margin_end(16);
                cards.set_margin_bottom(8);
            }});
    body->pack_start(*list_, Gtk::PACK_EXPAND_WIDGET);

    // A table until the width tells otherwise.
    list_->assumeTable(true);
    refreshResults();
    // One pixel above the table's limit: at 650 the results are already a table while the filters
    // still stand in two rows, and from 651 the filters share one row.
    body->onWidthAtLeast(kTableFrom + 1, [this](bool oneRow) { arrangeFilters(oneRow); });
    body->show_all();
    return body;
}

// The table's columns: cells read from the prices as they are drawn.
std::vector<TableColumn> CombinedPriceList::columns() {
    RequestTexts texts(lingua());
    std::vector<TableColumn> columns;
    // Here and in the columns below, r is a position in state_.prices(), not a row on the screen.
    // With shown_ = {0, 4}, the second row asks for price 4. The functions capture this and read
    // the state when called, so they must not outlive the screen.
    columns.push_back({.title = "#", .text = [this](std::size_t r) { return "#" + state_.prices()[r].number; },
                       .width = 90});
    columns.push_back({.title = texts["origin"],
                       .kind = CellKind::Place,
                       .text = [this](std::size_t r) { return state_.prices()[r].originCity; },
                       .detail = [this](std::size_t r) { return state_.prices()[r].originName; },
                       .country = [this](std::size_t r) { return state_.prices()[r].originCountry; },
                       .boldDetail = true,
                       .width = 190,
                       .expand = true});
    columns.push_back({.title = texts["destination"],
                       .kind = CellKind::Place,
                       .text = [this](std::size_t r) { return state_.prices()[r].destinationCity; },
                       .detail = [this](std::size_t r) { return state_.prices()[r].destinationName; },
                       .country = [this](std::size_t r) { return state_.prices()[r].destinationCountry; },
                       .boldDetail = true,
                       .width = 190,
                       .expand = true});
    columns.push_back({.title = texts["cargo"],
                       .text = [this](std::size_t r) { return state_.prices()[r].cargoType; },
                       .width = 170,
                       .expand = true});
    // This is the display text. The exact amounts in amounts_ go to the CSV instead.
    columns.push_back({.title = texts["price"],
                       .kind = CellKind::Money,
                       .text = [this](std::size_t r) { return state_.prices()[r].price; },
                       .bold = true,
                       .width = 120});
    // Copied into the functions below, because texts is gone once columns() returns.
    const std::string chooseText(texts["choose"]);
    // The buttons' column has no title on screen; a screen reader names its heading by the buttons.
    columns.push_back({.title = "",
                       .heading = chooseText,
                       .kind = CellKind::Button,
                       .text = [chooseText](std::size_t) { return chooseText; },
                       .onPress = [this](std::size_t r) { choose(r); },
                       .width = 140,
                       .identity = [this](std::size_t r) { return "combined-choose-" + state_.prices()[r].number; }});
    return columns;
}

// Row 0 is "all" and option i stands at row i + 1. With the options Lisboa and Porto and Porto
// selected, the rows are all, Lisboa, Porto and the active one is 2. Without a selection, row 0
// stays active.
void CombinedPriceList::fillChoice(CombinedField field) {
    LabelledChoice* choice = choices_[std::size_t(field)];
    if (!choice) return;
    // Rebuilt from scratch, so a filter unset from outside shows "all" again.
    filling_ = true;
    auto& combo = choice->choice();
    // Emptying the combo and setting its active row both fire its changed signal. While filling_
    // is set, choiceChanged() ignores them, so a refill is not taken for a choice by the user.
    combo.remove_all();
    combo.append(RequestTexts(lingua())["all"]);
    const auto options = state_.options(field);
    int active = 0;
    const auto& selected = state_.selection(field);
    for (std::size_t i = 0; i < options.size(); ++i) {
        combo.append(options[i]);
        if (selected && *selected == options[i]) active = int(i) + 1;
    }
    combo.set_active(active);
    filling_ = false;
}

// Carries the user's choice into state_, then brings the drop-down and the results in line with
// it.
void CombinedPriceList::choiceChanged(CombinedField field) {
    if (filling_) return;
    auto& combo = choices_[std::size_t(field)]->choice();
    const int active = combo.get_active_row_number();
    FilterValue value;
    // Row 0 ("all") and -1 (no active row) leave the value empty, which means no filter. Otherwise
    // the row's text is the filter value itself, so the rows must show the options unaltered.
    if (active > 0) value = std::string(combo.get_active_text());
    state_.select(field, std::move(value));
    // Rebuilt from state_, so the drop-down shows what the state holds after the change. The guard
    // set inside keeps this from leading back here.
    fillChoice(field);
    refreshResults();
}

// Runs at each edit of the entry, so the results follow the typing.
void CombinedPriceList::searchChanged() {
    if (!search_) return;
    state_.setSearch(search_->entry().get_text());
    refreshResults();
}

// The common end of each filter change: it recomputes shown_, then updates the count line and the
// list from it. printDocument() prints the same positions.
void CombinedPriceList::refreshResults() {
    // count_ is used below without a check of its own. That holds because content() resets it
    // together with list_ and makes it before list_.
    if (!list_ || body_.phase() != LoadPhase::Ready) return;
    // Positions in state_.prices(), not copies of the prices. If prices 3 and 7 of 120 match, this
    // is {3, 7} and the count line is made from 2 and 120.
    shown_ = state_.shown();
    // From the positions just computed: the filters run once per change.
    // An unchanged count leaves the page's layout alone.
    const std::string count =
        RequestTexts(lingua()).count(static_cast<long long>(shown_.size()), static_cast<long long>(state_.prices().size()));
    if (count_->get_text() != count) count_->set_text(count);
    list_->show(state_.prices().size(), shown_);
}

// Moves the existing widgets instead of making new ones, so the typed search and the chosen
// filters survive a change of width.
void CombinedPriceList::arrangeFilters(bool oneRow) {
    if (!filters_) return;
    oneRow_ = oneRow;
    std::vector<Gtk::Widget*> parts = {choices_[0], choices_[1], choices_[2], search_};
    // Held while moved: a managed widget taken out of its container is freed.
    for (auto* part : parts) {
        part->reference();
        // On the first call the parts have no parent yet and there is nothing to take out.
        if (part->get_parent()) filters_->remove(*part);
    }
    std::vector<GridCell> cells;
    // Column first, then row. Two to a row, parts 0 to 3 go to (0,0), (1,0), (0,1) and (1,1); in
    // one row, part i goes to (i,0).
    for (std::size_t i = 0; i < parts.size(); ++i)
        cells.push_back({parts[i], oneRow ? int(i) : int(i % 2), oneRow ? 0 : int(i / 2)});
    attachInReadingOrder(*filters_, std::move(cells));
    // Given back after the grid holds the parts again; any earlier, this could drop the last
    // reference.
    for (auto* part : parts) part->unreference();
    filters_->show_all();
}

// Builds the narrow form of one price. The index is copied into the press handler, while p is read
// during the building alone, so the card keeps no reference into the prices.
Gtk::Widget& CombinedPriceList::makeCard(std::size_t index) {
    const CombinedPrice& p = state_.prices()[index];
    auto* card = Gtk::make_managed<CardButton>([this, index] { choose(index); });
    setIdentity(*card, "combined-row-" + p.number);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    // Always part of the spoken name below, but drawn as a label just when neither country is
    // known.
    std::string route = p.originCity + " \u2192 " + p.destinationCity;
    // One known country is enough for the two labels; the other side then gets an empty country.
    if (!p.originCountry.empty() || !p.destinationCountry.empty()) {
        left->pack_start(*Gtk::make_managed<CountryLabel>(p.originCountry, p.originCity), Gtk::PACK_SHRINK);
        left->pack_start(*Gtk::make_managed<CountryLabel>(p.destinationCountry, p.destinationCity), Gtk::PACK_SHRINK);
    } else {
        auto& cities = smallLabel(route);
        styleLabel(cities, theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
        left->pack_start(cities, Gtk::PACK_SHRINK);
    }
    std::string names;
    if (!p.originName.empty() || !p.destinationName.empty()) {
        // A side without a name shows the dash, so no arrow points at nothing.
        auto side = [](const std::string& name) { return name.empty() ? std::string("\u2014") : name; };
        // With an origin called Norte and no destination name, the line reads "Norte → —". When
        // both are empty, names stays empty and the spoken text leaves it out.
        names = side(p.originName) + " \u2192 " + side(p.destinationName);
        auto& line = smallLabel(names);
        styleLabel(line, theme::BrandNavy, 13, Pango::WEIGHT_NORMAL);
        left->pack_start(line, Gtk::PACK_SHRINK);
    }
    auto& cargo = smallLabel(p.cargoType);
    cargo.get_style_context()->add_class("carrimo-muted");
    left->pack_start(cargo, Gtk::PACK_SHRINK);
    row->pack_start(*left, Gtk::PACK_EXPAND_WIDGET);

    auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    right->set_valign(Gtk::ALIGN_CENTER);
    auto& number = smallLabel("#" + p.number);
    number.set_xalign(1);
    number.get_style_context()->add_class("carrimo-muted");
    number.get_style_context()->add_class("carrimo-small");
    right->pack_start(number, Gtk::PACK_SHRINK);
    auto& price = smallLabel(p.price);
    price.set_xalign(1);
    price.set_line_wrap(false);  // the price stays whole on one line
    styleLabel(price, theme::BrandNavy, 15, Pango::WEIGHT_BOLD);
    keepAmountTogether(price);
    right->pack_start(price, Gtk::PACK_SHRINK);
    row->pack_start(*right, Gtk::PACK_SHRINK);
    auto* chevron = Gtk::make_managed<Gtk::Image>();
    setIcon(*chevron, "go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
    chevron->get_style_context()->add_class("carrimo-chevron");
    chevron->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*chevron, Gtk::PACK_SHRINK);
    card->box().pack_start(*row, Gtk::PACK_SHRINK);

    // A screen reader announces the card as one choice, by what it shows.
    std::string spoken = "#" + p.number + " \u00b7 " + route;
    // Empty parts are skipped together with their separator. Price 12 without names could read
    // "#12 · Porto → Faro · Paletes · 300 €".
    if (!names.empty()) spoken += " \u00b7 " + names;
    if (!p.cargoType.empty()) spoken += " \u00b7 " + p.cargoType;
    if (!p.price.empty()) spoken += " \u00b7 " + p.price;
    if (auto accessible = card->get_accessible()) accessible->set_name(spoken);
    return *card;
}

void CombinedPriceList::choose(std::size_t index) {
    // A position past the loaded prices is ignored.
    if (index >= state_.prices().size()) return;
    // Copied: the host usually replaces this list while handling the choice.
    CombinedPrice price = state_.prices()[index];
    // The callback is copied as well: if it destroys this screen, onChoose_ goes while the call is
    // still running. Nothing of the screen is touched after the call.
    auto onChoose = onChoose_;
    if (onChoose) onChoose(price);
}

// Takes the positions afresh from state_ instead of from shown_, so the file follows the current
// filters even when no results are on the screen.
std::string CombinedPriceList::csv() const {
    RequestTexts texts(lingua());
    // Kept as strings because the name columns combine them: "origin · name" and "destination ·
    // name" stay distinct in the heading row.
    const std::string origin(texts["origin"]), destination(texts["destination"]), name(texts["name"]);
    const auto& prices = state_.prices();
    std::vector<CsvColumn<std::size_t>> columns{
        {"#", [&](std::size_t r) { return CsvCell::borrowedText(prices[r].number); }},
        {origin, [&](std::size_t r) { return CsvCell::borrowedText(prices[r].originCity); }},
        {origin + " \u00b7 " + name, [&](std::size_t r) { return CsvCell::borrowedText(prices[r].originName); }},
        {destination, [&](std::size_t r) { return CsvCell::borrowedText(prices[r].destinationCity); }},
        {destination + " \u00b7 " + name,
         [&](std::size_t r) { return CsvCell::borrowedText(prices[r].destinationName); }},
        {texts["cargo"], [&](std::size_t r) { return CsvCell::borrowedText(prices[r].cargoType); }},
        {texts["quantity"], [&](std::size_t r) { return CsvCell::borrowedText(prices[r].quantity); }},
        // The exact amount as the service sent it, never the rounded display text.
        {texts["price"],
         [&](std::size_t r) { return r < amounts_.size() ? CsvCell::serviceMoney(amounts_[r]) : CsvCell(); }},
    };
    // The columns refer to prices and to amounts_ instead of copying them, so the text is made
    // here, while both are unchanged. A row without an entry in amounts_ gets an empty price cell.
    return csvText(columns, state_.shown());
}

// Prints the positions last given to the list, under a line that names the active filters.
PrintDocument CombinedPriceList::printDocument() {
    RequestTexts texts(lingua());
    const CombinedFilter& f = state_.filter();
    std::string filters;
    // Joins the parts that have text. A search for "sul" with the origin Porto gives "Search: sul
    // · Porto", with the label in the session's language.
    auto add = [&](const std::string& value) {
        const std::string text = trimmed(value);
        if (text.empty()) return;
        if (!filters.empty()) filters += " \u00b7 ";
        filters += text;
    };
    // Tested before the label is added, since add() would take a bare "Search: " for text and
    // print it.
    if (!trimmed(f.search).empty()) add(texts["search"] + ": " + trimmed(f.search));
    // *v tells whether the filter is set and **v is its text.
    for (const FilterValue* v : {&f.origin, &f.destination, &f.cargo})
        if (*v) add(**v);
    return tablePrint(columns(), shown_, printHeader(session(), texts["combinedPrices"], filters), lingua());
}

}  // namespace carrimo
