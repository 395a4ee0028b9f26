// The assistant's answer layout (its first HTML table and the texts around
// it): no crash, linear at the size limit, and the shape the screen relies
// on: rows with at least one cell and never more than the first row, cells
// stored as given (never padded, so never more than the markup can hold).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/zelvia_fuzz_input.h"
#include "services/soap_client.h"
#include "services/zelvia_answer_text.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer = zelviaFuzzInput(data, size);
    const ZelviaAnswerLayout layout = zelviaAnswerLayout(answer);
    check(trimmed(layout.before) == layout.before);
    check(trimmed(layout.after) == layout.after);
    if (!layout.table) {
        // No table: the whole answer is plain text.
        check(layout.after.empty());
        check(layout.before == zelviaPlain(answer));
        return 0;
    }
    const auto& rows = *layout.table;
    check(!rows.empty());
    std::size_t cells = 0, bytes = 0;
    for (const auto& row : rows) {
        check(!row.empty() && row.size() <= rows.front().size());
        cells += row.size();
        for (const auto& cell : row) bytes += cell.size();
    }
    // A cell takes at least "<td/>" and its text comes from the markup
    // ("&nbsp;" and entities only shrink).
    check(cells * 5 <= answer.size());
    check(bytes <= answer.size());
    check(layout.before.size() + layout.after.size() + bytes <= answer.size());
    return 0;
}
