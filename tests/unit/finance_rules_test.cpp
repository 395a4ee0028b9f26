// The finance rules without the service: print addresses, print locale,
// printable rows, balance lines and access, and attachment addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_config.h"
#include "services/client_service.h"
#include "services/finance_service.h"

namespace carrimo {
namespace {

// Checks the finance rules as plain functions on rows and strings, with no request made. For print
// addresses, fullAnswer gives a complete answer, a test spoils or replaces single fields, and
// failure() turns the refusal into its message so that cases compare as text. The other tests feed
// small rows, codes or addresses straight to a rule and compare the result. The rules differ in
// how strictly they read a flag or a code, so the near misses in the case tables matter as much as
// the hits.
PrintAnswer fullAnswer(std::string server = "print.carrimo.pt/Report") {
    return PrintAnswer{{"Servidor", server}, {"Relatorio", "FT_A4"},     {"Empresa", "C01"},
                       {"Documento", "70010"}, {"Tipo_Documento", "FT"}, {"Pais", "PT"},
                       {"Sessao", "ab-12"},    {"Codigo_Lingua", "pt-PT"}};
}

// Gives the refusal message, or "(accepted)" when nothing was thrown, a text that equals none of
// the expected messages. Only FormatError is caught; any other exception escapes and fails the
// test.
std::string failure(const PrintAnswer& answer) {
    try {
        documentPrintUri(answer);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(accepted)";
}

// The query has a fixed order whatever the order of the fields: Sessao, Empresa, Tipo_Documento,
// Documento, Pais, Codigo_Lingua and last Relatorio.
TEST(DocumentPrintUri, BuildsTheAddressWithTheQueryInOrder) {
    struct Case {
        const char* server;
        const char* uri;
    };
    const Case cases[] = {
        {"print.carrimo.pt/Report",
         "https://print.carrimo.pt/Report?s=ab-12&e=C01&t=FT&d=70010&p=PT&c=pt-PT&r=FT_A4"},
        {"  https://print.carrimo.pt:8443/a/b  ",
         "https://print.carrimo.pt:8443/a/b?s=ab-12&e=C01&t=FT&d=70010&p=PT&c=pt-PT&r=FT_A4"},
        {"HTTPS://print.carrimo.pt", "https://print.carrimo.pt?s=ab-12&e=C01&t=FT&d=70010&p=PT&c=pt-PT&r=FT_A4"},
        {"127.0.0.1:9443/Print", "https://127.0.0.1:9443/Print?s=ab-12&e=C01&t=FT&d=70010&p=PT&c=pt-PT&r=FT_A4"},
    };
    for (const auto& c : cases) EXPECT_EQ(documentPrintUri(fullAnswer(c.server)), c.uri) << c.server;

    // Values go out as stored, each encoded as a query component.
    auto answer = fullAnswer();
    // An unescaped "&" or "=" would end the value and begin another parameter, so "&x=1" has to go
    // out as "%26x%3D1".
    answer.set("Relatorio", "Factura A4&x=1");
    answer.set("Empresa", "Émile Co");
    // Blanks around a value are part of it and go out as "%20"; only the server is trimmed.
    answer.set("Sessao", " s ");
    EXPECT_EQ(documentPrintUri(answer),
              "https://print.carrimo.pt/Report?s=%20s%20&e=%C3%89mile%20Co&t=FT&d=70010&p=PT&c=pt-PT&r=Factura%20A4%26x%3D1");
}

TEST(DocumentPrintUri, RefusesIncompleteAnswersAndOtherServers) {
    // Makes an answer whose named fields are blank or, with `erase`, not there at all. Two blanks
    // count as missing just as an absent field does.
    auto without = [](std::initializer_list<const char*> keys, bool erase = false) {
        auto a = fullAnswer();
        for (auto k : keys) {
            if (erase) a.erase(k);
            else a.set(k, "  ");
        }
        return a;
    };
    EXPECT_EQ(failure(without({"Tipo_Documento"})), "Incomplete print response: Tipo_Documento");
    // One field is named even when several are missing, and it follows the order of the checks,
    // not that of the list: Empresa comes before Sessao and Pais.
    EXPECT_EQ(failure(without({"Sessao", "Empresa", "Pais"})), "Incomplete print response: Empresa");
    EXPECT_EQ(failure(without({"Relatorio"}, true)), "Incomplete print response: Relatorio");
    EXPECT_EQ(failure(without({"Sessao"}, true)), "Incomplete print response: Sessao");
    // The server is looked at only once every other value is there.
    auto both = without({"Documento"});
    both.set("Servidor", "http://print.carrimo.pt");
    EXPECT_EQ(failure(both), "Incomplete print response: Documento");

    // Beyond a wrong scheme, this covers a query, a fragment or user information of the server's
    // own, an absent host, a port above 65535, and blanks, backslashes or line breaks inside the
    // address.
    for (const char* server : {"http://print.carrimo.pt", "https://print.carrimo.pt/?x=1", "https://print.carrimo.pt/#top",
                               "https://user@print.carrimo.pt/", "https://user:pw@print.carrimo.pt/", "ftp://print.carrimo.pt",
                               "", "   ", "https://", "https:///Report", "javascript:alert(1)", "file:///etc/passwd",
                               "https://print.carrimo.pt:99999/", "https://print carrimo.pt/",
                               "https://print.carrimo.pt\\@evil.test/", "https://print.carrimo.pt/a\nb"})
        EXPECT_EQ(failure(fullAnswer(server)), "Invalid HTTPS print server") << server;
    // The parser decodes escapes in the host: what they hide must be a host
    // name or an IP literal too, never an "@", "#", ":", "/", "?" or blank
    // that moves the written-out address to another server or part.
    for (const char* server :
         {"print.carrimo.pt%40evil.com", "%23", "a%3A1%2F", "print.carrimo.pt%2Fx", "print.carrimo.pt%3Fx=1",
          "print%20carrimo.pt", "print.carrimo.pt%5C", "%5B%3A%3A1%5D", "print..carrimo.pt", ".carrimo.pt",
          "-print.carrimo.pt", "print-.carrimo.pt", "print_x.carrimo.pt", "print%00.pt",
          "[fe80::1%25eth0]", "[::1%2F]", "%5B::1%5D"})
        EXPECT_EQ(failure(fullAnswer(server)), "Invalid HTTPS print server") << server;
    struct Host {
        const char* server;
        const char* start;  // the address up to its query
    };
    // Accepted hosts keep their spelling: capitals, a closing dot, a port and the brackets of an
    // IPv6 literal all come out as given.
    const Host hosts[] = {
        {"print%2Ecarrimo.pt/R", "https://print.carrimo.pt/R?"},  // an escaped letter is the letter
        {"PRINT.Carrimo.PT", "https://PRINT.Carrimo.PT?"},
        {"%C3%A9.carrimo.pt", "https://xn--9ca.carrimo.pt?"},  // a name in letters beyond ASCII, as DNS spells it
        {"print.carrimo.pt.", "https://print.carrimo.pt.?"},
        {"x-1.carrimo.pt:8443", "https://x-1.carrimo.pt:8443?"},
        {"[::1]:9443/P", "https://[::1]:9443/P?"},
        {"10.0.0.7", "https://10.0.0.7?"},
    };
    for (const auto& h : hosts) {
        const std::string uri = documentPrintUri(fullAnswer(h.server));
        // Each expected start ends in "?", so extra text between the host or path and the query
        // would show up. The query itself is covered by the first test.
        EXPECT_EQ(uri.substr(0, std::string_view(h.start).size()), h.start) << h.server;
    }
    auto noServer = fullAnswer();
    noServer.erase("Servidor");
    // An absent server gives the server message, not "Incomplete print response" as the other
    // fields do.
    EXPECT_EQ(failure(noServer), "Invalid HTTPS print server");
}

// The code is compared exactly: "US" gives en-US, but "us" falls back to pt-PT like an unknown or
// empty code. FinanceTexts is looser and reads "en_us" as US.
TEST(FinanceRules, FinanceLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"NL", "nl-NL"}, {"GA", "ga-IE"}, {"SV", "sv-SE"}, {"DA", "da-DK"}, {"FI", "fi-FI"}, {"NB", "nb-NO"},
        {"GB", "en-GB"}, {"US", "en-US"}, {"GL", "gl-ES"}, {"CA", "ca-ES"}, {"EU", "eu-ES"}, {"ES", "es-ES"},
        {"FR", "fr-FR"}, {"DE", "de-DE"}, {"IT", "it-IT"}, {"BR", "pt-BR"}, {"PT", "pt-PT"}, {"XX", "pt-PT"},
        {"", "pt-PT"},   {"us", "pt-PT"},
    };
    for (const auto& [code, locale] : cases) EXPECT_EQ(financeLocale(code), locale) << code;
}

// A document can be printed when its number is above zero and neither Sistema nor Anulado is set.
// Flags that are absent count as not set.
TEST(FinanceRules, PrintableDocuments) {
    struct Case {
        const char* what;
        Row row;
        bool printable;
    };
    // The flags are read without regard to case or surrounding blanks, so " True " and " 1" both
    // block printing. A Documento that is missing or not a number, such as "FT 7", counts as not
    // printable and raises no error.
    const Case cases[] = {
        {"a plain document", {{"Documento", "70010"}}, true},
        {"flags false", {{"Documento", "7"}, {"Sistema", "0"}, {"Anulado", "false"}}, true},
        {"cancelled, capital and blanks", {{"Documento", "7"}, {"Anulado", " True "}}, false},
        {"system flag after a blank", {{"Documento", "7"}, {"Sistema", " 1"}}, false},
        {"system true", {{"Documento", "7"}, {"Sistema", "TRUE"}}, false},
        {"document zero", {{"Documento", "0"}}, false},
        {"document negative", {{"Documento", "-1"}}, false},
        {"document missing", {}, false},
        {"document not a number", {{"Documento", "FT 7"}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(financeDocumentCanPrint(c.row), c.printable) << c.what;
}

// The description is replaced only when Sistema is "true" or "1" and Documento is a number not
// above zero. A negative number takes the opening text and zero the closing one.
TEST(FinanceRules, BalanceLinesTakeTheLanguagesBalanceText) {
    struct Case {
        const char* documento;
        const char* sistema;
        const char* lingua;
        const char* description;
    };
    // "-2" with "fi-FI" gives "Alkusaldo", so every negative number tried counts as opening, not
    // just -1. The values "TRUE" and " 1" leave the row alone here although they do set the flag
    // for printing, so the two rules can't share one flag reader unchanged.
    const Case cases[] = {
        {"-1", "true", "PT", "Saldo anterior"},
        {"0", "true", "PT", "Saldo posterior"},
        {"0", "1", "BR", "Saldo posterior"},
        {"-1", "1", "US", "Previous balance"},
        {"-1", "1", "CA", "Saldo anterior"},
        {"0", "1", "CA", "Saldo final"},
        {"-2", "1", "fi-FI", "Alkusaldo"},
        {"0", "1", "XX", "Saldo posterior"},
        {"-1", "TRUE", "PT", "own text"},  // the flag is compared exactly
        {"-1", " 1", "PT", "own text"},
        {"5", "true", "PT", "own text"},
        {"x", "true", "PT", "own text"},
        {"-1", "0", "PT", "own text"},
    };
    for (const auto& c : cases) {
        const auto rows = withBalanceTexts(
            {Row{{"Descricao", "own text"}, {"Documento", c.documento}, {"Sistema", c.sistema}}}, c.lingua);
        EXPECT_EQ(rows.front().get("Descricao"), c.description) << c.documento << "/" << c.sistema << "/" << c.lingua;
        // Nothing else of the row changes.
        EXPECT_EQ(rows.front().get("Documento"), c.documento);
    }
}

// The level is compared as text, not as a number: "07" and "7 " are refused although both would
// parse to 7.
TEST(FinanceRules, OnlyLevelSevenIsAllowed) {
    EXPECT_TRUE(FinanceService(Session{{"Level", "7"}}).allowed());
    for (const char* level : {"5", "", "7 ", "07", "77"})
        EXPECT_FALSE(FinanceService(Session{{"Level", level}}).allowed()) << level;
    // A session without a level is refused like one with a wrong level.
    EXPECT_FALSE(FinanceService(Session{}).allowed());
}

// An accepted address is https, on the given host, with the path /File/, a name of hexadecimal
// digits and hyphens, an underscore, a decimal number and ".pdf" in lower case.
TEST(AttachmentUri, AcceptsOnlyPdfFilesOnTheAttachmentHost) {
    const std::string host = "files.example.test";
    // A port may follow the host. "-_0.pdf" shows that the part before the underscore needs no
    // hexadecimal digit and that the number may be 0.
    const char* accepted[] = {
        "https://files.example.test/File/0a1B-c2_3.pdf",
        "https://files.example.test:8443/File/0a1B-c2_3.pdf",
        "https://files.example.test/File/ABCDEF-0123_10.pdf",
        "https://files.example.test/File/-_0.pdf",
    };
    for (const char* a : accepted) EXPECT_EQ(attachmentUri(a, host), a);
    // What is handed on is the address as checked: dot segments resolved,
    // escaped letters read as letters.
    EXPECT_EQ(attachmentUri("https://files.example.test/Files/../File/abc_1.pdf", host),
              "https://files.example.test/File/abc_1.pdf");
    // "%61" is the letter a, so the name is checked and returned as "abc_1.pdf".
    EXPECT_EQ(attachmentUri("https://files.example.test/File/%61bc_1.pdf", host),
              "https://files.example.test/File/abc_1.pdf");
    // Each entry differs from an accepted address in a small way. Even a "?" with nothing after it
    // is refused, and blanks around the address are not trimmed as they are for the print server.
    const char* refused[] = {
        "http://files.example.test/File/0a1B-c2_3.pdf",        // another scheme
        "ftp://files.example.test/File/0a1B-c2_3.pdf",
        "https://other.example.test/File/0a1B-c2_3.pdf",       // another host
        "https://files.example.test.evil.test/File/0a1B-c2_3.pdf",
        "https://evil.test/files.example.test/File/0a_1.pdf",
        "https://user@files.example.test/File/0a1B-c2_3.pdf",  // user information
        "https://files.example.test@evil.test/File/0a_1.pdf",
        "https://files.example.test/File/0a1B-c2_3.pdf?x=1",   // query
        "https://files.example.test/File/0a1B-c2_3.pdf?",
        "https://files.example.test/File/0a1B-c2_3.pdf#top",   // fragment
        "https://files.example.test/File/abc_1.PDF",           // upper-case extension
        "https://files.example.test/File/abc.pdf",             // no sequence number
        "https://files.example.test/File/xyz_1.pdf",           // not hexadecimal
        "https://files.example.test/Files/abc_1.pdf",
        "https://files.example.test/File/abc_1.pdf/",
        "https://files.example.test/File/%2E%2E/x_1.pdf",      // escaped dots stay escaped
        "https://files.example.test/File/a%2Fb_1.pdf",
        "https://files.example.test/File/abc_1.pdf\\",
        "https://files.example.test\\@evil.test/File/abc_1.pdf",
        "https://files.example.test/File/ab c_1.pdf",
        "https://files.example.test/File/abc_1.pdf%00",
        "https://files.example.test/File/abc_1.pdf\n",
        " https://files.example.test/File/abc_1.pdf",
        "https:files.example.test/File/abc_1.pdf",
        "//files.example.test/File/abc_1.pdf",
        "/File/abc_1.pdf",
        "",
    };
    for (const char* r : refused) {
        try {
            attachmentUri(r, host);
            // ADD_FAILURE records the address and lets the loop go on, so one run lists every
            // address wrongly accepted.
            ADD_FAILURE() << "accepted " << r;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Invalid freight attachment") << r;
        }
    }
    // Paths of 100,000 characters are read in one pass: an accepted one and
    // refused ones whose fault is only at the end or the start.
    const std::string hex(100000, 'a'), digits(100000, '7');
    const std::string base = "https://files.example.test/File/";
    EXPECT_EQ(attachmentUri(base + hex + "_1.pdf", host), base + hex + "_1.pdf");
    // A number of 100,000 digits fits no integer type, so the sequence number has to be matched as
    // text and never converted.
    EXPECT_EQ(attachmentUri(base + "a_" + digits + ".pdf", host), base + "a_" + digits + ".pdf");
    // In order: no sequence number, a capital extension, letters in place of the number, a first
    // letter beyond f, an x after a long run of hyphens, and a second underscore.
    for (const std::string& r : {base + hex + ".pdf", base + hex + "_1.PDF", base + hex + "_" + hex + ".pdf",
                                 base + "g" + hex + "_1.pdf", base + std::string(100000, '-') + "x_1.pdf",
                                 base + "a_" + digits + "_1.pdf"})
        EXPECT_THROW(attachmentUri(r, host), FormatError) << r.size();
    // Without a host given, the build's attachment host is the one.
    const std::string own = std::string("https://") + build::kAttachmentHost + "/File/0a1B-c2_3.pdf";
    EXPECT_EQ(attachmentUri(own), own);
    // The same file passed above when its host was given, so here the host alone causes the
    // refusal.
    EXPECT_THROW(attachmentUri("https://files.example.test/File/0a1B-c2_3.pdf"), FormatError);
}

}  // namespace
}  // namespace carrimo
