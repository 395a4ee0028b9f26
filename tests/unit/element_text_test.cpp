// The one element-text helper, the reference holder and the exchange guard of services/.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>
#include <string>

#include "services/exchange_guard.h"
#include "services/gobject_ptr.h"
#include "services/soap/xml_text.h"

namespace carrimo {
namespace {

// Checks the text collected below an XML element, the ownership of GObject references, and a guard
// that cancels its own GCancellable on a time limit or when a second cancellable is cancelled. The
// XML cases parse a literal and pass its root to elementText, whole, trimmed or against a budget
// the call reduces. A node is valid only while its document lives, so each caller declares the
// document and passes it in. The guard cases iterate the default GLib main context themselves,
// because no main loop runs here.
pugi::xml_node firstElement(pugi::xml_document& doc, const std::string& xml) {
    // parse_ws_pcdata keeps text nodes made only of blanks, which pugixml drops by default.
    EXPECT_TRUE(doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    return doc.document_element();
}

TEST(ElementText, KeepsOrTrimsAllTextBelowTheElement) {
    struct Case {
        const char* what;
        std::string xml, kept, trimmed;
    };
    // Trimming touches only the two ends of the joined text: " a", " b " and "c " join to " a b c
    // " and trim to "a b c", with the inner blanks kept.
    const Case cases[] = {
        {"empty", "<N/>", "", ""},
        {"one text node", "<N> a b </N>", " a b ", "a b"},
        {"character data", "<N><![CDATA[ <x> ]]></N>", " <x> ", "<x>"},
        {"nested, in document order", "<N> a<b> b </b><![CDATA[c ]]></N>", " a b c ", "a b c"},
        {"Unicode blanks", "<N>\xc2\xa0x\xe3\x80\x80</N>", "\xc2\xa0x\xe3\x80\x80", "x"},
        {"elements only", "<N><a/><b/></N>", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document doc;
        const auto element = firstElement(doc, c.xml);
        EXPECT_EQ(elementText(element), c.kept);
        EXPECT_EQ(elementText(element, TextTrim::Trim), c.trimmed);
    }
}

TEST(ElementText, ABudgetIsSharedInNodesAndBytes) {
    pugi::xml_document doc;
    const auto element = firstElement(doc, "<N><a>abcd</a><b>efgh</b></N>");
    // The nodes below N: a and "abcd" take 2 + 4, b and "efgh" 2 and then
    // the 3 bytes left.
    std::size_t budget = 11;
    EXPECT_EQ(elementText(element, budget), "abcdefg");
    EXPECT_EQ(budget, 0u);
    // A spent budget gives empty text and stays usable as an argument, so several calls can share
    // one.
    EXPECT_EQ(elementText(element, budget), "");
    std::size_t plenty = 100;
    EXPECT_EQ(elementText(element, plenty), "abcdefgh");
    // Four nodes cost one each and the eight letters one each, which leaves 88.
    EXPECT_EQ(plenty, 100u - 4 - 8);
}

TEST(GObjectPtr, HoldsOneReference) {
    GObject* object = G_OBJECT(g_cancellable_new());
    gpointer watched = object;
    // GLib sets `watched` to null when the object goes away, so the test can ask about it without
    // touching freed memory.
    g_object_add_weak_pointer(object, &watched);
    {
        GObjectPtr<GObject> owner(object);
        // The count runs 1 for the adopted reference, 2 here, still 2 after the move, 1 after the
        // reset and 0 at the end of the block.
        auto second = GObjectPtr<GObject>::ref(object);
        GObjectPtr<GObject> moved(std::move(owner));
        EXPECT_FALSE(owner);
        second.reset();
        EXPECT_NE(watched, nullptr);  // `moved` still holds the first reference
        EXPECT_EQ(moved.get(), object);
    }
    EXPECT_EQ(watched, nullptr);
}

TEST(ExchangeGuard, TheTimeLimitAndTheCloserEachRunTheirCallbackThenCancel) {
    int timedOut = 0, closed = 0;
    {
        ExchangeGuard guard([&] { ++timedOut; }, [&] { ++closed; });
        guard.startTimer(std::chrono::milliseconds(1));
        while (!g_cancellable_is_cancelled(guard.cancellable())) g_main_context_iteration(nullptr, TRUE);
        EXPECT_EQ(timedOut, 1);
        EXPECT_EQ(closed, 0);
    }
    {
        // A closer already cancelled fails the exchange before it starts.
        GObjectPtr<GCancellable> closer(g_cancellable_new());
        g_cancellable_cancel(closer.get());
        ExchangeGuard guard([&] { ++timedOut; }, [&] { ++closed; });
        guard.watch(closer.get());
        // The callback has already run when watch() returns; no main context iteration is needed.
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(g_cancellable_is_cancelled(guard.cancellable()));
    }
    {
        GObjectPtr<GCancellable> closer(g_cancellable_new());
        {
            ExchangeGuard guard([&] { ++timedOut; }, [&] { ++closed; });
            guard.watch(closer.get());
            guard.startTimer(std::chrono::milliseconds(1));
            // Without this stop the 1 ms timer could still fire in the drain below and raise
            // timedOut to 2.
            guard.stopTimer();
            g_cancellable_cancel(closer.get());
            EXPECT_EQ(closed, 2);
            EXPECT_TRUE(g_cancellable_is_cancelled(guard.cancellable()));
        }
        // Dropped, the guard no longer follows the closer nor keeps a timer.
        g_cancellable_reset(closer.get());
        // Cancelling an already cancelled object does nothing, so the reset above is what makes
        // this second cancel a real signal.
        g_cancellable_cancel(closer.get());
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        EXPECT_EQ(closed, 2);
        EXPECT_EQ(timedOut, 1);
    }
}

TEST(ExchangeGuard, AQuietLimitPassesOnlyAfterThatLongWithoutActivity) {
    using namespace std::chrono;
    int timedOut = 0;
    ExchangeGuard guard([&] { ++timedOut; }, [] {});
    const auto limit = milliseconds(300);
    guard.startQuietTimer(limit);
    // Activity every few milliseconds for many times the limit keeps it from passing.
    const auto start = steady_clock::now();
    while (steady_clock::now() - start < limit * 3) {
        guard.noteActivity();
        g_usleep(2000);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    EXPECT_EQ(timedOut, 0);
    EXPECT_FALSE(g_cancellable_is_cancelled(guard.cancellable()));
    // Then quiet: it passes, once.
    const auto quiet = steady_clock::now();
    while (!g_cancellable_is_cancelled(guard.cancellable())) g_main_context_iteration(nullptr, TRUE);
    // `quiet` is read shortly after the last noted activity, so the wait measured from it can fall
    // a little under the limit.
    EXPECT_GE(steady_clock::now() - quiet, limit - milliseconds(5));
    EXPECT_EQ(timedOut, 1);
}

}  // namespace
}  // namespace carrimo
