// Exporting a list as CSV: quoting, the formula guard, exact money, dates,
// the file's bytes, the atomic write and the export texts.
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "services/csv_export.h"
#include "tests/unit/table_checks.h"
#include "texts/export_texts.h"

namespace carrimo {
namespace {

using namespace std::chrono;

// appendCsvText adds to the end of a buffer; starting from an empty one leaves just the field
// itself to compare.
std::string textField(std::string_view in) {
    std::string out;
    appendCsvText(out, in);
    return out;
}

// Goes through the cell's own writer, so typed cells such as money skip the formula guard that
// text gets.
std::string cell(const CsvCell& c) {
    std::string out;
    c.appendTo(out);
    return out;
}

TEST(CsvText, QuotesAsNeededAndDefusesFormulas) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A guarded text is quoted even without a comma, with the apostrophe inside the quotes: -5
    // becomes "'-5". Only the start of the text counts here, so "a=b" and "12-AB-34" stay bare.
    // Inner quotes are doubled.
    const Case cases[] = {
        {"", ""},
        {"Lisboa", "Lisboa"},
        {"São João da Madeira", "São João da Madeira"},
        {"Porto, Lda.", "\"Porto, Lda.\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"a=b", "a=b"},
        {"12-AB-34", "12-AB-34"},
        {"=SUM(A1:A9)", "\"'=SUM(A1:A9)\""},
        {"+351 912 345 678", "\"'+351 912 345 678\""},
        {"-5", "\"'-5\""},
        {"-", "\"'-\""},
        {"@cmd", "\"'@cmd\""},
        {"\tindented", "\"'\tindented\""},
        {"\rreturn", "\"'\rreturn\""},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"=1,2", "\"'=1,2\""},
    };
    // PrintToString shows tabs and line ends as escapes, so a failing case can be recognised.
    for (const auto& c : cases) EXPECT_EQ(textField(c.in), c.out) << ::testing::PrintToString(c.in);
}

// Where a spreadsheet splits cells at ";" or tabs, or trims blanks before it
// looks for a formula, the apostrophe still comes first; ";" and tabs are
// quoted like commas.
TEST(CsvText, DefusesFormulasAfterBlanksFullWidthFormsAndCellBreaks) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The guard works again after each cell break. A tab is both a trigger at the start and a
    // break, so "\t=1" gets two apostrophes, one before the tab and one after it. Before blanks
    // the apostrophe goes first: "x; -1" becomes "x;' -1". The broken sequences check that a blank
    // is matched by all its bytes: \xe2\x80 alone begins like U+2007 but is none.
    const Case cases[] = {
        {"x;=1+1", "\"x;'=1+1\""},
        {"0x1;@SUM(1)", "\"0x1;'@SUM(1)\""},
        {"x; -1", "\"x;' -1\""},
        {";=", "\";'=\""},
        {"a;b", "\"a;b\""},
        {"x;", "\"x;\""},
        {"a\tb", "\"a\tb\""},
        {"a\t=1", "\"a\t'=1\""},
        {"\t=1", "\"'\t'=1\""},
        {"a\n-1", "\"a\n'-1\""},
        {"a\r\n+1", "\"a\r\n'+1\""},
        {" =1+1", "\"' =1+1\""},
        {"   @A1", "\"'   @A1\""},
        {"\v=1", "\"'\v=1\""},
        {"\u00a0=1+1", "\"'\u00a0=1+1\""},
        {"\u2007\u202f-2", "\"'\u2007\u202f-2\""},
        {"\u3000+1", "\"'\u3000+1\""},
        {"\u200b=1", "\"'\u200b=1\""},
        {"\ufeff=1", "\"'\ufeff=1\""},
        {"\uff1d1+1", "\"'\uff1d1+1\""},
        {"\uff0b1", "\"'\uff0b1\""},
        {"\uff0d1", "\"'\uff0d1\""},
        {"\uff20A1", "\"'\uff20A1\""},
        {"\u00a0\uff1d1", "\"'\u00a0\uff1d1\""},
        {"x;\u00a0\uff1d1", "\"x;'\u00a0\uff1d1\""},
        {"\u00a0Lisboa", "\u00a0Lisboa"},
        {"\uff21", "\uff21"},   // a full-width letter
        {"\xef\xbc", "\xef\xbc"},  // a cut full-width form
        {"\xe2\x80\x01=1", "\xe2\x80\x01=1"},  // not a blank: a broken sequence
        {"\xe2\x80", "\xe2\x80"},
        {"a =b", "a =b"},
    };
    for (const auto& c : cases) EXPECT_EQ(textField(c.in), c.out) << ::testing::PrintToString(c.in);
}

