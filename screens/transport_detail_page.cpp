/*
 * Shows one transport, identified by its agenda text, with its cards, attachments, invoice,
 * printout and a way to request the same lane again. The constructor sets up the header and starts
 * reload(), which fetches the detail row and then its files; the loading body hands that data to
 * content(), which builds the scrolling page. The page keeps raw pointers to widgets owned by that
 * content, so forgetContent() has to clear them whenever the content goes. Invoice and attachment
 * clicks both run through open(), which uses the busy state to admit one at a time.
 */
#include "screens/transport_detail_page.h"

#include <algorithm>

#include "app/errors.h"
#include "app/platform.h"
#include "screens/kit/country_label.h"
#include "screens/kit/identity.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "screens/kit/width_watch.h"
#include "screens/kit/reading_order.h"
#include "screens/requests/request_again_page.h"
#include "services/client_service.h"
#include "services/transport_detail_rules.h"
#include "texts/again_texts.h"
#include "texts/client_texts.h"
#include "texts/finance_texts.h"
#include "texts/request_texts.h"
#include "texts/status_texts.h"

namespace carrimo {

namespace {

constexpr int kMargin = 20;
constexpr int kGap = 12;

// Wrapping may also break inside a word, so a long unbroken name can't force the box wider. The
// box owns the label, and the returned reference is only for styling it further.
Gtk::Label& addLine(Gtk::Box& box, const Glib::ustring& text, Gtk::PackOptions pack = Gtk::PACK_SHRINK) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    box.pack_start(*label, pack);
    return *label;
}

// The field is packed whether or not there is a value, so a card keeps the same labels in the same
// order for every transport.
void addField(Gtk::Box& box, const Glib::ustring& label, const std::optional<std::string>& value) {
    box.pack_start(*Gtk::make_managed<ValueField>(label, fieldValue(value)), Gtk::PACK_SHRINK);
}

// An outlined button with an icon before its text.
Gtk::Button& outlinedButton(const std::string& icon, const Glib::ustring& text) {
    auto* button = Gtk::make_managed<Gtk::Button>(text);
    setButtonIcon(*button, icon, Gtk::ICON_SIZE_BUTTON);
    button->set_always_show_image(true);
    button->get_style_context()->add_class("carrimo-outlined");
    return *button;
}

// Trims both ends and upper-cases byte by byte: " pt " becomes "PT", and a text of blanks only
// becomes empty. The casts to unsigned char matter because the C character functions are undefined
// for negative values, which bytes above 127 can be.
std::string upperTrimmed(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The two callbacks given to body_ read lingua() when they run, so content and error text follow
// the language of that moment. In the body the order counts: applyTexts() dereferences backButton_
// and print_, and the phase handler is in place before reload() starts the first request.
TransportDetailPage::TransportDetailPage(Session session, std::string agenda)
    : ScreenBase(std::move(session)),
      agenda_(std::move(agenda)),
      body_(
          *this, "transport", [this](const TransportDetailData& data) { return content(data); },
          [this] { return RequestTexts(lingua())["readError"]; }) {
    setIdentity(*this, "transport");
    backButton_ = &topBar().setBack("", [this] { goBack(); }, "transport-back");
    print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(), "transport-print",
                                           [this] { return printDocument(); });
    // A read again (another language) puts the progress, then maybe the
    // error, in place of the content: the busy state then has nothing to
    // drive until the next content, which takes it over as it is built.
    body_.onPhase([this](LoadPhase phase) {
        // Ready is left out because content() clears the old pointers itself; clearing them after
        // it had stored the new ones would cut the busy state off from the buttons on screen.
        if (phase != LoadPhase::Ready) forgetContent();
    });
    applyTexts();
    reload();
}

// The timer's lambda holds a plain this, which nothing disconnects by itself, so a running pulse
// would otherwise fire on a destroyed page.
TransportDetailPage::~TransportDetailPage() { pulse_.disconnect(); }

// Covers only the header, whose widgets last as long as the page. The texts in the body are made
// anew by content(). Needs backButton_ and print_ to be set.
void TransportDetailPage::applyTexts() {
    topBar().setTitle(ClientTexts(lingua())["transport"] + " #" + agenda_);
    // Back to whichever list opened it (agenda, history, confirmed requests): the plain "back".
    nameIconButton(*backButton_, FinanceTexts(lingua())["back"]);
    print_->setLanguage(lingua());
}

// Builds the printout from the loaded data and not from the widgets, following the order of the
// cards on screen. Before any data has arrived the line list stays empty and only the header is
// passed on.
PrintDocument TransportDetailPage::printDocument() const {
    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    std::vector<PrintLine> lines;
    const auto& data = body_.value();
    if (data) {
        const Row& row = data->detail;
        // Adds a label and the row's value for that key; it refers to lines and row directly, so
        // it can be used only inside this block.
        auto field = [&](std::string label, std::string_view key) {
            lines.push_back({std::move(label), fieldValue(row, key)});
        };
        field("OS", "Agenda");
        lines.push_back({nav["status"], fieldValue(StatusTexts(lingua()).label(row))});
        field(request["cargo"], "Tipo_Carga_Descricao");
        // The side is the suffix of the row's keys: "Nome_" with "Origem" reads "Nome_Origem". The
        // lines pushed with a third value of true are the section titles.
        for (const std::string side : {"Origem", "Destino"}) {
            lines.push_back({side == "Origem" ? request["origin"] : request["destination"], "", true});
            field(request["name"], "Nome_" + side);
            // City "Porto" with country " pt " prints as "Porto (PT)"; with a blank country the
            // brackets are dropped and only "Porto" remains.
            const std::string country = upperTrimmed(row.get("Pais_" + side));
            // The place, street and date as the card shows them: without labels.
            lines.push_back({"", row.get("Cidade_" + side) + (country.empty() ? "" : " (" + country + ")")});
            if (!row.get("Morada_" + side).empty()) lines.push_back({"", row.get("Morada_" + side)});
            lines.push_back({"", row.get("Data_" + side)});
            for (const char* key : {"Telefone_", "Telemovel_"})
                if (!row.get(key + side).empty()) lines.push_back({request["phone"], row.get(key + side)});
        }
        lines.push_back({request["transport"], "", true});
        field(request["quantity"], "Quantidade");
        field(nav["originWeight"], "Quantidade_Origem");
        field(nav["arrivalWeight"], "Quantidade_Destino");
        field(nav["vehicle"], "Chave");
        field(nav["trailers"] + " 1", "Reboque");
        field(nav["trailers"] + " 2", "Reboque2");
        field("CMR", "Guia_Remessa");
        field(request["guide"], "Guia_Transporte");
        lines.push_back({attachmentsLabel(nav["attachments"], data->files.size()), "", true});
        if (data->files.empty()) lines.push_back({nav["noAttachments"], ""});
        for (const Row& file : data->files) lines.push_back({"", attachmentName(file)});
    }
    return linesPrint(std::move(lines), printHeader(session(), nav["transport"] + " #" + agenda_), lingua());
}

// Does nothing when the page isn't inside a PageStack. The pop comes last, so no member is read
// once the page has left the stack.
void TransportDetailPage::goBack() {
    if (auto* stack = PageStack::of(*this)) stack->pop();
}

// The sheet is closed first because its list was built from the files of the data being replaced.
// The request works with copies of the session and agenda taken here, not with the page's members.
void TransportDetailPage::reload() {
    sheet().close();
    body_.load([session = session(), agenda = agenda_]() -> Task<TransportDetailData> {
        // The files are asked for only once the transport itself was found.
        ClientService service(session);
        TransportDetailData data;
        data.detail = co_await service.detail(agenda);
        data.files = co_await service.files(agenda);
        co_return data;
    });
}

// The header is renewed in both cases, but only another language sends the request again;
// otherwise body_.show() is enough and the data already read is kept.
void TransportDetailPage::sessionChanged(bool otherLanguage) {
    applyTexts();
    if (otherLanguage)
        reload();
    else
        body_.show();
}

// Drops every pointer into the old content and stops the pulse. busy_ is kept on purpose: an
// open() may still be waiting, and the next content must come up in the same state.
void TransportDetailPage::forgetContent() {
    invoiceButton_ = filesButton_ = againButton_ = nullptr;
    progress_ = nullptr;
    places_ = nullptr;
    placeCards_.clear();
    sideBySide_ = false;
    pulse_.disconnect();
}

// Builds the whole body for one answer. The returned window owns all the widgets; the members only
// borrow them. Forgetting comes first, since placeCards_ is filled by appending and would
// otherwise still hold cards of the previous content.
std::unique_ptr<Gtk::Widget> TransportDetailPage::content(const TransportDetailData& data) {
    forgetContent();

    ClientTexts nav(lingua());
    RequestTexts request(lingua());
    const Row& row = data.detail;

    auto scroll = std::make_unique<Gtk::ScrolledWindow>();
    setIdentity(*scroll, "transport-body");
    // With no horizontal scrolling the column gets the window's width, which makes the long labels
    // wrap.
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll->set_vexpand(true);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kGap);
    column->set_margin_start(kMargin);
    column->set_margin_end(kMargin);
    column->set_margin_top(kMargin);
    column->set_margin_bottom(kMargin);

