// The assistant's answer stream as it arrives: bytes cut into lines, each line
// read as an event. The first byte picks what is explored:
//   even: framing. Pieces of any size under a small line limit give the lines
//      a split of the whole buffer gives, and no line over the limit is kept.
//   odd: one line. Its reading keeps the answer rules (documents trimmed,
//      never empty, never twice) and equals what the whole decoded event
//      gives.
// Lines at the size limit are fuzz_zelvia_stream_limit's.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "services/soap_client.h"
#include "fuzz/zelvia_answer_checks.h"
#include "services/zelvia_service.h"

using namespace carrimo;
using carrimo::fuzzing::check;
using carrimo::fuzzing::checkAnswer;

namespace {

// Nesting of a decoded value, without recursion.
std::size_t depthOf(const nlohmann::json& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [v, d] = stack.back();
        stack.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, d + 1);
        for (const auto& child : *v) stack.push_back({&child, d + 1});
    }
    return deepest;
}

// Reads a line and, on the side, the whole decoded event by the plain rules.
void readBoth(std::string_view line) {
    std::optional<ZelviaEvent> event;
    std::string failure;
    bool typeError = false;
    try {
        event = readZelviaLine(line);
    } catch (const ZelviaTypeError&) {
        typeError = true;
    } catch (const ZelviaException& e) {
        failure = e.message();
    }
    if (trimmed(line).empty()) {
        check(!event && failure.empty() && !typeError);  // skipped
        return;
    }
    if (event) checkAnswer(event->answer);

    // The plain parser stops at a NUL byte as at the end of the text; a line
    // holding one is no JSON text at all.
    const auto whole = nlohmann::json::parse(line, nullptr, false);
    if (whole.is_discarded() || line.find('\0') != std::string_view::npos) {
        check(failure == kZelviaBadAnswer);
        return;
    }
    if (failure == kZelviaBadAnswer && depthOf(whole) > static_cast<std::size_t>(kZelviaMaxDepth)) return;
    if (!whole.is_object()) {
        check(typeError);
        return;
    }
    if (auto it = whole.find("detail"); it != whole.end() && !it->is_null()) {
        check(failure == zelviaTextForm(*it));
        return;
    }
    try {
        const auto answer = ZelviaAnswer::fromJson(whole);
        check(event.has_value() && event->answer == answer);
    } catch (const ZelviaTypeError&) {
        check(typeError);
    }
}

std::vector<std::string> splitWhole(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            lines.emplace_back(bytes.substr(from, i - from));
            from = i + 1;
        }
    lines.emplace_back(bytes.substr(from));  // the unfinished rest, maybe empty
    return lines;
}

void framing(std::string_view data) {
    if (data.size() < 2) return;
    const std::size_t limit = 1 + static_cast<unsigned char>(data[0]);
    unsigned seed = static_cast<unsigned char>(data[1]);
    const std::string_view bytes = data.substr(2);

    std::vector<std::string> expected;
    bool expectTooLong = false;
    const auto whole = splitWhole(bytes);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].size() > limit) {
            expectTooLong = true;
            break;
        }
        if (i + 1 < whole.size() || !whole[i].empty()) expected.push_back(whole[i]);
    }

    ZelviaLines lines(limit);
    std::vector<std::string> got;
    auto take = [&](std::string_view line) {
        check(line.size() <= limit);
        got.emplace_back(line);
        readBoth(line);
        return true;
    };
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t piece = 1 + (seed >> 16) % 64;
        ok = lines.feed(bytes.substr(at, piece), take);
        at += piece;
    }
    if (ok) lines.finish(take);
    check(lines.tooLong() == expectTooLong);
    check(ok == !expectTooLong);
    // Refused at the first line over the limit: what came before it is read.
    check(got == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0)
        framing(rest);
    else
        readBoth(rest);
    return 0;
}
