// The SOAP exchange against a real HTTP server on loopback: bytes on the
// wire, the order of the answer checks, charsets, the time limit and a
// refused connection.
#include <regex>
#include <set>

#include "app/errors.h"
#include "build_config.h"
#include "services/soap_client.h"
#include "tests/service/soap_test_server.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;
using testing::soapAnswer;

class SoapExchange : public testing::SoapServerTest {};

TEST_F(SoapExchange, SendsTheEnvelopeByteForByteWithItsHeaders) {
    answer(soapAnswer("<Ok>1</Ok>"));
    CustomerSoap soap;
    const long long before = g_get_real_time();
    auto task = soap.call("Trans.Sample", {{"Nome", "a<b & ]]> c > d \"q\" 'a'"}, {"Ctl", "\x01\t\n\r\x1f\x7f"},
                                            {"C1", "\xc2\x80\xc2\x85\xc2\x9f\xc2\xa0é€"}, {"Vazio", ""}},
                          "s<1>");
    await(task);
    const long long after = g_get_real_time();
    ASSERT_EQ(server.requests.size(), 1u);
    const auto& req = server.requests.front();

    std::smatch m;
    ASSERT_TRUE(std::regex_search(req.body, m, std::regex("ComId=\"carrimo-([0-9]+)\"")));
    const long long comId = std::stoll(m[1]);
    EXPECT_GE(comId, before);
    EXPECT_LE(comId, after);

    const std::string ns = build::kServiceNamespace;
    const std::string expected =
        testing::envelopeHead("s&lt;1>", "carrimo-" + std::string(m[1])) + "\n"
        "<Action>Trans.Sample</Action>"
        "<Nome>a&lt;b &amp; ]]&gt; c > d \"q\" 'a'</Nome>"
        "<Ctl>&#x1;\t\n\r&#x1F;&#x7F;</Ctl>"
        "<C1>&#x80;\xc2\x85&#x9F;\xc2\xa0é€</C1>"
        "<Vazio></Vazio>" +
        std::string(testing::kEnvelopeTail);
    EXPECT_EQ(req.body, expected);
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/service.asmx");
    EXPECT_EQ(req.header("SOAPAction"), ns + "Mob");
    EXPECT_EQ(req.header("Content-Type"), "text/xml; charset=utf-8");
}

