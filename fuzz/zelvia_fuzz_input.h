// The input of the assistant answer targets: the first byte picks how the
// rest is used. Even: as it is. Odd: pieces split at NUL bytes, every second
// piece repeated (each as often) up to kZelviaFuzzLimit bytes in all:
// "<table><tr>" NUL "<th>h</th>" NUL "</tr>" NUL "<tr><td>x</td></tr>" NUL
// "</table>" is N headings over N one-cell rows. So every shape the fuzzer
// finds is also tried at the size where a quadratic step shows as a time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace carrimo {

// The largest answer text the targets try: many times any real answer
// (a few kilobytes), where a quadratic step costs seconds; a few milliseconds
// each keeps the fuzzer exploring. Padding or copying per cell is caught
// sooner by the targets' own bounds on what they store.
inline constexpr std::size_t kZelviaFuzzLimit = 64 * 1024;

inline std::string zelviaFuzzInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return {};
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) return std::string(rest.substr(0, kZelviaFuzzLimit));
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const auto nul = rest.find('\0', from);
        pieces.push_back(rest.substr(from, nul == std::string_view::npos ? std::string_view::npos : nul - from));
        if (nul == std::string_view::npos) break;
        from = nul + 1;
    }
    std::size_t fixed = 0, repeated = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) (i % 2 ? repeated : fixed) += pieces[i].size();
    const std::size_t times = repeated == 0 || fixed >= kZelviaFuzzLimit ? 1 : (kZelviaFuzzLimit - fixed) / repeated;
    std::string text;
    text.reserve(kZelviaFuzzLimit);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t n = i % 2 ? times : 1; n > 0; --n) text += pieces[i];
    return text.substr(0, kZelviaFuzzLimit);
}

}  // namespace carrimo
