/*
 * Builds the signed-in frame and its menus, and decides which screen it shows. Shell is a page
 * stack whose bottom page, frame_, holds the current layout: a side panel next to the screen when
 * wide, the screen above a bottom bar when compact. Navigation, language, width and new inputs
 * change index_, override_, wide_ or inputs_ and then call rebuild(), which makes the surroundings
 * anew but keeps the screen where it can. Screens marked onTop are pushed over the frame instead.
 * Replaced widgets are retired rather than freed at once, since a click inside them may have
 * started the change.
 */
#include "screens/frame/client_menu.h"

#include <algorithm>

#include "screens/frame/alerts_center.h"
#include "screens/frame/app_footer.h"
#include "screens/frame/find_box.h"
#include "screens/finance_page.h"
#include "screens/requests/customer_requests_page.h"
#include "screens/transport_detail_page.h"
#include "screens/kit/identity.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_scaffold.h"
#include "screens/frame/screen_registry.h"
#include "screens/kit/theme.h"
#include "screens/kit/label_style.h"
#include "screens/kit/reading_order.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/width_watch.h"
#include "texts/again_texts.h"
#include "texts/client_texts.h"
#include "texts/find_texts.h"
#include "texts/help_texts.h"
#include "texts/shortcut_texts.h"
#include "texts/languages.h"
#include "app/api_endpoint.h"
#include "services/alerts_state.h"