    auto* head = Gtk::make_managed<Card>(8);
    setIdentity(*head, "transport-summary");
    addField(*head, "OS", row.maybe("Agenda"));
    addField(*head, nav["status"], StatusTexts(lingua()).label(row));
    addField(*head, request["cargo"], row.maybe("Tipo_Carga_Descricao"));
    column->pack_start(*head, Gtk::PACK_SHRINK);

    // When the invoice isn't offered no button is made and invoiceButton_ stays null, which
    // setBusy() allows for.
    const bool withInvoice = invoiceOffered(session(), row);
    {
        auto* buttons = Gtk::make_managed<Gtk::FlowBox>();
        buttons->set_selection_mode(Gtk::SELECTION_NONE);
        // Equal cells: the flow box then asks for the width both need in one line.
        buttons->set_homogeneous(true);
        buttons->set_column_spacing(8);
        buttons->set_row_spacing(8);
        // Three is also the most buttons added below, so with enough width they all share one
        // line.
        buttons->set_max_children_per_line(3);
        buttons->set_halign(Gtk::ALIGN_START);
        if (withInvoice) {
            invoiceButton_ = &outlinedButton("x-office-document-symbolic", nav["invoice"]);
            setIdentity(*invoiceButton_, "transport-invoice");
            invoiceButton_->signal_clicked().connect([this] { detach(open()); });
            buttons->add(*invoiceButton_);
        }
        if (!data.files.empty()) {
            filesButton_ = &outlinedButton("mail-attachment-symbolic",
                                           attachmentsLabel(nav["attachments"], data.files.size()));
            setIdentity(*filesButton_, "transport-files-shortcut");
            filesButton_->signal_clicked().connect([this] { showAttachments(); });
            buttons->add(*filesButton_);
        }
        // The same lane again, as a new request from the agreed price (nothing is sent before the form saves).
        againButton_ = &outlinedButton("edit-copy-symbolic", AgainTexts(lingua())["requestAgain"]);
        setIdentity(*againButton_, "request-again");
        // The handler owns a copy of the row, because data is only a reference and the click comes
        // long after this method has returned. setBusy() leaves this button usable: it doesn't go
        // through open().
        againButton_->signal_clicked().connect([this, detail = row] { openRequestAgain(*this, session(), detail, agenda_); });
        buttons->add(*againButton_);
        // The flow box's own cells would take focus before the buttons in them.
        for (auto* child : buttons->get_children()) {
            child->set_can_focus(false);
        }
        column->pack_start(*buttons, Gtk::PACK_SHRINK);
    }