// How a spreadsheet of a ";" locale reads a line of our file: fields split
// at ";", quotes special only where a field starts with one, blanks trimmed.
std::vector<std::string> semicolonFields(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // Runs once more at the very end, so a line ending in ";" still gives its last, empty field.
    while (i <= line.size()) {
        std::string field;
        // Our quotes often do not count here: in Lisboa,"x;y" the first field starts with L, so
        // the quote is plain text and the ";" inside it splits.
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                // A doubled quote yields one: this step passes the first and the loop's own step
                // the second.
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') field += line[i++];
                else if (line[i] == '"') break;
                else field += line[i];
            }
            // Steps over the closing quote; whatever follows it up to the next ";" is joined to
            // the same field.
            ++i;
        }
        while (i < line.size() && line[i] != ';') field += line[i++];
        out.push_back(field);
        ++i;
    }
    return out;
}

// Checks the guard from the reader's side instead of comparing exact output. "x;=1+1" is written
// as "x;'=1+1" in quotes, and splitting at ";" leaves '=1+1" as the second field, which starts
// with the apostrophe and is no formula.
TEST(CsvText, NoCellOfASemicolonLocaleStartsAFormula) {
    const std::vector<std::string> hostile = {"x;=1+1", "0x1;@SUM(1)", "a;\u00a0=1", "a\n=1;b", "a\t+1",
                                              "\u00a0\uff1d1", "x; -1", "=1"};
    for (const auto& text : hostile) {
        // The cell second on its line, where our quotes do not count.
        std::string line = "Lisboa,";
        appendCsvText(line, text);
        // Line breaks inside our quotes end a line for this reader, so the text is cut at each CR
        // or LF before it is split into fields.
        for (std::size_t start = 0; start <= line.size();) {
            // Without a further break the search gives npos and min turns it into the line's
            // length; start then passes the end and the loop stops.
            const auto end = std::min(line.find_first_of("\r\n", start), line.size());
            for (auto field : semicolonFields(std::string_view(line).substr(start, end - start))) {
                std::size_t b = 0;
                while (b < field.size() && (field[b] == ' ' || field[b] == '\t')) ++b;
                // A no-break space takes two bytes in UTF-8. The position never exceeds the
                // field's length, so compare() cannot throw, even on an empty field.
                if (field.compare(b, 2, "\u00a0") == 0) b += 2;
                const std::string rest = field.substr(b);
                // The full-width equals sign is three bytes long, so it is tested as a prefix:
                // rfind from position 0 looks nowhere else.
                const bool formula = !rest.empty() && (std::string("=+-@").find(rest[0]) != std::string::npos ||
                                                       rest.rfind("\uff1d", 0) == 0);
                EXPECT_FALSE(formula) << ::testing::PrintToString(text) << " gives " << ::testing::PrintToString(field);
            }
            start = end + 1;
        }
    }
}

