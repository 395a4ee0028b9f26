// The assistant's pure rules: the question object, the locale, answers from
// events, the rating envelope and identifier, and how answer HTML is shown.
#include <gtest/gtest.h>

#include <set>

#include "services/zelvia_answer_text.h"
#include "services/test_session.h"
#include "services/zelvia_service.h"

namespace carrimo {
namespace {

// Most values carry blanks on both sides so the tests can tell a trimmed member from one passed on
// as stored: the question sends "311" for the user but " 7 " for the level. It returns a new
// object on each call, so a test may set or erase keys without touching another case.
Session goodSession() {
    return {{"Sessao", " 5F0C1A2B-0000-4000-8000-00000000abcd "},
            {"User", " 311 "},
            {"Empresa", " C01 "},
            {"Server", " srv-demo-01 "},
            {"Level", " 7 "},
            {"Lingua", "es"},
            {"Email", "demo@carrimo.pt"}};
}

// Turns the outcome of questionBody into text: the message of the ZelviaException, or the empty
// string when the session and model are accepted. Any other kind of exception passes through and
// fails the test that called it.
std::string sessionFailure(const Session& s, const std::string& model = "rapido") {
    try {
        // The body built here is dropped; only whether the call throws matters.
        ZelviaService::questionBody(s, "q", model);
    } catch (const ZelviaException& e) {
        return e.message();
    }
    return "";
}

TEST(ZelviaQuestion, MembersInOrderWithTheirValues) {
    // The prompt has blanks at both ends and an accented letter, and all of it must reach the body
    // unchanged, while user, empresa, sessao and servidor lose their blanks. The identifier keeps
    // its upper-case letters.
    const auto body = ZelviaService::questionBody(goodSession(), "  Próximos? ", "medio");
    // Comparing the dumped text rather than single members also fixes their order and kinds:
    // "file_id" is present as null, "humor" is the string "0" and "modo_teste" is a real boolean.
    EXPECT_EQ(body.dump(),
              R"({"prompt":"  Próximos? ","user":"311","empresa":"C01","sessao":"5F0C1A2B-0000-4000-8000-00000000abcd",)"
              R"("nivel":" 7 ","servidor":"srv-demo-01","lingua":"es-ES","modulo":"Transportes","programa":"Quelmo",)"
              R"("modelo":"medio","quem":"app_carrimo","query":"","file_id":null,"ficheiro":"","humor":"0",)"
              R"("modo_teste":false})");
    // An absent language is no failure, unlike an absent user, session or level; it falls back to
    // the Portuguese locale.
    Session noLingua = goodSession();
    noLingua.erase("Lingua");
    EXPECT_EQ(ZelviaService::questionBody(noLingua, "q", "rapido")["lingua"], "pt-PT");
}

TEST(ZelviaQuestion, SessionChecksAndModel) {
    struct Case {
        const char* name;
        const char* key;
        const char* value;  // nullptr: key removed
        bool fails;
    };
    // Each row breaks, or stretches, one key of an otherwise good session. The level runs from 0
    // to 8 with both ends accepted, so -1 and 9 sit just outside. A sign before the user number is
    // allowed, but 0 is not a user. The short identifier lacks one digit of its last group.
    const Case cases[] = {
        {"user 0", "User", "0", true},
        {"user not a number", "User", "3a", true},
        {"user absent", "User", nullptr, true},
        {"user +5", "User", "+5", false},
        {"enterprise blank", "Empresa", "  ", true},
        {"session not 8-4-4-4-12", "Sessao", "5f0c1a2b-0000-4000-8000-00000000abc", true},
        {"session with braces", "Sessao", "{5f0c1a2b-0000-4000-8000-00000000abcd}", true},
        {"session absent", "Sessao", nullptr, true},
        {"server blank", "Server", "", true},
        {"level 9", "Level", "9", true},
        {"level -1", "Level", "-1", true},
        {"level not a number", "Level", "7a", true},
        {"level absent", "Level", nullptr, true},
        {"level 0", "Level", "0", false},
        {"level 8", "Level", "8", false},
    };
    // Starting from a fresh good session keeps the cases apart; a key removed in one row would
    // otherwise make the rows after it fail too.
    for (const auto& c : cases) {
        Session s = goodSession();
        if (c.value)
            s.set(c.key, c.value);
        else
            s.erase(c.key);
        // Every session fault gives the same message, so a flag is enough to say what is expected,
        // and the case name is what tells the rows apart when one fails.
        EXPECT_EQ(sessionFailure(s), c.fails ? "Sessão terminada. Volte a entrar." : "") << c.name;
    }
    // Model names are matched exactly: "Rapido" is refused although "rapido" is the default used
    // by the cases above.
    EXPECT_EQ(sessionFailure(goodSession(), "lento"), "Modelo inválido.");
    EXPECT_EQ(sessionFailure(goodSession(), "Rapido"), "Modelo inválido.");
    // The session is checked before the model.
    Session bad = goodSession();
    // Level 9 and the model "lento" are each refused on their own, so the message that comes back
    // shows which check ran first.
    bad.set("Level", "9");
    EXPECT_EQ(sessionFailure(bad, "lento"), "Sessão terminada. Volte a entrar.");
}

TEST(ZelviaQuestion, LocaleOfEveryLanguage) {
    // Two-letter codes and full locales are both accepted as input. An unknown code and an empty
    // one end at pt-PT rather than failing, so a question can still be sent with a language the
    // table lacks.
    const std::pair<const char*, const char*> cases[] = {
        {"PT", "pt-PT"}, {"BR", "pt-BR"}, {"ES", "es-ES"}, {"GL", "gl-ES"}, {"CA", "ca-ES"}, {"EU", "eu-ES"},
        {"FR", "fr-FR"}, {"DE", "de-DE"}, {"IT", "it-IT"}, {"NL", "nl-NL"}, {"GA", "ga-IE"}, {"SV", "sv-SE"},
        {"DA", "da-DK"}, {"FI", "fi-FI"}, {"NB", "nb-NO"}, {"GB", "en-GB"}, {"US", "en-US"}, {"pt-BR", "pt-PT"} /* pt-BR normalises to PT */,
        {"en-US", "en-US"}, {"xx", "pt-PT"}, {"", "pt-PT"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ZelviaService::locale(in), out) << in;
}

TEST(ZelviaAnswerFromJson, DocumentsTextAndLabels) {
    // Eight items come down to two documents. The text, the number and the null are skipped, as
    // are the items with no address or a blank one. Addresses are trimmed before they are
    // compared, so the second a.pdf is a repeat and the first label stays, with its blanks. The
    // b.pdf item has no label and gets the default one; "document_url" is the same address once
    // trimmed and adds nothing.
    const auto a = ZelviaAnswer::fromJson(nlohmann::json::parse(R"({
        "resposta": "<p>Olá</p>", "request_id": 42, "tipo": "answer",
        "attachments": [
            {"url": " https://x/a.pdf ", "label": " FT 1 "},
            "not an object", 7, null,
            {"url": "https://x/a.pdf", "label": "again"},
            {"url": "https://x/b.pdf"},
            {"label": "no url"},
            {"url": "   "}
        ],
        "document_url": "https://x/b.pdf "})"));
    EXPECT_EQ(a.text, "<p>Olá</p>");
    // The identifier arrives as a number and is kept as text.
    EXPECT_EQ(a.requestId, "42");
    EXPECT_EQ(a.type, "answer");
    EXPECT_EQ(a.documents, (std::vector<ZelviaDocument>{{" FT 1 ", "https://x/a.pdf"},
                                                        {"Abrir documento", "https://x/b.pdf"}}));

    // Null is treated per member: a null answer text becomes empty, a null identifier stays
    // absent, and a null list counts as no list. With no attachments, "document_url" alone still
    // yields a document under the default label.
    const auto b = ZelviaAnswer::fromJson(nlohmann::json::parse(
        R"({"resposta": null, "request_id": null, "attachments": null, "document_url": "https://x/c.pdf"})"));
    EXPECT_EQ(b.text, "");
    EXPECT_FALSE(b.requestId.has_value());
    EXPECT_FALSE(b.type.has_value());
    EXPECT_EQ(b.documents, (std::vector<ZelviaDocument>{{"Abrir documento", "https://x/c.pdf"}}));

    // Numbers and booleans where text is expected are taken as their JSON text instead of being
    // refused.
    EXPECT_EQ(ZelviaAnswer::fromJson(nlohmann::json::parse(R"({"resposta": 1.5, "tipo": true})")).text, "1.5");
    EXPECT_EQ(ZelviaAnswer::fromJson(nlohmann::json::parse(R"({"tipo": true})")).type, "true");
    // A list of attachments may be null or missing, but any other kind is an error, and so is an
    // event that is not an object. These throw ZelviaTypeError instead of giving an answer with no
    // documents.
    EXPECT_THROW(ZelviaAnswer::fromJson(nlohmann::json::parse(R"({"attachments": {"url": "x"}})")), ZelviaTypeError);
    EXPECT_THROW(ZelviaAnswer::fromJson(nlohmann::json::parse(R"({"attachments": "x"})")), ZelviaTypeError);
    EXPECT_THROW(ZelviaAnswer::fromJson(nlohmann::json::parse(R"(["resposta"])")), ZelviaTypeError);
}

TEST(ZelviaQuestion, SessionIdentifierForm) {
    // The form is hexadecimal groups of 8-4-4-4-12 in either letter case. The NUL case passes its
    // length of 36 explicitly, because a string built from the bare literal would stop at the NUL
    // and fail for its length alone. The literal with the two-byte digit is split in two so that
    // "ab" is not read as part of the hex escape.
    const std::pair<std::string, bool> cases[] = {
        {"5f0c1a2b-0000-4000-8000-00000000abcd", true},
        {"5F0C1A2B-ABCD-EF01-2345-6789ABCDEF01", true},
        {"00000000-0000-0000-0000-000000000000", true},
        {"5f0c1a2b-0000-4000-8000-00000000abc", false},    // 35 characters
        {"5f0c1a2b-0000-4000-8000-00000000abcde", false},  // 37
        {"5f0c1a2b00000-4000-8000-00000000abcd", false},   // a digit where "-" goes
        {"5f0c1a2-b0000-4000-8000-00000000abcd", false},   // "-" one place early
        {"5f0c1a2b-0000-4000-8000-00000000abcg", false},
        {"5f0c1a2b-0000-4000-8000_00000000abcd", false},
        {"{5f0c1a2b-0000-4000-8000-00000000abc}", false},
        {"5f0c1a2b-0000-4000-8000-00000000abc\n", false},
        {std::string("5f0c1a2b-0000-4000-8000-00000000ab\0d", 36), false},
        {"5f0c1a2b-0000-4000-8000-0000000\xd9\xa0" "ab", false},  // an Arabic-Indic zero takes two bytes
        {"------------------------------------", false},
        {"", false},
        {std::string(100'000, 'a'), false},
    };
    // The cut at 40 characters keeps a failure of the 100,000-letter case readable, and still
    // shows the valid ones whole.
    for (const auto& [text, ok] : cases) EXPECT_EQ(isSessionGuid(text), ok) << text.substr(0, 40);
}

TEST(ZelviaEventMembers, OnlyWhatTheEventRulesReadIsBuilt) {
    // The long list sits under a member the rules do not read, so only "resposta" may remain. The
    // loop leaves a trailing comma, which the last pair of braces closes off.
    std::string wide = "{\"resposta\":\"x\",\"big\":[";
    for (int i = 0; i < 100'000; ++i) wide += "{},";
    wide += "{}]}";
    // The one address first: items past the first kZelviaMaxAttachments are not read at all.
    std::string noAddresses = "{\"attachments\":[{\"url\":\"u\"}";
    // None of these items has an address, so not one may leave a trace in the result.
    for (int i = 0; i < 100'000; ++i) noAddresses += ",{\"label\":\"l\"}";
    noAddresses += "]}";
    // The right-hand texts have their members in alphabetical order, as the dump gives them, not
    // in the order of the line. An attachment stays only if it has an address that is not null,
    // cut down to its label and address; "detail" and a label keep their nested values. A root of
    // the wrong kind keeps its kind, the array as an empty one and the number as itself, so a
    // later type check can still refuse it.
    const std::pair<std::string, const char*> cases[] = {
        {wide, R"({"resposta":"x"})"},
        {noAddresses, R"({"attachments":[{"url":"u"}]})"},
        {R"({"attachments":[{},1,"s",null,{"url":"u","x":[1,2],"label":{"b":[3]}},{"url":null}],"other":{"a":1}})",
         R"({"attachments":[{"label":{"b":[3]},"url":"u"}]})"},
        {R"({"attachments":{"url":"u","x":[1]}})", R"({"attachments":{}})"},  // still refused by its type
        {R"({"fim":0,"detail":[1,{"a":null}],"tipo":1.5,"request_id":true,"document_url":"d","x":0})",
         R"({"detail":[1,{"a":null}],"document_url":"d","fim":0,"request_id":true,"tipo":1.5})"},
        {R"({"resposta":"a","resposta":"b"})", R"({"resposta":"b"})"},  // the last one, as any reader keeps it
        {R"([{"resposta":"x"}])", "[]"},
        {"7", "7"},
    };
    for (const auto& [line, members] : cases) EXPECT_EQ(zelviaEventMembers(line).dump(), members) << line.substr(0, 60);

    // Here deep is kZelviaMaxDepth arrays inside each other. Removing the outer pair leaves one
    // level less, and the enclosing object brings it back to exactly the limit, which is accepted.
    const std::string deep = std::string(kZelviaMaxDepth, '[') + std::string(kZelviaMaxDepth, ']');
    EXPECT_EQ(zelviaEventMembers("{\"y\":" + deep.substr(1, deep.size() - 2) + "}").dump(), "{}");
    // The first text is the full deep value inside an object, one level over the limit, and it is
    // refused although "y" would be dropped anyway. The others are an unclosed object, two values
    // on one line, a number too large for a double, and no text at all.
    for (const std::string& bad : {"{\"y\":" + deep + "}", std::string("{\"a\":1"), std::string("{} {}"),
                                   std::string("{\"a\":1e999}"), std::string("")}) {
        EXPECT_THROW(zelviaEventMembers(bad), ZelviaException) << bad.substr(0, 60);
    }
}

// Reading a line in one pass must give the same answer as parsing the whole event and calling
// ZelviaAnswer::fromJson on it. A member that fromJson starts to use therefore has to be kept by
// the one-pass reading as well, or the two drift apart here.
TEST(ZelviaEventMembers, ReadLinesGiveWhatTheWholeEventGives) {
    // Later checks pick lines by position, so a new line belongs at the end. Between them they
    // vary the kind of "fim" and of the answer text, including an object, an empty string and a
    // number written with an exponent.
    const char* lines[] = {
        R"({"fim":0,"resposta":"a pensar"})",
        R"({"fim":"0","resposta":{"b":1,"a":[1.50,"é"]}})",
        R"({"fim":false,"resposta":""})",
        R"({"fim":1,"resposta":"<p>final</p>","request_id":42,"tipo":"answer","extra":[{},{}]})",
        R"({"fim":null,"resposta":"x","attachments":[{"url":" https://x/a ","label":" A "},{"url":"https://x/a"},)"
        R"({"label":"none"},{"url":["https://x/b"]},7,{"url":"https://x/c"}],"document_url":"https://x/c"})",
        R"({"fim":true,"resposta":1e2,"attachments":null,"document_url":5})",
    };
    for (const char* line : lines) {
        const auto whole = nlohmann::json::parse(line);
        const auto read = readZelviaLine(line);
        // This has to stop the test on failure, since the next check reads through the optional.
        ASSERT_TRUE(read.has_value()) << line;
        EXPECT_EQ(read->answer, ZelviaAnswer::fromJson(whole)) << line;
    }
    // A line of blanks, the no-break space included, is no event and no error either: it comes
    // back empty instead of throwing.
    EXPECT_FALSE(readZelviaLine(" \t\u00a0").has_value());
    // A NUL byte ends the text for the parser; the line is refused whole.
    for (const std::string& bad :
         {std::string("{\"resposta\":\"ok\"}\0{\"detail\":1}", 30), std::string("{\"resposta\":\"\xe9\"}")})
        EXPECT_THROW(readZelviaLine(bad), ZelviaException) << bad;
    // Progress is told by "fim": both the number 0 and the string "0" mark an event as an interim
    // one.
    EXPECT_TRUE(readZelviaLine(lines[0])->progress);
    EXPECT_TRUE(readZelviaLine(lines[1])->progress);
    // The number 1 ends the progress, and a null "fim" is not taken as 0.
    EXPECT_FALSE(readZelviaLine(lines[3])->progress);
    EXPECT_FALSE(readZelviaLine(lines[4])->progress);
}

// A list of links is read only up to its first kZelviaMaxAttachments items,
// alike by the one-pass reading and the whole event's: whatever kind the
// items are, and with the event's own "document_url" still taken.
TEST(ZelviaEventMembers, OnlyTheFirstAttachmentsAreRead) {
    struct Case {
        const char* name;
        std::size_t items;
        bool withNonObjects;
        // Documents expected from the list alone; the one from "document_url" is added where the
        // count is checked.
        std::size_t documents;
    };
    const std::size_t cap = kZelviaMaxAttachments;
    // The cap counts items read, not documents found. In the last row the odd positions hold a 7,
    // so of the first cap items only the even positions give documents: with a cap of 5 those
    // would be 0, 2 and 4, which is (5 + 1) / 2 = 3.
    const Case cases[] = {
        {"just under the cap", cap - 1, false, cap - 1},
        {"at the cap", cap, false, cap},
        {"one past the cap", cap + 1, false, cap},
        {"a hundred thousand", 100000, false, cap},
        {"every other item not an object", cap + 10, true, (cap + 1) / 2},
    };
    for (const auto& c : cases) {
        // "document_url" stands before the list in the text, yet its document must come last, so
        // the result cannot depend on the order of the members.
        std::string line = R"({"fim":1,"resposta":"docs","document_url":"https://x/last","attachments":[)";
        for (std::size_t i = 0; i < c.items; ++i) {
            if (i) line += ',';
            // The whole condition before the question mark decides, and the additions belong to
            // the second branch only. Each address holds its index, so no two are merged as
            // repeats and the count equals the items read.
            line += c.withNonObjects && i % 2 ? std::string("7") : R"({"url":"https://x/)" + std::to_string(i) + "\"}";
        }
        line += "]}";
        const auto read = readZelviaLine(line);
        ASSERT_TRUE(read.has_value()) << c.name;
        const auto& documents = read->answer.documents;
        // One more than the list gives, for "document_url". It stops the test on failure because
        // front and back need a list that is not empty.
        ASSERT_EQ(documents.size(), c.documents + 1) << c.name;
        EXPECT_EQ(documents.front().url, "https://x/0") << c.name;
        EXPECT_EQ(documents.back().url, "https://x/last") << c.name;
        EXPECT_EQ(read->answer, ZelviaAnswer::fromJson(nlohmann::json::parse(line))) << c.name;
    }
}

TEST(ZelviaLines, CutAtEveryBreakHoldingNoMoreThanTheLimit) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
        bool tooLong;
    };
    // The limit is 4 bytes, the break not counted: "abcd" passes and "abcde" does not. A CR ends a
    // line by itself and so does an LF, so CR LF gives an empty line between, whether or not the
    // pair is split over two pieces. Lines completed before one that is too long are still handed
    // out, as "ok" is.
    const Case cases[] = {
        {"every kind of break", {"a\nbb\r\ncc\rd"}, {"a", "bb", "", "cc", "d"}, false},
        {"a line across pieces", {"a", "b", "c\ng"}, {"abc", "g"}, false},
        {"a break between a CR and its LF", {"a\r", "\nb"}, {"a", "", "b"}, false},
        {"at the limit in one piece", {"abcd\n"}, {"abcd"}, false},
        {"at the limit across pieces", {"ab", "cd", "\nx"}, {"abcd", "x"}, false},
        {"over the limit in one piece", {"ok\nabcde\n"}, {"ok"}, true},
        {"over the limit across pieces", {"abc", "de"}, {}, true},
        {"over the limit before its break", {"abc", "de\n"}, {}, true},
        {"over the limit without an end", {"abcd", "e"}, {}, true},
    };
    for (const auto& c : cases) {
        ZelviaLines lines(4);
        std::vector<std::string> got;
        auto take = [&](std::string_view l) {
            // Copies the text, so that the comparison at the end does not rely on the reader's
            // storage or on the piece it came from.
            got.emplace_back(l);
            return true;
        };
        bool ok = true;
        // Once feed has returned false, the left side of the condition keeps later pieces from
        // being fed.
        for (const auto& p : c.pieces) ok = ok && lines.feed(p, take);
        // Hands out a last line that had no break, such as the "d" of the first case. A text that
        // ends in a break gets no extra empty line from it. It is left out after a line that was
        // too long.
        if (ok) lines.finish(take);
        EXPECT_EQ(got, c.lines) << c.name;
        EXPECT_EQ(lines.tooLong(), c.tooLong) << c.name;
        // The result of feed and tooLong must tell the same story, including for a line that
        // outgrows the limit before its break has arrived.
        EXPECT_EQ(ok, !c.tooLong) << c.name;
    }
}

// ---------------------------------------------------------------- rating

TEST(ZelviaFeedback, EnvelopeByteForByte) {
    // With no request identifier, the module text ends right after its colon.
    ZelviaAnswer answer{"<p>A & B</p>", std::nullopt, std::nullopt, {}};
    Session s = goodSession();
    // The whole text is compared, so blanks, line feeds and element order count. Empresa and Nivel
    // go out with their blanks, unlike in the question. In text, the ampersand and the less-than
    // sign are escaped, but a greater-than sign only where it would close a "]]" sequence. A
    // comment of blanks on an answer that was not useful becomes "Not OK".
    EXPECT_EQ(ZelviaService::feedbackEnvelope(answer, "  ", false, "Q ]]> é", s, "guid-1"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
              "<soap:Body><Mob xmlns=\"http://carrimo.pt/\">\n"
              "<Session>00000000-0000-0000-0000-000000000000</Session><job><xml xmlns=\"\" ComId=\"guid-1\">"
              "<Action>IA.PUT_QUESTION</Action><Empresa> C01 </Empresa><Pergunta>Q ]]&gt; é</Pergunta>"
              "<Resposta>&lt;p>A &amp; B&lt;/p></Resposta><Ideal>Not OK</Ideal><Programa>Zelvia</Programa>"
              "<Modulo>CarrimoApp:</Modulo><Nivel> 7 </Nivel><Like>0</Like><Utilizador>demo@carrimo.pt</Utilizador>"
              "<Origem>app_carrimo</Origem></xml></job>\n"
              "</Mob></soap:Body></soap:Envelope>");

    struct Case {
        const char* name;
        bool useful;
        std::string comment;
        Session session;
        std::string ideal, like, user, modulo;
    };
    // Two steps down from the full session: without an e-mail the user number takes its place,
    // untrimmed, and without either the element is empty.
    Session noEmail = goodSession();
    noEmail.erase("Email");
    Session nobody = noEmail;
    nobody.erase("User");
    // For a useful answer the comment is ignored and the answer's own text is sent as the ideal
    // one, escaped. Otherwise the ideal is the trimmed comment, or "Not OK" when nothing is left
    // of it.
    const Case cases[] = {
        {"useful sends the answer again", true, "ignored", goodSession(), "&lt;b>x", "1", "demo@carrimo.pt",
         "CarrimoApp:r-9"},
        {"comment trimmed", false, "  falta a data ", noEmail, "falta a data", "0", " 311 ", "CarrimoApp:r-9"},
        {"no e-mail nor user", false, "", nobody, "Not OK", "0", "", "CarrimoApp:r-9"},
    };
    for (const auto& c : cases) {
        const auto env = ZelviaService::feedbackEnvelope({"<b>x", "r-9", std::nullopt, {}}, c.comment, c.useful, "q",
                                                         c.session, "g");
        // Searching for the value between its start and end tags makes a stray blank or extra text
        // fail too, which a search for the value alone would miss.
        EXPECT_NE(env.find("<Ideal>" + c.ideal + "</Ideal>"), std::string::npos) << c.name;
        EXPECT_NE(env.find("<Like>" + c.like + "</Like>"), std::string::npos) << c.name;
        EXPECT_NE(env.find("<Utilizador>" + c.user + "</Utilizador>"), std::string::npos) << c.name;
        EXPECT_NE(env.find("<Modulo>" + c.modulo + "</Modulo>"), std::string::npos) << c.name;
    }
}

TEST(ZelviaFeedback, GuidIsARandomVersion4Identifier) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto g = ZelviaService::_guid();
        // The checks below index fixed positions up to 23, so a shorter text must end the test
        // first.
        ASSERT_EQ(g.size(), 36u) << g;
        for (std::size_t k = 0; k < g.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(g[k], '-') << g;
            else
                EXPECT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
        }
        EXPECT_EQ(g[14], '4') << g;  // position 15 counting from 1
        // The variant bits leave only four possible digits at this place: 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
        seen.insert(g);
    }
    // The set drops repeats, so 200 entries mean that no two calls gave the same identifier, as
    // could happen if the generator were seeded alike on each call.
    EXPECT_EQ(seen.size(), 200u);
}

// ---------------------------------------------------------------- answer text

TEST(ZelviaPlain, TagsBreaksAndEntities) {
    // The rows depend on the order of the steps. Tags go before entities are decoded, or the "<b>"
    // made from entities would be removed as a tag. Closing a paragraph, list item or div makes a
    // line break, while table cells join with nothing between. Blanks and breaks at both ends are
    // trimmed, and unknown entities stay as written.
    const std::pair<std::string, std::string> cases[] = {
        {"<p>Olá</p><p>mundo</p>", "Olá\nmundo"},
        {"a<br>b<BR/>c<br  />d<br\t/>e", "a\nb\nc\nd\ne"},
        {"<ul><li>1</li><LI>2</Li></ul>", "1\n2"},
        {"<div>x</div>y", "x\ny"},
        {"<table><tr><td>a</td><td>b</td></tr></table>", "ab"},
        {"&amp;lt;b&amp;gt;", "<b>"},  // "&amp;" goes first
        {"5 &lt; 6 &amp;&amp; &quot;x&quot; &#39;y&#39;&nbsp;", "5 < 6 && \"x\" 'y'"},
        {"a < b", "a < b"},
        {"x <a<br> y", "x <a\n y"},  // the break goes first; the rest has no ">"
        {"<b>bold</b> <i>it</i>", "bold it"},
        {"  \n plain \n ", "plain"},
        {"&copy;", "&copy;"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(zelviaPlain(in), out) << in;
}

TEST(ZelviaLayout, FirstTableAndEveryFallback) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string answer;
        // When empty, no table is shown and the whole answer stands as plain text in before, with
        // after empty.
        std::optional<Rows> table;
        std::string before, after;
    };
    // The first row sets the width: a longer row loses its surplus cells, a shorter one stays
    // short. The table tag is found in either letter case, but its inside is read strictly, so
    // upper-case rows, an unknown entity or an unclosed cell turn the whole answer into plain
    // text. A second table is flattened into the text after the first, which is how "mid" and "2"
    // become "mid2".
    const Case cases[] = {
        {"text, table, text",
         "<p>Antes</p><table border=\"1\"><tr><th>A</th><th>B</th></tr><tr><td>1</td></tr></table><p>Depois</p>",
         Rows{{"A", "B"}, {"1"}}, "Antes", "Depois"},
        {"surplus cells left out", "<TABLE><tbody><tr><td> a </td></tr><tr><td>b</td><td>c</td></tr></tbody></TABLE>",
         Rows{{" a "}, {"b"}}, "", ""},
        {"nbsp and nested text", "<table><tr><td>x&nbsp;<b>y</b></td><td/></tr></table>", Rows{{"x y", ""}}, "", ""},
        {"only the first table", "<table><tr><td>1</td></tr></table>mid<table><tr><td>2</td></tr></table>",
         Rows{{"1"}}, "", "mid2"},
        {"upper-case rows are plain", "<table><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></table>", std::nullopt,
         "ab\nc", ""},
        {"unknown entity is plain", "<table><tr><td>&euro;</td></tr></table>", std::nullopt, "&euro;", ""},
        {"not well-formed is plain", "<p>x</p><table><tr><td>a</tr></table>", std::nullopt, "x\na", ""},
        {"rows without cells are plain", "<table><tr></tr><caption>c</caption></table>", std::nullopt, "c", ""},
        {"no end tag is plain", "<table><tr><td>a</td></tr>", std::nullopt, "a", ""},
        {"tables is not table", "<tables><tr><td>a</td></tr></tables>", std::nullopt, "a", ""},
        {"no table", "<p>só texto</p>", std::nullopt, "só texto", ""},
    };
    for (const auto& c : cases) {
        const auto layout = zelviaAnswerLayout(c.answer);
        EXPECT_EQ(layout.table, c.table) << c.name;
        EXPECT_EQ(layout.before, c.before) << c.name;
        EXPECT_EQ(layout.after, c.after) << c.name;
    }
}

TEST(ZelviaLayout, CellsAreStoredAsGivenWhateverTheShape) {
    // Short rows are never padded to the first row's width: the stored cells
    // are the cells of the answer, at most the first row's count per row.
    auto cells = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += "<td>" + std::to_string(i) + "</td>";
        return s;
    };
    auto repeat = [](const std::string& part, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += part;
        return s;
    };
    struct Case {
        const char* name;
        std::string table;
        std::size_t rows, stored;
    };
    // Counts show what is stored, not what a full grid would need: 1000 headers over 1000 one-cell
    // rows store 2000 cells, where padding would make 1,001,000. With surplus cells, the 5000 of
    // the second row shrink to the single one that the first row allows.
    const Case cases[] = {
        {"N headers over N one-cell rows", "<tr>" + cells(1000) + "</tr>" + repeat("<tr><td>x</td></tr>", 1000), 1001,
         2000},
        {"one wide row", "<tr>" + cells(60000) + "</tr>", 1, 60000},
        {"wide and three rows", repeat("<tr>" + cells(3000) + "</tr>", 3), 3, 9000},
        {"surplus beyond the first row", "<tr><td/></tr><tr>" + cells(5000) + "</tr>", 2, 2},
        // Every level's cell holds the text of all levels below it.
        {"rows nested in cells", repeat("<tr><td>", 2000) + std::string(1000, 'x') + repeat("</td></tr>", 2000), 2000,
         2000},
    };
    for (const auto& c : cases) {
        const std::string answer = "<table>" + c.table + "</table>";
        const auto layout = zelviaAnswerLayout(answer);
        ASSERT_TRUE(layout.table.has_value()) << c.name;
        // Counting bytes as well as cells matters for the nested rows: a copy of the 1000 letters
        // at each of 2000 levels would take 2,000,000 bytes, against an answer of about 37,000.
        std::size_t stored = 0, bytes = 0;
        for (const auto& row : *layout.table) {
            stored += row.size();
            for (const auto& cell : row) bytes += cell.size();
        }
        EXPECT_EQ(layout.table->size(), c.rows) << c.name;
        EXPECT_EQ(stored, c.stored) << c.name;
        // The texts kept are never more than the answer holds.
        EXPECT_LE(bytes, answer.size()) << c.name;
    }
}

TEST(ZelviaDocumentLink, OnlyWebAddressesOpen) {
    // Only http and https addresses open, the scheme in either letter case. The last row shows
    // that starting with "http" is not enough.
    const std::pair<const char*, bool> cases[] = {
        {"https://files.carrimo.pt/File/a.pdf", true}, {"http://127.0.0.1:8080/Print?d=1", true},
        {"HTTPS://x/y", true},                         {"mailto:apoio@carrimo.pt", false},
        {"file:///etc/passwd", false},                 {"javascript:alert(1)", false},
        {"/relative/path.pdf", false},                 {"not a link", false},
        {"", false},                                   {"http//missing-colon", false},
    };
    for (const auto& [url, opens] : cases) EXPECT_EQ(zelviaOpensDocument(url), opens) << url;
}

TEST(ZelviaLayout, LargeAnswersStayLinear) {
    // 5 MB of cells and an unclosed table start: both come back without a
    // table walk that backtracks or recurses.
    std::string big = "<table>";
    while (big.size() < 5'000'000) big += "<tr><td>cell</td><td>cell</td></tr>";
    big += "</table>";
    const auto layout = zelviaAnswerLayout(big);
    ASSERT_TRUE(layout.table.has_value());
    // Each row added above is 35 bytes long, so 5,000,000 bytes hold about 142,857 rows, well over
    // the number asked for.
    EXPECT_GT(layout.table->size(), 100'000u);
    std::string open(5'000'000, 'x');
    open.insert(0, "<table ");
    // With no closing bracket this is neither a table nor a tag to strip, so every byte must come
    // back, the inserted start included.
    EXPECT_EQ(zelviaAnswerLayout(open).before.size(), open.size());
}

}  // namespace
}  // namespace carrimo
