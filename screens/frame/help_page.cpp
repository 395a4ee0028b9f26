/*
 * Shows a guide one step at a time. The constructor builds the lasting widgets once; what depends
 * on the step is filled in by rebuild() from step_ and lingua_. The combo box and the two step
 * buttons go through setStep(), which stores the new step before it rebuilds. The back button, and
 * the next button on the last step, end in close().
 */
#include "screens/frame/help_page.h"

#include "screens/frame/screen_registry.h"
#include "screens/kit/identity.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"
#include "screens/kit/cards.h"
#include "screens/kit/label_style.h"
#include "texts/client_texts.h"
#include "texts/help_texts.h"
#include "texts/request_texts.h"

namespace carrimo {

namespace {

// The menu's icon for a screen key: the guide shows the same motifs.
std::string iconOf(std::string_view key) {
    for (const auto& entry : menuEntries())
        if (entry.menuKey == key) return std::string(entry.icon);
    // A key without a menu entry still gets a picture, so its heading row keeps its shape.
    return "image-missing";
}

}  // namespace

HelpPage::HelpPage(std::string lingua) : lingua_(std::move(lingua)) {
    HelpTexts texts(lingua_);
    topBar().setTitle(texts.title());
    // Back leaves the whole guide from any step; going one step back is previous_'s part.
    topBar().setBack(RequestTexts(lingua_)["back"], [this] { close(); }, "help-back");

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->set_margin_start(16);
    column->set_margin_end(16);
    column->set_margin_top(12);
    column->set_margin_bottom(12);
    auto clamp = std::make_unique<MaxWidth>(760);
    clamp->add(*column);
    clamp->set_vexpand(true);
    clamp->show();
    setBody(std::move(clamp));

    // Progress row.
    auto* progressRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    progress_.set_hexpand(true);
    progress_.set_valign(Gtk::ALIGN_CENTER);
    progressRow->pack_start(progress_, Gtk::PACK_EXPAND_WIDGET);
    styleLabel(progressText_, theme::MutedText, 13, Pango::WEIGHT_BOLD);
    setIdentity(progressText_, "help-progress");
    progressText_.get_style_context()->add_class("carrimo-on-white");
    progressRow->pack_start(progressText_, Gtk::PACK_SHRINK);
    column->pack_start(*progressRow, Gtk::PACK_SHRINK);

    // Step choice.
    for (int i = 0; i < kSteps; ++i) section_.append(std::to_string(i), texts.stepLabel(i));
    // Ellipsized cells ask for little width, so a long step label cannot force the page wider. The
    // rows were added in step order, which makes a row's number its step.
    for (auto* cell : section_.get_cells())
        if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell))
            text->property_ellipsize() = Pango::ELLIPSIZE_END;
    section_.set_hexpand(true);
    setIdentity(section_, "help-section");
    // No label of its own: the guide's title names the step choice.
    atk_object_set_name(section_.get_accessible()->gobj(), texts.title().c_str());
    section_.signal_changed().connect([this] {
        // set_active() in rebuild() emits this signal too; the flag keeps that echo from asking
        // for a step again.
        if (updating_) return;
        int active = section_.get_active_row_number();
        // The row number is -1 while no row is chosen.
        if (active >= 0) setStep(active);
    });
    column->pack_start(section_, Gtk::PACK_SHRINK);

    // Step content.
    content_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    content_.set_vexpand(true);
    column->pack_start(content_, Gtk::PACK_EXPAND_WIDGET);

    // Buttons.
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    // Equal widths: on the first step previousSpace_ fills previous_'s half, so next_ keeps its
    // size and place.
    buttons->set_homogeneous(true);
    previous_.set_label(texts.previous());
    previous_.get_style_context()->add_class("carrimo-outlined");
    setIdentity(previous_, "help-previous");
    previous_.signal_clicked().connect([this] { setStep(step_ - 1); });
    // Their visibility follows the step, whatever shows the page.
    previous_.set_no_show_all(true);
    previousSpace_.set_no_show_all(true);
    buttons->pack_start(previous_, Gtk::PACK_EXPAND_WIDGET);
    buttons->pack_start(previousSpace_, Gtk::PACK_EXPAND_WIDGET);
    next_.get_style_context()->add_class("carrimo-filled");
    setIdentity(next_, "help-next");
    next_.signal_clicked().connect([this] {
        // The same test picks the button's words in rebuild(); the two must change together.
        if (step_ == kSteps - 1) {
            close();
        } else {
            setStep(step_ + 1);
        }
    });
    buttons->pack_start(next_, Gtk::PACK_EXPAND_WIDGET);
    column->pack_start(*buttons, Gtk::PACK_SHRINK);

    column->show_all();
    // Called directly, since setStep(0) would return early: step_ is already 0. It also settles
    // which of previous_ and previousSpace_ is seen, as show_all() passes over both.
    rebuild();
}

