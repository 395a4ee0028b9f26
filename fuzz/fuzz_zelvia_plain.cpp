// Assistant answer HTML to plain text: no crash, linear at the size limit,
// and the text only shrinks: tags go, entities and break tags get shorter.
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
    const std::string html = zelviaFuzzInput(data, size);
    const std::string text = zelviaPlain(html);
    check(text.size() <= html.size());
    check(trimmed(text) == text);
    // Without tags or entities there is nothing to turn: only the trimming.
    if (html.find_first_of("<&") == std::string::npos) check(text == trimmed(html));
    return 0;
}