TEST_F(SoapExchange, PostsToTheAddressCurrentAtTheMomentOfTheCall) {
    testing::SoapTestServer other;
    other.reply({200, "text/xml; charset=utf-8", soapAnswer("<Ok>1</Ok>"), false});
    // The old server has a good answer ready too, so a call to the wrong address would succeed;
    // only the request counts at the end tell the two apart.
    answer(soapAnswer("<Ok>1</Ok>"));
    CustomerSoap soap;  // made before the address changes
    ApiEndpoint::setCurrent(other.address());
    EXPECT_EQ(CustomerSoap::endpoint(), other.address());
    await(soap.call("A", {}));
    EXPECT_EQ(other.requests.size(), 1u);
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(SoapExchange, JudgesAnswersInTheOrderParseFaultStatusErrors) {
    const std::string fault =
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring> Servidor em baixo </faultstring></soap:Fault>";
    struct Case {
        const char* what;
        unsigned status;
        std::string body;
        std::string session;
        std::string failure;  // "" for success
    };
    const std::string invalid = kInvalidAnswer;
    const Case cases[] = {
        {"plain success", 200, soapAnswer("<Valor>1</Valor>"), "", ""},
        {"error page that is not XML", 500, "<html><body>Erro</body>", "", invalid},
        {"empty body", 200, "", "", invalid},
        {"fault beats status", 500, soapAnswer(fault), "", "Servidor em baixo"},
        {"fault at 200", 200, soapAnswer(fault), "", "Servidor em baixo"},
        {"empty fault then status", 503, soapAnswer("<faultstring> </faultstring>"), "",
         "Não foi possível contactar o serviço (503)."},
        {"status beats errors", 404, soapAnswer("<Error>Outro</Error>"), "",
         "Não foi possível contactar o serviço (404)."},
        {"error 1", 200, soapAnswer("<Error> 1 </Error>"), "", kWrongCredentials},
        {"error 0 alone", 200, soapAnswer("<Error>0</Error>"), "", ""},
        {"session echo", 200, soapAnswer("<Error>00000000-0000-0000-0000-000000000000</Error>"),
         std::string(kNoSession), ""},
        {"echo of the session sent", 200, soapAnswer("<Error>abc-1</Error><Error>0</Error>"), "abc-1", ""},
        {"first remaining error wins", 200,
         soapAnswer("<Error>0</Error><Error>  </Error><a:Error xmlns:a=\"urn:a\"> Primeiro </a:Error>"
                    "<Error>1</Error>"),
         "", "Primeiro"},
        {"nested error", 200, soapAnswer("<R><Error><i>Sem</i> acesso</Error></R>"), "", "Sem acesso"},
        {"unknown entity", 200, soapAnswer("<V>&bogus;</V>"), "", invalid},
        {"bare ampersand", 200, soapAnswer("<V>a & b</V>"), "", invalid},
        {"reference to no XML character", 200, soapAnswer("<V>&#0;</V>"), "", invalid},
        {"content after the root", 200, soapAnswer("") + "<Extra/>", "", invalid},
        {"text after the root", 200, soapAnswer("") + "tail", "", invalid},
        {"undeclared prefix", 200, soapAnswer("<x:V>1</x:V>"), "", invalid},
        {"undeclared attribute prefix", 200, soapAnswer("<V y:a=\"1\">1</V>"), "", invalid},
        {"prefix declared outside its scope", 200, soapAnswer("<A xmlns:x=\"urn:x\"/><x:B/>"), "", invalid},
        {"mismatched end tag", 200, soapAnswer("<V>1</W>"), "", invalid},
        {"known references and markup that hides an ampersand", 200,
         soapAnswer("<V>&lt;&amp;&#233;&#xE9;<!-- & --><![CDATA[ & ]]></V><?pi & ?>"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.body, c.status);
        CustomerSoap soap;
        EXPECT_EQ(failureOf(soap.call("A", {}, c.session)), c.failure);
        // Read in a worker thread, the same answer fails or passes alike.
        EXPECT_EQ(failureOf(soap.callForRows("A", {}, c.session, "Valor")), c.failure);
    }
}

// Rows read in a worker thread are the rows the main loop reads from the same
// answer: from its marks, from its document (markup the marks do not
// describe), in another charset, and past the bound on rows.
TEST_F(SoapExchange, RowsReadInAWorkerAreTheRowsReadOnTheMainLoop) {
    std::string many;
    for (std::size_t i = 0; i <= kMaxAnswerRows; ++i) many += "<R/>";
    struct Case {
        const char* what;
        std::string body;
        std::size_t rows;  // on the main loop
        std::string contentType = "text/xml; charset=utf-8";
    };
    const Case cases[] = {
        {"marked", soapAnswer("<R>1</R><S> a &amp; b </S><R>2</R><T/><R>3</R><S>&#233;</S>"), 3},
        {"with a comment", soapAnswer("<R>1</R><!-- x --><S>b</S><R>2</R>"), 2},
        {"nested", soapAnswer("<L><R>1</R><S>a</S></L><L><R>2</R></L>"), 2},
        {"Latin-1", soapAnswer("<R>\xe9</R><S>\xff</S>"), 1, "text/xml; charset=iso-8859-1"},
        {"no rows", soapAnswer("<Ok>1</Ok>"), 0},
        {"one row past the bound", soapAnswer(many), 0},
    };
    // The last case fails on both paths; the others read their rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.body, 200, c.contentType);
        CustomerSoap soap;
        auto onLoop = soap.call("A", {});
        std::vector<Row> expected;
        std::string failure = failureOf(onLoop);
        if (failure.empty()) {
            try {
                expected = CustomerSoap::rows(*onLoop.get(), "R");
            } catch (const ServiceError& e) {
                failure = e.what();
            }
        }
        EXPECT_EQ(expected.size(), c.rows);
        auto inWorker = soap.callForRows("A", {}, std::string(kNoSession), "R");
        EXPECT_EQ(failureOf(inWorker), failure);
        if (!failure.empty()) continue;
        EXPECT_TRUE(inWorker.get() == expected);
    }
}

TEST_F(SoapExchange, NeverFollowsARedirect) {
    // The address a redirect names answers well: following it would pass.
    testing::SoapTestServer elsewhere;
    elsewhere.reply({200, "text/xml; charset=utf-8", soapAnswer("<Ok>1</Ok>"), false});
    for (unsigned status : {301u, 302u, 303u, 307u, 308u}) {
        SCOPED_TRACE(status);
        // The list is emptied for each status so that the count of one below covers this pass
        // alone.
        server.requests.clear();
        server.reply({status, "text/xml; charset=utf-8", soapAnswer("<Moved>1</Moved>"), false},
                     elsewhere.address());
        CustomerSoap soap;
        // A redirect is treated like any other unsuccessful status, so 301 ends in the text with
        // (301), although the body is a well-formed answer.
        EXPECT_EQ(failureOf(soap.call("A", {})),
                  "Não foi possível contactar o serviço (" + std::to_string(status) + ").");
        EXPECT_EQ(server.requests.size(), 1u);
    }
    EXPECT_TRUE(elsewhere.requests.empty());
}

TEST_F(SoapExchange, DecodesByTheCharsetOfTheContentType) {
    struct Case {
        std::string contentType;  // "" sends no Content-Type
        std::string valueBytes;
        std::string expected;  // "" means the invalid-answer failure
    };
    // soapAnswer() declares utf-8 in its XML prolog throughout, so the cases where the header
    // differs show that the header decides. The bytes C3 A9 under plain text/xml are read as two
    // Latin-1 characters. A lone E9 is not valid UTF-8 and fails instead of falling back to
    // Latin-1, and so does an unknown charset name.
    const Case cases[] = {
        {"text/xml", "\xe9", "é"},                                // Latin-1 when none is named
        {"", "\xe9\xff", "éÿ"},                                   // no header at all
        {"text/xml; charset=iso-8859-1", "\xe9", "é"},
        {"text/xml; charset=\"ISO-8859-1\"", "\xe9", "é"},
        {"text/xml; charset=utf-8", "\xc3\xa9", "é"},
        {"text/xml; charset=UTF-8", "\xe2\x82\xac", "€"},
        {"text/xml; charset=windows-1252", "\x80", "€"},
        {"text/xml", "\xc3\xa9", "Ã©"},                           // the header, not the declaration, decides
        {"text/xml; charset=utf-8", "\xe9", ""},                  // not UTF-8
        {"text/xml; charset=x-no-such-charset", "a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType + " / " + c.expected);
        answer(soapAnswer("<Nome>" + c.valueBytes + "</Nome>"), 200, c.contentType);
        CustomerSoap soap;
        auto task = soap.call("A", {});
        // An empty expectation means failure, so a case that should decode to an empty value
        // cannot be written in this table.
        if (c.expected.empty()) {
            EXPECT_EQ(failureOf(task), kInvalidAnswer);
        } else {
            auto doc = await(task);
            EXPECT_EQ(CustomerSoap::value(*doc, "Nome"), c.expected);
        }
    }
}

TEST_F(SoapExchange, TimesOutWhenNoAnswerComesAndIgnoresALateOne) {
    // The last field holds the request: the server reads it and leaves it unanswered, so only the
    // client's own limit can end the call.
    server.reply({200, "text/xml; charset=utf-8", "", true});
    // Long enough for the request to reach the server on a busy machine.
    CustomerSoap soap(SoapOptions{nullptr, std::chrono::milliseconds(400)});
    auto task = soap.call("A", {});
    // The 400 ms limit lies far below the ten-second guard of runUntil(), so a limit that does not
    // work shows up as a failed wait instead of a hang.
    ASSERT_TRUE(testing::runUntil([&] { return task.done(); }));
    ASSERT_TRUE(task.failed());
    try {
        task.get();
        FAIL() << "no failure";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.kind(), ServiceError::Kind::Timeout);
        // The exchange adds no text: each caller shows its own on a time-out.
        EXPECT_EQ(e.message(), "");
    }

    // The answer turns up after all: the call stays failed.
    ASSERT_EQ(server.heldCount(), 1u);
    // The late answer carries 1 and the next one 2, so the value read below shows which of them
    // the new call received.
    server.releaseAll({200, "text/xml; charset=utf-8", soapAnswer("<Ok>1</Ok>"), false});
    // Without a new reply the server would still be set to hold, and the next call would time out
    // as well.
    server.reply({200, "text/xml; charset=utf-8", soapAnswer("<Ok>2</Ok>"), false});
    // The client still works afterwards; by the time this answer is in, the
    // late one has had every chance to arrive.
    auto next = CustomerSoap().call("A", {});
    EXPECT_EQ(CustomerSoap::value(*await(next), "Ok"), "2");
    // The failure is stored in the task, so a late answer must neither clear it nor change its
    // kind.
    EXPECT_EQ(task.error() != nullptr, true);
    try {
        task.get();
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.kind(), ServiceError::Kind::Timeout);
    }
}

