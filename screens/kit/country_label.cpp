/*
 * Shows a country's flag beside a text, or the code itself when no flag can be loaded. The
 * constructor builds all three children, then loadFlag decides whether flag or code is visible,
 * and runs again when the scale factor changes. Loaded flags come from a cache in flagPixbuf that
 * all labels share.
 */
#include "screens/kit/country_label.h"

#include <gdkmm/pixbuf.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "screens/kit/assets.h"

namespace carrimo {

namespace {
constexpr int kFlagWidth = 20;
constexpr int kFlagHeight = 14;
constexpr int kGap = 7;
}  // namespace

std::string CountryLabel::flagPath(const std::string& code) {
    std::string lower = code;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return assetPath("flags/" + lower + ".png");
}

Glib::RefPtr<Gdk::Pixbuf> CountryLabel::flagPixbuf(const std::string& code, int scale) {
    // Reading and scaling a flag file costs more than drawing a whole row:
    // each flag is read once, not once per list or place shown.
    static std::map<std::pair<std::string, int>, Glib::RefPtr<Gdk::Pixbuf>> flags;
    // The code is compared as given, so PT and pt hold separate entries for one file.
    auto key = std::make_pair(code, scale);
    if (auto it = flags.find(key); it != flags.end()) return it->second;
    Glib::RefPtr<Gdk::Pixbuf> pixbuf;
    // Only a plain code names a file: anything else (a path, a dot) cannot be a flag.
    bool plain = !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c); });
    if (plain) {
        try {
            // Without keeping proportions the image is exactly 20 by 14 times the scale, so 40 by
            // 28 at scale 2.
            pixbuf = Gdk::Pixbuf::create_from_file(flagPath(code), kFlagWidth * scale, kFlagHeight * scale, false);
        } catch (const Glib::Error&) {
            pixbuf.reset();
        }
    }
    // A null result is kept too, so a missing flag is not looked for on disk again.
    flags.emplace(std::move(key), pixbuf);
    return pixbuf;
}

CountryLabel::CountryLabel(std::string code, Glib::ustring text, std::optional<std::string> styleClass)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), code_(std::move(code)) {
    set_halign(Gtk::ALIGN_START);
    get_style_context()->add_class("carrimo-country-label");

    flag_.set_size_request(kFlagWidth, kFlagHeight);
    flag_.set_valign(Gtk::ALIGN_CENTER);
    flag_.set_margin_end(kGap);
    // A parent's show_all must not reveal what loadFlag has hidden.
    flag_.set_no_show_all(true);
    codeLabel_.set_text(code_);
    codeLabel_.set_valign(Gtk::ALIGN_CENTER);
    codeLabel_.set_margin_end(kGap);
    codeLabel_.get_style_context()->add_class("carrimo-country-code");
    codeLabel_.get_style_context()->add_class("carrimo-navy");
    codeLabel_.set_no_show_all(true);

    text_.set_text(text);
    text_.set_xalign(0);
    text_.set_line_wrap(true);
    text_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text_.get_style_context()->add_class(styleClass ? *styleClass : std::string("carrimo-navy"));

    pack_start(flag_, Gtk::PACK_SHRINK);
    pack_start(codeLabel_, Gtk::PACK_SHRINK);
    pack_start(text_, Gtk::PACK_SHRINK);
    text_.show();
    loadFlag();
    // Sharp on double-density screens: reload at the new scale.
    property_scale_factor().signal_changed().connect([this] { loadFlag(); });
}

void CountryLabel::loadFlag() {
    // Both start hidden, so a reload never leaves flag and code side by side, and an empty code
    // shows only the text.
    flag_.hide();
    codeLabel_.hide();
    if (code_.empty()) return;
    int scale = std::max(1, get_scale_factor());
    Glib::RefPtr<Gdk::Pixbuf> pixbuf = flagPixbuf(code_, scale);
    if (!pixbuf) {
        codeLabel_.show();
        return;
    }
    // The surface carries the scale, so 40 by 28 pixels at scale 2 still take 20 by 14 on screen.
    cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf->gobj(), scale, nullptr);
    gtk_image_set_from_surface(flag_.gobj(), surface);
    // The image holds its own reference; this drops ours.
    cairo_surface_destroy(surface);
    flag_.show();
}

}  // namespace carrimo
