// Dates, the month calendar and the date picker in several languages.
#include <gtkmm.h>

#include "screens/kit/calendar.h"
#include "tests/ui/ui_harness.h"
#include "texts/calendar_texts.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

// Drives a month calendar and the asynchronous date picker built on it through real widgets:
// clicks and key events go in, and titles, selected dates, focus and emitted signals are read
// back. The calendar tests build one for a language, a chosen day and an optional first and last
// day, then check that days outside that range cannot be reached by mouse, keyboard or code. The
// picker tests open a dialog over a page, wait until it is mapped, act on the controls inside it
// and then wait for the answer, which holds a date or nothing.
class CalendarTest : public GtkTest {};

TEST_F(CalendarTest, NamesAndFirstWeekdayFollowTheLanguage) {
    struct Case {
        const char* lingua;
        const char* title;  // April 2025
        std::vector<Glib::ustring> headings;
        // Counted from zero: Tuesday is column 2 in a week that starts on Sunday (PT) and column 1
        // in one that starts on Monday (DE, FI).
        int columnOfFirst;  // 1 April 2025 was a Tuesday
    };
    // "fi-FI" must give exactly what "FI" gives, so a tag with a region is accepted as well as the
    // bare key.
    const Case cases[] = {
        {"PT", "abril de 2025", {"dom.", "seg.", "ter.", "qua.", "qui.", "sex.", "sáb."}, 2},
        {"DE", "April 2025", {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}, 1},
        {"FI", "huhtikuu 2025", {"ma", "ti", "ke", "to", "pe", "la", "su"}, 1},
        {"fi-FI", "huhtikuu 2025", {"ma", "ti", "ke", "to", "pe", "la", "su"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        MonthCalendar calendar(c.lingua, {2025, 4, 7});
        EXPECT_EQ(calendar.title(), c.title);
        EXPECT_EQ(calendar.weekdayHeadings(), c.headings);
        EXPECT_EQ(calendar.columnOf(1), c.columnOfFirst);
    }
    // Switching language at run time renames in place.
    MonthCalendar calendar("PT", {2025, 4, 7});
    calendar.setLanguage("DE");
    EXPECT_EQ(calendar.title(), "April 2025");
    EXPECT_EQ(calendar.weekdayHeadings().front(), "Mo.");
}

// The controls Tab stops at, in tree order: identity keys.
std::vector<std::string> tabStops(Gtk::Widget& root) {
    std::vector<std::string> out;
    forEachWidget(root, [&](Gtk::Widget& w) {
        // A stop must be able to take focus, be visible and mapped, and be sensitive. Day buttons
        // that give up can_focus drop out here although they are on screen.
        if (w.get_can_focus() && w.get_is_drawable() && w.is_sensitive()) out.push_back(identityOf(w));
    });
    return out;
}

TEST_F(CalendarTest, TheArrowsAndOneDayAreTheTabStops) {
    auto& calendar = show(std::make_unique<MonthCalendar>("PT", CalendarDate{2025, 4, 7}));
    // Of April's thirty day buttons only the selected 7th is a stop, so Tab passes the grid in one
    // step.
    EXPECT_EQ(tabStops(calendar), (std::vector<std::string>{"calendar-previous", "calendar-next", "calendar-day-7"}));
    EXPECT_EQ(accessibleNameOf(need(calendar, "calendar-previous")), CalendarTexts("PT")[0]);
    EXPECT_EQ(accessibleNameOf(need(calendar, "calendar-next")), CalendarTexts("PT")[1]);
    calendar.setLanguage("GB");
    EXPECT_EQ(accessibleNameOf(need(calendar, "calendar-previous")), "Previous month");
    // The arrow keys carry the focus (and the one stop) from day to day.
    calendar.dayButton(7)->grab_focus();
    // Right goes one day on, 7 to 8, and Down one week on, 8 to 15.
    EXPECT_TRUE(sendKey(calendar, GDK_KEY_Right));
    EXPECT_TRUE(calendar.dayButton(8)->is_focus());
    EXPECT_TRUE(sendKey(calendar, GDK_KEY_Down));
    EXPECT_TRUE(calendar.dayButton(15)->is_focus());
    // The stop moved along with the focus; the 7th no longer counts as one.
    EXPECT_EQ(tabStops(calendar), (std::vector<std::string>{"calendar-previous", "calendar-next", "calendar-day-15"}));
    // Another month shown: its first day is the stop.
    click(need(calendar, "calendar-next"));
    EXPECT_EQ(tabStops(calendar), (std::vector<std::string>{"calendar-previous", "calendar-next", "calendar-day-1"}));
}

TEST_F(CalendarTest, SelectableRangeClampsAndDisablesDays) {
    auto& calendar = show(std::make_unique<MonthCalendar>("PT", CalendarDate{2025, 4, 20}, CalendarDate{2025, 4, 5},
                                                          CalendarDate{2025, 4, 15}));
    // A selection outside the range lands on its nearest end.
    EXPECT_EQ(calendar.selected(), (CalendarDate{2025, 4, 15}));
    // The probes sit on both sides of each end, 4 and 5, then 15 and 16, which shows that the
    // first and last day are themselves selectable.
    const std::pair<int, bool> days[] = {{1, false}, {4, false}, {5, true}, {15, true}, {16, false}, {30, false}};
    for (const auto& [d, sensitive] : days) {
        ASSERT_NE(calendar.dayButton(d), nullptr) << d;
        EXPECT_EQ(calendar.dayButton(d)->is_sensitive(), sensitive) << d;
        EXPECT_EQ(calendar.dayButton(d)->get_label(), std::to_string(d));
    }
    // April has 30 days, and a day the month lacks has no button, so a caller must check for null
    // before using the result.
    EXPECT_EQ(calendar.dayButton(31), nullptr);
    // click() reports false for an insensitive button, and the selection stays where it was.
    EXPECT_FALSE(click(*calendar.dayButton(3)));
    EXPECT_EQ(calendar.selected(), (CalendarDate{2025, 4, 15}));
    // Neither arrow leads out of the range.
    EXPECT_FALSE(need(calendar, "calendar-previous").is_sensitive());
    // The range 5 to 15 April lies inside one month, so neither neighbouring month has a day to
    // offer.
    EXPECT_FALSE(need(calendar, "calendar-next").is_sensitive());

    // select() clamps as the constructor does: 1 January 2020 is before the range and becomes 5
    // April 2025.
    calendar.select({2020, 1, 1});
    EXPECT_EQ(calendar.selected(), (CalendarDate{2025, 4, 5}));

    std::vector<CalendarDate> picked;
    // Connected after the clamped select(), so the list holds nothing but what the click causes,
    // and comparing whole vectors also catches a second emission.
    calendar.signal_selected().connect([&](CalendarDate d) { picked.push_back(d); });
    EXPECT_TRUE(click(*calendar.dayButton(9)));
    EXPECT_EQ(picked, std::vector<CalendarDate>{(CalendarDate{2025, 4, 9})});
}

TEST_F(CalendarTest, KeyboardMovesWithinTheRangeAndEnterPicks) {
    // No last day is given, so the range is open towards the future and Page Down may go into May.
    auto& calendar =
        show(std::make_unique<MonthCalendar>("GB", CalendarDate{2025, 4, 10}, CalendarDate{2025, 3, 20}, std::nullopt));
    calendar.dayButton(10)->grab_focus();
    std::vector<std::pair<int, int>> months;
    calendar.signal_month_changed().connect([&](int y, int m) { months.emplace_back(y, m); });
    struct Step {
        guint key;
        CalendarDate expected;
    };
    // Each step starts from the day the one before it reached: 10, 11, 10, 17, 10 April, then 10
    // May and back. The last Up would lead to 13 March, before the first day, so the selection
    // stays on the 20th while the key still counts as handled.
    const Step steps[] = {
        {GDK_KEY_Right, {2025, 4, 11}}, {GDK_KEY_Left, {2025, 4, 10}},     {GDK_KEY_Down, {2025, 4, 17}},
        {GDK_KEY_Up, {2025, 4, 10}},    {GDK_KEY_Page_Down, {2025, 5, 10}}, {GDK_KEY_Page_Up, {2025, 4, 10}},
        {GDK_KEY_Page_Up, {2025, 3, 20}},  // the 10th of March is before the first day
        {GDK_KEY_Up, {2025, 3, 20}},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(sendKey(calendar, s.key)) << gdk_keyval_name(s.key);
        EXPECT_EQ(calendar.selected(), s.expected) << gdk_keyval_name(s.key);
        EXPECT_EQ(calendar.shownMonth(), s.expected.m);
    }
    // Eight keys but three entries: moves within a month, and the last Up that goes nowhere, do
    // not report a month change.
    EXPECT_EQ(months, (std::vector<std::pair<int, int>>{{2025, 5}, {2025, 4}, {2025, 3}}));
    EXPECT_TRUE(calendar.dayButton(20)->is_focus());

    // Stays empty unless the signal fires, so a missing activation fails the comparison below.
    std::optional<CalendarDate> activated;
    calendar.signal_activated().connect([&](CalendarDate d) { activated = d; });
    sendKey(calendar, GDK_KEY_Return);
    EXPECT_EQ(activated, (CalendarDate{2025, 3, 20}));
}

TEST_F(CalendarTest, DatePickerAnswersThePickedDayOrNothing) {
    auto& page = show(std::make_unique<Gtk::Label>("page"));
    struct Case {
        const char* finish;  // button key, or "enter"
        std::optional<CalendarDate> expected;
    };
    // The buttons' keys are the dialog's own key "inicio" with "-ok" or "-cancel" added. The
    // cancel case shows that a day already clicked is dropped.
    const Case cases[] = {{"inicio-ok", CalendarDate{2025, 4, 9}},
                          {"inicio-cancel", std::nullopt},
                          {"enter", CalendarDate{2025, 4, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finish);
        auto answer = pickDateAsync(
            page, {"DE", {2025, 4, 7}, CalendarDate{2025, 4, 1}, CalendarDate{2025, 4, 30}, "OK", "Abbrechen", "inicio"});
        // The call above returns before there is an answer, so the test runs the loop until the
        // dialog exists and is mapped; findAnywhere gives null until then.
        ASSERT_TRUE(waitFor([] { return findAnywhere("inicio") && findAnywhere("inicio")->get_mapped(); }));
        Gtk::Widget& dialog = *findAnywhere("inicio");
        EXPECT_TRUE(hasText(dialog, "April 2025"));
        EXPECT_TRUE(hasText(dialog, "Mo., 7. Apr."));
        EXPECT_EQ(findAs<Gtk::Button>(dialog, "inicio-cancel")->get_label(), "Abbrechen");
        click(need(dialog, "calendar-day-9"));
        // The line with the chosen day follows the click, from Monday the 7th to Wednesday the
        // 9th, while the dialog stays open.
        EXPECT_TRUE(hasText(dialog, "Mi., 9. Apr."));
        if (std::string(c.finish) == "enter")
            sendKey(need(dialog, "calendar-day-9"), GDK_KEY_Return);
        else
            click(need(dialog, c.finish));
        ASSERT_TRUE(waitFor([&] { return answer.done(); }));
        EXPECT_EQ(answer.get(), c.expected);
        // The next round opens a dialog under the same key, so this one must be gone or the lookup
        // could find the old one.
        EXPECT_TRUE(waitFor([] { return findAnywhere("inicio") == nullptr; }));
    }
}

// The picker's title is drawn in it, not only given to the window manager,
// and names the dialog for a screen reader.
TEST_F(CalendarTest, DatePickerDrawsItsTitle) {
    auto& page = show(std::make_unique<Gtk::Label>("page"));
    DatePickerOptions options{"PT", {2025, 4, 7}, std::nullopt, std::nullopt, "OK", "Cancelar", "carga"};
    options.title = "Data de carga";
    auto answer = pickDateAsync(page, options);
    ASSERT_TRUE(waitFor([] { return findAnywhere("carga") && findAnywhere("carga")->get_mapped(); }));
    Gtk::Widget& dialog = *findAnywhere("carga");
    auto* title = findAs<Gtk::Label>(dialog, "carga-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "Data de carga");
    // Having the text is not enough: a label that is not mapped would not be seen.
    EXPECT_TRUE(title->get_mapped());
    EXPECT_EQ(accessibleNameOf(dialog), "Data de carga");
    click(need(dialog, "carga-cancel"));
    ASSERT_TRUE(waitFor([&] { return answer.done(); }));
    EXPECT_EQ(answer.get(), std::nullopt);
}

}  // namespace
}  // namespace carrimo
