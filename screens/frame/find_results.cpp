/*
 * Draws the search results, grouped by kind under headings, as a single scrolled widget that keeps
 * plain records instead of a child widget per row. The owner fills slots with setItem and
 * setHeading, then calls commit, which clamps the cursor, lays the rows out, asks for a resize or
 * redraw, and reports changes to a screen reader. Drawing, hit testing, paging and accessible
 * extents share the positions that place() computes, shifted by the scroller's offset. For
 * accessibility, small AtkObjects stand for results and headings; they reach the list through a
 * weak widget pointer and a key on the widget, so they can outlive it.
 */
#include "screens/frame/find_results.h"

#include "screens/kit/reading_order.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>

namespace carrimo {

namespace {

// The text's own margins inside its row, and the heading's above it.
constexpr int kTextStart = 6, kTextEnd = 6, kTextTop = 4, kTextBottom = 4;
// The gap above a heading belongs to its block: place, on_draw, scrollTo and extentsOf each add
// kHeadingTop to headingHeight_, so all four must go on agreeing.
constexpr int kHeadingTop = 8, kHeadingStart = 6;

// The key under which the widget carries its C++ object; the constructor sets it and the
// destructor clears it.
const char* const kOwner = "carrimo-find-results";

// Null both for a widget that is gone and for one whose C++ object is already being destroyed, so
// callers test one result for both cases.
FindResultList* ownerOf(GtkWidget* widget) {
    return widget ? static_cast<FindResultList*>(g_object_get_data(G_OBJECT(widget), kOwner)) : nullptr;
}

// The found part of a text bold and underlined, the matched field's name
// lighter than its value in any row colour: drawn as attributes over the
// data's own text, never as markup from it.
Pango::AttrList attributesOf(const FindResultList::Marks& marks) {
    Pango::AttrList attributes;
    // Pango counts attribute positions in bytes of the UTF-8 text, with the end exclusive: start 4
    // and length 3 cover bytes 4, 5 and 6. Marks must therefore be byte offsets into the very text
    // of the item.
    if (marks.length) {
        auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_HEAVY);
        auto underline = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
        for (auto* a : {&weight, &underline}) {
            a->set_start_index(unsigned(marks.start));
            a->set_end_index(unsigned(marks.start + marks.length));
            attributes.insert(*a);
        }
    }
    if (marks.quietLength) {
        // Alpha is a 16-bit value, so 0.72 becomes 47185 of 65535. The row's own foreground colour
        // stays and is only made weaker.
        PangoAttribute* alpha = pango_attr_foreground_alpha_new(guint16(0.72 * 65535));
        alpha->start_index = guint(marks.quietStart);
        alpha->end_index = guint(marks.quietStart + marks.quietLength);
        // The C list takes ownership of the attribute, so it is not freed here.
        pango_attr_list_insert(attributes.gobj(), alpha);
    }
    return attributes;
}

// A style node below the widget, as a list's child of that name would be.
GtkStyleContext* nodeBelow(GtkWidget* widget, GType type, const char* name, const char* styleClass) {
    // The path is extended by a "list" node and then the named node, so that theme rules written
    // for rows inside a list match, although no such widgets exist. The caller owns the returned
    // context and must unref it.
    GtkWidgetPath* path = gtk_widget_path_copy(gtk_widget_get_path(widget));
    int at = gtk_widget_path_append_type(path, GTK_TYPE_LIST_BOX);
    gtk_widget_path_iter_set_object_name(path, at, "list");
    at = gtk_widget_path_append_type(path, type);
    gtk_widget_path_iter_set_object_name(path, at, name);
    if (styleClass) gtk_widget_path_iter_add_class(path, at, styleClass);
    GtkStyleContext* style = gtk_style_context_new();
    gtk_style_context_set_path(style, path);
    // With the widget's context as parent, inherited properties such as colour and font come from
    // where the list really sits.
    gtk_style_context_set_parent(style, gtk_widget_get_style_context(widget));
    gtk_style_context_set_scale(style, gtk_widget_get_scale_factor(widget));
    gtk_widget_path_unref(path);
    return style;
}

// The font is read from the given style in its current state, not from the widget. Ellipsizing
// takes effect once on_draw sets a width; each line of a text with line breaks is then cut
// separately and takes one line, which is what the line count in setItem relies on.
Glib::RefPtr<Pango::Layout> layoutIn(Gtk::Widget& widget, GtkStyleContext* style, const std::string& text) {
    auto layout = widget.create_pango_layout(text);
    PangoFontDescription* font = nullptr;
    // This getter hands out a copy of the font description; the layout makes its own, so ours is
    // freed right after.
    gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &font, nullptr);
    pango_layout_set_font_description(layout->gobj(), font);
    pango_font_description_free(font);
    layout->set_ellipsize(Pango::ELLIPSIZE_END);
    return layout;
}

int lineHeightOf(Gtk::Widget& widget, GtkStyleContext* style) {
    int width = 0, height = 0;
    layoutIn(widget, style, "Ag")->get_pixel_size(width, height);
    return height;
}