namespace carrimo {

namespace {

// Ends only the container's hold on the widget; one that a member or unique_ptr owns lives on. GTK
// does not pack a widget that still has a parent, so this comes before packing it elsewhere.
void detach(Gtk::Widget& w) {
    if (auto* parent = dynamic_cast<Gtk::Container*>(w.get_parent())) parent->remove(w);
}

Gtk::Label* heading(const std::string& text) {
    // Upper-cased as a ustring, since the text is UTF-8: "Serviços" becomes "SERVIÇOS", which a
    // bytewise conversion would miss.
    auto* label = Gtk::make_managed<Gtk::Label>(Glib::ustring(text).uppercase());
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->get_style_context()->add_class("carrimo-menu-heading");
    label->set_margin_top(14);
    label->set_margin_bottom(6);
    label->set_margin_start(12);
    return label;
}

Gtk::Button* entry(const std::string& key, std::string_view icon, const std::string& text, bool selected,
                   bool chevron, std::function<void()> onTap) {
    // The current screen's entry is read out as selected.
    auto* button = Gtk::make_managed<SelectableButton>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->get_style_context()->add_class("carrimo-menu-entry");
    button->setSelected(selected);
    setIdentity(*button, key);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* image = Gtk::make_managed<Gtk::Image>();
    setIcon(*image, std::string(icon), Gtk::ICON_SIZE_LARGE_TOOLBAR);
    row->pack_start(*image, Gtk::PACK_SHRINK);
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    if (chevron) {
        auto* next = Gtk::make_managed<Gtk::Image>();
        setIcon(*next, "go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
        row->pack_end(*next, Gtk::PACK_SHRINK);
    }
    button->add(*row);
    // The action moves into the button's slot and lives as long as the button does.
    button->signal_clicked().connect([onTap = std::move(onTap)] { onTap(); });
    return button;
}

}  // namespace

// ---------------------------------------------------------------- ClientMenu

ClientMenu::ClientMenu(std::string lingua, std::function<void(int)> open, int selected,
                       std::function<void()> onLogout, bool sidePanel)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    // sidePanel tells the two uses apart: as a page of its own the menu has a title and chevrons,
    // in the side panel it has neither.
    ClientTexts texts(lingua);
    if (!sidePanel) {
        auto* title = Gtk::make_managed<Gtk::Label>(texts["main"]);
        title->set_xalign(0);
        title->set_line_wrap(true);
        styleLabel(*title, theme::BrandNavy, 27, Pango::Weight(800));
        title->set_margin_bottom(4);
        setIdentity(*title, "menu-title");
        pack_start(*title, Gtk::PACK_SHRINK);
    }
    for (const auto& e : menuEntries()) {
        // A heading belongs to the entry it stands before, so the order of menuEntries() also
        // forms the groups.
        if (!e.heading.empty()) pack_start(*heading(texts.lookup(e.heading)), Gtk::PACK_SHRINK);
        std::string label = e.menuKey == "help" ? HelpTexts(lingua).title() : texts.lookup(e.menuKey);
        int index = int(e.id);
        // Each entry gets its own copy of open together with its screen's index. An index that
        // matches no entry simply selects none.
        pack_start(*entry("menu-" + std::string(e.menuKey), e.icon, label, index == selected, !sidePanel,
                          [open, index] { open(index); }),
                   Gtk::PACK_SHRINK);
    }
    // Signing out is an action and not a screen, so this entry is never selected.
    auto* logout = entry("menu-logout", "system-log-out-symbolic", texts["logout"], false, !sidePanel,
                         [onLogout] {
                             if (onLogout) onLogout();
                         });
    logout->set_margin_top(12);
    pack_start(*logout, Gtk::PACK_SHRINK);
    show_all();
}

// ---------------------------------------------------------------- MobileMenu

MobileMenu::MobileMenu(std::function<void(int)> open, std::string lingua, std::function<void()> onLogout)
    : menu_(std::move(lingua), std::move(open), int(ScreenId::Menu), std::move(onLogout), false) {
    set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    get_style_context()->add_class("carrimo-page");
    setIdentity(*this, "mobile-menu");
    column_.set_margin_start(16);
    column_.set_margin_end(16);
    column_.set_margin_top(20);
    column_.set_margin_bottom(16);
    // An empty row above the menu, filled later through addTrailing().
    column_.pack_start(trailing_, Gtk::PACK_SHRINK);
    menu_.get_style_context()->add_class("carrimo-menu-panel");
    column_.pack_start(menu_, Gtk::PACK_SHRINK);
    add(column_);
    show_all();
}

void MobileMenu::addTrailing(Gtk::Widget& widget) {
    trailing_.pack_end(widget, Gtk::PACK_SHRINK);
    // The constructor's show_all() has already run, so a widget added later is shown here.
    widget.show();
}

// ---------------------------------------------------------------- MobileNav

MobileNav::MobileNav(int index, std::function<void(int)> open, std::string lingua)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
    struct Item {
        std::string_view icon, key;
        ScreenId screen;
    };
    // The order here is the order in the bar. The key gives both the text and the widget name, as
    // in "nav-home".
    static constexpr Item items[] = {
        {"go-home-symbolic", "home", ScreenId::Home},
        {"document-new-symbolic", "request", ScreenId::NewRequest},
        {"x-office-calendar-symbolic", "agenda", ScreenId::Agenda},
        {"avatar-default-symbolic", "account", ScreenId::Statement},
        {"view-more-symbolic", "more", ScreenId::Menu},
    };
    // Equal shares of the width, so a long translated label does not squeeze its neighbours.
    set_homogeneous(true);
    get_style_context()->add_class("carrimo-bottom-bar");
    setIdentity(*this, "mobile-nav");
    ClientTexts texts(lingua);
    for (const auto& item : items) {
        auto* button = Gtk::make_managed<SelectableButton>();
        button->set_relief(Gtk::RELIEF_NONE);
        button->get_style_context()->add_class("carrimo-bottom-item");
        // On a screen that is not in the table no item is selected.
        button->setSelected(int(item.screen) == index);
        button->set_size_request(58, -1);
        button->set_halign(Gtk::ALIGN_CENTER);
        setIdentity(*button, "nav-" + std::string(item.key));
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
        auto* image = Gtk::make_managed<Gtk::Image>();
        setIcon(*image, std::string(item.icon), Gtk::ICON_SIZE_LARGE_TOOLBAR);
        column->pack_start(*image, Gtk::PACK_SHRINK);
        auto* label = Gtk::make_managed<Gtk::Label>(texts.lookup(item.key));
        label->set_line_wrap(true);
        label->set_justify(Gtk::JUSTIFY_CENTER);
        label->set_max_width_chars(12);
        column->pack_start(*label, Gtk::PACK_SHRINK);
        button->add(*column);
        int target = int(item.screen);
        button->signal_clicked().connect([open, target] { open(target); });
        pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
    }
    show_all();
}

// ---------------------------------------------------------------- TabletShell

