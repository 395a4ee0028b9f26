#include "services/csv_export.h"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <exception>

namespace carrimo {

namespace {

// An empty text is not digits, which is how plainAmount refuses "12." and ".5".
bool digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

int number(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

bool blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

void appendPadded(std::string& out, unsigned value, std::size_t width) {
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    for (auto n = static_cast<std::size_t>(end - buffer); n < width; ++n) out += '0';
    out.append(buffer, end);
}

void appendDate(std::string& out, const std::chrono::year_month_day& day) {
    const int year = static_cast<int>(day.year());
    // Outside four-digit years there is no ISO date a spreadsheet reads.
    if (!day.ok() || year < 1 || year > 9999) return;
    appendPadded(out, static_cast<unsigned>(year), 4);
    out += '-';
    appendPadded(out, static_cast<unsigned>(day.month()), 2);
    out += '-';
    appendPadded(out, static_cast<unsigned>(day.day()), 2);
}

// Whole part and four decimals, trailing decimal zeros dropped down to two.
void appendMagnitude(std::string& out, std::string_view whole, unsigned fraction) {
    out.append(whole);
    out += '.';
    // The fraction must be below 10000 to give four digits: 5000 ends as "50", 4560 as "456" and 1
    // as "0001".
    char f[4] = {char('0' + fraction / 1000), char('0' + fraction / 100 % 10), char('0' + fraction / 10 % 10),
                 char('0' + fraction % 10)};
    std::size_t n = 4;
    while (n > 2 && f[n - 1] == '0') --n;
    out.append(f, n);
}

// Length of the blank at text[i] (a space, a vertical tab or form feed, a
// no-break or other Unicode space, or an invisible one such as the zero-width
// space and the byte-order mark), or 0. A spreadsheet may trim these before
// it looks for a formula.
std::size_t blankAt(std::string_view text, std::size_t i) {
    const auto b = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const unsigned c = b(0);
    if (c == ' ' || c == '\v' || c == '\f') return 1;
    if (c == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;                     // U+0085, U+00A0
    if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;                      // U+1680
    if (c == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8B) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;                                                                   // U+2000..U+200B, U+2028, U+2029, U+202F
    if (c == 0xE2 && b(1) == 0x81 && (b(2) == 0x9F || b(2) == 0xA0)) return 3;   // U+205F, U+2060
    if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;                      // U+3000
    if (c == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return 3;                      // U+FEFF
    return 0;
}

// Whether text[i] is a character a spreadsheet starts a formula with: "=",
// "+", "-", "@" or their full-width forms (U+FF1D, U+FF0B, U+FF0D, U+FF20).
bool formulaAt(std::string_view text, std::size_t i) {
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c == '=' || c == '+' || c == '-' || c == '@') return true;
    if (c != '\xEF' || i + 2 >= text.size() || text[i + 1] != '\xBC') return false;
    const char d = text[i + 2];
    return d == '\x9D' || d == '\x8B' || d == '\x8D' || d == '\xA0';
}

// Whether the text from `i` on, after its blanks, starts a formula.
bool formulaAfterBlanks(std::string_view text, std::size_t i) {
    while (std::size_t n = blankAt(text, i)) i += n;
    return formulaAt(text, i);
}

// Where a spreadsheet may start a new cell inside ours: a semicolon (the
// list separator of many locales), a tab, a line break.
bool cellBreak(char c) { return c == ';' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the text needs the apostrophe at `i`: at the start of the text,
// or just after a cell break inside it.
bool guardAt(std::string_view text, std::size_t i) {
    if (i == 0) return formulaAfterBlanks(text, 0) || (!text.empty() && (text[0] == '\t' || text[0] == '\r'));
    return cellBreak(text[i - 1]) && formulaAfterBlanks(text, i);
}

}  // namespace

void appendCsvText(std::string& out, std::string_view text) {
    bool quote = guardAt(text, 0);
    for (std::size_t i = 0; i < text.size() && !quote; ++i) {
        const char c = text[i];
        quote = c == ',' || c == '"' || cellBreak(c);
    }
    if (quote) out += '"';
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (guardAt(text, i)) out += '\'';
        if (i == text.size()) break;
        if (text[i] == '"') out += '"';
        out += text[i];
    }
    if (quote) out += '"';
}

namespace {

// Splits -12345000 into 1234 and 5000 and writes "-1234.50".
void appendSmallMoney(std::string& out, long v) {
    // The magnitude of the smallest long does not fit a long; it does an unsigned one.
    const unsigned long magnitude = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    if (v < 0) out += '-';
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude / 10000).ptr;
    appendMagnitude(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)),
                    static_cast<unsigned>(magnitude % 10000));
}

// "-123.4567", "0.5", "12": an optional minus, up to 14 digits, an optional
// point with one to four decimals. Read without GMP; anything else (grouping,
// commas, signs, spaces, more digits) goes through financialMoney.
bool plainAmount(std::string_view text, long& out) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Fourteen digits and four decimals stay below 10^18, so the sums below cannot overflow a
    // 64-bit long.
    if (!digits(whole) || whole.size() > 14) return false;
    if (point != std::string_view::npos && (!digits(decimals) || decimals.size() > 4)) return false;
    long v = 0;
    for (char c : whole) v = v * 10 + (c - '0');
    long fraction = 0;
    for (std::size_t i = 0; i < 4; ++i) fraction = fraction * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    v = v * 10000 + fraction;
    // The sign is applied last; put on the whole part alone, it would be lost for "-0.5".
    out = negative ? -v : v;
    return true;
}

}  // namespace

