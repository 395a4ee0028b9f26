// The small block under the navigation frame: version line, privacy page
// link in the user's language and the contact mail address.
#pragma once

#include <gtkmm.h>

#include <string>

#include "app/task.h"

namespace carrimo {

class AppFooter : public Gtk::Box {
public:
    // `lingua`: any language value (the frame passes the session's "Lingua", or "PT").
    explicit AppFooter(std::string lingua);
    // Another language: the link's text and address change; the version stays.
    void setLingua(std::string lingua);

    // The address the privacy link opens for a language value.
    static std::string privacyUri(std::string_view lingua);
    // The address the contact link opens.
    static std::string contactUri();
    // The version line for the given version information ("" version: label alone).
    static std::string versionLine(const std::string& version, const std::string& buildNumber);

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    Task<void> loadVersion(LiveToken alive);
    void openPrivacy();
    void openContact();
    void applyTexts();

    std::string lingua_;
    bool versionRequested_ = false;
    Liveness liveness_;
    Gtk::Label version_;
    Gtk::Box links_{Gtk::ORIENTATION_HORIZONTAL, 0};
    Gtk::Button privacy_;
    Gtk::Label privacyLabel_;
    Gtk::Button contact_;
    Gtk::Label contactLabel_;
};

}  // namespace carrimo
