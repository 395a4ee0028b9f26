#include "screens/kit/icons.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <string>

#include "screens/kit/assets.h"

namespace carrimo {

namespace {

// Each has assets/glyphs/<name>.symbolic.png: 48 pixels, black with the
// shape in the alpha channel, so the toolkit recolours it like a themed
// symbolic icon and scales it down to 16 and 24 pixels cleanly.
constexpr std::array<std::string_view, 6> kGlyphs = {
    "avatar-default-symbolic", "emblem-system-symbolic", "system-lock-screen-symbolic",
    "view-conceal-symbolic",   "view-reveal-symbolic",   "cloud-off-symbolic",
};

}  // namespace

bool isKitGlyph(std::string_view name) { return std::find(kGlyphs.begin(), kGlyphs.end(), name) != kGlyphs.end(); }

Glib::RefPtr<Gio::Icon> kitIcon(std::string_view name) {
    if (!isKitGlyph(name)) return Glib::wrap(g_themed_icon_new(std::string(name).c_str()));
    // The ".symbolic.png" ending is what makes the toolkit recolour it.
    GFile* file = g_file_new_for_path(assetPath("glyphs/" + std::string(name) + ".symbolic.png").c_str());
    GIcon* icon = g_file_icon_new(file);
    g_object_unref(file);
    return Glib::wrap(icon);
}

// Themed names keep the toolkit's own icon-name storage.
void setIcon(Gtk::Image& image, std::string_view name, Gtk::IconSize size) {
    if (isKitGlyph(name))
        image.set(Glib::RefPtr<const Gio::Icon>(kitIcon(name)), size);
    else
        image.set_from_icon_name(std::string(name), size);
}

void setButtonIcon(Gtk::Button& button, std::string_view name, Gtk::IconSize size) {
    if (!isKitGlyph(name)) {
        button.set_image_from_icon_name(std::string(name), size);
        return;
    }
    auto* image = Gtk::make_managed<Gtk::Image>();
    setIcon(*image, name, size);
    button.set_image(*image);
}

void setEntryIcon(Gtk::Entry& entry, std::string_view name, Gtk::EntryIconPosition position) {
    if (isKitGlyph(name))
        entry.set_icon_from_gicon(kitIcon(name), position);
    else
        entry.set_icon_from_icon_name(std::string(name), position);
}

}  // namespace carrimo
