/*
 * Builds the form that turns an agreed price into a transport request, and keeps it in step with
 * state_, which holds the values, errors, message and available actions. Typing writes straight
 * into state_.values, while state_.changed runs refresh(), which copies errors, message and
 * actions back to the widgets. applyTexts() sets what depends on the language and arrange() what
 * depends on the width. The confirmation and the date picker answer later, so their callbacks
 * check a liveness token before they touch the form.
 */
#include "screens/requests/customer_request_form.h"

#include <tuple>

#include "screens/kit/country_label.h"
#include "screens/kit/identity.h"
#include "screens/kit/calendar.h"
#include "screens/kit/dialogs.h"
#include "screens/kit/icons.h"
#include "screens/kit/scroller.h"
#include "screens/kit/theme.h"
#include "screens/kit/label_style.h"

namespace carrimo {

namespace {

// The month and day of a std::chrono date convert to unsigned and not to int, hence the double
// casts. Months count from 1: March is passed as 3.
CalendarDate calendarDate(Date d) { return CalendarDate{int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))}; }

// The way back from calendarDate(): 3 becomes March again.
Date dateOf(CalendarDate d) {
    return Date{std::chrono::year(d.y), std::chrono::month(unsigned(d.m)), std::chrono::day(unsigned(d.d))};
}

// The place line of a panel, rebuilt when the price's texts change language.
void setPlace(Gtk::Box& holder, const std::string& country, const std::string& city) {
    // Taking out the old label frees it, since it is managed. get_children() returns a list of its
    // own, so removing while looping over it is fine.
    for (Gtk::Widget* old : holder.get_children()) holder.remove(*old);
    auto* place = Gtk::make_managed<CountryLabel>(country, city);
    holder.pack_start(*place, Gtk::PACK_SHRINK);
    // New widgets start hidden, and this also runs after the form's own show_all(), which would
    // not reach them.
    holder.show_all();
}

}  // namespace

