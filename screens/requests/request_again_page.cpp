/*
 * Finds the agreed prices that fit an earlier request's lane and turns the finding into a page
 * body. Construction sets up the top bar and starts a read; its answer reaches content(), which
 * stores the prices, then the positions that match, and from their count builds a form, a list of
 * buttons or a message. A button leads to pick(), which puts the form in the list's place. form_
 * points at the form without owning it, and whether it is set decides what a further pick or a new
 * session does.
 */
#include "screens/requests/request_again_page.h"

#include "screens/kit/fields.h"
#include "screens/kit/identity.h"
#include "screens/kit/label_style.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/states.h"
#include "screens/kit/theme.h"
#include "texts/again_texts.h"
#include "texts/request_texts.h"

namespace carrimo {

std::string laneText(const RequestLane& lane) {
    return lane.origin + " \u2192 " + lane.destination + " (" + lane.cargo + ")";
}

RequestAgainPage::RequestAgainPage(Session session, Row earlier, std::string number)
    : ScreenBase(std::move(session)),
      earlier_(std::move(earlier)),
      number_(std::move(number)),
      body_(
          *this, "again", [this](const std::vector<CombinedPrice>& prices) { return content(prices); },
          [this] { return RequestTexts(lingua())["readError"]; }, [this] { return RequestTexts(lingua())["retry"]; }) {
    setIdentity(*this, "request-again-page");
    setIdentity(topBar().titleLabel(), "request-again-title");
    // The button is kept before applyTexts() runs, since that call dereferences it; the read
    // starts last, once the texts are in place.
    backButton_ = &topBar().setBack("", [this] { close(); }, "request-again-back");
    applyTexts();
    reload();
}

RequestAgainPage::~RequestAgainPage() = default;

void RequestAgainPage::applyTexts() {
    // An empty number leaves the title without its " #" part.
    topBar().setTitle(AgainTexts(lingua())["requestAgain"] + (number_.empty() ? "" : " #" + number_));
    nameIconButton(*backButton_, RequestTexts(lingua())["back"]);
}

void RequestAgainPage::close() {
    if (auto* stack = PageStack::of(*this)) stack->popTo(*this);
}

void RequestAgainPage::reload() {
    // Forgotten before the read, so that a later session change does not address a form from the
    // previous load.
    form_ = nullptr;
    // The closure holds its own copy of the session: a read under way keeps the one it started
    // with when the page's changes.
    body_.load([session = session()]() -> Task<std::vector<CombinedPrice>> {
        co_return co_await TransportService::combined(session);
    });
}

void RequestAgainPage::sessionChanged(bool otherLanguage) {
    applyTexts();
    // A form keeps what was typed; its texts follow the language at once.
    if (form_) {
        // Returning here spares the form: reload() would forget it, and content() would build a
        // fresh one from earlier_.
        form_->setSession(session());
        return;
    }
    // Cargo types come in the language asked for: the lane is matched again.
    if (otherLanguage)
        reload();
    else
        body_.show();
}

std::unique_ptr<CustomerRequestForm> RequestAgainPage::makeForm(const CombinedPrice& price) {
    // The form's back closes the whole page, also when the form was reached through the list of
    // several prices.
    auto form = std::make_unique<CustomerRequestForm>(session(), RequestFormInputs::again(price, earlier_),
                                                      [this] { close(); });
    form_ = form.get();
    return form;
}

std::unique_ptr<Gtk::Widget> RequestAgainPage::content(const std::vector<CombinedPrice>& prices) {
    form_ = nullptr;
    // Kept in the page because matches_ and the buttons' clicks hold positions in prices_. Both
    // members must be set before choice(), which counts matches_.
    prices_ = prices;
    matches_ = lanePrices(prices_, laneOf(earlier_));
    switch (choice()) {
        // With matches_ = {4} the form is made for prices_[4].
        case AgainChoice::One: return makeForm(prices_[matches_.front()]);
        case AgainChoice::Several: return choices();
        case AgainChoice::None: break;
    }
    auto none = std::make_unique<EmptyState>(AgainTexts(lingua()).noPrice(laneText(laneOf(earlier_))));
    setIdentity(*none, "request-again-none");
    return none;
}

std::unique_ptr<Gtk::Widget> RequestAgainPage::choices() {
    auto scroll = std::make_unique<Gtk::ScrolledWindow>();
    setIdentity(*scroll, "request-again-choices");
    // Without sideways scrolling the widest child sets the page's least width, so the labels below
    // may break, inside a word too.
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    for (auto set : {&Gtk::Widget::set_margin_start, &Gtk::Widget::set_margin_end, &Gtk::Widget::set_margin_top,
                     &Gtk::Widget::set_margin_bottom})
        (column->*set)(20);
    auto* heading = Gtk::make_managed<Gtk::Label>(AgainTexts(lingua()).severalPrices(laneText(laneOf(earlier_))));
    heading->set_xalign(0);
    heading->set_line_wrap(true);
    heading->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    styleLabel(*heading, theme::BrandNavy, 15, Pango::WEIGHT_BOLD);
    setIdentity(*heading, "request-again-several");
    column->pack_start(*heading, Gtk::PACK_SHRINK);
    const RequestTexts request(lingua());
    // index counts in prices_, so it suits pick() as it is: matches_ = {1, 4} gives two buttons,
    // for prices_[1] and prices_[4].
    for (std::size_t index : matches_) {
        const CombinedPrice& p = prices_[index];
        std::string text = request["agreedPrice"] + " #" + p.number + " \u00b7 " + p.originCity + " \u2192 " +
                           p.destinationCity + " \u00b7 " + p.cargoType;
        // Empty parts are left out together with their separator.
        if (!p.quantity.empty()) text += " \u00b7 " + p.quantity;
        if (!p.price.empty()) text += " \u00b7 " + p.price;
        auto* button = Gtk::make_managed<Gtk::Button>(text);
        button->get_style_context()->add_class("carrimo-outlined");
        if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child())) {
            label->set_xalign(0);
            label->set_line_wrap(true);
            label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
        }
        setIdentity(*button, "request-again-price-" + p.number);
        // The list goes once this click is over (the scaffold frees its old body later).
        button->signal_clicked().connect([this, index] { pick(index); });
        column->pack_start(*button, Gtk::PACK_SHRINK);
    }
    scroll->add(*column);
    scroll->show_all();
    return scroll;
}

void RequestAgainPage::pick(std::size_t index) {
    // form_ is set once a price is taken, so a second click on the old list changes nothing.
    if (index >= prices_.size() || form_) return;
    setBody(makeForm(prices_[index]));
}

RequestAgainPage* openRequestAgain(Gtk::Widget& from, Session session, Row earlier, std::string number) {
    auto* stack = PageStack::of(from);
    if (!stack) return nullptr;
    // Built only after a stack is found. The stack then owns the page, so the returned pointer is
    // good no longer than the page lives there.
    auto page = std::make_unique<RequestAgainPage>(std::move(session), std::move(earlier), std::move(number));
    auto* shown = page.get();
    stack->push(std::move(page));
    return shown;
}

}  // namespace carrimo
