// The small widget kit every screen builds on: page scaffold with top bar,
// bottom notice and bottom sheet; cards; corner ribbon; progress, error and
// empty states; and a box that reports its allocated width for layouts that
// switch at a breakpoint.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <glibmm/main.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <pangomm/attrlist.h>
#include <gtkmm/overlay.h>
#include <gtkmm/revealer.h>
#include <gtkmm/spinner.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace carrimo {

// Frees widgets once the current event is over, so a widget may be replaced
// or removed from inside one of its own signal handlers. An owner keeps one
// as a member and hands it what it takes out of its containers:
//   container.remove(*old_);  freeLater_.add(std::move(old_));
// Whatever is still waiting goes with the owner.
class FreeLater {
public:
    FreeLater() = default;
    ~FreeLater() { idle_.disconnect(); }
    FreeLater(const FreeLater&) = delete;
    FreeLater& operator=(const FreeLater&) = delete;
    void add(std::unique_ptr<Gtk::Widget> widget);

private:
    std::vector<std::unique_ptr<Gtk::Widget>> waiting_;
    sigc::connection idle_;
};

// Title, optional back button, trailing actions. White bar, navy title.
class TopBar : public Gtk::Box {
public:
    explicit TopBar(const Glib::ustring& title = {});
    void setTitle(const Glib::ustring& title);
    Gtk::Label& titleLabel() { return title_; }
    // Shows the back button (icon, tooltip and accessible name from our tables), identity key `key`.
    Gtk::Button& setBack(const Glib::ustring& tooltip, std::function<void()> onBack, const std::string& key = "back");
    Gtk::Button& backButton() { return back_; }
    // A trailing icon button named by its tooltip; actions line up from left to right in call order.
    Gtk::Button& addAction(const std::string& iconName, const Glib::ustring& tooltip, std::function<void()> onClick,
                           const std::string& key);
    // Any other trailing widget (a switch, a drop-down); owned by the bar.
    void addTrailing(Gtk::Widget& widget);

private:
    Gtk::Button back_;
    Gtk::Label title_;
    Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 2};
    std::vector<std::unique_ptr<Gtk::Button>> actionButtons_;
};

// A white rounded panel (vertical box).
class Card : public Gtk::Box {
public:
    explicit Card(int spacing = 8);
};

// A card that reacts to a tap (a button drawn as a card); put content in box().
class CardButton : public Gtk::Button {
public:
    explicit CardButton(std::function<void()> onClick);
    Gtk::Box& box() { return box_; }

private:
    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 4};
};

// A transient message at the bottom of a page that hides itself.
class BottomNotice : public Gtk::Revealer {
public:
    BottomNotice();
    ~BottomNotice() override;
    void show(const Glib::ustring& text, std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    void dismiss();
    bool shown() const { return get_reveal_child(); }
    Glib::ustring text() const { return label_.get_text(); }

private:
    Gtk::Box box_;
    Gtk::Label label_;
    sigc::connection timer_;
};

// A panel that slides up over the page on a dimmed scrim. Tapping the scrim,
// Escape or the platform back action closes it.
class BottomSheet {
public:
    explicit BottomSheet(Gtk::Overlay& host);
    ~BottomSheet();
    BottomSheet(const BottomSheet&) = delete;
    BottomSheet& operator=(const BottomSheet&) = delete;

