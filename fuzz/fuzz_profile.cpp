// A profile read's answer from outside, through the judging of its error
// codes, the document it carries inside a text element, the model and the
// form and proposal built from it. No crash; the model has the promised shape.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/errors.h"
#include "services/entity_profile.h"
#include "services/entity_profile_service.h"
#include "services/soap_client.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    XmlDocument doc;
    try {
        doc = parseAnswer(body, "text/xml; charset=utf-8");
    } catch (const ServiceError& e) {
        check(std::string_view(e.what()) == kInvalidAnswer);
        return 0;
    }
    if (auto failure = profileAnswerFailure(*doc, "Trans.Profile.Read", "S-1")) {
        check(*failure == "loadError" || *failure == "saveError" || *failure == "readOnly" ||
              *failure == "conflict" || *failure == "invalid" || *failure == "shared" || *failure == "pending");
        return 0;
    }
    EntityProfile profile;
    try {
        profile = EntityProfileService::profileOf(*doc);
    } catch (const EntityProfileFailure& e) {
        check(e.code() == "loadError");
        return 0;
    }
    for (const auto& address : profile.addresses) {
        check(address.values.size() == kAddressKeys.size());
        for (std::size_t i = 0; i < kAddressKeys.size(); ++i) check(address.values[i].first == kAddressKeys[i].key);
        check(profileFields(address).size() == kAddressKeys.size());
    }
    for (const auto& contact : profile.contacts) check(!profileFields(contact).empty());
    // The form as loaded, and the proposal it makes, written as sent.
    const ProfileFieldTexts texts = initialFieldTexts(profile);
    const ProfileProposal proposal = profileProposal(profile, texts);
    check(proposal.addresses <= profile.addresses.size() && proposal.contacts <= profile.contacts.size());
    writeProfileElement(proposal.element);
    return 0;
}
