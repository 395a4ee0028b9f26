// How an assistant answer is shown. Its HTML is untrusted: nothing of it
// reaches a markup renderer; only the first table becomes a grid of plain
// cell texts, everything else becomes plain text. Linear in the answer's
// length (no backtracking), so a very large answer cannot stall the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carrimo {

// HTML to plain text: line breaks for <br>, </p>, </div>, </li>, </tr>; every
// other tag removed; the six entities decoded, in order (so "&amp;lt;" gives
// "<"); blanks trimmed at both ends.
std::string zelviaPlain(std::string_view html);

struct ZelviaAnswerLayout {
    // Plain text before the table (the whole answer when there is no table).
    std::string before;
    // The first table's rows: each with the cells it was given, never more
    // than the first row has (missing cells are not stored; shown empty).
    std::optional<std::vector<std::vector<std::string>>> table;
    // Plain text after the table (later tables included, as plain text).
    std::string after;
};

// The first "<table ...>...</table>" (any letter case) becomes a table when,
// with "&nbsp;" as blanks, it is well-formed XML with at least one "tr" row of
// "td"/"th" cells; otherwise the whole answer is plain text.
ZelviaAnswerLayout zelviaAnswerLayout(std::string_view answer);

// Whether a document link may be handed to the desktop's browser: it parses
// as a URI and its scheme is http or https. Anything else is ignored.
bool zelviaOpensDocument(std::string_view url);

}  // namespace carrimo
