/*
 * Shows the settings page and carries its edits into the stored configuration. The constructor
 * draws the page at once from initial values; load() then fills state_ from the store and draws it
 * again. Controls write to state_ as they change. Language and palette picks are also stored
 * immediately, through a chain of writes, while the other settings wait for save(), which lets the
 * chain finish, writes the whole configuration, announces it and closes the page. A rebuild
 * discards the old controls, so whatever must survive it has to be in state_ first.
 */
#include "screens/frame/settings_page.h"

#include "services/alerts_rules.h"
#include "texts/alert_texts.h"

#include <exception>

#include "app/errors.h"
#include "app/platform.h"
#include "screens/entity_profile_page.h"
#include "screens/kit/identity.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "texts/client_texts.h"
#include "texts/entity_profile_texts.h"
#include "texts/languages.h"
#include "texts/request_texts.h"
#include "texts/settings_texts.h"
#include "texts/theme_texts.h"

namespace carrimo {

namespace {

Gtk::Image& icon(const std::string& name, std::string_view colour) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    setIcon(*image, name, Gtk::ICON_SIZE_LARGE_TOOLBAR);
    tintIcon(*image, colour);
    return *image;
}

// Language (and palette) writes run one after another, in the order of the picks.
Task<void> writeAfter(Task<void> previous, std::string key, std::string value) {
    // Waiting for the previous task keeps the store in pick order: after "light" and then "dark",
    // the second write starts only once the first has ended, so "dark" is what remains.
    try {
        co_await previous;
    } catch (const ServiceError&) {
        // An earlier failed write does not stop the later pick.
    } catch (...) {
        programFault("language write");
    }
    auto& store = platform().preferences;
    if (!store) co_return;
    // A failure here is not caught: it reaches whoever awaits this task, either the next write in
    // the chain or save().
    co_await store->setString(key, value);
}

}  // namespace

// Returns a reference to one shared function, so assigning to it changes the profile page for
// every Settings. An empty function makes openProfile() do nothing.
std::function<std::unique_ptr<Gtk::Widget>(Session)>& Settings::profilePageFactory() {
    static std::function<std::unique_ptr<Gtk::Widget>(Session)> factory = [](Session session) {
        return std::unique_ptr<Gtk::Widget>(std::make_unique<EntityProfilePage>(std::move(session)));
    };
    return factory;
}

// pendingWrite_ starts as a finished task so that the first pick and save() have something to
// await.
Settings::Settings(SettingsInputs inputs) : inputs_(std::move(inputs)), pendingWrite_(completedTask()) {
    // Without a language from the caller the page starts in pt-PT, until load() brings the stored
    // one.
    state_.language = localeOf(inputs_.lingua.value_or("pt-PT")).tag();
    topBar().setBack({}, [this] {
        if (auto* stack = PageStack::of(*this)) stack->pop();
    }, "settings-back");
    // Must be set before rebuild(), which names this button in the current language.
    backButton_ = &topBar().backButton();
    saveButton_.set_relief(Gtk::RELIEF_NONE);
    saveButton_.get_style_context()->add_class("carrimo-text");
    setIdentity(saveButton_, "settings-save");
    saveButton_.signal_clicked().connect([this] { detach(save()); });
    topBar().addTrailing(saveButton_);
    rebuild();
    detach(load(liveness_.token()));
}

// Ends the tokens held by load() and save(), so that a coroutine resuming later leaves the members
// alone.
Settings::~Settings() { liveness_.end(); }

Task<void> Settings::load(LiveToken alive) {
    Config config;
    try {
        config = co_await Config::load();
    } catch (const ServiceError&) {
        co_return;  // switches stay as they are; saving loads again
    } catch (...) {
        programFault("settings");
        co_return;
    }
    // The page may have gone during the wait, so this test has to come before the first use of a
    // member.
    if (!alive) co_return;
    state_.loaded = config;
    // The stored language counts only if the caller gave none and the user has not already picked
    // one while the load was running.
    if (!inputs_.lingua && !state_.languageChanged) state_.language = localeOf(config.lang).tag();
    state_.biometric = config.biometric;
    state_.biometricAutomatic = config.biometricAutomatic;
    state_.updates = config.updates;
    state_.alerts = config.alerts;
    state_.alertsNotify = config.alertsNotify;
    state_.alertsKinds = config.alertsKinds;
    state_.alertsMinutes = alertMinutes(config.alertsMinutes);
    state_.alertsForget = config.alertsForget;
    // Converted to a choice and back, so state_.theme holds one of the theme's own keys rather
    // than the raw stored text.
    state_.theme = std::string(theme::choiceKey(theme::choiceFrom(config.theme)));
    rebuild();
}

