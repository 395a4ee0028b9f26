// The assistant client and the rating over real HTTP: the question as it goes
// out, the stream read line by line as it arrives, every failure of both
// tables with short limits, against a scripted loopback server and the
// carrier simulator.
#include <gtest/gtest.h>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "services/zelvia_service.h"
#include "tests/support/soap_text.h"
#include "tests/service/redirect_server.h"
#include "tests/service/soap_test_server.h"
#include "tests/service/stream_test_server.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::failureOf;
using Piece = testing::StreamTestServer::Piece;

// Drives ZelviaService::ask and feedback against servers that run on the same main loop as the
// client, with await and failureOf turning that loop until a task ends. One fixture scripts the
// stream byte by byte, one logs in at the simulator and switches its faults on, and one answers
// ratings with hand-written SOAP. The service addresses are static state, so each fixture sets
// them before a test and puts them back after it. This session is accepted as it stands; a test
// that needs a bad one changes a copy.
const Session kSession{{"Sessao", "5f0c1a2b-0000-4000-8000-00000000abcd"}, {"User", "311"}, {"Empresa", "C01"},
                       {"Server", "srv"}, {"Level", "7"}, {"Lingua", "GB"}};

// Both addresses lead to the one scripted server, which is already listening when SetUp runs
// because members are constructed before it.
class ZelviaStreamTest : public ::testing::Test {
protected:
    void SetUp() override { ZelviaService::setAddressesForTests(server.address(), server.address()); }
    void TearDown() override { ZelviaService::resetAddressesForTests(); }

    // Roomy limits for tests that expect an answer. Tests about stalls, or about closing a stream,
    // build a service of their own with other limits.
    ZelviaService service{nullptr, ZelviaLimits{2000ms, 2000ms, 2000ms}};
    testing::StreamTestServer server;
};

