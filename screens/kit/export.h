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
#include <string>

#include "screens/kit/page_scaffold.h"

namespace carrimo {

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

}  // namespace carrimo
