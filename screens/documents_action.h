// "Save documents" of the agenda and the history: an app bar button that
// asks for a folder and the kinds of documents (the desktop's own chooser),
// then saves the documents of the rows given, with a progress view in the
// page's bottom sheet (documents-progress: done of how many documents and
// bytes, the current transport, documents-cancel), and at the end a summary
// (documents-summary) with "Open folder" (documents-open-folder).
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/page_scaffold.h"
#include "services/bulk_documents_service.h"

namespace carrimo {

class DocumentsAction {
public:
    struct Parts {
        std::string key;  // the button's identity key: "history-documents", "agenda-documents"
        Session session;
        // The rows to save at the moment the button is pressed.
        std::function<std::vector<Row>()> rows;
        BulkDocumentsOptions options{};
    };

    DocumentsAction(PageScaffold& page, Parts parts);
    ~DocumentsAction();
    DocumentsAction(const DocumentsAction&) = delete;
    DocumentsAction& operator=(const DocumentsAction&) = delete;

    Gtk::Button& button() { return button_; }
    // Another session record (another language): the texts follow.
    void setSession(Session session);
    // The folder chooser while it is open (null otherwise).
    Glib::RefPtr<Gtk::FileChooserNative> chooser() const { return chooser_; }
    // Saves the documents of the rows into `folder`, as the chooser's answer does.
    void start(std::string folder, DocumentKinds kinds);
    bool running() const { return running_; }
    // The last run's summary, once it has finished.
    const std::optional<BulkSummary>& summary() const { return summary_; }

private:
    void open();
    void onResponse(int response);
    void showProgress();
    void update(const BulkProgress& progress);
    void showSummary();
    void openFolder();
    Task<void> openFolderAt(std::string address);
    Task<void> run(std::vector<Row> rows, DocumentKinds kinds);
    std::string why(const DocumentResult& result) const;

    PageScaffold& page_;
    Gtk::Button& button_;
    Parts parts_;
    std::string folder_;
    Glib::RefPtr<Gtk::FileChooserNative> chooser_;
    sigc::connection response_;
    std::unique_ptr<BulkDocuments> bulk_;
    bool running_ = false;
    std::optional<BulkSummary> summary_;
    // The progress view's parts while it is shown.
    Gtk::Label* status_ = nullptr;
    Gtk::Label* transport_ = nullptr;
    Gtk::ProgressBar* bar_ = nullptr;
    Gtk::Widget* progressView_ = nullptr;  // null once the sheet shows something else
    sigc::connection sheetClosed_;
    Liveness liveness_;
};

}  // namespace carrimo
