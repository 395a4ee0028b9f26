/*
 * Shows an entity's addresses and contacts as a form and sends the user's changes to the service
 * as a proposal. Everything drawn comes from state_: a load fills it, buildProfile() makes the
 * widgets from it, typing writes back into its texts, and update() brings visibility, sensitivity
 * and messages in line with it. Cards are built in batches from an idle handler, so a field may
 * exist in state_ before it has an entry on the page. Loading and sending are detached coroutines
 * that check that the page is still alive after each wait.
 */
#include "screens/entity_profile_page.h"

#include <atk/atk.h>

#include <exception>

#include "app/errors.h"
#include "screens/kit/identity.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/scroller.h"
#include "screens/kit/max_width.h"
#include "screens/kit/theme.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "screens/kit/states.h"
#include "services/soap_client.h"
#include "texts/entity_profile_texts.h"
#include "texts/finance_texts.h"
#include "texts/request_texts.h"

namespace carrimo {

namespace {

// At most `max` characters of the text; a loaded value may be of any length.
std::string clipped(const std::string& text, std::size_t max, bool mark) {
    // The text must be valid UTF-8, since the walk steps by whole characters. With max 3, "São
    // Paulo" is cut after "São", which is four bytes, and the mark is added if asked for.
    if (text.size() <= max) return text;  // bytes bound characters from above
    const char* p = text.c_str();
    for (std::size_t n = 0; n < max && *p; ++n) p = g_utf8_next_char(p);
    // The byte count exceeded the limit but the characters did not: "ção" has five bytes and three
    // characters, so with max 3 it comes back whole and unmarked.
    if (!*p) return text;
    return std::string(text.c_str(), p) + (mark ? "…" : "");
}

// Lines may also break inside a word, so a long value without spaces wraps instead of widening the
// page.
Gtk::Label& textLabel(const Glib::ustring& text, const std::string& key) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    if (!key.empty()) setIdentity(*label, key);
    return *label;
}

}  // namespace

// Builds the fixed frame once; the part that depends on the profile is section_, which
// buildProfile() adds below the message. The buttons and the explanation start without words and
// get them from applyTexts().
EntityProfilePage::EntityProfilePage(Session session) : ScreenBase(std::move(session)) {
    setIdentity(*this, "profile");
    backButton_ = &topBar().setBack(
        "",
        [this] {
            // The stack is looked up at the click, as the page is not yet placed in one while it
            // is being constructed.
            if (auto* stack = PageStack::of(*this)) stack->pop();
        },
        "profile-back");
    refreshButton_ = &topBar().addAction("view-refresh-symbolic", "", [this] { load(); }, "profile-refresh");

    auto body = std::make_unique<Gtk::Stack>();
    // A plain pointer is kept because setBody() takes over the ownership below.
    body_ = body.get();
    auto* progress = Gtk::make_managed<ProgressState>();
    setIdentity(*progress, "profile-progress");
    body_->add(*progress, "progress");

    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* clamp = Gtk::make_managed<MaxWidth>(720);
    column_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column_->set_margin_start(16);
    column_->set_margin_end(16);
    column_->set_margin_top(16);
    column_->set_margin_bottom(24);
    explain_ = &textLabel("", "profile-explain");
    explain_->get_style_context()->add_class("carrimo-muted");
    explain_->get_style_context()->add_class("carrimo-on-white");
    column_->pack_start(*explain_, Gtk::PACK_SHRINK);
    message_ = &textLabel("", "profile-message");
    styleLabel(*message_, theme::ErrorText, 14, Pango::WEIGHT_SEMIBOLD);
    // Kept out of show_all(), so the empty message stays hidden until update() has one to show.
    message_->set_no_show_all(true);
    column_->pack_start(*message_, Gtk::PACK_SHRINK);
    clamp->add(*column_);
    scroller->add(*clamp);
    setIdentity(*scroller, "profile-form");
    body_->add(*scroller, "form");
    body_->show_all();
    setBody(std::move(body));

    // Both calls need the widgets above: applyTexts() names the buttons, and load() reaches
    // update(), which switches the body and sets the message.
    applyTexts();
    load();
}

EntityProfilePage::~EntityProfilePage() {
    // The idle handler captures this and must not run once the page is going away.
    builder_.disconnect();
    // Cancelled exchanges resume at once: they must find the page gone.
    endLiveness();
    if (service_) service_->dispose();
}

// Created on the first call and reused after that, so the destructor has something to dispose of
// only if a call was made.
EntityProfileService& EntityProfilePage::service() {
    if (!service_) service_ = EntityProfileService::factory(session());
    return *service_;
}

