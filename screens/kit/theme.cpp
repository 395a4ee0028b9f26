/*
 * Builds the application's GTK style sheet from a palette of named colours plus fixed rules,
 * installs it on the default screen, and switches between light and dark while running. The sheet
 * goes in whole, or in two parts so that the first frame waits only for the rules it needs; a
 * small state value makes sure that no part is added twice. Switching lays a second provider with
 * only dark colour definitions over the sheet, then tells the toolkit, runs the registered hooks
 * and redraws the windows. Colours given by value are translated through the same palette.
 */
#include "screens/kit/theme.h"

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace carrimo::theme {

namespace {

// The named colours as CSS colour names, so every rule refers to them by name.
std::string colourNames(Scheme scheme = Scheme::Light) {
    // For Light the first line is "@define-color BrandNavy #123F66;", for Dark "@define-color
    // BrandNavy #D0D9E0;". The sheets are built with the default, Light; only useScheme asks for
    // Dark.
    std::string css;
    // The views are wrapped in std::string because operator+ does not join a std::string and a
    // string_view. The names must stay valid CSS identifiers, since they are written out without
    // quoting.
    for (const NamedColour& c : kPalette)
        css += "@define-color " + std::string(c.name) + " " +
               std::string(scheme == Scheme::Dark ? c.dark : c.light) + ";\n";
    return css;
}

// Compares without regard to ASCII case, so "#ffffff" equals "#FFFFFF". It compares text, not
// colour: the short form "#fff" matches neither.
bool sameColour(std::string_view a, std::string_view b) {
    // Equal lengths are settled first, so the loop can index both views with one counter without
    // running past the shorter one.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
    return true;
}

// The search runs in table order and stops at the first light value that matches, so the order of
// kPalette decides between roles that share a colour. "#123F66" gives the BrandNavy row, not
// Primary or SidePanel; "#ffffff" gives Surface, which stands before White. Moving rows therefore
// changes what shown() and nameOf() answer. The pointer leads into the constant table and stays
// valid for the whole run.
const NamedColour* rowOf(std::string_view lightColour) {
    for (const NamedColour& c : kPalette)
        if (sameColour(c.light, lightColour)) return &c;
    return nullptr;
}

// Widgets opt in through style classes, so the toolkit's own look stays
// intact elsewhere. First the rules of the kit and the sign-in screen...
constexpr const char* kStartRules = R"css(
/* Our own colour pairs: wherever the toolkit's theme would give a text colour
   or a background, we set both, so a dark theme's light text never lands on
   our light backgrounds (nor its dark backgrounds under our dark texts). */
window, dialog, popover.background, messagedialog.background { background-color: @PageBackground; color: @BodyText; }
entry, spinbutton, .view, textview text, iconview { background-color: @Surface; color: @BodyText; }
button { background-image: none; background-color: @Raised; color: @BodyText; text-shadow: none; }
button:hover { background-color: @RaisedHover; }
button:active, button:checked { background-color: @RaisedActive; }
button.flat:not(:hover):not(:active), scrollbar button { background-color: transparent; }
combobox button { border-color: @FieldBorder; }
entry image { color: @MutedText; }
label:disabled, button:disabled, .view:disabled { color: alpha(@BodyText, 0.5); }
treeview header button { background-image: none; background-color: @Surface; color: @TableHeading; }
list, list row { background-color: @Surface; color: @BodyText; }
list row:selected, list row:selected:focus { background-color: @Selection; color: #ffffff; }
.carrimo-page { background-color: @PageBackground; color: @BodyText; }
.carrimo-title { color: @BrandNavy; font-weight: bold; }
.carrimo-heading { color: @BrandNavy; font-weight: bold; font-size: 16px; }
.carrimo-navy { color: @BrandNavy; }
.carrimo-teal { color: @BrandTeal; }
.carrimo-muted { color: @MutedText; }
.carrimo-small { font-size: 12px; }
.carrimo-error { color: @ErrorText; }
.carrimo-state-text { color: @BrandNavy; }

/* top bar */
.carrimo-topbar { background-color: @Surface; min-height: 56px; padding: 0 8px;
                  border-bottom: 1px solid alpha(@FieldBorder, 0.7); }
.carrimo-topbar-title { color: @BrandNavy; font-weight: bold; font-size: 18px; margin: 0 8px; }
button.carrimo-icon-button { color: @BrandNavy; min-width: 36px; min-height: 36px; padding: 4px;
                             border-radius: 18px; }
button.carrimo-icon-button:hover { background-color: alpha(@BrandNavy, 0.08); background-image: none; }
button.carrimo-icon-button:disabled, button.carrimo-icon-button:disabled image { color: alpha(@BrandNavy, 0.38); }

/* cards */
.carrimo-card { background-color: @Surface; border-radius: 12px; padding: 16px;
                border: 1px solid alpha(@FieldBorder, 0.6); }

/* input fields: outlined, radius 8, floating labels muted */
entry.carrimo-field, textview.carrimo-field, combobox.carrimo-field button, spinbutton.carrimo-field {
    border: 1px solid @FieldBorder; border-radius: 8px; background-image: none;
    background-color: @Surface; box-shadow: none; min-height: 40px; }
entry.carrimo-field { padding: 0 12px; }
entry.carrimo-field:focus { border-color: @BrandNavy; box-shadow: inset 0 0 0 1px @BrandNavy; }
entry.carrimo-field:disabled { border-color: alpha(@FieldBorder, 0.5); }
.carrimo-field-label { color: @MutedText; font-size: 12px; }

/* buttons: filled min-height 44 radius 8; outlined radius 8 */
button.carrimo-filled, button.carrimo-danger {
    background-image: none; background-color: @Primary; color: #ffffff; border: none;
    border-radius: 8px; min-height: 44px; padding: 0 20px; font-weight: 600; box-shadow: none;
    text-shadow: none; }
button.carrimo-filled label, button.carrimo-danger label, button.carrimo-filled image,
button.carrimo-filled spinner { color: #ffffff; }
button.carrimo-filled:hover { background-color: shade(@Primary, 1.25); }
button.carrimo-filled:active { background-color: shade(@Primary, 0.85); }
button.carrimo-filled:disabled { background-color: alpha(@Primary, 0.38); }
button.carrimo-danger { background-color: @Danger; }
button.carrimo-danger:hover { background-color: shade(@Danger, 1.1); }
button.carrimo-outlined { background-image: none; background-color: transparent; color: @BrandNavy;
                          border: 1px solid @BrandNavy; border-radius: 8px; min-height: 44px;
                          padding: 0 20px; box-shadow: none; text-shadow: none; }
button.carrimo-outlined label { color: @BrandNavy; }
button.carrimo-outlined:hover { background-color: alpha(@BrandNavy, 0.06); }
button.carrimo-outlined:disabled { border-color: alpha(@BrandNavy, 0.3); }

/* notices, sheets, dialogs */
.carrimo-notice { background-color: @Notice; color: #ffffff; border-radius: 8px; padding: 12px 16px;
                  box-shadow: 0 2px 6px alpha(#000000, 0.25); margin: 4px; }
.carrimo-notice label { color: #ffffff; }
.carrimo-scrim { background-color: alpha(#000000, 0.32); }
.carrimo-sheet { background-color: @Surface; border-radius: 16px 16px 0 0; padding: 10px 16px 24px 16px;
                 box-shadow: 0 -2px 8px alpha(#000000, 0.18); }
.carrimo-sheet-handle { background-color: @FieldBorder; border-radius: 2px; min-height: 4px; }
spinner.carrimo-spinner { color: @BrandTeal; }
/* MutedText words are 4.2:1 on the page and 4.6:1 on white: a small muted
   line standing on the page sits on a white tag */
.carrimo-on-white { background-color: @Surface; border-radius: 6px; padding: 2px 8px; }

)css";

// ...then those of the screens after sign-in.
constexpr const char* kLaterRules = R"css(
/* Rules of the kit that nothing on the sign-in screen matches (selections,
   menus, drop-downs, card buttons, read-only fields, text buttons, dialogs):
   parsed after its first frame. They stay first here, before the screens'
   rules, in the order they had. Where one of them and a rule of the first
   part both set a property of one element, it is the one that won before
   (the more specific), so coming later changes no look. */
entry selection, spinbutton selection, textview text selection, label selection,
.view:selected, .view:selected:focus, .view text:selected, treeview.view:selected, treeview.view:selected:focus,
menu menuitem:hover, .menu menuitem:hover, .context-menu menuitem:hover {
    background-color: @Selection; color: #ffffff; }
menu, .menu, .context-menu { background-color: @Surface; color: @BodyText; border-color: @FieldBorder; }
/* a drop-down whose list opens below it (wrap width set) hangs the list from its
   contents: without padding above and below they reach the field's border */
combobox.carrimo-list-below button { padding-top: 0; padding-bottom: 0; }
button.carrimo-card { background-image: none; box-shadow: none; text-shadow: none; color: @BrandNavy;
                      border-radius: 12px; padding: 16px; }
button.carrimo-card:hover { background-color: @CardHover; }
/* a card around a month calendar, which has its own padding */
.carrimo-card.carrimo-calendar-card { padding: 4px; }
button.carrimo-card:active { background-color: @CardActive; }
/* not editable: muted text on white (4.6:1), told apart by a dashed border */
entry.carrimo-field.carrimo-read-only { background-color: @Surface; color: @MutedText; border-style: dashed; }
/* text buttons take the primary colour: teal words on the page were 3.8:1 */
button.carrimo-text { background-image: none; background-color: transparent; border: none; box-shadow: none;
                      color: @BrandNavy; font-weight: 600; border-radius: 8px; }
button.carrimo-text label { color: @BrandNavy; }
button.carrimo-text:hover { background-color: alpha(@BrandTeal, 0.08); }
dialog.carrimo-dialog, dialog.carrimo-dialog .dialog-action-area { background-color: @Surface; color: @BodyText; }
.carrimo-dialog .dialog-action-area button { min-width: 96px; }

/* side menu and bottom bar */
.carrimo-side-panel { background-color: @SidePanel; }
.carrimo-menu-heading { font-size: 11px; font-weight: bold; color: @MutedText; }
.carrimo-side-panel .carrimo-menu-heading { color: alpha(#ffffff, 0.7); }
button.carrimo-menu-entry { background-image: none; box-shadow: none; text-shadow: none; border: none;
                            border-radius: 9px; padding: 10px 12px; margin-bottom: 5px;
                            background-color: @Surface; }
button.carrimo-menu-entry label { color: @BrandNavy; font-size: 14px; font-weight: 600; }
button.carrimo-menu-entry image { color: @BrandTeal; }
.carrimo-side-panel button.carrimo-menu-entry { background-color: transparent; }
.carrimo-side-panel button.carrimo-menu-entry label,
.carrimo-side-panel button.carrimo-menu-entry image { color: #ffffff; }
.carrimo-side-panel button.carrimo-menu-entry:hover { background-color: alpha(#ffffff, 0.08); }
button.carrimo-menu-entry.selected, .carrimo-side-panel button.carrimo-menu-entry.selected {
    background-color: @MenuSelection; }
button.carrimo-menu-entry.selected label, button.carrimo-menu-entry.selected image { color: #ffffff; }
.carrimo-bottom-bar { background-color: @Surface; border-top: 1px solid alpha(@FieldBorder, 0.7); }
button.carrimo-bottom-item { background-image: none; background-color: transparent; border: none;
                             box-shadow: none; min-width: 58px; padding: 6px 0; }
button.carrimo-bottom-item label { color: @BrandNavy; font-size: 10px; }
button.carrimo-bottom-item image { color: @BrandNavy; }
button.carrimo-bottom-item.selected label { font-weight: bold; }
button.carrimo-bottom-item.selected image { color: @BrandTeal; }

/* conversation bubbles (assistant) */
.carrimo-bubble { border-radius: 12px; padding: 10px 14px; background-color: @Surface;
                  border: 1px solid alpha(@FieldBorder, 0.7); }
.carrimo-bubble.user { background-color: @UserBubble; border-color: @UserBubbleBorder; }
.carrimo-bubble-title { color: @BrandNavy; font-weight: bold; }
.carrimo-bubble-text { color: @BodyText; }
textview.carrimo-bubble-text, textview.carrimo-bubble-text text { background-color: transparent; }
.carrimo-grid { border-top: 1px solid @FieldBorder; border-left: 1px solid @FieldBorder; }
.carrimo-grid-cell { border-right: 1px solid @FieldBorder; border-bottom: 1px solid @FieldBorder;
                     padding: 6px 10px; color: @BodyText; }
button.carrimo-small-button { min-width: 28px; min-height: 28px; padding: 2px; }
.carrimo-input-bar { background-color: @Surface; border-top: 1px solid alpha(@FieldBorder, 0.7); padding: 8px 12px; }
.carrimo-input-bar scrolledwindow { border: 1px solid @FieldBorder; border-radius: 8px; background-color: @Surface; }
.carrimo-hint { color: @MutedText; }  /* at 80 % it was 3.2:1 on white */

/* month calendar */
.carrimo-calendar { padding: 8px; }
.carrimo-calendar-title { color: @BrandNavy; font-weight: bold; font-size: 15px; }
.carrimo-calendar-heading { color: @BrandNavy; font-weight: bold; font-size: 22px; }
.carrimo-weekday { color: @MutedText; font-size: 12px; }
button.carrimo-day { background-image: none; background-color: transparent; border: none; box-shadow: none;
                     text-shadow: none; min-width: 36px; min-height: 36px; padding: 0; border-radius: 18px; }
button.carrimo-day label { color: @BrandNavy; }
button.carrimo-day:hover { background-color: alpha(@BrandTeal, 0.12); }
button.carrimo-day.today { border: 1px solid @BrandTeal; }
button.carrimo-day.selected { background-color: @Primary; }
button.carrimo-day.selected label { color: #ffffff; font-weight: bold; }
button.carrimo-day:disabled label { color: alpha(@MutedText, 0.45); }

/* new transport request: panels, the agreed-price header, messages, the confirm button */
.carrimo-panel { background-color: @Surface; border-radius: 10px; padding: 16px;
                 box-shadow: 0 2px 8px alpha(#000000, 0.07); margin: 2px 2px 8px 2px; }
.carrimo-request-header { background-color: @SuccessBack; border-radius: 10px; padding: 14px 16px; }
.carrimo-message-success { background-color: @SuccessBack; border-radius: 10px; padding: 12px 16px; }
.carrimo-message-warning { background-color: @WarningBack; border-radius: 10px; padding: 12px 16px; }
.carrimo-message-success label, .carrimo-message-warning label { color: @BrandNavy; }
/* white on the confirm green is 3.7:1: its words are large and bold (3:1 is enough there) */
button.carrimo-confirm { background-color: @Confirm; padding: 0 12px; }
button.carrimo-confirm label { font-size: 19px; font-weight: bold; }
button.carrimo-confirm:hover { background-color: shade(@Confirm, 1.1); }
button.carrimo-confirm:disabled { background-color: alpha(@Confirm, 0.38); }
button.carrimo-date { background-image: none; background-color: @Surface; border: 1px solid @FieldBorder;
                      border-radius: 8px; min-height: 40px; box-shadow: none; text-shadow: none; }
button.carrimo-date label, button.carrimo-date image { color: @BrandNavy; }
.carrimo-chevron { color: @MutedText; }
.carrimo-topbar.carrimo-request-heading { background-color: transparent; border-bottom: none; min-height: 64px; }
.carrimo-request-heading .carrimo-topbar-title { font-size: 24px; }

/* data tables: each search gives the view a new model, which restyles its headings and
   scrollbars; with their transitions that meant 200 ms of frames after every keystroke,
   and the next keystroke's frame waited for its turn among them */
.carrimo-table treeview header button, .carrimo-table scrollbar, .carrimo-table scrollbar * { transition: none; }

/* place label */
.carrimo-country-code { font-size: 11pt; }

/* what holds small MutedText words (field labels, menu headings, the footer's
   lines) stands on white, where they reach 4.6:1 (4.2:1 on the page) */
.carrimo-filter-panel, .carrimo-finance-filters { background-color: @Surface; border-radius: 10px; padding: 10px;
                                                  border: 1px solid alpha(@FieldBorder, 0.6); }
.carrimo-footer { background-color: @Surface; border-top: 1px solid alpha(@FieldBorder, 0.7); }
/* the find box's panel over the frame: a card with a shadow within its own bounds
   (its "no match" line is muted) */
.carrimo-find { background-color: @Surface; border: 1px solid alpha(@FieldBorder, 0.6); border-radius: 10px;
                box-shadow: 0 2px 8px alpha(#000000, 0.18); margin: 0 6px 10px 6px; }
.carrimo-menu-panel { background-color: @Surface; border-radius: 12px; padding: 4px 8px 8px 8px;
                      border: 1px solid alpha(@FieldBorder, 0.6); }
)css";

// Keyboard focus: a solid ring of at least 3:1 against what lies under it
// (navy on the light pages and cards, white on navy, teal and red).
constexpr const char* kFocusRules = R"css(
*:focus { outline-style: solid; outline-width: 2px; outline-offset: -3px; outline-color: @BrandNavy; }
button.carrimo-filled:focus, button.carrimo-danger:focus, button.carrimo-menu-entry.selected:focus,
.carrimo-side-panel *:focus { outline-color: #ffffff; }
)css";

// How much of the sheet the screen has. It goes from None to All directly through install(), or by
// way of Start through installForStart(), and never back, because the providers are not removed
// again.
enum class Installed { None, Start, All };
Installed installed = Installed::None;
// Written only by useScheme(). It starts as Light to agree with the sheets, which define the light
// values.
Scheme current = Scheme::Light;
// Present while the dark palette is in use: the dark values of the same names,
// above the style sheet, so every rule takes them without being parsed again.
GtkCssProvider* darkColours = nullptr;
// Keyed by the id handed out at registration. The ids grow, so walking the map calls the hooks in
// the order they were registered.
std::map<unsigned, std::function<void()>> hooks;
// Raised before use, so the first id is 1. It is not lowered when a hook is forgotten, so an old
// id does not come to mean a newer hook.
unsigned lastHook = 0;
// The toolkit's own dark variant as it was before we first switched.
std::optional<gboolean> toolkitPrefersDark;

// Parses the text into a new provider and puts it on the screen. No pointer is kept, so what is
// added here cannot be taken off later; the dark colours, which must be removable, are therefore
// set up in useScheme() instead.
void addProvider(GdkScreen* screen, const std::string& text, guint priority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION) {
    GtkCssProvider* provider = gtk_css_provider_new();
    // A length of -1 means that the text ends at its null byte.
    gtk_css_provider_load_from_data(provider, text.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider), priority);
    // The screen holds its own reference by now, so giving up ours leaves the provider alive there
    // and leaks nothing.
    g_object_unref(provider);
}

// Idle callback queued by firstDrawn(). If something has called install() in the meantime, the
// state is already All and this adds nothing.
gboolean installLater(gpointer) {
    install();
    // Takes the idle source away after one run; otherwise the main loop would go on calling it.
    return G_SOURCE_REMOVE;
}

// Handler for the "draw" signal of the widget given to installForStart(). It only schedules the
// remaining rules, since parsing them here would hold up the very frame they were kept out of.
gboolean firstDrawn(GtkWidget* widget, cairo_t*, gpointer) {
    // Disconnecting first makes this a one-time handler; later draws would otherwise queue another
    // idle call each. The function and the null data must match those used when connecting, or
    // nothing is found to disconnect.
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(firstDrawn), nullptr);
    // Low priority lets pending events and redraws go ahead of the parsing.
    g_idle_add_full(G_PRIORITY_LOW, installLater, nullptr, nullptr);
    // FALSE lets the signal carry on to other handlers; TRUE would mark the drawing as dealt with.
    return FALSE;
}

}  // namespace

const char* css() {
    // Built at the first call and kept for the rest of the run, so the returned pointer stays
    // valid and callers must not free it. The definitions in it are the light ones even while the
    // dark palette is in use.
    static const std::string built = colourNames() + kStartRules + kLaterRules + kFocusRules;
    return built.c_str();
}

// Leaves out the focus rules, so the kit's own focus ring appears only once the second part is in.
// The string is built anew at each call.
std::string firstFrameCss() { return colourNames() + kStartRules; }

// Repeats the colour definitions so that this text defines each name its rules use, without
// leaning on the first part.
std::string laterCss() { return colourNames() + kLaterRules + kFocusRules; }

// Brings the screen to the full sheet from either earlier state. It can be called at any time,
// also between installForStart() and the first draw; the idle call that follows then finds nothing
// to do.
void install() {
    GdkScreen* screen = gdk_screen_get_default();
    // Without a display the state is left alone, so a later call can still install.
    if (installed == Installed::All || !screen) return;
    // From None the whole sheet goes in as one provider. From Start the first part is already on
    // the screen, so only the remainder is added, as a second provider of the same priority.
    if (installed == Installed::None)
        addProvider(screen, css());
    else
        addProvider(screen, laterCss());
    installed = Installed::All;
}

// Call this before the widget is first drawn, since that draw is what sets off the second part. If
// the widget never draws, the later rules wait until something calls install(). After either kind
// of installation this does nothing, and no handler is connected.
void installForStart(GtkWidget* drawnFirst) {
    GdkScreen* screen = gdk_screen_get_default();
    if (installed != Installed::None || !screen) return;
    addProvider(screen, firstFrameCss());
    // Recorded before any drawing can happen, so that the install() set off by the first frame
    // adds just the second part.
    installed = Installed::Start;
    // Not merely when idle: before its first frame the window waits for the
    // display with nothing else to do.
    g_signal_connect_after(drawnFirst, "draw", G_CALLBACK(firstDrawn), nullptr);
}

Scheme scheme() { return current; }

// The steps depend on their order: the new palette is recorded first, so hooks that ask scheme()
// or shown() get the new answers, and the redraw comes last, after the hooks have updated their
// own colours. The sheet need not be installed yet, because the dark definitions win by priority
// and not by when they were added.
void useScheme(Scheme next) {
    GdkScreen* screen = gdk_screen_get_default();
    // Asking for the palette already in use runs no hooks. Without a screen the request is dropped
    // and scheme() keeps its old value.
    if (next == current || !screen) return;
    current = next;
    if (next == Scheme::Dark) {
        // This reference is kept, unlike in addProvider(), because the same provider object is
        // needed to take it off the screen again.
        darkColours = gtk_css_provider_new();
        gtk_css_provider_load_from_data(darkColours, colourNames(Scheme::Dark).c_str(), -1, nullptr);
        // One step above the sheet's priority, so these definitions also beat a second part of the
        // sheet that is added later.
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(darkColours),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    } else if (darkColours) {
        // With the dark definitions gone, the light ones in the sheet apply again. Removal comes
        // before our reference is dropped, while the pointer is certain to be valid.
        gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(darkColours));
        // Also sets the pointer to null, which keeps it a true sign of whether the dark provider
        // is in place.
        g_clear_object(&darkColours);
    }
    if (GtkSettings* settings = gtk_settings_get_for_screen(screen)) {
        // Read once, before we first write the setting; on a later switch it would give back our
        // own value. As we start out light, the first switch is the one to dark.
        if (!toolkitPrefersDark) {
            gboolean prefers = FALSE;
            g_object_get(settings, "gtk-application-prefer-dark-theme", &prefers, nullptr);
            toolkitPrefersDark = prefers;
        }
        // Returning to light restores what was found rather than forcing FALSE: if the setting was
        // TRUE at the start, it is TRUE again afterwards.
        g_object_set(settings, "gtk-application-prefer-dark-theme",
                     next == Scheme::Dark ? TRUE : *toolkitPrefersDark, nullptr);
    }
    // A hook may forget itself (or another) while called.
    std::vector<unsigned> ids;
    // The ids are copied because a hook that erases map entries would invalidate the iterator of a
    // loop over the map itself. A hook registered during this round is not in the copy and is
    // first called at the next switch.
    for (const auto& [id, hook] : hooks) ids.push_back(id);
    // Each id is looked up again just before its call. With hooks 1, 2 and 3, if 1 forgets 2, then
    // 2 is no longer found and is skipped, and 3 still runs.
    for (unsigned id : ids)
        if (auto it = hooks.find(id); it != hooks.end()) {
            // A copy is called, so a hook that forgets itself does not destroy the function object
            // it is running in.
            auto hook = it->second;
            hook();
        }
    // What paints by hand (charts, the ribbon, table fills) takes the new colours.
    GList* windows = gtk_window_list_toplevels();
    // This only marks the windows for drawing; the painting happens later from the main loop, so
    // the list does not change under this loop.
    for (GList* w = windows; w; w = w->next) gtk_widget_queue_draw(GTK_WIDGET(w->data));
    // The list is ours to free but the windows in it are not, so only the links are released.
    g_list_free(windows);
}

// Returns the id that forgetSchemeHook() takes. The hook is not called at registration, so the
// caller must apply the current colours itself. The function must not be empty, and whatever it
// captures must live until it is forgotten.
unsigned onSchemeChanged(std::function<void()> changed) {
    hooks.emplace(++lastHook, std::move(changed));
    return lastHook;
}

// An id that is unknown or already forgotten erases nothing. It may be called from inside a hook,
// which the loop in useScheme() allows for.
void forgetSchemeHook(unsigned id) { hooks.erase(id); }

// In the dark palette "#123F66" becomes "#D0D9E0", while "#087E9A" stays itself because its row
// has the same value in both columns. Pass the light value each time, not an earlier result, since
// only the light column is searched.
std::string_view shown(std::string_view lightColour) {
    if (current == Scheme::Light) return lightColour;
    const NamedColour* row = rowOf(lightColour);
    // For an unknown colour the caller's own view comes back, so the result lives only as long as
    // the text passed in; a palette value lasts for the whole run.
    return row ? row->dark : lightColour;
}

// Does not depend on the palette in use: the name is the same in both, and the style sheet gives
// it the current value. Where roles share a colour the first one answers, so "#60788E" is
// "MutedText" and not "TableHeading".
std::string_view nameOf(std::string_view lightColour) {
    const NamedColour* row = rowOf(lightColour);
    // The empty view has a null data pointer, so check for empty before handing it to anything
    // that expects a C string.
    return row ? row->name : std::string_view{};
}

}  // namespace carrimo::theme
