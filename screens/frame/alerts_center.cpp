/*
 * Turns the changes a background watcher finds into a bell with a count, a list page and a desktop
 * notification. Settings drive it: the load at construction and later saves both end in apply(),
 * which starts or stops the watcher and shows or hides the bar. A round's changes refresh the bell
 * and the open list first and are then notified. The list keeps no copy of the changes but reads
 * the watcher's unseen ones through the center at each refresh. Neither side relies on the other
 * outliving it, so a liveness token is checked before later calls across.
 */
#include "screens/frame/alerts_center.h"

#include "screens/frame/settings_page.h"

#include "app/errors.h"
#include "screens/kit/cards.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/identity.h"
#include "screens/kit/label_style.h"
#include "screens/kit/max_width.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/states.h"
#include "screens/kit/theme.h"
#include "screens/transport_detail_page.h"
#include "texts/alert_texts.h"
#include "texts/client_texts.h"
#include "texts/request_texts.h"
#include "texts/status_texts.h"

namespace carrimo {

namespace {

// Not owned. The center built last is the shown one; a click on a notification finds it here.
AlertsCenter* shownCenter = nullptr;

// Proof leaves the switch to share the final return, so the function returns a key for a value
// outside the enum too. With no default case, compilers can warn about a kind added later.
AlertTexts::Key headingKey(AlertKind kind) {
    switch (kind) {
        case AlertKind::Delivered: return "kindDelivered";
        case AlertKind::Status: return "kindStatus";
        case AlertKind::Appeared: return "kindAppeared";
        case AlertKind::Left: return "kindLeft";
        case AlertKind::Invoice: return "kindInvoice";
        case AlertKind::Proof: break;
    }
    return "kindProof";
}

// A kept status in the session language: the vocabulary's label, or the text as kept.
std::string statusText(const std::string& status, const std::string& lingua) {
    const auto& label = StatusTexts(lingua).lookup(status);
    return label.empty() ? status : label;
}

// "Frete #4711", and for a change of status "Em curso → Finalizado".
std::string itemText(const AlertChange& change, const std::string& lingua) {
    std::string text = ClientTexts(lingua)["transport"] + " #" + change.agenda;
    const bool status = change.kind == AlertKind::Delivered || change.kind == AlertKind::Status;
    // Delivered or Status without a kept "from" skips both branches, so the text stays "Frete
    // #4711" rather than showing an arrow with nothing before it.
    if (status && !change.from.empty())
        text += " — " + statusText(change.from, lingua) + " → " + statusText(change.to, lingua);
    else if (change.kind == AlertKind::Appeared && !change.to.empty())
        text += " — " + statusText(change.to, lingua);
    return text;
}

}  // namespace

// parts_ is declared before lingua_ and watcher_, so both can be initialised from it. The
// parameter itself is already moved from by then.
AlertsCenter::AlertsCenter(Parts parts)
    : parts_(std::move(parts)), lingua_(sessionLingua(parts_.session)),
      watcher_({.session = parts_.session, .address = parts_.address, .stateFolder = parts_.stateFolder}) {
    shownCenter = this;
    setIdentity(bell_, "alerts-bell");
    bell_.set_relief(Gtk::RELIEF_NONE);
    bell_.get_style_context()->add_class("carrimo-alerts-bell");
    setIcon(bellIcon_, "preferences-system-notifications-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    tintIcon(bellIcon_, theme::BrandNavy);
    styleLabel(count_, theme::BrandNavy, 14, Pango::WEIGHT_BOLD);
    // Keeps a show_all() on the frame from revealing a count of 0; refresh() alone decides whether
    // it shows.
    count_.set_no_show_all(true);
    bellBox_.pack_start(bellIcon_, Gtk::PACK_SHRINK);
    bellBox_.pack_start(count_, Gtk::PACK_SHRINK);
    bell_.add(bellBox_);
    bell_.signal_clicked().connect([this] { openList(); });
    bar_.set_margin_start(8);
    bar_.set_margin_end(8);
    bar_.pack_end(bell_, Gtk::PACK_SHRINK);
    // Must run before no_show_all is set on the bar, since show_all() skips a widget with that
    // flag and the bell would stay hidden inside it.
    bar_.show_all();
    bar_.set_no_show_all(true);  // shown while alerts are on, whatever the frame shows
    // The bell and the page read the whole unseen list again, while the notification tells only
    // this round's changes.
    watcher_.onChanges = [this](const std::vector<AlertChange>& fresh) {
        refresh();
        if (pageRefresh_) pageRefresh_();
        notify(fresh);
    };
    refresh();
    saved_ = Settings::signalSaved().connect([this](const Config& config) { apply(config); });
    // Nobody waits for this task, so it carries a token that tells it whether the center still
    // exists when the load returns.
    detach(loadSettings(alive_.token()));
}

AlertsCenter::~AlertsCenter() {
    // The slot holds a bare this, so a save after destruction would call into a dead object.
    saved_.disconnect();
    // A new center may be built before the old one is destroyed; the pointer then belongs to the
    // new one and stays.
    if (shownCenter == this) shownCenter = nullptr;
}

AlertsCenter* AlertsCenter::current() { return shownCenter; }

std::chrono::milliseconds& AlertsCenter::firstRoundDelay() {
    // Handed out by reference, so assigning to the result changes the delay for later first
    // starts.
    static std::chrono::milliseconds delay = std::chrono::seconds(10);
    return delay;
}

Task<void> AlertsCenter::loadSettings(LiveToken alive) {
    Config config;
    try {
        config = co_await Config::load();
    } catch (const ServiceError&) {
        // Without stored settings the defaults hold.
    }
    // The center may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!alive) co_return;
    apply(config);
}

void AlertsCenter::apply(const Config& config) {
    settings_ = config;
    // Set ahead of start(), so that the rounds begin with the chosen kinds.
    watcher_.setKinds(alertKindsFrom(config.alertsKinds));
    // Settings saved while rounds run restart them at once; a first start waits.
    const bool first = !watcher_.started();
    if (config.alerts)
        watcher_.start(config.alertsMinutes, first ? firstRoundDelay() : std::chrono::milliseconds(0));
    else
        watcher_.stop();
    bar_.set_visible(config.alerts);
}

void AlertsCenter::signingOut() {
    // Goes by the settings applied last; until the stored ones are loaded these are Config's
    // defaults.
    if (settings_.alertsForget) watcher_.forget();
}

void AlertsCenter::setLingua(std::string lingua) {
    lingua_ = std::move(lingua);
    refresh();
}

void AlertsCenter::refresh() {
    const AlertTexts texts(lingua_);
    const auto n = watcher_.unseen().size();
    count_.set_text(std::to_string(n));
    count_.set_visible(n > 0);
    // Both branches are turned into a Glib::ustring so that the conditional has one type.
    nameIconButton(bell_, n > 0 ? Glib::ustring(texts.counted("bellCount", n)) : Glib::ustring(texts["bell"]));
}

void AlertsCenter::notify(const std::vector<AlertChange>& fresh) {
    // Also guards fresh.front() further down, which needs at least one change.
    if (fresh.empty() || !settings_.alertsNotify) return;
    auto app = Gio::Application::get_default();
    if (!app || !app->is_registered()) return;
    // The action lives on the application, across sign-ins: it finds the shown frame's center.
    if (!app->lookup_action(kOpenAction))
        app->add_action_with_parameter(kOpenAction, Glib::VARIANT_TYPE_STRING, [](const Glib::VariantBase& target) {
            // The action is declared with a string parameter, which is the type this cast expects.
            const auto agenda = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(target).get();
            // After sign-out there may be no center, and the click then does nothing.
            if (auto* center = current()) center->openFromNotification(agenda);
        });
    // Keeps the number only if the whole round is about one transport: 4711, 4711 gives "4711",
    // while 4711, 4712, 4711 gives "", because once cleared it is never filled again.
    std::string agenda = fresh.front().agenda;
    for (const auto& c : fresh)
        if (c.agenda != agenda) agenda.clear();
    const AlertTexts texts(lingua_);
    auto notification = Gio::Notification::create(texts["title"]);
    notification->set_body(alertSummary(fresh, lingua_));
    // The "app." prefix names the application's action group; the action itself is registered
    // without it.
    notification->set_default_action_variant(std::string("app.") + kOpenAction,
                                             Glib::Variant<Glib::ustring>::create(agenda));
    // The same id: a notification still shown is replaced, never stacked.
    app->send_notification(kNotificationId, notification);
}

void AlertsCenter::openFromNotification(const std::string& agenda) {
    // For a widget outside any window get_toplevel() returns just its topmost ancestor, hence both
    // checks.
    if (auto* window = dynamic_cast<Gtk::Window*>(bar_.get_toplevel()); window && window->get_is_toplevel())
        window->present();
    if (agenda.empty()) {
        openList();
        return;
    }
    // A copy, since parts_ keeps the session as signed in and the language may have changed since.
    Session session = parts_.session;
    session.set("Lingua", lingua_);
    openTransportDetail(bell_, std::move(session), agenda);
}

void AlertsCenter::markSeen() {
    // First the watcher, then its readers: the bell and the page would otherwise show the old
    // list.
    watcher_.markSeen();
    refresh();
    if (pageRefresh_) pageRefresh_();
}

void AlertsCenter::openList() {
    auto page = std::make_unique<AlertsPage>(*this, alive_.token());
    auto* shown = page.get();
    // The raw pointer is used only while the page's token holds. The callback can outlive the
    // page, and opening another list replaces it.
    pageRefresh_ = [shown, pageAlive = shown->alive()] {
        if (pageAlive) shown->refresh();
    };
    // Without a push the page is destroyed on return, and its token ends with it.
    if (parts_.push) parts_.push(std::move(page));
}

AlertsPage::AlertsPage(AlertsCenter& center, LiveToken centerAlive)
    : center_(center), centerAlive_(std::move(centerAlive)) {
    setIdentity(*this, "alerts-list");
    topBar().setBack(RequestTexts(center_.lingua())["back"], [this] {
        if (auto* stack = PageStack::of(*this)) stack->pop();
    }, "alerts-back");
    setIdentity(seen_, "alerts-seen");
    seen_.signal_clicked().connect([this] {
        // The center answers by calling refresh() on the page opened last, which empties this
        // list.
        if (centerAlive_) center_.markSeen();
    });
    topBar().addTrailing(seen_);
    refresh();
}

AlertsPage::~AlertsPage() = default;

void AlertsPage::refresh() {
    // center_ is a plain reference and must not be used once the center is gone.
    if (!centerAlive_) return;
    const std::string lingua = center_.lingua();
    const AlertTexts texts(lingua);
    topBar().setTitle(texts["title"]);
    seen_.set_label(texts["seen"]);
    const auto groups = groupedChanges(center_.watcher().unseen());
    seen_.set_sensitive(!groups.empty());
    if (groups.empty()) {
        setBody(std::make_unique<EmptyState>(texts["empty"]));
        show_all();
        return;
    }
    auto scroller = std::make_unique<Gtk::ScrolledWindow>();
    // No horizontal scrolling, so long texts wrap to the width instead of widening the page.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* clamp = Gtk::make_managed<MaxWidth>(720);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->set_margin_start(16);
    column->set_margin_end(16);
    column->set_margin_top(16);
    column->set_margin_bottom(16);
    for (const auto& group : groups) {
        auto* card = Gtk::make_managed<Card>(4);
        auto* heading = Gtk::make_managed<Gtk::Label>(texts[headingKey(group.kind)]);
        heading->set_xalign(0);
        heading->set_line_wrap(true);
        styleLabel(*heading, theme::BrandNavy, 16, Pango::WEIGHT_BOLD);
        card->pack_start(*heading, Gtk::PACK_SHRINK);
        for (const auto& change : group.changes) {
            auto* item = Gtk::make_managed<Gtk::Button>();
            item->set_relief(Gtk::RELIEF_NONE);
            setIdentity(*item, "alerts-item-" + change.agenda);
            auto* label = Gtk::make_managed<Gtk::Label>(itemText(change, lingua));
            label->set_xalign(0);
            label->set_line_wrap(true);
            label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
            item->add(*label);
            // Copied because the groups are local to this call and gone by the time of a click.
            const std::string agenda = change.agenda;
            item->signal_clicked().connect([this, item, agenda] {
                if (!centerAlive_) return;
                Session session = center_.watcher().session();
                session.set("Lingua", center_.lingua());
                openTransportDetail(*item, std::move(session), agenda);
            });
            card->pack_start(*item, Gtk::PACK_SHRINK);
        }
        column->pack_start(*card, Gtk::PACK_SHRINK);
    }
    clamp->add(*column);
    scroller->add(*clamp);
    setBody(std::move(scroller));
    show_all();
}

}  // namespace carrimo
