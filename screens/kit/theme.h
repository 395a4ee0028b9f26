// The named theme colours and the one CSS provider built from them.
#pragma once

#include <string_view>

typedef struct _GtkWidget GtkWidget;

namespace carrimo::theme {

inline constexpr std::string_view BrandNavy = "#123F66";
inline constexpr std::string_view BrandTeal = "#078B8D";
inline constexpr std::string_view PageBackground = "#F1F6F9";
inline constexpr std::string_view MutedText = "#60788E";
inline constexpr std::string_view FieldBorder = "#C8D9E5";
inline constexpr std::string_view MenuSelection = "#087E9A";
// Not named by the brand: error texts and destructive actions.
inline constexpr std::string_view ErrorText = "#B3261E";
inline constexpr std::string_view Danger = "#C2414B";
// Long running text (the help guide's steps).
inline constexpr std::string_view BodyText = "#1B2B3A";
// The test-mode ribbon's band.
inline constexpr std::string_view Ribbon = "#C2414B";
// Every other row of a data table.
inline constexpr std::string_view RowBand = "#F4F8FB";

// The application's style sheet (colours, radii, sizes). Style classes the
// screens apply: carrimo-page, -title, -heading, -navy, -teal, -muted, -small,
// -error; carrimo-topbar; carrimo-card; carrimo-field (entries, text views;
// + carrimo-read-only for a field shown but not editable),
// carrimo-field-label; buttons carrimo-filled, -outlined, -text, -danger,
// -icon-button; carrimo-side-panel with carrimo-menu-heading and
// carrimo-menu-entry (+ "selected"); carrimo-bottom-bar with
// carrimo-bottom-item (+ "selected"); carrimo-notice, -scrim, -sheet.
const char* css();

// Installs the style sheet once for the default screen (no-op when already installed).
void install();

// Installs at once the rules of the kit and the sign-in screen, and the rest
// (the screens after sign-in) once `drawnFirst` has drawn its first frame:
// parsing them was a millisecond of that frame, which uses none of them.
void installForStart(GtkWidget* drawnFirst);

}  // namespace carrimo::theme
