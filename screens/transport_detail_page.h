// One transport on a page of its own: number, status and cargo, the loading
// and unloading places, quantities, vehicle and documents; its attachment
// files and, for full-access users, the customer's invoice, both opened in
// the desktop's own application.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/print.h"

namespace carrimo {

// What the two reads brought: the transport and its attachments.
struct TransportDetailData {
    Row detail;
    std::vector<Row> files;
};

class TransportDetailPage : public PageScaffold, public ScreenBase {
public:
    // The place cards sit side by side from this width of the column.
    static constexpr int kSideBySideFrom = 650;

    TransportDetailPage(Session session, std::string agenda);
    ~TransportDetailPage() override;

    // Opens the attachment at `file` (its address as the service sent it)
    // or, without one, the transport's invoice. Does nothing while another
    // open is in progress; a failure shows a short notice.
    Task<void> open(std::optional<std::string> file = std::nullopt);
    // Shows the attachments sheet.
    void showAttachments();

    const std::string& agenda() const { return agenda_; }
    // The print action ("transport-print") and what it prints now: every
    // field of the transport as shown, its places and its attachments' names
    // (only the header before the transport is read).
    PrintAction& printAction() { return *print_; }
    PrintDocument printDocument() const;
    LoadPhase phase() const { return body_.phase(); }
    bool busy() const { return busy_; }
    // Whether the place cards are side by side (false before the first layout).
    bool placesSideBySide() const { return sideBySide_; }

private:
    void sessionChanged(bool otherLanguage) override;
    void applyTexts();
    void reload();
    void goBack();
    std::unique_ptr<Gtk::Widget> content(const TransportDetailData& data);
    // Lets go of the parts of a content that is no longer shown.
    void forgetContent();
    Gtk::Widget* placeCard(const Row& detail, const std::string& side);
    void arrangePlaces(bool sideBySide);
    void setBusy(bool busy);

    std::string agenda_;
    LoadingBody<TransportDetailData> body_;
    bool busy_ = false;
    bool sideBySide_ = false;
    Gtk::Button* backButton_ = nullptr;
    std::unique_ptr<PrintAction> print_;
    // Parts of the shown content (owned by it; reset with it).
    Gtk::Button* invoiceButton_ = nullptr;
    Gtk::Button* filesButton_ = nullptr;
    Gtk::Button* againButton_ = nullptr;  // "request-again"
    Gtk::ProgressBar* progress_ = nullptr;
    Gtk::Grid* places_ = nullptr;
    std::vector<Gtk::Widget*> placeCards_;
    sigc::connection pulse_;
};

// Pushes the detail of transport `agenda` on the page stack `from` is shown
// in (the frame's); the page's back action returns to `from`. Returns the
// page, or nullptr when `from` is on no stack.
TransportDetailPage* openTransportDetail(Gtk::Widget& from, Session session, std::string agenda);

}  // namespace carrimo
