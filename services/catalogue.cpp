/*
 * Answers questions about catalogued operations by exact name comparison, without copying table
 * data.
 */
#include "services/catalogue.h"

namespace carrimo {

const Operation* findOperation(std::string_view action) {
    for (const auto& op : kCatalogue)
        if (op.action == action) return &op;
    return nullptr;
}

bool onlyReads(std::string_view action) {
    using namespace actions;
    // Kept apart from kCatalogue: a new read must be listed here too, or it counts as changing
    // something.
    for (auto read : {kClientSummary, kClientHistory, kClientDetail, kClientFiles, kClientInvoice, kClientRequests,
                      kCombined, kFinanceStatement, kFinanceDebt, kFinanceAddresses, kFinancePrint, kProfileRead})
        if (action == read) return true;
    return false;
}

std::span<const std::string_view> ownParameters(const Operation& operation) {
    auto p = operation.parameters;
    // Only a leading "Language" goes: updateParams starts with "Pedido", so its "Language" in
    // second place stays.
    if (!p.empty() && p.front() == "Language") return p.subspan(1);
    return p;
}

}  // namespace carrimo