TEST(CsvMoney, WritesTheExactValueAsAPlainNumber) {
    struct Case {
        const char* tenThousandths;
        const char* out;
    };
    // Amounts count ten-thousandths: 123450 is 12.345. At least two decimals are written and
    // further ones only as far as they are not zero, so 10000 gives 1.00 and 1 gives 0.0001. The
    // long values lie at and beyond the limits of 64 bits, where negating the lowest number would
    // overflow; they are passed as text because no integer literal could hold them all.
    const Case cases[] = {
        {"0", "0.00"},
        {"1", "0.0001"},
        {"-1", "-0.0001"},
        {"-50", "-0.005"},
        {"100", "0.01"},
        {"10000", "1.00"},
        {"-10000", "-1.00"},
        {"123450", "12.345"},
        {"123456", "12.3456"},
        {"-123456", "-12.3456"},
        {"12345678900", "1234567.89"},
        {"9223372036854775807", "922337203685477.5807"},
        {"-9223372036854775808", "-922337203685477.5808"},
        {"9223372036854775808", "922337203685477.5808"},
        {"123456789012345678901", "12345678901234567.8901"},
        {"-999999999999999999990000", "-99999999999999999999.00"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendCsvMoney(out, Money(c.tenThousandths));
        EXPECT_EQ(out, c.out) << c.tenThousandths;
        // A money cell is a number: a negative one is not taken for a formula.
        EXPECT_EQ(cell(CsvCell::money(Money(c.tenThousandths))), c.out);
    }
}

TEST(CsvCells, ServiceDatesAndAmountsBecomeTypedCellsOrStayAsText) {
    struct Case {
        CsvCell in;
        const char* out;
    };
    // What cannot be read as a date or an amount comes out as the text it was, guard included:
    // "-2025-03-10" gets an apostrophe, while the amount "-0,5" becomes a bare -0.50. A calendar
    // date that does not exist, 30 February, gives an empty cell, but the same day as service text
    // is kept. With both marks present the comma is the decimal one, so "1.234,56" is 1234.56.
    // Negative zero loses its sign.
    const Case cases[] = {
        {CsvCell::date(year(2026) / 3 / 5), "2026-03-05"},
        {CsvCell::date(year(987) / 12 / 31), "0987-12-31"},
        {CsvCell::date(year(2025) / 2 / 30), ""},
        {CsvCell::serviceDate("2025-03-10"), "2025-03-10"},
        {CsvCell::serviceDate("2025-03-10T00:00:00"), "2025-03-10"},
        {CsvCell::serviceDate("2025-03-10 14:30"), "2025-03-10"},
        {CsvCell::serviceDate("2025-02-30"), "2025-02-30"},
        {CsvCell::serviceDate("10/03/2025"), "10/03/2025"},
        {CsvCell::serviceDate("-2025-03-10"), "\"'-2025-03-10\""},
        {CsvCell::serviceDate(""), ""},
        {CsvCell::serviceMoney("1.234,56"), "1234.56"},
        {CsvCell::serviceMoney("-0,5"), "-0.50"},
        {CsvCell::serviceMoney("12.3456"), "12.3456"},
        {CsvCell::serviceMoney("-12"), "-12.00"},
        {CsvCell::serviceMoney("-0"), "0.00"},
        {CsvCell::serviceMoney("-0.0001"), "-0.0001"},
        {CsvCell::serviceMoney("1.5"), "1.50"},
        {CsvCell::serviceMoney("1.234"), "1.234"},
        {CsvCell::serviceMoney("1.234.567"), "1.234.567"},
        {CsvCell::serviceMoney("99999999999999.9999"), "99999999999999.9999"},
        {CsvCell::serviceMoney("999999999999999.9999"), "999999999999999.9999"},
        {CsvCell::serviceMoney("12.34567"), "12.34567"},
        {CsvCell::serviceMoney("12."), "12."},
        {CsvCell::serviceMoney(".5"), ".5"},
        {CsvCell::serviceMoney("-"), "\"'-\""},
        {CsvCell::serviceMoney("0"), "0.00"},
        {CsvCell::serviceMoney("123456789012345678,9012"), "123456789012345678.9012"},
        {CsvCell::serviceMoney(""), ""},
        {CsvCell::serviceMoney("n/a"), "n/a"},
        {CsvCell::serviceMoney("=1+1"), "\"'=1+1\""},
    };
    // A cell has no readable text of its own here, so the index names the failing case.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cell(cases[i].in), cases[i].out) << "case " << i;
}

TEST(CsvFile, ByteOrderMarkHeaderAndCrlfLines) {
    const std::vector<Row> rows{
        {{"Data", "2025-03-10T00:00:00"}, {"Descricao", "Factura FT 2025/1, \"urgente\""}, {"Valor", "-1.234,5"}},
        {{"Data", "2025-03-11"}, {"Descricao", "=cmd|' /C calc'!A0"}, {"Valor", "0,0001"}},
    };
    // Three columns read a row by key; the last computes its cell. Its substr keeps seven bytes,
    // "Factura" in the first row and "=cmd|' " in the second, so a computed text needs the guard
    // as well.
    const std::vector<CsvColumn<Row>> columns{
        CsvColumn<Row>::date("Data", "Data"),
        CsvColumn<Row>::text("Descrição", "Descricao"),
        CsvColumn<Row>::money("Valor, €", "Valor"),
        {"Linhas", [](const Row& r) { return CsvCell::text(r.get("Descricao").substr(0, 7) + "\nfim"); }},
    };
    // Rows end in CRLF, while a line break inside a cell stays the single LF it was. The header is
    // quoted by the same rules, as "Valor, €" shows.
    EXPECT_EQ(csvText(columns, rows),
              "\xEF\xBB\xBF"
              "Data,Descrição,\"Valor, €\",Linhas\r\n"
              "2025-03-10,\"Factura FT 2025/1, \"\"urgente\"\"\",-1234.50,\"Factura\nfim\"\r\n"
              "2025-03-11,\"'=cmd|' /C calc'!A0\",0.0001,\"'=cmd|' \nfim\"\r\n");
    // An empty list still gives the byte order mark and the header.
    EXPECT_EQ(csvText(columns, std::vector<Row>{}), "\xEF\xBB\xBF"
                                                    "Data,Descrição,\"Valor, €\",Linhas\r\n");
}

// A throw-away folder, removed with what it holds.
class Folder {
public:
    Folder() {
        // GLib fills in the XXXXXX and returns a string the caller owns; path_ takes a copy before
        // it is freed.
        char* d = g_dir_make_tmp("csv-export-XXXXXX", nullptr);
        path_ = d;
        g_free(d);
    }
    // Works through a finished list of names, so nothing is removed while the folder is being
    // read. It goes one level deep: a subfolder must be empty, since rmdir takes no other, and the
    // folder itself therefore goes last.
    ~Folder() {
        for (const auto& name : names()) {
            auto p = path_ + "/" + name;
            if (g_file_test(p.c_str(), G_FILE_TEST_IS_DIR))
                g_rmdir(p.c_str());
            else
                g_remove(p.c_str());
        }
        g_rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    // The tests compare the whole set, so a temporary file left behind shows up as an extra name.
    // GLib leaves out "." and "..", and a set makes the order of the listing irrelevant.
    std::set<std::string> names() const {
        std::set<std::string> out;
        if (GDir* dir = g_dir_open(path_.c_str(), 0, nullptr)) {
            while (const char* n = g_dir_read_name(dir)) out.insert(n);
            g_dir_close(dir);
        }
        return out;
    }

private:
    std::string path_;
};

// Binary mode keeps the CRLF bytes as written. A file that cannot be opened reads as empty.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `write` with files limited to 4 KiB, as if the disk filled up.
template <class F>
ExportResult withFullDisk(F write) {
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    // Writing past the limit raises SIGXFSZ, which would end the process; ignored, it lets the
    // write fail with an error code instead. This has to be in place before the limit drops.
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so an unprivileged process may raise the
    // soft one again afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    ExportResult result = write();
    // The limit holds for every file the process writes, so it is lifted before the caller's
    // checks print anything.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    return result;
}

TEST(AtomicWrite, ALongListIsWrittenWholeOrNotAtAll) {
    Folder folder;
    const std::string target = folder.path() + "/list.csv";
    std::vector<std::size_t> rows(5000);  // several pieces of the writer
    // The literal is split because D is a hex digit: joined to "Dia", the escape \xBF would run on
    // into the word.
    std::string expected = "\xEF\xBB\xBF" "Dia,Linha,Valor\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = i;
        expected += "2026-03-05,linha " + std::to_string(i) + ",-0.0001\r\n";
    }
    const std::vector<CsvColumn<std::size_t>> columns{
        {"Dia", [](std::size_t) { return CsvCell::date(year(2026) / 3 / 5); }},
        {"Linha", [](std::size_t r) { return CsvCell::text("linha " + std::to_string(r)); }},
        {"Valor", [](std::size_t) { return CsvCell::money(Money(-1)); }},
    };
    auto result = exportCsv(target, columns, rows);
    ASSERT_TRUE(result) << result.error;
    // Compared as a bool so that a failure prints two sizes and not both texts of some 150 KB.
    EXPECT_TRUE(contents(target) == expected) << contents(target).size() << " bytes for " << expected.size();

    // A second export that fails half-way keeps the first file whole.
    rows.erase(rows.begin());
    result = withFullDisk([&] { return exportCsv(target, columns, rows); });
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("list.csv"), std::string::npos) << result.error;
    EXPECT_TRUE(contents(target) == expected) << contents(target).size() << " bytes for " << expected.size();
    // Also shows that the failed export removed its partial file.
    EXPECT_EQ(folder.names(), std::set<std::string>{"list.csv"});
}

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    Folder folder;
    const std::string target = folder.path() + "/Histórico 2026-03-05.csv";
    // With a length of -1 GLib takes the text up to its terminator. The old contents make this a
    // replacement and not a first write.
    ASSERT_TRUE(g_file_set_contents(target.c_str(), "old", -1, nullptr));
    const std::string bytes = "\xEF\xBB\xBFnew\r\n";
    auto result = writeFileAtomically(target, bytes);
    EXPECT_TRUE(result) << result.error;
    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(folder.names(), std::set<std::string>{"Histórico 2026-03-05.csv"});
}

