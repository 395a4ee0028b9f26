#include "screens/kit/page_scaffold.h"

#include <gtkmm/window.h>
#include <pangomm.h>

#include <cmath>

#include "screens/kit/identity.h"
#include "screens/kit/fields.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/theme.h"

namespace carrimo {

// ---------------------------------------------------------------- FreeLater

void FreeLater::add(std::unique_ptr<Gtk::Widget> widget) {
    if (!widget) return;
    waiting_.push_back(std::move(widget));
    if (idle_.connected()) return;
    idle_ = Glib::signal_idle().connect([this] {
        // Cleared first: freeing a widget may hand this helper another one,
        // which then waits for the next idle round.
        idle_ = sigc::connection();
        auto done = std::move(waiting_);
        waiting_.clear();
        done.clear();
        return false;
    });
}

// ---------------------------------------------------------------- TopBar

TopBar::TopBar(const Glib::ustring& title) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4) {
    get_style_context()->add_class("carrimo-topbar");
    setButtonIcon(back_, "go-previous-symbolic", Gtk::ICON_SIZE_BUTTON);
    back_.set_relief(Gtk::RELIEF_NONE);
    back_.get_style_context()->add_class("carrimo-icon-button");
    back_.set_valign(Gtk::ALIGN_CENTER);
    back_.set_no_show_all(true);
    back_.hide();
    // An empty title is not laid out: the sign-in screen's bar has none, and
    // its font would be loaded for nothing before the first frame.
    title_.set_no_show_all(true);
    setTitle(title);
    title_.set_xalign(0);
    title_.set_hexpand(true);
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    title_.get_style_context()->add_class("carrimo-topbar-title");
    actions_.set_valign(Gtk::ALIGN_CENTER);
    pack_start(back_, Gtk::PACK_SHRINK);
    pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    pack_end(actions_, Gtk::PACK_SHRINK);
}

void TopBar::setTitle(const Glib::ustring& title) {
    title_.set_text(title);
    title_.set_visible(!title.empty());
}

