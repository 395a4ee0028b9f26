// Names and choices of saving many transports' documents at once.
#include <gtest/gtest.h>
#include <glib.h>

#include <string>
#include <vector>

#include "services/bulk_documents_rules.h"
#include "tests/unit/table_checks.h"
#include "texts/documents_texts.h"

namespace carrimo {
namespace {

// What every name handed out must be, whatever the label was.
void expectSafe(const std::string& name) {
    EXPECT_FALSE(name.empty());
    // The limit counts bytes, not characters, so a name of four-byte characters reaches it at a
    // quarter of the length.
    EXPECT_LE(name.size(), kDocumentNameLimit) << name;
    EXPECT_TRUE(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_NE(name.back(), ' ') << name;
    // Steps by character, since a control character can take two bytes: U+0085 is C2 85 and a
    // check byte by byte would miss it.
    for (const gchar* p = name.c_str(); *p; p = g_utf8_next_char(p))
        EXPECT_FALSE(g_unichar_iscntrl(g_utf8_get_char(p))) << name;
}

TEST(BulkDocumentNames, HostileLabelsBecomeOneSafeName) {
    const std::string long300(300, 'a');
    // 75 characters of four bytes make 300 bytes, the same size as `long300`, but with places
    // where a cut would split a character.
    const std::string emoji300 = [] {
        std::string s;
        for (int i = 0; i < 75; ++i) s += "\xF0\x9F\x9A\x9A";  // 🚚, four bytes each
        return s;
    }();
    struct Case {
        std::string label;
        std::string expected;
    };
    // For "../../etc/passwd" the slashes become underscores, each run of dots shrinks to one and
    // the leading dot goes, which leaves "_._etc_passwd". A label with nothing left, such as "..",
    // gives the fallback. Reserved device names get an underscore when they are the whole stem, in
    // either case, so "con.pdf" changes and "CONSOLE.pdf" does not.
    const Case cases[] = {
        {"CMR 772015.pdf", "CMR 772015.pdf"},
        {"../../etc/passwd", "_._etc_passwd"},
        {"..", "doc"},
        {".", "doc"},
        {"", "doc"},
        {"   ", "doc"},
        {".hidden", "hidden"},
        {"a/b\\c", "a_b_c"},
        {"CON", "_CON"},
        {"con.pdf", "_con.pdf"},
        {"LPT1.txt", "_LPT1.txt"},
        {"COM0", "COM0"},
        {"CONSOLE.pdf", "CONSOLE.pdf"},
        {"tab\there\nnew\x7F", "tab_here_new_"},
        {"C1\xC2\x85" "end", "C1_end"},
        {"fdp\xE2\x80\xAE" "exe.pdf", "fdp_exe.pdf"},  // right-to-left override
        {"bad \xFF utf8", "bad \xEF\xBF\xBD utf8"},
        {"Fotografia 🚚 da descarga", "Fotografia 🚚 da descarga"},
        {"Guía: 1/2 <final>?", "Guía_ 1_2 _final__"},
        {"name. . .", "name"},
        {"a...b", "a.b"},
        {long300, std::string(kDocumentNameLimit, 'a')},
        {long300 + ".pdf", std::string(kDocumentNameLimit - 4, 'a') + ".pdf"},
        // Cut at a character's end: 49 trucks fit in 196 bytes, the 50th would pass 200 - 4.
        {emoji300 + ".pdf", emoji300.substr(0, 49 * 4) + ".pdf"},
    };
    for (const auto& c : cases) {
        const auto name = safeName(c.label, "doc");
        EXPECT_EQ(name, c.expected) << c.label;
        // Checked besides the exact text, so an expected value in the table that itself breaks a
        // rule also fails.
        expectSafe(name);
    }
    // With an empty fallback too there is still a name, since a file cannot be saved under an
    // empty one.
    EXPECT_EQ(safeName("", ""), "_");
    // The third argument replaces the usual limit, here with four bytes.
    EXPECT_EQ(safeName("abcdef", "x", 4), "abcd");
}

TEST(BulkDocumentNames, FoldersAndFilesOfATransport) {
    const Row transport{{"Agenda", "4711"}, {"Guia_Transporte", "GT2026-1952"}, {"Guia_Remessa", "772015"},
                        {"Documento_Cliente", "90031"}};
    // The folder takes Agenda and Guia_Transporte, joined by a space. The other two numbers of the
    // row serve the file names below.
    EXPECT_EQ(transportFolderName(transport), "4711 GT2026-1952");
    EXPECT_EQ(transportFolderName(Row{{"Agenda", "4711"}}), "4711");
    // The dot before the space shows that the parts are joined before they are cleaned: at the end
    // of a name it would be dropped, as in "name. . .".
    EXPECT_EQ(transportFolderName(Row{{"Agenda", "../.."}, {"Guia_Transporte", "/etc"}}), "_. _etc");
    EXPECT_EQ(transportFolderName(Row{}), "transport");

    struct File {
        Row file;
        Row transport;
        std::string expected;
    };
    // A missing or empty Nome_Ficheiro falls back to "CMR" with Guia_Remessa, or to "CMR" alone
    // without that number. The extension is added unless it is there in any case, so "scan.PDF"
    // stays, and a long name is cut by four more bytes to make room for it.
    const File files[] = {
        {Row{{"Nome_Ficheiro", ""}}, transport, "CMR 772015.pdf"},
        {Row{}, transport, "CMR 772015.pdf"},
        {Row{}, Row{{"Agenda", "4711"}}, "CMR.pdf"},
        {Row{{"Nome_Ficheiro", "Guia de transporte"}}, transport, "Guia de transporte.pdf"},
        {Row{{"Nome_Ficheiro", "scan.PDF"}}, transport, "scan.PDF"},
        {Row{{"Nome_Ficheiro", "../../etc/passwd"}}, transport, "_._etc_passwd.pdf"},
        {Row{{"Nome_Ficheiro", "CON"}}, transport, "_CON.pdf"},
        {Row{{"Nome_Ficheiro", std::string(300, 'x')}}, transport, std::string(kDocumentNameLimit - 4, 'x') + ".pdf"},
    };
    for (const auto& f : files) EXPECT_EQ(attachmentFileName(f.file, f.transport), f.expected) << f.expected;
    EXPECT_EQ(invoiceFileName("Factura do cliente", transport), "Factura do cliente 90031.pdf");
    // The number comes from the server's row and is cleaned like a label: slashes turn into
    // underscores and the two dots into one.
    EXPECT_EQ(invoiceFileName("Invoice", Row{{"Documento_Cliente", "1/../2"}}), "Invoice 1_._2.pdf");
}

TEST(BulkDocumentNames, DuplicatesAreNumberedWithinTheBound) {
    NameBook book;
    // The claims run in order on one book, and each result depends on those before it. Names that
    // differ only in case count as the same, accented letters included, but keep their own
    // spelling. "CMR (4).pdf" is claimed outright, so the next "CMR.pdf" passes over 4 and becomes
    // number 5.
    const std::vector<std::pair<std::string, std::string>> claims = {
        {"CMR.pdf", "CMR.pdf"},         {"CMR.pdf", "CMR (2).pdf"},   {"cmr.PDF", "cmr (3).PDF"},
        {"CMR (4).pdf", "CMR (4).pdf"}, {"CMR.pdf", "CMR (5).pdf"},   {"Guia", "Guia"},
        {"Guia", "Guia (2)"},           {"Ação.pdf", "Ação.pdf"},     {"AÇÃO.pdf", "AÇÃO (2).pdf"},
    };
    for (const auto& [name, expected] : claims) EXPECT_EQ(book.claim(name), expected) << name;

    const std::string longest = std::string(kDocumentNameLimit - 4, 'z') + ".pdf";
    EXPECT_EQ(book.claim(longest), longest);
    const auto second = book.claim(longest);
    // The number " (2)" and ".pdf" take four bytes each, so the stem gives up eight bytes and the
    // numbered name still fits the limit.
    EXPECT_EQ(second, std::string(kDocumentNameLimit - 8, 'z') + " (2).pdf");
    expectSafe(second);

    // Many copies of one name: each gets its own number.
    NameBook many;
    std::string last;
    for (int i = 0; i < 5000; ++i) last = many.claim("CMR.pdf");
    EXPECT_EQ(last, "CMR (5000).pdf");
}

TEST(BulkDocumentChoices, InvoicesOnlyAtFullAccessAndOnlyWhereThereIsOne) {
    const Session full{{"Level", "7"}};
    const Session staff{{"Level", "5"}};
    const DocumentKinds both{.attachments = true, .invoices = true};
    EXPECT_EQ(allowedKinds(full, both), both);
    EXPECT_EQ(allowedKinds(staff, both), (DocumentKinds{.attachments = true, .invoices = false}));
    // A session without a level is treated like a low one: attachments stay, invoices go.
    EXPECT_EQ(allowedKinds(Session{}, both), (DocumentKinds{.attachments = true, .invoices = false}));
    // "70" starts with a 7 and is larger than 7, so neither a prefix match nor a check for at
    // least 7 would pass here.
    EXPECT_EQ(allowedKinds(Session{{"Level", "70"}}, both).invoices, false);

    struct Case {
        Session session;
        std::string documento;
        DocumentKinds kinds;
        bool invoice;
    };
    // An invoice is fetched when three things hold together: full access, the kind asked for, and
    // a Documento_Cliente that reads as a number above zero. Each row after the first breaks one
    // of them.
    const Case cases[] = {
        {full, "12", both, true},
        {full, "12", {.attachments = true, .invoices = false}, false},
        {staff, "12", both, false},
        {full, "0", both, false},
        {full, "-3", both, false},
        {full, "", both, false},
        {full, "abc", both, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fetchesInvoice(c.session, Row{{"Documento_Cliente", c.documento}}, c.kinds), c.invoice)
            << c.session.get("Level") << " " << c.documento;
}

TEST(BulkDocumentChoices, SkipsOnlyWhatIsThereWithTheAnnouncedSize) {
    struct Case {
        // No value in `existing` means there is no such file, and none in `announced` means the
        // size is not known. Zero is a real size in both.
        std::optional<std::uint64_t> existing, announced;
        bool skip;
    };
    // An unknown size gives nothing to compare with, so the file is fetched again even if one is
    // there. An empty file announced as empty does count as saved.
    const Case cases[] = {
        {std::nullopt, 100, false}, {100, 100, true}, {99, 100, false},
        {100, std::nullopt, false}, {0, 0, true},     {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) EXPECT_EQ(alreadySaved(c.existing, c.announced), c.skip);
    // Document names may not begin with a dot, as `expectSafe` checks, so an unfinished download
    // cannot take the name of a finished one.
    EXPECT_EQ(partialName("CMR 772015.pdf"), ".CMR 772015.pdf.part");
}

TEST(BulkDocumentChoices, TheSelectionOfTwoOrMoreElseWhatIsListed) {
    using V = std::vector<std::size_t>;
    // Row numbers with gaps, so a result made of positions 0 to 3 instead of the rows themselves
    // would show.
    const V listed{4, 7, 9, 12};
    struct Case {
        V selected, rows;
    };
    const Case cases[] = {
        {{}, listed},             // nothing selected: what the filters list
        {{9}, listed},            // one row is where the cursor stands, not a choice
        {{12, 4}, {4, 12}},       // in list order
        {{7, 9, 30}, {7, 9}},     // a row no longer listed is not saved
        {{4, 7, 9, 12}, listed},
    };
    for (const auto& c : cases) EXPECT_EQ(documentRows(listed, c.selected), c.rows) << c.selected.size();
}

TEST(DocumentsTexts, TableIsFullAndFillsItsPlaceholders) {
    testing::expectFullColumns("DocumentsTexts", DocumentsTexts::table().columns);
    struct Case {
        const char* lingua;
        const char* button;
        const char* progress;
        const char* summary;
    };
    // GB and US are expected to read the same. The size arrives as finished text and is put in
    // unchanged, which is why the German line also has "3.1 MB".
    const Case cases[] = {
        {"GB", "Save documents", "12 of 600 documents · 3.1 MB", "Saved: 580 · Already there: 10 · Failed: 2"},
        {"US", "Save documents", "12 of 600 documents · 3.1 MB", "Saved: 580 · Already there: 10 · Failed: 2"},
        {"PT", "Guardar documentos", "12 de 600 documentos · 3.1 MB", "Guardados: 580 · Já existiam: 10 · Falhados: 2"},
        {"DE", "Dokumente speichern", "12 von 600 Dokumenten · 3.1 MB",
         "Gespeichert: 580 · Schon vorhanden: 10 · Fehlgeschlagen: 2"},
    };
    for (const auto& c : cases) {
        DocumentsTexts texts(c.lingua);
        EXPECT_EQ(texts["button"], c.button);
        EXPECT_EQ(texts.progress(12, 600, "3.1 MB"), c.progress);
        EXPECT_EQ(texts.summary(580, 10, 2), c.summary);
    }
    EXPECT_EQ(DocumentsTexts("GB")["openFolder"], "Open folder");
    EXPECT_EQ(DocumentsTexts("GB").transport("4711"), "Transport #4711");
    EXPECT_EQ(DocumentsTexts("GB").status("503"), "The server answered 503");
}

}  // namespace
}  // namespace carrimo
