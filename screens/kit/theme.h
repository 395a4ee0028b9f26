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
// Our own selection (table rows, selected text, menu items under the pointer),
// so white on it stays readable: the toolkit's blue gave 3.8:1.
inline constexpr std::string_view Selection = MenuSelection;
// The toolkit's table headings were #979A9B on white (2.8:1).
inline constexpr std::string_view TableHeading = MutedText;

// A text colour on the background it is drawn on. `large`: used only at
// 18.66 px bold or 24 px and more, where 3:1 is enough; otherwise 4.5:1.
struct ColourPair {
    std::string_view where;
    std::string_view text;
    std::string_view background;
    bool large = false;
};

// Every text/background pair the style sheet declares.
inline constexpr ColourPair kDeclaredPairs[] = {
    {"page text", BodyText, PageBackground},
    {"field text", BodyText, "#ffffff"},
    {"table row", BodyText, "#ffffff"},
    {"banded table row", BodyText, RowBand},
    {"selected row, selected text", "#ffffff", Selection},
    {"table heading", TableHeading, "#ffffff"},
    {"plain button", BodyText, "#F6F8FA"},
    {"title on page", BrandNavy, PageBackground},
    {"title on card", BrandNavy, "#ffffff"},
    {"muted on card", MutedText, "#ffffff"},
    {"field label", MutedText, "#ffffff"},
    {"read-only field", MutedText, "#ffffff"},
    {"error on page", ErrorText, PageBackground},
    {"error on card", ErrorText, "#ffffff"},
    {"filled button", "#ffffff", BrandNavy},
    {"danger button", "#ffffff", Danger},
    {"confirm button (bold 19 px)", "#ffffff", "#069865", true},
    {"outlined button", BrandNavy, PageBackground},
    {"text button", BrandNavy, PageBackground},
    {"notice", "#ffffff", "#1E2B38"},
    {"dialog", BodyText, "#ffffff"},
    {"side menu entry", "#ffffff", BrandNavy},
    {"selected menu entry", "#ffffff", MenuSelection},
    {"light menu entry", BrandNavy, "#ffffff"},
    {"bottom bar item", BrandNavy, "#ffffff"},
    {"user bubble", BodyText, "#E3F0FA"},
    {"day", BrandNavy, "#ffffff"},
    {"selected day", "#ffffff", BrandNavy},
    {"request header, success message", BrandNavy, "#E8F7F2"},
    {"warning message", BrandNavy, "#FFF2D8"},
    {"date button", BrandNavy, "#ffffff"},
    {"menu", BodyText, "#ffffff"},
    {"profile pending notice", BrandNavy, PageBackground},
    {"request status chip (teal at 12 % on a card)", BrandNavy, "#E1F1F1"},
    {"window, popover", BodyText, PageBackground},
};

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
