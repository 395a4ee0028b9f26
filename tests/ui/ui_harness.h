// Helpers for widget tests under Xvfb: a fixture that starts GTK (or skips
// without a display), a window to show widgets in, and the small vocabulary
// tests drive screens with: find by name, click, type, send keys and mouse
// buttons, wait for a condition, read the visible texts.
//
//   class MyTest : public carrimo::ui::GtkTest {};
//   TEST_F(MyTest, Works) {
//       auto& page = show(std::make_unique<MyPage>());     // window 800x600
//       click(need(page, "login-submit"));
//       ASSERT_TRUE(waitFor([&] { return hasText(page, "Bem-vindo"); }));
//   }
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/task.h"
#include "screens/kit/identity.h"
#include "screens/kit/assets.h"
#include "screens/kit/theme.h"

namespace carrimo::ui {

// The assets folder of the source tree (flags, logo), for tests that load them.
inline std::string sourceAssetsDir() {
    std::string here = __FILE__;  // .../tests/ui/ui_harness.h
    auto cut = here.rfind("/tests/ui/");
    return here.substr(0, cut) + "/assets";
}

// Every widget of the subtree (root included), internal children too, in tree order.
inline void forEachWidget(Gtk::Widget& root, const std::function<void(Gtk::Widget&)>& f) {
    f(root);
    if (!GTK_IS_CONTAINER(root.gobj())) return;
    std::vector<GtkWidget*> children;
    gtk_container_forall(
        GTK_CONTAINER(root.gobj()),
        [](GtkWidget* w, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(w); },
        &children);
    for (GtkWidget* child : children) forEachWidget(*Glib::wrap(child), f);
}

// First widget of the subtree whose name (identity key) is `name`, or nullptr.
inline Gtk::Widget* find(Gtk::Widget& root, const std::string& name) {
    Gtk::Widget* found = nullptr;
    forEachWidget(root, [&](Gtk::Widget& w) {
        if (!found && w.get_name() == name) found = &w;
    });
    return found;
}

template <class W>
W* findAs(Gtk::Widget& root, const std::string& name) {
    return dynamic_cast<W*>(find(root, name));
}

// Searches every open window (dialogs included).
inline Gtk::Widget* findAnywhere(const std::string& name) {
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (Gtk::Widget* hit = find(*w, name)) return hit;
    return nullptr;
}

// Like find, but fails the test (and throws to stop it) when absent.
inline Gtk::Widget& need(Gtk::Widget& root, const std::string& name) {
    Gtk::Widget* w = find(root, name);
    if (!w) {
        ADD_FAILURE() << "no widget named " << name;
        throw std::runtime_error("no widget named " + name);
    }
    return *w;
}

// Shown to the user: the widget and all its ancestors up to `root` are visible.
inline bool isShown(Gtk::Widget& w, Gtk::Widget* root = nullptr) {
    for (GtkWidget* p = w.gobj(); p; p = gtk_widget_get_parent(p)) {
        if (!gtk_widget_get_visible(p)) return false;
        if (root && p == root->gobj()) break;
        // A stack shows only its visible child.
        GtkWidget* parent = gtk_widget_get_parent(p);
        if (parent && GTK_IS_STACK(parent) && gtk_stack_get_visible_child(GTK_STACK(parent)) != p) return false;
        if (parent && GTK_IS_REVEALER(parent) && !gtk_revealer_get_reveal_child(GTK_REVEALER(parent)))
            return false;
    }
    return true;
}

// Clicks like a user: only a shown, sensitive button reacts. Returns whether it did.
inline bool click(Gtk::Widget& w) {
    if (!w.is_sensitive() || !isShown(w)) return false;
    if (auto* b = dynamic_cast<Gtk::Button*>(&w)) {
        b->clicked();
        return true;
    }
    return w.activate();
}

// Replaces an entry's text as typing would (one "changed" per call).
inline void type(Gtk::Widget& w, const std::string& text) {
    auto* e = dynamic_cast<Gtk::Entry*>(&w);
    ASSERT_NE(e, nullptr) << w.get_name() << " is not an entry";
    e->set_text(text);
}

// Iterates the main context until `cond` holds; bounded by a generous wall-clock
// cap so a broken flow fails instead of hanging. Never sleeps: a short periodic
// wake-up only keeps the loop turning when no other source is ready.
inline bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds cap = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + cap;
    guint wake = g_timeout_add(5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool ok = cond();
    while (!ok && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        ok = cond();
    }
    g_source_remove(wake);
    return ok;
}

// Waits (bounded) for a task to finish and gives its result; a task that
// never finishes fails the test instead of hanging it.
template <class T>
T await(const Task<T>& task, std::chrono::milliseconds cap = std::chrono::seconds(20)) {
    if (!waitFor([&] { return task.done(); }, cap)) {
        ADD_FAILURE() << "task did not finish";
        throw std::runtime_error("task did not finish");
    }
    return task.get();
}

// Runs whatever is pending right now (idle handlers, resizes, redraws).
inline void settle() {
    for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

// Texts of the shown labels of the subtree, in tree order.
inline std::vector<std::string> texts(Gtk::Widget& root) {
    std::vector<std::string> out;
    forEachWidget(root, [&](Gtk::Widget& w) {
        if (auto* l = dynamic_cast<Gtk::Label*>(&w))
            if (isShown(w, &root) && !l->get_text().empty()) out.push_back(l->get_text());
    });
    return out;
}

inline bool hasText(Gtk::Widget& root, const std::string& text) {
    for (auto& t : texts(root))
        if (t == text) return true;
    return false;
}

// The widget shows whole inside the nearest scrolled window around it (and
// that window inside its own toplevel): a user sees it without scrolling.
inline bool inView(Gtk::Widget& w) {
    if (!w.get_mapped()) return false;
    Gtk::Widget* scrolled = nullptr;
    for (Gtk::Widget* p = w.get_parent(); p && !scrolled; p = p->get_parent())
        if (dynamic_cast<Gtk::ScrolledWindow*>(p)) scrolled = p;
    if (!scrolled) return false;
    int x = 0, y = 0;
    if (!w.translate_coordinates(*scrolled, 0, 0, x, y)) return false;
    return y >= 0 && y + w.get_allocated_height() <= scrolled->get_allocated_height();
}


// Counts the emissions of one signal of a type, from any instance, while it lives.
class EmissionCount {
public:
    EmissionCount(GType type, const char* name)
        : signal_(g_signal_lookup(name, type)),
          hook_(g_signal_add_emission_hook(signal_, 0, &EmissionCount::seen, this, nullptr)) {}
    ~EmissionCount() { g_signal_remove_emission_hook(signal_, hook_); }
    EmissionCount(const EmissionCount&) = delete;
    EmissionCount& operator=(const EmissionCount&) = delete;
    int count() const { return count_; }

private:
    static gboolean seen(GSignalInvocationHint*, guint, const GValue*, gpointer self) {
        ++static_cast<EmissionCount*>(self)->count_;
        return TRUE;
    }
    guint signal_;
    gulong hook_;
    int count_ = 0;
};

inline std::string accessibleNameOf(Gtk::Widget& w) {
    const char* name = atk_object_get_name(gtk_widget_get_accessible(w.gobj()));
    return name ? name : "";
}

// The names a screen reader reads for the accessible children of the
// widget, in the order it reads them (a child without a name as "").
inline std::vector<std::string> readingOrder(Gtk::Widget& w) {
    std::vector<std::string> out;
    AtkObject* parent = gtk_widget_get_accessible(w.gobj());
    for (int i = 0, n = atk_object_get_n_accessible_children(parent); i < n; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(parent, i);
        const char* name = child ? atk_object_get_name(child) : nullptr;
        out.push_back(name ? name : "");
        if (child) g_object_unref(child);
    }
    return out;
}

// The accessible ids of the widget's accessible children, in reading order.
inline std::vector<std::string> readingIds(Gtk::Widget& w) {
    std::vector<std::string> out;
    AtkObject* parent = gtk_widget_get_accessible(w.gobj());
    for (int i = 0, n = atk_object_get_n_accessible_children(parent); i < n; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(parent, i);
        const char* id = child ? atk_object_get_accessible_id(child) : nullptr;
        out.push_back(id ? id : "");
        if (child) g_object_unref(child);
    }
    return out;
}

// Whether the accessible reports the state (selected, checked...).
inline bool hasAccessibleState(AtkObject* accessible, AtkStateType state) {
    AtkStateSet* states = atk_object_ref_state_set(accessible);
    const bool has = atk_state_set_contains_state(states, state);
    g_object_unref(states);
    return has;
}
inline bool hasAccessibleState(Gtk::Widget& w, AtkStateType state) {
    return hasAccessibleState(gtk_widget_get_accessible(w.gobj()), state);
}

// The shown controls of the subtree (fields, drop-downs, switches, buttons)
// that a screen reader could not announce by name: their identity keys (or
// type names), for a test that expects none.
inline std::vector<std::string> unnamedControls(Gtk::Widget& root) {
    std::vector<std::string> out;
    forEachWidget(root, [&](Gtk::Widget& w) {
        GtkWidget* g = w.gobj();
        bool control = GTK_IS_ENTRY(g) || GTK_IS_COMBO_BOX(g) || GTK_IS_SWITCH(g) || GTK_IS_BUTTON(g);
        if (!control || !isShown(w, &root)) return;
        // The parts a drop-down is made of are announced as the drop-down.
        for (GtkWidget* p = gtk_widget_get_parent(g); p; p = gtk_widget_get_parent(p))
            if (GTK_IS_COMBO_BOX(p)) return;
        if (accessibleNameOf(w).empty()) {
            std::string key = identityOf(w);
            out.push_back(key.empty() ? G_OBJECT_TYPE_NAME(g) : key);
        }
    });
    return out;
}

// Sends a key press to the widget's window, as the keyboard would.
inline bool sendKey(Gtk::Widget& w, guint keyval, GdkModifierType state = GdkModifierType(0)) {
    GtkWidget* top = gtk_widget_get_toplevel(w.gobj());
    GdkWindow* win = gtk_widget_get_window(top);
    if (!win) return false;
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    e->key.window = GDK_WINDOW(g_object_ref(win));
    e->key.send_event = TRUE;
    e->key.time = GDK_CURRENT_TIME;
    e->key.state = state;
    e->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(win)), keyval, &keys,
                                          &n) &&
        n > 0)
        e->key.hardware_keycode = guint16(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(win))));
    gboolean handled = gtk_widget_event(top, e);
    gdk_event_free(e);
    return handled;
}