// Applies the palette at once and queues the write behind earlier picks. No rebuild is needed, as
// the page's words depend on the language alone.
void Settings::changeTheme(std::string choice) {
    state_.theme = choice;
    theme::follow(theme::choiceFrom(choice));
    pendingWrite_ = writeAfter(pendingWrite_, "theme", std::move(choice));
}

// languageChanged is set so that a load still under way does not undo the pick. The callback is
// copied out of inputs_ before it is called, because the call may destroy this page together with
// the stored function.
void Settings::changeLanguage(std::string tag) {
    state_.language = tag;
    state_.languageChanged = true;
    pendingWrite_ = writeAfter(pendingWrite_, "lang", tag);
    rebuild();
    // Last: the root or the frame may rebuild everything around this page.
    if (auto onLanguage = inputs_.onLanguage) onLanguage(std::move(tag));
}

Task<void> Settings::save() {
    // Everything the save needs is taken now: the page may go while it waits.
    LiveToken alive = liveness_.token();
    Task<void> pending = pendingWrite_;
    // A snapshot: a switch moved after this point is not part of this save.
    State state = state_;
    // Keeps a second click from starting another save while this one waits.
    saveButton_.set_sensitive(false);
    try {
        try {
            // The queued writes end first; otherwise an older pick could land after the full
            // configuration written below.
            co_await pending;
        } catch (const ServiceError&) {
            // A failed language write does not block saving the switches.
        } catch (...) {
            programFault("language write");
        }
        // No co_await inside a conditional expression: GCC 12 mis-destroys its temporaries.
        Config next;
        // The loaded configuration is the base, so that fields this page does not edit are written
        // back unchanged. If the first load failed, it is tried again here; a second service
        // failure goes to the outer handler before anything is written.
        if (state.loaded)
            next = *state.loaded;
        else
            next = co_await Config::load();
        // desc, server and https stay as loaded.
        next.lang = state.language;
        next.biometric = state.biometric;
        // Automatic start is stored only together with biometric sign-in: biometric off and
        // automatic on is saved as off for both.
        next.biometricAutomatic = state.biometric && state.biometricAutomatic;
        next.updates = state.updates;
        next.alerts = state.alerts;
        next.alertsNotify = state.alertsNotify;
        next.alertsKinds = state.alertsKinds;
        next.alertsMinutes = alertMinutes(state.alertsMinutes);
        next.alertsForget = state.alertsForget;
        next.theme = state.theme;
        co_await Config::save(next);
        // Emitted only after the write succeeded, and before the liveness test, so listeners hear
        // of the save even if the page has closed meanwhile.
        signalSaved().emit(next);
    } catch (const ServiceError&) {
        if (alive) saveButton_.set_sensitive(true);
        co_return;  // the page stays open
    } catch (...) {
        programFault("settings save");
        if (alive) saveButton_.set_sensitive(true);
        co_return;
    }
    if (!alive) co_return;
    // Restored before the pop, since the page may not outlive it.
    saveButton_.set_sensitive(true);
    if (auto* stack = PageStack::of(*this)) stack->pop();
}

void Settings::openProfile() {
    auto& factory = profilePageFactory();
    if (!factory || !inputs_.session) return;
    // The profile page gets its own copy of the session, carrying the language now shown here;
    // inputs_.session keeps its value.
    Session copy = *inputs_.session;
    copy.set("Lingua", languageCode(state_.language));
    if (auto* stack = PageStack::of(*this)) stack->push(factory(std::move(copy)));
}

Gtk::Switch& Settings::switchRow(Gtk::Box& into, const std::string& iconName, const std::string& title,
                                 const std::string& subtitle, bool value, const std::string& key,
                                 std::function<void(bool)> onChange) {
    auto* row = Gtk::make_managed<SwitchRow>(iconName);
    row->setTexts(title, subtitle);
    Gtk::Switch& toggle = row->toggle();
    // Set before the handler is connected, so that building a row does not count as a change by
    // the user.
    toggle.set_active(value);
    setIdentity(toggle, key);
    // Follows the property rather than clicks, so onChange also runs when code flips the switch;
    // the biometric row in rebuild() relies on this.
    toggle.property_active().signal_changed().connect(
        [&toggle, onChange = std::move(onChange)] { onChange(toggle.get_active()); });
    into.pack_start(*row, Gtk::PACK_SHRINK);
    row->show_all();
    return toggle;
}

// One signal shared by all Settings pages, so a listener can connect without having a page and
// stays connected when one closes.
sigc::signal<void(const Config&)>& Settings::signalSaved() {
    static sigc::signal<void(const Config&)> saved;
    return saved;
}

