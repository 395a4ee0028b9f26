/*
 * Shows modal dialogs that ask for a yes or no or for a text, and hands the answer to a callback
 * without blocking the caller. confirm() and askText() take the same path: build the dialog, add
 * the message and the two buttons, connect the response, show. When an answer arrives, the handler
 * hides the dialog, schedules its deletion and then calls the callback. confirmAsync() wraps
 * confirm() and turns its callback into a Task.
 */
#include "screens/kit_dialogs.h"

#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include "screens/identity.h"

namespace carrimo {

namespace {

// Builds a modal dialog over the parent's window; it deletes itself once answered.
Gtk::Dialog* makeDialog(Gtk::Widget& parent, const Glib::ustring& title, const std::string& key) {
    // Not managed, since a top-level window has no container to own it; finish() deletes it.
    auto* dialog = new Gtk::Dialog();
    dialog->set_title(title);
    // get_toplevel() gives the topmost widget, which is not a window while the parent stands
    // outside one; the dialog then gets no transient parent.
    if (auto* window = dynamic_cast<Gtk::Window*>(parent.get_toplevel()); window && window->get_is_toplevel())
        dialog->set_transient_for(*window);
    dialog->set_modal(true);
    dialog->set_resizable(false);
    dialog->set_default_size(360, -1);
    dialog->set_border_width(8);
    dialog->get_style_context()->add_class("carrimo-dialog");
    setIdentity(*dialog, key);
    return dialog;
}

// An empty message adds no label at all, so its margins leave no gap.
Gtk::Label* addMessage(Gtk::Dialog& dialog, const Glib::ustring& message) {
    if (message.empty()) return nullptr;
    auto* label = Gtk::manage(new Gtk::Label(message));
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    // Caps the natural width at about 48 characters, so a long message wraps instead of widening
    // the dialog.
    label->set_max_width_chars(48);
    label->set_xalign(0);
    label->set_margin_start(8);
    label->set_margin_end(8);
    label->set_margin_top(8);
    label->set_margin_bottom(8);
    dialog.get_content_area()->pack_start(*label, Gtk::PACK_SHRINK);
    return label;
}

void addButtons(Gtk::Dialog& dialog, const std::string& key, const Glib::ustring& cancel,
                const Glib::ustring& confirm, bool destructive) {
    Gtk::Button* no = dialog.add_button(cancel, Gtk::RESPONSE_CANCEL);
    Gtk::Button* yes = dialog.add_button(confirm, Gtk::RESPONSE_OK);
    no->get_style_context()->add_class("carrimo-outlined");
    yes->get_style_context()->add_class(destructive ? "carrimo-danger" : "carrimo-filled");
    setIdentity(*no, key + "-cancel");
    setIdentity(*yes, key + "-ok");
    // Comes after add_button(), because GTK looks for the default among the buttons already there.
    // The entry in askText() relies on it: Enter there answers OK.
    dialog.set_default_response(Gtk::RESPONSE_OK);
}

void finish(Gtk::Dialog* dialog) {
    // Hiding comes first: the response handlers take an invisible dialog as already answered.
    dialog->hide();
    // Not from inside its own response signal.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
}

}  // namespace

void confirm(Gtk::Widget& parent, ConfirmTexts texts, std::function<void(bool)> done) {
    Gtk::Dialog* dialog = makeDialog(parent, texts.title, texts.key);
    addMessage(*dialog, texts.message);
    addButtons(*dialog, texts.key, texts.cancel, texts.confirm, texts.destructive);
    dialog->signal_response().connect([dialog, done = std::move(done)](int response) {
        // One answer only: hide() can emit another response.
        if (!dialog->get_visible()) return;
        finish(dialog);
        if (done) done(response == Gtk::RESPONSE_OK);
    });
    dialog->show_all();
}

Task<bool> confirmAsync(Gtk::Widget& parent, ConfirmTexts texts) {
    Completer<bool> answer;
    // The completer is captured by value, because the answer comes after this function has
    // returned.
    confirm(parent, std::move(texts), [answer](bool yes) { answer.resolve(yes); });
    return answer.task();
}

void askText(Gtk::Widget& parent, AskTextTexts texts, std::function<void(std::optional<Glib::ustring>)> done) {
    Gtk::Dialog* dialog = makeDialog(parent, texts.title, texts.key);
    addMessage(*dialog, texts.message);
    std::function<Glib::ustring()> read;
    if (texts.multiline) {
        auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
        auto* view = Gtk::manage(new Gtk::TextView());
        view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
        view->get_buffer()->set_text(texts.initial);
        view->get_style_context()->add_class("carrimo-field");
        setIdentity(*view, texts.key + "-field");
        scroller->set_size_request(-1, 120);
        scroller->set_shadow_type(Gtk::SHADOW_IN);
        scroller->add(*view);
        scroller->set_margin_start(8);
        scroller->set_margin_end(8);
        dialog->get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
        // The captured view belongs to the dialog, which lives until the idle deletion, so the
        // response handler can still read it.
        read = [view] { return view->get_buffer()->get_text(); };
    } else {
        auto* entry = Gtk::manage(new Gtk::Entry());
        entry->set_text(texts.initial);
        entry->set_placeholder_text(texts.placeholder);
        entry->set_activates_default(true);
        entry->get_style_context()->add_class("carrimo-field");
        entry->set_margin_start(8);
        entry->set_margin_end(8);
        setIdentity(*entry, texts.key + "-field");
        dialog->get_content_area()->pack_start(*entry, Gtk::PACK_SHRINK);
        read = [entry] { return entry->get_text(); };
    }
    addButtons(*dialog, texts.key, texts.cancel, texts.confirm, false);
    dialog->signal_response().connect([dialog, read, done = std::move(done)](int response) {
        if (!dialog->get_visible()) return;
        std::optional<Glib::ustring> value;
        // A response other than OK, such as closing the window, leaves nullopt; OK on a blank
        // field gives an empty string instead.
        if (response == Gtk::RESPONSE_OK) value = read();
        finish(dialog);
        if (done) done(value);
    });
    dialog->show_all();
}

}  // namespace carrimo
