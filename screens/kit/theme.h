// The named theme colours and the one CSS provider built from them.
#pragma once

#include <functional>
#include <string>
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

// The colours of surfaces and fills the style sheet draws, by role (light values).
inline constexpr std::string_view Surface = "#ffffff";        // cards, fields, tables, bars, dialogs
inline constexpr std::string_view Raised = "#F6F8FA";         // plain buttons
inline constexpr std::string_view RaisedHover = "#EDF2F6";
inline constexpr std::string_view RaisedActive = "#E1E9EF";
inline constexpr std::string_view CardHover = "#F7FAFC";
inline constexpr std::string_view CardActive = "#EBF2F6";
inline constexpr std::string_view Primary = BrandNavy;        // filled buttons, the selected day
inline constexpr std::string_view SidePanel = BrandNavy;      // the wide layout's menu
inline constexpr std::string_view Notice = "#1E2B38";
inline constexpr std::string_view SuccessBack = "#E8F7F2";    // the agreed-price header, success messages
inline constexpr std::string_view WarningBack = "#FFF2D8";
inline constexpr std::string_view UserBubble = "#E3F0FA";
inline constexpr std::string_view UserBubbleBorder = "#CFE3F3";
inline constexpr std::string_view Confirm = "#069865";
// A transport's status on its card.
inline constexpr std::string_view StatusText = "#16865B";

// A colour as CSS text, made at compile time.
struct Hex {
    char text[8]{};
    constexpr operator std::string_view() const { return {text, 7}; }
};

namespace detail {
constexpr int hexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}
constexpr int channel(std::string_view colour, int i) {
    return hexDigit(colour[1 + 2 * i]) * 16 + hexDigit(colour[2 + 2 * i]);
}
}  // namespace detail

// `from` with `percent` % of `to` mixed in, rounded per channel.
constexpr Hex mix(std::string_view from, std::string_view to, int percent) {
    constexpr char digits[] = "0123456789ABCDEF";
    Hex out;
    out.text[0] = '#';
    for (int i = 0; i < 3; ++i) {
        const int v = (detail::channel(from, i) * (100 - percent) + detail::channel(to, i) * percent + 50) / 100;
        out.text[1 + 2 * i] = digits[v / 16];
        out.text[2 + 2 * i] = digits[v % 16];
    }
    return out;
}

// The dark palette, mixed from the named colours: the page and the surfaces are
// BrandNavy deepened towards black; words and icons that are navy, teal, muted
// or red in the light palette are their own colour lifted towards white; the
// body text is the light page colour. Fills under white words (MenuSelection,
// Danger, Confirm, the ribbon) stay as they are, and the filled buttons take
// MenuSelection, since navy would sink into a navy page.
namespace dark {
inline constexpr Hex PageBackground = mix(theme::BrandNavy, "#000000", 60);
inline constexpr Hex Surface = mix(theme::BrandNavy, "#000000", 35);
inline constexpr Hex RowBand = mix(Surface, "#ffffff", 4);
inline constexpr Hex Raised = mix(theme::BrandNavy, "#000000", 15);
inline constexpr Hex RaisedHover = mix(theme::BrandNavy, "#ffffff", 8);
inline constexpr Hex RaisedActive = mix(theme::BrandNavy, "#ffffff", 16);
inline constexpr Hex CardHover = mix(Surface, "#ffffff", 6);
inline constexpr Hex CardActive = mix(Surface, "#ffffff", 12);
inline constexpr Hex BrandNavy = mix(theme::BrandNavy, "#ffffff", 80);
inline constexpr Hex BrandTeal = mix(theme::BrandTeal, "#ffffff", 40);
inline constexpr Hex MutedText = mix(theme::MutedText, "#ffffff", 45);
inline constexpr Hex FieldBorder = mix(theme::MutedText, "#000000", 25);
inline constexpr Hex ErrorText = mix(theme::ErrorText, "#ffffff", 60);
inline constexpr Hex StatusText = mix(theme::StatusText, "#ffffff", 40);
inline constexpr Hex Notice = mix(theme::BrandNavy, "#ffffff", 15);
inline constexpr Hex SuccessBack = mix(theme::BrandTeal, "#000000", 70);
inline constexpr Hex WarningBack = mix(theme::WarningBack, "#000000", 75);
inline constexpr Hex UserBubble = mix(theme::BrandNavy, "#ffffff", 10);
inline constexpr Hex UserBubbleBorder = mix(theme::BrandNavy, "#ffffff", 25);
}  // namespace dark