// ---------------------------------------------------------------- the accessible of a result or heading

struct FindChild {
    // GObject needs the parent instance first: the same address is used as an AtkObject and,
    // through asChild, as a FindChild. The memory comes zeroed from GObject and no C++ constructor
    // runs, so members must stay plain.
    AtkObject parent;
    GtkWidget* widget;  // weak: cleared when the list goes
    // Set once in makeChild. A heading refuses focus, offers no action and is not selectable.
    bool heading;
};
struct FindChildClass {
    AtkObjectClass parent;
};

FindChild* asChild(gpointer object) { return reinterpret_cast<FindChild*>(object); }

FindResultList* ownerOfChild(gpointer child) { return ownerOf(asChild(child)->widget); }

// The index counts headings too: with one heading and two results under it, the second result has
// index 2. A child that is not in the reported list gets -1.
gint childIndexInParent(AtkObject* object) {
    FindResultList* owner = ownerOfChild(object);
    if (!owner) return -1;
    for (int i = 0, n = owner->accessibleCount(); i < n; ++i)
        if (owner->accessibleChild(i) == object) return i;
    return -1;
}

AtkStateSet* childStates(AtkObject* object) {
    // A screen reader may still hold a child after the list has gone; such a child reports itself
    // defunct. Either way the caller owns the returned set.
    if (FindResultList* owner = ownerOfChild(object)) return owner->statesOf(object);
    AtkStateSet* states = atk_state_set_new();
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
}

void childFinalize(GObject* object) {
    // The weak pointer's address lies inside this object, so it must be withdrawn before the
    // memory is freed; otherwise the widget's later end would write into freed memory. A null
    // widget means it has already been cleared.
    if (GtkWidget*& widget = asChild(object)->widget)
        g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
    // The parent class is looked up from the object's actual class. That holds as long as no type
    // derives from this one; from a derived type the call would come back here.
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void childClassInit(gpointer klass, gpointer) {
    G_OBJECT_CLASS(klass)->finalize = childFinalize;
    ATK_OBJECT_CLASS(klass)->get_index_in_parent = childIndexInParent;
    ATK_OBJECT_CLASS(klass)->ref_state_set = childStates;
}

void childExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
    *x = *y = *width = *height = 0;
    // Without an owner the extents stay at the zeros set above.
    if (FindResultList* owner = ownerOfChild(component)) owner->extentsOf(ATK_OBJECT(component), *x, *y, *width, *height, coords);
}

gboolean childGrabFocus(AtkComponent* component) {
    FindResultList* owner = ownerOfChild(component);
    // A heading cannot take the focus; for a result the list itself is focused and its cursor
    // moved there.
    if (!owner || asChild(component)->heading) return FALSE;
    owner->focusChild(ATK_OBJECT(component));
    return TRUE;
}

void componentInit(gpointer iface, gpointer) {
    auto* component = static_cast<AtkComponentIface*>(iface);
    component->get_extents = childExtents;
    component->grab_focus = childGrabFocus;
}

gint childActions(AtkAction* action) { return asChild(action)->heading ? 0 : 1; }

gboolean childDoAction(AtkAction* action, gint i) {
    FindResultList* owner = ownerOfChild(action);
    if (!owner || i != 0 || asChild(action)->heading) return FALSE;
    // The answer goes back before the result opens, as openLater leaves the opening to the main
    // loop.
    owner->openLater(ATK_OBJECT(action));
    return TRUE;
}

const gchar* childActionName(AtkAction* action, gint i) {
    return i == 0 && !asChild(action)->heading ? "activate" : nullptr;
}

void actionInit(gpointer iface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(iface);
    action->get_n_actions = childActions;
    action->do_action = childDoAction;
    action->get_name = childActionName;
}

GType childType() {
    // A type name can be registered once per process, so the static keeps the result and a name
    // already known is reused.
    static const GType type = [] {
        const char* name = "CarrimoFindResultAccessible";
        if (GType known = g_type_from_name(name)) return known;
        GType made = g_type_register_static_simple(ATK_TYPE_OBJECT, name, sizeof(FindChildClass), childClassInit,
                                                   sizeof(FindChild), nullptr, GTypeFlags(0));
        static const GInterfaceInfo component{componentInit, nullptr, nullptr};
        static const GInterfaceInfo action{actionInit, nullptr, nullptr};
        // Both interfaces are added before the type is handed out, hence before its first instance
        // is made.
        g_type_add_interface_static(made, ATK_TYPE_COMPONENT, &component);
        g_type_add_interface_static(made, ATK_TYPE_ACTION, &action);
        return made;
    }();
    return type;
}

// ---------------------------------------------------------------- the list's accessible

AtkObjectClass* widgetAccessibleClass = nullptr;

// The accessible can outlast its widget; the getter then gives null, which ownerOf passes on as no
// owner.
FindResultList* listOwner(AtkObject* list) { return ownerOf(gtk_accessible_get_widget(GTK_ACCESSIBLE(list))); }

