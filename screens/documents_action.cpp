/*
 * Lets the user pick a folder and saves the documents of a page's rows into it, reporting in the
 * page's bottom sheet. Control passes from the app bar button through the native folder chooser to
 * start(), which detaches the coroutine that drives the run up to its summary. The progress view
 * and the summary use the same sheet, and progressView_ tells whether the progress widgets may
 * still be written to. The button does nothing while a chooser is open or a run is going.
 * Coroutines take a liveness token before they wait and check it afterwards, since the object may
 * be gone by then.
 */
#include "screens/documents_action.h"

#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <utility>

#include "app/errors.h"
#include "app/platform.h"
#include "screens/kit/export.h"
#include "screens/kit/fields.h"
#include "screens/kit/identity.h"
#include "screens/kit/label_style.h"
#include "screens/kit/theme.h"
#include "texts/client_texts.h"
#include "texts/documents_texts.h"
#include "texts/languages.h"

namespace carrimo {

namespace {

// Failures listed by name in the summary; the count says how many in all.
constexpr std::size_t kFailuresListed = 50;

// g_format_size allocates its result, so it is copied and then freed here. It counts in powers of
// 1000: 1500000 bytes read as 1.5 MB, with the decimal sign of the locale.
std::string bytesText(std::uint64_t bytes) {
    gchar* text = g_format_size(bytes);
    std::string out(text);
    g_free(text);
    return out;
}

// The label is managed, so the box owns it and the returned reference is good only as long as the
// box lives. An empty key leaves the label without an identity.
Gtk::Label& line(Gtk::Box& box, const std::string& key, bool bold) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_selectable(false);
    if (bold) styleLabel(*label, theme::BrandNavy, 18, Pango::WEIGHT_BOLD);
    if (!key.empty()) setIdentity(*label, key);
    box.pack_start(*label, Gtk::PACK_SHRINK);
    return *label;
}

}  // namespace

// Members are initialised in the order the class declares them: button_ still reads the session
// and key from parts, so parts_ must stay declared after it, because its initialiser moves parts
// away.
DocumentsAction::DocumentsAction(PageScaffold& page, Parts parts)
    : page_(page),
      button_(page.topBar().addAction("folder-download-symbolic",
                                      DocumentsTexts(sessionLingua(parts.session))["button"], [this] { open(); },
                                      parts.key)),
      parts_(std::move(parts)) {
    setSession(parts_.session);
}

DocumentsAction::~DocumentsAction() {
    // Liveness ends first, so that a coroutine resumed by the cancel below, or later, sees the
    // object gone and returns before touching a member.
    liveness_.end();
    // Both handlers capture this, and they are cut before the chooser is hidden so that nothing
    // calls back during destruction.
    sheetClosed_.disconnect();
    response_.disconnect();
    if (chooser_) chooser_->hide();
    // A run still going is cancelled; it finishes on its own.
    if (bulk_) bulk_->cancel();
}

// Only the button is renamed at once. The other texts are looked up when they are drawn, so a
// progress view already open changes language line by line with the next report.
void DocumentsAction::setSession(Session session) {
    parts_.session = std::move(session);
    nameIconButton(button_, DocumentsTexts(sessionLingua(parts_.session))["button"]);
}