// A table cell's second line: MutedText on the band was 4.3:1, so the line
// takes a little of the navy (4.9:1 on the band, 5.2:1 on white).
inline constexpr Hex DetailText = mix(MutedText, BrandNavy, 15);

// Every colour the style sheet names, in both palettes. Light values are the
// named colours themselves. The first row of a light value is the one a colour
// given by value (styleLabel, tintIcon) follows: a text or icon colour.
struct NamedColour {
    std::string_view name;
    std::string_view light;
    std::string_view dark;
};
inline constexpr NamedColour kPalette[] = {
    {"BrandNavy", BrandNavy, dark::BrandNavy},
    {"BrandTeal", BrandTeal, dark::BrandTeal},
    {"PageBackground", PageBackground, dark::PageBackground},
    {"MutedText", MutedText, dark::MutedText},
    {"FieldBorder", FieldBorder, dark::FieldBorder},
    {"MenuSelection", MenuSelection, MenuSelection},
    {"ErrorText", ErrorText, dark::ErrorText},
    {"Danger", Danger, Danger},
    {"BodyText", BodyText, PageBackground},
    {"Ribbon", Ribbon, Ribbon},
    {"RowBand", RowBand, dark::RowBand},
    {"Selection", Selection, Selection},
    {"TableHeading", TableHeading, dark::MutedText},
    {"StatusText", StatusText, dark::StatusText},
    {"Surface", Surface, dark::Surface},
    {"Raised", Raised, dark::Raised},
    {"RaisedHover", RaisedHover, dark::RaisedHover},
    {"RaisedActive", RaisedActive, dark::RaisedActive},
    {"CardHover", CardHover, dark::CardHover},
    {"CardActive", CardActive, dark::CardActive},
    {"Primary", Primary, MenuSelection},
    {"SidePanel", SidePanel, BrandNavy},
    {"Notice", Notice, dark::Notice},
    {"SuccessBack", SuccessBack, dark::SuccessBack},
    {"WarningBack", WarningBack, dark::WarningBack},
    {"UserBubble", UserBubble, dark::UserBubble},
    {"UserBubbleBorder", UserBubbleBorder, dark::UserBubbleBorder},
    {"Confirm", Confirm, Confirm},
    {"White", "#ffffff", "#ffffff"},
    {"DetailText", DetailText, dark::MutedText},
};

enum class Scheme { Light, Dark };

// The value of a named colour in a palette ("" for a name the palette lacks).
constexpr std::string_view colour(std::string_view name, Scheme scheme) {
    for (const NamedColour& c : kPalette)
        if (c.name == name) return scheme == Scheme::Dark ? c.dark : c.light;
    return {};
}

// A text colour on the background it is drawn on, both by name. `large`: used
// only at 18.66 px bold or 24 px and more, where 3:1 is enough; otherwise 4.5:1.
// `alpha` below 1: the background is that colour at this opacity over `under`
// (a tint, such as the status chip's).
struct ColourPair {
    std::string_view where;
    std::string_view text;
    std::string_view background;
    bool large = false;
    double alpha = 1;
    std::string_view under = "Surface";
};

