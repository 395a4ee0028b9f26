// The export action of a list screen: an icon button in the page's top bar
// (tooltip and accessible name from the export texts) that asks where to save
// through the desktop's own file chooser, proposing the screen's name and
// today's date, writes the CSV of what the screen shows at that moment
// atomically, and tells the outcome in the page's bottom notice. On failure
// nothing else on screen changes. When the chooser is the toolkit's own
// dialog, it and its parts carry identity keys: `key`-chooser, its file name
// field `key`-chooser-name and its buttons `key`-chooser-save and -cancel.
//
//   export_ = std::make_unique<ExportAction>(scaffold.topBar(), lingua, texts["history"], "history-export",
//       [this] {
//           std::vector<CsvColumn<std::size_t>> columns{
//               {texts["date"], [this](std::size_t r) { return CsvCell::serviceDate(rows_[r].get("Data")); }},
//               ...};
//           return csvText(columns, shownRows());   // the row indices the filters leave, in order
//       });
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/filechoosernative.h>

#include <functional>
#include <memory>
#include <string>

#include "screens/kit/page_scaffold.h"

namespace carrimo {

// Names the parts of an open file chooser when it is the toolkit's own
// dialog (no desktop portal): the dialog `key`-chooser, its name or location
// field `key`-chooser-name, its buttons `key`-chooser-save and -cancel.
void nameFileChooserParts(const std::string& key);

class ExportAction {
public:
    // `key` is the button's identity key; `csv` makes the file's bytes.
    ExportAction(TopBar& bar, std::string lingua, std::string screenName, const std::string& key,
                 std::function<std::string()> csv);
    ~ExportAction();
    ExportAction(const ExportAction&) = delete;
    ExportAction& operator=(const ExportAction&) = delete;

    Gtk::Button& button() { return button_; }
    // The screen now speaks another language: the tooltip, the dialog and the
    // proposed file name follow.
    void setLanguage(std::string lingua, std::string screenName);
    // The file chooser while it is open (null otherwise).
    Glib::RefPtr<Gtk::FileChooserNative> chooser() const { return chooser_; }

private:
    void open();
    void onResponse(int response);
    void tell(const Glib::ustring& text);
    void nameChooserParts();

    Gtk::Button& button_;
    std::string key_;
    std::string lingua_;
    std::string screenName_;
    std::function<std::string()> csv_;
    Glib::RefPtr<Gtk::FileChooserNative> chooser_;
    sigc::connection response_;
};

// The standard app-bar actions of a list screen, wired in one call: back
// (`key`-back), refresh (`key`-refresh) and export (`exportKey`), in that
// order in the bar.
//
//   actions_ = std::make_unique<ListActions>(topBar(), ListActions::Parts{
//       .key = "requests", .exportKey = "drafts-export", .lingua = lingua(),
//       .back = back_, .refresh = [this] { reload(); }, .csv = [this] { return exportCsv(); }});
//   actions_->setTexts(lingua(), texts["back"], texts["refresh"], title);   // and again with another language
class ListActions {
public:
    struct Parts {
        std::string key;
        std::string exportKey;
        std::string lingua;
        // Copied before it runs: going back may free the screen and this button.
        std::function<void()> back;
        std::function<void()> refresh;
        std::function<std::string()> csv;
    };

    ListActions(TopBar& bar, Parts parts);
    ListActions(const ListActions&) = delete;
    ListActions& operator=(const ListActions&) = delete;

    // The buttons' tooltips and accessible names, and the export's language
    // and proposed file name.
    void setTexts(std::string lingua, const std::string& back, const std::string& refresh, std::string screenName);

    Gtk::Button& back() { return back_; }
    Gtk::Button& refresh() { return refresh_; }
    ExportAction& exportAction() { return export_; }

private:
    Gtk::Button& back_;
    Gtk::Button& refresh_;
    ExportAction export_;
};

}  // namespace carrimo