void DocumentsAction::open() {
    if (chooser_ || running_) return;
    DocumentsTexts texts(sessionLingua(parts_.session));
    // Outside a window get_toplevel() does not yield a Gtk::Window, the cast gives null, and the
    // chooser is then created without a parent.
    auto* window = dynamic_cast<Gtk::Window*>(button_.get_toplevel());
    chooser_ = window ? Gtk::FileChooserNative::create(texts["dialog"], *window, Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                       texts["save"], texts["cancel"])
                      : Gtk::FileChooserNative::create(texts["dialog"], Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                       texts["save"], texts["cancel"]);
    chooser_->set_modal(true);
    chooser_->set_create_folders(true);
    // It opens on the user's documents folder (or home), not wherever the program started.
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    // The special directory is null when none is configured, and a configured one may no longer
    // exist, hence both tests before it is used.
    chooser_->set_current_folder(documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents
                                                                                         : g_get_home_dir());
    // The kinds ride in the chooser, so the desktop's own dialog asks them too.
    gtk_file_chooser_add_choice(GTK_FILE_CHOOSER(chooser_->gobj()), "attachments", texts["attachments"].c_str(),
                                nullptr, nullptr);
    // A choice added without options is a check box whose values are "true" and "false"; it starts
    // ticked.
    gtk_file_chooser_set_choice(GTK_FILE_CHOOSER(chooser_->gobj()), "attachments", "true");
    // The invoices box is offered only if the session allows that kind. Both kinds are passed in,
    // and the answer is narrowed by allowedKinds().
    if (allowedKinds(parts_.session, {.attachments = true, .invoices = true}).invoices) {
        gtk_file_chooser_add_choice(GTK_FILE_CHOOSER(chooser_->gobj()), "invoices", texts["invoices"].c_str(), nullptr,
                                    nullptr);
        gtk_file_chooser_set_choice(GTK_FILE_CHOOSER(chooser_->gobj()), "invoices", "true");
    }
    response_ = chooser_->signal_response().connect([this](int response) { onResponse(response); });
    chooser_->show();
    nameFileChooserParts(parts_.key);
}

void DocumentsAction::onResponse(int response) {
    // The local handle keeps the dialog alive to the end of this method, where its folder and
    // choices are still read, while the cleared chooser_ already lets the button open another one.
    auto chooser = std::move(chooser_);
    chooser_.reset();
    response_.disconnect();
    chooser->hide();
    if (response != Gtk::RESPONSE_ACCEPT) return;
    const std::string folder = chooser->get_filename();
    // The name is empty when the selection has no local path, and nothing is started then.
    if (folder.empty()) return;
    // Null and any value other than "true" count as not chosen.
    auto choice = [&](const char* id) {
        const char* value = gtk_file_chooser_get_choice(GTK_FILE_CHOOSER(chooser->gobj()), id);
        return value && std::string_view(value) == "true";
    };
    start(folder, {.attachments = choice("attachments"), .invoices = choice("invoices")});
}

// Also callable without the chooser, so it checks for a run itself. The rows are asked for here,
// after the folder was picked, and a missing rows function counts as no rows.
void DocumentsAction::start(std::string folder, DocumentKinds kinds) {
    if (running_) return;
    std::vector<Row> rows = parts_.rows ? parts_.rows() : std::vector<Row>{};
    if (rows.empty()) {
        page_.notice().show(DocumentsTexts(sessionLingua(parts_.session))["nothing"]);
        return;
    }
    // Set only once there is something to save, so an attempt with no rows leaves the folder of
    // the previous run in place for openFolder().
    folder_ = std::move(folder);
    detach(run(std::move(rows), kinds));
}

// running_ stays true from here until save() has returned, also after a cancel, which blocks a
// second run meanwhile. The old summary is dropped at the start, so summary() is empty during the
// run.
Task<void> DocumentsAction::run(std::vector<Row> rows, DocumentKinds kinds) {
    LiveToken alive = liveness_.token();
    running_ = true;
    summary_.reset();
    button_.set_sensitive(false);
    BulkDocumentsOptions options = parts_.options;
    // The build tree's executable may hand the walks' loopback trust and
    // attachment host down on the application object (host/main.cpp); the
    // installed one never does.
    if (GApplication* application = g_application_get_default()) {
        // Only gaps are filled: a trust database or host already set in the options wins. The
        // options are a copy, so parts_.options stays as the page gave it.
        if (!options.trust)
            options.trust = static_cast<GTlsDatabase*>(g_object_get_data(G_OBJECT(application), "carrimo-test-trust"));
        if (options.attachmentHost.empty())
            if (auto* host = static_cast<const char*>(
                    g_object_get_data(G_OBJECT(application), "carrimo-test-attachment-host")))
                options.attachmentHost = host;
    }
    // Replacing bulk_ destroys the previous run's object, which was kept after it finished.
    bulk_ = std::make_unique<BulkDocuments>(parts_.session, std::move(options));
    // The view comes before save(), because update() writes to the labels and the bar created
    // there.
    showProgress();
    BulkRequest request{.transports = std::move(rows),
                        .kinds = kinds,
                        .folder = folder_,
                        .invoiceLabel = ClientTexts(sessionLingua(parts_.session))["invoice"]};
    // Named, not a temporary: awaited below.
    Task<BulkSummary> saving = bulk_->save(std::move(request), [this](const BulkProgress& p) { update(p); });
    BulkSummary summary = co_await saving;
    // The token is a local of the coroutine, so it can be checked even when this object no longer
    // exists; no member may be used above this check.
    if (!alive) co_return;
    running_ = false;
    button_.set_sensitive(true);
    summary_ = std::move(summary);
    showSummary();
}

