/*
 * Shows a client's transport requests, either drafts or confirmed ones, as cards or as a table,
 * and lets the user filter, export, print and act on them. A load puts the service's rows in
 * rows_, and the filters then leave shown_, the indexes into rows_ that the list, the CSV and the
 * print all walk. Callbacks get such an index rather than a row, so rows_ must be set before the
 * list is drawn. Buttons on cards and in the table meet in act(), and whatever may change a draft
 * ends in reload(). A second page hosts the form that continues a draft.
 */
#include "screens/requests/customer_requests_page.h"

#include "screens/requests/request_again_page.h"
#include "texts/again_texts.h"

#include <algorithm>
#include <array>

#include "app/errors.h"
#include "screens/kit/country_label.h"
#include "screens/kit/identity.h"
#include "screens/kit/dialogs.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"
#include "screens/transport_detail_page.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "screens/kit/states.h"
#include "screens/kit/width_watch.h"
#include "services/client_service.h"
#include "services/csv_export.h"
#include "services/transport_search.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"

namespace carrimo {

namespace {

// "#" and the request's number (appended, not "#" + …: GCC 12 at -O3 warns
// wrongly about the operator form and the optimised build stops on it).
std::string numberText(const Row& row) {
    std::string text = "#";
    text += row.get("Pedido");
    return text;
}

constexpr int kMargin = 16;

// Works byte by byte, on a copy: " pt " becomes "PT". The casts to unsigned char are needed
// because isspace and toupper are undefined for negative char values.
std::string upperTrimmed(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // The reverse search stops at the last character that is not blank, and base() points just
    // after it. For "pt  " the erase starts at index 2 and takes both blanks; an empty text stays
    // empty.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The box's widget tree owns the label; the reference is returned so that the caller can style it.
// WRAP_WORD_CHAR also breaks inside a word, so one long unbroken name cannot force the card wider.
Gtk::Label& addLine(Gtk::Box& box, const Glib::ustring& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    box.pack_start(*label, Gtk::PACK_SHRINK);
    return *label;
}

// A small rounded label on the brand's teal tint, its words in the primary
// colour (teal words on the tint were 3.6:1). One style for every chip: a
// list of thousands of requests parses it once.
void chip(Gtk::Label& label) {
    static const Glib::RefPtr<Gtk::CssProvider> css = [] {
        auto provider = Gtk::CssProvider::create();
        // By name: the chip follows the palette.
        provider->load_from_data("label { background-color: alpha(@BrandTeal, 0.12); color: @BrandNavy;"
                                 " border-radius: 10px; padding: 2px 10px; font-weight: bold; font-size: 12px; }");
        return provider;
    }();
    // A provider added to a widget's own style context reaches that widget only, so the broad
    // "label" selector leaves other labels alone.
    label.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// How each action of a request is offered: its icon, its text and the
// identity key of its buttons (followed by the request's number).
struct ActionLook {
    RequestAction action;
    const char* icon;
    const char* text;
    // Only a prefix: "requests-view-" and request 17 give "requests-view-17", which keeps the
    // identities of different requests apart.
    const char* key;
};
constexpr std::array<ActionLook, 4> kActionLooks{{
    {RequestAction::Continue, "document-edit-symbolic", "continue", "requests-continue-"},
    {RequestAction::CancelDraft, "user-trash-symbolic", "cancelDraft", "requests-cancel-"},
    {RequestAction::View, "view-reveal-symbolic", "view", "requests-view-"},
    {RequestAction::Again, "edit-copy-symbolic", "requestAgain", "request-again-"},
}};
// The table is read by the action's value.
static_assert([] {
    // Rows in the wrong order stop the build here. The loop checks only the rows that exist, so a
    // new action needs its own row at the index of its value, and the array size raised with it.
    for (std::size_t i = 0; i < kActionLooks.size(); ++i)
        if (static_cast<std::size_t>(kActionLooks[i].action) != i) return false;
    return true;
}());

const ActionLook& look(RequestAction action) { return kActionLooks[static_cast<std::size_t>(action)]; }
const char* actionIcon(RequestAction action) { return look(action).icon; }
const char* actionText(RequestAction action) { return look(action).text; }
const char* actionKey(RequestAction action) { return look(action).key; }

// The accessible name of an action's buttons in a language.
std::string actionName(RequestAction action, const std::string& lingua) {
    // This one text comes from a different text table than the others, so it cannot go through the
    // lookup below.
    if (action == RequestAction::Again) return AgainTexts(lingua)["requestAgain"];
    return ClientTexts(lingua).lookup(actionText(action));
}

// Again depends only on the row belonging to the mode; the other actions are asked of
// requestActions(). The opening methods call this again before acting, so a button and its effect
// follow one rule.
bool offers(const Row& row, RequestsMode mode, RequestAction action) {
    if (action == RequestAction::Again) return inMode(row, mode);
    const auto actions = requestActions(row, mode);
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

}  // namespace

ContinueDraftPage::ContinueDraftPage(const Session& session, const Row& draft) : number_(draft.get("Pedido")) {
    const std::string lingua = sessionLingua(session);
    setIdentity(*this, "continue-page");
    topBar().setTitle(continueTitle(ClientTexts(lingua)["continue"], draft));
    setIdentity(topBar().titleLabel(), "continue-title");
    // Freed by the stack once the click that closes it is over.
    auto closing = [this] {
        if (auto* stack = PageStack::of(*this)) stack->popTo(*this);
    };
    // The bar's back button and the form's own back share one closure, so both leave the page the
    // same way. Off a stack it does nothing.
    nameIconButton(topBar().setBack("", closing, "continue-back"), RequestTexts(lingua)["back"]);
    auto form = std::make_unique<CustomerRequestForm>(session, RequestFormInputs::fromDraft(draft), closing);
    // Taken before the move, which leaves the local pointer empty. The page body owns the form;
    // form_ only points to it.
    form_ = form.get();
    setBody(std::move(form));
}

ContinueDraftPage::~ContinueDraftPage() = default;

// The callbacks given to body_, the top bar actions and the print action all capture this page, so
// they count on it being there whenever they run.
CustomerRequestsPage::CustomerRequestsPage(const ScreenInputs& in, RequestsMode mode)
    : ScreenBase(in.session),
      back_(in.back),
      mode_(mode),
      body_(
          list_, "requests", [this](const std::vector<Row>& rows) { return content(rows); },
          [this] { return RequestTexts(lingua())["readError"]; }) {
    setIdentity(*this, mode == RequestsMode::Drafts ? "requests-drafts" : "requests-confirmed");
    actions_ = std::make_unique<ListActions>(
        topBar(), ListActions::Parts{.key = "requests",
                                     .exportKey = mode_ == RequestsMode::Drafts ? "drafts-export" : "confirmed-export",
                                     .lingua = lingua(),
                                     .back = back_,
                                     .refresh = [this] { reload(); },
                                     .csv = [this] { return exportCsv(); }});
    print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(),
                                           mode_ == RequestsMode::Drafts ? "drafts-print" : "confirmed-print",
                                           [this] { return printDocument(); });
    // The order of these calls matters. applyTexts() uses actions_ and print_, which must exist by
    // then, and the load comes last, when the list has its place in the page.
    buildFilters();
    applyTexts();
    reload();
}

// The handler behind continued_ captures this page but belongs to the stack's signal. Left
// connected, it could run after the page is gone.
CustomerRequestsPage::~CustomerRequestsPage() { continued_.disconnect(); }

void CustomerRequestsPage::buildFilters() {
    filters_.get_style_context()->add_class("carrimo-filter-panel");
    filters_.set_margin_start(kMargin);
    filters_.set_margin_end(kMargin);
    filters_.set_margin_top(kMargin);
    filters_.set_margin_bottom(8);

    setIdentity(os_.entry(), "requests-os");
    setIdentity(guide_.entry(), "requests-guide");
    os_.set_hexpand(true);
    guide_.set_hexpand(true);
    identifiers_.pack_start(os_, Gtk::PACK_EXPAND_WIDGET);
    identifiers_.pack_start(guide_, Gtk::PACK_EXPAND_WIDGET);
    // Those two are read by the filter directly: a change only redraws.
    os_.entry().signal_changed().connect([this] { refilter(); });
    guide_.entry().signal_changed().connect([this] { refilter(); });
    // With drafts these two entries are not placed in the page, so nothing can be typed in them
    // and they reach the filter empty.
    if (mode_ == RequestsMode::Confirmed) filters_.pack_start(identifiers_, Gtk::PACK_SHRINK);

    setIdentity(searchField_.entry(), "requests-search");
    setEntryIcon(searchField_.entry(), "system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    searchField_.entry().signal_changed().connect([this] { applySearch(); });
    // Typing already applies the search. Enter and the search button run the same method, which
    // returns at once when the value has not changed.
    searchField_.entry().signal_activate().connect([this] { applySearch(); });
    filters_.pack_start(searchField_, Gtk::PACK_SHRINK);

    clear_.get_style_context()->add_class("carrimo-outlined");
    searchButton_.get_style_context()->add_class("carrimo-filled");
    setIdentity(clear_, "requests-clear");
    setIdentity(searchButton_, "requests-search-button");
    // Emptying an entry may already redraw through its changed handler. Clearing search_ and
    // calling refilter() at the end gives the full list whichever handlers ran before.
    clear_.signal_clicked().connect([this] {
        os_.entry().set_text("");
        guide_.entry().set_text("");
        searchField_.entry().set_text("");
        search_.clear();
        refilter();
    });
    searchButton_.signal_clicked().connect([this] { applySearch(); });
    filterButtons_.set_halign(Gtk::ALIGN_END);
    filterButtons_.pack_start(clear_, Gtk::PACK_SHRINK);
    filterButtons_.pack_start(searchButton_, Gtk::PACK_SHRINK);
    filters_.pack_start(filterButtons_, Gtk::PACK_SHRINK);

    column_.pack_start(filters_, Gtk::PACK_SHRINK);
    column_.pack_start(list_, Gtk::PACK_EXPAND_WIDGET);
    column_.show_all();
    // The page scaffold owns its body; the column stays ours.
    auto holder = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder->pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
    setBody(std::move(holder));
}

// Changes texts in place, so what was typed in the filters stays. The list's own headings and
// names are not touched here: they are fixed when content() builds it.
void CustomerRequestsPage::applyTexts() {
    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    const std::string title = mode_ == RequestsMode::Drafts ? nav["drafts"] : nav["confirmed"];
    topBar().setTitle(title);
    actions_->setTexts(lingua(), request["back"], request["refresh"], title);
    print_->setLanguage(lingua());
    os_.setLabel("OS");
    guide_.setLabel(request["guide"]);
    searchField_.setLabel(request["search"]);
    clear_.set_label(request["clear"]);
    searchButton_.set_label(request["search"]);
}

// rowsList_ and draftButtons_ point to widgets of the current list. They are dropped before the
// load starts, so that typing in a filter or a change of busy state meanwhile does not touch them.
// content() fills them again.
void CustomerRequestsPage::reload() {
    rowsList_ = nullptr;
    draftButtons_.clear();
    // The session is copied into the closure, so a load keeps the session it started with even if
    // the page gets another one.
    body_.load([session = session()]() -> Task<std::vector<Row>> {
        co_return co_await ClientService(session).requests();
    });
}

// Another language needs a full reload, because column titles, action names and the empty text are
// taken from the language when the list is built.
void CustomerRequestsPage::sessionChanged(bool otherLanguage) {
    applyTexts();
    if (otherLanguage)
        reload();
    else
        body_.show();
}

std::string CustomerRequestsPage::status(const Row& row) const {
    return ClientTexts(lingua()).lookup(requestStatusKey(row));
}

// Compares the value after searchValue(), not the raw typing, so an edit that leads to the same
// search value causes no redraw.
void CustomerRequestsPage::applySearch() {
    std::string value = searchValue(searchField_.entry().get_text().raw());
    if (value == search_) return;
    search_ = std::move(value);
    refilter();
}

// Works on the rows already held, without asking the service. shown_ is updated even when no list
// exists, since the CSV and the print read it too.
void CustomerRequestsPage::refilter() {
    RequestsFilter filter{search_, os_.entry().get_text().raw(), guide_.entry().get_text().raw()};
    shown_ = listedRequests(rows_, mode_, filter);
    if (rowsList_) rowsList_->show(rows_.size(), shown_);
}

std::unique_ptr<Gtk::Widget> CustomerRequestsPage::content(const std::vector<Row>& rows) {
    // Set first: the list's callbacks look rows up here by index, and drawing starts further down
    // in this method.
    rows_ = rows;
    draftButtons_.clear();
    auto list = std::make_unique<ResponsiveList>(ResponsiveList::Parts{
        .key = "requests",
        .tableFrom = kRequestsTableFrom,
        .columns = columns(),
        .card = [this](std::size_t r) -> Gtk::Widget& { return card(r); },
        .emptyText = ClientTexts(lingua())["empty"],
        .cardsKey = "requests-cards",
        .cardsPerStep = ResponsiveList::kAllCards,
        .cardsCleared = [this] { draftButtons_.clear(); },
        .tableMade =
            [this](DataTable& table) {
                // A table can be made while a cancellation is running, so it takes the busy state
                // at birth; setBusy() reaches only a table that exists at that moment.
                table.view().set_sensitive(!busy_);
                table.fitToWidth();
            },
        .cardsMade =
            [](Gtk::Box& cards) {
                cards.set_margin_start(kMargin);
                cards.set_margin_end(kMargin);
                cards.set_margin_bottom(kMargin);
            }});
    setIdentity(*list, "requests-list");
    rowsList_ = list.get();
    // The filters are read again here, so anything typed while the rows were loading already
    // applies to the first drawing.
    RequestsFilter filter{search_, os_.entry().get_text().raw(), guide_.entry().get_text().raw()};
    shown_ = listedRequests(rows_, mode_, filter);
    list->show(rows_.size(), shown_);
    list->show_all();
    return list;
}

// Used by the on-screen table and by printDocument(). Titles are fixed in the current language,
// while cell texts are read from rows_ when asked for.
std::vector<TableColumn> CustomerRequestsPage::columns() {
    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    const bool confirmed = mode_ == RequestsMode::Confirmed;
    auto value = [this](const char* key) { return [this, key](std::size_t r) { return rows_[r].get(key); }; };
    std::vector<TableColumn> columns;
    columns.push_back({.title = "#",
                       .text = [this](std::size_t r) { return numberText(rows_[r]); },
                       .bold = true,
                       .width = 90});
    // Each side gives the row keys by joining: "Nome_" and "Origem" make "Nome_Origem", and
    // "Pais_" makes "Pais_Origem". The string_view makes the comparison look at the characters
    // instead of the pointers.
    for (const char* side : {"Origem", "Destino"}) {
        TableColumn place{.title = std::string_view(side) == "Origem" ? request["origin"] : request["destination"],
                          .kind = confirmed ? CellKind::Place : CellKind::Text,
                          .text = [this, key = std::string("Nome_") + side](std::size_t r) { return rows_[r].get(key); },
                          .width = 180,
                          .expand = true};
        if (confirmed)
            place.country = [this, key = std::string("Pais_") + side](std::size_t r) {
                return upperTrimmed(rows_[r].get(key));
            };
        columns.push_back(std::move(place));
    }
    columns.push_back({.title = request["cargo"], .text = value("Tipo_Carga_Descricao"), .width = 150});
    columns.push_back({.title = request["quantity"], .text = value("Quantidade"), .width = 110});
    columns.push_back({.title = request["guide"], .text = value("Guia_Transporte"), .width = 160});
    columns.push_back(
        {.title = nav["status"], .text = [this](std::size_t r) { return status(rows_[r]); }, .width = 120});
    // The set of buttons is fixed by the mode, and each takes 48 of width: 96 for the two of a
    // confirmed list, 144 for the three of a draft list. Whether a given row offers one is decided
    // per cell.
    const std::vector<RequestAction> actions =
        confirmed ? std::vector<RequestAction>{RequestAction::View, RequestAction::Again}
                  : std::vector<RequestAction>{RequestAction::Continue, RequestAction::CancelDraft, RequestAction::Again};
    // One last column under a blank heading holds the row's buttons side by side.
    TableColumn actionsColumn{.title = "", .kind = CellKind::IconButtons, .width = 48 * int(actions.size())};
    for (RequestAction action : actions)
        actionsColumn.buttons.push_back({.icon = actionIcon(action),
                                         .text = [this, action, name = actionName(action, lingua())](std::size_t r) {
                                             // An empty name stands for an action this row does
                                             // not offer. The name itself is worked out once, when
                                             // the column is built.
                                             return offers(rows_[r], mode_, action) ? name : std::string();
                                         },
                                         .onPress = [this, action](std::size_t r) { act(action, r); },
                                         .identity = [this, action](std::size_t r) {
                                             return actionKey(action) + rows_[r].get("Pedido");
                                         }});
    columns.push_back(std::move(actionsColumn));
    return columns;
}

// Takes an index into rows_, not a position in the filtered list. If shown_ is {4, 9}, the second
// card is built with r = 9, and its buttons act on row 9.
Gtk::Widget& CustomerRequestsPage::card(std::size_t r) {
    const Row& row = rows_[r];
    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    auto* card = Gtk::make_managed<Card>(6);
    setIdentity(*card, "requests-card-" + row.get("Pedido"));

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* number = Gtk::make_managed<Gtk::Label>(numberText(row));
    number->set_xalign(0);
    styleLabel(*number, theme::BrandNavy, 18, Pango::WEIGHT_BOLD);
    header->pack_start(*number, Gtk::PACK_EXPAND_WIDGET);
    auto* state = Gtk::make_managed<Gtk::Label>(status(row));
    chip(*state);
    state->set_valign(Gtk::ALIGN_CENTER);
    header->pack_start(*state, Gtk::PACK_SHRINK);
    card->pack_start(*header, Gtk::PACK_SHRINK);

    if (mode_ == RequestsMode::Drafts) {
        // A draft saved without either name has no route to show (a lone arrow otherwise).
        if (!row.get("Nome_Origem").empty() || !row.get("Nome_Destino").empty()) {
            auto& route = addLine(*card, row.get("Nome_Origem") + " → " + row.get("Nome_Destino"));
            styleLabel(route, theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
        }
    } else {
        auto* route = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        route->pack_start(*Gtk::make_managed<CountryLabel>(upperTrimmed(row.get("Pais_Origem")), row.get("Nome_Origem")),
                          Gtk::PACK_SHRINK);
        auto* arrow = Gtk::make_managed<Gtk::Image>();
        setIcon(*arrow, "go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
        tintIcon(*arrow, theme::MutedText);
        route->pack_start(*arrow, Gtk::PACK_SHRINK);
        route->pack_start(
            *Gtk::make_managed<CountryLabel>(upperTrimmed(row.get("Pais_Destino")), row.get("Nome_Destino")),
            Gtk::PACK_SHRINK);
        card->pack_start(*route, Gtk::PACK_SHRINK);
    }
    addLine(*card, row.get("Tipo_Carga_Descricao"));
    addLine(*card, request["quantity"] + ": " + row.get("Quantidade") + " · " +
                       request["freights"] + ": " + row.get("Quantidade_Fretes"))
        .get_style_context()
        ->add_class("carrimo-muted");
    addLine(*card, row.get("Data_Origem")).get_style_context()->add_class("carrimo-muted");
    if (!row.get("Guia_Transporte").empty()) addLine(*card, row.get("Guia_Transporte"));

    auto actions = requestActions(row, mode_);
    // offers() decides Again separately, so it is added after the actions requestActions()
    // returns. That puts it last, as in the table.
    if (offers(row, mode_, RequestAction::Again)) actions.push_back(RequestAction::Again);
    if (!actions.empty()) {
        auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
        buttons->set_halign(Gtk::ALIGN_END);
        for (RequestAction action : actions) {
            auto* button = Gtk::make_managed<Gtk::Button>();
            setButtonIcon(*button, actionIcon(action), Gtk::ICON_SIZE_BUTTON);
            button->set_relief(Gtk::RELIEF_NONE);
            button->get_style_context()->add_class("carrimo-icon-button");
            nameIconButton(*button, actionName(action, lingua()));
            setIdentity(*button, actionKey(action) + row.get("Pedido"));
            button->signal_clicked().connect([this, action, r] { act(action, r); });
            // Only Continue and CancelDraft are held back during a cancellation. View and Again on
            // a card stay usable, so they are not added to draftButtons_.
            if (action != RequestAction::View && action != RequestAction::Again) {
                button->set_sensitive(!busy_);
                draftButtons_.push_back(button);
            }
            buttons->pack_start(*button, Gtk::PACK_SHRINK);
        }
        card->pack_start(*buttons, Gtk::PACK_SHRINK);
    }
    return *card;
}

// busy_ is kept as well as applied, because cards and tables built later read it. The table is
// switched off as a whole, including its View and Again buttons.
void CustomerRequestsPage::setBusy(bool busy) {
    busy_ = busy;
    for (auto* button : draftButtons_) button->set_sensitive(!busy);
    if (DataTable* table = rowsList_ ? rowsList_->table() : nullptr) table->view().set_sensitive(!busy);
}

Task<void> CustomerRequestsPage::cancel(std::size_t r) {
    // The index is tested before the row is read, so a stale index ends here quietly. Only drafts
    // can be cancelled.
    if (busy_ || r >= rows_.size() || !isDraft(rows_[r])) co_return;
    // The page can be destroyed during either wait below. After each one this token is checked
    // before any member is used.
    LiveToken alive = this->alive();
    // Copied before the dialog: a reload while it is open may replace rows_, and r could then mean
    // another request.
    const std::string pedido = rows_[r].get("Pedido");
    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    // Built before the wait: GCC 12 destroys a temporary argument of an
    // awaited call twice.
    ConfirmTexts texts{.title = nav["cancelDraft"],
                       .message = nav["cancelConfirm"],
                       .confirm = request["confirm"],
                       .cancel = request["back"],
                       .destructive = true,
                       .key = "requests-cancel-dialog"};
    Task<bool> asked = confirmAsync(*this, std::move(texts));
    const bool yes = co_await asked;
    // alive must be tested before busy_, which is a member of the page. busy_ is tested again
    // because another cancellation may have started while this dialog was open.
    if (!yes || !alive || busy_) co_return;
    setBusy(true);
    bool cancelled = false;
    // Both handlers fall through instead of leaving, so the buttons are always released below if
    // the page still exists. Errors other than ServiceError are also passed to programFault().
    try {
        Task<void> sent = ClientService(session()).cancel(pedido);
        co_await sent;
        cancelled = true;
    } catch (const ServiceError&) {
        cancelled = false;
    } catch (...) {
        programFault("draft cancel");
        cancelled = false;
    }
    if (!alive) co_return;
    // Released before the reload, so that the new cards and table are built usable.
    setBusy(false);
    if (cancelled) {
        notice().show(nav["cancelled"]);
        reload();
    } else {
        notice().show(request["error"]);
    }
}

void CustomerRequestsPage::act(RequestAction action, std::size_t r) {
    switch (action) {
        case RequestAction::Continue: continueDraft(r); return;
        // cancel() is a coroutine and a click handler cannot wait for it, so it is detached and
        // left to run on its own.
        case RequestAction::CancelDraft: detach(cancel(r)); return;
        case RequestAction::View: view(r); return;
        case RequestAction::Again: requestAgain(r); return;
    }
}

// Returns the opened page, or null when the index is out of range or the row does not offer the
// action. Without a stack there is nothing to watch, and the list is not read again afterwards.
RequestAgainPage* CustomerRequestsPage::requestAgain(std::size_t r) {
    if (r >= rows_.size() || !offers(rows_[r], mode_, RequestAction::Again)) return nullptr;
    auto* shown = openRequestAgain(*this, session(), rows_[r], rows_[r].get("Pedido"));
    auto* stack = PageStack::of(*this);
    if (!shown || !stack) return shown;
    // A new draft may have been saved there: once its page is off the stack, read again.
    continued_.disconnect();
    continued_ = stack->signal_top_changed().connect([this, stack, shown] {
        // The top also changes when something opens above that page. While the stack still holds
        // it, the watch goes on.
        if (stack->holds(*shown)) return;
        continued_.disconnect();
        if (PageStack::of(*this) == stack) reload();
    });
    return shown;
}

ContinueDraftPage* CustomerRequestsPage::continueDraft(std::size_t r) {
    if (r >= rows_.size() || !isDraft(rows_[r])) return nullptr;
    auto* stack = PageStack::of(*this);
    if (!stack) return nullptr;
    auto page = std::make_unique<ContinueDraftPage>(session(), rows_[r]);
    auto* shown = page.get();
    // The form may have saved or changed the draft: once its page is off the
    // stack (its back, the form's "back" or the platform back), read again.
    continued_.disconnect();
    // continued_ holds a single watch, shared with requestAgain(), so opening either page replaces
    // the previous one. The handler disconnects itself once the page has left, which gives one
    // reload per visit.
    continued_ = stack->signal_top_changed().connect([this, stack, shown] {
        if (stack->holds(*shown)) return;
        continued_.disconnect();
        // Not when the stack itself was emptied (signed out): this list is leaving too.
        if (PageStack::of(*this) == stack) reload();
    });
    stack->push(std::move(page));
    return shown;
}

// Looks the transport up by "Agenda", not by the request's number. No watch is set, so coming back
// does not read the list again.
void CustomerRequestsPage::view(std::size_t r) {
    if (r >= rows_.size() || !offers(rows_[r], mode_, RequestAction::View)) return;
    openTransportDetail(*this, session(), rows_[r].get("Agenda"));
}

PrintDocument CustomerRequestsPage::printDocument() {
    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    // The filters as typed; the list shows what they leave.
    std::string filters;
    // Blank values are skipped, and the separator goes in only before a second or later part. With
    // just 12 typed in the OS field the result is "OS: 12".
    auto add = [&](const std::string& label, const Glib::ustring& value) {
        const std::string text = trimmed(std::string(value));
        if (text.empty()) return;
        if (!filters.empty()) filters += " \u00b7 ";
        filters += label + ": " + text;
    };
    // Takes the text from the entry rather than search_, which holds the value after
    // searchValue().
    add(request["search"], searchField_.entry().get_text());
    if (mode_ == RequestsMode::Confirmed) {
        add("OS", os_.entry().get_text());
        add(request["guide"], guide_.entry().get_text());
    }
    const std::string title = mode_ == RequestsMode::Drafts ? nav["drafts"] : nav["confirmed"];
    return tablePrint(columns(), shown_, printHeader(session(), title, filters), lingua());
}

// Has its own columns instead of those of columns(): it adds the freights and the date, and has no
// action buttons. Only the rows left by the filters are written, in the order of shown_.
std::string CustomerRequestsPage::exportCsv() const {
    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    // The inner closure owns its copy of the key, so it stays valid after this helper has
    // returned.
    auto text = [this](std::string key) {
        return [this, key = std::move(key)](const std::size_t& r) { return CsvCell::text(rows_[r].get(key)); };
    };
    std::vector<CsvColumn<std::size_t>> columns{
        {"#", text("Pedido")},
        {request["origin"], text("Nome_Origem")},
        {request["destination"], text("Nome_Destino")},
        {request["cargo"], text("Tipo_Carga_Descricao")},
        {request["quantity"], text("Quantidade")},
        {request["freights"], text("Quantidade_Fretes")},
        {request["date"],
         [this](const std::size_t& r) { return CsvCell::serviceDate(rows_[r].get("Data_Origem")); }},
        {request["guide"], text("Guia_Transporte")},
        {nav["status"], [this](const std::size_t& r) { return CsvCell::text(status(rows_[r])); }},
    };
    // Goes in right after "#", so a confirmed export starts with "#", "OS" and the origin, ten
    // columns in place of nine.
    if (mode_ == RequestsMode::Confirmed)
        columns.insert(columns.begin() + 1, CsvColumn<std::size_t>{"OS", text("Agenda")});
    return csvText(columns, shown_);
}

}  // namespace carrimo
