// The screen base and the loading body: phases, retry, only the newest load
// applied, nothing applied once the page is gone, language changes told apart.
#include <gtkmm.h>

#include "app/errors.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/page_scaffold.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// A page whose loads finish when the test says so.
class LoadingPage : public PageScaffold {
public:
    // When given, `built` counts how often the body makes its content. The page does not own it,
    // so the counter must outlive the page.
    explicit LoadingPage(int* built = nullptr)
        : body_(
              *this, "probe",
              [built](const std::string& text) {
                  if (built) ++*built;
                  auto label = std::make_unique<Gtk::Label>(text);
                  setIdentity(*label, "probe-content");
                  return label;
              },
              [] { return Glib::ustring("Could not read"); }, [] { return Glib::ustring("Again"); }) {}

    // Starts a load answered by the returned completer.
    Completer<std::string> start() {
        // The fetch keeps one copy of the completer and the caller gets another. The tests rely on
        // both standing for the same pending answer.
        Completer<std::string> answer;
        body_.load([answer] { return answer.task(); });
        return answer;
    }
    // Constructed with a reference to the page, whose base part is complete by then. As a member
    // it is also destroyed before that base.
    LoadingBody<std::string> body_;
};

class LoadingBodyTest : public GtkTest {};

TEST_F(LoadingBodyTest, PendingFailedWithRetryThenReady) {
    auto& page = show(std::make_unique<LoadingPage>());
    Completer<std::string> first = page.start();
    EXPECT_EQ(page.body_.phase(), LoadPhase::Pending);
    EXPECT_TRUE(isShown(need(page, "probe-progress")));

    first.fail(ServiceError("down"));
    ASSERT_TRUE(waitFor([&] { return page.body_.phase() == LoadPhase::Failed; }));
    settle();
    EXPECT_TRUE(hasText(need(page, "probe-error"), "Could not read"));
    EXPECT_EQ(find(page, "probe-progress"), nullptr);

    Completer<std::string> second = page.start();
    // Each start() counts as a request, the failed one included: 1 for `first`, 2 for `second`.
    EXPECT_EQ(page.body_.requests(), 2u);
    second.resolve("figures");
    ASSERT_TRUE(waitFor([&] { return page.body_.phase() == LoadPhase::Ready; }));
    settle();
    EXPECT_TRUE(hasText(need(page, "probe-content"), "figures"));
    EXPECT_EQ(find(page, "probe-error"), nullptr);
}

TEST_F(LoadingBodyTest, TheRetryButtonRunsTheLastFetchAgain) {
    auto& page = show(std::make_unique<LoadingPage>());
    int fetches = 0;
    // A coroutine lambda reaches its captures through the closure object, not its own frame, so
    // the closure has to live until the coroutine ends. The counter is captured by reference
    // because it must keep its value between the two runs.
    page.body_.load([&fetches]() -> Task<std::string> {
        ++fetches;
        // The co_return below makes this lambda a coroutine, so the throw goes to the task's
        // promise instead of leaving the call directly.
        if (fetches == 1) throw ServiceError("down");
        co_return "second try";
    });
    ASSERT_TRUE(waitFor([&] { return page.body_.phase() == LoadPhase::Failed; }));
    settle();
    ASSERT_TRUE(click(need(page, "probe-retry")));
    ASSERT_TRUE(waitFor([&] { return page.body_.phase() == LoadPhase::Ready; }));
    settle();
    EXPECT_EQ(fetches, 2);
    EXPECT_TRUE(hasText(page, "second try"));
}

TEST_F(LoadingBodyTest, OnlyTheNewestLoadIsApplied) {
    auto& page = show(std::make_unique<LoadingPage>());
    Completer<std::string> old = page.start();
    Completer<std::string> newest = page.start();
    newest.resolve("new");
    ASSERT_TRUE(waitFor([&] { return page.body_.phase() == LoadPhase::Ready; }));
    // The replaced load answers after the newer one is already Ready. settle() then gives a
    // wrongly applied "old" time to appear before the checks.
    old.resolve("old");
    settle();
    EXPECT_EQ(page.body_.value(), std::optional<std::string>("new"));
    EXPECT_TRUE(hasText(page, "new"));
    EXPECT_FALSE(hasText(page, "old"));

    // A late failure of a replaced load changes nothing either.
    Completer<std::string> failing = page.start();
    Completer<std::string> last = page.start();
    last.resolve("last");
    failing.fail(ServiceError("late"));
    // Waits for the value and not just for Ready, so that the test goes on only with the answer of
    // `last`, not the earlier "new".
    ASSERT_TRUE(waitFor([&] { return page.body_.value() == std::optional<std::string>("last"); }));
    settle();
    EXPECT_EQ(page.body_.phase(), LoadPhase::Ready);
}

// Counts the criticals of the program's own log domain while it lives.
class CriticalCount {
public:
    CriticalCount() {
        // GLib keeps the address of count_, so the object must not be moved or copied while the
        // handler is registered. Only the critical level is asked for; warnings are not counted.
        handler_ = g_log_set_handler("Carrimo", G_LOG_LEVEL_CRITICAL, count, &count_);
    }
    ~CriticalCount() { g_log_remove_handler("Carrimo", handler_); }
    int count() const { return count_; }

private:
    // Static because GLib calls a plain function pointer; `data` is the &count_ given at
    // registration. The pointer type picks this overload over the count() getter.
    static void count(const gchar*, GLogLevelFlags, const gchar*, gpointer data) { ++*static_cast<int*>(data); }
    int count_ = 0;
    guint handler_ = 0;
};

