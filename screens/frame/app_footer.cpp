/*
 * Shows the version line, the privacy link and the contact address at the foot of the frame. The
 * static functions compose the texts and addresses, and the constructor lays them out with the
 * version still missing. The version is read by a detached task started when the footer is first
 * mapped, and fills in the line if the footer still exists. A language change touches only the
 * privacy link, and each allocation decides whether the links stand side by side or stacked.
 */
#include "screens/frame/app_footer.h"

#include <exception>

#include "app/errors.h"
#include "app/platform.h"
#include "build_config.h"
#include "screens/kit/identity.h"
#include "screens/kit/theme.h"
#include "screens/kit/label_style.h"
#include "texts/footer_texts.h"

namespace carrimo {

namespace {

}  // namespace

std::string AppFooter::privacyUri(std::string_view lingua) {
    return std::string(build::kPrivacyAddress) + std::string(FooterTexts::privacyPath(lingua)) + "/";
}

std::string AppFooter::contactUri() { return std::string("mailto:") + build::kContactAddress; }

// Version "1.4" with build "27" adds " · v1.4 (27)" to the label. With an empty version the build
// number is dropped as well.
std::string AppFooter::versionLine(const std::string& version, const std::string& buildNumber) {
    std::string line = build::kMakerSiteLabel;
    if (!version.empty()) line += " · v" + version + " (" + buildNumber + ")";
    return line;
}

AppFooter::AppFooter(std::string lingua) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), lingua_(std::move(lingua)) {
    // Fills the width it is given; the lines are centred inside it.
    set_margin_top(6);
    set_margin_bottom(6);

    // The label alone holds the place until loadVersion() has an answer.
    version_.set_text(versionLine("", ""));
    version_.set_justify(Gtk::JUSTIFY_CENTER);
    styleLabel(version_, theme::MutedText, 11, Pango::WEIGHT_NORMAL);
    setIdentity(version_, "footer-version");
    pack_start(version_, Gtk::PACK_SHRINK);

    styleLabel(privacyLabel_, theme::BrandNavy, 10, Pango::WEIGHT_NORMAL, LabelStyle{.underline = true});
    privacy_.add(privacyLabel_);
    privacy_.set_relief(Gtk::RELIEF_NONE);
    privacy_.signal_clicked().connect(sigc::mem_fun(*this, &AppFooter::openPrivacy));
    setIdentity(privacy_, "footer-privacy");

    contactLabel_.set_text(std::string("· ") + build::kContactAddress);
    styleLabel(contactLabel_, theme::MutedText, 10, Pango::WEIGHT_NORMAL);
    contact_.add(contactLabel_);
    contact_.set_relief(Gtk::RELIEF_NONE);
    contact_.signal_clicked().connect(sigc::mem_fun(*this, &AppFooter::openContact));
    setIdentity(contact_, "footer-contact");
    // The dot separates it from the privacy link on screen; read out, it is the address alone.
    if (auto accessible = contact_.get_accessible()) accessible->set_name(build::kContactAddress);
    applyTexts();

    // One row, or two lines when the width does not hold both (see on_size_allocate).
    links_.set_halign(Gtk::ALIGN_CENTER);
    links_.pack_start(privacy_, Gtk::PACK_SHRINK);
    links_.pack_start(contact_, Gtk::PACK_SHRINK);
    pack_start(links_, Gtk::PACK_SHRINK);

    // The version is asked for once, when the footer is first shown.
    signal_map().connect([this] {
        // The footer is mapped again whenever the frame takes it out and packs it anew. The flag
        // is set before the task starts, so a second map during the read starts no other, and a
        // failed read is not repeated.
        if (versionRequested_) return;
        versionRequested_ = true;
        detach(loadVersion(liveness_.token()));
    });
    show_all_children();
}

void AppFooter::setLingua(std::string lingua) {
    if (lingua == lingua_) return;
    lingua_ = std::move(lingua);
    applyTexts();
}

void AppFooter::applyTexts() {
    privacyLabel_.set_text(std::string(FooterTexts::privacyLabel(lingua_)));
    privacy_.set_tooltip_text(privacyUri(lingua_));
}

void AppFooter::on_size_allocate(Gtk::Allocation& allocation) {
    int privacyMin = 0, privacyNat = 0, contactMin = 0, contactNat = 0;
    privacy_.get_preferred_width(privacyMin, privacyNat);
    contact_.get_preferred_width(contactMin, contactNat);
    // Natural widths of 120 and 150 need 270: at 270 the links share a row, at 269 they stack.
    auto wanted = allocation.get_width() >= privacyNat + contactNat ? Gtk::ORIENTATION_HORIZONTAL
                                                                    : Gtk::ORIENTATION_VERTICAL;
    // Set only on a change, because a new orientation queues another resize and would do so at
    // every allocation.
    if (links_.get_orientation() != wanted) links_.set_orientation(wanted);
    // Comes last, so the children are placed in the orientation just chosen.
    Gtk::Box::on_size_allocate(allocation);
}

Task<void> AppFooter::loadVersion(LiveToken alive) {
    VersionInfo info;
    try {
        auto& source = platform().version;
        // A platform without a version source leaves the label as it is.
        if (!source) co_return;
        info = co_await source->read();
    } catch (const ServiceError&) {
        co_return;  // the label alone stays
    } catch (...) {
        // Anything but a service error is reported as a fault of the program, yet the footer stays
        // usable.
        programFault("footer version");
        co_return;
    }
    // The footer may have been destroyed while the read was waiting.
    if (!alive) co_return;
    version_.set_text(versionLine(info.version, info.buildNumber));
}

void AppFooter::openPrivacy() {
    // Whether an application could open it is not shown to the user.
    if (auto& links = platform().links) detach(links->open(privacyUri(lingua_)));
}

void AppFooter::openContact() {
    if (auto& links = platform().links) detach(links->open(contactUri()));
}

}  // namespace carrimo