TabletShell::TabletShell(int index, const Session& session, std::function<void(int)> open,
                         std::function<void()> onLogout)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
    std::string lingua = session.maybe("Lingua").value_or("PT");
    // The wide layout has no menu page; screenFor() shows home for that index, and the panel marks
    // the same entry.
    int selected = index == int(ScreenId::Menu) ? int(ScreenId::Home) : index;
    menu_ = std::make_unique<ClientMenu>(lingua, std::move(open), selected, std::move(onLogout), true);
    menu_->set_margin_start(12);
    menu_->set_margin_end(12);
    menu_->set_margin_top(8);
    menu_->set_margin_bottom(12);
    panel_.get_style_context()->add_class("carrimo-side-panel");
    panel_.set_size_request(260, -1);
    setIdentity(panel_, "side-panel");
    // A menu taller than the window scrolls inside the panel, while its width stays fixed by the
    // content.
    menuScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    menuScroll_.add(*menu_);
    panel_.add(menuScroll_);
    pack_start(panel_, Gtk::PACK_SHRINK);
    show_all();
}

// Packed after the panel, which the constructor has already placed. The widget is not managed
// here: the caller keeps ownership and takes it out again before this shell goes.
void TabletShell::setContent(Gtk::Widget& content) {
    content.set_hexpand(true);
    pack_start(content, Gtk::PACK_EXPAND_WIDGET);
    content.show();
}

// ---------------------------------------------------------------- Shell

Shell::Shell(ShellInputs inputs) : inputs_(std::move(inputs)) {
    setIdentity(*this, "shell");
    auto frame = std::make_unique<WidthWatch>(Gtk::ORIENTATION_VERTICAL, 0);
    // The stack takes ownership with push(), so the bare pointer is kept beforehand.
    frame_ = frame.get();
    frame_->get_style_context()->add_class("carrimo-page");
    // The bottom page of the stack. Its back handler answers whether the frame itself may be left.
    push(std::move(frame), [this] { return onBack(); });
    // Built at the first allocation, in the layout its width asks for: a
    // narrow start never builds (and throws away) the wide layout's summary.
    frame_->onWidthAtLeast(kWideFrom, [this](bool wide) { setWide(wide); });
    // The window is known only once the frame is placed in one, and it can change later.
    signal_hierarchy_changed().connect([this](Gtk::Widget*) { watchShortcuts(); });
    if (inputs_.alerts)
        alerts_ = std::make_unique<AlertsCenter>(AlertsCenter::Parts{
            .session = inputs_.session, .address = ApiEndpoint::current(), .stateFolder = alertStateFolder(),
            .push = [this](std::unique_ptr<Gtk::Widget> page) { push(std::move(page)); }});
}

Shell::~Shell() {
    shortcutKeys_.disconnect();
    // The find box was given this stack when built, so it goes while the stack is still whole.
    find_.reset();
}

void Shell::watchShortcuts() {
    // Runs at each change of hierarchy; without this a key would be handled twice, or still be
    // heard from a former window.
    shortcutKeys_.disconnect();
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    if (!window || window == static_cast<Gtk::Widget*>(this)) return;
    // Before the focused widget: none of these keys is a field's own.
    shortcutKeys_ = window->signal_key_press_event().connect(sigc::mem_fun(*this, &Shell::shortcut), false);
}