    // The counterpart of the files button above: exactly one of the two appears, so an empty list
    // is stated and not just missing.
    if (data.files.empty()) {
        auto& none = addLine(*column, nav["noAttachments"]);
        none.get_style_context()->add_class("carrimo-muted");
        none.get_style_context()->add_class("carrimo-on-white");
        none.set_halign(Gtk::ALIGN_START);
        setIdentity(none, "transport-no-files");
    }

    auto* placesWatch = Gtk::make_managed<WidthWatch>(Gtk::ORIENTATION_VERTICAL, 0);
    setIdentity(*placesWatch, "transport-places");
    places_ = Gtk::make_managed<Gtk::Grid>();
    places_->set_column_spacing(kGap);
    places_->set_row_spacing(kGap);
    places_->set_column_homogeneous(true);
    // The order counts: arrangePlaces() turns a card's index into its position, so the origin
    // comes first.
    for (const char* side : {"Origem", "Destino"}) placeCards_.push_back(placeCard(row, side));
    // Puts the cards into the grid, stacked, so they have a place before the watch has reported
    // any width.
    arrangePlaces(false);
    placesWatch->pack_start(*places_, Gtk::PACK_SHRINK);
    placesWatch->onWidthAtLeast(kSideBySideFrom, [this](bool side) { arrangePlaces(side); });
    column->pack_start(*placesWatch, Gtk::PACK_SHRINK);

