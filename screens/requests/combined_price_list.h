// The customer's combined prices: three drop-downs and a search over the
// loaded list, a count line, and the prices as a table (wide) or cards
// (narrow). Choosing a price hands it to the screen that shows the list.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/record.h"
#include "screens/kit/fields.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/responsive_list.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/print.h"
#include "screens/kit/states.h"
#include "services/combined_price_list.h"
#include "services/transport_service.h"

namespace carrimo {

class CombinedPriceList : public PageScaffold, public ScreenBase {
public:
    // Filters stand in one row only when wider than this; results are a
    // table from kTableFrom on.
    static constexpr int kTableFrom = 650;
    // Cards are made in pages as the list scrolls, so a long list opens at once.
    static constexpr std::size_t kCardPage = 40;

    CombinedPriceList(Session session, std::function<void(const CombinedPrice&)> onChoose);
    ~CombinedPriceList() override;

    // Reads the prices again; the search text and the filters stay.
    void reload();

    LoadPhase phase() const { return body_.phase(); }
    unsigned requests() const { return body_.requests(); }
    const CombinedPriceListState& state() const { return state_; }
    // Whether the results are shown as the table (false: cards or a message).
    bool showsTable() const { return list_ != nullptr && list_->showsTable(); }
    bool filtersInOneRow() const { return oneRow_; }

    // The shown prices as a CSV file: "#", places, cargo, quantity and the
    // exact price, after the current filters.
    std::string csv() const;
    // The shown prices on paper, as the table shows them, under the filters.
    PrintDocument printDocument();

private:
    void sessionChanged(bool otherLanguage) override;
    std::unique_ptr<Gtk::Widget> content(const CombinedRead& read);
    void fillChoice(CombinedField field);
    void choiceChanged(CombinedField field);
    void searchChanged();
    // The count line and the results after any change of the filters.
    void refreshResults();
    void arrangeFilters(bool oneRow);
    std::vector<TableColumn> columns();
    Gtk::Widget& makeCard(std::size_t index);
    void choose(std::size_t index);

    std::function<void(const CombinedPrice&)> onChoose_;
    CombinedPriceListState state_;
    std::vector<std::string> amounts_;
    std::vector<std::size_t> shown_;
    LoadingBody<CombinedRead> body_;

    // Widgets of the ready content (owned by it; null otherwise).
    Gtk::Grid* filters_ = nullptr;
    LabelledChoice* choices_[3] = {nullptr, nullptr, nullptr};
    LabelledField* search_ = nullptr;
    Gtk::Label* count_ = nullptr;
    ResponsiveList* list_ = nullptr;
    bool oneRow_ = false;
    bool filling_ = false;
};

}  // namespace carrimo
