// Icons by their freedesktop names. The few glyphs the sign-in screen shows,
// and those no icon theme draws (a cloud struck through), ship with the
// application (assets/glyphs, drawn from screens/kit/glyphs) and load from
// their files; every other name comes from the icon theme.
//
// Why: the first named icon makes the toolkit read the index of every icon
// theme (thousands of lines), a third of the sign-in screen's first frame.
// A glyph file is read on its own, and being symbolic it still takes the
// colour of the widget that shows it.
#pragma once

#include <giomm/icon.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>

#include <string_view>

namespace carrimo {

// True for the names the application draws itself.
bool isKitGlyph(std::string_view name);

// The application's glyph for a name it draws, else the themed icon.
Glib::RefPtr<Gio::Icon> kitIcon(std::string_view name);

void setIcon(Gtk::Image& image, std::string_view name, Gtk::IconSize size);
// Replaces the button's image with the named icon.
void setButtonIcon(Gtk::Button& button, std::string_view name, Gtk::IconSize size = Gtk::ICON_SIZE_BUTTON);
void setEntryIcon(Gtk::Entry& entry, std::string_view name, Gtk::EntryIconPosition position);

}  // namespace carrimo
