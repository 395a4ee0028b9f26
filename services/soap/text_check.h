// The one pass that checks an answer's text and notes its elements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/soap/answer.h"

namespace carrimo {

// Refuses an answer: ServiceError(kInvalidAnswer).
[[noreturn]] void invalidAnswer();

// Checks that `text` is well-formed XML as the parser reads it; throws
// ServiceError(kInvalidAnswer) when it is not (see TextCheck in the source).
// With `marks`, notes every element's place there too (left empty when the
// text holds markup the marks do not describe), in `judged` the marks of the
// elements an answer is judged by (Error, faultstring), and in `replaced` the
// leaf texts the parser would change. With `copy` (room for the whole text),
// copies the text there on the way.
void checkAnswerText(std::string_view text, std::vector<ElementMark>* marks = nullptr,
                     std::vector<std::uint32_t>* judged = nullptr, std::string* replaced = nullptr,
                     char* copy = nullptr);

}  // namespace carrimo