TEST_F(LoadingBodyTest, AServiceFailureShowsTheReadErrorWithoutACritical) {
    // Made before the page, so criticals logged while the page is being built count too.
    CriticalCount criticals;
    auto& page = show(std::make_unique<LoadingPage>());
    page.start().fail(TimeoutError());
    ASSERT_TRUE(waitFor([&] { return page.body_.phase() == LoadPhase::Failed; }));
    settle();
    EXPECT_TRUE(hasText(need(page, "probe-error"), "Could not read"));
    EXPECT_EQ(criticals.count(), 0);
}

// A fault of the program is not a read error: it is reported, and a debug
// build throws it on to whoever finished the load.
TEST_F(LoadingBodyTest, AProgramFaultIsReportedNotShownAsTheReadError) {
    CriticalCount criticals;
    auto& page = show(std::make_unique<LoadingPage>());
    Completer<std::string> answer = page.start();
#ifndef NDEBUG
    // The exception comes out of fail() itself, so the load's outcome is handled inside that call
    // and not on a later turn of the loop.
    EXPECT_THROW(answer.fail(std::out_of_range("row 7")), std::out_of_range);
    settle();
    EXPECT_EQ(find(page, "probe-error"), nullptr);
    EXPECT_NE(page.body_.phase(), LoadPhase::Failed);
#else
    answer.fail(std::out_of_range("row 7"));
    settle();
#endif
    // Exactly one in either build: the fault is reported, and not a second time while the loop
    // settles.
    EXPECT_EQ(criticals.count(), 1);
}

TEST_F(LoadingBodyTest, NothingIsAppliedOnceThePageIsGone) {
    int built = 0;
    // Declared outside the block so that the load can still be answered after its page is
    // destroyed.
    Completer<std::string> pending;
    {
        auto page = std::make_unique<LoadingPage>(&built);
        pending = page->start();
    }
    pending.resolve("after");
    settle();
    // Only the content builder raises this counter, so zero means that the late answer built no
    // content.
    EXPECT_EQ(built, 0);
}

// A screen that records how its record changed.
class ProbeScreen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;
    std::vector<bool> changes;

private:
    void sessionChanged(bool otherLanguage) override { changes.push_back(otherLanguage); }
};

struct LanguageCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;
    // No value means a record without the "Lingua" key, which is not the same as an empty one.
    std::optional<std::string> before, after;
    bool other;
    std::string lingua;
};

class ScreenBaseTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ScreenBaseTest, AnotherLinguaIsToldApartFromTheSameRecordAgain) {
    const auto& c = GetParam();
    // The names differ so that the check for "B" proves the record was replaced even when the
    // language stays the same.
    Session first{{"Name", "A"}}, second{{"Name", "B"}};
    if (c.before) first.set("Lingua", *c.before);
    if (c.after) second.set("Lingua", *c.after);
    ProbeScreen screen(first);
    LiveToken token = screen.alive();
    screen.setSession(second);
    // The braces make a list of one element, so this also checks that sessionChanged ran exactly
    // once. For ES followed by no language, the new one counts as PT, which differs from ES:
    // {true}.
    EXPECT_EQ(screen.changes, std::vector<bool>{c.other});
    EXPECT_EQ(screen.lingua(), c.lingua);
    EXPECT_EQ(screen.session().get("Name"), "B");
    // The token was taken before the change: a new session does not end the screen's life.
    EXPECT_TRUE(token);
}

INSTANTIATE_TEST_SUITE_P(Records, ScreenBaseTest,
                         ::testing::Values(LanguageCase{"SameLanguage", "FR", "FR", false, "FR"},
                                           LanguageCase{"OtherLanguage", "PT", "FR", true, "FR"},
                                           LanguageCase{"NoneCountsAsPT", std::nullopt, "PT", false, "PT"},
                                           LanguageCase{"NoneAfterSpanish", "ES", std::nullopt, true, "PT"}),
                         [](const auto& info) { return info.param.name; });

TEST(ScreenBaseLifetime, TheTokenEndsWithTheScreen) {
    // Outlives the screen on purpose, so that it can be asked again after the destructor has run.
    LiveToken token;
    {
        ProbeScreen screen(Session{{"Lingua", "PT"}});
        token = screen.alive();
        EXPECT_TRUE(token);
    }
    EXPECT_FALSE(token);
}

TEST(SessionRecord, FullAccessIsLevelSevenOnly) {
    // "07" and "7 " would both read as the number 7. Expecting false for them fixes the rule as an
    // exact match of the text.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"7", true}, {"3", false}, {"", false}, {std::nullopt, false}, {"07", false}, {"7 ", false}};
    for (const auto& [level, full] : cases) {
        Session s{{"Name", "x"}};
        // An absent level leaves the key out of the record, which keeps that case apart from the
        // empty text.
        if (level) s.set("Level", *level);
        EXPECT_EQ(isFullAccess(s), full) << level.value_or("<absent>");
    }
}

}  // namespace
}  // namespace carrimo