gint listChildren(AtkObject* list) {
    FindResultList* owner = listOwner(list);
    return owner ? owner->accessibleCount() : 0;
}

AtkObject* listRefChild(AtkObject* list, gint i) {
    FindResultList* owner = listOwner(list);
    if (!owner || i < 0 || i >= owner->accessibleCount()) return nullptr;
    // ATK expects a new reference from this call, which the caller releases. The list keeps its
    // own until its destructor.
    return ATK_OBJECT(g_object_ref(owner->accessibleChild(i)));
}

AtkStateSet* listStates(AtkObject* list) {
    AtkStateSet* states = widgetAccessibleClass->ref_state_set(list);
    // Tells assistive tools that the children do not take the focus themselves: the current one is
    // announced by the active-descendant-changed signal that notifyCursor sends on the list.
    atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
    return states;
}

void listInit(AtkObject* list, gpointer data) {
    widgetAccessibleClass->initialize(list, data);
    list->role = ATK_ROLE_LIST_BOX;
}

void listClassInit(gpointer klass, gpointer) {
    // Kept so that listInit and listStates can run the parent's versions first. Class
    // initialisation comes before any instance, so it is set by the time they are called.
    widgetAccessibleClass = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
    ATK_OBJECT_CLASS(klass)->initialize = listInit;
    ATK_OBJECT_CLASS(klass)->get_n_children = listChildren;
    ATK_OBJECT_CLASS(klass)->ref_child = listRefChild;
    ATK_OBJECT_CLASS(klass)->ref_state_set = listStates;
}

GType listType() {
    static const GType type =
        derivedAccessibleType(GTK_TYPE_WIDGET_ACCESSIBLE, "CarrimoFindResultListAccessible", listClassInit);
    return type;
}

}  // namespace

// ---------------------------------------------------------------- FindResultList

FindResultList::FindResultList(std::size_t capacity)
    : Glib::ObjectBase("CarrimoFindResultList"),
      items_(capacity),
      hadjustment_(*this, "hadjustment"),
      vadjustment_(*this, "vadjustment"),
      hscrollPolicy_(*this, "hscroll-policy", Gtk::SCROLL_MINIMUM),
      vscrollPolicy_(*this, "vscroll-policy", Gtk::SCROLL_MINIMUM) {
    // The scroller hands its adjustment over: scrolling draws the results again.
    // (Its own, the scroller's: read from the scroller, as the property's
    // value is not readable once the scroller has let go of it.)
    vadjustment_.get_proxy().signal_changed().connect([this] {
        // The connection to the former adjustment goes first, so that a replaced one no longer
        // causes redraws. Outside a scroller none is made.
        scrolled_.disconnect();
        if (auto* outer = scroller())
            scrolled_ = outer->get_vadjustment()->signal_value_changed().connect(
                sigc::mem_fun(*this, &FindResultList::queue_draw));
        adjust();
    });
    g_object_set_data(G_OBJECT(gobj()), kOwner, this);
    // Set on the widget's own class (a type of ours): other drawing areas keep theirs.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(gobj()), listType());
    set_can_focus(true);
    // A drawing area gets no pointer events unless it asks for them: press and release make a
    // click, motion and leave drive the hover.
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
               Gdk::LEAVE_NOTIFY_MASK | Gdk::KEY_PRESS_MASK);
}

FindResultList::~FindResultList() {
    scrolled_.disconnect();
    // Cleared before the children are released: one that someone else still references then finds
    // no owner and answers as defunct.
    if (gobj()) g_object_set_data(G_OBJECT(gobj()), kOwner, nullptr);
    for (auto& item : items_)
        if (item.accessible) g_object_unref(item.accessible);
    for (auto& heading : headings_)
        if (heading.accessible) g_object_unref(heading.accessible);
    if (rowStyle_) g_object_unref(rowStyle_);
    if (headingStyle_) g_object_unref(headingStyle_);
}

// Stores one slot and compares field by field, so that typing which leaves a row the same costs no
// new layout. Nothing is placed or redrawn until commit. The key and name reach only the
// accessible, so they do not set changed_. A slot at or past the capacity throws from at().
void FindResultList::setItem(std::size_t i, FindKind kind, const std::string& key, const std::string& text,
                          const Marks& marks, const std::string& name) {
    Item& item = items_.at(i);
    if (item.kind != kind) {
        item.kind = kind;
        changed_ = true;
    }
    if (item.key != key) {
        item.key = key;
        if (item.accessible) atk_object_set_accessible_id(item.accessible, key.c_str());
    }
    if (item.text != text) {
        item.text = text;
        // One line more than there are line breaks: "A\nB" gives 2. place() multiplies this by the
        // line height.
        item.lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
        if (item.layout) item.layout->set_text(text);
        changed_ = true;
    }
    if (!(item.marks == marks)) {
        item.marks = marks;
        item.attributes = attributesOf(marks);
        // A layout keeps its attributes when its text changes, so equal marks need no new list
        // even if the text above was replaced.
        if (item.layout) item.layout->set_attributes(item.attributes);
        changed_ = true;
    }
    if (item.name != name) {
        item.name = name;
        if (item.accessible) atk_object_set_name(item.accessible, name.c_str());
    }
}

