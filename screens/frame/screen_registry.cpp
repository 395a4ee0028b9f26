#include "screens/frame/screen_registry.h"

#include "screens/requests/customer_requests_page.h"
#include "screens/finance_page.h"
#include "screens/requests/request_screen.h"
#include "screens/summary_page.h"
#include "screens/transport_history_page.h"
#include "screens/zelvia_page.h"

namespace carrimo {

namespace {

std::unique_ptr<Gtk::Widget> summary(const ScreenInputs& in) {
    return std::make_unique<SummaryPage>(in.session, in.back, in.open);
}

std::unique_ptr<Gtk::Widget> assistant(const ScreenInputs& in) { return std::make_unique<ZelviaPage>(in.session, in.back); }

std::unique_ptr<Gtk::Widget> drafts(const ScreenInputs& in) {
    return std::make_unique<CustomerRequestsPage>(in.session, in.back, RequestsMode::Drafts);
}

std::unique_ptr<Gtk::Widget> confirmed(const ScreenInputs& in) {
    return std::make_unique<ConfirmedHistoryPage>(in.session, in.back);
}

std::unique_ptr<Gtk::Widget> newRequest(const ScreenInputs& in) {
    if (in.wide) return std::make_unique<TabletRequest>(in.session, in.back);
    return std::make_unique<MobileRequest>(in.session, in.back);
}

std::unique_ptr<Gtk::Widget> statement(const ScreenInputs& in) {
    return std::make_unique<FinancePage>(in.session, false, in.back);
}

std::unique_ptr<Gtk::Widget> debt(const ScreenInputs& in) {
    return std::make_unique<FinancePage>(in.session, true, in.back);
}

std::unique_ptr<Gtk::Widget> agenda(const ScreenInputs& in) {
    return std::make_unique<TransportHistoryPage>(in.session, in.back, true, "");
}

std::unique_ptr<Gtk::Widget> history(const ScreenInputs& in) {
    return std::make_unique<TransportHistoryPage>(in.session, in.back, false, "F");
}

}  // namespace

ScreenBuilder screenBuilder(int index) {
    switch (index) {
        case int(ScreenId::Home):
            return &summary;
        case int(ScreenId::Assistant):
            return &assistant;
        case int(ScreenId::Drafts):
            return &drafts;
        case int(ScreenId::Confirmed):
            return &confirmed;
        case int(ScreenId::NewRequest):
            return &newRequest;
        case int(ScreenId::Statement):
            return &statement;
        case int(ScreenId::Debt):
            return &debt;
        case int(ScreenId::Agenda):
            return &agenda;
        case int(ScreenId::History):
            return &history;
        default:
            return nullptr;
    }
}

}  // namespace carrimo
