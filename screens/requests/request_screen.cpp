#include "screens/requests/request_screen.h"

#include "app/errors.h"
#include "screens/kit/identity.h"
#include "screens/kit/fields.h"
#include "texts/request_texts.h"

namespace carrimo {

std::unique_ptr<CustomerRequestForm> requestForm(const CombinedPrice& price, const Session& session,
                                                 std::function<void()> back) {
    return std::make_unique<CustomerRequestForm>(session, RequestFormInputs::fromPrice(price), std::move(back));
}

RequestFlow::RequestFlow(Session session, std::function<void()> back, bool wide)
    : ScreenBase(std::move(session)), frameBack_(std::move(back)), wide_(wide) {
    setIdentity(*this, "new-request");
    get_style_context()->add_class("carrimo-page");
    if (wide_) topBar().get_style_context()->add_class("carrimo-request-heading");
    topBar().setBack("", [this] { this->back(); }, "new-request-back");
    export_ = std::make_unique<ExportAction>(topBar(), lingua(), RequestTexts(lingua())["combinedPrices"],
                                             "combined-export", [this] { return list_ ? list_->csv() : std::string(); });
    print_ = std::make_unique<PrintAction>(topBar(), notice(), lingua(), "combined-print", [this] {
        return list_ ? list_->printDocument() : PrintDocument{};
    });

    auto stack = std::make_unique<Gtk::Stack>();
    stack_ = stack.get();
    stack_->set_hexpand(true);
    stack_->set_vexpand(true);
    // Sized by the step shown: the list kept behind the form must not widen it.
    stack_->set_hhomogeneous(false);
    stack_->set_vhomogeneous(false);
    list_ = std::make_unique<CombinedPriceList>(this->session(), [this](const CombinedPrice& p) { pick(p); });
    stack_->add(*list_);
    setBody(std::move(stack));
    applyTexts();
    showCurrent();
}

RequestFlow::~RequestFlow() {
    // The stack (the body) goes after these members: take them out first.
    if (form_ && stack_) stack_->remove(*form_);
    if (list_ && stack_) stack_->remove(*list_);
}

void RequestFlow::applyTexts() {
    RequestTexts texts(lingua());
    const char* title = !picked_ ? "combinedPrices" : wide_ ? "newTransport" : "title";
    topBar().setTitle(texts.lookup(title));
    nameIconButton(topBar().backButton(), texts["back"]);
    if (print_) print_->setLanguage(lingua());
}

void RequestFlow::showCurrent() {
    applyTexts();
    if (form_) {
        stack_->set_visible_child(*form_);
    } else {
        stack_->set_visible_child(*list_);
    }
    // The export writes the price list; there is nothing to export from the form.
    export_->button().set_visible(!form_);
    print_->button().set_visible(!form_);
    stack_->show();
}

void RequestFlow::pick(const CombinedPrice& price) {
    if (form_) {
        stack_->remove(*form_);
        retired_.add(std::move(form_));
    }
    picked_ = price;
    form_ = requestForm(price, session(), [this] { back(); });
    stack_->add(*form_);
    form_->show();
    showCurrent();
}

void RequestFlow::back() {
    if (!picked_) {
        auto frameBack = frameBack_;  // the frame replaces this screen
        if (frameBack) frameBack();
        return;
    }
    // The form and its values are discarded; the list shows again.
    picked_.reset();
    translations_.invalidate();
    if (form_) {
        stack_->remove(*form_);
        retired_.add(std::move(form_));
    }
    showCurrent();
}

void RequestFlow::sessionChanged(bool otherLanguage) {
    list_->setSession(session());
    applyTexts();
    // The form's own texts follow at once; only the price's wait for the read.
    if (form_) form_->setSession(session());
    if (otherLanguage) detach(translateSelection());
}

Task<void> RequestFlow::translateSelection() {
    if (!picked_) co_return;  // the list reads again by itself
    const std::string remembered = picked_->number;
    const std::string language = lingua();
    const auto ticket = translations_.next();
    const LiveToken alive = this->alive();
    std::vector<CombinedPrice> prices;
    try {
        prices = co_await TransportService::combined(session());
    } catch (const ServiceError&) {
        co_return;  // the picked price stays as it was
    } catch (...) {
        programFault("price translation");
        co_return;
    }
    // Only a read in the language still current, for the price still picked.
    if (!alive || !ticket.current() || lingua() != language || !picked_ || picked_->number != remembered) co_return;
    for (const auto& price : prices) {
        if (price.number != remembered) continue;
        picked_ = price;
        if (form_) form_->translate(session(), price);
        break;
    }
}

TabletRequest::TabletRequest(const ScreenInputs& in) : RequestFlow(in.session, in.back, true) {}

MobileRequestBody::MobileRequestBody(Session session, std::function<void()> back)
    : RequestFlow(std::move(session), std::move(back), false) {}

MobileRequest::MobileRequest(const ScreenInputs& in)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), body_(in.session, in.back) {
    pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
}

}  // namespace carrimo