void FindResultList::setHeading(FindKind kind, const std::string& text) {
    Heading& heading = headings_[std::size_t(kind)];
    if (heading.text == text) return;
    heading.text = text;
    // The layout and the accessible are made on demand; whichever is absent picks up the stored
    // text when it is made.
    if (heading.layout) heading.layout->set_text(text);
    if (heading.accessible) atk_object_set_name(heading.accessible, text.c_str());
    changed_ = true;
}

// Makes the first `count` slots the shown ones and must follow each round of setItem and
// setHeading. Slots past the count keep their data, layouts and accessibles for reuse.
void FindResultList::commit(std::size_t count) {
    count = std::min(count, items_.size());
    if (count != count_) changed_ = true;
    count_ = count;
    // A cursor past the new end is dropped, not moved to the last row: with cursor 3 and a count
    // going from 5 to 2 it becomes -1, while cursor 1 stays at its position.
    if (cursor_ >= int(count_)) {
        const int before = cursor_;
        cursor_ = -1;
        notifyCursor(before, -1);
    }
    if (hover_ >= int(count_)) hover_ = -1;
    if (pressed_ >= int(count_)) pressed_ = -1;
    const int before = height_;
    place();
    // Taller than its scroller may grow, before and after: the scroller keeps
    // its size and only its range changes.
    auto* outer = scroller();
    const int most = outer ? outer->get_max_content_height() : -1;
    // With a limit of 400, a change from 900 to 600 is clamped and needs no new size; from 300 to
    // 600 the list asks for a resize. Without a scroller or a limit, `most` is -1 and each change
    // of height resizes.
    const bool clamped = most >= 0 && before >= most && height_ >= most;
    if (height_ != before && !clamped) {
        queue_resize();
    } else {
        // No allocation follows on this path, so the scrollbar's range has to be set here; after a
        // resize on_size_allocate does it.
        if (height_ != before) adjust();
        if (changed_ || height_ != before) queue_draw();
    }
    changed_ = false;
    // Comes last, so that a screen reader reacting to the news finds the new positions and count.
    notifyChildren();
}

// Stacks headings and rows from the top, each heading before the first row of its kind. Results of
// one kind must be adjacent, as a kind that comes back later gets no second heading. With a
// heading text 18 high and rows of 40, the first heading is at 0, its rows at 26 and 66, and the
// next heading at 106.
void FindResultList::place() {
    ensureStyle();
    // A y of -1 marks a heading as not shown; on_draw, scrollTo and statesOf rely on it.
    for (auto& heading : headings_) heading.y = -1;
    int y = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        Item& item = items_[i];
        Heading& heading = headings_[std::size_t(item.kind)];
        if (heading.y < 0) {
            heading.y = y;
            y += kHeadingTop + headingHeight_;
        }
        item.y = y;
        // With rowExtra_ 12 and a line height of 17, two lines give 12 + 34 = 46; a larger rowMin_
        // wins.
        item.height = std::max(rowMin_, rowExtra_ + item.lines * lineHeight_);
        y += item.height;
    }
    height_ = y;
}

// Looks at the direct parent alone, so a container put between the list and its scroller would
// switch scrolling off.
Gtk::ScrolledWindow* FindResultList::scroller() { return dynamic_cast<Gtk::ScrolledWindow*>(get_parent()); }

void FindResultList::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::DrawingArea::on_size_allocate(allocation);
    adjust();
}

// The scrollbar's range: the results' height, a page the shown part.
void FindResultList::adjust() {
    auto* outer = scroller();
    if (!outer) return;
    const int width = get_allocated_width(), page = get_allocated_height();
    // Range and page are both the width, so there is nothing to scroll sideways.
    outer->get_hadjustment()->configure(0, 0, width, 1, width, width);
    auto v = outer->get_vadjustment();
    const double upper = std::max(height_, page);
    // Keeps the position within the new range: with results 900 high, a page of 400 and a value of
    // 600, it falls back to 500. Results shorter than the page give 0.
    const double value = std::clamp(v->get_value(), 0.0, std::max(0.0, upper - page));
    v->configure(value, 0, upper, std::max(1, lineHeight_), page * 0.9, page);
}

// The shift between the two coordinate systems: subtracted to draw or report a row, added to a
// pointer's y before itemAt.
int FindResultList::offset() const {
    auto* outer = dynamic_cast<const Gtk::ScrolledWindow*>(get_parent());
    return outer ? int(outer->get_vadjustment()->get_value()) : 0;
}

void FindResultList::get_preferred_height_vfunc(int& minimum, int& natural) const {
    ensureStyle();
    // The height is the one from the last place(), so changed slots count here only after commit.
    minimum = natural = height_;
}

