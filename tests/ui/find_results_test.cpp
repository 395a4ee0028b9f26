// The find box's results list alone: it is measured again only when its
// height changes, it moves and opens by keyboard and pointer like a list
// box, and a screen reader finds each result and heading as a child of its
// own, with its key, name, states and action.
#include <gtkmm.h>

#include "screens/frame/find_results.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Puts a FindResultList in a real scrolled window and checks it from outside: by its size
// allocations, by the keys and pointer events sent to it, and by its ATK children. showList()
// comes first in a test, because it sets list_, through which fill(), child() and clickOn() work.
// fill() plays the list's owner: it sets the results and headings, commits their number and goes
// on once the list has been drawn, so that what a test reads next belongs to the new results. What
// the list reports back gathers in opened_ and leftTop_ through a whole test.
class FindResultListTest : public GtkTest {
protected:
    struct Shown {
        FindKind kind;
        std::string number;
        bool twoLines = false;
    };
    // In a scroller that grows up to `most` pixels.
    FindResultList& showList(int most = 400) {
        // As in the box: a scroller as tall as the results, at the top of a column.
        auto column = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        // No sideways scrolling: the list takes the scroller's width, and only its height can
        // exceed what is shown.
        scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        scroller->set_propagate_natural_height(true);
        scroller->set_max_content_height(most);
        auto* list = Gtk::make_managed<FindResultList>(6);
        scroller->add(*list);
        // Packed to shrink, the scroller keeps its natural height; filling the 600 px column
        // instead would hide a change of the list's height.
        column->pack_start(*scroller, Gtk::PACK_SHRINK);
        // The scroller owns the managed list; list_ only borrows it and is good as long as the
        // shown column lives.
        list_ = list;
        list->signal_opened().connect([this](std::size_t i) { opened_.push_back(i); });
        list->signal_left_top().connect([this] { ++leftTop_; });
        show(std::move(column), 400, 600);
        return *list;
    }
    void fill(const std::vector<Shown>& shown) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto& s = shown[i];
            const std::string word(findKindWord(s.kind));
            // FindKind::Transport with "100" gives the key "find-result-transport-100", a text
            // starting "100" and the accessible name "transport 100".
            list_->setItem(i, s.kind, "find-result-" + word + "-" + s.number,
                           s.number + "   Lisboa → Porto" + (s.twoLines ? "\nGuia  GT1" : ""), {0, 2, 0, 0},
                           word + " " + s.number);
        }
        // Both headings are set on every fill, but one appears only when its kind has results: two
        // transports alone give a single heading.
        list_->setHeading(FindKind::Transport, "Transportes");
        list_->setHeading(FindKind::Request, "Pedidos");
        // Until the next frame has drawn the list (after its layout).
        bool drawn = false;
        // Connected before the commit, so that the first draw after it cannot be missed.
        auto connection = list_->signal_draw().connect(
            [&](const Cairo::RefPtr<Cairo::Context>&) {
                drawn = true;
                // False lets the list's own drawing follow this handler.
                return false;
            },
            false);
        list_->commit(shown.size());
        EXPECT_TRUE(waitFor([&] { return drawn; }));
        // The handler writes to a local of fill(), so it must be gone before fill() returns.
        connection.disconnect();
        settle();
    }
    // The reference is given back at once: the caller gets a borrowed pointer, or null when there
    // is no such child. Indices count headings as well as results.
    AtkObject* child(int i) {
        AtkObject* c = atk_object_ref_accessible_child(gtk_widget_get_accessible(GTK_WIDGET(list_->gobj())), i);
        if (c) g_object_unref(c);
        return c;
    }
    // A press and release of the first button over the result `i`.
    void clickOn(std::size_t i) {
        // Result 2 is child 3. This holds only for results of the first kind; from the second
        // heading on the offset would be two.
        AtkObject* item = child(int(i) + 1);  // after the one heading
        int x = 0, y = 0, w = 0, h = 0;
        // Relative to the list and to what is scrolled into view, so the numbers can serve as the
        // event's own coordinates.
        atk_component_get_extents(ATK_COMPONENT(item), &x, &y, &w, &h, ATK_XY_PARENT);
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* e = gdk_event_new(type);
            // gdk_event_free() drops a reference to the window, so the event must be given one of
            // its own.
            e->button.window = GDK_WINDOW(g_object_ref(list_->get_window()->gobj()));
            e->button.button = GDK_BUTTON_PRIMARY;
            e->button.x = x + 4;
            e->button.y = y + h / 2.0;
            gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
            gtk_widget_event(GTK_WIDGET(list_->gobj()), e);
            gdk_event_free(e);
        }
        settle();
    }
    FindResultList* list_ = nullptr;
    // Result indices in the order they were opened, headings not counted; not cleared between
    // steps, so later checks expect the earlier ones too.
    std::vector<std::size_t> opened_;
    int leftTop_ = 0;
};

