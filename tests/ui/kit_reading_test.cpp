// What a screen reader meets in the kit's grids: a label before its value,
// a month's weekdays then its days in order, an answer's table with its
// header row as column headers.
#include <gtkmm.h>

#include "screens/kit/calendar.h"
#include "screens/kit/fields.h"
#include "screens/zelvia_page.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

class ReadingTest : public GtkTest {};

TEST_F(ReadingTest, AFieldIsReadLabelFirst) {
    auto& field = show(std::make_unique<ValueField>("Matrícula", "12-AB-34"), 512, 100);
    EXPECT_EQ(readingOrder(field), (std::vector<std::string>{"Matrícula", "12-AB-34"}));
}

TEST_F(ReadingTest, AMonthIsReadWeekdaysThenDaysInOrder) {
    struct Case {
        const char* lingua;
        int year, month, days;
    };
    // April 2025 starts on a Tuesday (a blank cell before it in DE, two in PT); February 2026 has 28 days.
    const Case cases[] = {{"PT", 2025, 4, 30}, {"DE", 2025, 4, 30}, {"GB", 2026, 2, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        auto& calendar = show(std::make_unique<MonthCalendar>(c.lingua, CalendarDate{c.year, c.month, 7}), 400, 400);
        Gtk::Widget* days = nullptr;
        for (Gtk::Widget* child : calendar.get_children())
            if (GTK_IS_GRID(child->gobj())) days = child;
        ASSERT_NE(days, nullptr);
        std::vector<std::string> expected;
        for (const auto& heading : calendar.weekdayHeadings()) expected.push_back(heading);
        for (int d = 1; d <= c.days; ++d) expected.push_back(std::to_string(d));
        std::vector<std::string> read;
        for (const auto& name : readingOrder(*days))
            if (!name.empty()) read.push_back(name);  // the blank cells of the neighbouring months
        EXPECT_EQ(read, expected);
        window().remove();
    }
}

TEST_F(ReadingTest, AnAnswersTableIsATableWithItsHeaderRow) {
    auto& body = show(std::make_unique<ZelviaAnswerBody>(
                          "Antes <table><tr><th>OS</th><th>Estado</th></tr><tr><td>4711</td><td>Em curso</td></tr>"
                          "<tr><td>4712</td></tr></table>"),
                      600, 300);
    Gtk::Widget& grid = need(body, "zelvia-table");
    AtkObject* table = gtk_widget_get_accessible(grid.gobj());
    EXPECT_EQ(atk_object_get_role(table), ATK_ROLE_TABLE);
    ASSERT_TRUE(ATK_IS_TABLE(table));
    EXPECT_EQ(atk_table_get_n_columns(ATK_TABLE(table)), 2);
    EXPECT_EQ(atk_table_get_n_rows(ATK_TABLE(table)), 2);
    const std::pair<int, const char*> headers[] = {{0, "OS"}, {1, "Estado"}};
    for (auto [column, name] : headers) {
        AtkObject* header = atk_table_get_column_header(ATK_TABLE(table), column);
        ASSERT_NE(header, nullptr) << column;
        EXPECT_STREQ(atk_object_get_name(header), name);
        EXPECT_EQ(atk_object_get_role(header), ATK_ROLE_COLUMN_HEADER);
    }
    struct Cell {
        int row, column;
        const char* name;
    };
    const Cell cells[] = {{0, 0, "4711"}, {0, 1, "Em curso"}, {1, 0, "4712"}, {1, 1, ""}};
    for (const auto& c : cells) {
        AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), c.row, c.column);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
        const char* name = atk_object_get_name(cell);
        EXPECT_STREQ(name ? name : "", c.name) << c.row << "," << c.column;
        EXPECT_EQ(atk_object_get_role(cell), ATK_ROLE_TABLE_CELL);
        // Its place among the children is the one the table gives it.
        EXPECT_EQ(atk_object_get_index_in_parent(cell), atk_table_get_index_at(ATK_TABLE(table), c.row, c.column));
        EXPECT_EQ(atk_table_get_row_at_index(ATK_TABLE(table), atk_object_get_index_in_parent(cell)), c.row);
        g_object_unref(cell);
    }
    EXPECT_EQ(readingOrder(grid), (std::vector<std::string>{"OS", "Estado", "4711", "Em curso", "4712", ""}));
}

}  // namespace
}  // namespace carrimo