void FindResultList::ensureStyle() const {
    // rowStyle_ also stands for all the measures below: while it is set they are valid, and
    // on_style_updated resets it to have them taken again. The method is const because the height
    // request is, hence the cast.
    if (rowStyle_) return;
    auto* self = const_cast<FindResultList*>(this);
    GtkWidget* widget = GTK_WIDGET(self->gobj());
    // Activatable, as a list box row: lit under the pointer.
    rowStyle_ = nodeBelow(widget, GTK_TYPE_LIST_BOX_ROW, "row", "activatable");
    headingStyle_ = nodeBelow(widget, GTK_TYPE_LABEL, "label", "carrimo-menu-heading");
    GtkBorder padding{}, border{};
    // Measured in the normal state, so that hovering or selecting a row does not change its
    // height.
    gtk_style_context_get_padding(rowStyle_, GTK_STATE_FLAG_NORMAL, &padding);
    gtk_style_context_get_border(rowStyle_, GTK_STATE_FLAG_NORMAL, &border);
    rowPadding_ = {gint16(padding.left + border.left), gint16(padding.right + border.right),
                   gint16(padding.top + border.top), gint16(padding.bottom + border.bottom)};
    gtk_style_context_get(rowStyle_, GTK_STATE_FLAG_NORMAL, "min-height", &rowMin_, nullptr);
    rowExtra_ = rowPadding_.top + rowPadding_.bottom + kTextTop + kTextBottom;
    lineHeight_ = lineHeightOf(*self, rowStyle_);
    headingHeight_ = lineHeightOf(*self, headingStyle_);
}

void FindResultList::on_style_updated() {
    Gtk::DrawingArea::on_style_updated();
    // Another theme or font: measured and laid out again.
    if (rowStyle_) g_object_unref(rowStyle_);
    if (headingStyle_) g_object_unref(headingStyle_);
    // Null makes ensureStyle, which place() calls first, build and measure anew.
    rowStyle_ = headingStyle_ = nullptr;
    // Layouts carry the old font. The next drawing makes those it needs from the stored text and
    // attributes.
    for (auto& item : items_) item.layout.reset();
    for (auto& heading : headings_) heading.layout.reset();
    place();
    queue_resize();
}

bool FindResultList::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    ensureStyle();
    const int width = get_allocated_width();
    // From here on everything is drawn in list coordinates, and the clip read below is in them
    // too.
    cr->translate(0, -offset());
    GdkRectangle clip{0, 0, width, height_};
    if (!gdk_cairo_get_clip_rectangle(cr->cobj(), &clip)) return true;
    // Touching edges do not count as overlap: a row at 100 with height 40 is skipped when the clip
    // starts at 140.
    auto seen = [&clip](int y, int height) { return y < clip.y + clip.height && y + height > clip.y; };
    // The widget's own hover and focus flags are masked out; otherwise every row would be lit as
    // soon as the pointer or the focus is anywhere on the list.
    const auto base = GtkStateFlags(gtk_widget_get_state_flags(GTK_WIDGET(gobj())) &
                                    (GTK_STATE_FLAG_BACKDROP | GTK_STATE_FLAG_DIR_LTR | GTK_STATE_FLAG_DIR_RTL));
    cairo_t* c = cr->cobj();
    for (auto& heading : headings_) {
        if (heading.y < 0 || !seen(heading.y, kHeadingTop + headingHeight_)) continue;
        gtk_style_context_set_state(headingStyle_, base);
        if (!heading.layout) heading.layout = layoutIn(*this, headingStyle_, heading.text);
        heading.layout->set_width(std::max(0, width - kHeadingStart) * PANGO_SCALE);
        gtk_render_layout(headingStyle_, c, kHeadingStart, heading.y + kHeadingTop, heading.layout->gobj());
    }
    const bool focused = has_focus();
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // The focus ring follows the window's setting for visible focus, so the selected row can be
    // focused without a ring.
    const bool focusShown = focused && window && window->get_focus_visible();
    const int textWidth = std::max(0, width - rowPadding_.left - rowPadding_.right - kTextStart - kTextEnd);
    for (std::size_t i = 0; i < count_; ++i) {
        Item& item = items_[i];
        if (!seen(item.y, item.height)) continue;
        auto state = base;
        if (int(i) == cursor_) state = GtkStateFlags(state | GTK_STATE_FLAG_SELECTED);
        if (int(i) == cursor_ && focused) state = GtkStateFlags(state | GTK_STATE_FLAG_FOCUSED);
        if (int(i) == hover_) state = GtkStateFlags(state | GTK_STATE_FLAG_PRELIGHT);
        gtk_style_context_set_state(rowStyle_, state);
        gtk_render_background(rowStyle_, c, 0, item.y, width, item.height);
        gtk_render_frame(rowStyle_, c, 0, item.y, width, item.height);
        if (!item.layout) {
            item.layout = layoutIn(*this, rowStyle_, item.text);
            // setItem applies attributes just to layouts that exist, so a new one must get them
            // here.
            item.layout->set_attributes(item.attributes);
        }
        item.layout->set_width(textWidth * PANGO_SCALE);
        gtk_render_layout(rowStyle_, c, rowPadding_.left + kTextStart, item.y + rowPadding_.top + kTextTop,
                          item.layout->gobj());
        if (int(i) == cursor_ && focusShown) gtk_render_focus(rowStyle_, c, 0, item.y, width, item.height);
    }
    // The style is shared by all rows and layoutIn takes the font for its current state, so the
    // last row's selection or hover must not stay on it.
    gtk_style_context_set_state(rowStyle_, base);
    return true;
}