// The members are filled from the inputs first, because addField() reads its starting text from
// state_.values. The texts come last, once all the fields they name exist.
CustomerRequestForm::CustomerRequestForm(Session session, RequestFormInputs inputs, std::function<void()> back)
    : state_(std::move(session), std::move(inputs)), back_(std::move(back)) {
    setIdentity(*this, "request-form");
    // Without horizontal scrolling the content's least width becomes the form's own, which is why
    // addField() asks for narrow entries.
    set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    set_hexpand(true);
    set_vexpand(true);
    get_style_context()->add_class("carrimo-page");

    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    inner->set_margin_start(16);
    inner->set_margin_end(16);
    inner->set_margin_top(16);
    inner->set_margin_bottom(16);
    column_.pack_start(*inner, Gtk::PACK_SHRINK);

    // The agreed price.
    header_.get_style_context()->add_class("carrimo-request-header");
    setIdentity(header_, "request-header");
    headerLine_.set_xalign(0);
    headerLine_.set_line_wrap(true);
    headerLine_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    styleLabel(headerLine_, theme::BrandNavy, 15, Pango::WEIGHT_BOLD);
    cargo_.set_xalign(0);
    cargo_.set_line_wrap(true);
    styleLabel(cargo_, theme::BrandNavy, 13, Pango::WEIGHT_NORMAL);
    header_.pack_start(headerLine_, Gtk::PACK_SHRINK);
    header_.pack_start(cargo_, Gtk::PACK_SHRINK);
    inner->pack_start(header_, Gtk::PACK_SHRINK);

    // Origin and destination.
    panels_.set_homogeneous(true);
    inner->pack_start(panels_, Gtk::PACK_SHRINK);
    // title points to the member pointer, so the assignment in the loop sets originTitle_ and then
    // destinationTitle_.
    for (auto [box, title] : {std::pair{&origin_, &originTitle_}, std::pair{&destination_, &destinationTitle_}}) {
        box->get_style_context()->add_class("carrimo-panel");
        *title = Gtk::make_managed<Gtk::Label>();
        (*title)->set_xalign(0);
        styleLabel(**title, theme::BrandNavy, 16, Pango::WEIGHT_BOLD);
        box->pack_start(**title, Gtk::PACK_SHRINK);
        // An empty holder that setPlace() fills. applyTexts() finds it as the panel's second
        // child, so nothing may be packed between the title and this box.
        box->pack_start(*Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0), Gtk::PACK_SHRINK);  // place
        panels_.pack_start(*box, Gtk::PACK_EXPAND_WIDGET);
    }
    // The order of the addField() calls fixes the positions in fields_: 0 and 1 are the origin's
    // name and phone, 2 and 3 the destination's. applyTexts() relies on these numbers, so a field
    // added in between would shift the labels.
    addField(origin_, "request-origin-name", &RequestFormValues::originName, kNameLimit, Gtk::INPUT_PURPOSE_NAME,
             false);
    addField(origin_, "request-origin-phone", &RequestFormValues::originPhone, kPhoneLimit,
             Gtk::INPUT_PURPOSE_PHONE, false);
    setIcon(dateIcon_, "x-office-calendar-symbolic", Gtk::ICON_SIZE_BUTTON);
    dateRow_.pack_start(dateIcon_, Gtk::PACK_SHRINK);
    dateText_.set_xalign(0);
    dateRow_.pack_start(dateText_, Gtk::PACK_EXPAND_WIDGET);
    date_.add(dateRow_);
    date_.get_style_context()->add_class("carrimo-date");
    setIdentity(date_, "request-date");
    date_.signal_clicked().connect([this] { pickLoadingDate(); });
    dateLabel_.set_xalign(0);
    styleFieldLabel(dateLabel_, theme::MutedText);
    dateBox_.pack_start(dateLabel_, Gtk::PACK_SHRINK);
    dateBox_.pack_start(date_, Gtk::PACK_SHRINK);
    origin_.pack_start(dateBox_, Gtk::PACK_SHRINK);
    addField(destination_, "request-destination-name", &RequestFormValues::destinationName, kNameLimit,
             Gtk::INPUT_PURPOSE_NAME, false);
    addField(destination_, "request-destination-phone", &RequestFormValues::destinationPhone, kPhoneLimit,
             Gtk::INPUT_PURPOSE_PHONE, false);

    // Quantity, freights and the transport document.
    transport_.get_style_context()->add_class("carrimo-panel");
    transportTitle_ = Gtk::make_managed<Gtk::Label>();
    transportTitle_->set_xalign(0);
    styleLabel(*transportTitle_, theme::BrandNavy, 16, Pango::WEIGHT_BOLD);
    transport_.pack_start(*transportTitle_, Gtk::PACK_SHRINK);
    transportRow_.set_homogeneous(true);
    transport_.pack_start(transportRow_, Gtk::PACK_SHRINK);
    // A limit of 0 sets no maximum length. Quantity and freights must be made with an error label,
    // because refresh() and showRefusal() use it unchecked.
    quantity_ = &addField(transportRow_, "request-quantity", &RequestFormValues::quantity, 0,
                          Gtk::INPUT_PURPOSE_NUMBER, true);
    freights_ = &addField(transportRow_, "request-freights", &RequestFormValues::freights, 0,
                          Gtk::INPUT_PURPOSE_DIGITS, true);
    // The holder has no parent yet; arrange() puts it in place.
    guide_ = &addField(guideHolder_, "request-guide", &RequestFormValues::guide, kGuideLimit,
                       Gtk::INPUT_PURPOSE_FREE_FORM, false);
    inner->pack_start(transport_, Gtk::PACK_SHRINK);

    // The message of the last save.
    setIdentity(message_, "request-message");
    setIdentity(messageText_, "request-message-text");
    messageText_.set_xalign(0);
    messageText_.set_line_wrap(true);
    messageText_.set_selectable(true);
    // A selectable label would otherwise take the focus when the user tabs through the form.
    messageText_.set_can_focus(false);
    message_.pack_start(messageText_, Gtk::PACK_SHRINK);
    // Keeps show_all() from revealing an empty message. refresh() decides when it shows, and it
    // has to show the text inside as well, since show_all() does not get past this box.
    message_.set_no_show_all(true);
    tail_.pack_start(message_, Gtk::PACK_SHRINK);

    // The action area.
    actions_.set_halign(Gtk::ALIGN_END);
    setIdentity(progress_, "request-progress");
    progress_.get_style_context()->add_class("carrimo-spinner");
    progress_.set_size_request(32, 32);
    backButton_.get_style_context()->add_class("carrimo-outlined");
    setIdentity(backButton_, "request-back");
    backButton_.signal_clicked().connect([this] {
        auto back = back_;  // the form may be gone once it returns
        if (back) back();
    });
    draft_.get_style_context()->add_class("carrimo-outlined");
    setIdentity(draft_, "request-draft");
    draft_.signal_clicked().connect([this] { save(false); });
    confirm_.get_style_context()->add_class("carrimo-filled");
    confirm_.get_style_context()->add_class("carrimo-confirm");
    setIdentity(confirm_, "request-confirm");
    confirm_.signal_clicked().connect([this] { save(true); });
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&progress_, &backButton_, &draft_, &confirm_}) {
        // show_all() passes these over as well; refresh() shows the ones that fit the current
        // actions.
        w->set_no_show_all(true);
        actions_.pack_start(*w, Gtk::PACK_SHRINK);
    }
    tail_.pack_start(actions_, Gtk::PACK_SHRINK);
    inner->pack_start(tail_, Gtk::PACK_SHRINK);

    add(column_);
    // Connected once the widgets are built, since refresh() reads and sets nearly all of them.
    state_.changed = [this] { refresh(); };
    // Starts stacked and gives the transport document its first parent.
    arrange(false);
    column_.onWidthAtLeast(kSideBySideFrom, [this](bool wide) {
        arrange(wide);
        // Side by side, the form is laid out to be seen whole: where the
        // window is a little short of that, the buttons rather than the
        // header's margin stay in view. Stacked, it is filled from its top.
        if (wide && !placed_) scrollIntoView(actions_);
        // Set at the first report, wide or narrow, so a later change of width does not scroll the
        // page under the user.
        placed_ = true;
    });
    applyTexts();
    show_all();
    // Comes after show_all(), so the visibility chosen from the state is the one that stays.
    refresh();
}

