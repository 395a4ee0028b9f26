#include "screens/kit/label_style.h"

#include <pangomm.h>

#include <string>

namespace carrimo {

void styleLabel(Gtk::Label& label, std::string_view colour, double pixels, Pango::Weight weight,
                LabelStyle extra) {
    Gdk::RGBA rgba{Glib::ustring(std::string(colour))};
    Pango::AttrList attrs;
    auto fg = Pango::Attribute::create_attr_foreground(rgba.get_red_u(), rgba.get_green_u(), rgba.get_blue_u());
    attrs.insert(fg);
    if (pixels > 0) {
        auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(pixels * PANGO_SCALE));
        attrs.insert(size);
    }
    auto w = Pango::Attribute::create_attr_weight(weight);
    attrs.insert(w);
    if (extra.lineHeight > 0) {
        Pango::Attribute lh(pango_attr_line_height_new(extra.lineHeight));
        attrs.insert(lh);
    }
    if (extra.underline) {
        auto u = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
        attrs.insert(u);
    }
    label.set_attributes(attrs);
}

void styleFieldLabel(Gtk::Label& label, std::string_view colour) { styleLabel(label, colour, 0, Pango::WEIGHT_NORMAL); }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void keepAmountTogether(Gtk::Label& label) {
    const std::string text = label.get_text();
    const std::size_t sign = text.find("€");
    if (sign == std::string::npos) return;
    const std::size_t firstDigit = text.find_first_of("0123456789");
    const std::size_t lastMark = text.find_last_of(".,");  // the decimal mark: cents always follow it
    std::size_t start = 0, end = text.size();
    if (firstDigit != std::string::npos && sign > firstDigit) {
        // Sign after the amount: the last digit group, the cents and the sign stay together.
        start = lastMark != std::string::npos && lastMark < sign ? lastMark : sign;
        while (start > 0 && isDigit(text[start - 1])) --start;
    } else if (firstDigit != std::string::npos) {
        // Sign before the amount: the sign and the first digit group.
        end = firstDigit;
        while (end < text.size() && isDigit(text[end])) ++end;
        if (end == lastMark) end = text.size();
    }
    PangoAttrList* attrs = gtk_label_get_attributes(label.gobj());
    attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    PangoAttribute* together = pango_attr_allow_breaks_new(FALSE);
    together->start_index = static_cast<guint>(start);
    together->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, together);
    gtk_label_set_attributes(label.gobj(), attrs);
    pango_attr_list_unref(attrs);
}

}  // namespace carrimo
