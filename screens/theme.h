// The named theme colours and the one CSS provider built from them.
#pragma once

#include <string_view>

namespace carrimo::theme {

inline constexpr std::string_view BrandNavy = "#123F66";
inline constexpr std::string_view BrandTeal = "#078B8D";
inline constexpr std::string_view PageBackground = "#F1F6F9";
inline constexpr std::string_view MutedText = "#60788E";
inline constexpr std::string_view FieldBorder = "#C8D9E5";
inline constexpr std::string_view MenuSelection = "#087E9A";

// The application's style sheet (colours, radii, sizes).
const char* css();

// Installs the style sheet once for the default screen (no-op when already installed).
void install();

}  // namespace carrimo::theme
