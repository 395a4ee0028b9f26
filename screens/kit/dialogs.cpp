/*
 * Builds modal dialogs in code and reports one answer for each through a callback. confirm and
 * askText take the same path: makeDialog creates the window, addTitle and addMessage fill it,
 * addButtons adds the two answers, and a response handler calls finish before the caller's
 * callback. A Tie links the dialog to the asking screen and turns the loss of that screen into a
 * cancel response. Visibility doubles as state: a visible dialog is still unanswered, and a hidden
 * one ignores further responses.
 */
#include "screens/kit/dialogs.h"

#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include "screens/kit/identity.h"
#include "screens/kit/fields.h"

#include <memory>

namespace carrimo {

namespace {

// Builds a modal dialog over the parent's window; it deletes itself once answered.
Gtk::Dialog* makeDialog(Gtk::Widget& parent, const Glib::ustring& title, const std::string& key) {
    auto* dialog = new Gtk::Dialog();
    dialog->set_title(title);
    // get_toplevel gives the topmost ancestor even when the parent sits in no window, so the cast
    // and the check filter that case out. The dialog then opens without a transient parent.
    if (auto* window = dynamic_cast<Gtk::Window*>(parent.get_toplevel()); window && window->get_is_toplevel())
        dialog->set_transient_for(*window);
    dialog->set_modal(true);
    dialog->set_resizable(false);
    dialog->set_default_size(360, -1);
    dialog->set_border_width(8);
    dialog->get_style_context()->add_class("carrimo-dialog");
    setIdentity(*dialog, key);
    if (!title.empty())
        if (auto accessible = dialog->get_accessible()) accessible->set_name(title);
    return dialog;
}

// The title drawn at the top of the dialog: a desktop without title bars (and
// dialogs attached to their window) never shows the window title. A title
// that only repeats the message is not drawn twice.
void addTitle(Gtk::Dialog& dialog, const std::string& key, const Glib::ustring& title, const Glib::ustring& message) {
    if (title.empty() || title == message) return;
    auto* label = Gtk::make_managed<Gtk::Label>(title);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    // Caps the natural width: a longer title wraps near 48 characters instead of stretching the
    // dialog.
    label->set_max_width_chars(48);
    label->set_xalign(0);
    label->set_margin_start(8);
    label->set_margin_end(8);
    label->set_margin_top(8);
    label->get_style_context()->add_class("carrimo-heading");
    label->get_style_context()->add_class("carrimo-dialog-title");
    setIdentity(*label, key + "-title");
    dialog.get_content_area()->pack_start(*label, Gtk::PACK_SHRINK);
}

Gtk::Label* addMessage(Gtk::Dialog& dialog, const Glib::ustring& message) {
    if (message.empty()) return nullptr;
    auto* label = Gtk::make_managed<Gtk::Label>(message);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label->set_max_width_chars(48);
    label->set_xalign(0);
    label->set_margin_start(8);
    label->set_margin_end(8);
    label->set_margin_top(8);
    label->set_margin_bottom(8);
    dialog.get_content_area()->pack_start(*label, Gtk::PACK_SHRINK);
    return label;
}

// The style class set in addTitle is what tells the drawn title from other labels here, so the two
// must change together.
Gtk::Label* findMessage(Gtk::Dialog& dialog) {
    for (Gtk::Widget* child : dialog.get_content_area()->get_children())
        if (auto* label = dynamic_cast<Gtk::Label*>(child))
            if (!label->get_style_context()->has_class("carrimo-dialog-title")) return label;
    return nullptr;
}

// The height of `lines` lines of the widget's font.
int textLines(Gtk::Widget& widget, int lines) {
    // Pango measures in units of 1/1024 pixel. Multiplying before the division keeps each line's
    // fraction: at 16000 units a line, 3 lines give 48000 / 1024 = 46 pixels, where rounding each
    // line down first would give 45.
    auto metrics = widget.get_pango_context()->get_metrics(widget.get_pango_context()->get_font_description());
    return lines * (metrics.get_ascent() + metrics.get_descent()) / PANGO_SCALE;
}

// Keeps a text view at `max` characters: an insertion (typing or a paste)
// that would go beyond is cut to what still fits.
void limitText(Gtk::TextView& view, int max) {
    struct Limit {
        int max;
        bool inserting = false;
    };
    // Owned by the signal connection: the destroy notify passed below frees it when the handler
    // goes away with the buffer.
    auto* limit = new Limit{max};
    g_signal_connect_data(
        view.get_buffer()->gobj(), "insert-text",
        G_CALLBACK(+[](GtkTextBuffer* buffer, GtkTextIter* at, const char* text, int bytes, Limit* l) {
            // The shortened insertion below emits the same signal again; the flag lets it through
            // to the default handler.
            if (l->inserting) return;
            // Counted in characters, not bytes. With a limit of 10 and 8 already there, pasting 5
            // leaves room for 2, so only the first 2 go in; a full buffer drops the insertion
            // whole.
            const long room = l->max - gtk_text_buffer_get_char_count(buffer);
            const long chars = g_utf8_strlen(text, bytes);
            if (chars <= room) return;
            // This handler runs before the default one, so stopping here keeps the uncut text out
            // of the buffer.
            g_signal_stop_emission_by_name(buffer, "insert-text");
            if (room <= 0) return;
            // Turns the character count into a byte position, so a multi-byte character is not
            // split.
            const char* end = g_utf8_offset_to_pointer(text, room);
            l->inserting = true;
            // The default handler moves `at` past the insertion; so does this call.
            gtk_text_buffer_insert(buffer, at, text, int(end - text));
            l->inserting = false;
        }),
        limit, [](gpointer data, GClosure*) { delete static_cast<Limit*>(data); }, GConnectFlags(0));
}

// A dialog that destroys something starts on its harmless button, and Enter
// answers that one: the destructive answer is always a deliberate choice.
Gtk::Button* addButtons(Gtk::Dialog& dialog, const std::string& key, const Glib::ustring& cancel,
                        const Glib::ustring& confirm, bool destructive) {
    // The button returned is the one to focus first, and it matches the default response. askText
    // ignores it and focuses its field.
    Gtk::Button* no = dialog.add_button(cancel, Gtk::RESPONSE_CANCEL);
    Gtk::Button* yes = dialog.add_button(confirm, Gtk::RESPONSE_OK);
    no->get_style_context()->add_class("carrimo-outlined");
    yes->get_style_context()->add_class(destructive ? "carrimo-danger" : "carrimo-filled");
    setIdentity(*no, key + "-cancel");
    setIdentity(*yes, key + "-ok");
    dialog.set_default_response(destructive ? Gtk::RESPONSE_CANCEL : Gtk::RESPONSE_OK);
    return destructive ? no : yes;
}

// A dialog belongs to the screen that asked: when that screen is destroyed or
// taken out of its window while the dialog is open, the dialog closes and
// answers "no", so nothing is confirmed on behalf of a screen that is gone.
struct Tie {
    // Null once finish has disconnected the handlers, which also marks the ids below as spent.
    GtkWidget* screen = nullptr;
    gulong destroyed = 0, moved = 0;
};

// A hidden dialog has been answered or not yet opened, so there is nothing to cancel. Otherwise
// the cancel takes the ordinary response path, and the callback hears it like a click on the
// cancel button.
void screenGone(Gtk::Dialog* dialog) {
    if (dialog->get_visible()) dialog->response(Gtk::RESPONSE_CANCEL);
}

// Both handlers hold a bare dialog pointer, so they must be disconnected before the dialog is
// deleted. The Tie is shared so that copies of the response lambda see the same cleared screen
// pointer.
std::shared_ptr<Tie> tieTo(Gtk::Dialog* dialog, Gtk::Widget& screen) {
    auto tie = std::make_shared<Tie>();
    tie->screen = screen.gobj();
    tie->destroyed = g_signal_connect_swapped(
        tie->screen, "destroy", G_CALLBACK(+[](Gtk::Dialog* d) { screenGone(d); }), dialog);
    // A change of ancestors that still ends in a toplevel window leaves the dialog open; only a
    // screen left outside a window cancels it.
    tie->moved = g_signal_connect(
        tie->screen, "hierarchy-changed",
        G_CALLBACK(+[](GtkWidget* widget, GtkWidget*, Gtk::Dialog* d) {
            if (!gtk_widget_is_toplevel(gtk_widget_get_toplevel(widget))) screenGone(d);
        }),
        dialog);
    return tie;
}

// Disconnects first, so the screen's later destruction cannot reach a deleted dialog.
void finish(Gtk::Dialog* dialog, Tie& tie) {
    if (tie.screen) {
        g_signal_handler_disconnect(tie.screen, tie.destroyed);
        g_signal_handler_disconnect(tie.screen, tie.moved);
        tie.screen = nullptr;
    }
    // Hiding marks the dialog as answered. Deletion waits for the idle loop because the response
    // handler's captures, the callback among them, live in the dialog's own signal.
    dialog->hide();
    // Not from inside its own response signal.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
}

}  // namespace

void confirm(Gtk::Widget& parent, ConfirmTexts texts, std::function<void(bool)> done) {
    Gtk::Dialog* dialog = makeDialog(parent, texts.title, texts.key);
    addTitle(*dialog, texts.key, texts.title, texts.message);
    addMessage(*dialog, texts.message);
    Gtk::Button* first = addButtons(*dialog, texts.key, texts.cancel, texts.confirm, texts.destructive);
    dialog->signal_response().connect([dialog, tie = tieTo(dialog, parent), done = std::move(done)](int response) {
        // One answer only: hide() can emit another response.
        if (!dialog->get_visible()) return;
        // Runs before the callback, so a callback that destroys the asking screen finds this
        // dialog hidden and its screen handlers gone.
        finish(dialog, *tie);
        if (done) done(response == Gtk::RESPONSE_OK);
    });
    dialog->show_all();
    // After show_all, so this choice replaces the focus the dialog took on opening.
    first->grab_focus();
}

// The task resolves through confirm's callback, so a vanished screen resolves it to false just as
// cancelling does.
Task<bool> confirmAsync(Gtk::Widget& parent, ConfirmTexts texts) {
    Completer<bool> answer;
    confirm(parent, std::move(texts), [answer](bool yes) { answer.resolve(yes); });
    return answer.task();
}

void askText(Gtk::Widget& parent, AskTextTexts texts, std::function<void(std::optional<Glib::ustring>)> done) {
    Gtk::Dialog* dialog = makeDialog(parent, texts.title, texts.key);
    addTitle(*dialog, texts.key, texts.title, texts.message);
    addMessage(*dialog, texts.message);
    // The two branches below set how to read the text and which widget to label and focus; the
    // code after them need not know which kind of field was built.
    std::function<Glib::ustring()> read;
    Gtk::Widget* field = nullptr;
    if (texts.multiline) {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        auto* view = Gtk::make_managed<Gtk::TextView>();
        view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
        view->set_left_margin(8);
        view->set_right_margin(8);
        view->set_top_margin(6);
        view->set_bottom_margin(6);
        view->get_style_context()->add_class("carrimo-field");
        setIdentity(*view, texts.key + "-field");
        int height = 120;
        // The added 12 are the view's top and bottom margins of 6 each: 46 pixels of text ask for
        // 58.
        if (texts.visibleLines > 0) height = textLines(*view, texts.visibleLines) + 12;
        scroller->set_size_request(-1, height);
        scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        scroller->set_shadow_type(Gtk::SHADOW_IN);
        scroller->add(*view);
        scroller->set_margin_start(8);
        scroller->set_margin_end(8);
        dialog->get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
        // Installed before set_text, whose insertion emits the same signal: with a limit of 50, an
        // initial text of 60 characters starts as its first 50.
        if (texts.maxChars > 0) limitText(*view, texts.maxChars);
        view->get_buffer()->set_text(texts.initial);
        read = [view] { return view->get_buffer()->get_text(); };
        field = view;
        if (texts.maxChars > 0) {
            auto* counter = Gtk::make_managed<Gtk::Label>();
            counter->set_xalign(1);
            counter->set_margin_end(8);
            counter->set_margin_top(4);
            counter->get_style_context()->add_class("carrimo-field-label");
            setIdentity(*counter, texts.key + "-counter");
            const int max = texts.maxChars;
            auto count = [counter, view, max] {
                counter->set_text(std::to_string(view->get_buffer()->get_char_count()) + " / " + std::to_string(max));
            };
            view->get_buffer()->signal_changed().connect(count);
            // The initial text went in before the handler was connected, so the first count is
            // made by hand.
            count();
            dialog->get_content_area()->pack_start(*counter, Gtk::PACK_SHRINK);
        }
    } else {
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_text(texts.initial);
        entry->set_placeholder_text(texts.placeholder);
        // Enter in the field gives the default response, which is OK because addButtons is called
        // below as not destructive.
        entry->set_activates_default(true);
        entry->get_style_context()->add_class("carrimo-field");
        entry->set_margin_start(8);
        entry->set_margin_end(8);
        setIdentity(*entry, texts.key + "-field");
        // GTK also cuts text already in the entry, so an initial text that is too long is
        // shortened here.
        if (texts.maxChars > 0) entry->set_max_length(texts.maxChars);
        dialog->get_content_area()->pack_start(*entry, Gtk::PACK_SHRINK);
        read = [entry] { return entry->get_text(); };
        field = entry;
    }
    // The field is announced by the question it answers.
    if (Gtk::Label* message = findMessage(*dialog)) labelField(*message, *field);
    else field->get_accessible()->set_name(texts.title);
    addButtons(*dialog, texts.key, texts.cancel, texts.confirm, false);
    dialog->signal_response().connect([dialog, read, tie = tieTo(dialog, parent), done = std::move(done)](int response) {
        if (!dialog->get_visible()) return;
        std::optional<Glib::ustring> value;
        // OK on an emptied field gives an empty string, while cancelling gives no value at all.
        // The field is still alive here, and stays so until the deferred deletion.
        if (response == Gtk::RESPONSE_OK) value = read();
        finish(dialog, *tie);
        if (done) done(value);
    });
    dialog->show_all();
    field->grab_focus();
}

}  // namespace carrimo