TEST_F(FindResultListTest, NewTextsOfTheSameShapeAreDrawnNotMeasuredAgain) {
    auto& list = showList();
    fill({{FindKind::Transport, "100"}, {FindKind::Transport, "101"}, {FindKind::Request, "7"}});
    int allocations = 0;
    // Connected after the first fill, whose own allocation must not count.
    list.signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
    int tall = 0, unused = 0;
    // The second value is the natural height, the one the scroller follows; the minimum is not
    // used.
    list.get_preferred_height(unused, tall);
    // Other numbers, the same lines and kinds.
    fill({{FindKind::Transport, "200"}, {FindKind::Transport, "201"}, {FindKind::Request, "8"}});
    EXPECT_EQ(allocations, 0);
    // The new text did arrive, so zero allocations does not mean that the fill was ignored.
    EXPECT_EQ(list.text(0).rfind("200", 0), 0u);
    // A second line, or one result more: measured again, taller.
    struct Case {
        const char* name;
        std::vector<Shown> shown;
    };
    // Each case is compared with the one before it: the second keeps the two-line result, so only
    // the added request can make it taller.
    const Case cases[] = {
        {"a second line", {{FindKind::Transport, "200", true}, {FindKind::Transport, "201"}, {FindKind::Request, "8"}}},
        {"one result more",
         {{FindKind::Transport, "200", true}, {FindKind::Transport, "201"}, {FindKind::Request, "8"},
          {FindKind::Request, "9"}}},
    };
    for (const Case& c : cases) {
        allocations = 0;
        fill(c.shown);
        EXPECT_GT(allocations, 0) << c.name;
        int now = 0;
        list.get_preferred_height(unused, now);
        EXPECT_GT(now, tall) << c.name;
        tall = now;
    }
}

TEST_F(FindResultListTest, TallerThanItsScrollerOnlyItsRangeChanges) {
    auto& list = showList(60);
    fill({{FindKind::Transport, "100"}, {FindKind::Transport, "101"}, {FindKind::Request, "7"}});
    // The list is the scroller's direct child, so it scrolls by itself; with a viewport between
    // them this cast would give null.
    auto adjustment = dynamic_cast<Gtk::ScrolledWindow*>(list.get_parent())->get_vadjustment();
    const double range = adjustment->get_upper();
    int measured = 0;
    // Counts only allocations of a height other than 60; being given the same height again is
    // allowed.
    list.signal_size_allocate().connect([&](Gtk::Allocation& a) { measured += a.get_height() != 60; });
    fill({{FindKind::Transport, "100", true}, {FindKind::Transport, "101", true}, {FindKind::Request, "7"}});
    EXPECT_EQ(measured, 0);
    EXPECT_EQ(list.get_allocated_height(), 60);
    // The added lines show up in the range alone, as the scroller already stands at its limit.
    EXPECT_GT(adjustment->get_upper(), range);
}