// The section is rebuilt for its words. Its entries are filled from state_.texts, so what the user
// has typed survives. The closing update() is needed because buildProfile() leaves widgets visible
// that should be hidden.
void EntityProfilePage::sessionChanged(bool) {
    applyTexts();
    if (state_.profile) buildProfile();
    update();
}

// Covers only the fixed parts. The words inside the section come from buildProfile(), and the
// current message is looked up again by update().
void EntityProfilePage::applyTexts() {
    EntityProfileTexts texts(lingua());
    topBar().setTitle(texts["title"]);
    nameIconButton(*backButton_, RequestTexts(lingua())["back"]);
    explain_->set_text(texts["explain"]);
    nameRefresh();
}

// ---------------------------------------------------------------- load and send

void EntityProfilePage::load() { detach(loading()); }

Task<void> EntityProfilePage::loading() {
    LiveToken alive = this->alive();
    // Each load takes a new ticket, so when two overlap the older one finds its ticket stale and
    // leaves the state, including busy, to the newer.
    auto ticket = loads_.next();
    state_.busy = true;
    state_.message.reset();
    update();
    // Stays empty on any failure, which is what the branch below tests.
    std::optional<EntityProfile> loaded;
    try {
        loaded = co_await service().load();
    } catch (const ServiceError&) {
        // Whatever failed, the page reports that the details could not be loaded.
    } catch (...) {
        programFault("profile load");
    }
    if (!alive || !ticket.current()) co_return;
    if (loaded) {
        // The texts are taken before the profile is moved from. They replace whatever was typed,
        // so a successful reload discards unsent edits.
        state_.texts = initialFieldTexts(*loaded);
        state_.profile = std::move(loaded);
        state_.blocked = false;
        // Cleared before the rebuild, because input() shows errors at once on the new fields while
        // this is set.
        validated_ = false;
        buildProfile();
    } else {
        // A profile loaded earlier stays in state_ with its texts; only the message and the
        // blocked flag change. The message is a text key, not the words.
        state_.message = "loadError";
        state_.blocked = true;
    }
    // buildProfile() has already called update() with busy still set, so the update after this
    // line is the one that shows the page as idle.
    state_.busy = false;
    update();
}

// Without a profile an empty one is compared with no texts, so callers need not check first.
ProfileProposal EntityProfilePage::proposal() const {
    if (!state_.profile) return profileProposal(EntityProfile{}, {});
    return profileProposal(*state_.profile, state_.texts);
}

// An unknown key and a blank field both give an empty string.
std::string EntityProfilePage::value(const std::string& key) const {
    auto it = state_.texts.find(key);
    return it == state_.texts.end() ? std::string() : trimmed(it->second);
}

void EntityProfilePage::send() {
    if (!editable()) return;
    // From the first attempt on, errors follow the typing: the change handler and input() both
    // look at this flag.
    validated_ = true;
    bool invalid = false;
    // Marks the fields that have entries; the loops below decide whether sending may go on, from
    // the texts alone.
    for (auto& view : fields_) showError(view);
    // Fields not built yet are checked from their texts.
    for (const auto& a : state_.profile->addresses)
        for (const auto& f : profileFields(a)) invalid = invalid || profileFieldInvalid(f, state_.texts[f.key]);
    for (const auto& c : state_.profile->contacts)
        for (const auto& f : profileFields(c)) invalid = invalid || profileFieldInvalid(f, state_.texts[f.key]);
    if (invalid) {
        // fields_ is in the order of the page, so the focus goes to the topmost field that shows
        // an error.
        for (auto& view : fields_)
            if (view.error->get_visible()) {
                view.entry->grab_focus();
                break;
            }
        return;
    }
    // The proposal is made from the loaded profile and the current texts. If nothing differs, the
    // service is not called.
    auto changes = proposal();
    if (changes.empty()) {
        state_.message = "noChanges";
        update();
        return;
    }
    state_.busy = true;
    state_.message.reset();
    update();
    detach(sending(std::move(changes.element)));
}