// Takes list coordinates and gives -1 over a heading or below the last row. With a heading filling
// 0 to 25 and rows of 40 after it, y 10 gives -1, 26 gives 0 and 66 gives 1.
int FindResultList::itemAt(double y) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (y >= items_[i].y && y < items_[i].y + items_[i].height) return int(i);
    return -1;
}

void FindResultList::setCursor(int i) {
    if (count_ == 0) i = -1;
    else i = std::clamp(i, -1, int(count_) - 1);
    // Scrolls even if the cursor is already there, so a key press brings back a row that was
    // scrolled out of view.
    if (i >= 0) scrollTo(i);
    if (i == cursor_) return;
    const int before = cursor_;
    cursor_ = i;
    queue_draw();
    notifyCursor(before, i);
}

// Moves as little as needed, and `i` must be a shown slot. With a value of 0 and a page of 200, a
// row at 230 with height 40 ends at 270, so the value becomes 70.
void FindResultList::scrollTo(int i) {
    auto* outer = scroller();
    if (!outer) return;
    auto adjustment = outer->get_vadjustment();
    const Item& item = items_[std::size_t(i)];
    // The kind's heading comes into view with its first result.
    const Heading& heading = headings_[std::size_t(item.kind)];
    // A heading that ends exactly where the row starts marks the row as the first of its kind.
    const int top = heading.y >= 0 && heading.y + kHeadingTop + headingHeight_ == item.y ? heading.y : item.y;
    const double value = adjustment->get_value(), page = adjustment->get_page_size();
    if (top < value) adjustment->set_value(top);
    else if (item.y + item.height > value + page) adjustment->set_value(item.y + item.height - page);
}

void FindResultList::setHover(int i) {
    if (i == hover_) return;
    hover_ = i;
    queue_draw();
}

bool FindResultList::on_key_press_event(GdkEventKey* e) {
    const auto mods = e->state & gtk_accelerator_get_default_mod_mask();
    // With a modifier held, or with no results, the key goes on to the default handler. Caps Lock
    // and Num Lock are not in the default mask, so they do not get in the way.
    if (mods == 0 && count_ > 0) {
        switch (e->keyval) {
            case GDK_KEY_Up:
            case GDK_KEY_KP_Up:
                // On the first row, or with no cursor, Up leaves the cursor alone and signals
                // leftTop_, so the owner can move the focus elsewhere.
                if (cursor_ <= 0) leftTop_.emit();
                else setCursor(cursor_ - 1);
                return true;
            case GDK_KEY_Down:
            case GDK_KEY_KP_Down:
                // From no cursor (-1) this gives the first row; on the last row it stays.
                setCursor(std::min(cursor_ + 1, int(count_) - 1));
                return true;
            case GDK_KEY_Home:
            case GDK_KEY_KP_Home:
                setCursor(0);
                return true;
            case GDK_KEY_End:
            case GDK_KEY_KP_End:
                setCursor(int(count_) - 1);
                return true;
            case GDK_KEY_Page_Up:
            case GDK_KEY_KP_Page_Up:
            case GDK_KEY_Page_Down:
            case GDK_KEY_KP_Page_Down: {
                // A page (what is shown) up or down, as in a list box.
                const bool down = e->keyval == GDK_KEY_Page_Down || e->keyval == GDK_KEY_KP_Page_Down;
                const int from = cursor_ < 0 ? 0 : cursor_;
                const int page = std::max(1, get_allocated_height());
                const int y = items_[std::size_t(from)].y + (down ? page : -page);
                // Down: the last result that starts above that; up: the first that ends below it.
                int at = down ? from : 0;
                // With rows of 40 starting at 26 and a page of 200, Page Down from row 0 looks for
                // 226 and lands on row 5, which starts there. Page Up from row 5 looks for 26 and
                // stops at row 0, the first to end below it.
                for (std::size_t i = 0; i < count_; ++i) {
                    if (down && items_[i].y <= y) at = int(i);
                    if (!down && items_[i].y + items_[i].height > y) {
                        at = int(i);
                        break;
                    }
                }
                setCursor(at);
                return true;
            }
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
            case GDK_KEY_ISO_Enter:
            case GDK_KEY_space:
            case GDK_KEY_KP_Space:
                if (cursor_ >= 0) openItem(std::size_t(cursor_));
                return true;
            default: break;
        }
    }
    return Gtk::DrawingArea::on_key_press_event(e);
}