Gtk::Button& TopBar::setBack(const Glib::ustring& tooltip, std::function<void()> onBack, const std::string& key) {
    nameIconButton(back_, tooltip);
    setIdentity(back_, key);
    back_.signal_clicked().connect([onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    back_.set_no_show_all(false);
    back_.show();
    return back_;
}

Gtk::Button& TopBar::addAction(const std::string& iconName, const Glib::ustring& tooltip,
                               std::function<void()> onClick, const std::string& key) {
    auto button = std::make_unique<Gtk::Button>();
    setButtonIcon(*button, iconName, Gtk::ICON_SIZE_BUTTON);
    button->set_relief(Gtk::RELIEF_NONE);
    nameIconButton(*button, tooltip);
    button->get_style_context()->add_class("carrimo-icon-button");
    setIdentity(*button, key);
    button->signal_clicked().connect([onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
    actions_.pack_start(*button, Gtk::PACK_SHRINK);
    button->show();
    actionButtons_.push_back(std::move(button));
    return *actionButtons_.back();
}

void TopBar::addTrailing(Gtk::Widget& widget) {
    actions_.pack_start(widget, Gtk::PACK_SHRINK);
    widget.show();
}

// ---------------------------------------------------------------- Card

Card::Card(int spacing) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing) {
    get_style_context()->add_class("carrimo-card");
}

CardButton::CardButton(std::function<void()> onClick) {
    get_style_context()->add_class("carrimo-card");
    get_style_context()->add_class("carrimo-card-button");
    add(box_);
    signal_clicked().connect([onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
}

// ---------------------------------------------------------------- BottomNotice

BottomNotice::BottomNotice() : box_(Gtk::ORIENTATION_HORIZONTAL, 0) {
    set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
    set_transition_duration(180);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_END);
    set_margin_bottom(16);
    set_margin_start(16);
    set_margin_end(16);
    box_.get_style_context()->add_class("carrimo-notice");
    label_.set_line_wrap(true);
    label_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label_.set_max_width_chars(60);
    label_.set_xalign(0);
    box_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
    add(box_);
    box_.show_all();
    set_reveal_child(false);
}

BottomNotice::~BottomNotice() { timer_.disconnect(); }

void BottomNotice::show(const Glib::ustring& text, std::chrono::milliseconds duration) {
    timer_.disconnect();
    label_.set_text(text);
    // Announced by its words, like any label the user reads.
    get_accessible()->set_name(text);
    Gtk::Revealer::show();
    set_reveal_child(true);
    timer_ = Glib::signal_timeout().connect(
        [this] {
            set_reveal_child(false);
            return false;
        },
        unsigned(duration.count()));
}

void BottomNotice::dismiss() {
    timer_.disconnect();
    set_reveal_child(false);
}

// ---------------------------------------------------------------- BottomSheet

BottomSheet::BottomSheet(Gtk::Overlay& host) : host_(host), handle_(Gtk::ORIENTATION_HORIZONTAL, 0) {
    scrim_.get_style_context()->add_class("carrimo-scrim");
    scrim_.set_hexpand(true);
    scrim_.set_vexpand(true);
    scrim_.add_events(Gdk::BUTTON_PRESS_MASK);
    scrim_.signal_button_press_event().connect([this](GdkEventButton* e) {
        if (e->button != 1) return false;
        close();
        return true;
    });
    scrim_.set_no_show_all(true);
    setIdentity(scrim_, "sheet-scrim");

    handle_.get_style_context()->add_class("carrimo-sheet-handle");
    handle_.set_size_request(40, 4);
    handle_.set_halign(Gtk::ALIGN_CENTER);
    handle_.set_margin_bottom(12);
    panel_.get_style_context()->add_class("carrimo-sheet");
    panel_.pack_start(handle_, Gtk::PACK_SHRINK);
    revealer_.add(panel_);
    revealer_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
    revealer_.set_transition_duration(200);
    revealer_.set_valign(Gtk::ALIGN_END);
    revealer_.set_halign(Gtk::ALIGN_FILL);
    revealer_.set_reveal_child(false);
    setIdentity(revealer_, "sheet");
    // While the sheet is closed the revealer must not catch clicks meant for the page.
    revealer_.property_child_revealed().signal_changed().connect([this] {
        if (!revealer_.get_child_revealed() && !open_) revealer_.hide();
    });
    revealer_.set_no_show_all(true);

    host_.add_overlay(scrim_);
    host_.add_overlay(revealer_);
    panel_.show_all();
}

BottomSheet::~BottomSheet() { releaseBackHooks(); }

Gtk::Widget& BottomSheet::open(std::unique_ptr<Gtk::Widget> content) {
    if (content_) {
        panel_.remove(*content_);
        retired_.add(std::move(content_));
    }
    content_ = std::move(content);
    panel_.pack_start(*content_, Gtk::PACK_EXPAND_WIDGET);
    content_->show_all();
    if (!open_) {
        open_ = true;
        scrim_.show();
        revealer_.show();
        revealer_.set_reveal_child(true);
        if (PageStack* stack = PageStack::of(host_)) {
            layerStack_ = stack;
            layer_ = stack->addLayer([this] {
                layer_ = 0;
                close();
                return true;
            });
        } else if (auto* window = dynamic_cast<Gtk::Window*>(host_.get_toplevel())) {
            keyConnection_ = window->signal_key_press_event().connect(
                [this](GdkEventKey* e) {
                    if (e->keyval != GDK_KEY_Escape || !open_) return false;
                    close();
                    return true;
                },
                false);
        }
    }
    return *content_;
}

void BottomSheet::releaseBackHooks() {
    keyConnection_.disconnect();
    if (layer_ && layerStack_) static_cast<PageStack*>(layerStack_)->removeLayer(layer_);
    layer_ = 0;
    layerStack_ = nullptr;
}

void BottomSheet::close() {
    if (!open_) return;
    open_ = false;
    releaseBackHooks();
    scrim_.hide();
    revealer_.set_reveal_child(false);
    if (!revealer_.get_mapped()) revealer_.hide();
    closed_.emit();
}

// ---------------------------------------------------------------- PageScaffold

PageScaffold::PageScaffold() {
    // The overlay itself paints no background; its column does.
    column_.get_style_context()->add_class("carrimo-page");
    column_.pack_start(topBar_, Gtk::PACK_SHRINK);
    add(column_);
    add_overlay(notice_);
    set_overlay_pass_through(notice_, true);
    sheet_ = std::make_unique<BottomSheet>(*this);
    column_.show_all();
}

PageScaffold::~PageScaffold() { sheet_.reset(); }

Gtk::Widget& PageScaffold::setBody(std::unique_ptr<Gtk::Widget> body) {
    if (body_) {
        column_.remove(*body_);
        retired_.add(std::move(body_));
    }
    body_ = std::move(body);
    body_->set_vexpand(true);
    column_.pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);
    body_->show_all();
    return *body_;
}

PageScaffold* PageScaffold::of(Gtk::Widget& widget) {
    for (Gtk::Widget* w = &widget; w; w = w->get_parent())
        if (auto* s = dynamic_cast<PageScaffold*>(w)) return s;
    return nullptr;
}

// ---------------------------------------------------------------- CornerRibbon

CornerRibbon::CornerRibbon(Glib::ustring text, Corner corner) : text_(std::move(text)), corner_(corner) {
    set_size_request(120, 120);
    bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
    bool end = corner == Corner::TopEnd || corner == Corner::BottomEnd;
    set_halign(end != rtl ? Gtk::ALIGN_END : Gtk::ALIGN_START);
    set_valign(corner == Corner::TopEnd || corner == Corner::TopStart ? Gtk::ALIGN_START : Gtk::ALIGN_END);
    set_can_focus(false);
    set_tooltip_text(text_);
}

CornerRibbon& CornerRibbon::addTo(Gtk::Overlay& overlay, Glib::ustring text, Corner corner) {
    auto* ribbon = Gtk::make_managed<CornerRibbon>(std::move(text), corner);
    overlay.add_overlay(*ribbon);
    overlay.set_overlay_pass_through(*ribbon, true);
    ribbon->show();
    return *ribbon;
}

bool CornerRibbon::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    paint(cr, get_allocated_width(), get_allocated_height());
    return true;
}

void CornerRibbon::paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
    bool right = (corner_ == Corner::TopEnd || corner_ == Corner::BottomEnd) != rtl;
    bool top = corner_ == Corner::TopEnd || corner_ == Corner::TopStart;
    double side = std::min(width, height);
    // The band's centre line cuts the corner at 45°, `reach` from the corner.
    const double reach = side * 0.58;
    const double band = 24;

    cr->save();
    // Work in a frame where the corner is the top right one.
    cr->translate(right ? width : 0, top ? 0 : height);
    cr->scale(right ? 1 : -1, top ? 1 : -1);
    cr->translate(-reach / 2, reach / 2);  // middle of the band's centre line
    cr->rotate(M_PI / 4);
    double length = reach * std::sqrt(2.0) + band * 2;
    cr->rectangle(-length / 2, -band / 2, length, band);
    cr->set_source_rgba(0, 0, 0, 0.18);
    cr->save();
    cr->translate(0, 1.5);
    cr->fill_preserve();
    cr->restore();
    Gdk::RGBA colour{Glib::ustring(std::string(theme::Ribbon))};
    cr->set_source_rgb(colour.get_red(), colour.get_green(), colour.get_blue());
    cr->fill();

    // Undo the mirroring for the text so it always reads left to right.
    cr->scale(right ? 1 : -1, top ? 1 : -1);
    auto layout = create_pango_layout(text_);
    Pango::FontDescription font = get_style_context()->get_font();
    font.set_size(int(10.2 * PANGO_SCALE));
    font.set_weight(Pango::WEIGHT_ULTRAHEAVY);
    layout->set_font_description(font);
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    cr->move_to(-tw / 2.0, -th / 2.0);
    cr->set_source_rgb(1, 1, 1);
    layout->show_in_cairo_context(cr);
    cr->restore();
}

// ---------------------------------------------------------------- states

ProgressState::ProgressState() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    set_hexpand(true);
    set_vexpand(true);
    spinner_.set_size_request(32, 32);
    spinner_.set_halign(Gtk::ALIGN_CENTER);
    spinner_.set_valign(Gtk::ALIGN_CENTER);
    spinner_.get_style_context()->add_class("carrimo-spinner");
    spinner_.start();
    pack_start(spinner_, Gtk::PACK_EXPAND_WIDGET);
}

