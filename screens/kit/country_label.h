// A place as the flag of its country and a text (the city, …): one row that
// takes no more width than it needs.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace carrimo {

class CountryLabel : public Gtk::Box {
public:
    // `code`: two letters as the service sends them, possibly empty; the flag
    // file is flags/<code in lower case>.png under the assets folder.
    // `styleClass`: a CSS class for the text; without one the text is BrandNavy.
    CountryLabel(std::string code, Glib::ustring text, std::optional<std::string> styleClass = std::nullopt);

    const std::string& code() const { return code_; }
    // What is shown; each nullptr when absent.
    Gtk::Image* flag() { return flag_.get_visible() ? &flag_ : nullptr; }
    Gtk::Label* codeLabel() { return codeLabel_.get_visible() ? &codeLabel_ : nullptr; }
    Gtk::Label& textLabel() { return text_; }

    // The flag file of a code ("PT" → <assets>/flags/pt.png).
    static std::string flagPath(const std::string& code);
    // The flag of a code at `scale` times its size on screen, read once for
    // the whole application; null for a code without a flag file (or one
    // that is not a plain code).
    static Glib::RefPtr<Gdk::Pixbuf> flagPixbuf(const std::string& code, int scale = 1);

private:
    void loadFlag();
    std::string code_;
    Gtk::Image flag_;
    Gtk::Label codeLabel_;
    Gtk::Label text_;
};

}  // namespace carrimo
