// Money texts from the service: no input may crash the parser, and every
// accepted amount written as a running total must read back as itself.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "app/errors.h"
#include "services/current_account_rows.h"

namespace {

// The rule as plainly as it can be written, for texts without white space,
// to check the hand-written scanner against.
bool plainRule(std::string text, carrimo::Money& out) {
    if (text.find(',') != std::string::npos) {
        std::string t;
        for (char c : text)
            if (c != '.') t += c == ',' ? '.' : c;
        text = t;
    }
    static const std::regex pattern("^[+-]?\\d+(\\.\\d{1,4})?$");
    if (!std::regex_match(text, pattern)) return false;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') text.erase(0, 1);
    auto point = text.find('.');
    std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
    decimals.resize(4, '0');
    out = carrimo::Money(text.substr(0, point) + decimals, 10);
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
