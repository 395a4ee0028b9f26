/*
 * Exercises coroutine tasks, work handed to a thread, language tables and the parsing of service
 * addresses. The task tests share one path: a small coroutine sleeps on GLib's default main
 * context, runUntilDone turns that context until the task reports done, and the result is read
 * with get() afterwards. A detached task leaves no handle to wait on, so its test waits on a
 * longer sleep instead. The language and address tests compare tables of inputs with expected
 * texts. ApiEndpoint keeps its current address in static state, which its test resets before and
 * after use.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <memory>
#include <string>
#include <string_view>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "app/task.h"
#include "app/worker.h"
#include "texts/languages.h"
#include "texts/text_table.h"

using namespace carrimo;

namespace {

// Runs the default main context until the task is done (bounded).
template <class T>
void runUntilDone(const Task<T>& t, int maxIterations = 100000) {
    // The bound counts turns of the loop, not time: with TRUE each turn waits until some source is
    // ready.
    for (int i = 0; i < maxIterations && !t.done(); ++i) g_main_context_iteration(nullptr, TRUE);
    // A fatal assertion leaves this helper only, not the test that called it, and compiles only in
    // a function returning void.
    ASSERT_TRUE(t.done());
}

Task<int> addLater(int a, int b) {
    co_await sleepFor(1);
    co_return a + b;
}

Task<int> failLater() {
    co_await sleepFor(1);
    throw ServiceError("boom");
}

// Feeds one awaited result into the next: 1 + 2 gives 3, then 3 + 10 gives 13.
Task<int> chain() {
    int x = co_await addLater(1, 2);
    int y = co_await addLater(x, 10);
    co_return y;
}

// The token comes by value, so the coroutine's frame keeps its own copy when the Liveness goes
// during the sleep. The target is a raw pointer and must outlive the task.
Task<void> touchIfAlive(LiveToken alive, int* target) {
    co_await sleepFor(1);
    if (!alive) co_return;
    *target = 42;
}

Task<void> applyIfNewest(Generation::Ticket ticket, unsigned delay, int value, int* target) {
    co_await sleepFor(delay);
    // Asked after the sleep, when a newer ticket may exist; asked before it, an old call would
    // still pass and write late.
    if (!ticket.current()) co_return;
    *target = value;
}

// A value holding a view into its own block, as the list keys do: a copy
// would point into the original, gone with the task that made it.
struct SelfViewing {
    // Moving a unique_ptr hands over the same heap block, so the view stays valid in the moved
    // value.
    std::unique_ptr<char[]> block;
    std::string_view view;
};

Task<SelfViewing> selfViewingLater() {
    co_await sleepFor(1);
    SelfViewing value{std::make_unique<char[]>(6), {}};
    // Six letters and no terminator: the view carries the length.
    std::memcpy(value.block.get(), "lisboa", 6);
    value.view = std::string_view(value.block.get(), 6);
    co_return value;
}

Task<std::string> readSelfViewing() {
    SelfViewing taken = co_await selfViewingLater();
    co_return std::string(taken.view) + (taken.view.data() == taken.block.get() ? " in place" : " elsewhere");
}

}  // namespace

TEST(Task, AValueThatCannotBeCopiedIsMovedToItsAwaiter) {
    auto t = readSelfViewing();
    runUntilDone(t);
    EXPECT_EQ(t.get(), "lisboa in place");
}

TEST(Task, CompletesChainsAndCarriesFailures) {
    auto t = chain();
    // The task starts without being awaited, but the loop has not turned yet, so it still waits in
    // its first sleep.
    EXPECT_FALSE(t.done());
    runUntilDone(t);
    EXPECT_EQ(t.get(), 13);

    auto f = failLater();
    runUntilDone(f);
    EXPECT_TRUE(f.failed());
    try {
        (void)f.get();
        FAIL() << "expected a failure";
    } catch (const ServiceError& e) {
        EXPECT_STREQ(e.what(), "boom");
    }

    Completer<std::string> c;
    auto ct = c.task();
    bool called = false;
    // No turn of the loop lies between resolve() and the check of the flag, so the callback must
    // run inside resolve().
    ct.onDone([&] { called = true; });
    c.resolve("x");
    c.resolve("ignored: a completer resolves once");
    EXPECT_TRUE(called);
    EXPECT_EQ(ct.get(), "x");
}

TEST(Task, DroppedTaskStillRunsAndLivenessStopsResume) {
    int target = 0;
    {
        Liveness screen;
        detach(touchIfAlive(screen.token(), &target));
    }  // the screen goes before the work finishes
    // Five outlasts the detached task's sleep of one, so that task has woken and made its choice
    // before the target is checked.
    auto wait = sleepFor(5);
    runUntilDone(wait);
    EXPECT_EQ(target, 0);

    Liveness shown;
    auto t = touchIfAlive(shown.token(), &target);
    runUntilDone(t);
    EXPECT_EQ(target, 42);
}

// A detached task's ServiceError is the flow's own choice to show nothing;
// any other failure is a fault of the program and surfaces.
TEST(Task, DetachDropsAServiceErrorAndSurfacesAFault) {
    int criticals = 0;
    // The handler writes to a local through its data pointer, so it has to be removed before the
    // test returns.
    const guint handler = g_log_set_handler(
        "Carrimo", G_LOG_LEVEL_CRITICAL,
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer data) { ++*static_cast<int*>(data); }, &criticals);
    Completer<int> service, fault;
    detach(service.task());
    detach(fault.task());
    EXPECT_NO_THROW(service.fail(TimeoutError()));
    EXPECT_EQ(criticals, 0);
#ifndef NDEBUG
    // With assertions on, the fault is also thrown out of fail(); without them it is only logged.
    // The critical is counted once either way.
    EXPECT_THROW(fault.fail(std::out_of_range("index")), std::out_of_range);
#else
    fault.fail(std::out_of_range("index"));
#endif
    EXPECT_EQ(criticals, 1);
    g_log_remove_handler("Carrimo", handler);
}

TEST(Task, OnlyNewestResultIsApplied) {
    Generation gen;
    int target = 0;
    // The slow call holds the older ticket. The fast one writes 2 first; the slow one then wakes,
    // finds its ticket outdated and leaves the 2 in place.
    auto slow = applyIfNewest(gen.next(), 20, 1, &target);
    auto fast = applyIfNewest(gen.next(), 1, 2, &target);
    runUntilDone(slow);
    runUntilDone(fast);
    EXPECT_EQ(target, 2);
}

// Work handed to a worker runs while the main loop goes on: it sees a source
// of the loop run before it ends (run on the loop, it never could), and its
// value or failure comes back on the loop.
TEST(Worker, RunsBesideTheMainLoopAndHandsBackItsValueOrFailure) {
    // Written on the loop's thread while the worker reads it, hence atomic.
    std::atomic<bool> loopTurned = false;
    g_idle_add(
        [](gpointer flag) -> gboolean {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            return G_SOURCE_REMOVE;
        },
        &loopTurned);
    const auto mainThread = std::this_thread::get_id();
    auto sawTheLoop = inWorker<bool>([&] {
        // Gives up after 5000 sleeps of a millisecond, so a loop that never turns makes the test
        // fail instead of hang.
        for (int i = 0; i < 5000 && !loopTurned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return loopTurned && std::this_thread::get_id() != mainThread;
    });
    runUntilDone(sawTheLoop);
    EXPECT_TRUE(sawTheLoop.get());

    auto failing = inWorker<int>([]() -> int { throw FormatError("Invalid summary"); });
    runUntilDone(failing);
    EXPECT_THROW(failing.get(), FormatError);
}

TEST(Languages, LanguageCodeTable) {
    // The same region code can mean different things: "es-GA" is Galician but "ga-IE" Irish, and
    // "pt-BR" gives PT while a bare "BR" stays BR. An unlisted language passes through in
    // capitals.
    const std::pair<const char*, const char*> cases[] = {
        {"pt-PT", "PT"}, {"pt_PT", "PT"}, {"PT", "PT"}, {"", "PT"},    {"pt-BR", "PT"}, {"BR", "BR"},
        {"en-GB", "GB"}, {"en", "GB"},    {"GB", "GB"}, {"en-US", "US"}, {"en_us", "US"}, {"US", "US"},
        {"es-ES", "ES"}, {"gl-ES", "GL"}, {"es-GA", "GL"}, {"es-GL", "GL"}, {"ca-ES", "CA"}, {"es-CA", "CA"},
        {"eu-ES", "EU"}, {"EK", "EU"},    {"ES-EK", "EU"}, {"ga-IE", "GA"}, {"nb-NO", "NB"}, {"xx-YY", "XX"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(languageCode(in), out) << in;
}

TEST(Languages, LocalesAndOfferedList) {
    EXPECT_EQ(localeOf("EK").tag(), "eu-ES");
    EXPECT_EQ(localeOf("en_us").tag(), "en-US");
    EXPECT_EQ(localeOf("").tag(), "pt-PT");
    EXPECT_EQ(localeOf("xx").tag(), "pt-PT");
    EXPECT_EQ(localeOf("GA").underscored(), "ga_IE");
    EXPECT_EQ(localeOf("BR").tag(), "pt-BR");
    // Fatal, because the indexes 0 and 14 below need all 15 entries.
    ASSERT_EQ(offeredLanguages().size(), 15u);
    EXPECT_EQ(offeredLanguages()[0].tag, "pt-PT");
    EXPECT_EQ(offeredLanguages()[14].name, "Norsk bokmål");
}

TEST(Languages, SharedLookupRules) {
    // Each cell names its own row and column, so a wrong lookup shows which one was read. US reads
    // the gb row, BR and unknown codes the pt row.
    static constexpr KeyedTable<2> table{
        {"a", "b"},
        {{{"pt-a", "pt-b"}, {"es-a", "es-b"}, {"gl-a", "gl-b"}, {"ca-a", "ca-b"}, {"eu-a", "eu-b"},
          {"gb-a", "gb-b"}, {"fr-a", "fr-b"}, {"de-a", "de-b"}, {"it-a", "it-b"}, {"nl-a", "nl-b"},
          {"ga-a", "ga-b"}, {"sv-a", "sv-b"}, {"da-a", "da-b"}, {"fi-a", "fi-b"}, {"nb-a", "nb-b"}}}};
    EXPECT_EQ(table.at("US", "b"), "gb-b");
    EXPECT_EQ(table.at("BR", "a"), "pt-a");
    EXPECT_EQ(table.at("pt-BR", "a"), "pt-a");
    EXPECT_EQ(table.at("xx", "a"), "pt-a");
    EXPECT_EQ(table.at("nb-NO", "b"), "nb-b");
    EXPECT_EQ(table.at("es-CA", "b"), "ca-b");

    // This table does not share rows: US gets the fallback although GB has a text, while "en"
    // still resolves to GB.
    static constexpr SingleTextTable<2> single{{{{"PT", "pt"}, {"GB", "gb"}}}, "fallback"};
    EXPECT_EQ(single.at("pt-PT"), "pt");
    EXPECT_EQ(single.at("BR"), "fallback");
    EXPECT_EQ(single.at("US"), "fallback");
    EXPECT_EQ(single.at("en"), "gb");

    // The replacement contains the pattern, so replaced text must not be searched again.
    EXPECT_EQ(replaceAll("#{id} e {id}", "{id}", "{id}7"), "#{id}7 e {id}7");
}

TEST(ApiEndpoint, ParseAcceptsAndNormalises) {
    // The flag picks the scheme only where the input has none. The service file is added unless
    // the last segment already ends in .asmx, in either case of letters.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"example.com", true, "https://example.com/service.asmx"},
        {"  example.com  ", false, "http://example.com/service.asmx"},
        {"http://example.com", true, "http://example.com/service.asmx"},
        {"HTTPS://example.com/api/", true, "https://example.com/api/service.asmx"},
        {"example.com/x/Service.ASMX/", true, "https://example.com/x/Service.ASMX"},
        {"example.com:8080", true, "https://example.com:8080/service.asmx"},
        {"example.com/a//", true, "https://example.com/a/service.asmx"},
        {"127.0.0.1:9/service.asmx", false, "http://127.0.0.1:9/service.asmx"},
        {"example.com/.asmx", true, "https://example.com/.asmx"},
        // Escapes stay as typed: no query, fragment or raw space comes out of them.
        {"h.example/a%3Fb", true, "https://h.example/a%3Fb/service.asmx"},
        {"h.example/a%23x", true, "https://h.example/a%23x/service.asmx"},
        {"h.example/my%20svc", true, "https://h.example/my%20svc/service.asmx"},
        {"h.example/a%2Fb/", true, "https://h.example/a%2Fb/service.asmx"},
        {"h.example/x/S%2Easmx", true, "https://h.example/x/S.asmx"},
        // IPv6 literals keep their brackets.
        {"[::1]:8080/api", true, "https://[::1]:8080/api/service.asmx"},
        {"http://[2001:db8::1]", true, "http://[2001:db8::1]/service.asmx"},
    };
    for (auto [in, https, out] : cases) EXPECT_EQ(ApiEndpoint::parse(in, https), out) << in;
}

TEST(ApiEndpoint, ParseRejectsWithApi) {
    const char* bad[] = {"",           "   ",         "ftp://example.com",   "https://user@example.com",
                         "example.com?", "example.com?a=1", "example.com#",   "example.com/#x",
                         "example.com/../x", "https://", "http://exa mple.com",
                         // What an escape hides is judged as what it stands for.
                         "my%20svc", "h%3Fx.example", "example.com/%2e%2E/x", "example.com/a%zz",
                         "[fe80::1%25eth0]", "[::1",
                         // An escaped ":" makes no IPv6 address of a name.
                         "%3A0", "a%3A1", "https://a%3A1:8080/x", "%5B::1%5D",
                         // Nor an escaped bracket a written one.
                         "%5brmmp/x", "a%5D.example", "http://%5B/x"};
    for (auto in : bad) {
        // Caught by hand because the message is checked too; a non-fatal failure lets the
        // remaining inputs run.
        try {
            (void)ApiEndpoint::parse(in);
            ADD_FAILURE() << "accepted: " << in;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "API") << in;
        }
    }
}

TEST(ApiEndpoint, CurrentNotifiesOnlyOnRealChange) {
    ApiEndpoint::resetForTests();
    int calls = 0;
    int id = ApiEndpoint::subscribe([&] { ++calls; });
    // Setting the value already held must not call the subscribers.
    ApiEndpoint::setCurrent(ApiEndpoint::current());
    EXPECT_EQ(calls, 0);
    ApiEndpoint::setCurrent("https://other.example/service.asmx");
    EXPECT_EQ(calls, 1);
    // Unsubscribed before the reset, so the reset is not counted and no callback keeps a reference
    // to the local counter.
    ApiEndpoint::unsubscribe(id);
    ApiEndpoint::resetForTests();
    EXPECT_EQ(calls, 1);
}