// The token ends first, so a dialog answered after this finds the form gone. Clearing the callback
// keeps state_ from calling refresh() while the members are being destroyed.
CustomerRequestForm::~CustomerRequestForm() {
    liveness_.end();
    state_.changed = nullptr;
}

// Makes one labelled entry and ties it to one member of RequestFormValues. The pointer to member
// is used in both directions: for the starting text and to store each edit. fields_ owns the
// Field.
CustomerRequestForm::Field& CustomerRequestForm::addField(Gtk::Box& into, const std::string& key,
                                                          std::string RequestFormValues::* value, std::size_t limit,
                                                          Gtk::InputPurpose purpose, bool withError) {
    auto field = std::make_unique<Field>();
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    field->field = Gtk::make_managed<LabelledField>();
    field->value = value;
    Gtk::Entry& entry = field->field->entry();
    setIdentity(entry, key);
    entry.set_input_purpose(purpose);
    // Fields take the width they are given; none holds the window wide.
    entry.set_width_chars(6);
    // The limit is enforced by the entry itself, so longer text does not reach the state.
    if (limit > 0) entry.set_max_length(int(limit));
    // Set before the changed signal is connected, so the starting text is not handled as an edit.
    entry.set_text(state_.values.*value);
    entry.set_activates_default(false);
    box->pack_start(*field->field, Gtk::PACK_SHRINK);
    if (withError) {
        field->error = Gtk::make_managed<Gtk::Label>();
        field->error->set_xalign(0);
        field->error->set_line_wrap(true);
        field->error->get_style_context()->add_class("carrimo-error");
        field->error->get_style_context()->add_class("carrimo-small");
        field->error->set_no_show_all(true);
        setIdentity(*field->error, key + "-error");
        box->pack_start(*field->error, Gtk::PACK_SHRINK);
    }
    // Side by side in a row, each field takes an equal share of the width.
    into.pack_start(*box, &into == &transportRow_ ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
    // Stays valid when fields_ grows: the vector moves its unique_ptrs, not the Field objects they
    // own. The handler below and the constructor's pointers depend on that.
    Field* raw = field.get();
    const bool freights = value == &RequestFormValues::freights;
    entry.signal_changed().connect([this, raw, freights] {
        if (syncing_) return;
        Gtk::Entry& e = raw->field->entry();
        std::string text = e.get_text();
        // The number of freights takes one or two digits as typed; anything
        // else leaves the field as it was.
        if (freights && !FreightCount::inputFormatter(text)) {
            // With "12" stored, typing x gives "12x", which is refused, and the entry goes back to
            // "12" with the cursor at its end. set_text() fires the changed signal itself;
            // syncing_ makes the nested call return at once.
            syncing_ = true;
            e.set_text(state_.values.freights);
            e.set_position(-1);
            syncing_ = false;
            return;
        }
        state_.values.*(raw->value) = std::move(text);
    });
    fields_.push_back(std::move(field));
    return *raw;
}

// Sets every text that follows the language or the price. The entries' contents are not touched,
// so what the user typed stays. It needs all seven fields in place.
void CustomerRequestForm::applyTexts() {
    const RequestTexts texts = state_.texts();
    const auto& in = state_.inputs();
    headerLine_.set_text(state_.headerLine());
    cargo_.set_text(in.cargoType);
    originTitle_->set_text(texts["origin"]);
    destinationTitle_->set_text(texts["destination"]);
    transportTitle_->set_text(texts["transport"]);
    setPlace(*dynamic_cast<Gtk::Box*>(origin_.get_children()[1]), in.originCountry, in.originCity);
    setPlace(*dynamic_cast<Gtk::Box*>(destination_.get_children()[1]), in.destinationCountry, in.destinationCity);
    // Both places have a name and a phone: each is named with its place's title.
    const std::string origin(texts["origin"]), destination(texts["destination"]);
    const std::tuple<Field*, const char*, std::string> labels[] = {
        {fields_[0].get(), "name", origin},      {fields_[1].get(), "phone", origin},
        {fields_[2].get(), "name", destination}, {fields_[3].get(), "phone", destination},
        {quantity_, "quantity", ""},             {freights_, "freights", ""},
        {guide_, "guide", ""},
    };
    for (const auto& [field, key, group] : labels) field->field->setLabel(texts.lookup(key), group);
    draft_.set_label(texts["draft"]);
    confirm_.set_label(texts["confirmRequest"]);
    backButton_.set_label(texts["back"]);
    // The date's title and its spoken name depend on the language too.
    showDate();
}

// Called for new texts and for a newly picked date, since the spoken name combines the two.
void CustomerRequestForm::showDate() {
    const std::string title(state_.texts()["date"]);
    const std::string text = dateText(state_.values.loadingDate);
    dateLabel_.set_text(title);
    dateText_.set_text(text);
    // Announced as "Data de carga: 2025-03-07", the words a sighted user reads.
    if (auto accessible = date_.get_accessible()) accessible->set_name(title + ": " + text);
}

// Copies the state to the widgets and can run at any time after construction, also when nothing
// has changed. Focus, scrolling and announcements are therefore tied to differences from the last
// run.
void CustomerRequestForm::refresh() {
    const auto& errors = state_.errors();
    for (Field* f : {quantity_, freights_}) {
        const auto& error = f == quantity_ ? errors.quantity : errors.freights;
        // Without an error the text and the spoken description become empty, so a screen reader
        // does not go on reading an error that is settled.
        f->error->set_text(error.value_or(""));
        f->error->set_visible(error.has_value());
        if (auto accessible = f->field->entry().get_accessible()) accessible->set_description(error.value_or(""));
    }
    const bool editable = state_.fieldsEnabled();
    for (auto& f : fields_) f->field->entry().set_sensitive(editable);
    // The date has its own condition, apart from that of the entries.
    date_.set_sensitive(state_.dateEnabled());

    const std::string& message = state_.message();
    messageText_.set_text(message);
    auto style = message_.get_style_context();
    // Both are removed first, because classes add up: a success after a warning would otherwise
    // carry the two styles.
    style->remove_class("carrimo-message-success");
    style->remove_class("carrimo-message-warning");
    style->add_class(state_.saved() ? "carrimo-message-success" : "carrimo-message-warning");
    messageText_.set_visible(!message.empty());
    message_.set_visible(!message.empty());

    const RequestActions actions = state_.actions();
    // The pressed button hides while the save runs: which one had the focus
    // is kept until the outcome shows.
    if (draft_.is_focus() || confirm_.is_focus()) focusedAction_ = draft_.is_focus() ? &draft_ : &confirm_;
    const bool hadFocus = focusedAction_ != nullptr;
    progress_.set_visible(actions == RequestActions::Progress);
    if (actions == RequestActions::Progress)
        progress_.start();
    else
        progress_.stop();
    backButton_.set_visible(actions == RequestActions::Back);
    draft_.set_visible(actions == RequestActions::SaveButtons);
    confirm_.set_visible(actions == RequestActions::SaveButtons);
    // Keyboard users keep their place: the one remaining action takes the
    // focus, or the button they pressed when it shows again.
    if (hadFocus && actions == RequestActions::Back) backButton_.grab_focus();
    if (hadFocus && actions == RequestActions::SaveButtons) focusedAction_->grab_focus();
    // Forgotten once the outcome shows, so a later refresh() does not pull the focus out of a
    // field the user has moved to.
    if (actions != RequestActions::Progress) focusedAction_ = nullptr;
    // A new message or other actions (a save's outcome): the user reads and acts there next.
    if (message != shownMessage_ || actions != shownActions_) scrollIntoView(tail_);
    // Compared with the last message shown, so a refresh() for another reason does not announce
    // the same words again.
    if (message != shownMessage_) announce(message_, message);
    shownMessage_ = message;
    shownActions_ = actions;
}

// Turns the two rows and moves the transport document between them. guideHolder_ is not a managed
// widget, so taking it out of its parent does not free it and no extra reference is needed.
void CustomerRequestForm::arrange(bool sideBySide) {
    sideBySide_ = sideBySide;
    panels_.set_orientation(sideBySide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL);
    transportRow_.set_orientation(sideBySide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL);
    // The transport document stands with quantity and freights when wide,
    // under the destination when narrow.
    if (auto* parent = guideHolder_.get_parent()) parent->remove(guideHolder_);
    (sideBySide ? transportRow_ : destination_)
        .pack_start(guideHolder_, sideBySide ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
    guideHolder_.show_all();
}

// A draft is sent straight away; a confirmed request is checked, then asked about, then sent. The
// task is detached, so its outcome comes back through state_.changed and not to this method.
void CustomerRequestForm::save(bool confirm) {
    // asking_ stops a second press from opening another question while one is open.
    if (!state_.canSave() || asking_) return;
    if (!confirm) {
        detach(state_.send(false));
        // Does nothing when the state holds no error for quantity or freights.
        showRefusal();
        return;
    }
    // Nothing is asked while the values cannot be sent.
    if (!state_.validate()) {
        // Puts the errors on the screen first, so showRefusal() scrolls to a label that is already
        // visible.
        refresh();
        showRefusal();
        return;
    }
    const RequestTexts texts = state_.texts();
    asking_ = true;
    ConfirmTexts question{.title = texts["confirmRequest"],
                          .message = texts["confirmation"],
                          .confirm = texts["confirm"],
                          .cancel = texts["cancel"],
                          .key = "request-confirm-dialog"};
    // The namespace is written out because the bool parameter confirm hides the function of that
    // name. The token is captured by value, so it can be asked even after the form is gone.
    carrimo::confirm(*this, std::move(question), [this, alive = liveness_.token()](bool yes) {
        if (!alive) return;
        // Cleared for either answer. After a no, the values stay as they are and the buttons work
        // again.
        asking_ = false;
        if (yes) detach(state_.send(true));
    });
}

void CustomerRequestForm::showRefusal() {
    // Values refused by a save: the first refused field comes into view and
    // takes the focus, so a screen reader reads it with its error.
    const auto& errors = state_.errors();
    // Quantity comes before freights, as in the form, so with both refused the user starts at the
    // upper or left one.
    Field* first = errors.quantity ? quantity_ : errors.freights ? freights_ : nullptr;
    if (!first) return;
    // The parent is the box that holds the entry and its error, so both come into view.
    scrollIntoView(*first->error->get_parent());
    first->field->entry().grab_focus();
}

// Opens the picker on the current date, limited to the days the state allows. picking_ keeps a
// second click from opening another one.
void CustomerRequestForm::pickLoadingDate() {
    if (!state_.dateEnabled() || picking_) return;
    picking_ = true;
    const RequestTexts texts = state_.texts();
    DatePickerOptions options{.lingua = sessionLingua(state_.session()),
                              .initial = calendarDate(state_.values.loadingDate),
                              .first = calendarDate(state_.firstDate()),
                              .last = calendarDate(state_.lastDate()),
                              .confirm = texts["confirm"],
                              .cancel = texts["cancel"],
                              .key = "request-date-picker",
                              .title = texts["date"]};
    pickDate(*this, std::move(options), [this, alive = liveness_.token()](std::optional<CalendarDate> picked) {
        if (!alive) return;
        picking_ = false;
        // Closed without a choice: the loading date stays.
        if (!picked) return;
        state_.values.loadingDate = dateOf(*picked);
        // Enough here, as no error, message or action is changed by this method.
        showDate();
    });
}

// The state takes the session first, because applyTexts() reads the texts through it. refresh()
// then brings the errors and the message up to date.
void CustomerRequestForm::setSession(Session session) {
    state_.setSession(std::move(session));
    applyTexts();
    refresh();
}

// Like setSession(), but the price comes along too, so the header, cargo and places are redrawn
// from its texts.
void CustomerRequestForm::translate(Session session, const CombinedPrice& price) {
    state_.translate(std::move(session), price);
    applyTexts();
    refresh();
}

}  // namespace carrimo
