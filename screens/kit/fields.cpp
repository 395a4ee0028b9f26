#include "screens/kit/fields.h"

#include <gtk/gtk.h>

#include <cstring>

#include "screens/kit/icons.h"
#include "screens/kit/label_style.h"
#include "screens/kit/reading_order.h"
#include "screens/kit/theme.h"

namespace carrimo {

namespace {

AtkObject* accessibleOf(Gtk::Widget& widget) { return gtk_widget_get_accessible(widget.gobj()); }

}  // namespace

void tintIcon(Gtk::Widget& image, std::string_view colour) {
    // Symbolic icons take their colour from the style's foreground.
    auto css = Gtk::CssProvider::create();
    // By the colour's name where it has one, so the icon follows the palette.
    const std::string_view name = theme::nameOf(colour);
    std::string value;
    if (name.empty()) {
        value = colour;
    } else {
        value.reserve(name.size() + 1);
        value.push_back('@');
        value.append(name);
    }
    // Faded like the theme's other disabled controls when its button cannot be pressed.
    css->load_from_data("image { color: " + value + "; } image:disabled { color: alpha(" + value + ", 0.38); }");
    image.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void ellipsizeEntries(Gtk::ComboBox& choice) {
    // The text cells ask for a few characters, and lay out what fits.
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(choice.gobj()));
    for (GList* c = cells; c; c = c->next)
        if (GTK_IS_CELL_RENDERER_TEXT(c->data))
            g_object_set(c->data, "ellipsize", PANGO_ELLIPSIZE_END, "width-chars", 12, nullptr);
    g_list_free(cells);
}

void labelField(Gtk::Label& label, Gtk::Widget& field) {
    label.set_mnemonic_widget(field);
    AtkObject* labelAccessible = accessibleOf(label);
    AtkObject* fieldAccessible = accessibleOf(field);
    atk_object_add_relationship(fieldAccessible, ATK_RELATION_LABELLED_BY, labelAccessible);
    atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, fieldAccessible);
    atk_object_set_name(fieldAccessible, label.get_text().c_str());
    // A language change sets new label texts: the name follows.
    label.property_label().signal_changed().connect(
        [&label, &field] { atk_object_set_name(accessibleOf(field), label.get_text().c_str()); });
}

void nameIconButton(Gtk::Widget& button, const Glib::ustring& text) {
    button.set_tooltip_text(text);
    atk_object_set_name(accessibleOf(button), text.c_str());
}

namespace {

void cutInsertion(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer limit) {
    const auto max = static_cast<glong>(GPOINTER_TO_SIZE(limit));
    const glong current = gtk_entry_get_text_length(GTK_ENTRY(editable));
    if (length < 0) length = static_cast<gint>(std::strlen(text));
    const glong adding = g_utf8_strlen(text, length);
    if (current + adding <= max) return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    const glong room = max > current ? max - current : 0;
    if (room == 0) {
        gtk_widget_error_bell(GTK_WIDGET(editable));
        return;
    }
    const gchar* end = g_utf8_offset_to_pointer(text, room);
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(cutInsertion), limit);
    gtk_editable_insert_text(editable, text, static_cast<gint>(end - text), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(cutInsertion), limit);
}

}  // namespace

void limitTyping(Gtk::Entry& entry, std::size_t maxCharacters) {
    g_signal_connect(entry.gobj(), "insert-text", G_CALLBACK(cutInsertion), GSIZE_TO_POINTER(maxCharacters));
}

std::string accessibleName(Gtk::Widget& widget) {
    const char* name = atk_object_get_name(accessibleOf(widget));
    return name ? name : "";
}

ValueField::ValueField(const Glib::ustring& label, const Glib::ustring& value) {
    // Five equal columns: the label spans two, the value three.
    set_column_homogeneous(true);
    set_column_spacing(12);
    set_valign(Gtk::ALIGN_START);
    label_.set_text(label);
    value_.set_text(value);
    for (Gtk::Label* l : {&label_, &value_}) {
        l->set_xalign(0);
        l->set_yalign(0);
        l->set_valign(Gtk::ALIGN_START);
        l->set_line_wrap(true);
        l->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
        l->set_width_chars(1);
    }
    styleLabel(label_, theme::MutedText, 14, Pango::WEIGHT_NORMAL);
    styleLabel(value_, theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
    value_.set_selectable(true);
    AtkObject* labelAccessible = accessibleOf(label_);
    AtkObject* valueAccessible = accessibleOf(value_);
    atk_object_add_relationship(valueAccessible, ATK_RELATION_LABELLED_BY, labelAccessible);
    atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, valueAccessible);
    attachInReadingOrder(*this, {{&label_, 0, 0, 2, 1}, {&value_, 2, 0, 3, 1}});
}

