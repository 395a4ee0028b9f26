#include "screens/screen_table.h"

#include "screens/finance_page.h"
#include "screens/summary_page.h"
#include "screens/zelvia_page.h"

namespace carrimo {

namespace {

std::unique_ptr<Gtk::Widget> summary(const ScreenInputs& in) {
    return std::make_unique<SummaryPage>(in.session, in.back, in.open);
}

std::unique_ptr<Gtk::Widget> assistant(const ScreenInputs& in) { return std::make_unique<ZelviaPage>(in.session, in.back); }

std::unique_ptr<Gtk::Widget> statement(const ScreenInputs& in) {
    return std::make_unique<FinancePage>(in.session, false, in.back);
}

std::unique_ptr<Gtk::Widget> debt(const ScreenInputs& in) {
    return std::make_unique<FinancePage>(in.session, true, in.back);
}

}  // namespace

ScreenBuilder screenBuilder(int index) {
    switch (index) {
        case int(ScreenId::Home):
            return &summary;
        case int(ScreenId::Assistant):
            return &assistant;
        case int(ScreenId::Statement): return &statement;
        case int(ScreenId::Debt): return &debt;
        default:
            return nullptr;
    }
}

}  // namespace carrimo