namespace {

// The shown, sensitive widgets of the subtree, in tree order.
void shownWidgets(GtkWidget* w, std::vector<GtkWidget*>& out) {
    // A hidden or insensitive container ends the walk here, so nothing inside it is offered to the
    // shortcuts.
    if (!gtk_widget_is_drawable(w) || !gtk_widget_is_sensitive(w)) return;
    out.push_back(w);
    if (!GTK_IS_CONTAINER(w)) return;
    std::vector<GtkWidget*> children;
    // forall also visits internal children, which foreach leaves out. The callback is a C function
    // without captures, so the list travels through the data pointer.
    gtk_container_forall(
        GTK_CONTAINER(w), [](GtkWidget* c, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(c); },
        &children);
    for (GtkWidget* c : children) shownWidgets(c, out);
}

bool endsWith(const std::string& text, std::string_view end) {
    // The length is tested first, because the subtraction would wrap around for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// True means the key is used up; false lets it go on to the window and the focused widget.
// Shortcuts that find nothing to act on also answer false.
bool Shell::shortcut(GdkEventKey* e) {
    if (!get_mapped()) return false;
    // The mask drops Num Lock and Caps Lock, which would otherwise make every comparison of
    // modifiers fail.
    const auto mods = e->state & gtk_accelerator_get_default_mod_mask();
    // With Caps Lock on, the K key arrives as a capital letter; lowered, it matches all the same.
    const guint key = gdk_keyval_to_lower(e->keyval);
    // Control and no other modifier: Ctrl+Shift+K is not Ctrl+K. The question mark usually needs
    // Shift, so its test below looks at the Control bit alone and rules out Alt.
    const bool ctrl = mods == GDK_CONTROL_MASK;
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // While the find box is open only its own keys count.
    if (find_ && find_->isOpen()) return find_->key(e);
    if (ctrl && key == GDK_KEY_k) {
        openFind();
        return true;
    }
    // Ctrl+? is Ctrl+Shift+/ on most layouts.
    if ((mods & GDK_CONTROL_MASK) && !(mods & GDK_MOD1_MASK) && e->keyval == GDK_KEY_question) {
        showShortcuts();
        return true;
    }
    if (ctrl && key == GDK_KEY_f) return focusSearch();
    if ((mods == 0 && e->keyval == GDK_KEY_F5) || (ctrl && key == GDK_KEY_r)) return refresh();
    if (ctrl && key == GDK_KEY_p) return print();
    if (mods == 0 && e->keyval == GDK_KEY_F1) {
        openOnTop(ScreenId::Help);
        return true;
    }
    if (ctrl && key == GDK_KEY_comma) {
        openOnTop(ScreenId::Settings);
        return true;
    }
    if (ctrl && key == GDK_KEY_w && window) {
        window->close();
        return true;
    }
    if (ctrl && key == GDK_KEY_q && window) {
        // Quitting ends the whole application; a window that belongs to none can only be closed.
        if (auto app = window->get_application()) app->quit();
        else window->close();
        return true;
    }
    return false;
}

bool Shell::focusSearch() {
    // With nothing on top the search covers the screen alone, not the menu or the footer around
    // it; otherwise it covers the page on top.
    Gtk::Widget* page = top() == frame_ ? content_.get() : top();
    if (!page) return false;
    std::vector<GtkWidget*> shown;
    shownWidgets(page->gobj(), shown);
    // The screen's search field; without one, its first filter.
    GtkWidget* filter = nullptr;
    // Given a status drop-down followed by an entry whose name contains "search", the drop-down is
    // noted first but the entry wins and ends the loop.
    for (GtkWidget* w : shown) {
        const bool field = GTK_IS_ENTRY(w) || GTK_IS_COMBO_BOX(w);
        if (!field) continue;
        if (GTK_IS_ENTRY(w) && identityOf(*Glib::wrap(w)).find("search") != std::string::npos) {
            filter = w;
            break;
        }
        // A drop-down takes the focus through its button; its own entry counts as the drop-down.
        if (!filter) filter = w;
    }
    if (!filter) return false;
    gtk_widget_grab_focus(filter);
    return true;
}

// Presses the screen's own button instead of asking the screen: the first shown, sensitive one
// whose name ends in "-refresh". Screens take part by naming a button that way, and one that is
// disabled is passed over.
bool Shell::refresh() {
    Gtk::Widget* page = top() == frame_ ? content_.get() : top();
    if (!page) return false;
    std::vector<GtkWidget*> shown;
    shownWidgets(page->gobj(), shown);
    for (GtkWidget* w : shown)
        if (GTK_IS_BUTTON(w) && endsWith(identityOf(*Glib::wrap(w)), "-refresh")) {
            // Return directly after the click: its handlers may destroy widgets, and the list
            // holds bare pointers to them.
            gtk_button_clicked(GTK_BUTTON(w));
            return true;
        }
    return false;
}

// Works like refresh(), for a button whose name ends in "-print".
bool Shell::print() {
    Gtk::Widget* page = top() == frame_ ? content_.get() : top();
    if (!page) return false;
    std::vector<GtkWidget*> shown;
    shownWidgets(page->gobj(), shown);
    for (GtkWidget* w : shown)
        if (GTK_IS_BUTTON(w) && endsWith(identityOf(*Glib::wrap(w)), "-print")) {
            gtk_button_clicked(GTK_BUTTON(w));
            return true;
        }
    return false;
}

void Shell::openOnTop(ScreenId id) {
    // Pressed again while that page is open: it is not opened twice.
    if (onTop_ && holds(*onTop_) && onTopId_ == id) return;
    open(int(id));
    // open() has just pushed the page, so it is now the top one. Only the last page opened this
    // way is remembered.
    onTop_ = top();
    onTopId_ = id;
}

void Shell::showShortcuts() {
    const ShortcutTexts texts(lingua());
    auto* window = GTK_WINDOW(g_object_new(GTK_TYPE_SHORTCUTS_WINDOW, "modal", TRUE, nullptr));
    // Takes over the new window without an extra reference, and drops the window of an earlier
    // call.
    shortcutsWindow_.reset(Glib::wrap(window, false));
    shortcutsWindow_->set_title(texts[0]);
    setIdentity(*shortcutsWindow_, "shortcuts-window");
    if (auto* parent = dynamic_cast<Gtk::Window*>(get_toplevel()); parent && parent->get_is_toplevel())
        shortcutsWindow_->set_transient_for(*parent);
    GtkWidget* section = GTK_WIDGET(
        g_object_new(GTK_TYPE_SHORTCUTS_SECTION, "section-name", "frame", "title", texts[0].c_str(), "visible", TRUE, nullptr));
    GtkWidget* group =
        GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_GROUP, "title", texts[0].c_str(), "visible", TRUE, nullptr));
    // Pairs of text index and keys, in the order shown, which is not the order of the texts. A
    // space separates alternative keys for the same action.
    const std::pair<std::size_t, const char*> rows[] = {
        {1, "<Control>f"},      {2, "F5 <Control>r"},   {3, "<Alt>Left Escape"}, {6, "F1"},
        {7, "<Control>comma"},  {5, "<Control>w"},      {4, "<Control>q"},       {8, "<Control>question"},
    };
    int n = 0;
    for (const auto& [text, accelerator] : rows) {
        GtkWidget* row = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SHORTCUT, "accelerator", accelerator, "title",
                                                 texts[text].c_str(), "visible", TRUE, nullptr));
        // The names count on across the table and the two rows after it: shortcut-0 to shortcut-7
        // here, shortcut-8 for print and shortcut-9 for find.
        gtk_widget_set_name(row, ("shortcut-" + std::to_string(n++)).c_str());
        gtk_container_add(GTK_CONTAINER(group), row);
    }
    // The shown screen's print action.
    GtkWidget* print = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SHORTCUT, "accelerator", "<Control>p", "title",
                                               AgainTexts(lingua())["print"].c_str(), "visible", TRUE, nullptr));
    gtk_widget_set_name(print, ("shortcut-" + std::to_string(n++)).c_str());
    gtk_container_add(GTK_CONTAINER(group), print);
    GtkWidget* findRow = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SHORTCUT, "accelerator", "<Control>k", "title",
                                                 FindTexts(lingua())["field"].c_str(), "visible", TRUE, nullptr));
    gtk_widget_set_name(findRow, ("shortcut-" + std::to_string(n)).c_str());
    gtk_container_add(GTK_CONTAINER(group), findRow);
    gtk_container_add(GTK_CONTAINER(section), group);
    gtk_container_add(GTK_CONTAINER(window), section);
    shortcutsWindow_->present();
}

