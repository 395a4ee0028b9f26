// Fields with their labels, and names for icon buttons, so that a screen
// reader announces every control by the words a sighted user reads.
//
//   LabelledField user_;                          // a label over an entry
//   user_.setLabel(texts[2]);                     // label, mnemonic and accessible name in one call
//   card.pack_start(user_, Gtk::PACK_SHRINK);
//   user_.entry().signal_activate()...
//
//   LabelledChoice language_;                     // a label over a drop-down
//   SwitchRow updates_{"folder-download-symbolic"}; // icon, title, subtitle, switch
//   updates_.setTexts(title, subtitle);           // the switch is named by the title
//
//   nameIconButton(eye_, texts[4]);               // an icon-only button: tooltip and name
//   labelField(label_, field_);                   // any other label and field pair
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/switch.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace carrimo {

// Links the label to the field: the label's mnemonic widget, the accessible
// "labelled-by" / "label-for" relations, and the field's accessible name,
// which follows the label's text from then on.
void labelField(Gtk::Label& label, Gtk::Widget& field);

// Gives a button without words its tooltip and the same accessible name.
void nameIconButton(Gtk::Widget& button, const Glib::ustring& text);

// A symbolic icon in one of the theme's colours.
void tintIcon(Gtk::Widget& image, std::string_view colour);

// A drop-down whose entries are cut with an ellipsis at the width it is
// given: a long entry (an address) never widens it, nor the window.
void ellipsizeEntries(Gtk::ComboBox& choice);

// Typing (and pasting) stops at `maxCharacters`: what would go beyond is cut
// off. Text already in the entry is left as it is, even when longer, so a
// check can still show it as too long. No counter is shown.
void limitTyping(Gtk::Entry& entry, std::size_t maxCharacters);

// The name of a field in a group that shares its label with fields of
// other groups: "Origem — Nome" (the group alone names nothing).
Glib::ustring groupedName(const Glib::ustring& group, const Glib::ustring& label);

// The name a screen reader announces for the widget ("" when none).
std::string accessibleName(Gtk::Widget& widget);

// A label and its value on one row, as a record's details are read: the
// label muted on two fifths of the width, the value bold navy on three
// fifths and selectable so it can be copied. Both wrap; the row is aligned
// at the top. The value is labelled by the label for screen readers.
class ValueField : public Gtk::Grid {
public:
    ValueField(const Glib::ustring& label, const Glib::ustring& value);
    Gtk::Label& label() { return label_; }
    Gtk::Label& value() { return value_; }

private:
    Gtk::Label label_;
    Gtk::Label value_;
};

// A muted label over a text field, optionally with a button inside the
// field's end (a password's eye), which Tab reaches right after the field.
class LabelledField : public Gtk::Box {
public:
    // A secret field hides what is typed behind bullets from the start: set
    // before anything restyles the entry, its text is laid out once.
    enum class Kind { Plain, Secret };
    explicit LabelledField(Kind kind = Kind::Plain);
    void setLabel(const Glib::ustring& text) { label_.set_text(text); }
    // A label other fields of the form share ("Nome" of the origin and of
    // the destination): the field is named by its group too, "Origem — Nome";
    // the visible label stays the label alone.
    void setLabel(const Glib::ustring& text, const Glib::ustring& group);
    void setTrailing(Gtk::Widget& button);
    Gtk::Label& label() { return label_; }
    Gtk::Entry& entry() { return entry_; }

private:
    Gtk::Label label_;
    Gtk::Overlay row_;
    Gtk::Entry entry_;
};

// A heading over a drop-down of texts, with an optional muted icon before it.
class LabelledChoice : public Gtk::Box {
public:
    explicit LabelledChoice(const std::string& iconName = {});
    void setLabel(const Glib::ustring& text) { label_.set_text(text); }
    Gtk::Label& label() { return label_; }
    Gtk::ComboBoxText& choice() { return choice_; }

private:
    Gtk::Label label_;
    Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Image icon_;
    Gtk::ComboBoxText choice_;
};

// An icon, a title over a subtitle, and a switch at the end; the switch is
// named by the title and described by the subtitle.
class SwitchRow : public Gtk::Box {
public:
    explicit SwitchRow(const std::string& iconName);
    void setTexts(const Glib::ustring& title, const Glib::ustring& subtitle);
    Gtk::Switch& toggle() { return switch_; }

private:
    Gtk::Image icon_;
    Gtk::Box labels_{Gtk::ORIENTATION_VERTICAL, 2};
    Gtk::Label title_;
    Gtk::Label subtitle_;
    Gtk::Switch switch_;
};

}  // namespace carrimo