TEST(AtomicWrite, AFailureLeavesTheTargetAsItWasAndSaysWhy) {
    Folder folder;
    const std::string kept = folder.path() + "/kept.csv";
    ASSERT_TRUE(g_file_set_contents(kept.c_str(), "old contents", -1, nullptr));

    // The target is a folder: the rename over it fails after the data was written.
    const std::string folderTarget = folder.path() + "/a folder";
    // An existing folder cannot be replaced by a plain file, so this failure comes at the last
    // step, with the data already written.
    ASSERT_EQ(g_mkdir(folderTarget.c_str(), 0700), 0);
    auto result = writeFileAtomically(folderTarget, "a,b\r\n");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("a folder"), std::string::npos) << result.error;
    EXPECT_TRUE(g_file_test(folderTarget.c_str(), G_FILE_TEST_IS_DIR));

    // A folder that does not exist.
    result = writeFileAtomically(folder.path() + "/missing/list.csv", "a,b\r\n");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("missing"), std::string::npos) << result.error;

    // The disk fills up half-way.
    result = withFullDisk([&] { return writeFileAtomically(kept, std::string(100000, 'x')); });
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(contents(kept), "old contents");

    // Covers all three failures at once: neither a partial file nor the missing folder may have
    // appeared.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"a folder", "kept.csv"}));
}

