// What a widget's text is drawn in and on, as the style and the label's own
// attributes give it, and each shown label's contrast against what lies under it.
#pragma once

#include <gtkmm.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/contrast.h"
#include "tests/ui/ui_harness.h"

namespace carrimo::ui {

inline test::Rgb over(const GdkRGBA& top, test::Rgb below) {
    return {top.red * top.alpha + below.r * (1 - top.alpha), top.green * top.alpha + below.g * (1 - top.alpha),
            top.blue * top.alpha + below.b * (1 - top.alpha)};
}

inline GdkRGBA backgroundColour(GtkStyleContext* style, GtkStateFlags state) {
    GdkRGBA* colour = nullptr;
    gtk_style_context_get(style, state, GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &colour, nullptr);
    GdkRGBA out = *colour;
    gdk_rgba_free(colour);
    return out;
}

// The widget's state without the pointer's passing ones (hover, pressed).
inline GtkStateFlags restingState(GtkWidget* widget) {
    return GtkStateFlags(gtk_widget_get_state_flags(widget) & ~(GTK_STATE_FLAG_PRELIGHT | GTK_STATE_FLAG_ACTIVE));
}

// The colour a widget's text is drawn on: its own background over its
// ancestors' (a background image counts as unknown: the widget must set a colour).
inline test::Rgb backgroundOf(GtkWidget* widget, GtkStateFlags state) {
    if (!widget) return {0, 0, 0};  // nothing paints below: whatever the display shows
    GdkRGBA own = backgroundColour(gtk_widget_get_style_context(widget), state);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    test::Rgb below = own.alpha >= 1 ? test::Rgb{0, 0, 0} : backgroundOf(parent, parent ? restingState(parent) : state);
    return over(own, below);
}
inline test::Rgb backgroundOf(GtkWidget* widget) { return backgroundOf(widget, restingState(widget)); }

inline test::Rgb foregroundOf(GtkWidget* widget, GtkStateFlags state = GTK_STATE_FLAG_NORMAL) {
    GdkRGBA colour{};
    gtk_style_context_get_color(gtk_widget_get_style_context(widget), state, &colour);
    return over(colour, backgroundOf(widget, state));
}

inline std::string hexOf(test::Rgb c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", int(c.r * 255 + 0.5), int(c.g * 255 + 0.5), int(c.b * 255 + 0.5));
    return out;
}

// A label's text as drawn: its colour (the label's own foreground attribute
// where it has one, else the style's), the smallest size and lightest weight
// among its runs, and the contrast with what lies under it.
struct LabelLook {
    test::Rgb text, background;
    double pixels = 0;
    bool bold = false;
    double ratio() const { return test::contrast(text, background); }
    double needed() const { return test::neededContrast(pixels, bold); }
};

inline LabelLook lookOf(Gtk::Label& label) {
    GtkWidget* widget = GTK_WIDGET(label.gobj());
    LabelLook look;
    look.background = backgroundOf(widget);
    look.text = foregroundOf(widget, restingState(widget));
    if (PangoAttrList* attrs = gtk_label_get_attributes(label.gobj())) {
        PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
        if (auto* fg = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND)))
            look.text = {fg->color.red / 65535.0, fg->color.green / 65535.0, fg->color.blue / 65535.0};
        pango_attr_iterator_destroy(it);
    }
    PangoLayoutIter* run = pango_layout_get_iter(gtk_label_get_layout(label.gobj()));
    look.pixels = 1e9;
    look.bold = true;
    do {
        PangoLayoutRun* r = pango_layout_iter_get_run_readonly(run);
        if (!r) continue;
        PangoFontDescription* font = pango_font_describe_with_absolute_size(r->item->analysis.font);
        look.pixels = std::min(look.pixels, double(pango_font_description_get_size(font)) / PANGO_SCALE);
        look.bold = look.bold && pango_font_description_get_weight(font) >= PANGO_WEIGHT_BOLD;
        pango_font_description_free(font);
    } while (pango_layout_iter_next_run(run));
    pango_layout_iter_free(run);
    return look;
}

// Every label shown in the subtree whose text falls short of its contrast
// (4.5:1, or 3:1 for large text); disabled ones are left out, as the
// guidelines leave them. Measured once the colour transitions have ended.
inline std::vector<std::string> unreadableLabels(Gtk::Widget& root) {
    // The style's colour transitions (200 ms) end first.
    const auto calm = std::chrono::steady_clock::now() + std::chrono::milliseconds(350);
    waitFor([&] { return std::chrono::steady_clock::now() >= calm; }, std::chrono::seconds(1));
    settle();
    std::vector<std::string> found;
    forEachWidget(root, [&](Gtk::Widget& w) {
        auto* label = dynamic_cast<Gtk::Label*>(&w);
        if (!label || !w.get_mapped() || !w.get_child_visible() || !w.is_sensitive()) return;
        if (Glib::ustring(label->get_text()).find_first_not_of(" \n") == Glib::ustring::npos) return;
        const LabelLook look = lookOf(*label);
        if (look.ratio() >= look.needed()) return;
        char measured[96];
        std::snprintf(measured, sizeof measured, "%.2f < %.1f, %s on %s, %.1f px%s", look.ratio(), look.needed(),
                      hexOf(look.text).c_str(), hexOf(look.background).c_str(), look.pixels,
                      look.bold ? " bold" : "");
        std::string where;
        for (Gtk::Widget* p = &w; p && where.empty(); p = p->get_parent())
            if (p->get_name() != G_OBJECT_TYPE_NAME(p->gobj())) where = p->get_name();  // a key of ours
        found.push_back(where + " \"" + std::string(label->get_text()).substr(0, 40) + "\": " + measured);
    });
    return found;
}

}  // namespace carrimo::ui