namespace {
void centreMessage(Gtk::Label& label) {
    label.set_line_wrap(true);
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
        if (onRetry) onRetry();
    });
    retry_.set_no_show_all(false);
    retry_.show();
}

ErrorState::ErrorState(const Glib::ustring& message, const ErrorLook& look) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16) {
    set_hexpand(true);
    set_vexpand(true);
    set_valign(Gtk::ALIGN_CENTER);
    set_margin_start(24);
    set_margin_end(24);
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
    pack_start(message_, Gtk::PACK_SHRINK);
}

// ---------------------------------------------------------------- WidthWatch

WidthWatch::WidthWatch(Gtk::Orientation orientation, int spacing) : Gtk::Box(orientation, spacing) {}

WidthWatch::~WidthWatch() { relayout_.disconnect(); }

void WidthWatch::onWidthAtLeast(int threshold, std::function<void(bool)> callback) {
    watches_.push_back(Watch{threshold, std::move(callback)});
    if (width_ >= 0) {
        auto& w = watches_.back();
        w.last = width_ >= threshold;
        w.callback(w.last);
    }
}

void WidthWatch::onHeightAtLeast(int threshold, std::function<void(bool)> callback) {
    watches_.push_back(Watch{threshold, std::move(callback), -1, true});
    if (height_ >= 0) {
        auto& w = watches_.back();
        w.last = height_ >= threshold;
        w.callback(w.last);
    }
}