// The changes are taken by value, since the coroutine outlives send(). A failure is held as a text
// key: the service's own code where it gives one, "saveError" for everything else.
Task<void> EntityProfilePage::sending(ProfileElement changes) {
    LiveToken alive = this->alive();
    std::optional<std::string> failure;
    try {
        co_await service().save(std::move(changes));
    } catch (const EntityProfileFailure& f) {
        failure = f.code();
    } catch (const ServiceError&) {
        failure = "saveError";
    } catch (...) {
        programFault("profile save");
        failure = "saveError";
    }
    if (!alive) co_return;
    state_.busy = false;
    if (!failure) {
        // Pending from now on, without asking the service again.
        state_.profile = state_.profile->withPending(true);
        // With the profile now pending, this hides the send button and shows the pending line.
        update();
        notice().show(EntityProfileTexts(lingua())["sent"]);
        co_return;
    }
    // Kept as a key, so update() words it in the language of the moment, also after the session
    // has changed.
    state_.message = *failure;
    if (profileFailureBlocks(*failure)) state_.blocked = true;
    update();
    // The service already holds a proposal: show it as pending.
    if (*failure == "pending") load();
}

// ---------------------------------------------------------------- form

void EntityProfilePage::buildProfile() {
    // Whatever refers to the old section goes first: the idle handler, the entry pointers in
    // fields_, and the queued card numbers, which index the previous profile.
    builder_.disconnect();
    fields_.clear();
    queue_.clear();
    if (section_) {
        // Freed after the current event: the rebuild may come from inside it.
        column_->remove(*section_);
        retired_.add(std::move(section_));
    }
    const EntityProfile& profile = *state_.profile;
    EntityProfileTexts texts(lingua());

    section_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    // The heading is for reading only, so a cut name carries the ellipsis.
    auto& name = textLabel(clipped(profile.name, kShownCharacters, true), "profile-name");
    styleLabel(name, theme::BrandNavy, 22, Pango::WEIGHT_BOLD);
    name.set_margin_top(4);
    section_->pack_start(name, Gtk::PACK_SHRINK);

    pending_ = &textLabel(texts["pending"], "profile-pending");
    // In the primary colour: teal words on the page were 3.8:1.
    styleLabel(*pending_, theme::BrandNavy, 14, Pango::WEIGHT_SEMIBOLD);
    section_->pack_start(*pending_, Gtk::PACK_SHRINK);
    readOnly_ = &textLabel(texts["readOnly"], "profile-read-only");
    styleLabel(*readOnly_, theme::BrandNavy, 14, Pango::WEIGHT_SEMIBOLD);
    section_->pack_start(*readOnly_, Gtk::PACK_SHRINK);
    if (profile.addresses.empty() && profile.contacts.empty()) {
        auto& empty = textLabel(texts["empty"], "profile-empty");
        empty.get_style_context()->add_class("carrimo-muted");
        empty.get_style_context()->add_class("carrimo-on-white");
        empty.set_halign(Gtk::ALIGN_START);
        section_->pack_start(empty, Gtk::PACK_SHRINK);
    }

    cards_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    section_->pack_start(*cards_, Gtk::PACK_SHRINK);

    send_ = Gtk::make_managed<Gtk::Button>();
    send_->get_style_context()->add_class("carrimo-filled");
    send_->set_halign(Gtk::ALIGN_END);
    send_->set_margin_top(4);
    setIdentity(*send_, "profile-send");
    sendFace_ = Gtk::make_managed<Gtk::Stack>();
    sendLabel_ = Gtk::make_managed<Gtk::Label>(texts["send"]);
    sendFace_->add(*sendLabel_, "text");
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    // The spinner runs from the start; update() chooses which face of the button is seen.
    spinner->start();
    sendFace_->add(*spinner, "busy");
    send_->add(*sendFace_);
    // Named by its words also while the progress indicator stands in for them.
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(send_->gobj())), texts["send"].data());
    send_->signal_clicked().connect([this] { send(); });
    section_->pack_start(*send_, Gtk::PACK_SHRINK);

    const std::size_t items = profile.addresses.size() + profile.contacts.size();
    // Pushed in reverse because buildBatch() takes from the back. With two addresses and one
    // contact the queue holds 2, 1, 0, and the cards are built as 0, 1, 2.
    for (std::size_t i = items; i-- > 0;) queue_.push_back(i);
    // The first batch is built at once, so the section never appears without cards when there are
    // any. It ends in update(), so the labels and the send button must exist by now.
    buildBatch();
    // This also shows the pending line, the read-only line and the send button that update() has
    // just hidden, so callers must call update() again after buildProfile().
    section_->show_all();
    column_->pack_start(*section_, Gtk::PACK_SHRINK);
    if (!queue_.empty())
        builder_ = Glib::signal_idle().connect([this] { return buildBatch(); }, Glib::PRIORITY_DEFAULT_IDLE);
}

// As an idle handler it is called again while it returns true; false, once the queue is empty,
// removes it. The update() in each round gives the new entries their read-only state.
bool EntityProfilePage::buildBatch() {
    for (std::size_t n = 0; n < kCardsPerBatch && !queue_.empty(); ++n) {
        const std::size_t item = queue_.back();
        queue_.pop_back();
        buildCard(item);
    }
    update();
    return !queue_.empty();
}

