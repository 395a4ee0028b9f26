// The customer's transport requests in two lists: the drafts, which the user
// continues in the request form or cancels, and the confirmed requests,
// searched by agenda number and transport document, whose transports open
// once the carrier has registered them.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/requests/customer_request_form.h"
#include "screens/kit/export.h"
#include "screens/kit/fields.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/responsive_list.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/print.h"
#include "screens/kit/width_watch.h"
#include "screens/frame/screen_registry.h"
#include "services/customer_requests.h"

namespace carrimo {

class RequestAgainPage;

// A draft continued on a page of its own, titled "Continuar #123": the
// request form built from the draft's row, which updates that draft when
// saved. Its back arrow and the form's "back" both take it off its page stack.
class ContinueDraftPage : public PageScaffold {
public:
    ContinueDraftPage(const Session& session, const Row& draft);
    ~ContinueDraftPage() override;

    CustomerRequestForm& form() { return *form_; }
    const std::string& number() const { return number_; }

private:
    std::string number_;
    CustomerRequestForm* form_ = nullptr;  // the body, owned by the scaffold
};

class CustomerRequestsPage : public PageScaffold, public ScreenBase {
public:
    CustomerRequestsPage(const ScreenInputs& in, RequestsMode mode);
    ~CustomerRequestsPage() override;

    // Reads the list again; the list area waits meanwhile, the fields stay.
    void reload();
    // The status label of a row in the screen's language.
    std::string status(const Row& row) const;
    // Asks, then cancels the draft at `row` (an index of the loaded rows).
    Task<void> cancel(std::size_t row);
    // Opens the draft at `row` in the request form on a page on top (null
    // when the row is no draft or the list is on no page stack). The list
    // reads again once that page has closed.
    ContinueDraftPage* continueDraft(std::size_t row);
    // Opens the transport of the request at `row`.
    void view(std::size_t row);
    // Opens "request again" for the row at `row` on a page on top (null
    // when the row is not listed in this mode or there is no page stack).
    RequestAgainPage* requestAgain(std::size_t row);

    // The print action ("drafts-print", "confirmed-print") and what it prints
    // now: the listed rows as the table shows them, under the filters applied.
    PrintAction& printAction() { return *print_; }
    PrintDocument printDocument();

    RequestsMode mode() const { return mode_; }
    LoadPhase phase() const { return body_.phase(); }
    bool busy() const { return busy_; }
    // Whether the rows show as a table (else as cards; false before the first layout).
    bool asTable() const { return rowsList_ != nullptr && rowsList_->placed() && rowsList_->showsTable(); }
    // The loaded rows and the indices the filters leave, in order.
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<std::size_t>& shown() const { return shown_; }

private:
    void sessionChanged(bool otherLanguage) override;
    void applyTexts();
    void buildFilters();
    void applySearch();
    void refilter();
    std::unique_ptr<Gtk::Widget> content(const std::vector<Row>& rows);
    std::vector<TableColumn> columns();
    Gtk::Widget& card(std::size_t row);
    void setBusy(bool busy);
    void act(RequestAction action, std::size_t row);
    std::string exportCsv() const;

    std::function<void()> back_;
    RequestsMode mode_;
    std::string search_;  // applied search text: trimmed, lower-cased
    std::vector<Row> rows_;
    std::vector<std::size_t> shown_;
    bool busy_ = false;

    std::unique_ptr<ListActions> actions_;
    std::unique_ptr<PrintAction> print_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Box filters_{Gtk::ORIENTATION_VERTICAL, 10};
    Gtk::Box identifiers_{Gtk::ORIENTATION_HORIZONTAL, 12};
    LabelledField os_;
    LabelledField guide_;
    LabelledField searchField_;
    Gtk::Box filterButtons_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Button clear_;
    Gtk::Button searchButton_;
    LoadingSlot list_;
    LoadingBody<std::vector<Row>> body_;

    // The shown list (owned by the loading slot; null while it reads).
    ResponsiveList* rowsList_ = nullptr;
    // The cards' draft buttons, made insensitive while a draft is cancelled.
    std::vector<Gtk::Button*> draftButtons_;
    // Watches the page stack while a continued draft is open on it.
    sigc::connection continued_;
};

// The confirmed requests: the list in its confirmed mode.
class ConfirmedHistoryPage : public CustomerRequestsPage {
public:
    explicit ConfirmedHistoryPage(const ScreenInputs& in) : CustomerRequestsPage(in, RequestsMode::Confirmed) {}
};

}  // namespace carrimo