TEST_F(FindResultListTest, KeysAndThePointerMoveAndOpenAsInAListBox) {
    auto& list = showList(120);
    fill({{FindKind::Transport, "100"}, {FindKind::Transport, "101"}, {FindKind::Transport, "102"}});
    list.setCursor(0);
    list.grab_focus();
    settle();
    struct Step {
        guint key;
        int cursor;
    };
    // From result 0 the cursor goes 1, 2, stays at 2 on the third Down as there is no wrapping,
    // then 0, 2 and 1.
    for (const Step& s : {Step{GDK_KEY_Down, 1}, Step{GDK_KEY_Down, 2}, Step{GDK_KEY_Down, 2}, Step{GDK_KEY_Home, 0},
                          Step{GDK_KEY_End, 2}, Step{GDK_KEY_Up, 1}}) {
        ASSERT_TRUE(sendKey(list, s.key));
        EXPECT_EQ(list.cursor(), s.cursor) << gdk_keyval_name(s.key);
    }
    ASSERT_TRUE(sendKey(list, GDK_KEY_Return));
    // The last Up left the cursor on 1, and Return opens that one.
    EXPECT_EQ(opened_, std::vector<std::size_t>{1});
    ASSERT_TRUE(sendKey(list, GDK_KEY_Home));
    // Reaching the first result does not count as leaving; only an Up pressed when already there
    // does.
    EXPECT_EQ(leftTop_, 0);
    ASSERT_TRUE(sendKey(list, GDK_KEY_Up));
    EXPECT_EQ(leftTop_, 1);
    // A click opens the result under the pointer.
    clickOn(2);
    EXPECT_EQ(opened_, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(list.cursor(), 2);
    // Taller than the scroller: the cursor's result is scrolled into view.
    fill({{FindKind::Transport, "100"}, {FindKind::Transport, "101"}, {FindKind::Transport, "102"},
          {FindKind::Transport, "103"}, {FindKind::Request, "7"}, {FindKind::Request, "8"}});
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(list.get_parent());
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->get_allocated_height(), 120);
    auto adjustment = scroller->get_vadjustment();
    EXPECT_GT(adjustment->get_upper(), 120);
    ASSERT_TRUE(sendKey(list, GDK_KEY_End));
    EXPECT_EQ(list.cursor(), 5);
    EXPECT_DOUBLE_EQ(adjustment->get_value(), adjustment->get_upper() - adjustment->get_page_size());
    int x = 0, y = 0, w = 0, h = 0;
    // Six results under two headings are children 0 to 7, so the last result is child 7.
    atk_component_get_extents(ATK_COMPONENT(child(7)), &x, &y, &w, &h, ATK_XY_PARENT);
    EXPECT_EQ(y + h, 120);  // the last result at the bottom of what is shown
    // A page up and down: what is shown, about four results.
    ASSERT_TRUE(sendKey(list, GDK_KEY_Page_Up));
    // From result 5 a page up lands on 1, 2 or 3: a range, because the height of a row depends on
    // the font.
    EXPECT_GT(list.cursor(), 0);
    EXPECT_LT(list.cursor(), 4);
    ASSERT_TRUE(sendKey(list, GDK_KEY_Page_Up));
    EXPECT_EQ(list.cursor(), 0);
    ASSERT_TRUE(sendKey(list, GDK_KEY_Page_Down));
    EXPECT_GT(list.cursor(), 2);
    EXPECT_LT(list.cursor(), 5);
    ASSERT_TRUE(sendKey(list, GDK_KEY_Home));
    // Home scrolls right to the top, so the heading above the first result shows again.
    EXPECT_EQ(adjustment->get_value(), 0);
    // Fewer results: a cursor beyond them is dropped.
    ASSERT_TRUE(sendKey(list, GDK_KEY_End));
    // The cursor stood on 5 and only result 0 remains; it becomes -1 and is not moved to the
    // nearest result.
    fill({{FindKind::Transport, "100"}});
    EXPECT_EQ(list.cursor(), -1);
}