void Shell::openFind(const std::string& text) {
    // Built at the first use and then kept, so the language is set again at each opening.
    if (!find_) {
        FindDestinations to;
        to.transport = [this](const Row& row) {
            // session() is asked at the moment of the click, so the page gets the language in use
            // then.
            push(std::make_unique<TransportDetailPage>(session(), row.get("Agenda")));
        };
        to.confirmed = to.transport;
        to.draft = [this](const Row& row) { push(std::make_unique<ContinueDraftPage>(session(), row)); };
        // Pages on top are closed first, since the statement opens in the frame beneath them.
        // open() rebuilds before it returns, so content_ is already the new screen when it is
        // cast.
        to.document = [this](const Row& row) {
            while (depth() > 1) pop();
            open(int(ScreenId::Statement));
            if (auto* finance = dynamic_cast<FinancePage*>(content_.get()))
                finance->showDocument(row.get("Documento"), findStatementStart(row, today()));
        };
        find_ = std::make_unique<FindBox>(*this, session(), std::move(to));
    }
    find_->setLingua(lingua());
    find_->open(text);
}

Session Shell::session() const {
    Session s = inputs_.session;
    // A language chosen in the frame wins over the one in the inputs, including inputs that arrive
    // later through update().
    if (override_) s.set("Lingua", *override_);
    return s;
}

std::string Shell::lingua() const { return sessionLingua(session()); }

