// The find box's results, drawn as one widget: each result's text over its
// own layout with the match as attributes, a heading above the first result
// of each kind. Its height follows from the results' number and lines alone,
// so a keystroke that rewrites their texts only draws it again; the many
// rows and headings of a list box were measured and placed anew on every one.
//
// Keyboard and pointer as a list box: the arrow keys, Home and End move,
// Enter or Space opens, a click opens, the row under the pointer is lit.
// For a screen reader each result is an accessible list item with its own
// identity key, name, the action "activate" and the states focused and
// selected; each heading a label with its key find-group-<kind>.
#pragma once

#include <atk/atk.h>
#include <gtkmm.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "services/find_index.h"

namespace carrimo {

// Scrollable itself in a scroller: while the results are taller than the
// scroller may grow, a change of their height only changes the range of
// its scrollbar, and the box is not measured again.
class FindResultList : public Gtk::Scrollable, public Gtk::DrawingArea {
public:
    // What a result highlights (bytes into its text): the match, and the
    // matched field's name drawn lighter.
    struct Marks {
        std::size_t start = 0, length = 0;
        std::size_t quietStart = 0, quietLength = 0;
        bool operator==(const Marks&) const = default;
    };

    explicit FindResultList(std::size_t capacity);
    ~FindResultList() override;
    using Gtk::DrawingArea::gobj;

    // Result `i` (below the capacity); shown once commit counts it in.
    void setItem(std::size_t i, FindKind kind, const std::string& key, const std::string& text, const Marks& marks,
                 const std::string& name);
    void setHeading(FindKind kind, const std::string& text);
    // Shows the first `count` results: measured again only when the height
    // changes, else drawn again.
    void commit(std::size_t count);

    std::size_t size() const { return count_; }
    const std::string& text(std::size_t i) const { return items_[i].text; }
    const Pango::AttrList& attributes(std::size_t i) const { return items_[i].attributes; }
    const std::string& key(std::size_t i) const { return items_[i].key; }
    // The keyboard's result (-1: none); it is drawn selected.
    int cursor() const { return cursor_; }
    void setCursor(int i);
    // A result was opened (Enter, Space, a click, the accessible action).
    sigc::signal<void(std::size_t)>& signal_opened() { return opened_; }
    // Up on the first result: the box takes the focus back.
    sigc::signal<void()>& signal_left_top() { return leftTop_; }

    // How a result's row (in `state`) and a heading are drawn: their style nodes.
    GtkStyleContext* rowStyle() const {
        ensureStyle();
        return rowStyle_;
    }
    GtkStyleContext* headingStyle() const {
        ensureStyle();
        return headingStyle_;
    }

    // For the accessible: the children in reading order (headings among the
    // results), made on first need.
    int accessibleCount();
    AtkObject* accessibleChild(int index);  // not referenced
    void extentsOf(AtkObject* child, int& x, int& y, int& width, int& height, AtkCoordType coords);
    AtkStateSet* statesOf(AtkObject* child);
    void openLater(AtkObject* child);
    void focusChild(AtkObject* child);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }
    void get_preferred_width_vfunc(int& minimum, int& natural) const override { minimum = natural = 0; }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
        get_preferred_width_vfunc(minimum, natural);
    }
    void get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const override {
        get_preferred_height_vfunc(minimum, natural);
    }
    void on_style_updated() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_button_press_event(GdkEventButton* event) override;
    bool on_button_release_event(GdkEventButton* event) override;
    bool on_motion_notify_event(GdkEventMotion* event) override;
    bool on_leave_notify_event(GdkEventCrossing* event) override;
    bool on_focus_in_event(GdkEventFocus* event) override;
    bool on_focus_out_event(GdkEventFocus* event) override;

private:
    struct Item {
        FindKind kind = FindKind::Transport;
        std::string key, text, name;
        Marks marks{0, 1, 0, 0};  // none set yet
        Pango::AttrList attributes;
        Glib::RefPtr<Pango::Layout> layout;
        int lines = 1;
        int y = 0, height = 0;
        AtkObject* accessible = nullptr;
    };
    struct Heading {
        std::string text;
        Glib::RefPtr<Pango::Layout> layout;
        int y = -1;  // -1: not shown
        AtkObject* accessible = nullptr;
    };
    void ensureStyle() const;
    void adjust();
    int offset() const;  // how far the results are scrolled
    Gtk::ScrolledWindow* scroller();
    void place();
    int itemAt(double y) const;
    void scrollTo(int i);
    void setHover(int i);
    void notifyChildren();
    void watch();
    std::vector<AtkObject*> children();
    void notifyCursor(int before, int after);
    void openItem(std::size_t i);
    AtkObject* makeChild(bool heading, int index);
    int childIndex(AtkObject* child) const;

    std::vector<Item> items_;
    std::array<Heading, kFindKinds> headings_;
    std::size_t count_ = 0;
    int height_ = 0;
    bool changed_ = false;  // a text or a heading changed since the last commit
    int cursor_ = -1, hover_ = -1, pressed_ = -1;
    // The row's and the heading's looks, as a list's rows and a label with
    // the menu heading's class below the box would have them.
    mutable GtkStyleContext* rowStyle_ = nullptr;
    mutable GtkStyleContext* headingStyle_ = nullptr;
    mutable int lineHeight_ = 0, headingHeight_ = 0, rowExtra_ = 0, rowMin_ = 0;
    mutable GtkBorder rowPadding_{};
    // The accessible children in reading order, as last told to the screen reader.
    std::vector<AtkObject*> told_;
    bool watched_ = false;  // a screen reader has asked for the children
    Glib::Property<Glib::RefPtr<Gtk::Adjustment>> hadjustment_, vadjustment_;
    Glib::Property<Gtk::ScrollablePolicy> hscrollPolicy_, vscrollPolicy_;
    sigc::connection scrolled_;
    sigc::signal<void(std::size_t)> opened_;
    sigc::signal<void()> leftTop_;
};

}  // namespace carrimo
