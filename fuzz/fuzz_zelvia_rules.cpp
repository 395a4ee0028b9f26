// The assistant's rules on single texts from outside: which document links
// open (web addresses only) and the session identifier's form, the latter
// held against the written pattern itself. With a first byte of 1 the text
// is repeated up to the line limit (the longest a link can arrive), so
// -timeout and -rss_limit_mb hold the rules' cost at that size.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "services/test_session.h"
#include "services/zelvia_answer_text.h"
#include "services/zelvia_service.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool startsWithFolded(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if ((text[i] | 0x20) != prefix[i]) return false;
    return true;
}

void rules(std::string_view text) {
    // Only web addresses go to the browser.
    if (zelviaOpensDocument(text)) check(startsWithFolded(text, "http:") || startsWithFolded(text, "https:"));
    const bool guid = isSessionGuid(text);
    check(!guid || text.size() == 36);
    // The oracle sees short texts only: the pattern matcher recurses per
    // character, which is why the rule does not use it.
    if (text.size() <= 64) {
        static const std::regex pattern("^[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}$");
        check(guid == std::regex_match(text.begin(), text.end(), pattern));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] != 1 || text.empty()) {
        rules(text);
        return 0;
    }
    std::string big;
    big.reserve(kZelviaMaxLine);
    while (big.size() + text.size() <= kZelviaMaxLine) big += text;
    rules(big);
    return 0;
}