// One number covers both lists, addresses first: with two addresses, item 1 is the second address
// and item 3 is the second contact.
void EntityProfilePage::buildCard(std::size_t item) {
    const EntityProfile& profile = *state_.profile;
    EntityProfileTexts texts(lingua());
    const bool isAddress = item < profile.addresses.size();
    auto* card = Gtk::make_managed<Card>(10);
    auto& title = textLabel(isAddress ? texts["address"] : texts["contact"], "");
    title.get_style_context()->add_class("carrimo-title");
    card->pack_start(title, Gtk::PACK_SHRINK);
    bool editableItem;
    std::vector<ProfileField> fields;
    // Every card has the same labels: its fields are named by the card's
    // address or contact as loaded, or by its title when that is blank.
    std::string group;
    if (isAddress) {
        const auto& a = profile.addresses[item];
        setIdentity(*card, "profile-address-" + a.id);
        editableItem = a.editable;
        fields = profileFields(a);
        // Blank parts are skipped together with their comma: "Rua Nova" and "Lisboa" give "Rua
        // Nova, Lisboa", and with only the town the group is "Lisboa".
        for (const char* key : {"Morada1", "Localidade"}) {
            const std::string part = trimmed(a.value(key));
            if (!part.empty()) group += (group.empty() ? "" : ", ") + part;
        }
    } else {
        const auto& c = profile.contacts[item - profile.addresses.size()];
        setIdentity(*card, "profile-contact-" + c.id);
        editableItem = c.editable;
        fields = profileFields(c);
        group = trimmed(c.name);
    }
    if (group.empty()) group = title.get_text();
    group = clipped(group, kShownCharacters, true);
    if (!editableItem) {
        auto& shared = textLabel(texts["shared"], "");
        shared.get_style_context()->add_class("carrimo-muted");
        card->pack_start(shared, Gtk::PACK_SHRINK);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& key = fields[i].labelKey;
        const std::string next = i + 1 < fields.size() ? fields[i + 1].labelKey : std::string();
        // Short values share a row with their neighbour: street and number,
        // postal code and postal town, a number and its extension.
        const bool narrowSecond = (key == "Morada1" && next == "Numero") || next == "extension";
        // A pair is recognised only when its two fields are neighbours in the order
        // profileFields() returns. The postal code is the narrow one of its pair; in the others
        // the second field is.
        const bool narrowFirst = key == "Codigo_Postal" && next == "Descricao_Postal";
        if (!narrowFirst && !narrowSecond) {
            card->pack_start(input(fields[i], group), Gtk::PACK_SHRINK);
            continue;
        }
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
        auto& first = input(fields[i], group);
        // A pair match means that next was not empty, so a following field exists.
        auto& second = input(fields[i + 1], group);
        (narrowFirst ? first : second).set_size_request(130, -1);
        (narrowFirst ? first : second).set_hexpand(false);
        (narrowFirst ? second : first).set_hexpand(true);
        row->pack_start(first, narrowFirst ? Gtk::PACK_SHRINK : Gtk::PACK_EXPAND_WIDGET);
        row->pack_start(second, narrowFirst ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
        card->pack_start(*row, Gtk::PACK_SHRINK);
        // The second field of the pair is already on the card, so the loop must step over it.
        ++i;
    }
    // Cards of later batches arrive after the section's own show_all(), so each card shows itself.
    card->show_all();
    cards_->pack_start(*card, Gtk::PACK_SHRINK);
}

Gtk::Widget& EntityProfilePage::input(const ProfileField& field, const Glib::ustring& group) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* labelled = Gtk::make_managed<LabelledField>();
    labelled->setLabel(EntityProfileTexts(lingua()).lookup(field.labelKey), group);
    Gtk::Entry& entry = labelled->entry();
    setIdentity(entry, field.key);
    entry.set_width_chars(6);
    entry.set_input_purpose(field.keyboard == ProfileKeyboard::Email   ? Gtk::INPUT_PURPOSE_EMAIL
                            : field.keyboard == ProfileKeyboard::Phone ? Gtk::INPUT_PURPOSE_PHONE
                                                                       : Gtk::INPUT_PURPOSE_FREE_FORM);
    // No ellipsis here, as it would become part of the value. The text is set before the change
    // handler is connected, so a clipped display does not overwrite the full text in state_.texts;
    // only an edit does.
    entry.set_text(clipped(state_.texts[field.key], kShownCharacters, false));
    limitTyping(entry, field.maxLength);
    box->pack_start(*labelled, Gtk::PACK_SHRINK);
    auto* error = Gtk::make_managed<Gtk::Label>(EntityProfileTexts(lingua())["invalid"]);
    error->set_xalign(0);
    error->set_line_wrap(true);
    styleLabel(*error, theme::ErrorText, 12, Pango::WEIGHT_NORMAL);
    error->set_no_show_all(true);
    setIdentity(*error, field.key + ":error");
    box->pack_start(*error, Gtk::PACK_SHRINK);

    // The handler keeps the index instead of a reference, because fields_ may move its elements as
    // more are added.
    const std::size_t index = fields_.size();
    fields_.push_back({field, &entry, error});
    entry.signal_changed().connect([this, index] {
        FieldView& view = fields_[index];
        state_.texts[view.field.key] = view.entry->get_text();
        if (validated_) showError(view);
    });
    // Covers fields created after a refused send, in a later batch or in a rebuild for another
    // language.
    if (validated_) showError(fields_.back());
    return *box;
}

