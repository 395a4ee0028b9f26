// Money texts from the service: no input may crash the parser, and every
// accepted amount written as a running total must read back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/errors.h"
#include "services/current_account_rows.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The rule as plainly as it can be written, for texts without white space,
// to check the hand-written scanner against: a sign, digits, then a point and
// one to four digits. A loop and not a regular expression: the library's
// matcher recurses once per character and overflows the stack on a long
// run of digits.
bool plainRule(std::string text, carrimo::Money& out) {
    if (text.find(',') != std::string::npos) {
        std::string t;
        for (char c : text)
            if (c != '.') t += c == ',' ? '.' : c;
        text = t;
    }
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    const std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::string whole = text.substr(wholeStart, i - wholeStart);
    if (whole.empty()) return false;
    std::string decimals;
    if (i < text.size()) {
        if (text[i] != '.') return false;
        decimals = text.substr(i + 1);
        if (decimals.empty() || decimals.size() > 4) return false;
        for (char c : decimals)
            if (!isDigit(c)) return false;
    }
    decimals.resize(4, '0');
    out = carrimo::Money(whole + decimals, 10);
    if (negative) out = -out;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carrimo;
    const std::string text(reinterpret_cast<const char*>(data), size);

    bool plain = !text.empty();
    for (unsigned char c : text)
        if (c >= 0x80 || c == ' ' || (c >= 0x09 && c <= 0x0D)) plain = false;
    Money expected;
    const bool expectedOk = plain && plainRule(text, expected);

    Money value;
    try {
        value = financialMoney(text);
    } catch (const FormatError& e) {
        if (e.input() != text || expectedOk) std::abort();
        return 0;
    }
    if (plain && (!expectedOk || value != expected)) std::abort();

    const std::string subtotal = subtotalText(value);
    if (financialMoney(subtotal) != value) std::abort();
    const auto rows = currentAccountRows({Row{{"Valor_Debito", text}}});
    if (rows.at(0).get("Subtotal") != subtotal) std::abort();
    (void)financialAmount(text, "NB");
    return 0;
}