int Shell::screenFor(int index, bool wide) {
    // An index of -1 becomes 0 here; the wide layout then answers home, because the index had to
    // be changed, while the compact one goes on with screen 0.
    const int screen = std::clamp(index, 0, kLastScreen);
    const int home = int(ScreenId::Home);
    // The wide layout shows only the table's indices; anything else is home.
    if (wide && screen != index) return home;
    if (screen == int(ScreenId::Menu)) return wide ? home : screen;
    // No screen of its own (nothing, or a page on top, which never is the index): home.
    return screenBuilder(screen) ? screen : home;
}

// What a screen gets when it is built. The callbacks lead back into this frame, whereas wide is a
// snapshot that does not follow a later change of layout.
ScreenInputs Shell::screenInputs() {
    ScreenInputs in;
    in.session = session();
    in.back = [this] { open(int(ScreenId::Menu)); };
    in.open = [this](ScreenId id) { open(int(id)); };
    in.onLanguage = [this](std::string tag) { changeLanguage(std::move(tag)); };
    in.wide = wide_;
    return in;
}

void Shell::open(int index) {
    // A page on top leaves index_ alone, so closing it reveals the screen that was there before.
    if (const ScreenEntry* e = screenEntry(index); e && e->onTop) {
        push(e->build(screenInputs()));
        return;
    }
    index_ = index;
    rebuild();
}

void Shell::changeLanguage(std::string tag) {
    // Stored before the rebuild, which reads it through session() and lingua(). The tag is reduced
    // to a language code here but passed on outside as given.
    override_ = languageCode(tag);
    rebuild();
    // Copied: the root answers by handing this frame new inputs.
    auto onLanguage = inputs_.onLanguage;
    if (onLanguage) onLanguage(std::move(tag));
}

void Shell::update(ShellInputs inputs) {
    // Another sign-in's references are not kept.
    if (inputs.session.get("Sessao") != inputs_.session.get("Sessao")) find_.reset();
    // Only now, since the comparison above needs the session of the old inputs.
    inputs_ = std::move(inputs);
    rebuild();
}

bool Shell::update(Gtk::Widget& page, ShellInputs inputs) {
    // A page of another type is left untouched, and false tells the caller so.
    auto* shell = dynamic_cast<Shell*>(&page);
    if (!shell) return false;
    shell->update(std::move(inputs));
    return true;
}

void Shell::setWide(bool wide) {
    // wide_ alone is not enough: a narrow start may bring the value it already has, and laidOut_
    // still lets that first call build the frame.
    if (wide == wide_ && laidOut_) return;
    wide_ = wide;
    laidOut_ = true;
    rebuild();
}

// True lets the frame be left, false means the step was handled here. In compact layout that leads
// from a screen to the menu and then out, in wide layout from a screen to home and then out.
bool Shell::onBack() {
    // A screen with steps of its own goes back a step first; it leaves by the frame's back.
    if (auto* screen = dynamic_cast<BackScreen*>(content_.get())) {
        screen->goBack();
        return false;
    }
    // Compact: back leads to the menu first; only the menu lets the frame go.
    if (!wide_ && index_ != int(ScreenId::Menu)) {
        open(int(ScreenId::Menu));
        return false;
    }
    // Wide: a menu screen goes back to home, where the menu begins.
    if (wide_ && screenFor(index_, true) != int(ScreenId::Home)) {
        // The test goes through screenFor(), so an index that is merely shown as home counts as
        // home and needs no extra step.
        open(int(ScreenId::Home));
        return false;
    }
    return true;
}

void Shell::signOut() {
    // Comes before onLogout, which may bring this frame to an end.
    if (alerts_) alerts_->signingOut();
    if (inputs_.onLogout) inputs_.onLogout();
}

