// Steps of the UI tests that more than one screen's tests take: a cell's
// action as a screen reader runs it, and saving through the toolkit's file
// chooser into a folder of the test's own.
#pragma once

#include <atk/atk.h>
#include <glib.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/ui/ui_harness.h"

namespace carrimo::ui {

// Runs a cell's "activate" action, as a screen reader does.
inline bool activateCell(AtkObject* cell) {
    if (!ATK_IS_ACTION(cell)) return false;
    for (int i = 0; i < atk_action_get_n_actions(ATK_ACTION(cell)); ++i)
        if (std::string(atk_action_get_name(ATK_ACTION(cell), i)) == "activate")
            return atk_action_do_action(ATK_ACTION(cell), i);
    return false;
}

// The toolkit's own file chooser dialog while one is shown (null otherwise).
inline Gtk::FileChooserDialog* shownFileChooser() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (auto* d = dynamic_cast<Gtk::FileChooserDialog*>(w); d && d->get_visible()) return d;
    return nullptr;
}

// Points the chooser at the folder and the name, then accepts: what a user
// does to save there. False when the chooser never reached the folder.
inline bool saveAs(Gtk::FileChooserDialog& chooser, const std::string& folder, const std::string& name) {
    chooser.set_current_folder(folder);
    if (!waitFor([&] { return chooser.get_current_folder() == folder; })) return false;
    chooser.set_current_name(name);
    chooser.response(Gtk::RESPONSE_ACCEPT);
    return true;
}

// A new empty folder for one test, removed with what it holds at the end.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const char* pattern) {
        gchar* made = g_dir_make_tmp(pattern, nullptr);
        if (made) path_ = made;
        g_free(made);
    }
    ~TemporaryFolder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A file's bytes ("" when it cannot be read).
inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace carrimo::ui
