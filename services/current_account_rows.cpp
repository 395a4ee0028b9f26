#include "services/current_account_rows.h"

#include <charconv>
#include <cstdint>

#include "app/errors.h"
#include "texts/app_formats.h"

namespace carrimo {

namespace {

constexpr const char* kInvalidMoney = "Valor monetário inválido na conta corrente";

// Amounts with at most this many integer digits fit an int64 with their four
// decimals; longer ones go through GMP. Statements are read often and are
// long, so the common case stays off the heap.
constexpr std::size_t kSmallIntegerDigits = 14;

// Byte length of the white-space character (ECMAScript \s: tab, line breaks,
// VT, FF, U+FEFF and every Unicode space separator) starting at `i`, or 0.
std::size_t spaceAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c < 0xC2) return 0;
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    if (c == 0xC2) return at(1) == 0xA0 ? 2 : 0;  // U+00A0
    const unsigned b1 = at(1);
    const unsigned b2 = at(2);
    switch (c) {
    case 0xE1:  // U+1680
        return b1 == 0x9A && b2 == 0x80 ? 3 : 0;
    case 0xE2:
        if (b1 == 0x80)  // U+2000..U+200A, U+2028, U+2029, U+202F
            return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
        return b1 == 0x81 && b2 == 0x9F ? 3 : 0;  // U+205F
    case 0xE3:  // U+3000
        return b1 == 0x80 && b2 == 0x80 ? 3 : 0;
    case 0xEF:  // U+FEFF
        return b1 == 0xBB && b2 == 0xBF ? 3 : 0;
    default:
        return 0;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void invalid(std::string_view raw) { throw FormatError(kInvalidMoney, std::string(raw)); }

// Parses an amount text. Small amounts land in `small` (and the result is
// false); larger ones in `big` (result true).
bool parseAmount(std::string_view raw, std::int64_t& small, mpz_class& big) {
    std::string text;
    text.reserve(raw.size());
    bool comma = false;
    for (std::size_t i = 0; i < raw.size();) {
        if (auto n = spaceAt(raw, i)) {
            i += n;
            continue;
        }
        comma = comma || raw[i] == ',';
        text += raw[i++];
    }
    small = 0;
    if (text.empty()) return false;
    // With a comma, the comma is the decimal mark and points group thousands.
    if (comma) {
        std::size_t out = 0;
        for (char c : text)
            if (c != '.') text[out++] = c == ',' ? '.' : c;
        text.resize(out);
    }

    // ^[+-]?\d+(\.\d{1,4})?$
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    const std::size_t intStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t intEnd = i;
    if (intEnd == intStart) invalid(raw);
    std::size_t fracStart = i;
    std::size_t fracEnd = i;
    if (i < text.size()) {
        if (text[i] != '.') invalid(raw);
        fracStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fracEnd = i;
        if (fracEnd == fracStart || fracEnd - fracStart > 4 || i != text.size()) invalid(raw);
    }

    std::int64_t fraction = 0;
    for (std::size_t k = 0; k < 4; ++k)
        fraction = fraction * 10 + (fracStart + k < fracEnd ? text[fracStart + k] - '0' : 0);

    std::size_t firstSignificant = intStart;
    while (firstSignificant + 1 < intEnd && text[firstSignificant] == '0') ++firstSignificant;
    if (intEnd - firstSignificant <= kSmallIntegerDigits) {
        std::int64_t whole = 0;
        for (std::size_t k = firstSignificant; k < intEnd; ++k) whole = whole * 10 + (text[k] - '0');
        small = whole * 10000 + fraction;
        if (negative) small = -small;
        return false;
    }
    std::string digits(text, firstSignificant, intEnd - firstSignificant);
    big.set_str(digits, 10);
    big *= 10000;
    big += static_cast<long>(fraction);
    if (negative) big = -big;
    return true;
}

std::string smallSubtotalText(std::int64_t total) {
    // Magnitude in unsigned arithmetic so that the most negative int64 works too.
    const bool negative = total < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(total) + 1 : static_cast<std::uint64_t>(total);
    char buffer[32];
    char* p = buffer;
    if (negative) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, magnitude / 10000).ptr;
    *p++ = '.';
    std::uint64_t fraction = magnitude % 10000;
    for (int k = 3; k >= 0; --k) {
        p[k] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return std::string(buffer, p + 4);
}

// A running total that stays in an int64 until a sum would overflow it.
class Running {
public:
    void add(std::int64_t value) {
        if (!isBig_) {
            std::int64_t sum;
            if (!__builtin_add_overflow(small_, value, &sum)) {
                small_ = sum;
                return;
            }
            promote();
        }
        if (value >= 0)
            mpz_add_ui(big_.get_mpz_t(), big_.get_mpz_t(), static_cast<unsigned long>(value));
        else
            mpz_sub_ui(big_.get_mpz_t(), big_.get_mpz_t(), static_cast<unsigned long>(-value));
    }
    void add(const mpz_class& value) {
        if (!isBig_) promote();
        big_ += value;
    }
    void subtract(std::int64_t value) { add(-value); }  // |value| < 10^19: negation is safe
    void subtract(const mpz_class& value) {
        if (!isBig_) promote();
        big_ -= value;
    }
    std::string text() const { return isBig_ ? subtotalText(big_) : smallSubtotalText(small_); }

private:
    void promote() {
        big_ = static_cast<long>(small_);
        isBig_ = true;
    }
    std::int64_t small_ = 0;
    bool isBig_ = false;
    mpz_class big_;
};

// Reads an amount field and adds it (or takes it away) from the total.
void accumulate(Running& total, std::optional<std::string_view> value, bool subtract) {
    if (!value) return;
    std::int64_t small;
    mpz_class big;
    if (parseAmount(*value, small, big)) {
        subtract ? total.subtract(big) : total.add(big);
    } else {
        subtract ? total.subtract(small) : total.add(small);
    }
}

std::optional<std::string_view> field(const Row& row, std::string_view key) {
    for (const auto& [k, v] : row.entries())
        if (k == key) return std::string_view(v);
    return std::nullopt;
}

// The whole number 0: an optional sign and one or more digits, all zero.
bool isWholeZero(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c != '0') return false;
    return true;
}

// Grows the row by exactly one entry: statements run to many thousands of
// rows, and doubling each row's storage for one key would waste most of it.
void addSubtotal(Row& row, const Running& total) {
    row.reserve(row.size() + 1);
    row.set("Subtotal", total.text());
}

}  // namespace

