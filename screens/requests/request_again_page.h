// "Request again": an earlier transport, confirmed request or draft repeated
// as a new request. The page reads the agreed prices, finds those serving the
// earlier lane and then shows the request form of the one price, prefilled
// from the earlier request; a short list to pick from when several serve it;
// or a message when none does. Nothing is sent until the user saves the form.
#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/record.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/screen_base.h"
#include "screens/requests/customer_request_form.h"
#include "services/request_again_rules.h"
#include "services/transport_service.h"

namespace carrimo {

class RequestAgainPage : public PageScaffold, public ScreenBase {
public:
    // `number` names the earlier request or transport in the title ("Pedir de novo #3105").
    RequestAgainPage(Session session, Row earlier, std::string number);
    ~RequestAgainPage() override;

    LoadPhase phase() const { return body_.phase(); }
    // After the read: what the lane found, and the positions of its prices.
    AgainChoice choice() const { return againChoice(matches_.size()); }
    const std::vector<std::size_t>& matches() const { return matches_; }
    const std::vector<CombinedPrice>& prices() const { return prices_; }
    // Shows the form of the loaded price at `index` (a choice of the short list).
    void pick(std::size_t index);
    // The form once shown (else null).
    CustomerRequestForm* form() const { return form_; }

private:
    void sessionChanged(bool otherLanguage) override;
    void applyTexts();
    void reload();
    void close();
    std::unique_ptr<Gtk::Widget> content(const std::vector<CombinedPrice>& prices);
    std::unique_ptr<CustomerRequestForm> makeForm(const CombinedPrice& price);
    std::unique_ptr<Gtk::Widget> choices();

    Row earlier_;
    std::string number_;
    std::vector<CombinedPrice> prices_;
    std::vector<std::size_t> matches_;
    Gtk::Button* backButton_ = nullptr;
    CustomerRequestForm* form_ = nullptr;  // the body when shown, owned by the scaffold
    LoadingBody<std::vector<CombinedPrice>> body_;
};

// Pushes the page on the page stack `from` is shown in; null without one.
RequestAgainPage* openRequestAgain(Gtk::Widget& from, Session session, Row earlier, std::string number);

// The lane as the page words it: "Lisboa → Porto (Paletes)".
std::string laneText(const RequestLane& lane);

}  // namespace carrimo