void DocumentsAction::showProgress() {
    DocumentsTexts texts(sessionLingua(parts_.session));
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    setIdentity(*box, "documents-progress");
    box->set_margin_start(20);
    box->set_margin_end(20);
    box->set_margin_bottom(20);
    line(*box, "", true).set_text(texts["button"]);
    status_ = &line(*box, "documents-status", false);
    status_->set_text(texts.reading(0, 0));
    transport_ = &line(*box, "documents-transport", false);
    transport_->get_style_context()->add_class("carrimo-muted");
    bar_ = Gtk::make_managed<Gtk::ProgressBar>();
    if (auto accessible = bar_->get_accessible()) accessible->set_name(texts["button"]);
    box->pack_start(*bar_, Gtk::PACK_SHRINK);
    auto* cancel = Gtk::make_managed<Gtk::Button>(texts["cancel"]);
    cancel->get_style_context()->add_class("carrimo-outlined");
    cancel->set_halign(Gtk::ALIGN_END);
    setIdentity(*cancel, "documents-cancel");
    // Cancelling leaves the sheet open. The view goes when save() returns and showSummary()
    // replaces it.
    cancel->signal_clicked().connect([this] {
        if (bulk_) bulk_->cancel();
    });
    box->pack_start(*cancel, Gtk::PACK_SHRINK);
    box->show_all();
    // Taken before the box is moved into the sheet, which owns it from then on along with the
    // labels and the bar.
    progressView_ = box.get();
    page_.sheet().open(std::move(box));
    // Closing the progress view (Escape, the scrim) stops the run; the
    // summary then says what was saved.
    sheetClosed_ = page_.sheet().signal_closed().connect([this] {
        // Handles one closing only. With progressView_ null, update() ignores the reports that
        // still arrive and does not touch the widgets of the closed view.
        sheetClosed_.disconnect();
        progressView_ = nullptr;
        if (bulk_ && running_) bulk_->cancel();
    });
}

void DocumentsAction::update(const BulkProgress& p) {
    if (!progressView_ || !running_) return;
    DocumentsTexts texts(sessionLingua(parts_.session));
    // Documents are fetched while transports are still read: their count
    // shows once the first list is in.
    const bool reading = p.documentsTotal == 0;
    status_->set_text(reading ? texts.reading(p.transportsRead, p.transportsTotal)
                              : texts.progress(p.documentsDone, p.documentsTotal, bytesText(p.bytesDone)));
    transport_->set_text(p.currentTransport.empty() ? std::string() : texts.transport(p.currentTransport));
    // The bar measures transports until a document total is known, then documents, so it may fall
    // back at the switch: 3 of 12 transports read is 0.25, then 0 of 40 documents is 0. With no
    // totals at all it stays at 0.
    const double fraction = reading ? (p.transportsTotal ? double(p.transportsRead) / double(p.transportsTotal) : 0)
                                    : double(p.documentsDone) / double(std::max<std::size_t>(1, p.documentsTotal));
    bar_->set_fraction(std::clamp(fraction, 0.0, 1.0));
}

// The detail is used only for a status failure. Cancelled has no wording and falls to the default,
// which is why showSummary() skips it.
std::string DocumentsAction::why(const DocumentResult& r) const {
    DocumentsTexts texts(sessionLingua(parts_.session));
    switch (r.failure) {
        case DocumentFailure::List: return texts["whyList"];
        case DocumentFailure::Address: return texts["whyAddress"];
        case DocumentFailure::Status: return texts.status(r.detail);
        case DocumentFailure::TimeLimit: return texts["whyTime"];
        case DocumentFailure::Connection: return texts["whyConnection"];
        case DocumentFailure::TooLarge: return texts["whyTooLarge"];
        case DocumentFailure::Disk: return texts["whyDisk"];
        default: return {};
    }
}