void appendCsvMoney(std::string& out, const Money& amount) {
    const int sign = sgn(amount);
    if (mpz_fits_slong_p(amount.get_mpz_t())) {
        appendSmallMoney(out, mpz_get_si(amount.get_mpz_t()));
        return;
    }
    Money whole, fraction;
    const Money magnitude = abs(amount);
    // Dividing the magnitude keeps the remainder within 0 to 9999, as appendMagnitude needs.
    mpz_fdiv_qr_ui(whole.get_mpz_t(), fraction.get_mpz_t(), magnitude.get_mpz_t(), 10000);
    if (sign < 0) out += '-';
    appendMagnitude(out, whole.get_str(10), static_cast<unsigned>(fraction.get_ui()));
}

// A time after the tenth character is dropped unread. The shape alone is not enough: "2025-02-30"
// fits it but is no calendar day, so it stays text.
CsvCell CsvCell::serviceDate(std::string_view value) {
    // "yyyy-mm-dd", alone or followed by a time.
    if (value.size() >= 10 && value[4] == '-' && value[7] == '-' && digits(value.substr(0, 4)) &&
        digits(value.substr(5, 2)) && digits(value.substr(8, 2)) &&
        (value.size() == 10 || value[10] == 'T' || value[10] == ' ')) {
        std::chrono::year_month_day day{std::chrono::year(number(value.substr(0, 4))),
                                        std::chrono::month(static_cast<unsigned>(number(value.substr(5, 2)))),
                                        std::chrono::day(static_cast<unsigned>(number(value.substr(8, 2))))};
        if (day.ok()) return date(day);
    }
    return text(std::string(value));
}

CsvCell CsvCell::serviceMoney(std::string_view value) {
    // Caught first because financialMoney reads a blank text as zero, which would go out as 0.00.
    if (blank(value)) return text({});
    if (long small = 0; plainAmount(value, small)) return CsvCell(Value(std::in_place_index<4>, small));
    try {
        // "1.234,50" comes here because of its comma and goes out as 1234.50.
        return money(financialMoney(value));
    } catch (const std::exception&) {
        return text(std::string(value));
    }
}

// The case numbers are the positions in the Value variant, so both must change together. A default
// cell holds an empty string and adds nothing.
void CsvCell::appendTo(std::string& out) const {
    switch (value_.index()) {
        case 0:
            appendCsvText(out, std::get<0>(value_));
            break;
        case 1:
            appendCsvText(out, std::get<1>(value_));
            break;
        case 2:
            appendDate(out, std::get<2>(value_));
            break;
        case 3:
            appendCsvMoney(out, std::get<3>(value_));
            break;
        default:
            appendSmallMoney(out, std::get<4>(value_));
            break;
    }
}

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    std::string pattern = path_ + ".XXXXXX";
    fd_ = g_mkstemp_full(pattern.data(), O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail("cannot create a temporary file in its folder", errno);
        return;
    }
    temporary_ = pattern;
    // The new file takes the place of the old one with the old one's
    // permissions (a private 0600 list stays private); a new file has the
    // umask's, from the creation above. Set before any byte is written.
    struct stat existing {};
    if (g_stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        fchmod(fd_, existing.st_mode & 0777) != 0)
        fail("cannot keep the permissions of the file", errno);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) g_unlink(temporary_.c_str());
}

// Only the first error is kept. Resetting fd_ and temporary_ turns later writes into no-ops and
// leaves the destructor nothing to close or remove.
void AtomicFile::fail(const char* what, int error) {
    if (error_.empty()) error_ = path_ + ": " + what + " (" + g_strerror(error) + ")";
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) g_unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicFile::write(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno and could repeat forever, so it is reported as a
            // full disk.
            fail("cannot write", n < 0 ? errno : ENOSPC);
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd_ >= 0;
}

ExportResult AtomicFile::commit() {
    // Flushing comes before the rename, so that a crash does not leave the target's name on data
    // that never reached the disk.
    if (fd_ >= 0 && fsync(fd_) != 0) fail("cannot write", errno);
    if (fd_ >= 0) {
        const int closed = close(fd_);
        // Reset before the check so that fail() does not close the same descriptor twice.
        fd_ = -1;
        if (closed != 0) fail("cannot write", errno);
    }
    if (error_.empty() && g_rename(temporary_.c_str(), path_.c_str()) != 0) fail("cannot replace", errno);
    ExportResult result;
    result.ok = error_.empty();
    result.error = error_;
    if (result.ok) temporary_.clear();
    return result;
}

ExportResult writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes);
    return file.commit();
}

// Bytes from 0x80 up pass unchanged, so accented UTF-8 letters survive. "../a" first becomes
// "..-a" and then "-a"; an empty name leaves just the date.
std::string exportFileName(std::string_view screen, std::chrono::year_month_day day) {
    std::string name;
    for (unsigned char c : screen) {
        const bool forbidden = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                               c == '"' || c == '<' || c == '>' || c == '|';
        name += forbidden ? '-' : static_cast<char>(c);
    }
    // No hidden file, no name that ends in a space or a dot.
    while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(0, 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    if (!name.empty()) name += ' ';
    appendDate(name, day);
    return name + ".csv";
}

std::chrono::year_month_day localToday() {
    GDateTime* now = g_date_time_new_now_local();
    std::chrono::year_month_day day{std::chrono::year(g_date_time_get_year(now)),
                                    std::chrono::month(static_cast<unsigned>(g_date_time_get_month(now))),
                                    std::chrono::day(static_cast<unsigned>(g_date_time_get_day_of_month(now)))};
    // The date parts are already copied into day, so the GDateTime can be released here.
    g_date_time_unref(now);
    return day;
}

}  // namespace carrimo
