// The contrast ratio of two colours as the accessibility guidelines define it
// (1 to 21; 4.5 for body text, 3 for large text).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace carrimo::test {

struct Rgb {
    double r, g, b;  // 0..1
};

inline Rgb parseHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    auto channel = [&](std::size_t at) { return std::stoi(std::string(hex.substr(at, 2)), nullptr, 16) / 255.0; };
    return {channel(0), channel(2), channel(4)};
}

inline double luminance(Rgb c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

inline double contrast(Rgb a, Rgb b) {
    double x = luminance(a), y = luminance(b);
    if (x < y) std::swap(x, y);
    return (x + 0.05) / (y + 0.05);
}

inline double contrast(std::string_view a, std::string_view b) { return contrast(parseHex(a), parseHex(b)); }

// Large text, where 3:1 is enough: 18 pt (24 px) and more, or 14 pt (18.66 px) bold.
inline bool largeText(double pixels, bool bold) { return pixels >= 24 || (bold && pixels >= 18.66); }

inline double neededContrast(double pixels, bool bold) { return largeText(pixels, bold) ? 3.0 : 4.5; }

}  // namespace carrimo::test
