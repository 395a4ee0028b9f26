// Lines at the stream's size limit, read as the stream reads them: the input's
// prefix, unit and suffix (split at its first two NUL bytes) make a line of
// prefix + unit repeated + suffix as long as the limit allows. The seeds are
// the known worst shapes (a million empty objects, one link repeated);
// -timeout and -rss_limit_mb hold what any such line may cost.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "services/soap_client.h"
#include "fuzz/zelvia_answer_checks.h"
#include "services/zelvia_service.h"

using namespace carrimo;
using carrimo::fuzzing::check;
using carrimo::fuzzing::checkAnswer;

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const auto a = data.find('\0');
    if (a == std::string_view::npos) return 0;
    const auto b = data.find('\0', a + 1);
    if (b == std::string_view::npos || b == a + 1) return 0;
    const std::string_view prefix = data.substr(0, a), unit = data.substr(a + 1, b - a - 1);
    const std::string_view suffix = data.substr(b + 1);
    if (prefix.size() + suffix.size() > kZelviaMaxLine) return 0;
    std::string line(prefix);
    line.reserve(kZelviaMaxLine + 1);
    while (line.size() + unit.size() + suffix.size() <= kZelviaMaxLine) line += unit;
    line += suffix;
    line += '\n';
    // As the stream does: the first line that fails ends the answer.
    ZelviaLines lines;
    const std::string_view all(line);
    bool failed = false;
    for (std::size_t at = 0; !failed && at < all.size(); at += 64 * 1024) {
        const bool more = lines.feed(all.substr(at, 64 * 1024), [&](std::string_view l) {
            try {
                if (auto event = readZelviaLine(l)) checkAnswer(event->answer);
                return true;
            } catch (const ZelviaTypeError&) {
            } catch (const ZelviaException&) {
            }
            failed = true;
            return false;
        });
        check(more != failed && !lines.tooLong());
    }
    return 0;
}
