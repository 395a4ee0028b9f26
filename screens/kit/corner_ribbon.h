// The band across a corner of the window (the test mode's ribbon).
#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

namespace carrimo {

// A diagonal band across one corner with a short text ("TEST · x").
class CornerRibbon : public Gtk::DrawingArea {
public:
    enum class Corner { TopEnd, TopStart, BottomEnd, BottomStart };
    explicit CornerRibbon(Glib::ustring text, Corner corner = Corner::TopEnd);
    const Glib::ustring& text() const { return text_; }
    Corner corner() const { return corner_; }
    // Paints into any cairo context of the given size (the widget uses it too).
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    // Lays the ribbon over the overlay's child, letting clicks through.
    static CornerRibbon& addTo(Gtk::Overlay& overlay, Glib::ustring text, Corner corner = Corner::TopEnd);

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    Glib::ustring text_;
    Corner corner_;
};

}  // namespace carrimo