// Sends a mouse button press over the widget (8 is the "back" side button);
// it travels up from the widget as a real press would.
inline void sendButton(Gtk::Widget& w, guint button) {
    GdkWindow* win = gtk_widget_get_window(w.gobj());
    ASSERT_NE(win, nullptr) << "widget not realised";
    GtkAllocation a;
    gtk_widget_get_allocation(w.gobj(), &a);
    bool own = gtk_widget_get_has_window(w.gobj());
    // GTK drops presses on windows not on screen yet (a just-shown overlay
    // child is placed at the next layout): wait, as a user would.
    ASSERT_TRUE(waitFor([&] { return gdk_window_is_viewable(win); })) << "widget never on screen";
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(win)));
    // GTK sends presses to the widget the pointer is over: move it there
    // first (the real pointer of the display may rest on another widget).
    GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
    motion->motion.window = GDK_WINDOW(g_object_ref(win));
    motion->motion.send_event = TRUE;
    motion->motion.time = GDK_CURRENT_TIME;
    motion->motion.x = (own ? 0 : a.x) + 1;
    motion->motion.y = (own ? 0 : a.y) + 1;
    gdk_event_set_device(motion, pointer);
    gtk_main_do_event(motion);
    gdk_event_free(motion);
    // Press then release, so no half-finished click is left behind.
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* e = gdk_event_new(type);
        e->button.window = GDK_WINDOW(g_object_ref(win));
        e->button.send_event = TRUE;
        e->button.time = GDK_CURRENT_TIME;
        e->button.button = button;
        e->button.x = (own ? 0 : a.x) + 1;
        e->button.y = (own ? 0 : a.y) + 1;
        if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK << (button - 1);
        gdk_event_set_device(e, pointer);
        gtk_main_do_event(e);
        gdk_event_free(e);
    }
}