void Settings::addAlerts(Gtk::Box& column) {
    const AlertTexts texts(state_.language);
    auto* card = Gtk::make_managed<Card>();
    setIdentity(*card, "settings-alerts-card");
    // Holds everything that depends on the alerts switch. Turning alerts off greys the box out but
    // leaves the chosen values in state_, so they return when it is turned on again.
    auto* details = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    switchRow(*card, "preferences-system-notifications-symbolic", texts["settings"], texts["enabled"], state_.alerts,
              "settings-alerts", [this, details](bool on) {
                  state_.alerts = on;
                  details->set_sensitive(on);
              });
    switchRow(*details, "computer-symbolic", texts["notify"], {}, state_.alertsNotify, "settings-alerts-notify",
              [this](bool on) { state_.alertsNotify = on; });
    // The interval, in minutes: a number field named by its label.
    auto* interval = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* intervalLabel = Gtk::make_managed<Gtk::Label>(texts["interval"]);
    intervalLabel->set_xalign(0);
    intervalLabel->set_line_wrap(true);
    // Starts at the current interval and moves by 1 minute per step and 5 per page, without
    // decimals.
    auto* minutes = Gtk::make_managed<Gtk::SpinButton>(
        Gtk::Adjustment::create(state_.alertsMinutes, kMinAlertMinutes, kMaxAlertMinutes, 1, 5), 1, 0);
    minutes->set_numeric(true);
    setIdentity(*minutes, "settings-alerts-interval");
    labelField(*intervalLabel, *minutes);
    minutes->signal_value_changed().connect(
        [this, minutes] { state_.alertsMinutes = alertMinutes(minutes->get_value_as_int()); });
    interval->pack_start(*intervalLabel, Gtk::PACK_EXPAND_WIDGET);
    interval->pack_start(*minutes, Gtk::PACK_SHRINK);
    details->pack_start(*interval, Gtk::PACK_SHRINK);
    // Which kinds are told.
    auto* kindsLabel = Gtk::make_managed<Gtk::Label>(texts["kinds"]);
    kindsLabel->set_xalign(0);
    kindsLabel->set_line_wrap(true);
    details->pack_start(*kindsLabel, Gtk::PACK_SHRINK);
    const AlertKindSet kinds = alertKindsFrom(state_.alertsKinds);
    // Indexed by the numeric value of the kind, so the order here must match the enum, and a new
    // kind needs its heading at the same position.
    const AlertTexts::Key headings[] = {"kindDelivered", "kindStatus", "kindAppeared",
                                        "kindLeft",      "kindInvoice", "kindProof"};
    for (auto kind : kAlertKinds) {
        const auto i = static_cast<std::size_t>(kind);
        auto* check = Gtk::make_managed<Gtk::CheckButton>(texts[headings[i]]);
        check->set_active(kinds[i]);
        setIdentity(*check, "settings-alerts-kind-" + std::string(alertKindName(kind)));
        check->signal_toggled().connect([this, check, i] {
            // Parsed afresh on each toggle instead of reusing the set read above: after two boxes
            // are changed in turn, the old set would undo the first change.
            AlertKindSet now = alertKindsFrom(state_.alertsKinds);
            now[i] = check->get_active();
            state_.alertsKinds = alertKindsText(now);
        });
        details->pack_start(*check, Gtk::PACK_SHRINK);
    }
    // The switch's handler runs only on a change, so the initial state is applied here.
    details->set_sensitive(state_.alerts);
    card->pack_start(*details, Gtk::PACK_SHRINK);
    // Whatever the switch above: what earlier rounds knew may still be on this computer.
    switchRow(*card, "user-trash-symbolic", texts["forget"], texts["forgetDetail"], state_.alertsForget,
              "settings-alerts-forget", [this](bool on) { state_.alertsForget = on; });
    column.pack_start(*card, Gtk::PACK_SHRINK);
}