Money financialMoney(std::optional<std::string_view> value) {
    std::int64_t small;
    Money big;
    if (parseAmount(value.value_or(std::string_view()), small, big)) return big;
    return Money(static_cast<long>(small));
}

Money roundedCents(const Money& amount) {
    Money cents = abs(amount) + 50;
    mpz_fdiv_q_ui(cents.get_mpz_t(), cents.get_mpz_t(), 100);
    return cents;
}

std::string financialAmount(std::optional<std::string_view> value, std::string_view lingua) {
    const Money money = financialMoney(value);
    const Money cents = roundedCents(money);
    if (sgn(cents) == 0) return {};
    return AppFormats(std::string(lingua)).cents(cents, sgn(money) < 0);
}

std::string subtotalText(const Money& total) {
    if (mpz_fits_slong_p(total.get_mpz_t())) return smallSubtotalText(mpz_get_si(total.get_mpz_t()));
    std::string digits = Money(abs(total)).get_str(10);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    digits.insert(digits.size() - 4, 1, '.');
    if (sgn(total) < 0) digits.insert(0, 1, '-');
    return digits;
}

std::vector<Row> currentAccountRows(std::vector<Row> rows) {
    Running total;
    for (auto& row : rows) {
        accumulate(total, field(row, "Valor_Debito"), false);
        accumulate(total, field(row, "Valor_Credito"), true);
        addSubtotal(row, total);
    }
    return rows;
}

std::vector<Row> debtRunningRows(std::vector<Row> rows) {
    Running total;
    for (auto& row : rows) {
        const auto system = field(row, "Sistema");
        const bool closingLine =
            system && (*system == "1" || *system == "true") && isWholeZero(field(row, "Documento").value_or(""));
        if (!closingLine) accumulate(total, field(row, "Valor_Divida"), false);
        addSubtotal(row, total);
    }
    return rows;
}

}  // namespace carrimo
