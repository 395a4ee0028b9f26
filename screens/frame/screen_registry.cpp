/*
 * Keeps the frame's screens as one table fixed at compile time and answers lookups by menu order
 * or by index. Each row pairs an index with a plain function that builds the screen from the
 * frame's inputs and hands its ownership to the caller. The layout of the table is proved during
 * compilation, so the menu is a prefix of it and an index resolves by direct array access.
 */
#include "screens/frame/screen_registry.h"

#include <algorithm>
#include <array>

#include "screens/finance_page.h"
#include "screens/frame/help_page.h"
#include "screens/frame/settings_page.h"
#include "screens/requests/customer_requests_page.h"
#include "screens/requests/request_screen.h"
#include "screens/summary_page.h"
#include "screens/transport_history_page.h"
#include "screens/zelvia_page.h"

namespace carrimo {

namespace {

// The extra template values become further constructor arguments: page<FinancePage,
// FinanceMode::Debt> calls FinancePage(in, FinanceMode::Debt). Each combination is its own
// function, so its address fits ScreenBuilder.
template <class Page, auto... mode>
std::unique_ptr<Gtk::Widget> page(const ScreenInputs& in) {
    return std::make_unique<Page>(in, mode...);
}

// The layout picks the class here, once, which is why the row sets perLayout.
std::unique_ptr<Gtk::Widget> newRequest(const ScreenInputs& in) {
    if (in.wide) return std::make_unique<TabletRequest>(in);
    return std::make_unique<MobileRequest>(in);
}

std::unique_ptr<Gtk::Widget> settings(const ScreenInputs& in) {
    SettingsInputs s;
    s.lingua = sessionLingua(in.session);
    s.session = in.session;
    s.onLanguage = in.onLanguage;
    return std::make_unique<Settings>(std::move(s));
}

std::unique_ptr<Gtk::Widget> help(const ScreenInputs& in) {
    return std::make_unique<HelpPage>(sessionLingua(in.session));
}

// In menu order; the rows without a menu entry last.
constexpr ScreenEntry kScreens[] = {
    {.id = ScreenId::Home, .menuKey = "home", .icon = "go-home-symbolic", .heading = "main",
     .build = &page<SummaryPage>},
    {.id = ScreenId::Agenda, .menuKey = "agenda", .icon = "x-office-calendar-symbolic",
     .build = &page<TransportHistoryPage, TransportList::Agenda>},
    {.id = ScreenId::NewRequest, .menuKey = "request", .icon = "document-new-symbolic", .build = &newRequest,
     .perLayout = true, .hidesBar = true},
    {.id = ScreenId::Drafts, .menuKey = "drafts", .icon = "system-search-symbolic",
     .build = &page<CustomerRequestsPage, RequestsMode::Drafts>},
    {.id = ScreenId::Confirmed, .menuKey = "confirmed", .icon = "checkbox-checked-symbolic",
     .build = &page<ConfirmedHistoryPage>},
    {.id = ScreenId::History, .menuKey = "history", .icon = "document-open-recent-symbolic",
     .build = &page<TransportHistoryPage, TransportList::History>},
    {.id = ScreenId::Assistant, .menuKey = "ai", .icon = "starred-symbolic", .build = &page<ZelviaPage>},
    {.id = ScreenId::Statement, .menuKey = "statement", .icon = "accessories-calculator-symbolic",
     .heading = "billing", .build = &page<FinancePage, FinanceMode::Statement>},
    {.id = ScreenId::Debt, .menuKey = "debt", .icon = "x-office-document-symbolic",
     .build = &page<FinancePage, FinanceMode::Debt>},
    {.id = ScreenId::Settings, .menuKey = "settings", .icon = "emblem-system-symbolic",
     .heading = "configuration", .build = &settings, .onTop = true},
    {.id = ScreenId::Help, .menuKey = "help", .icon = "help-about-symbolic", .build = &help, .onTop = true},
    {.id = ScreenId::Menu},        // the compact layout's menu, made by the frame itself
    {.id = ScreenId::Unassigned},  // no screen
};

// The rows with a menu key, 11 of the 13; menuEntries() uses this as a prefix length.
constexpr std::size_t kMenuRows =
    std::size_t(std::ranges::count_if(kScreens, [](const ScreenEntry& e) { return !e.menuKey.empty(); }));

// Every index has exactly one row, and the menu rows come first.
constexpr bool wellFormed() {
    for (int index = 0; index <= kLastScreen; ++index)
        if (std::ranges::count_if(kScreens, [index](const ScreenEntry& e) { return int(e.id) == index; }) != 1)
            return false;
    // Equality means a violation: a row before the boundary without a key, or one after it with a
    // key.
    for (std::size_t i = 0; i < std::size(kScreens); ++i)
        if ((i < kMenuRows) == kScreens[i].menuKey.empty()) return false;
    // Rules out an additional row whose id lies outside 0..kLastScreen, which the loop over the
    // indices can't notice.
    return std::size(kScreens) == std::size_t(kLastScreen) + 1;
}
static_assert(wellFormed(), "one row per screen index, the menu rows first");
static_assert(kMenuRows == 11);

// The rows by index.
constexpr auto kByIndex = [] {
    std::array<const ScreenEntry*, std::size(kScreens)> byIndex{};
    // Table order differs from index order: History is the sixth row but goes to slot 12.
    // wellFormed() guarantees that no slot stays null.
    for (const ScreenEntry& e : kScreens) byIndex[std::size_t(e.id)] = &e;
    return byIndex;
}();

}  // namespace

std::span<const ScreenEntry> menuEntries() { return std::span(kScreens, kMenuRows); }

const ScreenEntry* screenEntry(int index) {
    if (index < 0 || index > kLastScreen) return nullptr;
    return kByIndex[std::size_t(index)];
}

// Gives nullptr for a bad index, for Menu and Unassigned, and for the onTop rows; their builder is
// reached through screenEntry().
ScreenBuilder screenBuilder(int index) {
    const ScreenEntry* e = screenEntry(index);
    return e && !e->onTop ? e->build : nullptr;
}

}  // namespace carrimo