LabelledField::LabelledField(Kind kind) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
    if (kind == Kind::Secret) {
        entry_.set_visibility(false);
        entry_.set_invisible_char(0x2022);
    }
    label_.set_xalign(0);
    label_.set_line_wrap(true);
    styleFieldLabel(label_, theme::MutedText);
    entry_.get_style_context()->add_class("carrimo-field");
    entry_.set_hexpand(true);
    // An entry with an icon reports a drawing area reaching from the window's
    // corner to its own: every keystroke then redrew everything above and
    // left of the field (the whole filter panel, and with a list changing
    // under it, the whole window). The field draws inside its allocation.
    entry_.signal_size_allocate().connect([this](Gtk::Allocation& allocation) { entry_.set_clip(allocation); },
                                          true);
    labelField(label_, entry_);
    row_.add(entry_);
    pack_start(label_, Gtk::PACK_SHRINK);
    pack_start(row_, Gtk::PACK_SHRINK);
}

Glib::ustring groupedName(const Glib::ustring& group, const Glib::ustring& label) {
    return group.empty() ? label : group + " — " + label;
}

void LabelledField::setLabel(const Glib::ustring& text, const Glib::ustring& group) {
    label_.set_text(text);  // the linked name follows the label: set the grouped one after it
    atk_object_set_name(accessibleOf(entry_), groupedName(group, text).c_str());
}

void LabelledField::setTrailing(Gtk::Widget& button) {
    button.set_halign(Gtk::ALIGN_END);
    button.set_valign(Gtk::ALIGN_CENTER);
    button.set_margin_end(4);
    // Room at the field's end, so typed text never runs under the button.
    auto room = Gtk::CssProvider::create();
    room->load_from_data("entry { padding-right: 40px; }");
    entry_.get_style_context()->add_provider(room, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    row_.add_overlay(button);
    // Tab goes from the field to its button, as they read.
    row_.set_focus_chain({&entry_, &button});
}

LabelledChoice::LabelledChoice(const std::string& iconName) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
    label_.set_xalign(0);
    label_.set_line_wrap(true);
    styleLabel(label_, theme::BrandNavy, 16, Pango::WEIGHT_BOLD);
    choice_.set_hexpand(true);
    labelField(label_, choice_);
    if (!iconName.empty()) {
        setIcon(icon_, iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
        tintIcon(icon_, theme::MutedText);
        row_.pack_start(icon_, Gtk::PACK_SHRINK);
    }
    row_.pack_start(choice_, Gtk::PACK_EXPAND_WIDGET);
    pack_start(label_, Gtk::PACK_SHRINK);
    pack_start(row_, Gtk::PACK_SHRINK);
}

SwitchRow::SwitchRow(const std::string& iconName) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12) {
    set_margin_top(4);
    set_margin_bottom(4);
    setIcon(icon_, iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
    icon_.set_valign(Gtk::ALIGN_CENTER);
    tintIcon(icon_, theme::BrandNavy);
    title_.set_xalign(0);
    title_.set_line_wrap(true);
    styleLabel(title_, theme::BrandNavy, 15, Pango::WEIGHT_SEMIBOLD);
    subtitle_.set_xalign(0);
    subtitle_.set_line_wrap(true);
    styleLabel(subtitle_, theme::MutedText, 13, Pango::WEIGHT_NORMAL);
    labels_.pack_start(title_, Gtk::PACK_SHRINK);
    labels_.pack_start(subtitle_, Gtk::PACK_SHRINK);
    switch_.set_valign(Gtk::ALIGN_CENTER);
    labelField(title_, switch_);
    AtkObject* described = accessibleOf(switch_);
    atk_object_add_relationship(described, ATK_RELATION_DESCRIBED_BY, accessibleOf(subtitle_));
    pack_start(icon_, Gtk::PACK_SHRINK);
    pack_start(labels_, Gtk::PACK_EXPAND_WIDGET);
    pack_start(switch_, Gtk::PACK_SHRINK);
}

void SwitchRow::setTexts(const Glib::ustring& title, const Glib::ustring& subtitle) {
    title_.set_text(title);
    subtitle_.set_text(subtitle);
    atk_object_set_description(accessibleOf(switch_), subtitle.c_str());
}

}  // namespace carrimo