// Builds a complete new body from state_ and swaps it in at the end. The top bar and its buttons
// stay and only get new words. It runs at construction, after a load and after a language change.
void Settings::rebuild() {
    const std::string lingua = state_.language;
    ClientSettingsTexts texts(lingua);
    topBar().setTitle(ClientTexts(lingua)["settings"]);
    nameIconButton(*backButton_, RequestTexts(lingua)["back"]);
    saveButton_.set_label(texts.save());

    auto scroller = std::make_unique<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* clamp = Gtk::make_managed<MaxWidth>(640);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->set_margin_start(16);
    column->set_margin_end(16);
    column->set_margin_top(16);
    column->set_margin_bottom(16);
    clamp->add(*column);
    scroller->add(*clamp);

    // Profile entry: only with a session.
    if (inputs_.session) {
        auto* entry = Gtk::make_managed<CardButton>([this] { openProfile(); });
        setIdentity(*entry, "settings-profile");
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        row->pack_start(icon("x-office-address-book-symbolic", theme::BrandNavy), Gtk::PACK_SHRINK);
        auto* title = Gtk::make_managed<Gtk::Label>(EntityProfileTexts(lingua)["title"]);
        title->set_xalign(0);
        title->set_line_wrap(true);  // long in some languages: wraps rather than widening the window
        styleLabel(*title, theme::BrandNavy, 15, Pango::WEIGHT_SEMIBOLD);
        row->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
        row->pack_start(icon("go-next-symbolic", theme::MutedText), Gtk::PACK_SHRINK);
        entry->box().pack_start(*row, Gtk::PACK_SHRINK);
        column->pack_start(*entry, Gtk::PACK_SHRINK);
    }

    // Language.
    auto* language = Gtk::make_managed<LabelledChoice>("web-browser-symbolic");
    language->setLabel(texts.languageHeading());
    Gtk::ComboBoxText& choice = language->choice();
    for (const auto& offered : offeredLanguages())
        choice.append(std::string(offered.tag), std::string(offered.name));
    choice.set_active_id(lingua);  // a tag outside the list leaves it without a selection
    // Keyed by the current tag: a new field for every language.
    setIdentity(choice, lingua);
    // Connected after the selection is set, so that filling the list does not start a language
    // change.
    choice.signal_changed().connect([this, &choice] {
        auto tag = std::string(choice.get_active_id());
        // No selection gives an empty tag. Picking the current language again is ignored too,
        // which avoids a needless write and rebuild.
        if (!tag.empty() && tag != state_.language) changeLanguage(tag);
    });
    column->pack_start(*language, Gtk::PACK_SHRINK);

    // The palette: the desktop's, light or dark.
    ThemeTexts themeTexts(lingua);
    auto* palette = Gtk::make_managed<LabelledChoice>("weather-clear-night-symbolic");
    palette->setLabel(themeTexts[0]);
    Gtk::ComboBoxText& paletteChoice = palette->choice();
    paletteChoice.append("system", themeTexts[1]);
    paletteChoice.append("light", themeTexts[2]);
    paletteChoice.append("dark", themeTexts[3]);
    paletteChoice.set_active_id(state_.theme);
    setIdentity(paletteChoice, "settings-theme");
    paletteChoice.signal_changed().connect([this, &paletteChoice] {
        auto choice = std::string(paletteChoice.get_active_id());
        // As with the language, only a real change of palette is applied and stored.
        if (!choice.empty() && choice != state_.theme) changeTheme(choice);
    });
    column->pack_start(*palette, Gtk::PACK_SHRINK);

    // Biometric sign-in and its automatic start.
    auto* biometricCard = Gtk::make_managed<Card>();
    // Made before the biometric row, although it is shown below it, because that row's handler
    // needs this switch.
    auto& automatic = switchRow(*biometricCard, "system-switch-user-symbolic", texts.automaticTitle(),
                                texts.automaticSubtitle(), state_.biometricAutomatic,
                                "settings-biometric-automatic", [this](bool on) { state_.biometricAutomatic = on; });
    // Takes the switch's direct parent as its row; the reordering below works only if that parent
    // is the card's own child.
    auto* automaticRow = automatic.get_parent();
    switchRow(*biometricCard, "auth-fingerprint-symbolic", texts.biometricTitle(), texts.biometricSubtitle(),
              state_.biometric, "settings-biometric",
              [this, automaticSwitch = &automatic, automaticRow](bool on) {
                  // Turning this off with automatic start on also flips the other switch, whose
                  // own handler then clears state_.biometricAutomatic.
                  state_.biometric = on;
                  // Off also turns the automatic start off; it shows only while on.
                  if (!on) automaticSwitch->set_active(false);
                  automaticRow->set_visible(on);
              });
    // Moves the row from position 0 to 1, beneath the biometric row.
    biometricCard->reorder_child(*automaticRow, 1);
    // Keeps a show_all() on a surrounding container from revealing the row while biometric sign-in
    // is off. Its contents were already shown by switchRow(), so set_visible() alone is enough
    // later.
    automaticRow->set_no_show_all(true);
    column->pack_start(*biometricCard, Gtk::PACK_SHRINK);

    // Updates.
    auto* updatesCard = Gtk::make_managed<Card>();
    switchRow(*updatesCard, "folder-download-symbolic", texts.updatesTitle(), texts.updatesSubtitle(),
              state_.updates, "settings-updates",
              [this](bool on) { state_.updates = on; });
    column->pack_start(*updatesCard, Gtk::PACK_SHRINK);

    // Alerts: only signed in, where the rounds run.
    if (inputs_.session) addAlerts(*column);

    setBody(std::move(scroller));
    // Sets the first visibility from state_, since the biometric handler has not run for this new
    // body.
    automaticRow->set_visible(state_.biometric);
}

}  // namespace carrimo
