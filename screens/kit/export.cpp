/*
 * Puts an export button in a top bar and carries a click through to a saved CSV file. open shows
 * the file chooser, onResponse takes its answer, asks the screen's callback for the contents and
 * writes them, and tell reports the outcome on the page. chooser_ is set only while a chooser is
 * open, which makes it the guard against a second one. ListActions bundles this action with back
 * and refresh buttons and passes language changes on to all three.
 */
#include "screens/kit/export.h"

#include <atkmm/object.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/window.h>

#include <functional>
#include <vector>

#include "screens/kit/fields.h"
#include "screens/kit/identity.h"

#include "services/csv_export.h"
#include "texts/export_texts.h"

namespace carrimo {

// button_ is declared before lingua_, so it is initialised while the lingua parameter still holds
// its value. Declaring it after lingua_ would build the button text from a moved-from string.
ExportAction::ExportAction(TopBar& bar, std::string lingua, std::string screenName, const std::string& key,
                           std::function<std::string()> csv)
    : button_(bar.addAction("document-save-as-symbolic", ExportTexts(lingua)["button"],
                            [this] { open(); }, key)),
      key_(key),
      lingua_(std::move(lingua)),
      screenName_(std::move(screenName)),
      csv_(std::move(csv)) {
    if (auto accessible = button_.get_accessible())
        accessible->set_name(ExportTexts(lingua_)["button"]);
}

// A chooser that is already open keeps its texts and proposed name; the new ones apply from the
// next open.
void ExportAction::setLanguage(std::string lingua, std::string screenName) {
    lingua_ = std::move(lingua);
    screenName_ = std::move(screenName);
    const std::string text{ExportTexts(lingua_)["button"]};
    button_.set_tooltip_text(text);
    if (auto accessible = button_.get_accessible()) accessible->set_name(text);
}

ExportAction::~ExportAction() {
    // Disconnected before hiding, so that no response can reach this object while it is being
    // destroyed.
    response_.disconnect();
    if (chooser_) chooser_->hide();
}

void ExportAction::open() {
    // A further click while the chooser is open does nothing.
    if (chooser_) return;
    ExportTexts texts(lingua_);
    auto* window = dynamic_cast<Gtk::Window*>(button_.get_toplevel());
    chooser_ = window ? Gtk::FileChooserNative::create(texts["dialog"], *window,
                                                       Gtk::FILE_CHOOSER_ACTION_SAVE, texts["save"],
                                                       texts["cancel"])
                      : Gtk::FileChooserNative::create(texts["dialog"], Gtk::FILE_CHOOSER_ACTION_SAVE,
                                                       texts["save"], texts["cancel"]);
    chooser_->set_modal(true);
    chooser_->set_do_overwrite_confirmation(true);
    // The name is worked out at each opening, so the date is right even on a screen left open
    // overnight.
    chooser_->set_current_name(exportFileName(screenName_, localToday()));
    auto filter = Gtk::FileFilter::create();
    filter->set_name("CSV");
    filter->add_pattern("*.csv");
    filter->add_mime_type("text/csv");
    chooser_->add_filter(filter);
    response_ = chooser_->signal_response().connect([this](int response) { onResponse(response); });
    chooser_->show();
    // Must follow show: the naming skips dialogs that are not visible.
    nameChooserParts();
}

void ExportAction::nameChooserParts() { nameFileChooserParts(key_); }

void nameFileChooserParts(const std::string& key) {
    // Without a desktop portal the chooser is the toolkit's own dialog in this
    // process: its parts get identity keys, so accessibility tools find them.
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        auto* dialog = dynamic_cast<Gtk::FileChooserDialog*>(window);
        // Skips dialogs that already carry this key, so a repeated call does no work on them.
        if (!dialog || !dialog->get_visible() || identityOf(*dialog) == key + "-chooser") continue;
        setIdentity(*dialog, key + "-chooser");
        if (GtkWidget* save = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_ACCEPT))
            setIdentity(*Glib::wrap(save), key + "-chooser-save");
        if (GtkWidget* cancel = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_CANCEL))
            setIdentity(*Glib::wrap(cancel), key + "-chooser-cancel");
        std::function<void(GtkWidget*)> visit = [&](GtkWidget* widget) {
            // Compared by type name because GTK does not publish this widget's type in its
            // headers.
            if (std::string(G_OBJECT_TYPE_NAME(widget)) == "GtkFileChooserEntry") {
                setIdentity(*Glib::wrap(widget), key + "-chooser-name");
                return;
            }
            if (!GTK_IS_CONTAINER(widget)) return;
            std::vector<GtkWidget*> children;
            // Unlike foreach, forall also reaches a container's internal children, which composite
            // widgets such as the chooser are built from.
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* w, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(w); },
                &children);
            for (GtkWidget* child : children) visit(child);
        };
        visit(GTK_WIDGET(dialog->gobj()));
    }
}

// Clears chooser_ and disconnects before hiding, so hiding brings no second response and the
// button can open a new chooser whatever the outcome.
void ExportAction::onResponse(int response) {
    // Keep the chooser alive until this handler returns.
    auto chooser = std::move(chooser_);
    chooser_.reset();
    response_.disconnect();
    chooser->hide();
    if (response != Gtk::RESPONSE_ACCEPT) return;
    const std::string path = chooser->get_filename();
    // The chooser gives no file name for a location without a local path; nothing is written then
    // and no notice appears.
    if (path.empty()) return;
    ExportTexts texts(lingua_);
    // The contents are made only now, after the user has chosen, so they reflect the screen at
    // saving and not at the click. Without a callback the file is written empty.
    auto result = writeFileAtomically(path, csv_ ? csv_() : std::string());
    if (result) {
        tell(texts.saved(Glib::path_get_basename(path)));
    } else {
        tell(texts.failed(result.error));
    }
}

void ExportAction::tell(const Glib::ustring& text) {
    // The page is looked up from the button at the time of the message; if none is found, the
    // outcome is not shown. The notice stays for six seconds.
    if (auto* page = PageScaffold::of(button_)) page->notice().show(text, std::chrono::milliseconds(6000));
}

// The buttons start with blank texts and the export with an empty screen name, so setTexts has to
// follow. The member order sets the order in which the buttons are added to the bar. An empty back
// callback makes that button do nothing.
ListActions::ListActions(TopBar& bar, Parts parts)
    : back_(bar.setBack(
          "",
          [back = std::move(parts.back)] {
              auto go = back;
              if (go) go();
          },
          parts.key + "-back")),
      refresh_(bar.addAction("view-refresh-symbolic", "", std::move(parts.refresh), parts.key + "-refresh")),
      export_(bar, std::move(parts.lingua), "", parts.exportKey, std::move(parts.csv)) {}

// Can be called again at each language change, since it replaces the texts on the existing
// buttons.
void ListActions::setTexts(std::string lingua, const std::string& back, const std::string& refresh,
                           std::string screenName) {
    nameIconButton(back_, back);
    nameIconButton(refresh_, refresh);
    export_.setLanguage(std::move(lingua), std::move(screenName));
}

}  // namespace carrimo
