// The kit's label-and-value row: the value can be copied, is labelled by its
// label for screen readers, and the two share the width two to three.
#include <gtkmm.h>

#include "screens/kit/fields.h"
#include "tests/ui/ui_harness.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;

class ValueFieldTest : public GtkTest {};

TEST_F(ValueFieldTest, ValueIsSelectableLabelledAndTakesThreeFifths) {
    auto& field = show(std::make_unique<ValueField>("Matrícula", "<b>12-AB-34</b>"), 512, 100);
    EXPECT_EQ(field.value().get_text(), "<b>12-AB-34</b>");  // plain text, never markup
    EXPECT_TRUE(field.value().get_selectable());
    AtkObject* value = gtk_widget_get_accessible(GTK_WIDGET(field.value().gobj()));
    AtkRelationSet* relations = atk_object_ref_relation_set(value);
    AtkRelation* labelledBy = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
    ASSERT_NE(labelledBy, nullptr);
    GPtrArray* targets = atk_relation_get_target(labelledBy);
    ASSERT_EQ(targets->len, 1u);
    EXPECT_EQ(g_ptr_array_index(targets, 0), gtk_widget_get_accessible(GTK_WIDGET(field.label().gobj())));
    g_object_unref(relations);

    const double label = field.label().get_allocated_width();
    const double shown = field.value().get_allocated_width();
    ASSERT_GT(label, 0);
    // Five equal columns with 12-pixel gaps: two (one gap) against three (two gaps).
    EXPECT_NEAR(shown / label, (3 * (512 - 48) / 5.0 + 24) / (2 * (512 - 48) / 5.0 + 12), 0.02);
    EXPECT_LT(field.label().get_allocation().get_x(), field.value().get_allocation().get_x());
}

}  // namespace
}  // namespace carrimo
