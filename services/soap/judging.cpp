#include <algorithm>
#include <string>

#include "app/errors.h"
#include "services/soap/tree_reading.h"
#include "services/soap_client.h"

// Judging an answer, from its marks where every judged element is a leaf,
// else from its document; both paths end in the same verdict.
namespace carrimo {

using namespace soap_reading;

namespace {

// An Error text that fails the answer: not empty, "0" or the session sent.
bool failsAnswer(std::string_view error, std::string_view session) {
    return !error.empty() && error != "0" && error != session;
}

// Fault text, then status, then the first Error text that fails the answer.
void verdict(std::string_view fault, unsigned status, std::string_view serviceError) {
    if (!fault.empty()) throw ServiceError(std::string(fault));
    if (status != 200)
        throw ServiceError("Não foi possível contactar o serviço (" + std::to_string(status) + ").");
    if (serviceError == "1") throw ServiceError(kWrongCredentials);
    if (!serviceError.empty()) throw ServiceError(std::string(serviceError));
}

// The same judging over the document; one walk.
void judgeTree(const pugi::xml_document& doc, unsigned status, std::string_view session) {
    pugi::xml_node faultLeaf, faultFirst;
    std::string serviceError;
    forEachElement(doc, [&](pugi::xml_node& n) {
        if (!faultLeaf && localIs(n.name(), "faultstring")) {
            if (!faultFirst) faultFirst = n;
            if (isLeaf(n)) faultLeaf = n;
        } else if (serviceError.empty() && localIs(n.name(), "Error")) {
            auto text = elementText(n, TextTrim::Trim);
            if (failsAnswer(text, session)) serviceError = std::move(text);
        }
        return true;
    });
    const pugi::xml_node faultNode = faultLeaf ? faultLeaf : faultFirst;
    const std::string fault = faultNode ? elementText(faultNode, TextTrim::Trim) : std::string();
    verdict(fault, status, serviceError);
}

}  // namespace

void judgeAnswer(const Answer& answer, unsigned status, std::string_view session) {
    // The checking pass noted every faultstring and Error element: no walk.
    // One that holds elements has its text pieced together by the document.
    const bool leavesOnly = answer.marked() && std::all_of(answer.judged().begin(), answer.judged().end(),
                                                           [&](std::uint32_t i) { return isLeaf(answer.marks()[i]); });
    if (!leavesOnly) return judgeTree(answer.tree(), status, session);
    std::string_view fault, serviceError;
    bool faultFound = false;
    for (const std::uint32_t i : answer.judged()) {
        const ElementMark& m = answer.marks()[i];
        const std::string_view text = answer.markedText(m);
        if (m.nameLength == 11) {  // "faultstring"; the other judged name is "Error"
            if (!faultFound) fault = text, faultFound = true;
        } else if (serviceError.empty() && failsAnswer(text, session)) {
            serviceError = text;
        }
    }
    verdict(fault, status, serviceError);
}

}  // namespace carrimo