// Fixture: GTK started once per process (skipped without a display), the theme
// installed, assets read from the source tree, and a window per test.
// Saves what a window shows as folder/name.png (the screenshot tests).
inline void savePicture(Gtk::Window& w, const std::string& folder, const std::string& name) {
    // The theme's CSS transitions (200 ms) end first: a picture right after a
    // click caught two calendar days half-way between selected and not.
    const auto calm = std::chrono::steady_clock::now() + std::chrono::milliseconds(350);
    waitFor([&] { return std::chrono::steady_clock::now() >= calm; }, std::chrono::seconds(1));
    settle();
    auto gdkWindow = w.get_window();
    ASSERT_TRUE(gdkWindow);
    gdkWindow->process_updates(true);
    auto pixbuf = Gdk::Pixbuf::create(gdkWindow, 0, 0, w.get_allocated_width(), w.get_allocated_height());
    ASSERT_TRUE(pixbuf);
    pixbuf->save(folder + "/" + name + ".png", "png");
}

// Redraws the widget and waits until it has been drawn on the display.
inline void redrawNow(Gtk::Widget& widget) {
    bool drawn = false;
    auto watch = widget.signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>&) { return drawn = true, false; },
                                              true);
    widget.queue_draw();
    waitFor([&] { return drawn; });
    watch.disconnect();
}


