// The sign of a whole-number text ("12", "-3", "+0", any length), without
// reading its value: the service's document numbers are compared with zero
// only, so no width can overflow.
#pragma once

#include <optional>
#include <string_view>

namespace carrimo {

// -1, 0 or 1 for an optional sign followed by decimal digits; nothing for
// any other text (empty, blanks, decimals, letters).
inline std::optional<int> wholeNumberSign(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    bool zero = true;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (c != '0') zero = false;
    }
    if (zero) return 0;
    return negative ? -1 : 1;
}

}  // namespace carrimo