TEST_F(SoapExchange, PassesARefusedConnectionOnAsAConnectionError) {
    std::string closedAddress;
    {
        testing::SoapTestServer gone;
        closedAddress = gone.address();
    }
    ApiEndpoint::setCurrent(closedAddress);
    CustomerSoap soap;
    auto task = soap.call("A", {});
    ASSERT_TRUE(testing::runUntil([&] { return task.done(); }));
    try {
        task.get();
        FAIL() << "no failure";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.kind(), ServiceError::Kind::Connection);
        EXPECT_FALSE(e.message().empty());
        // Nothing went out: not an interrupted exchange.
        EXPECT_EQ(dynamic_cast<const InterruptedError*>(&e), nullptr);
    }
}

// A read goes over the connection the one before it used; anything that may
// change things, or that the catalogue does not know, gets a connection of
// its own (the client never sends it twice).
TEST_F(SoapExchange, KeepsTheConnectionForReadsOnly) {
    struct Case {
        const char* action;
        std::size_t connections;  // for three calls in a row
    };
    const Case cases[] = {{"Trans.Client.Detail", 1}, {"Trans.Client.Files", 1}, {"Trans.Finance.Print", 1},
                          {"Trans.Client.Cancel", 3}, {"Trans.CustomerRequest.Save", 3}, {"Entity.User.Login", 3},
                          {"Trans.Unknown", 3}};
    answer(testing::soapAnswer("<Ok>1</Ok>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        SoupSession* client = soup_session_new();
        CustomerSoap soap(SoapOptions{client});
        g_object_unref(client);
        server.requests.clear();
        for (int i = 0; i < 3; ++i) await(soap.call(c.action, {}));
        std::set<unsigned> ports;
        for (const auto& r : server.requests) ports.insert(r.clientPort);
        EXPECT_EQ(server.requests.size(), 3u);
        EXPECT_EQ(ports.size(), c.connections);
    }
}

// The server read the request and closed the connection without answering:
// the request went out once (the client never sends it again by itself, on
// a fresh connection or on one kept from an earlier exchange) and the
// failure says the request may have been acted on.
TEST_F(SoapExchange, AConnectionLostAfterTheRequestWentOutIsAnInterruptedExchange) {
    struct Case {
        const char* what;
        bool reused;  // an exchange on the same client came first
    };
    const Case cases[] = {{"fresh connection", false}, {"kept-alive connection", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoupSession* client = soup_session_new();
        CustomerSoap soap(SoapOptions{client});
        g_object_unref(client);
        if (c.reused) {
            answer(testing::soapAnswer("<Ok>1</Ok>"));
            await(soap.call("A", {}));
        }
        server.requests.clear();
        server.reply({200, "text/xml; charset=utf-8", "", false, true});
        auto task = soap.call("B", {{"Marcar", "1"}});
        ASSERT_TRUE(testing::runUntil([&] { return task.done(); }));
        try {
            task.get();
            ADD_FAILURE() << "no failure";
        } catch (const InterruptedError& e) {
            EXPECT_EQ(e.kind(), ServiceError::Kind::Connection);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not an interrupted exchange: " << e.what();
        }
        EXPECT_EQ(server.requests.size(), 1u);
    }
}

}  // namespace
}  // namespace carrimo
