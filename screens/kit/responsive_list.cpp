#include "screens/kit/responsive_list.h"

#include <algorithm>

#include "screens/kit/identity.h"

namespace carrimo {

ResponsiveList::ResponsiveList(Parts parts)
    : WidthWatch(Gtk::ORIENTATION_VERTICAL, 0), parts_(std::move(parts)), cards_(Gtk::ORIENTATION_VERTICAL, 0) {
    stack_.set_hhomogeneous(false);
    stack_.set_vhomogeneous(false);
    stack_.set_vexpand(true);
    pack_start(stack_, Gtk::PACK_EXPAND_WIDGET);

    table_ = Gtk::make_managed<DataTable>(parts_.key + "-table", std::move(parts_.columns));
    stack_.add(*table_, "table");

    cardsScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    cardsScroll_.set_vexpand(true);
    cards_.set_spacing(parts_.cardSpacing);
    if (!parts_.cardsKey.empty()) setIdentity(cards_, parts_.cardsKey);
    cardsScroll_.add(cards_);
    // Focus moving down the cards scrolls them into view, and more are made near the end.
    cards_.set_focus_vadjustment(cardsScroll_.get_vadjustment());
    cardsScroll_.get_vadjustment()->signal_value_changed().connect([this] {
        auto adj = cardsScroll_.get_vadjustment();
        if (adj->get_value() + 2 * adj->get_page_size() >= adj->get_upper()) addCards(cardsMade_ + parts_.cardsPerStep);
    });
    stack_.add(cardsScroll_, "cards");

    empty_ = Gtk::make_managed<EmptyState>(parts_.emptyText);
    setIdentity(*empty_, parts_.emptyKey.empty() ? parts_.key + "-empty" : parts_.emptyKey);
    stack_.add(*empty_, "empty");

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
    if (placed_ && table == asTable_) return;  // already filled for it
    asTable_ = table;
    placed_ = true;
    refresh();
}

void ResponsiveList::refresh() {
    // Until the width has chosen once, neither is filled: the first load
    // never builds the one not shown.
    if (!placed_) return;
    if (listed_.empty()) {
        stack_.set_visible_child(*empty_);
        return;
    }
    if (asTable_) {
        if (table_->rowCount() != count_)
            table_->setRows(count_, listed_);
        else
            table_->filter(listed_);
        stack_.set_visible_child(*table_);
        return;
    }
    for (Gtk::Widget* card : cards_.get_children()) gtk_widget_destroy(card->gobj());
    cardsMade_ = 0;
    cardsScroll_.get_vadjustment()->set_value(0);
    addCards(parts_.cardsPerStep);
    stack_.set_visible_child(cardsScroll_);
}

void ResponsiveList::addCards(std::size_t upTo) {
    if (asTable_ || !placed_) return;
    upTo = std::min(upTo, listed_.size());
    for (; cardsMade_ < upTo; ++cardsMade_) cards_.pack_start(parts_.card(listed_[cardsMade_]), Gtk::PACK_SHRINK);
    cards_.show_all();
}

}  // namespace carrimo