// Keeps the permission bits only, without the file type. The check is a non-fatal one because a
// fatal assertion cannot be used in a function that returns a value.
mode_t modeOf(const std::string& path) {
    GStatBuf st{};
    EXPECT_EQ(g_stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(AtomicWrite, KeepsTheModeOfTheFileItReplacesAndANewFileFollowsTheUmask) {
    struct Case {
        const char* what;
        // A plain int, since mode_t is unsigned on Linux and could not hold a negative mark.
        int existing;  // -1: no file yet
        mode_t umask;
        mode_t mode;
    };
    // An existing mode wins over the umask: 0664 stays 0664 under 077, which creating a file alone
    // would not give. A new file gets 0666 less the umask, so 027 leaves 0640. The read-only file
    // can be replaced because a rename needs write permission on the folder, not on the file.
    const Case cases[] = {
        {"private file", 0600, 022, 0600},
        {"group-readable file", 0640, 077, 0640},
        {"shared file", 0664, 077, 0664},
        {"read-only file", 0400, 022, 0400},
        {"new file, umask 022", -1, 022, 0644},
        {"new file, umask 077", -1, 077, 0600},
        {"new file, umask 027", -1, 027, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const std::string target = folder.path() + "/list.csv";
        if (c.existing >= 0) {
            ASSERT_TRUE(g_file_set_contents(target.c_str(), "old", -1, nullptr));
            // Set by chmod, which the umask does not affect, so the file starts with exactly the
            // mode of the case.
            ASSERT_EQ(g_chmod(target.c_str(), c.existing), 0);
        }
        // The umask belongs to the whole process, so it is changed only around the write and put
        // back before the results are checked.
        const mode_t saved = umask(c.umask);
        {
            // The inner scope ends the AtomicFile before the folder is listed, so anything its
            // destructor cleans up is already gone.
            AtomicFile file(target);
            ASSERT_TRUE(file.write("a,b\r\n"));
            // The bytes never sit in a file more open than the target.
            for (const auto& name : folder.names()) {
                // Before commit() the bytes sit under another name, and that file must already
                // have the final mode; setting it after the rename would be too late.
                if (name != "list.csv") {
                    EXPECT_EQ(modeOf(folder.path() + "/" + name), c.mode) << name;
                }
            }
            EXPECT_TRUE(file.commit());
        }
        umask(saved);
        EXPECT_EQ(contents(target), "a,b\r\n");
        EXPECT_EQ(modeOf(target), c.mode);
        EXPECT_EQ(folder.names(), std::set<std::string>{"list.csv"});
    }
}

TEST(ExportFileName, ScreenAndDayWithUnsafeCharactersReplaced) {
    struct Case {
        const char* screen;
        const char* out;
    };
    // Characters such as the slash, the colon or a tab each become "-", while spaces and accents
    // inside the name stay. Leading dots and trailing blanks are dropped, so "..hidden " gives
    // "hidden". An empty screen name leaves the date alone, without a space before it.
    const Case cases[] = {
        {"Histórico", "Histórico 2026-03-05.csv"},
        {"Documentos em dívida", "Documentos em dívida 2026-03-05.csv"},
        {"Pedidos / rascunhos", "Pedidos - rascunhos 2026-03-05.csv"},
        {"a:b*c?d\"e<f>g|h\\i", "a-b-c-d-e-f-g-h-i 2026-03-05.csv"},
        {"..hidden ", "hidden 2026-03-05.csv"},
        {"tab\there", "tab-here 2026-03-05.csv"},
        {"", "2026-03-05.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(exportFileName(c.screen, year(2026) / 3 / 5), c.out) << c.screen;
}

TEST(ExportTexts, TableIsFullAndFillsItsPlaceholders) {
    const auto& table = ExportTexts::table();
    // Looks at the table itself, so a gap in a language without a case below is found too.
    testing::expectFullColumns("ExportTexts", table.columns);
    struct Case {
        const char* lingua;
        const char* button;
        const char* saved;
        const char* failed;
    };
    // BR shares the Portuguese texts, US the English ones, and an unknown code falls back to
    // Portuguese. The reason is inserted as given and not translated, so "disco cheio" stands
    // unchanged in the English and German sentences.
    const Case cases[] = {
        {"PT", "Exportar para CSV", "Lista exportada para a.csv.", "Não foi possível exportar a lista: disco cheio"},
        {"BR", "Exportar para CSV", "Lista exportada para a.csv.", "Não foi possível exportar a lista: disco cheio"},
        {"GB", "Export to CSV", "List exported to a.csv.", "The list could not be exported: disco cheio"},
        {"US", "Export to CSV", "List exported to a.csv.", "The list could not be exported: disco cheio"},
        {"DE", "Als CSV exportieren", "Liste nach a.csv exportiert.",
         "Die Liste konnte nicht exportiert werden: disco cheio"},
        {"xx", "Exportar para CSV", "Lista exportada para a.csv.", "Não foi possível exportar a lista: disco cheio"},
    };
    for (const auto& c : cases) {
        ExportTexts texts(c.lingua);
        EXPECT_EQ(texts["button"], c.button) << c.lingua;
        EXPECT_EQ(texts.saved("a.csv"), c.saved) << c.lingua;
        EXPECT_EQ(texts.failed("disco cheio"), c.failed) << c.lingua;
    }
}

}  // namespace
}  // namespace carrimo