// The breaks fall in awkward places: the first piece ends inside the key "resposta", the second
// ends its line with a lone \r, and the last line has no line end at all, so only the end of the
// stream closes it.
TEST_F(ZelviaStreamTest, SendsTheQuestionAndReadsLinesAtAnyBreak) {
    server.script({200,
                   {{0, "{\"fim\":0,\"resposta\":\"a\"}\r\n\n{\"fim\":\"0\",\"resp"},
                    {20, "osta\":\"b\"}\r"},
                    {20, "{\"fim\":false,\"resposta\":\"\"}\n \t \n{\"resposta\":\"first\"}\n"},
                    {20, "{\"fim\":1,\"resposta\":\"<p>final</p>\",\"request_id\":\"r1\",\"tipo\":\"answer\"}"}}});
    std::vector<std::string> progress;
    const auto answer = await(service.ask("rapido", "Próximos?", kSession,
                                          [&](const std::string& text) { progress.push_back(text); }));
    // "a" and "b" are progress because their fim is 0 or "0". The event with empty text reports
    // nothing, blank lines are skipped, and "first", which has no fim, counts as a final answer
    // and so is not progress. The later final event replaces it, hence the text below.
    EXPECT_EQ(progress, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(answer.text, "<p>final</p>");
    EXPECT_EQ(answer.requestId, "r1");

    ASSERT_EQ(server.requests.size(), 1u);
    const auto& req = server.requests[0];
    EXPECT_EQ(req.path, "/stream");
    EXPECT_EQ(req.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(req.accept, "application/x-ndjson");
    EXPECT_EQ(req.stream, "1");
    // Compared with the service's own questionBody, so this proves that the body goes out
    // unchanged, not what its members should be.
    EXPECT_EQ(req.body, ZelviaService::questionBody(kSession, "Próximos?", "rapido").dump());
}

// The final event comes 600 ms after the progress line. A client that read the whole stream before
// reporting would call back at nearly the moment the task ends, and the gap would be close to 0.
TEST_F(ZelviaStreamTest, ProgressArrivesBeforeTheStreamEnds) {
    server.script({200, {{0, "{\"fim\":0,\"resposta\":\"a pensar\"}\n"}, {600, "{\"resposta\":\"done\"}\n"}}});
    gint64 progressAt = 0;
    auto task = service.ask("medio", "q", kSession, [&](const std::string&) { progressAt = g_get_monotonic_time(); });
    EXPECT_EQ(await(task).text, "done");
    const gint64 doneAt = g_get_monotonic_time();
    // 0 means the callback never ran; without this check the difference below would be the whole
    // clock value and would pass.
    ASSERT_NE(progressAt, 0);
    // g_get_monotonic_time counts microseconds, so this is 300 ms: half the scripted pause, which
    // leaves room for a slow machine.
    EXPECT_GT(doneAt - progressAt, 300 * 1000) << "the progress line waited for the end of the stream";
}

TEST_F(ZelviaStreamTest, EveryFailureOfTheStream) {
    struct Case {
        const char* name;
        testing::StreamTestServer::Script script;
        // An empty message means that the question must succeed.
        std::string message;
    };
    const std::string progress = "{\"fim\":0,\"resposta\":\"x\"}\n";
    // A detail ends the question even when progress came before it and a final answer follows, but
    // a null detail is ignored. A blank final event also undoes a good one: "one" followed by a
    // blank text fails. The stall before the start has no pieces and no end, so the client does
    // not even see headers; the other stall goes silent after one progress line.
    const Case cases[] = {
        {"status 502", {502, {{0, "{\"detail\":\"bad gateway\"}"}}}, "HTTP 502"},
        {"status 300", {300, {}}, "HTTP 300"},
        {"detail after progress", {200, {{0, progress + "{\"detail\":\"Sem dados\"}\n{\"resposta\":\"late\"}\n"}}},
         "Sem dados"},
        {"detail that is a number", {200, {{0, "{\"detail\":404}\n"}}}, "404"},
        {"null detail is no detail", {200, {{0, "{\"detail\":null,\"resposta\":\"ok\"}"}}}, ""},
        {"no final answer", {200, {{0, progress}}}, "Erro ao processar resposta do servidor"},
        {"second final blank", {200, {{0, "{\"resposta\":\"one\"}\n{\"fim\":true,\"resposta\":\"  \"}\n"}}},
         "Erro ao processar resposta do servidor"},
        {"invalid JSON", {200, {{0, progress + "{\"resposta\":\n"}}}, "Erro ao processar resposta do servidor"},
        {"invalid UTF-8", {200, {{0, "{\"resposta\":\"Pr\xf3ximos\"}\n"}}}, "Erro ao processar resposta do servidor"},
        {"nesting beyond reason", {200, {{0, "{\"resposta\":\"x\",\"y\":" + std::string(5000, '[') + std::string(5000, ']') + "}\n"}}},
         "Erro ao processar resposta do servidor"},
        {"not an object", {200, {{0, "[1,2]\n"}}}, "An answer event must be a JSON object."},
        {"attachments not a list", {200, {{0, "{\"resposta\":\"x\",\"attachments\":\"a\"}\n"}}},
         "\"attachments\" must be a list."},
        {"stall before start", {200, {}, false, 0}, "Tempo limite excedido."},
        {"stall mid-stream", {200, {{0, progress}}, false}, "Tempo limite excedido."},
    };
    for (const auto& c : cases) {
        server.script(c.script);
        // Short limits only where the case is a stall: elsewhere a busy machine must not turn
        // a slow answer into a time-out.
        const bool stall = c.message == "Tempo limite excedido.";
        const auto limit = stall ? 300ms : 5000ms;
        // Limits are given at construction, so each case needs its own service.
        ZelviaService s(nullptr, ZelviaLimits{limit, limit, limit});
        EXPECT_EQ(failureOf(s.ask("rapido", "q", kSession)), c.message) << c.name;
    }
}

// A final event of exactly `size` bytes: its answer text is padding.
std::string finalLineOf(std::size_t size) {
    // head is 13 bytes and tail 2, so the text is size - 15 long, the figure the limit case
    // expects. size must be at least 15, or the subtraction wraps round.
    const std::string head = "{\"resposta\":\"", tail = "\"}";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// A final event "x" of about `size` bytes, with a member of many small values.
std::string wideLineOf(std::size_t size, const std::string& each) {
    // The 3 leaves room for the comma after each value and for the closing brace. With "1" as the
    // value the finished line is one or two bytes short of size, so passing the limit itself stays
    // under it.
    std::string line = "{\"resposta\":\"x\",\"big\":[";
    while (line.size() + each.size() + 3 <= size) line += each + ",";
    // Turns the last comma into the closing bracket. At least one value must have been added, or
    // this would overwrite the opening bracket.
    line.back() = ']';
    return line + "}";
}

// The limit counts the bytes of the line without its line end: a line of exactly kZelviaMaxLine
// bytes is read although a newline follows it, and one byte more is refused.
TEST_F(ZelviaStreamTest, ALineIsReadUpToItsLimitAndRefusedBeyond) {
    struct Case {
        const char* name;
        std::string line;
        std::size_t answered;  // the answer text's length; 0: refused as unreadable
    };
    const std::size_t limit = kZelviaMaxLine;
    // The event object is itself one level, so kZelviaMaxDepth - 1 arrays inside it reach the
    // permitted depth and kZelviaMaxDepth arrays go one beyond.
    const std::string deep = "{\"resposta\":\"x\",\"y\":";
    const Case cases[] = {
        {"at the limit", finalLineOf(limit), limit - 15},
        {"one byte over", finalLineOf(limit + 1), 0},
        {"8 MB of numbers", wideLineOf(8u << 20, "1"), 0},
        // A million empty objects under the limit: read in one pass, none
        // of them built.
        {"wide under the limit", wideLineOf(limit, "{}"), 1},
        {"numbers under the limit", wideLineOf(limit, "1"), 1},
        {"deep at the limit",
         deep + std::string(kZelviaMaxDepth - 1, '[') + std::string(kZelviaMaxDepth - 1, ']') + "}", 1},
        {"deep beyond", deep + std::string(kZelviaMaxDepth, '[') + std::string(kZelviaMaxDepth, ']') + "}", 0},
    };
    for (const auto& c : cases) {
        // In pieces, as a network delivers a long line.
        std::vector<Piece> pieces;
        // Pieces of 1 MiB; substr cuts the last one short at the end of the line. The newline
        // follows as a piece of its own, so an overlong line can be refused before its end is
        // seen.
        for (std::size_t at = 0; at < c.line.size(); at += 1u << 20) pieces.push_back({0, c.line.substr(at, 1u << 20)});
        pieces.push_back({0, "\n"});
        server.script({200, std::move(pieces)});
        ZelviaService s(nullptr, ZelviaLimits{5000ms, 5000ms, 5000ms});
        auto task = s.ask("rapido", "q", kSession);
        EXPECT_EQ(failureOf(task), c.answered ? "" : kZelviaBadAnswer) << c.name;
        // get() throws on a failed task, which would end the test here and skip the remaining
        // cases; the expectation above has already reported the failure.
        if (c.answered && task.done() && !task.failed()) {
            EXPECT_EQ(task.get().text.size(), c.answered) << c.name;
        }
    }
}

// Checks that repeated addresses are dropped, that the first appearance decides the order, and
// that surrounding blanks do not make an address a new one.
TEST_F(ZelviaStreamTest, ManyDocumentsAreListedOnceEachInOrder) {
    // As many distinct addresses as fill the attachments read (half of
    // them), each given twice (once with blanks around it), and a
    // document_url repeating one.
    const std::size_t count = kZelviaMaxAttachments / 2;
    auto address = [](std::size_t n) { return "u" + std::to_string(n); };
    nlohmann::json attachments = nlohmann::json::array();
    // Steps of 317 modulo count give an order that is not sorted, so a client that sorted the
    // addresses would be caught. Each address comes up once only if 317 and count share no factor,
    // and the size check at the end depends on that.
    for (std::size_t i = 0; i < count; ++i) attachments.push_back({{"url", address(i * 317 % count)}});
    for (std::size_t i = 0; i < count; ++i) attachments.push_back({{"url", " " + address(i) + " "}});
    const nlohmann::json event{{"resposta", "docs"}, {"attachments", attachments}, {"document_url", address(5)}};
    // A longer line would be refused for its length and the test would say nothing about repeats.
    ASSERT_LT(event.dump().size(), kZelviaMaxLine);
    server.script({200, {{0, event.dump() + "\n"}}});
    const auto answer = await(service.ask("rapido", "q", kSession));

    // What a plain check of each address against all earlier ones gives.
    std::vector<ZelviaDocument> expected;
    // Marks the addresses already taken, so the expected list is built in one pass and keeps the
    // order of first appearance.
    std::vector<bool> listed(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = i * 317 % count;
        if (!listed[n]) expected.push_back({kZelviaDocumentLabel, address(n)});
        listed[n] = true;
    }
    ASSERT_EQ(answer.documents.size(), count);
    EXPECT_EQ(answer.documents, expected);
}

// The first two questions are refused before anything is sent, which the empty request list
// proves. The others reach for a server and fail on its answer or on the connection.
TEST_F(ZelviaStreamTest, FailuresBeforeOrWithoutTheServer) {
    Session bad = kSession;
    bad.set("Level", "9");
    EXPECT_EQ(failureOf(service.ask("rapido", "q", bad)), "Sessão terminada. Volte a entrar.");
    EXPECT_EQ(failureOf(service.ask("lento", "q", kSession)), "Modelo inválido.");
    EXPECT_TRUE(server.requests.empty());

    testing::RedirectServer redirect("/moved", "{\"resposta\":\"followed\"}\n", "application/x-ndjson");
    ZelviaService::setAddressesForTests(redirect.address("/stream"), redirect.address("/f"));
    EXPECT_EQ(failureOf(service.ask("rapido", "q", kSession)), "HTTP 302");
    // A single path shows that the client stopped at the redirect and did not ask for the address
    // it names.
    EXPECT_EQ(redirect.paths, (std::vector<std::string>{"/stream"}));

    // Relies on nothing listening on port 1 of the loopback address, so the connection is refused
    // at once.
    ZelviaService::setAddressesForTests("http://127.0.0.1:1/stream", "http://127.0.0.1:1/f");
    EXPECT_EQ(failureOf(service.ask("rapido", "q", kSession)), "Falha ao conectar com o servidor");
}

// The stream is left open after its progress line, so without close() the task would end only by
// its 5000 ms limit.
TEST_F(ZelviaStreamTest, CloseEndsAStreamInFlight) {
    server.script({200, {{0, "{\"fim\":0,\"resposta\":\"x\"}\n"}}, false});
    auto s = std::make_unique<ZelviaService>(nullptr, ZelviaLimits{5000ms, 5000ms, 5000ms});
    bool progressed = false;
    auto task = s->ask("rapido", "q", kSession, [&](const std::string&) { progressed = true; });
    // Waits for progress so that close() meets a stream already being read, not a request still on
    // its way.
    ASSERT_TRUE(testing::runUntil([&] { return progressed; }, 3000));
    s->close();
    // The 1000 ms guard is shorter than the service's limit, and the two guards together stay
    // under 5000 ms, so a time-out cannot pass for the effect of close().
    ASSERT_TRUE(testing::runUntil([&] { return task.done(); }, 1000));
    EXPECT_TRUE(task.failed());
}

// ---------------------------------------------------------------- simulator

class ZelviaSimTest : public ::testing::Test {
protected:
    // setAddressesForTests replaces both carrier addresses, so the old pair is kept for TearDown.
    // The login comes last because it already goes to the simulator.
    void SetUp() override {
        savedDefault_ = ApiEndpoint::defaultAddress();
        savedTest_ = ApiEndpoint::testAddress();
        ApiEndpoint::setAddressesForTests(sim.serviceAddress(), sim.testServiceAddress());
        ZelviaService::setAddressesForTests(sim.assistantAddress(), sim.feedbackAddress());
        session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    }
    void TearDown() override {
        ZelviaService::resetAddressesForTests();
        ApiEndpoint::setAddressesForTests(savedDefault_, savedTest_);
    }

    sim::CarrierSim sim;
    Session session;

private:
    std::string savedDefault_, savedTest_;
};

// Without a word interval the simulator sends just its three progress steps; the paced test
// further down gets the opening words as well.
TEST_F(ZelviaSimTest, AnswersWithProgressATableDocumentsAndAClearedHistory) {
    ZelviaService service;
    std::vector<std::string> progress;
    const auto table = await(service.ask("rapido", "Quais os próximos transportes?", session,
                                         [&](const std::string& t) { progress.push_back(t); }));
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_NE(table.text.find("<table>"), std::string::npos);
    ASSERT_TRUE(table.requestId.has_value());

    const auto invoices = await(service.ask("medio", "Mostre as facturas", session));
    ASSERT_FALSE(invoices.documents.empty());
    // rfind with position 0 looks only at the start, so this is a prefix test.
    EXPECT_EQ(invoices.documents[0].url.rfind(sim.baseAddress() + "/Print?", 0), 0u);
    for (std::size_t i = 1; i < invoices.documents.size(); ++i)
        EXPECT_NE(invoices.documents[i].url, invoices.documents[0].url);  // document_url repeats the first

    EXPECT_EQ(await(service.ask("rapido", "command clear history", session)).type, "history_cleared");
}

// Each case sets one fault. The 5000 ms delay is far beyond the 400 ms limits, so it must end as a
// time-out, while a cut stream is reported as a lost connection and not as an unreadable answer.
TEST_F(ZelviaSimTest, EverySwitchOfTheAssistantFails) {
    struct Case {
        const char* name;
        sim::Misbehaviour m;
        std::string message;
    };
    const Case cases[] = {
        {"detail", {.error = "Serviço indisponível"}, "Serviço indisponível"},
        {"HTTP 502", {.status = 502}, "HTTP 502"},
        {"no final", {.stream = "no-final"}, "Erro ao processar resposta do servidor"},
        {"blank final", {.stream = "blank-final"}, "Erro ao processar resposta do servidor"},
        {"invalid JSON", {.stream = "invalid-json"}, "Erro ao processar resposta do servidor"},
        {"not an object", {.stream = "not-object"}, "An answer event must be a JSON object."},
        {"invalid UTF-8", {.stream = "invalid-utf8"}, "Erro ao processar resposta do servidor"},
        {"stall before start", {.delayMs = 5000}, "Tempo limite excedido."},
        {"stall mid-stream", {.stream = "stall"}, "Tempo limite excedido."},
        {"cut", {.cutStream = true}, "Falha ao conectar com o servidor"},
    };
    for (const auto& c : cases) {
        sim.setMisbehaviour(sim::kAssistant, c.m);
        ZelviaService service(nullptr, ZelviaLimits{400ms, 400ms, 400ms});
        std::vector<std::string> progress;
        EXPECT_EQ(failureOf(service.ask("rapido", "Próximos transportes?", session,
                                        [&](const std::string& t) { progress.push_back(t); })),
                  c.message)
            << c.name;
    }
}

// libsoup by default allows a session two connections to one host, so three open streams are
// enough to show whether they would block a service call.
TEST_F(ZelviaSimTest, AnOpenStreamDoesNotHoldBackOtherRequests) {
    sim.setMisbehaviour(sim::kAssistant, {.stream = "stall"});
    std::vector<std::unique_ptr<ZelviaService>> services;
    std::vector<Task<ZelviaAnswer>> streams;
    bool progressed[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The limits are longer than the waits below, so the streams stay open while the summary
        // is fetched. Holding each service by pointer keeps it in place when the vector grows.
        services.push_back(std::make_unique<ZelviaService>(nullptr, ZelviaLimits{10000ms, 10000ms, 10000ms}));
        // i is captured by value because the callback runs after the loop has moved on.
        streams.push_back(services.back()->ask("rapido", "q", session, [&, i](const std::string&) { progressed[i] = true; }));
    }
    ASSERT_TRUE(testing::runUntil([&] { return progressed[0] && progressed[1] && progressed[2]; }, 5000));
    // Three streams open on one host; a service call still goes through at once.
    const auto summary = ClientService(session).summary();
    // If the call had to queue behind the streams, it would not finish within these 3 seconds.
    ASSERT_TRUE(testing::runUntil([&] { return summary.done(); }, 3000));
    EXPECT_FALSE(summary.failed());
    for (const auto& s : services) s->close();
    // The callbacks write to progressed, so the tasks are seen to their end before that local
    // array goes away.
    for (const auto& t : streams) EXPECT_TRUE(testing::runUntil([&] { return t.done(); }, 2000));
}

// Builds its own simulator, as the word interval is an option given at construction, and so does
// the fixture's set-up and restoring by hand.
TEST(ZelviaPacedSimTest, OpeningWordsArriveOneByOne) {
    sim::Options options;
    options.streamIntervalMs = 1;
    sim::CarrierSim sim(options);
    const auto saved = ApiEndpoint::defaultAddress(), savedTest = ApiEndpoint::testAddress();
    ApiEndpoint::setAddressesForTests(sim.serviceAddress(), sim.testServiceAddress());
    ZelviaService::setAddressesForTests(sim.assistantAddress(), sim.feedbackAddress());
    const auto session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    ZelviaService service;
    std::vector<std::string> progress;
    const auto answer = await(service.ask("rapido", "Próximos transportes?", session,
                                          [&](const std::string& t) { progress.push_back(t); }));
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // addresses pointing at a simulator that is gone.
    ZelviaService::resetAddressesForTests();
    ApiEndpoint::setAddressesForTests(saved, savedTest);
    ASSERT_EQ(progress.size(), 5u);  // three steps, then "Próximos", "Próximos transportes:"
    EXPECT_EQ(progress[3], "Próximos");
    // Each progress text holds all the opening words so far, not just the new one.
    EXPECT_EQ(progress[4], "Próximos transportes:");
    EXPECT_EQ(answer.text.rfind("<p>Próximos transportes:</p><table>", 0), 0u);
}

// ---------------------------------------------------------------- rating

TEST_F(ZelviaSimTest, RatingsAreRecordedWithARandomComId) {
    // The first rating gives no better answer, so Ideal repeats the answer's own text, with its
    // markup and ampersand intact. The second gives one, which is sent without the blanks around
    // it.
    ZelviaService service;
    const ZelviaAnswer answer{"<p>A & B</p>", "req-7", std::nullopt, {}};
    await(service.feedback(answer, "", true, "Q?", session));
    await(service.feedback(answer, "  falta a data  ", false, "Q?", session));
    const auto recorded = sim.feedbacks();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].fields.at("Resposta"), "<p>A & B</p>");
    EXPECT_EQ(recorded[0].fields.at("Ideal"), "<p>A & B</p>");
    EXPECT_EQ(recorded[0].fields.at("Like"), "1");
    // The request id travels inside Modulo, after a fixed prefix.
    EXPECT_EQ(recorded[0].fields.at("Modulo"), "CarrimoApp:req-7");
    EXPECT_EQ(recorded[0].fields.at("Utilizador"), sim::kDemoUser);
    EXPECT_EQ(recorded[1].fields.at("Ideal"), "falta a data");
    EXPECT_EQ(recorded[1].fields.at("Like"), "0");
    // Two ratings of the same answer sent one right after the other must still carry different
    // ids.
    EXPECT_NE(recorded[0].comId, recorded[1].comId);

    sim.setMisbehaviour(sim::kFeedbackAction, {.error = "Pergunta desconhecida"});
    EXPECT_EQ(failureOf(service.feedback(answer, "", true, "Q?", session)), "Pergunta desconhecida");
}

// The base class sets the carrier address and this one adds the service's own, undone in reverse
// order. Both service addresses lead to the SOAP server.
class ZelviaFeedbackTest : public testing::SoapServerTest {
protected:
    void SetUp() override {
        testing::SoapServerTest::SetUp();
        ZelviaService::setAddressesForTests(server.address(), server.address());
    }
    void TearDown() override {
        ZelviaService::resetAddressesForTests();
        testing::SoapServerTest::TearDown();
    }
    // Sends one fixed rating, of an answer without a request id, and gives its failure message, or
    // "" when it was accepted.
    std::string rate(std::chrono::milliseconds limit = 2000ms) {
        ZelviaService service(nullptr, ZelviaLimits{limit, limit, limit});
        return failureOf(service.feedback({"text", std::nullopt, std::nullopt, {}}, "", true, "q", kSession));
    }
    static std::string inner(const std::string& xml) { return testing::xmlText(xml); }
};

TEST_F(ZelviaFeedbackTest, EveryAnswerRule) {
    struct Case {
        const char* name;
        std::string body;
        unsigned status;
        std::string message;
    };
    const std::string zero = "00000000-0000-0000-0000-000000000000";
    // 0 and the all-zero id are no errors, while 1 is passed on as plain text. The case with an
    // outer error closes the result early, puts the Error beside it and opens a second result, so
    // that the envelope's own end tag still matches. A status of 500 wins over the fault text
    // here, unlike in the CustomerSoap exchange, where the fault comes first.
    const Case cases[] = {
        {"plain text result", testing::soapAnswer("gravado"), 200, ""},
        {"inner document with 0", testing::soapAnswer(inner("<R><Error>0</Error><Error>" + zero + "</Error></R>")), 200,
         ""},
        {"inner document with an error", testing::soapAnswer(inner("<R><Error> Sem acesso </Error></R>")), 200,
         "Sem acesso"},
        {"error 1 has no special meaning", testing::soapAnswer(inner("<R><Error>1</Error></R>")), 200, "1"},
        {"outer error kept when the result is text", testing::soapAnswer("ok</MobResult><Error>Falhou</Error><MobResult>"),
         200, "Falhou"},
        {"empty result", testing::soapAnswer(""), 200, "Não foi possível concluir a operação."},
        {"fault", testing::soapAnswer("<soap:Fault><faultstring>Avaria</faultstring></soap:Fault>"), 200, "Avaria"},
        {"status before body", testing::soapAnswer("<faultstring>Avaria</faultstring>"), 500, "HTTP 500"},
        {"not XML", "<html>", 200, "Erro ao processar resposta do servidor"},
        {"not UTF-8", testing::soapAnswer("gr\xe1vado"), 200, "Erro ao processar resposta do servidor"},
        {"inner not well-formed", testing::soapAnswer(inner("<R><Error>0</R>")), 200,
         "Erro ao processar resposta do servidor"},
    };
    for (const auto& c : cases) {
        answer(c.body, c.status, "text/xml; charset=iso-8859-1");  // read as UTF-8 whatever it says
        EXPECT_EQ(rate(), c.message) << c.name;
    }
    // Only the last request is checked; every case sends the same rating.
    const auto& req = server.requests.back();
    EXPECT_EQ(req.header("SOAPAction"), "http://carrimo.pt/Mob");
    EXPECT_EQ(req.header("Content-Type"), "text/xml; charset=utf-8");
}

TEST_F(ZelviaFeedbackTest, TimeOutConnectionAndRedirect) {
    // The final true holds the request unanswered, so only the 200 ms limit can end the rating.
    server.reply({200, "text/xml; charset=utf-8", "", true});
    EXPECT_EQ(rate(200ms), "Tempo limite excedido.");

    testing::RedirectServer redirect("/moved", testing::soapAnswer("gravado"));
    ZelviaService::setAddressesForTests(redirect.address("/s"), redirect.address("/f"));
    EXPECT_EQ(rate(), "HTTP 302");
    // The rating went to the second address, the one for feedback, and stopped at the redirect.
    EXPECT_EQ(redirect.paths, (std::vector<std::string>{"/f"}));

    ZelviaService::setAddressesForTests("http://127.0.0.1:1/s", "http://127.0.0.1:1/f");
    EXPECT_EQ(rate(), "Falha ao conectar com o servidor");
}

}  // namespace
}  // namespace carrimo