bool FindResultList::on_button_press_event(GdkEventButton* e) {
    // A double click also sends a press event of its own type, which is ignored here.
    if (e->button != GDK_BUTTON_PRIMARY || e->type != GDK_BUTTON_PRESS) return false;
    pressed_ = itemAt(e->y + offset());
    if (pressed_ < 0) return false;
    // The focus is taken before the cursor moves, because notifyCursor announces the focused
    // result only while the list has the focus.
    grab_focus();
    setCursor(pressed_);
    return true;
}

bool FindResultList::on_button_release_event(GdkEventButton* e) {
    if (e->button != GDK_BUTTON_PRIMARY) return false;
    const int at = itemAt(e->y + offset()), pressed = pressed_;
    // Forgotten whatever the outcome, and before openItem runs the owner's handlers. Releasing
    // over another row, a heading or empty space opens nothing.
    pressed_ = -1;
    if (at < 0 || at != pressed) return false;
    openItem(std::size_t(at));
    return true;
}

bool FindResultList::on_motion_notify_event(GdkEventMotion* e) {
    setHover(itemAt(e->y + offset()));
    return false;
}

bool FindResultList::on_leave_notify_event(GdkEventCrossing*) {
    setHover(-1);
    return false;
}

bool FindResultList::on_focus_in_event(GdkEventFocus* e) {
    // Focus coming in by Tab lands on the first result, as in a list box.
    if (cursor_ < 0 && count_ > 0) setCursor(0);
    else notifyCursor(-1, cursor_);
    queue_draw();
    return Gtk::DrawingArea::on_focus_in_event(e);
}

bool FindResultList::on_focus_out_event(GdkEventFocus* e) {
    // Just the focused state is withdrawn: the cursor stays and its row remains selected, as
    // statesOf also reports.
    if (cursor_ >= 0 && items_[std::size_t(cursor_)].accessible)
        atk_object_notify_state_change(items_[std::size_t(cursor_)].accessible, ATK_STATE_FOCUSED, FALSE);
    queue_draw();
    return Gtk::DrawingArea::on_focus_out_event(e);
}

void FindResultList::openItem(std::size_t i) {
    // The check matters for openLater, whose call arrives from the main loop when the list may
    // have become shorter.
    if (i < count_) opened_.emit(i);
}

// ---------------------------------------------------------------- accessibility

AtkObject* FindResultList::makeChild(bool heading, int index) {
    // Makes the accessible for a slot, or for a heading when `index` is a kind. The caller stores
    // the one reference, which the destructor releases; a slot or kind therefore keeps the same
    // object while its texts change.
    AtkObject* child = ATK_OBJECT(g_object_new(childType(), nullptr));
    FindChild* own = asChild(child);
    own->widget = GTK_WIDGET(gobj());
    // The pointer clears itself when the widget is finalized; childFinalize withdraws it if the
    // child goes first.
    g_object_add_weak_pointer(G_OBJECT(own->widget), reinterpret_cast<gpointer*>(&own->widget));
    own->heading = heading;
    atk_object_set_parent(child, gtk_widget_get_accessible(GTK_WIDGET(gobj())));
    if (heading) {
        const auto& h = headings_[std::size_t(index)];
        atk_object_set_role(child, ATK_ROLE_LABEL);
        atk_object_set_name(child, h.text.c_str());
        atk_object_set_accessible_id(child, ("find-group-" + std::string(findKindWord(FindKind(index)))).c_str());
    } else {
        const auto& item = items_[std::size_t(index)];
        atk_object_set_role(child, ATK_ROLE_LIST_ITEM);
        atk_object_set_name(child, item.name.c_str());
        atk_object_set_accessible_id(child, item.key.c_str());
    }
    return child;
}

// Lists the accessibles in the order drawn, making those not made yet. Two transports and one
// document give five: heading, result, result, heading, result. The pointers are borrowed from
// items_ and headings_.
std::vector<AtkObject*> FindResultList::children() {
    std::vector<AtkObject*> out;
    std::array<bool, kFindKinds> headed{};
    for (std::size_t i = 0; i < count_; ++i) {
        const auto k = std::size_t(items_[i].kind);
        if (!headed[k]) {
            headed[k] = true;
            auto& heading = headings_[k];
            if (!heading.accessible) heading.accessible = makeChild(true, int(k));
            out.push_back(heading.accessible);
        }
        if (!items_[i].accessible) items_[i].accessible = makeChild(false, int(i));
        out.push_back(items_[i].accessible);
    }
    return out;
}

void FindResultList::watch() {
    // Until a screen reader asks, nothing is made and nothing told.
    if (watched_) return;
    watched_ = true;
    // told_ is the list as last reported. Counts and children are answered from it, so they match
    // the change signals sent so far.
    told_ = children();
}

int FindResultList::accessibleCount() {
    watch();
    return int(told_.size());
}

AtkObject* FindResultList::accessibleChild(int index) {
    watch();
    return index >= 0 && index < int(told_.size()) ? told_[std::size_t(index)] : nullptr;
}