    auto* figures = Gtk::make_managed<Card>(8);
    setIdentity(*figures, "transport-figures");
    addField(*figures, request["quantity"], row.maybe("Quantidade"));
    addField(*figures, nav["originWeight"], row.maybe("Quantidade_Origem"));
    addField(*figures, nav["arrivalWeight"], row.maybe("Quantidade_Destino"));
    addField(*figures, nav["vehicle"], row.maybe("Chave"));
    addField(*figures, nav["trailers"] + " 1", row.maybe("Reboque"));
    addField(*figures, nav["trailers"] + " 2", row.maybe("Reboque2"));
    addField(*figures, "CMR", row.maybe("Guia_Remessa"));
    addField(*figures, request["guide"], row.maybe("Guia_Transporte"));
    column->pack_start(*figures, Gtk::PACK_SHRINK);

    progress_ = Gtk::make_managed<Gtk::ProgressBar>();
    setIdentity(*progress_, "transport-busy");
    // Keeps the show_all() below from revealing the bar; only setBusy() decides when it is
    // visible.
    progress_->set_no_show_all(true);
    column->pack_start(*progress_, Gtk::PACK_SHRINK);

    scroll->add(*column);
    scroll->show_all();
    // Runs last, when the new buttons and bar exist. If an open() is still waiting from before a
    // rebuild, this disables the new buttons and starts the pulse again.
    setBusy(busy_);
    return scroll;
}