// Whether each of the view's first `rows` rows is drawn in the tables' band
// colour, as the display shows it (sampled above the row's text, in the
// middle of its first column). Selected rows are drawn in the selection
// colour: move the cursor away first.
inline std::vector<bool> bandedRows(Gtk::TreeView& view, int rows) {
    Gdk::RGBA band{Glib::ustring(std::string(theme::RowBand))};
    const std::uint32_t bandPixel = std::uint32_t(band.get_red_u() >> 8) << 16 |
                                    std::uint32_t(band.get_green_u() >> 8) << 8 | (band.get_blue_u() >> 8);
    redrawNow(view);
    std::vector<bool> out;
    for (int position = 0; position < rows; ++position) {
        Gdk::Rectangle area;
        view.get_background_area(Gtk::TreeModel::Path(std::to_string(position)), *view.get_column(0), area);
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(view.get_bin_window()->gobj(),
                                                     area.get_x() + area.get_width() / 2, area.get_y() + 2, 1, 1);
        if (!shot) {
            out.push_back(false);
            continue;
        }
        const guchar* p = gdk_pixbuf_get_pixels(shot);
        out.push_back((std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]) == bandPixel);
        g_object_unref(shot);
    }
    return out;
}

// The palette the screenshot tests draw in ("light" unless told "dark").
inline std::string screenshotPalette() {
    const char* palette = g_getenv("CARRIMO_SCREENSHOTS_PALETTE");
    return palette && std::string_view(palette) == "dark" ? "dark" : "light";
}

class GtkTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool ready = [] {
            if (!gtk_init_check(nullptr, nullptr)) return false;
            Gtk::Main::init_gtkmm_internals();
            return true;
        }();
        if (!ready) GTEST_SKIP() << "no display";
        theme::install();
        setAssetsDir(sourceAssetsDir());
        // scripts/screenshots takes every picture in our dark palette too.
        if (screenshotPalette() == "dark") theme::follow(theme::Choice::Dark);
    }
    void TearDown() override {
        if (window_ && owned_) window_->remove();
        owned_.reset();
        window_.reset();
        settle();
    }

    // Shows the widget alone in a window of the given size and lets it draw.
    template <class W>
    W& show(std::unique_ptr<W> widget, int width = 800, int height = 600) {
        W& ref = *widget;
        owned_ = std::move(widget);
        window().add(ref);
        window().set_default_size(width, height);
        window().show_all();
        waitFor([&] { return ref.get_mapped(); });
        settle();
        return ref;
    }

    Gtk::Window& window() {
        if (!window_) window_ = std::make_unique<Gtk::Window>();
        return *window_;
    }

private:
    std::unique_ptr<Gtk::Window> window_;
    std::unique_ptr<Gtk::Widget> owned_;
};

}  // namespace carrimo::ui
