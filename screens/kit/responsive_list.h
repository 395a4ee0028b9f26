// The rows of a list screen as a table when the list is wide, as cards when
// it is narrow, and as the empty state when nothing is listed. A screen
// declares its columns, its card maker and its empty text; the piece owns the
// table, the cards, the empty state and the width switch.
//
//   ResponsiveList::Parts parts{.key = "combined", .tableFrom = kTableFrom,
//                               .columns = columns(),              // the screen's own function
//                               .card = [this](std::size_t r) -> Gtk::Widget& { return makeCard(r); },
//                               .emptyText = texts["noResults"]};
//   auto& list = *Gtk::make_managed<ResponsiveList>(std::move(parts));
//   list.show(rows.size(), listed);   // after each load and each change of the filters
//
// Each of the three is made the first time it is shown, so the first load
// never builds the one not shown; cards are made a page at a time as the end
// of the list comes into view, so a long list opens at once; the table swaps
// its shown rows without rebuilding.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "screens/kit/data_table.h"
#include "screens/kit/states.h"
#include "screens/kit/width_watch.h"

namespace carrimo {

class ResponsiveList : public WidthWatch {
public:
    struct Parts {
        // Identity keys: the table is `key`-table and the empty state `key`-empty
        // unless `emptyKey` names it; the cards' scrolled window is `cardsKey`
        // and their box `cardsBoxKey` when given.
        std::string key;
        int tableFrom = 700;  // list width from which the rows are a table
        std::vector<TableColumn> columns;
        // Makes the card of a row (managed; the list packs it).
        std::function<Gtk::Widget&(std::size_t row)> card;
        Glib::ustring emptyText;
        std::string emptyKey{};
        std::string cardsKey{};
        std::string cardsBoxKey{};
        int cardSpacing = 8;
        // Cards made at a time as the end comes into view (kAllCards: every one at once).
        std::size_t cardsPerStep = 40;
        // The cards are about to be taken down: the screen lets go of what it holds of them.
        std::function<void()> cardsCleared{};
        // The table and the cards' box just made, for the screen's own settings
        // (margins, row height, activation).
        std::function<void(DataTable&)> tableMade{};
        std::function<void(Gtk::Box&)> cardsMade{};
        // The width chose table (true) or cards, first or anew.
        std::function<void(bool table)> chosen{};
    };

    static constexpr std::size_t kAllCards = std::size_t(-1);

    explicit ResponsiveList(Parts parts);
    ~ResponsiveList() override;

    // `count` rows in all, of which `listed` are shown, in this order: the
    // table, the cards or the empty state, by the width of the list.
    void show(std::size_t count, std::vector<std::size_t> listed);
    // Table or cards before the first allocation tells (the width watch still
    // has the last word).
    void assumeTable(bool table);
    // Makes the table, the cards and the empty state now, unfilled, so each
    // is there to be found before it is first shown.
    void makeAll();

    bool showsTable() const { return asTable_; }
    bool placed() const { return placed_; }
    const std::vector<std::size_t>& listed() const { return listed_; }
    // Each null until first shown.
    DataTable* table() { return table_; }
    Gtk::Box* cards() { return cards_; }
    EmptyState* empty() { return empty_; }
    std::size_t cardsMade() const { return cardsMade_; }

private:
    void widthChosen(bool table);
    void refresh();
    void addCards(std::size_t upTo);
    void addStep();
    void show(Gtk::Widget& child, const char* name);
    void add(Gtk::Widget& child, const char* name);
    EmptyState& makeEmpty();
    DataTable& makeTable();
    void makeCards();

    Parts parts_;
    Gtk::Stack stack_;
    DataTable* table_ = nullptr;
    Gtk::ScrolledWindow* cardsScroll_ = nullptr;
    Gtk::Box* cards_ = nullptr;
    EmptyState* empty_ = nullptr;
    std::size_t count_ = 0;
    std::vector<std::size_t> listed_;
    std::size_t cardsMade_ = 0;
    bool asTable_ = true;
    bool placed_ = false;
};

}  // namespace carrimo
