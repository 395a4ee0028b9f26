#include "screens/kit/label_style.h"

#include <pangomm.h>

#include "screens/kit/theme.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>

namespace carrimo {

namespace {

constexpr const char* kColourKey = "carrimo-light-colour";

PangoAttribute* foreground(std::string_view lightColour) {
    GdkRGBA rgba{};
    gdk_rgba_parse(&rgba, std::string(theme::shown(lightColour)).c_str());
    return pango_attr_foreground_new(static_cast<guint16>(rgba.red * 65535 + 0.5),
                                     static_cast<guint16>(rgba.green * 65535 + 0.5),
                                     static_cast<guint16>(rgba.blue * 65535 + 0.5));
}

// Every label coloured by value, while it lives: a palette switch gives each
// its colour in the new palette (attributes are no part of the style, so no
// restyle does).
std::unordered_set<GtkLabel*>& followers() {
    static std::unordered_set<GtkLabel*> labels;
    return labels;
}

void follow(GtkLabel* label) {
    static const bool hooked = [] {
        theme::onSchemeChanged([] {
            for (GtkLabel* each : followers()) {
                const auto* colour = static_cast<const std::string*>(g_object_get_data(G_OBJECT(each), kColourKey));
                if (!colour) continue;
                PangoAttrList* attrs = gtk_label_get_attributes(each);
                attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
                pango_attr_list_change(attrs, foreground(*colour));
                gtk_label_set_attributes(each, attrs);
                pango_attr_list_unref(attrs);
            }
        });
        return true;
    }();
    (void)hooked;
    if (!followers().insert(label).second) return;
    g_object_weak_ref(
        G_OBJECT(label), [](gpointer, GObject* gone) { followers().erase(reinterpret_cast<GtkLabel*>(gone)); },
        nullptr);
}

}  // namespace

void styleLabel(Gtk::Label& label, std::string_view colour, double pixels, Pango::Weight weight,
                LabelStyle extra) {
    Pango::AttrList attrs;
    Pango::Attribute fg(foreground(colour));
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
    g_object_set_data_full(G_OBJECT(label.gobj()), kColourKey, new std::string(colour),
                           [](gpointer p) { delete static_cast<std::string*>(p); });
    follow(label.gobj());
}

void styleFieldLabel(Gtk::Label& label, std::string_view colour) { styleLabel(label, colour, 0, Pango::WEIGHT_NORMAL); }

void keepAmountTogether(Gtk::Label& label) {
    const std::string text = label.get_text();
    const std::size_t sign = text.find("€");
    if (sign == std::string::npos) return;
    const std::size_t firstDigit = text.find_first_of("0123456789");
    const std::size_t lastDigit = text.find_last_of("0123456789");
    // The whole amount, from its sign or first digit to its sign or last digit,
    // is one run no line breaks inside: "233." never ends a line before "313,43 €".
    std::size_t start = sign, end = sign + std::string("€").size();
    if (firstDigit != std::string::npos) {
        start = std::min(start, firstDigit);
        if (start > 0 && (text[start - 1] == '-' || text[start - 1] == '+')) --start;
        end = std::max(end, lastDigit + 1);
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

namespace carrimo {

namespace {

// The text's width in one line at the given pixel size, with the label's other attributes.
int widthAt(Gtk::Label& label, double pixels) {
    PangoLayout* layout = pango_layout_copy(gtk_label_get_layout(label.gobj()));
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    PangoAttrList* attrs = gtk_label_get_attributes(label.gobj());
    attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    pango_attr_list_change(attrs, pango_attr_size_new_absolute(static_cast<int>(pixels * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

void setSize(Gtk::Label& label, double pixels) {
    PangoAttrList* attrs = gtk_label_get_attributes(label.gobj());
    attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    pango_attr_list_change(attrs, pango_attr_size_new_absolute(static_cast<int>(pixels * PANGO_SCALE)));
    gtk_label_set_attributes(label.gobj(), attrs);
    pango_attr_list_unref(attrs);
}

}  // namespace

void fitToWidth(Gtk::Label& label, double pixels, double smallest) {
    label.set_line_wrap(false);
    label.set_ellipsize(Pango::ELLIPSIZE_END);  // asks for little width; cuts only below `smallest`
    auto shown = std::make_shared<double>(pixels);
    label.signal_size_allocate().connect([&label, pixels, smallest, shown](Gtk::Allocation& allocation) {
        const int full = widthAt(label, pixels);
        double size = pixels;
        if (full > allocation.get_width() && full > 0) {
            size = std::max(smallest, std::floor(pixels * allocation.get_width() / full));
            // Text does not scale exactly with its size (hinting): step down until it fits.
            while (size > smallest && widthAt(label, size) > allocation.get_width()) size -= 1;
        }
        if (size == *shown) return;
        *shown = size;
        // Not while the label is being allocated: the new size asks for a new layout.
        Glib::signal_idle().connect_once([&label, size, shown] {
            if (*shown == size) setSize(label, size);
        });
    });
}

}  // namespace carrimo