void Shell::rebuild() {
    // Takes a widget out of the tree now and leaves its destruction to retired_. Null is accepted,
    // as on the first build.
    auto retire = [this](std::unique_ptr<Gtk::Widget> w) {
        if (!w) return;
        detach(*w);
        retired_.add(std::move(w));
    };
    if (!laidOut_) return;  // the width is not known yet
    const Session record = session();
    const std::string language = lingua();
    auto openAction = [this](int i) { open(i); };

    // Widgets freed later: a menu entry or a back button may have started this.
    if (findTrigger_) detach(*findTrigger_);
    // The old trigger sits in the top bar of a screen that may be kept. Were it not removed, such
    // a screen would gain another one at each rebuild.
    retire(std::move(findTrigger_));
    // Screen, footer and alerts bar outlive the layout around them. They must leave the old chrome
    // before it is retired, or they would still have a parent when packed below.
    if (content_) detach(*content_);
    if (footer_) detach(*footer_);
    if (alerts_) detach(alerts_->bar());
    retire(std::move(chrome_));

    // One footer for the frame's life: a language change only changes its texts.
    if (!footer_)
        footer_ = std::make_unique<AppFooter>(language);
    else
        footer_->setLingua(language);

    // screenFor answers the menu or an index with a builder.
    const int key = screenFor(index_, wide_);
    const bool menu = key == int(ScreenId::Menu);
    const ScreenBuilder builder = menu ? nullptr : screenBuilder(key);
    // A screen with a layout of its own in each frame layout (the new request) is built anew.
    bool fresh = !content_ || key != contentKey_ || (screenEntry(key)->perLayout && contentWide_ != wide_);
    // Only the language differs: a screen that can take a new session is translated in place and
    // keeps its state, any other is built anew.
    if (!fresh && contentLingua_ != language) {
        if (auto* screen = dynamic_cast<SessionScreen*>(content_.get()))
            screen->setSession(record);
        else
            fresh = true;
    }
    if (fresh) {
        retire(std::move(content_));
        if (menu) {
            content_ = std::make_unique<MobileMenu>(openAction, language, [this] { signOut(); });
        } else {
            content_ = builder(screenInputs());
        }
        // Records what the screen was built for; the next rebuild compares against it to decide
        // whether to keep the screen.
        contentKey_ = key;
        contentWide_ = wide_;
    }
    contentLingua_ = language;

    auto column = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    if (alerts_) {
        // The bell's name follows the language here, as the bar is reused and not rebuilt.
        alerts_->setLingua(language);
        column->pack_start(alerts_->bar(), Gtk::PACK_SHRINK);
    }
    // The shown screen's top bar holds the way into the find box.
    findTrigger_ = makeFindTrigger(wide_, language, [this](std::string text) { openFind(text); });
    if (auto* page = dynamic_cast<PageScaffold*>(content_.get())) page->topBar().addTrailing(*findTrigger_);
    else if (auto* menuPage = dynamic_cast<MobileMenu*>(content_.get())) menuPage->addTrailing(*findTrigger_);
    if (wide_) {
        // Gets index_ as it stands, not the resolved key; the shell maps the menu index to home by
        // itself.
        auto* shell = Gtk::make_managed<TabletShell>(index_, record, openAction, [this] { signOut(); });
        shell->setContent(*content_);
        shell->set_vexpand(true);
        column->pack_start(*shell, Gtk::PACK_EXPAND_WIDGET);
    } else {
        content_->set_vexpand(true);
        column->pack_start(*content_, Gtk::PACK_EXPAND_WIDGET);
    }
    auto* footerRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    footerRow->get_style_context()->add_class("carrimo-footer");
    footer_->set_halign(Gtk::ALIGN_CENTER);
    footerRow->pack_start(*footer_, Gtk::PACK_EXPAND_WIDGET);
    column->pack_start(*footerRow, Gtk::PACK_SHRINK);
    // A screen without the bar (the new request): only its own back and the platform back leave it.
    if (!wide_ && !screenEntry(std::clamp(index_, 0, kLastScreen))->hidesBar)
        column->pack_start(*Gtk::make_managed<MobileNav>(index_, openAction, language), Gtk::PACK_SHRINK);
    // The frame asks for little width in either layout, so a window narrower
    // than the wide layout's minimum can still be made and turn compact.
    auto holder = std::make_unique<Gtk::ScrolledWindow>();
    // With horizontal scrolling allowed, the content's minimum width is not passed on to the
    // window. Vertically there is none, so the height is still requested in full.
    holder->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
    holder->set_shadow_type(Gtk::SHADOW_NONE);
    // Ownership goes from the unique_ptr to the container, which frees the column together with
    // the managed widgets in it.
    holder->add(*Gtk::manage(column.release()));
    // Kept so that the next rebuild can take this layout out of frame_ and retire it.
    chrome_ = std::move(holder);
    frame_->pack_start(*chrome_, Gtk::PACK_EXPAND_WIDGET);
    // Leaves the alerts bar and its count as they are, since both are excluded from show_all().
    frame_->show_all();
}

}  // namespace carrimo
