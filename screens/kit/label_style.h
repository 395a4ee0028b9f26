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

// A wrapping label that shows a money amount: the amount and its currency sign
// never break across lines (only text around them may). Call after the text and
// style are set.
void keepAmountTogether(Gtk::Label& label);

// A one-line value (an amount, a count) shown whole: when its text at `pixels`
// is wider than the label, it is drawn smaller, down to `smallest` pixels (cut
// with an ellipsis only below that), so a narrow card never widens the window.
void fitToWidth(Gtk::Label& label, double pixels, double smallest);

}  // namespace carrimo
