// After a sign-in, no memory our own code gave back holds the password: the
// copies in the call chain, the parameters, the envelope and the request body
// are zeroed before they are freed. Every block freed through the C++ heap
// while the watch is on is searched for the password (the toolkit's and the
// HTTP client's own buffers go through malloc directly and are not seen).
#include <malloc.h>
#include <string.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/api_endpoint.h"
#include "services/test_session.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"

#if defined(__SANITIZE_ADDRESS__)
#define CARRIMO_HEAP_WATCH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARRIMO_HEAP_WATCH 0
#endif
#endif
#ifndef CARRIMO_HEAP_WATCH
#define CARRIMO_HEAP_WATCH 1
#endif

namespace {

std::atomic<bool> watching{false};
std::atomic<int> found{0};
char needle[64];
std::size_t needleSize = 0;

}  // namespace

#if CARRIMO_HEAP_WATCH
namespace {

void search(void* p) noexcept {
    if (!p || !watching.load(std::memory_order_relaxed)) return;
    if (memmem(p, malloc_usable_size(p), needle, needleSize)) found.fetch_add(1);
}

}  // namespace

// The program's C++ heap, on malloc, with the search before each free.
// While watching, a new block starts zeroed: what malloc hands out may hold
// what a library (the HTTP client) freed, and only what our code wrote
// counts.
static void* allocate(std::size_t n) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p && watching.load(std::memory_order_relaxed)) memset(p, 0, malloc_usable_size(p));
    return p;
}
void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept {
    search(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
#endif

namespace carrimo {
namespace {

using testing::runUntil;
using testing::soapAnswer;

// Runs what the main loop has ready, without waiting for more.
void drain() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

class PasswordWipe : public testing::SoapServerTest {
protected:
    void TearDown() override {
        watching = false;
        TransportService::soapFactory = defaultSoap;
        SoapServerTest::TearDown();
    }
};

TEST_F(PasswordWipe, NoFreedBlockOfOursHoldsThePasswordAfterASignIn) {
    if (!CARRIMO_HEAP_WATCH) GTEST_SKIP() << "the sanitizer owns the heap here";
    struct Case {
        const char* what;
        const char* password;
    };
    const Case cases[] = {
        {"short (inside the string object)", "Q7z!x9W"},
        {"long (on the heap)", "Q7z!x9W-correct-horse-battery-77"},
        {"one to escape", "Q7z&x9W<long>-battery-staple-88"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(soapAnswer("<Session>6f1c2a9e-1b2c-4d3e-8f40-123456789abc</Session><Entity>12</Entity>"
                          "<Enterprise>E1</Enterprise>"));
        // A client of the test's own, dropped at the end, so that it lets go of
        // the request while the watch is on.
        SoupSession* client = soup_session_new();
        TransportService::soapFactory = [client] { return std::make_unique<CustomerSoap>(SoapOptions{client}); };
        // The password as the server sees it: escaped where needed.
        const std::string sent = escapeXmlText(c.password);
        needleSize = std::min(sent.size(), sizeof needle);
        memcpy(needle, sent.data(), needleSize);
        const std::string password(c.password);
        found = 0;
        watching = true;
        {
            auto task = TransportService::login("ana@example.pt", password);
            ASSERT_TRUE(runUntil([&] { return task.done(); }));
            EXPECT_TRUE(isValidSession(task.get().get("Sessao")));
        }
        TransportService::soapFactory = defaultSoap;
        drain();
        g_object_unref(client);
        drain();
        watching = false;
        EXPECT_EQ(found.load(), 0);
        // The password did go out.
        ASSERT_EQ(server.requests.size(), 1u);
        EXPECT_NE(server.requests[0].body.find("<Password>" + sent + "</Password>"), std::string::npos);
        server.requests.clear();
    }
}

}  // namespace
}  // namespace carrimo
