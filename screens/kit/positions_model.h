// The data table's list model: positions 0..n-1 and nothing else; the table
// maps each position to a row of the screen. Shown here for the table and for
// the list benchmark, which compares replacing the model with resizing it in
// place.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

namespace carrimo {

// A new model of `count` positions (one reference, owned by the caller).
GtkTreeModel* newPositionsModel(std::size_t count);

// Gives a model that no view shows at the moment a new length.
void resizePositionsModel(GtkTreeModel* model, std::size_t count);

// The position an iterator of such a model stands at.
inline gsize positionOf(GtkTreeIter* iter) { return GPOINTER_TO_SIZE(iter->user_data); }

}  // namespace carrimo
