/*
 * Keeps the latest row count and listed indices, and fills whichever of table, cards or empty
 * state the width and the list call for. New rows and a changed width both end in refresh(), which
 * does nothing until `placed_` is set by the width watch or by assumeTable. Cards grow in steps,
 * driven by scrolling, with `cardsMade_` marking how far into `listed_` they reach.
 */
#include "screens/kit/responsive_list.h"

#include <algorithm>

#include "screens/kit/identity.h"

namespace carrimo {

ResponsiveList::ResponsiveList(Parts parts) : WidthWatch(Gtk::ORIENTATION_VERTICAL, 0), parts_(std::move(parts)) {
    // A homogeneous stack asks for the size of its largest child, so a hidden table could keep the
    // list wide while cards are shown.
    stack_.set_hhomogeneous(false);
    stack_.set_vhomogeneous(false);
    stack_.set_vexpand(true);
    pack_start(stack_, Gtk::PACK_EXPAND_WIDGET);
    onWidthAtLeast(parts_.tableFrom, [this](bool table) { widthChosen(table); });
}

ResponsiveList::~ResponsiveList() = default;

void ResponsiveList::assumeTable(bool table) {
    asTable_ = table;
    placed_ = true;
}

void ResponsiveList::show(std::size_t count, std::vector<std::size_t> listed) {
    count_ = count;
    listed_ = std::move(listed);
    refresh();
}

void ResponsiveList::widthChosen(bool table) {
    // When assumeTable guessed right, the first real width ends here: nothing is refilled and
    // `chosen` is not called.
    if (placed_ && table == asTable_) return;  // already filled for it
    asTable_ = table;
    placed_ = true;
    if (parts_.chosen) parts_.chosen(table);
    refresh();
}

void ResponsiveList::add(Gtk::Widget& child, const char* name) {
    if (child.get_parent()) return;
    // A Gtk::Stack only switches to a child that is itself visible, so it is shown before it goes
    // in.
    child.show_all();
    stack_.add(child, name);
}

void ResponsiveList::show(Gtk::Widget& child, const char* name) {
    add(child, name);
    stack_.set_visible_child(child);
}

EmptyState& ResponsiveList::makeEmpty() {
    if (!empty_) {
        empty_ = Gtk::make_managed<EmptyState>(parts_.emptyText);
        setIdentity(*empty_, parts_.emptyKey.empty() ? parts_.key + "-empty" : parts_.emptyKey);
    }
    return *empty_;
}

DataTable& ResponsiveList::makeTable() {
    if (!table_) {
        table_ = Gtk::make_managed<DataTable>(parts_.key + "-table", std::move(parts_.columns));
        if (parts_.tableMade) parts_.tableMade(*table_);
    }
    return *table_;
}

void ResponsiveList::makeCards() {
    if (cardsScroll_) return;
    cardsScroll_ = Gtk::make_managed<Gtk::ScrolledWindow>();
    cardsScroll_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    cardsScroll_->set_vexpand(true);
    if (!parts_.cardsKey.empty()) setIdentity(*cardsScroll_, parts_.cardsKey);
    cards_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, parts_.cardSpacing);
    if (!parts_.cardsBoxKey.empty()) setIdentity(*cards_, parts_.cardsBoxKey);
    cardsScroll_->add(*cards_);
    // Focus moving down the cards scrolls them into view, and more are made near the end.
    cards_->set_focus_vadjustment(cardsScroll_->get_vadjustment());
    cardsScroll_->get_vadjustment()->signal_value_changed().connect([this] {
        auto adj = cardsScroll_->get_vadjustment();
        // True once at most one page remains below the visible part: with a page of 600 and an
        // upper of 3000, from value 1800 on.
        if (adj->get_value() + 2 * adj->get_page_size() >= adj->get_upper()) addStep();
    });
    if (parts_.cardsMade) parts_.cardsMade(*cards_);
}

void ResponsiveList::makeAll() {
    add(makeTable(), "table");
    makeCards();
    add(*cardsScroll_, "cards");
    add(makeEmpty(), "empty");
}

void ResponsiveList::refresh() {
    // Until the width has chosen once, neither is filled.
    if (!placed_) return;
    if (listed_.empty()) {
        show(makeEmpty(), "empty");
        return;
    }
    if (asTable_) {
        DataTable& table = makeTable();
        // A different total needs setRows; with the same total only the shown selection is
        // swapped.
        if (table.rowCount() != count_)
            table.setRows(count_, listed_);
        else
            table.filter(listed_);
        show(table, "table");
        return;
    }
    makeCards();
    if (parts_.cardsCleared) parts_.cardsCleared();
    for (Gtk::Widget* card : cards_->get_children()) gtk_widget_destroy(card->gobj());
    // Reset before the scroll position, whose change can call addStep at once. If the position was
    // already 0 no signal comes, hence the explicit addStep below.
    cardsMade_ = 0;
    cardsScroll_->get_vadjustment()->set_value(0);
    addStep();
    show(*cardsScroll_, "cards");
}

void ResponsiveList::addStep() {
    // The inner min keeps the subtraction from wrapping when `listed_` has shrunk below
    // `cardsMade_`. With 95 listed and steps of 40, the targets are 40, 80 and 95; capping by
    // `left` also keeps kAllCards from overflowing the sum.
    const std::size_t left = listed_.size() - std::min(cardsMade_, listed_.size());
    addCards(cardsMade_ + std::min(parts_.cardsPerStep, left));
}

void ResponsiveList::addCards(std::size_t upTo) {
    if (asTable_ || !placed_ || !cards_) return;
    upTo = std::min(upTo, listed_.size());
    for (; cardsMade_ < upTo; ++cardsMade_) cards_->pack_start(parts_.card(listed_[cardsMade_]), Gtk::PACK_SHRINK);
    cards_->show_all();
}

}  // namespace carrimo
