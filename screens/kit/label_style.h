// Labels styled by attributes (colour, size, weight), never by markup.
#pragma once

#include <gtkmm/label.h>
#include <pangomm/attrlist.h>

#include <string_view>

namespace carrimo {

struct LabelStyle {
    double lineHeight = 0;  // a factor of the font size; 0 keeps the font's own
    bool underline = false;
};

// Colour, pixel size and weight as label attributes: our own texts and
// service data are never parsed as markup. A size of 0 keeps the size of
// the theme's text.
void styleLabel(Gtk::Label& label, std::string_view colour, double pixels, Pango::Weight weight,
                LabelStyle extra = {});

// A field's label (and a form's error line): the colour given, at the size
// of the text typed into the fields. It follows the desktop's text size like
// the fields, and the sign-in screen loads one font fewer before its first
// frame.
void styleFieldLabel(Gtk::Label& label, std::string_view colour);

// A wrapping label that shows a money amount: a long amount may break between
// its digit groups, but the currency sign never stands on a line of its own
// (it keeps the digit group next to it). Call after the text and style are set.
void keepAmountTogether(Gtk::Label& label);

}  // namespace carrimo