TEST_F(FindResultListTest, AScreenReaderFindsEachResultAndHeadingAndOpensAResult) {
    auto& list = showList();
    fill({{FindKind::Transport, "100"}, {FindKind::Request, "7"}, {FindKind::Request, "8"}});
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(list.gobj()));
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_LIST_BOX);
    EXPECT_EQ(readingIds(list), (std::vector<std::string>{"find-group-transport", "find-result-transport-100",
                                                          "find-group-request", "find-result-request-7",
                                                          "find-result-request-8"}));
    EXPECT_EQ(readingOrder(list),
              (std::vector<std::string>{"Transportes", "transport 100", "Pedidos", "request 7", "request 8"}));
    EXPECT_EQ(atk_object_get_role(child(0)), ATK_ROLE_LABEL);
    // Child 3 is result 1: the two headings before it count as children but not as results.
    // setCursor() and opened_ use the result index.
    AtkObject* seven = child(3);
    EXPECT_EQ(atk_object_get_role(seven), ATK_ROLE_LIST_ITEM);
    EXPECT_EQ(atk_object_get_index_in_parent(seven), 3);
    EXPECT_TRUE(hasAccessibleState(seven, ATK_STATE_SHOWING));
    EXPECT_FALSE(hasAccessibleState(seven, ATK_STATE_SELECTED));
    list.grab_focus();
    list.setCursor(1);
    // The window told it has the keyboard, as the desktop would.
    GdkEvent* in = gdk_event_new(GDK_FOCUS_CHANGE);
    in->focus_change.window = GDK_WINDOW(g_object_ref(window().get_window()->gobj()));
    in->focus_change.send_event = TRUE;
    in->focus_change.in = TRUE;
    gdk_event_set_device(in, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(in);
    gdk_event_free(in);
    // has_focus() needs the window to have the keyboard as well, so grab_focus() alone would not
    // be enough.
    ASSERT_TRUE(waitFor([&] { return list.has_focus(); }));
    EXPECT_TRUE(hasAccessibleState(seven, ATK_STATE_SELECTED));
    EXPECT_TRUE(hasAccessibleState(seven, ATK_STATE_FOCUSED));
    EXPECT_FALSE(hasAccessibleState(child(1), ATK_STATE_FOCUSED));

    // Its action opens it.
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(seven)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(seven), 0), "activate");
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(child(0))), 0);
    ASSERT_TRUE(atk_action_do_action(ATK_ACTION(seven), 0));
    settle();
    // The action reports the result index 1, not the child index 3.
    EXPECT_EQ(opened_, std::vector<std::size_t>{1});

    // Told of results that go, with their new names and keys.
    AtkObject* eight = child(4);
    int removed = 0, added = 0;
    g_signal_connect(accessible, "children-changed::remove",
                     G_CALLBACK(+[](AtkObject*, guint, gpointer, gpointer n) { ++*static_cast<int*>(n); }), &removed);
    g_signal_connect(accessible, "children-changed::add",
                     G_CALLBACK(+[](AtkObject*, guint, gpointer, gpointer n) { ++*static_cast<int*>(n); }), &added);
    // Five children become three: heading, 100 and 105. Only what differs is announced, so the
    // heading and result 100 that stay give no signal.
    fill({{FindKind::Transport, "100"}, {FindKind::Transport, "105"}});
    EXPECT_EQ(readingIds(list),
              (std::vector<std::string>{"find-group-transport", "find-result-transport-100", "find-result-transport-105"}));
    EXPECT_EQ(readingOrder(list)[2], "transport 105");
    EXPECT_EQ(removed, 3);  // the heading of requests, two requests
    EXPECT_EQ(added, 1);
    // A screen reader may still hold the object of a result that went; it must no longer say it is
    // showing.
    EXPECT_FALSE(hasAccessibleState(eight, ATK_STATE_SHOWING));
}

}  // namespace
}  // namespace carrimo
