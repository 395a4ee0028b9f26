// The size limit on answer bodies, for every reader that reads an answer
// whole (the SOAP exchange, the profile, the answer ratings): a body one byte
// over it is refused as unreadable, whether its length is announced or it
// comes in chunks, while it arrives; one at the limit is read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/api_endpoint.h"
#include "services/entity_profile_service.h"
#include "services/http_post.h"
#include "services/soap_client.h"
#include "services/zelvia_service.h"
#include "soap_test_server.h"
#include "tests/support/soap_text.h"
#include "stream_test_server.h"

namespace carrimo {
namespace {

using namespace std::chrono_literals;
using testing::failureOf;
using testing::soapAnswer;
using testing::StreamTestServer;

// The answer padded with blanks after its root to exactly `size` bytes.
std::string paddedTo(std::string answer, std::size_t size) {
    EXPECT_LE(answer.size(), size);
    answer.append(size - answer.size(), ' ');
    return answer;
}

// How the body goes out.
enum class Delivery {
    Announced,      // Content-Length, then the whole body
    Chunked,        // in 64 KB chunks, then the end
    ChunkedOpen,    // in chunks, then silence with the connection open
    AnnouncedOpen,  // Content-Length of the size, a few bytes, then silence
};

struct Reader {
    const char* name;
    std::size_t limit;
    std::string answer;  // a valid answer, read as such when it arrives whole
    // Reads with the reader's limit; "" on success, else the failure's message.
    std::function<std::string()> read;
    std::string refused;  // the message of a refused body
};

class AnswerLimit : public ::testing::Test {
protected:
    void TearDown() override {
        ApiEndpoint::resetForTests();
        ZelviaService::resetAddressesForTests();
    }
    void serve(const std::string& body, Delivery how) {
        StreamTestServer::Script script;
        if (how == Delivery::AnnouncedOpen) {
            script.contentLength = static_cast<long long>(body.size());
            script.pieces.push_back({0, body.substr(0, 100)});
            script.endStream = false;
        } else {
            if (how == Delivery::Announced) script.contentLength = static_cast<long long>(body.size());
            for (std::size_t at = 0; at < body.size(); at += 65536) script.pieces.push_back({0, body.substr(at, 65536)});
            script.endStream = how != Delivery::ChunkedOpen;
        }
        server.script(std::move(script));
        ApiEndpoint::setCurrent(server.address());
        ZelviaService::setAddressesForTests(server.address(), server.address());
    }
    StreamTestServer server;
};

TEST_F(AnswerLimit, ABodyOverTheLimitIsRefusedAsItArrivesAndOneAtTheLimitIsRead) {
    constexpr std::size_t kSmall = 200000;
    const std::string profile = "<Profile><Addresses/><Contacts/></Profile>";
    const Reader readers[] = {
        {"soap", kSmall, soapAnswer("<Resumo>7</Resumo>"),
         [] {
             CustomerSoap soap({nullptr, 5000ms, kSmall});
             auto task = soap.call("Trans.Client.Summary", {});
             std::string failure = failureOf(task);
             if (failure.empty() && CustomerSoap::value(*task.get(), "Resumo") != "7") return std::string("misread");
             return failure;
         },
         kInvalidAnswer},
        // The same exchange with its answer read in a worker thread (the alerts' background read).
        {"soap rows in a worker", kSmall, soapAnswer("<Resumo>7</Resumo>"),
         [] {
             CustomerSoap soap({nullptr, 5000ms, kSmall});
             auto task = soap.callForRows("Trans.Client.Summary", {}, std::string(kNoSession), "Resumo");
             std::string failure = failureOf(task);
             if (failure.empty() && (task.get().size() != 1 || task.get().front().get("Resumo") != "7"))
                 return std::string("misread");
             return failure;
         },
         kInvalidAnswer},
        {"profile", kSmall,
         soapAnswer("<R xmlns=\"\"><Name>N</Name><CanEdit>1</CanEdit><Profile>" + testing::xmlText(profile) +
                    "</Profile><Error>0</Error></R>"),
         [] {
             EntityProfileService service(Session{{"Sessao", "S"}}, {nullptr, 5000ms, kSmall});
             auto task = service.load();
             std::string failure = failureOf(task);
             if (failure.empty() && task.get().name != "N") return std::string("misread");
             return failure;
         },
         kInvalidAnswer},
        // Ratings keep the built-in limit.
        {"feedback", kAnswerBodyLimit, soapAnswer("<R xmlns=\"\">ok</R>"),
         [] {
             ZelviaService service(nullptr, ZelviaLimits{5000ms, 5000ms, 5000ms});
             return failureOf(service.feedback({"text", std::nullopt, std::nullopt, {}}, "", true, "q",
                                               Session{{"Sessao", "S"}}));
         },
         "Erro ao processar resposta do servidor"},
    };
    struct Case {
        const char* what;
        long long overLimit;  // bytes past the limit (0: exactly at it)
        Delivery how;
        bool refused;
    };
    const Case cases[] = {
        {"announced, at the limit", 0, Delivery::Announced, false},
        {"chunked, at the limit", 0, Delivery::Chunked, false},
        {"announced, one byte over", 1, Delivery::Announced, true},
        {"chunked, one byte over", 1, Delivery::Chunked, true},
        // Still arriving: a reader that buffered the whole body first would wait for its end.
        {"chunked, one byte over, never ending", 1, Delivery::ChunkedOpen, true},
        {"announced one byte over, never sent", 1, Delivery::AnnouncedOpen, true},
    };
    for (const auto& r : readers)
        for (const auto& c : cases) {
            serve(paddedTo(r.answer, r.limit + static_cast<std::size_t>(c.overLimit)), c.how);
            EXPECT_EQ(r.read(), c.refused ? r.refused : "") << r.name << ": " << c.what;
        }
}

TEST_F(AnswerLimit, TheSoapFailureIsAFormatError) {
    serve(paddedTo(soapAnswer("<Resumo>7</Resumo>"), 1001), Delivery::Chunked);
    CustomerSoap soap({nullptr, 5000ms, 1000});
    auto task = soap.call("Trans.Client.Summary", {});
    ASSERT_TRUE(testing::runUntil([&] { return task.done(); }));
    try {
        task.get();
        ADD_FAILURE() << "accepted";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.kind(), ServiceError::Kind::Format);
        EXPECT_STREQ(e.what(), kInvalidAnswer);
    }
}

}  // namespace
}  // namespace carrimo
