/*
 * Builds three vertical boxes that expand into the room they are given and keep their contents in
 * its middle. The constructors do all the work; later changes go through the widgets the accessors
 * return. Both error constructors share one layout: the one with a retry runs the other first,
 * then dresses and reveals the button packed there hidden.
 */
#include "screens/kit/states.h"

#include "screens/kit/fields.h"
#include "screens/kit/identity.h"
#include "screens/kit/icons.h"
#include "screens/kit/theme.h"

namespace carrimo {

ProgressState::ProgressState() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    set_hexpand(true);
    set_vexpand(true);
    spinner_.set_size_request(32, 32);
    spinner_.set_halign(Gtk::ALIGN_CENTER);
    spinner_.set_valign(Gtk::ALIGN_CENTER);
    spinner_.get_style_context()->add_class("carrimo-spinner");
    spinner_.start();
    // The spinner is handed all the box's space; its centre alignments keep it from stretching to
    // fill it.
    pack_start(spinner_, Gtk::PACK_EXPAND_WIDGET);
}

namespace {
void centreMessage(Gtk::Label& label) {
    label.set_line_wrap(true);
    // A word too long for a line is broken inside, so it cannot force the label wider.
    label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label.set_justify(Gtk::JUSTIFY_CENTER);
    label.set_max_width_chars(50);
    label.set_halign(Gtk::ALIGN_CENTER);
    label.set_selectable(false);
}
}  // namespace

ErrorState::ErrorState(const Glib::ustring& message, const Glib::ustring& retryText, std::function<void()> onRetry,
                       const ErrorLook& look)
    : ErrorState(message, look) {
    retry_.set_label(retryText);
    retry_.set_halign(Gtk::ALIGN_CENTER);
    switch (look.retry) {
        case ErrorLook::Retry::Filled: retry_.get_style_context()->add_class("carrimo-filled"); break;
        case ErrorLook::Retry::Outlined: retry_.get_style_context()->add_class("carrimo-outlined"); break;
        case ErrorLook::Retry::Text: retry_.get_style_context()->add_class("carrimo-text"); break;
    }
    if (!look.retryIcon.empty()) {
        setButtonIcon(retry_, look.retryIcon, Gtk::ICON_SIZE_BUTTON);
        retry_.set_always_show_image(true);
    }
    retry_.signal_clicked().connect([onRetry = std::move(onRetry)] {
        // Calling an empty function would throw; without a handler a click does nothing.
        if (onRetry) onRetry();
    });
    // Undoes the hiding by the delegated constructor; with the flag left on, a parent's show_all()
    // would pass the button over.
    retry_.set_no_show_all(false);
    retry_.show();
}

ErrorState::ErrorState(const Glib::ustring& message, const ErrorLook& look) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16) {
    set_hexpand(true);
    set_vexpand(true);
    set_valign(Gtk::ALIGN_CENTER);
    set_margin_start(24);
    set_margin_end(24);
    // Without an icon the image stays hidden through a parent's show_all(), and the box, which
    // spaces only visible children, leaves no 16-pixel gap above the message.
    icon_.set_no_show_all(true);
    if (!look.icon.empty()) {
        setIcon(icon_, look.icon, Gtk::ICON_SIZE_DIALOG);
        icon_.set_pixel_size(48);
        tintIcon(icon_, theme::MutedText);
        icon_.set_no_show_all(false);
        icon_.show();
    }
    pack_start(icon_, Gtk::PACK_SHRINK);
    message_.set_text(message);
    centreMessage(message_);
    message_.get_style_context()->add_class("carrimo-state-text");
    pack_start(message_, Gtk::PACK_SHRINK);
    pack_start(retry_, Gtk::PACK_SHRINK);
    retry_.set_no_show_all(true);
    retry_.hide();
}

EmptyState::EmptyState(const Glib::ustring& message) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    set_hexpand(true);
    set_vexpand(true);
    set_valign(Gtk::ALIGN_CENTER);
    set_margin_start(24);
    set_margin_end(24);
    message_.set_text(message);
    centreMessage(message_);
    message_.get_style_context()->add_class("carrimo-muted");
    message_.get_style_context()->add_class("carrimo-on-white");  // small muted words on the page
    pack_start(message_, Gtk::PACK_SHRINK);
}

}  // namespace carrimo
