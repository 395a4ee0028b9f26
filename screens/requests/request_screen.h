// The new-request screen: first the combined price list, then, once a price
// is picked, the request form for it. `TabletRequest` is the wide frame's
// layout (a header line with the back button and a large title),
// `MobileRequest` the compact one (an app bar); both keep the same state in
// `RequestFlow`: the picked price, what back means, and the picked price
// kept across a language change.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/record.h"
#include "app/task.h"
#include "screens/requests/combined_price_list.h"
#include "screens/requests/customer_request_form.h"
#include "screens/kit/export.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/free_later.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/print.h"
#include "screens/frame/screen_registry.h"
#include "services/transport_service.h"

namespace carrimo {

// The request form of a combined price; `back` is offered after a save.
std::unique_ptr<CustomerRequestForm> requestForm(const CombinedPrice& price, const Session& session,
                                                 std::function<void()> back);

class RequestFlow : public PageScaffold, public ScreenBase, public BackScreen {
public:
    RequestFlow(Session session, std::function<void()> back, bool wide);
    ~RequestFlow() override;

    // No price picked: the frame's back; a price picked: back to the list.
    void back();
    void goBack() override { back(); }
    // Shows the form for a price (what the list's choice does).
    void pick(const CombinedPrice& price);

    const std::optional<CombinedPrice>& picked() const { return picked_; }
    CombinedPriceList* list() const { return list_.get(); }
    CustomerRequestForm* form() const { return form_.get(); }
    ExportAction& exportAction() { return *export_; }
    // "combined-print": the price list as shown (not offered while the form shows).
    PrintAction& printAction() { return *print_; }
    bool wide() const { return wide_; }

private:
    void sessionChanged(bool otherLanguage) override;
    // Reads the prices in the new language and swaps the picked one's texts.
    Task<void> translateSelection();
    void applyTexts();
    void showCurrent();

    std::function<void()> frameBack_;
    bool wide_;
    std::optional<CombinedPrice> picked_;
    std::unique_ptr<CombinedPriceList> list_;
    std::unique_ptr<CustomerRequestForm> form_;
    Gtk::Stack* stack_ = nullptr;
    std::unique_ptr<ExportAction> export_;
    std::unique_ptr<PrintAction> print_;
    Generation translations_;
    FreeLater retired_;
};

// The wide layout.
class TabletRequest : public RequestFlow {
public:
    explicit TabletRequest(const ScreenInputs& in);
};

// The compact layout's state and body.
class MobileRequestBody : public RequestFlow {
public:
    MobileRequestBody(Session session, std::function<void()> back);
};

// The compact layout: only wraps its body.
class MobileRequest : public Gtk::Box, public SessionScreen, public BackScreen {
public:
    explicit MobileRequest(const ScreenInputs& in);
    void setSession(Session session) override { body_.setSession(std::move(session)); }
    void goBack() override { body_.back(); }
    MobileRequestBody& body() { return body_; }

private:
    MobileRequestBody body_;
};

}  // namespace carrimo
