/*
 * A GtkTreeModel that stores only a length. An iterator carries its position in user_data, and the
 * functions that move one go through setIter, which either stamps it or marks it as invalid. GTK
 * reaches these functions through the table filled in carrimo_positions_model_init. No row signals
 * are sent, so a view cannot follow a change of length.
 */
#include "screens/kit/positions_model.h"

using carrimo::positionOf;

// ------------------------------------------------------------ the list model
//
// A flat list of positions 0..n-1 and nothing else: the table maps a position
// to a row of the screen and reads the cells itself. Replacing the rows is a
// new model of the new length, so the view rebuilds its row tree once instead
// of hearing one signal per row.

struct CarrimoPositions {
    GObject parent;
    gint stamp;
    gsize count;
};
struct CarrimoPositionsClass {
    GObjectClass parent_class;
};

static void carrimo_positions_model_init(GtkTreeModelIface* iface);
G_DEFINE_TYPE_WITH_CODE(CarrimoPositions, carrimo_positions, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, carrimo_positions_model_init))

static void carrimo_positions_class_init(CarrimoPositionsClass*) {}
static void carrimo_positions_init(CarrimoPositions* self) {
    // A fresh stamp per model: iterators of a replaced model never pass as ours.
    static gint next = 1;
    self->stamp = next++;
    self->count = 0;
}

namespace {

CarrimoPositions* positionsOf(GtkTreeModel* model) { return reinterpret_cast<CarrimoPositions*>(model); }

// The one place where a position is checked against the length. With a count of 3, positions 0 to
// 2 get the model's stamp, while 3 clears it and returns false, which is how a walk ends. An empty
// model refuses even position 0.
bool setIter(CarrimoPositions* self, GtkTreeIter* iter, gsize position) {
    if (position >= self->count) {
        iter->stamp = 0;
        return false;
    }
    iter->stamp = self->stamp;
    // The number itself sits in the pointer field, so an iterator owns nothing and can be copied
    // freely.
    iter->user_data = GSIZE_TO_POINTER(position);
    iter->user_data2 = nullptr;
    iter->user_data3 = nullptr;
    return true;
}

GtkTreeModelFlags modelFlags(GtkTreeModel*) { return GtkTreeModelFlags(GTK_TREE_MODEL_LIST_ONLY | GTK_TREE_MODEL_ITERS_PERSIST); }
gint modelColumns(GtkTreeModel*) { return 1; }
GType modelColumnType(GtkTreeModel*, gint) { return G_TYPE_ULONG; }

// A list has only paths of depth 1. A deeper path or a negative index leaves the iterator
// untouched.
gboolean modelGetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    if (gtk_tree_path_get_depth(path) != 1) return FALSE;
    gint index = gtk_tree_path_get_indices(path)[0];
    return index >= 0 && setIter(positionsOf(model), iter, gsize(index));
}

GtkTreePath* modelGetPath(GtkTreeModel*, GtkTreeIter* iter) {
    return gtk_tree_path_new_from_indices(gint(positionOf(iter)), -1);
}

// GTK hands over an unset value, so it is given its type first; the column is ignored because
// there is only one.
void modelGetValue(GtkTreeModel*, GtkTreeIter* iter, gint, GValue* value) {
    g_value_init(value, G_TYPE_ULONG);
    g_value_set_ulong(value, positionOf(iter));
}

gboolean modelIterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    return setIter(positionsOf(model), iter, positionOf(iter) + 1);
}

gboolean modelIterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    gsize position = positionOf(iter);
    // The position is unsigned, so 0 - 1 would wrap round to the largest number.
    if (position == 0) {
        iter->stamp = 0;
        return FALSE;
    }
    return setIter(positionsOf(model), iter, position - 1);
}

gboolean modelIterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    // A null parent means the top level in GTK, the only level here; no row has children.
    if (parent) {
        iter->stamp = 0;
        return FALSE;
    }
    return setIter(positionsOf(model), iter, 0);
}

gboolean modelIterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

gint modelIterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
    // A null iterator asks for the number of top-level rows.
    return iter ? 0 : gint(positionsOf(model)->count);
}

gboolean modelIterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
    if (parent || n < 0) {
        iter->stamp = 0;
        return FALSE;
    }
    return setIter(positionsOf(model), iter, gsize(n));
}

gboolean modelIterParent(GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) {
    iter->stamp = 0;
    return FALSE;
}

}  // namespace

static void carrimo_positions_model_init(GtkTreeModelIface* iface) {
    iface->get_flags = modelFlags;
    iface->get_n_columns = modelColumns;
    iface->get_column_type = modelColumnType;
    iface->get_iter = modelGetIter;
    iface->get_path = modelGetPath;
    iface->get_value = modelGetValue;
    iface->iter_next = modelIterNext;
    iface->iter_previous = modelIterPrevious;
    iface->iter_children = modelIterChildren;
    iface->iter_has_child = modelIterHasChild;
    iface->iter_n_children = modelIterNChildren;
    iface->iter_nth_child = modelIterNthChild;
    iface->iter_parent = modelIterParent;
}

namespace carrimo {

GtkTreeModel* newPositionsModel(std::size_t count) {
    // Construction runs carrimo_positions_init, which sets the stamp and a count of 0; the real
    // length follows.
    auto* self = static_cast<CarrimoPositions*>(g_object_new(carrimo_positions_get_type(), nullptr));
    self->count = count;
    return GTK_TREE_MODEL(self);
}

void resizePositionsModel(GtkTreeModel* model, std::size_t count) {
    auto* self = positionsOf(model);
    // Iterators handed out for the old length are void now.
    static gint next = 1 << 24;
    // These stamps count up from 1 << 24, far from those that carrimo_positions_init counts from
    // 1.
    self->stamp = next++;
    self->count = count;
}

}  // namespace carrimo
