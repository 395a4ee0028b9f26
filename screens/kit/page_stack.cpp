/*
 * Keeps pages in a vector whose last entry is the visible one, alongside a list of layers that lie
 * over that page. Back keys and the mouse button are caught on the toplevel window and end in
 * back(), which tries the layers from the newest down, then the page's handler, then a pop.
 * Removed widgets go to a deferred-free holder, because the call that removes a page may come from
 * inside it.
 */
#include "screens/kit/page_stack.h"

#include <gtkmm/window.h>

#include <algorithm>

namespace carrimo {

PageStack::PageStack() {
    set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
    set_transition_duration(150);
    set_hexpand(true);
    set_vexpand(true);
    // The back keys and button reach the window when no child used them.
    signal_hierarchy_changed().connect([this](Gtk::Widget*) { watchToplevel(); });
}

PageStack::~PageStack() {
    keyConnection_.disconnect();
    buttonConnection_.disconnect();
}

PageStack* PageStack::of(Gtk::Widget& widget) {
    for (Gtk::Widget* w = &widget; w; w = w->get_parent())
        if (auto* stack = dynamic_cast<PageStack*>(w)) return stack;
    return nullptr;
}

void PageStack::watchToplevel() {
    // Runs again on each move to another hierarchy; dropping the old connections first keeps the
    // stack from answering to a former window or twice to the same one.
    keyConnection_.disconnect();
    buttonConnection_.disconnect();
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    if (!window || window == static_cast<Gtk::Widget*>(this)) return;
    window->add_events(Gdk::KEY_PRESS_MASK | Gdk::BUTTON_PRESS_MASK);
    // After the default handler: a focused child that uses Escape (a popup,
    // an editing field) keeps it.
    keyConnection_ = window->signal_key_press_event().connect(sigc::mem_fun(*this, &PageStack::onKey), true);
    buttonConnection_ =
        window->signal_button_press_event().connect(sigc::mem_fun(*this, &PageStack::onButton), true);
}

bool PageStack::onKey(GdkEventKey* event) {
    auto mods = event->state & gtk_accelerator_get_default_mod_mask();
    bool isBack = (event->keyval == GDK_KEY_Escape && mods == 0) ||
                  ((event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_KP_Left) && mods == GDK_MOD1_MASK) ||
                  (event->keyval == GDK_KEY_Back);
    return isBack && is_visible() && back();
}

bool PageStack::onButton(GdkEventButton* event) {
    // Double-click events have a different type, so they do not count as an extra step back.
    return event->type == GDK_BUTTON_PRESS && event->button == 8 && is_visible() && back();
}

Gtk::Widget& PageStack::push(std::unique_ptr<Gtk::Widget> page, BackHandler onBack) {
    Gtk::Widget& ref = *page;
    auto opener = std::make_unique<FocusReturn>();
    // Must come before the new page is shown, while the focus is still on the control that opened
    // it.
    opener->rememberFocusOf(*this);
    add(ref);
    ref.show();
    pages_.push_back(Page{std::move(page), std::move(onBack), std::move(opener)});
    showTop();
    return ref;
}

Gtk::Widget& PageStack::reset(std::unique_ptr<Gtk::Widget> page, BackHandler onBack) {
    layers_.clear();
    while (!pages_.empty()) {
        auto old = std::move(pages_.back().widget);
        pages_.pop_back();
        remove(*old);
        dropped_.add(std::move(old));
    }
    return push(std::move(page), std::move(onBack));
}

void PageStack::pop() {
    if (pages_.empty()) return;
    auto old = std::move(pages_.back().widget);
    auto opener = std::move(pages_.back().opener);
    pages_.pop_back();
    // The page's layers went with it.
    layers_.clear();
    // The page below becomes visible before the old one is removed, and the focus is restored only
    // after that. Listeners to the change already see the new top.
    showTop();
    remove(*old);
    opener->restore();
    dropped_.add(std::move(old));
}

void PageStack::popTo(Gtk::Widget& page) {
    auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.widget.get() == &page; });
    if (it == pages_.end()) return;
    // Counts the page itself too: with A, B, C on the stack, popTo(B) gives 2 and leaves A.
    auto count = pages_.end() - it;
    while (count-- > 0) pop();
}

bool PageStack::holds(const Gtk::Widget& page) const {
    return std::any_of(pages_.begin(), pages_.end(), [&](const Page& p) { return p.widget.get() == &page; });
}

bool PageStack::back() {
    while (!layers_.empty()) {
        // Copied and taken off the list before it runs, since a closer may itself change the
        // layers. One that returns false is dropped and the next is tried.
        auto closer = layers_.back().second;
        layers_.pop_back();
        if (closer && closer()) return true;
    }
    if (pages_.empty()) return false;
    // Copy: the handler may push or pop pages itself.
    BackHandler handler = pages_.back().onBack;
    Gtk::Widget* asked = pages_.back().widget.get();
    // Nothing to go back to and nobody asked: leave the key to others.
    if (!handler && pages_.size() == 1) return false;
    bool leave = handler ? handler() : true;
    if (!leave) return true;
    // If the handler already changed the top page, the one that was asked is no longer there and
    // nothing more is popped.
    if (pages_.size() > 1 && top() == asked) pop();
    return true;
}

unsigned PageStack::addLayer(LayerCloser close) {
    // Starts at 1, which leaves 0 free for callers to mean no layer.
    unsigned token = nextLayer_++;
    layers_.emplace_back(token, std::move(close));
    return token;
}

void PageStack::removeLayer(unsigned token) {
    std::erase_if(layers_, [&](const auto& l) { return l.first == token; });
}

void PageStack::showTop() {
    if (!pages_.empty()) set_visible_child(*pages_.back().widget);
    topChanged_.emit();
}

}  // namespace carrimo
