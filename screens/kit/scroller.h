// A vertical scroller made when it is first needed. It holds its content
// directly while the content fits; the first time the content gets less
// height than it needs, the content moves into a scrolled window (vertical
// scrolling only) and stays there.
//
// Why: a scrolled window, with its viewport, scroll bars and the second
// layout pass its scroll bars ask for once realised, was a tenth of the
// sign-in screen's first frame, for a column that fits in every usual window.
#pragma once

#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>

#include "screens/kit/max_width.h"

namespace carrimo {

class OnDemandScroller : public HeightForWidthBin {
public:
    // A content not managed by the toolkit stays owned by the caller.
    explicit OnDemandScroller(Gtk::Widget& content);
    ~OnDemandScroller() override;

    // The scrolled window, once the content has needed one; else null.
    Gtk::ScrolledWindow* scroller() { return scroller_.get(); }

protected:
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    void startScrolling();

    Gtk::Widget& content_;
    std::unique_ptr<Gtk::ScrolledWindow> scroller_;
    sigc::connection pending_;
};

// Scrolls the nearest scrolled window around `widget` until the widget shows
// whole, or its top does when it is taller than the view; nothing moves when
// it shows already. Done once the next frame has laid the widget out: one
// just shown, or whose neighbours just changed, has no final place before.
// A widget that is hidden or gone by then is left alone.
void scrollIntoView(Gtk::Widget& widget);

// Tells screen readers `text` as news about `widget`, a message that takes
// no focus of its own: the widget is exposed as a notification named by the
// text, and shows anew. Nothing for no text.
void announce(Gtk::Widget& widget, const std::string& text);

// A form's message that has just appeared or changed (a save's outcome, a
// refusal): scrolled into view as above and announced.
void showMessage(Gtk::Widget& message, const std::string& text);

}  // namespace carrimo