void HelpPage::close() {
    // On no page stack there is nothing to pop, and the call does nothing.
    if (auto* stack = PageStack::of(*this)) stack->pop();
}

void HelpPage::setStep(int step) {
    // Callers may pass step_ - 1 or step_ + 1 unchecked: with five steps, 5 becomes 4 and -1
    // becomes 0.
    step = std::clamp(step, 0, kSteps - 1);
    if (step == step_) return;
    step_ = step;
    rebuild();
}

void HelpPage::rebuild() {
    HelpTexts texts(lingua_);
    ClientTexts labels(lingua_);

    // The cast keeps the division from being a whole-number one: step_ 1 gives 2 / 5 = 0.4, where
    // integers would give 0 until the last step.
    progress_.set_fraction(static_cast<double>(step_ + 1) / kSteps);
    progressText_.set_text(std::to_string(step_ + 1) + " / " + std::to_string(kSteps));

    updating_ = true;
    section_.set_active(step_);
    updating_ = false;

    // Taking a step out of its viewport does not free it: the page frees it.
    if (content_.get_child()) content_.remove();
    // Handed over before the assignment below, which would otherwise destroy the old box on the
    // spot. On the first call body_ is still null.
    if (body_) retired_.add(std::move(body_));
    body_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    auto* body = body_.get();
    // Each key serves twice, for the menu's icon and for the heading's text; one card of text then
    // follows for all the step's headings.
    for (auto key : HelpTexts::sectionKeys(step_)) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
        auto* icon = Gtk::make_managed<Gtk::Image>();
        setIcon(*icon, iconOf(key), Gtk::ICON_SIZE_LARGE_TOOLBAR);
        tintIcon(*icon, theme::BrandTeal);
        row->pack_start(*icon, Gtk::PACK_SHRINK);
        auto* label = Gtk::make_managed<Gtk::Label>(labels.lookup(key));
        label->set_xalign(0);
        label->set_line_wrap(true);
        styleLabel(*label, theme::BrandNavy, 18, Pango::WEIGHT_BOLD);
        row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
        body->pack_start(*row, Gtk::PACK_SHRINK);
    }
    auto* card = Gtk::make_managed<Card>();
    auto* text = Gtk::make_managed<Gtk::Label>(texts.body(step_));
    text->set_xalign(0);
    text->set_line_wrap(true);
    // Breaks inside a word too long for a line: the content never scrolls sideways, so such a word
    // would otherwise widen the page.
    text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text->set_selectable(false);
    styleLabel(*text, theme::BodyText, 15, Pango::WEIGHT_NORMAL, LabelStyle{.lineHeight = 1.5});
    card->pack_start(*text, Gtk::PACK_SHRINK);
    body->pack_start(*card, Gtk::PACK_SHRINK);
    content_.add(*body);
    // The scroller stays the same widget, but its identity follows the step, from help-step-0 to
    // help-step-4.
    setIdentity(content_, "help-step-" + std::to_string(step_));
    // New widgets start hidden, and the constructor's show_all() ran before this content existed.
    content_.show_all();

    bool first = step_ == 0;
    previous_.set_visible(!first);
    previousSpace_.set_visible(first);
    next_.set_label(step_ == kSteps - 1 ? texts.finish() : texts.next());
}

}  // namespace carrimo
