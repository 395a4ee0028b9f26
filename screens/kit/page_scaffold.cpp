/*
 * Builds a page from a column of top bar and body, with a sheet and a notice laid over it. The
 * sheet is the part with state: opening it remembers the focus, shows scrim and panel, and hooks
 * into the enclosing page stack, or the window when there is none, so that back or Escape closes
 * it. Closing undoes those hooks, starts the slide down and gives the focus back. Replaced bodies
 * and sheet contents are handed to a deferred-free holder instead of being destroyed on the spot.
 */
#include "screens/kit/page_scaffold.h"

#include <gtkmm/window.h>
#include <pangomm.h>

#include <algorithm>
#include <vector>

#include "screens/kit/identity.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"

namespace carrimo {

// ---------------------------------------------------------------- TopBar

TopBar::TopBar(const Glib::ustring& title) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4) {
    get_style_context()->add_class("carrimo-topbar");
    // The back button's arrow is set by setBack, when it first shows: a bar
    // without one (the sign-in screen's) makes no image for it.
    back_.set_relief(Gtk::RELIEF_NONE);
    back_.get_style_context()->add_class("carrimo-icon-button");
    back_.set_valign(Gtk::ALIGN_CENTER);
    back_.set_no_show_all(true);
    back_.hide();
    // An empty title is not laid out: the sign-in screen's bar has none, and
    // its font would be loaded for nothing before the first frame.
    title_.set_no_show_all(true);
    setTitle(title);
    title_.set_xalign(0);
    title_.set_hexpand(true);
    // A long title takes a second line in a narrow window rather than losing its end.
    title_.set_line_wrap(true);
    title_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    title_.set_lines(2);
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    title_.get_style_context()->add_class("carrimo-topbar-title");
    actions_.set_valign(Gtk::ALIGN_CENTER);
    pack_start(back_, Gtk::PACK_SHRINK);
    pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    pack_end(actions_, Gtk::PACK_SHRINK);
}

void TopBar::setTitle(const Glib::ustring& title) {
    title_.set_text(title);
    title_.set_visible(!title.empty());
}