// Every text/background pair the style sheet declares, checked in both palettes.
inline constexpr ColourPair kDeclaredPairs[] = {
    {"page text", "BodyText", "PageBackground"},
    {"field text", "BodyText", "Surface"},
    {"table row", "BodyText", "Surface"},
    {"banded table row", "BodyText", "RowBand"},
    {"selected row, selected text", "White", "Selection"},
    {"table heading", "TableHeading", "Surface"},
    {"plain button", "BodyText", "Raised"},
    {"plain button under the pointer", "BodyText", "RaisedHover"},
    {"pressed plain button", "BodyText", "RaisedActive"},
    {"title on page", "BrandNavy", "PageBackground"},
    {"title on card", "BrandNavy", "Surface"},
    {"card under the pointer", "BrandNavy", "CardHover"},
    {"pressed card", "BrandNavy", "CardActive"},
    {"muted on card", "MutedText", "Surface"},
    {"field label", "MutedText", "Surface"},
    {"read-only field", "MutedText", "Surface"},
    {"error on page", "ErrorText", "PageBackground"},
    {"error on card", "ErrorText", "Surface"},
    {"status on card", "StatusText", "Surface"},
    {"filled button", "White", "Primary"},
    {"danger button", "White", "Danger"},
    {"confirm button (bold 19 px)", "White", "Confirm", true},
    {"outlined button", "BrandNavy", "PageBackground"},
    {"text button", "BrandNavy", "PageBackground"},
    {"notice", "White", "Notice"},
    {"dialog", "BodyText", "Surface"},
    {"side menu entry", "White", "SidePanel"},
    {"selected menu entry", "White", "MenuSelection"},
    {"light menu entry", "BrandNavy", "Surface"},
    {"bottom bar item", "BrandNavy", "Surface"},
    {"user bubble", "BodyText", "UserBubble"},
    {"day", "BrandNavy", "Surface"},
    {"selected day", "White", "Primary"},
    {"request header, success message", "BrandNavy", "SuccessBack"},
    {"warning message", "BrandNavy", "WarningBack"},
    {"date button", "BrandNavy", "Surface"},
    {"menu", "BodyText", "Surface"},
    {"profile pending notice", "BrandNavy", "PageBackground"},
    {"request status chip (teal at 12 % on a card)", "BrandNavy", "BrandTeal", false, 0.12},
    {"window, popover", "BodyText", "PageBackground"},
    {"test ribbon (bold)", "White", "Ribbon", true},
    {"light menu heading, on the menu's white panel", "MutedText", "Surface"},
    {"footer lines, on the footer's white band", "MutedText", "Surface"},
    {"field labels of a filter panel", "MutedText", "Surface"},
    {"second line of a table row", "DetailText", "Surface"},
    {"second line of a banded table row", "DetailText", "RowBand"},
    {"small muted line on a white tag (counts, subtitles)", "MutedText", "Surface"},
};

// The palette every window is drawn in.
Scheme scheme();
// Switches every window to the palette at once (the style sheet's colours,
// labels and icons coloured by value, drawn charts). The toolkit's own parts
// (scroll bars, switches) take its dark variant along with ours.
void useScheme(Scheme scheme);
// Called after each switch, until forgotten: for what keeps colours of its own
// (labels and table cells coloured by value), which no restyle reaches.
unsigned onSchemeChanged(std::function<void()> changed);
void forgetSchemeHook(unsigned id);
// The colour shown for a light palette's colour given by value: itself in the
// light palette, its dark counterpart in the dark one (unknown colours stay).
std::string_view shown(std::string_view lightColour);
// The CSS name of a colour given by value ("" when it has none).
std::string_view nameOf(std::string_view lightColour);

// How the palette is chosen: the desktop's preference, or always one of the two.
enum class Choice { System, Light, Dark };
// "system", "light" or "dark" (anything else reads as system).
Choice choiceFrom(std::string_view stored);
std::string_view choiceKey(Choice choice);
// Applies a choice: light or dark at once; system follows the desktop's
// colour-scheme preference, live (light while it is unknown or absent).
void follow(Choice choice);
Choice followed();

// The application's style sheet (colours, radii, sizes). Style classes the
// screens apply: carrimo-page, -title, -heading, -navy, -teal, -muted, -small,
// -error; carrimo-topbar; carrimo-card; carrimo-field (entries, text views;
// + carrimo-read-only for a field shown but not editable),
// carrimo-field-label; buttons carrimo-filled, -outlined, -text, -danger,
// -icon-button; carrimo-side-panel with carrimo-menu-heading and
// carrimo-menu-entry (+ "selected"); carrimo-bottom-bar with
// carrimo-bottom-item (+ "selected"); carrimo-notice, -scrim, -sheet.
// Small MutedText words never stand on the page itself (4.2:1 there):
// carrimo-on-white (a white tag behind a line), carrimo-filter-panel,
// carrimo-menu-panel and carrimo-footer (white behind what they hold).
const char* css();

// Installs the style sheet once for the default screen (no-op when already installed).
void install();

// Installs at once the rules of the kit and the sign-in screen, and the rest
// (the screens after sign-in) once `drawnFirst` has drawn its first frame:
// parsing them was a millisecond of that frame, which uses none of them.
void installForStart(GtkWidget* drawnFirst);

// The two parts installForStart installs, the second after the first.
std::string firstFrameCss();
std::string laterCss();

}  // namespace carrimo::theme
