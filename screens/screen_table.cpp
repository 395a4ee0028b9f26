/*
 * Turns a screen's number into the function that builds its page from ScreenInputs.
 */
#include "screens/screen_table.h"

#include "screens/summary_page.h"
#include "screens/zelvia_page.h"
#include "screens/transport_history_page.h"

namespace carrimo {

namespace {

std::unique_ptr<Gtk::Widget> summary(const ScreenInputs& in) {
    return std::make_unique<SummaryPage>(in.session, in.back, in.open);
}

std::unique_ptr<Gtk::Widget> assistant(const ScreenInputs& in) { return std::make_unique<ZelviaPage>(in.session, in.back); }

// Agenda and history are the same page class, told apart by the last two arguments.
std::unique_ptr<Gtk::Widget> agenda(const ScreenInputs& in) {
    return std::make_unique<TransportHistoryPage>(in.session, in.back, true, "");
}

std::unique_ptr<Gtk::Widget> history(const ScreenInputs& in) {
    return std::make_unique<TransportHistoryPage>(in.session, in.back, false, "F");
}

}  // namespace

// Returns the builder, not a page: nothing is constructed until it is called. A number without a
// case here gives null, to be checked before the call.
ScreenBuilder screenBuilder(int index) {
    switch (index) {
        case int(ScreenId::Home):
            return &summary;
        case int(ScreenId::Assistant):
            return &assistant;
        case int(ScreenId::Agenda):
            return &agenda;
        case int(ScreenId::History):
            return &history;
        default:
            return nullptr;
    }
}

}  // namespace carrimo