// Searches all slots, also those past the shown count, so callers compare the result with count_.
// Headings give -1.
int FindResultList::childIndex(AtkObject* child) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].accessible == child) return int(i);
    return -1;
}

AtkStateSet* FindResultList::statesOf(AtkObject* child) {
    AtkStateSet* states = atk_state_set_new();
    bool shown = get_mapped();
    const int i = childIndex(child);
    const bool heading = asChild(child)->heading;
    if (heading) {
        // A heading is shown when place() gave it a position; a result when its slot is below the
        // count.
        shown = shown && std::ranges::any_of(headings_, [&](const Heading& h) { return h.accessible == child && h.y >= 0; });
    } else {
        shown = shown && i >= 0 && i < int(count_);
    }
    if (shown) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    if (is_sensitive()) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    if (!heading) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
        if (i >= 0 && i == cursor_) {
            atk_state_set_add_state(states, ATK_STATE_SELECTED);
            if (has_focus()) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
        }
    }
    return states;
}

void FindResultList::extentsOf(AtkObject* child, int& x, int& y, int& width, int& height, AtkCoordType coords) {
    const int i = childIndex(child);
    int top = 0, tall = 0;
    if (i >= 0) {
        top = items_[std::size_t(i)].y;
        tall = items_[std::size_t(i)].height;
    } else {
        for (const auto& heading : headings_)
            if (heading.accessible == child) {
                top = heading.y;
                // A heading's extents include the gap above it, as its block in place() does.
                tall = kHeadingTop + headingHeight_;
            }
    }
    width = get_allocated_width();
    height = tall;
    x = 0;
    // Relative to the visible part of the list, so it is negative for a row scrolled above it. For
    // a row at 230 with offset 70 this is 160; a list 50 down in its window makes it 210, and a
    // window at 100 on the screen 310.
    y = top - offset();
    if (coords == ATK_XY_PARENT || !get_realized()) return;
    Gtk::Widget* toplevel = get_toplevel();
    int wx = 0, wy = 0;
    translate_coordinates(*toplevel, 0, 0, wx, wy);
    x += wx;
    y += wy;
    if (coords == ATK_XY_SCREEN && toplevel->get_window()) {
        int ox = 0, oy = 0;
        toplevel->get_window()->get_origin(ox, oy);
        x += ox;
        y += oy;
    }
}

// Keeps the slot's position, not its content: what opens is whatever that slot holds when the main
// loop gets to it, and openItem checks the count again.
void FindResultList::openLater(AtkObject* child) {
    const int i = childIndex(child);
    if (i < 0 || i >= int(count_)) return;
    // Not within the screen reader's call: the box closes and a page opens.
    Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &FindResultList::openItem), std::size_t(i)));
}

void FindResultList::focusChild(AtkObject* child) {
    const int i = childIndex(child);
    if (i < 0 || i >= int(count_)) return;
    // As with a click, focus first and cursor second, so that the move is announced as focused.
    grab_focus();
    setCursor(i);
}

void FindResultList::notifyCursor(int before, int after) {
    if (!watched_) return;
    // The old result gives up its states before the new one gains them. A slot without an
    // accessible has not been reported yet, so there is nothing to tell about it.
    if (before >= 0 && before != after && items_[std::size_t(before)].accessible) {
        atk_object_notify_state_change(items_[std::size_t(before)].accessible, ATK_STATE_SELECTED, FALSE);
        atk_object_notify_state_change(items_[std::size_t(before)].accessible, ATK_STATE_FOCUSED, FALSE);
    }
    if (after < 0) return;
    AtkObject* now = items_[std::size_t(after)].accessible;
    if (!now) return;
    atk_object_notify_state_change(now, ATK_STATE_SELECTED, TRUE);
    // Selection is told in any case; focus and the active descendant just while the list really
    // has the focus.
    if (has_focus()) {
        atk_object_notify_state_change(now, ATK_STATE_FOCUSED, TRUE);
        g_signal_emit_by_name(gtk_widget_get_accessible(GTK_WIDGET(gobj())), "active-descendant-changed", now);
    }
}

void FindResultList::notifyChildren() {
    if (!watched_) return;
    std::vector<AtkObject*> now = children();
    // The common beginning is left alone. From heading, r0, r1 to heading, r0, second heading, r1
    // the first two stay: r1 is removed at 2, then the second heading is added at 2 and r1 at 3.
    std::size_t same = 0;
    while (same < now.size() && same < told_.size() && now[same] == told_[same]) ++same;
    AtkObject* list = gtk_widget_get_accessible(GTK_WIDGET(gobj()));
    // Removed from the end, so that the positions still to be reported stay right. The removed
    // objects are still alive, as their slots and headings keep them.
    for (std::size_t c = told_.size(); c-- > same;)
        g_signal_emit_by_name(list, "children-changed::remove", guint(c), told_[c]);
    for (std::size_t c = same; c < now.size(); ++c)
        g_signal_emit_by_name(list, "children-changed::add", guint(c), now[c]);
    told_ = std::move(now);
}

}  // namespace carrimo