// Needs summary_ to be set. The closing handler is cut first, so neither replacing the progress
// view nor closing the summary later is taken for a cancel.
void DocumentsAction::showSummary() {
    sheetClosed_.disconnect();
    progressView_ = nullptr;
    status_ = nullptr;
    transport_ = nullptr;
    bar_ = nullptr;
    DocumentsTexts texts(sessionLingua(parts_.session));
    const BulkSummary& s = *summary_;
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    box->set_margin_start(20);
    box->set_margin_end(20);
    box->set_margin_bottom(20);
    line(*box, "", true).set_text(texts["button"]);
    std::string text = texts.summary(s.saved, s.skipped, s.failed);
    // Appended, not "\n" + …: GCC 12 at -O3 warns wrongly about the operator form.
    if (s.left > 0) {
        text += '\n';
        text += texts.left(s.left);
    }
    line(*box, "documents-summary", false).set_text(text);
    // What failed, and why, each on its line.
    auto* failures = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    setIdentity(*failures, "documents-failures");
    std::size_t listed = 0;
    for (const auto& d : s.documents) {
        if (d.outcome != DocumentOutcome::Failed || d.failure == DocumentFailure::Cancelled) continue;
        // Compares before counting: fifty failures pass with listed at 0 to 49, and the
        // fifty-first ends the loop.
        if (listed++ == kFailuresListed) break;
        auto& label = line(*failures, "", false);
        std::string said = d.path;
        said += " — ";
        said += why(d);
        label.set_text(said);
        label.get_style_context()->add_class("carrimo-small");
    }
    if (listed > 0) {
        auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        // The list takes the height of its lines up to 240 pixels and scrolls beyond that; it
        // never scrolls sideways, so long paths wrap.
        scroll->set_propagate_natural_height(true);
        scroll->set_max_content_height(240);
        scroll->add(*failures);
        box->pack_start(*scroll, Gtk::PACK_SHRINK);
    }
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->set_halign(Gtk::ALIGN_END);
    auto* openButton = Gtk::make_managed<Gtk::Button>(texts["openFolder"]);
    openButton->get_style_context()->add_class("carrimo-outlined");
    setIdentity(*openButton, "documents-open-folder");
    openButton->signal_clicked().connect([this] { openFolder(); });
    auto* close = Gtk::make_managed<Gtk::Button>(texts["close"]);
    close->get_style_context()->add_class("carrimo-outlined");
    setIdentity(*close, "documents-close");
    close->signal_clicked().connect([this] { page_.sheet().close(); });
    buttons->pack_start(*openButton, Gtk::PACK_SHRINK);
    buttons->pack_start(*close, Gtk::PACK_SHRINK);
    box->pack_start(*buttons, Gtk::PACK_SHRINK);
    box->show_all();
    page_.sheet().open(std::move(box));
    // Focus can be taken only once the button sits in the window, hence after the sheet has
    // opened.
    openButton->grab_focus();
}

void DocumentsAction::openFolder() {
    gchar* uri = g_filename_to_uri(folder_.c_str(), nullptr, nullptr);
    std::string address = uri ? uri : "";
    g_free(uri);
    detach(openFolderAt(std::move(address)));
}

// The address is taken by value because the coroutine may outlive the caller's string.
Task<void> DocumentsAction::openFolderAt(std::string address) {
    LiveToken alive = liveness_.token();
    bool opened = false;
    // A shared handle of its own keeps the opener alive while the call is awaited.
    std::shared_ptr<LinkOpener> links = platform().links;
    if (links && !address.empty()) {
        Task<bool> handed = links->open(address);
        opened = co_await handed;
    }
    if (!alive) co_return;
    if (!opened) page_.notice().show(DocumentsTexts(sessionLingua(parts_.session))["openFailed"]);
}

}  // namespace carrimo