Gtk::Button& TopBar::setBack(const Glib::ustring& tooltip, std::function<void()> onBack, const std::string& key) {
    // The arrow is made once; later calls keep the image already there.
    if (!back_.get_image()) setButtonIcon(back_, "go-previous-symbolic", Gtk::ICON_SIZE_BUTTON);
    nameIconButton(back_, tooltip);
    setIdentity(back_, key);
    back_.signal_clicked().connect([onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    // From here on a show_all over the page may show the button too.
    back_.set_no_show_all(false);
    back_.show();
    return back_;
}

Gtk::Button& TopBar::addAction(const std::string& iconName, const Glib::ustring& tooltip,
                               std::function<void()> onClick, const std::string& key) {
    auto button = std::make_unique<Gtk::Button>();
    setButtonIcon(*button, iconName, Gtk::ICON_SIZE_BUTTON);
    button->set_relief(Gtk::RELIEF_NONE);
    nameIconButton(*button, tooltip);
    button->get_style_context()->add_class("carrimo-icon-button");
    setIdentity(*button, key);
    button->signal_clicked().connect([onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
    actions_.pack_start(*button, Gtk::PACK_SHRINK);
    // Needed for an action added after the page's show_all has already run.
    button->show();
    // The bar owns the button through a pointer, so the returned reference stays valid when the
    // vector grows.
    actionButtons_.push_back(std::move(button));
    return *actionButtons_.back();
}

void TopBar::addTrailing(Gtk::Widget& widget) {
    actions_.pack_start(widget, Gtk::PACK_SHRINK);
    widget.show();
}

// ---------------------------------------------------------------- BottomNotice

BottomNotice::BottomNotice() : box_(Gtk::ORIENTATION_HORIZONTAL, 0) {
    set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
    set_transition_duration(180);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_END);
    set_margin_bottom(16);
    set_margin_start(16);
    set_margin_end(16);
    box_.get_style_context()->add_class("carrimo-notice");
    label_.set_line_wrap(true);
    label_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label_.set_max_width_chars(60);
    label_.set_xalign(0);
    box_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
    add(box_);
    box_.show_all();
    set_reveal_child(false);
}

// The timeout's lambda holds a bare this, so it must not fire after the notice is gone.
BottomNotice::~BottomNotice() { timer_.disconnect(); }

void BottomNotice::show(const Glib::ustring& text, std::chrono::milliseconds duration) {
    // The old countdown is dropped first. With 4000 ms, a second message shown 3 s after the first
    // stays its full 4 s instead of vanishing after 1 s.
    timer_.disconnect();
    label_.set_text(text);
    // Announced by its words, like any label the user reads.
    get_accessible()->set_name(text);
    Gtk::Revealer::show();
    set_reveal_child(true);
    timer_ = Glib::signal_timeout().connect(
        [this] {
            set_reveal_child(false);
            // Returning false makes the timeout run once.
            return false;
        },
        unsigned(duration.count()));
}

void BottomNotice::dismiss() {
    timer_.disconnect();
    set_reveal_child(false);
}

// ---------------------------------------------------------------- BottomSheet

namespace {

// The controls inside `root` that can take the focus now, in tree order.
void focusable(GtkWidget* w, std::vector<GtkWidget*>& out) {
    // A hidden or insensitive container ends the walk here, so nothing below it is collected.
    if (!gtk_widget_is_drawable(w) || !gtk_widget_is_sensitive(w)) return;
    if (gtk_widget_get_can_focus(w)) out.push_back(w);
    if (!GTK_IS_CONTAINER(w)) return;
    std::vector<GtkWidget*> children;
    // Unlike gtk_container_foreach, forall also visits a container's internal children. They are
    // gathered first and walked after the call has returned.
    gtk_container_forall(
        GTK_CONTAINER(w), [](GtkWidget* c, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(c); },
        &children);
    for (GtkWidget* c : children) focusable(c, out);
}

}  // namespace

bool focusInside(Gtk::Widget& root, Gtk::DirectionType direction) {
    std::vector<GtkWidget*> controls;
    focusable(root.gobj(), controls);
    if (controls.empty()) return false;
    auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel());
    GtkWidget* current = window && window->get_focus() ? window->get_focus()->gobj() : nullptr;
    const auto at = std::find(controls.begin(), controls.end(), current);
    const bool forward = direction != Gtk::DIR_TAB_BACKWARD;
    std::size_t next = 0;
    // When the focus is on none of the collected controls, Tab starts at the first and Shift+Tab
    // at the last. Otherwise the index wraps: with three controls, forward from 2 gives (2 + 1) %
    // 3 = 0, and backward from 0 gives (0 + 3 - 1) % 3 = 2. Adding the size before subtracting
    // keeps the unsigned index from going below zero.
    if (at == controls.end()) next = forward ? 0 : controls.size() - 1;
    else if (forward) next = std::size_t(at - controls.begin() + 1) % controls.size();
    else next = (std::size_t(at - controls.begin()) + controls.size() - 1) % controls.size();
    // Past either end the focus goes round: it stays inside.
    gtk_widget_grab_focus(controls[next]);
    return true;
}

BottomSheet::BottomSheet(Gtk::Overlay& host) : host_(host), handle_(Gtk::ORIENTATION_HORIZONTAL, 0) {
    scrim_.get_style_context()->add_class("carrimo-scrim");
    scrim_.set_hexpand(true);
    scrim_.set_vexpand(true);
    scrim_.add_events(Gdk::BUTTON_PRESS_MASK);
    scrim_.signal_button_press_event().connect([this](GdkEventButton* e) {
        // Other mouse buttons are left unhandled and do not close the sheet.
        if (e->button != 1) return false;
        close();
        return true;
    });
    scrim_.set_no_show_all(true);
    setIdentity(scrim_, "sheet-scrim");

    handle_.get_style_context()->add_class("carrimo-sheet-handle");
    handle_.set_size_request(40, 4);
    handle_.set_halign(Gtk::ALIGN_CENTER);
    handle_.set_margin_bottom(12);
    panel_.get_style_context()->add_class("carrimo-sheet");
    panel_.pack_start(handle_, Gtk::PACK_SHRINK);
    revealer_.add(panel_);
    revealer_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
    revealer_.set_transition_duration(200);
    revealer_.set_valign(Gtk::ALIGN_END);
    revealer_.set_halign(Gtk::ALIGN_FILL);
    revealer_.set_reveal_child(false);
    setIdentity(revealer_, "sheet");
    // While the sheet is closed the revealer must not catch clicks meant for the page.
    revealer_.property_child_revealed().signal_changed().connect([this] {
        // Runs when the slide has ended. The open_ test matters when the sheet was opened again in
        // the meantime: the revealer must then stay visible.
        if (!revealer_.get_child_revealed() && !open_) revealer_.hide();
    });
    revealer_.set_no_show_all(true);

    host_.add_overlay(scrim_);
    host_.add_overlay(revealer_);
    panel_.show_all();
    panel_.signal_map().connect([this] { takeFocus(); });
}

// The hooks live in the window or the page stack and call back into this object, so they have to
// go with it.
BottomSheet::~BottomSheet() { releaseBackHooks(); }

Gtk::Widget& BottomSheet::open(std::unique_ptr<Gtk::Widget> content) {
    // The old content may be the source of the event now being handled, such as a button that
    // swaps the sheet's content, so it is taken out of the panel but not destroyed here.
    if (content_) {
        panel_.remove(*content_);
        retired_.add(std::move(content_));
    }
    content_ = std::move(content);
    panel_.pack_start(*content_, Gtk::PACK_EXPAND_WIDGET);
    content_->show_all();
    // Opening an already open sheet only swaps the content. The hooks and the remembered focus
    // stay those of the first opening, so closing still returns to the page's control and not to
    // one in the replaced content.
    if (!open_) {
        open_ = true;
        opener_.rememberFocusOf(host_);
        scrim_.show();
        revealer_.show();
        revealer_.set_reveal_child(true);
        if (PageStack* stack = PageStack::of(host_)) {
            layerStack_ = stack;
            layer_ = stack->addLayer([this] {
                // PageStack::back has already taken this layer off its list, so the token is
                // cleared before close() to leave releaseBackHooks nothing to remove.
                layer_ = 0;
                close();
                return true;
            });
        } else if (auto* window = dynamic_cast<Gtk::Window*>(host_.get_toplevel())) {
            // Without a page stack the sheet listens for Escape itself. The false argument
            // connects it ahead of the window's default handler.
            keyConnection_ = window->signal_key_press_event().connect(
                [this](GdkEventKey* e) {
                    if (e->keyval != GDK_KEY_Escape || !open_) return false;
                    close();
                    return true;
                },
                false);
        }
        if (auto* window = dynamic_cast<Gtk::Window*>(host_.get_toplevel()))
            tabConnection_ = window->signal_key_press_event().connect(sigc::mem_fun(*this, &BottomSheet::onTab), false);
    }
    // Controls take the focus once they are on screen: now, or when the panel is mapped.
    focusPending_ = true;
    if (panel_.get_is_drawable()) takeFocus();
    return *content_;
}

void BottomSheet::takeFocus() {
    if (!open_ || !focusPending_) return;
    focusPending_ = false;
    focusInside(panel_, Gtk::DIR_TAB_FORWARD);
}

bool BottomSheet::onTab(GdkEventKey* e) {
    // A sheet under a page pushed on top is not the keyboard's.
    if (!open_ || !panel_.get_is_drawable()) return false;
    // Shift is left out of the test because Shift+Tab is ours; Ctrl+Tab or Alt+Tab still leaves a
    // modifier and is passed on.
    const auto mods = e->state & gtk_accelerator_get_default_mod_mask() & ~GDK_SHIFT_MASK;
    if (mods != 0) return false;
    // Shift+Tab can arrive as its own key symbol, ISO_Left_Tab, or as Tab with the shift bit set.
    if (e->keyval == GDK_KEY_ISO_Left_Tab || (e->keyval == GDK_KEY_Tab && (e->state & GDK_SHIFT_MASK)))
        return focusInside(panel_, Gtk::DIR_TAB_BACKWARD);
    if (e->keyval == GDK_KEY_Tab || e->keyval == GDK_KEY_KP_Tab) return focusInside(panel_, Gtk::DIR_TAB_FORWARD);
    return false;
}

// May be called repeatedly: disconnecting twice does nothing, and a layer_ of 0 means no layer is
// registered, since the stack's tokens start at 1.
void BottomSheet::releaseBackHooks() {
    keyConnection_.disconnect();
    tabConnection_.disconnect();
    if (layer_ && layerStack_) static_cast<PageStack*>(layerStack_)->removeLayer(layer_);
    layer_ = 0;
    layerStack_ = nullptr;
}

void BottomSheet::close() {
    if (!open_) return;
    // Cleared before anything else, so a nested close() returns at once and the end of the slide
    // is free to hide the revealer.
    open_ = false;
    releaseBackHooks();
    scrim_.hide();
    revealer_.set_reveal_child(false);
    // An unmapped revealer plays no slide, so it is hidden directly.
    if (!revealer_.get_mapped()) revealer_.hide();
    // The page is the keyboard's again: back to the control that opened the sheet.
    opener_.restore();
    // Emitted last, when the sheet is already closed and the focus given back, so a listener may
    // open it again.
    closed_.emit();
}

// ---------------------------------------------------------------- PageScaffold

PageScaffold::PageScaffold() {
    // The overlay itself paints no background; its column does.
    column_.get_style_context()->add_class("carrimo-page");
    column_.pack_start(topBar_, Gtk::PACK_SHRINK);
    add(column_);
    sheet_ = std::make_unique<BottomSheet>(*this);
    // Added after the sheet, so a message is drawn above an open sheet.
    add_overlay(notice_);
    // Lets clicks over the notice reach what lies beneath it.
    set_overlay_pass_through(notice_, true);
    column_.show_all();
}

PageScaffold::~PageScaffold() { sheet_.reset(); }

// Takes ownership of body, which must not be null. The returned reference is good until the next
// setBody.
Gtk::Widget& PageScaffold::setBody(std::unique_ptr<Gtk::Widget> body) {
    if (body_) {
        column_.remove(*body_);
        retired_.add(std::move(body_));
    }
    body_ = std::move(body);
    body_->set_vexpand(true);
    column_.pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);
    body_->show_all();
    return *body_;
}

// The search starts at the widget itself, so a scaffold passed in finds itself.
PageScaffold* PageScaffold::of(Gtk::Widget& widget) {
    for (Gtk::Widget* w = &widget; w; w = w->get_parent())
        if (auto* s = dynamic_cast<PageScaffold*>(w)) return s;
    return nullptr;
}

}  // namespace carrimo