// Makes the card of one end of the transport; side is "Origem" or "Destino" and picks both the
// row's keys and the identity, so "Destino" gives "Nome_Destino" and "transport-destination".
// Street and phones are left out when empty, while name and date always get their line. The card
// has no parent yet, so the caller must put it into a container.
Gtk::Widget* TransportDetailPage::placeCard(const Row& detail, const std::string& side) {
    RequestTexts request(lingua());
    auto* card = Gtk::make_managed<Card>(6);
    setIdentity(*card, "transport-" + std::string(side == "Origem" ? "origin" : "destination"));
    card->set_valign(Gtk::ALIGN_FILL);

    auto& title = addLine(*card, side == "Origem" ? request["origin"] : request["destination"]);
    styleLabel(title, theme::BrandNavy, 18, Pango::WEIGHT_BOLD);
    auto& name = addLine(*card, detail.get("Nome_" + side));
    styleLabel(name, theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
    auto* place = Gtk::make_managed<CountryLabel>(upperTrimmed(detail.get("Pais_" + side)), detail.get("Cidade_" + side));
    place->set_halign(Gtk::ALIGN_START);
    card->pack_start(*place, Gtk::PACK_SHRINK);
    const std::string street = detail.get("Morada_" + side);
    if (!street.empty()) addLine(*card, street).get_style_context()->add_class("carrimo-muted");
    addLine(*card, detail.get("Data_" + side)).get_style_context()->add_class("carrimo-muted");
    for (const char* key : {"Telefone_", "Telemovel_"}) {
        const std::string phone = detail.get(key + side);
        if (!phone.empty()) addField(*card, request["phone"], phone);
    }
    return card;
}

// Places the cards again for the given layout and can be called repeatedly. Without a grid, as
// after forgetContent(), it does nothing, not even change sideBySide_.
void TransportDetailPage::arrangePlaces(bool sideBySide) {
    if (!places_) return;
    sideBySide_ = sideBySide;
    // Held while moved: a managed widget taken out of its container is freed.
    for (auto* card : placeCards_) {
        card->reference();
        // On the first call the cards have no parent yet, so there is nothing to remove.
        if (card->get_parent()) places_->remove(*card);
    }
    std::vector<GridCell> cells;
    // The numbers are column, then row: the second card (i = 1) goes to column 1, row 0 side by
    // side, and to column 0, row 1 when stacked.
    for (std::size_t i = 0; i < placeCards_.size(); ++i)
        cells.push_back({placeCards_[i], sideBySide ? int(i) : 0, sideBySide ? 0 : int(i)});
    attachInReadingOrder(*places_, std::move(cells));
    // Released only now that the grid holds the cards again; each call gives back exactly the
    // references it took.
    for (auto* card : placeCards_) card->unreference();
    places_->show_all();
}

// Records the state even when there is no content, so content() can apply it later. Buttons that
// weren't made are skipped.
void TransportDetailPage::setBusy(bool busy) {
    busy_ = busy;
    if (invoiceButton_) invoiceButton_->set_sensitive(!busy);
    if (filesButton_) filesButton_->set_sensitive(!busy);
    // Leaving here can't strand a timer: forgetContent(), which clears progress_, disconnects the
    // pulse too.
    if (!progress_) return;
    progress_->set_visible(busy);
    // Any earlier timer goes first, so calling this twice with true still leaves a single one. The
    // new one pulses every 100 ms and returns true to keep going until it is disconnected.
    pulse_.disconnect();
    if (busy)
        pulse_ = Glib::signal_timeout().connect(
            [this] {
                if (progress_) progress_->pulse();
                return true;
            },
            100);
}

// Builds the attachment list anew at each call from the data held now, and opens it in the sheet.
// With no data or no files it does nothing.
void TransportDetailPage::showAttachments() {
    const auto& data = body_.value();
    if (!data || data->files.empty()) return;
    ClientTexts nav(lingua());

    auto panel = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    setIdentity(*panel, "transport-files");
    // get_toplevel() gives the topmost ancestor even if that is no window, hence the second test.
    // A window 800 high gives 480 - 50 = 430; one 200 high would give 70 and is raised to 120.
    if (auto* top = get_toplevel(); top && top->get_is_toplevel())
        // The whole sheet (handle and padding, about 50 pixels, included) takes 60 % of the window.
        panel->set_size_request(-1, std::max(120, top->get_allocated_height() * 6 / 10 - 50));
    panel->set_margin_start(kMargin);
    panel->set_margin_end(kMargin);
    panel->set_margin_bottom(kMargin);

    auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // The title takes the spare width, which pushes the close button to the far end.
    auto& title = addLine(*heading, nav["attachments"], Gtk::PACK_EXPAND_WIDGET);
    styleLabel(title, theme::BrandNavy, 18, Pango::WEIGHT_BOLD);
    auto* close = Gtk::make_managed<Gtk::Button>();
    setButtonIcon(*close, "window-close-symbolic", Gtk::ICON_SIZE_BUTTON);
    close->get_style_context()->add_class("carrimo-icon-button");
    close->set_relief(Gtk::RELIEF_NONE);
    nameIconButton(*close, ClientTexts(lingua())["close"]);
    setIdentity(*close, "transport-files-close");
    close->signal_clicked().connect([this] { sheet().close(); });
    heading->pack_start(*close, Gtk::PACK_SHRINK);
    panel->pack_start(*heading, Gtk::PACK_SHRINK);

    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll->set_vexpand(true);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // Identities count from 0 in file order. Each line's handler keeps its own copy of the URL, so
    // a click doesn't depend on this reference to the data.
    for (std::size_t i = 0; i < data->files.size(); ++i) {
        const Row& file = data->files[i];
        auto* line = Gtk::make_managed<Gtk::Button>();
        line->set_relief(Gtk::RELIEF_NONE);
        setIdentity(*line, "transport-file-" + std::to_string(i));
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        auto* clip = Gtk::make_managed<Gtk::Image>();
        setIcon(*clip, "mail-attachment-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
        tintIcon(*clip, theme::BrandNavy);
        box->pack_start(*clip, Gtk::PACK_SHRINK);
        auto& name = addLine(*box, attachmentName(file), Gtk::PACK_EXPAND_WIDGET);
        styleLabel(name, theme::BrandNavy, 15, Pango::WEIGHT_NORMAL);
        auto* external = Gtk::make_managed<Gtk::Image>();
        setIcon(*external, "window-new-symbolic", Gtk::ICON_SIZE_BUTTON);
        tintIcon(*external, theme::MutedText);
        box->pack_start(*external, Gtk::PACK_SHRINK);
        box->set_margin_top(6);
        box->set_margin_bottom(6);
        line->add(*box);
        // Lines stay tappable while busy; open() itself ignores them then.
        line->signal_clicked().connect([this, url = file.get("URL")] { detach(open(url)); });
        list->pack_start(*line, Gtk::PACK_SHRINK);
    }
    scroll->add(*list);
    panel->pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
    sheet().open(std::move(panel));
}

// Opens the given file, or the transport's invoice when there is none: it finds the address, hands
// it to the platform's link opener and shows a notice if that fails. Failures end here and aren't
// passed to the caller, which only detaches the task.
Task<void> TransportDetailPage::open(std::optional<std::string> file) {
    if (busy_) co_return;
    // Taken before the first wait, as the page may be destroyed during one. From there to the
    // check below, no member is used after a wait.
    LiveToken alive = this->alive();
    setBusy(true);
    bool opened = false;
    try {
        std::string address;
        if (file) {
            address = attachmentUri(*file);
        } else {
            // Named, not temporaries: GCC 12 may destroy temporaries of an awaited call twice.
            const ClientService service(session());
            Task<std::string> invoice = service.invoice(agenda_);
            address = co_await invoice;
        }
        // The local shared pointer keeps the opener alive while its answer is awaited. Without an
        // opener, opened stays false and the user gets the notice.
        std::shared_ptr<LinkOpener> links = platform().links;
        if (links) {
            Task<bool> handed = links->open(address);
            opened = co_await handed;
        }
    } catch (const ServiceError&) {
        opened = false;
    } catch (...) {
        // Anything but a ServiceError is also reported as a program fault; for the user both end
        // in the same notice.
        programFault("transport document");
        opened = false;
    }
    // Must stay ahead of notice(), lingua() and setBusy(), which all need a living page.
    if (!alive) co_return;
    if (!opened) notice().show(RequestTexts(lingua())["readError"]);
    // Works on whatever content is there by now, so buttons rebuilt during the wait are enabled as
    // well.
    setBusy(false);
}

// Without a stack around the given widget it returns null before a page is made, so no request is
// sent. Otherwise the stack owns the page and the result is only borrowed; the pointer is taken
// before the move, which leaves page empty.
TransportDetailPage* openTransportDetail(Gtk::Widget& from, Session session, std::string agenda) {
    auto* stack = PageStack::of(from);
    if (!stack) return nullptr;
    auto page = std::make_unique<TransportDetailPage>(std::move(session), std::move(agenda));
    auto* shown = page.get();
    stack->push(std::move(page));
    return shown;
}

}  // namespace carrimo