void WidthWatch::on_size_allocate(Gtk::Allocation& allocation) {
    int width = allocation.get_width();
    int height = allocation.get_height();
    bool changed = width != width_;
    bool changedHeight = height != height_;
    width_ = width;
    height_ = height;
    if (changed || changedHeight) {
        // Rearrange first, so this very allocation lays out the new arrangement.
        bool rearranged = false;
        for (std::size_t i = 0; i < watches_.size(); ++i) {
            int now = (watches_[i].height ? height : width) >= watches_[i].threshold;
            if (now == watches_[i].last) continue;
            watches_[i].last = now;
            watches_[i].callback(now);
            rearranged = true;
        }
        // This allocation's height was measured for the old arrangement (two
        // cards stacked leave a gap once side by side): measure again once
        // the allocation is over. Same width next time, so no loop.
        if (rearranged && !relayout_.connected())
            relayout_ = Glib::signal_idle().connect([this] {
                queue_resize();
                return false;
            });
    }
    if (changed) widthChanged_.emit(width);
    Gtk::Box::on_size_allocate(allocation);
}

void styleLabel(Gtk::Label& label, std::string_view colour, double pixels, Pango::Weight weight,
                LabelStyle extra) {
    Gdk::RGBA rgba{Glib::ustring(std::string(colour))};
    Pango::AttrList attrs;
    auto fg = Pango::Attribute::create_attr_foreground(rgba.get_red_u(), rgba.get_green_u(), rgba.get_blue_u());
    attrs.insert(fg);
    if (pixels > 0) {
        auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(pixels * PANGO_SCALE));
        attrs.insert(size);
    }
    auto w = Pango::Attribute::create_attr_weight(weight);
    attrs.insert(w);
    if (extra.lineHeight > 0) {
        Pango::Attribute lh(pango_attr_line_height_new(extra.lineHeight));
        attrs.insert(lh);
    }
    if (extra.underline) {
        auto u = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
        attrs.insert(u);
    }
    label.set_attributes(attrs);
}

void styleFieldLabel(Gtk::Label& label, std::string_view colour) { styleLabel(label, colour, 0, Pango::WEIGHT_NORMAL); }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void keepAmountTogether(Gtk::Label& label) {
    const std::string text = label.get_text();
    const std::size_t sign = text.find("€");
    if (sign == std::string::npos) return;
    const std::size_t firstDigit = text.find_first_of("0123456789");
    const std::size_t lastMark = text.find_last_of(".,");  // the decimal mark: cents always follow it
    std::size_t start = 0, end = text.size();
    if (firstDigit != std::string::npos && sign > firstDigit) {
        // Sign after the amount: the last digit group, the cents and the sign stay together.
        start = lastMark != std::string::npos && lastMark < sign ? lastMark : sign;
        while (start > 0 && isDigit(text[start - 1])) --start;
    } else if (firstDigit != std::string::npos) {
        // Sign before the amount: the sign and the first digit group.
        end = firstDigit;
        while (end < text.size() && isDigit(text[end])) ++end;
        if (end == lastMark) end = text.size();
    }
    PangoAttrList* attrs = gtk_label_get_attributes(label.gobj());
    attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    PangoAttribute* together = pango_attr_allow_breaks_new(FALSE);
    together->start_index = static_cast<guint>(start);
    together->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, together);
    gtk_label_set_attributes(label.gobj(), attrs);
    pango_attr_list_unref(attrs);
}

}  // namespace carrimo