    // Shows `content` in the sheet (replacing any previous content).
    Gtk::Widget& open(std::unique_ptr<Gtk::Widget> content);
    void close();
    bool isOpen() const { return open_; }
    Gtk::Widget* content() const { return content_.get(); }
    sigc::signal<void()>& signal_closed() { return closed_; }

private:
    void releaseBackHooks();
    Gtk::Overlay& host_;
    Gtk::EventBox scrim_;
    Gtk::Revealer revealer_;
    Gtk::Box panel_{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Box handle_;
    std::unique_ptr<Gtk::Widget> content_;
    FreeLater retired_;
    bool open_ = false;
    unsigned layer_ = 0;
    Gtk::Widget* layerStack_ = nullptr;
    sigc::connection keyConnection_;
    sigc::signal<void()> closed_;
};

// The usual shape of a page: a top bar over a body, with a bottom notice and
// a bottom sheet layered above.
class PageScaffold : public Gtk::Overlay {
public:
    PageScaffold();
    ~PageScaffold() override;
    TopBar& topBar() { return topBar_; }
    // Hidden for good: a show_all over the page does not bring it back.
    void hideTopBar() {
        topBar_.set_no_show_all(true);
        topBar_.hide();
    }
    // Replaces the body (owned by the scaffold).
    Gtk::Widget& setBody(std::unique_ptr<Gtk::Widget> body);
    Gtk::Widget* body() const { return body_.get(); }
    BottomNotice& notice() { return notice_; }
    BottomSheet& sheet() { return *sheet_; }
    // The nearest scaffold among the widget's ancestors.
    static PageScaffold* of(Gtk::Widget& widget);

private:
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
    TopBar topBar_;
    std::unique_ptr<Gtk::Widget> body_;
    FreeLater retired_;
    BottomNotice notice_;
    std::unique_ptr<BottomSheet> sheet_;
};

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

// A spinner in the middle of the space.
class ProgressState : public Gtk::Box {
public:
    ProgressState();

private:
    Gtk::Spinner spinner_;
};

// How a screen's error state looks: an optional icon above the message, and
// the retry button filled, outlined or as words only, optionally with an icon.
struct ErrorLook {
    enum class Retry { Filled, Outlined, Text };
    std::string icon{};  // a kit icon name (screens/kit_icons.h); empty: none
    Retry retry = Retry::Filled;
    std::string retryIcon{};
};

// A centred message with a retry button.
class ErrorState : public Gtk::Box {
public:
    ErrorState(const Glib::ustring& message, const Glib::ustring& retryText, std::function<void()> onRetry,
               const ErrorLook& look = {});
    // Without retry: the message alone (and the look's icon).
    explicit ErrorState(const Glib::ustring& message, const ErrorLook& look = {});
    Gtk::Label& message() { return message_; }
    Gtk::Button& retry() { return retry_; }
    Gtk::Image& icon() { return icon_; }

private:
    Gtk::Image icon_;
    Gtk::Label message_;
    Gtk::Button retry_;
};

// A centred, muted message for "nothing to show".
class EmptyState : public Gtk::Box {
public:
    explicit EmptyState(const Glib::ustring& message);
    Gtk::Label& message() { return message_; }

private:
    Gtk::Label message_;
};

// A box that tells its content the width it was actually given, so a screen
// can switch layout at a breakpoint when the window is resized, keeping its
// state (the callbacks rearrange; nothing is rebuilt by the box).
class WidthWatch : public Gtk::Box {
public:
    explicit WidthWatch(Gtk::Orientation orientation = Gtk::ORIENTATION_VERTICAL, int spacing = 0);
    ~WidthWatch() override;
    int allocatedWidth() const { return width_; }
    // Called with (width >= threshold) at the first allocation and whenever
    // that answer changes. Runs during allocation, so it may re-pack children.
    void onWidthAtLeast(int threshold, std::function<void(bool)> callback);
    // The same for the allocated height (layouts that also depend on it).
    void onHeightAtLeast(int threshold, std::function<void(bool)> callback);
    int allocatedHeight() const { return height_; }
    // Every allocation whose width differs from the last one.
    sigc::signal<void(int)>& signal_width_changed() { return widthChanged_; }

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    struct Watch {
        int threshold;
        std::function<void(bool)> callback;
        int last = -1;  // -1 unknown, else 0/1
        bool height = false;
    };
    std::vector<Watch> watches_;
    int width_ = -1;
    int height_ = -1;
    sigc::signal<void(int)> widthChanged_;
    sigc::connection relayout_;
};

struct LabelStyle {
    double lineHeight = 0;  // a factor of the font size; 0 keeps the font's own
    bool underline = false;
};

// Colour, pixel size and weight as label attributes: our own texts and
// service data are never parsed as markup. A size of 0 keeps the size of
// the theme's text.
void styleLabel(Gtk::Label& label, std::string_view colour, double pixels, Pango::Weight weight,
                LabelStyle extra = {});

// A field's label (and a form's error line): the colour given, at the size
// of the text typed into the fields. It follows the desktop's text size like
// the fields, and the sign-in screen loads one font fewer before its first
// frame.
void styleFieldLabel(Gtk::Label& label, std::string_view colour);

// A wrapping label that shows a money amount: a long amount may break between
// its digit groups, but the currency sign never stands on a line of its own
// (it keeps the digit group next to it). Call after the text and style are set.
void keepAmountTogether(Gtk::Label& label);

}  // namespace carrimo
