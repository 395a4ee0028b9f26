// The window's stack of pages: screens push pages on top (a detail, a form,
// settings) and the platform back action (Escape, Alt+Left, the mouse back
// button) goes to the page on top.
#pragma once

#include <gtkmm/stack.h>

#include "screens/kit/focus_return.h"
#include "screens/kit/free_later.h"

#include <functional>
#include <memory>
#include <vector>

namespace carrimo {

class PageStack : public Gtk::Stack {
public:
    // Asked when the user goes back on a page: true lets the stack pop the
    // page, false keeps it (the handler may do something else instead).
    using BackHandler = std::function<bool()>;

    PageStack();
    ~PageStack() override;

    // The nearest stack among the widget's ancestors (nullptr when none).
    static PageStack* of(Gtk::Widget& widget);

    // Puts a page on top and shows it. Without a handler back simply pops.
    // The control that had the focus gets it back when the page is popped.
    Gtk::Widget& push(std::unique_ptr<Gtk::Widget> page, BackHandler onBack = {});

    // Drops every page and shows `page` as the only one.
    Gtk::Widget& reset(std::unique_ptr<Gtk::Widget> page, BackHandler onBack = {});

    // Removes the page on top without asking it (a page's own back button).
    // The widget is freed once the current event has been handled, so a page
    // may pop itself from one of its own signal handlers.
    void pop();

    // Pops `page` and everything above it, if it is on the stack.
    void popTo(Gtk::Widget& page);

    // The platform back action: an open layer (a bottom sheet) closes first;
    // then the top page's handler decides. The bottom page is never popped.
    // Returns whether anything handled it.
    bool back();

    std::size_t depth() const { return pages_.size(); }
    // Whether `page` is one of the stack's pages (a page that pushed another
    // learns from this, on signal_top_changed, that the other one closed).
    bool holds(const Gtk::Widget& page) const;
    Gtk::Widget* top() const { return pages_.empty() ? nullptr : pages_.back().widget.get(); }

    // A layer over the current page that back closes first (true = closed).
    // Returns a token to remove it again.
    using LayerCloser = std::function<bool()>;
    unsigned addLayer(LayerCloser close);
    void removeLayer(unsigned token);

    // Emitted after the page on top changed (push, pop, reset).
    sigc::signal<void()>& signal_top_changed() { return topChanged_; }

private:
    struct Page {
        std::unique_ptr<Gtk::Widget> widget;
        BackHandler onBack;
        // Held by pointer: the weak reference must not move with the vector.
        std::unique_ptr<FocusReturn> opener = std::make_unique<FocusReturn>();
    };
    void showTop();
    void watchToplevel();
    bool onKey(GdkEventKey* event);
    bool onButton(GdkEventButton* event);

    std::vector<Page> pages_;
    std::vector<std::pair<unsigned, LayerCloser>> layers_;
    unsigned nextLayer_ = 1;
    FreeLater dropped_;
    sigc::connection keyConnection_;
    sigc::connection buttonConnection_;
    sigc::signal<void()> topChanged_;
};

}  // namespace carrimo
