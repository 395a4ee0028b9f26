// The history screen over rows already read, for the benchmarks that time
// or weigh it: the rows handed over as the service facade hands them.
#pragma once

#include <glib.h>
#include <gtkmm.h>

#include <vector>

#include "screens/kit/data_table.h"
#include "screens/transport_history_page.h"

namespace bench {

// Shown in `into` once its table exists; `answer` is moved out, not copied.
inline carrimo::TransportHistoryPage& showHistoryOver(Gtk::Container& into, const carrimo::Session& session,
                                                      std::vector<carrimo::Row>& answer, carrimo::CalendarDate today) {
    using namespace carrimo;
    TransportHistoryOptions options;
    options.today = today;
    options.fetch = [&answer](const Session&, const DateRange&) -> Task<std::vector<Row>> {
        co_return std::move(answer);
    };
    auto* page = Gtk::make_managed<TransportHistoryPage>(ScreenInputs{.session = session}, TransportList::History,
                                                         std::move(options));
    into.add(*page);
    page->show();
    while (!page->table()) g_main_context_iteration(nullptr, TRUE);
    return *page;
}

}  // namespace bench