// Checks the text in state_, not the one in the entry, which may be clipped. send() relies on the
// visibility set here to find the field to focus.
void EntityProfilePage::showError(FieldView& view) {
    const bool invalid = profileFieldInvalid(view.field, state_.texts[view.field.key]);
    view.error->set_visible(invalid);
    // Read out with the field, as the error under it is seen with it.
    atk_object_set_description(gtk_widget_get_accessible(GTK_WIDGET(view.entry->gobj())),
                               invalid ? view.error->get_text().c_str() : "");
}

void EntityProfilePage::nameRefresh() {
    // The tooltip is the finance "retry" text, always; a screen reader calls
    // the button "try again" only where something failed, else it refreshes.
    nameIconButton(*refreshButton_,
                   state_.blocked ? FinanceTexts(lingua())["retry"] : RequestTexts(lingua())["refresh"]);
    // Set after the naming call, so that this text is the one that stands.
    refreshButton_->set_tooltip_text(FinanceTexts(lingua())["retry"]);
}

// Redraws from state_ alone and may be called at any time, also before a profile exists; every
// change to state_ that shows on the page is followed by it.
void EntityProfilePage::update() {
    const bool editable = state_.editable();
    refreshButton_->set_sensitive(!state_.busy);
    nameRefresh();
    // The progress page is for a load with nothing to show yet. A reload keeps the form in view.
    body_->set_visible_child(state_.busy && !state_.profile ? "progress" : "form");
    if (state_.message) message_->set_text(EntityProfileTexts(lingua()).lookup(*state_.message));
    message_->set_visible(state_.message.has_value());
    // A message or a notice that has just appeared is what the user reads
    // next: the form may be scrolled to its end (the send button) by then.
    const std::string message = state_.message ? std::string(message_->get_text()) : std::string();
    // Compared by its words with the one last shown. A cleared message resets shownMessage_, so
    // the same failure after a retry counts as new and is brought into view again.
    const bool newMessage = !message.empty() && message != shownMessage_;
    shownMessage_ = message;
    if (newMessage) showMessage(*message_, message);
    if (!section_) return;
    const EntityProfile& profile = *state_.profile;
    pending_->set_visible(profile.pending);
    readOnly_->set_visible(!profile.mayRequest);
    // The two lines are scrolled to only when they turn from hidden to shown, and a new message
    // goes before them, so the page moves to one place at most.
    if (!newMessage && profile.pending && !shownPending_) scrollIntoView(*pending_);
    if (!newMessage && !profile.pending && !profile.mayRequest && !shownReadOnly_) scrollIntoView(*readOnly_);
    shownPending_ = profile.pending;
    shownReadOnly_ = !profile.mayRequest;
    // Nothing can be sent while a proposal is pending or requests are not allowed, so the button
    // is hidden then; at other times it is only greyed out while the form is not editable.
    send_->set_visible(profile.mayRequest && !profile.pending);
    send_->set_sensitive(editable);
    sendFace_->set_visible_child(state_.busy ? "busy" : "text");
    // Reaches only the fields built so far; buildBatch() calls update() again for the later ones.
    for (auto& view : fields_) {
        const bool readOnly = profileFieldReadOnly(view.field, editable);
        view.entry->set_editable(!readOnly);
        // Marked by a class of our own: the toolkit's own read-only class does not follow the flag reliably.
        if (readOnly)
            view.entry->get_style_context()->add_class("carrimo-read-only");
        else
            view.entry->get_style_context()->remove_class("carrimo-read-only");
    }
}

}  // namespace carrimo
