/*
 * Finds an operation by a linear scan for the exact action name; the pointer refers into the
 * constant table and stays valid throughout.
 */
#include "services/catalogue.h"

namespace carrimo {

const Operation* findOperation(std::string_view action) {
    for (const auto& op : kCatalogue)
        if (op.action == action) return &op;
    return nullptr;
}

std::span<const std::string_view> ownParameters(const Operation& operation) {
    auto p = operation.parameters;
    if (!p.empty() && p.front() == "Language") return p.subspan(1);
    return p;
}

}  // namespace carrimo
