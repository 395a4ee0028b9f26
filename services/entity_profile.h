// The customer's master data as the profile service describes it (company
// name, addresses, contacts with their numbers), and the rules that turn the
// change screen's field texts into a change proposal. Pure: no widgets, no HTTP.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carrimo {

// The six address values with their maximum lengths in characters; the order
// is the order of the fields on screen and in the proposal.
struct AddressKey {
    std::string_view key;
    std::size_t maxLength;
};
inline constexpr std::array<AddressKey, 6> kAddressKeys = {{
    {"Morada1", 80},
    {"Numero", 50},
    {"Morada2", 80},
    {"Localidade", 60},
    {"Codigo_Postal", 10},
    {"Descricao_Postal", 60},
}};
// Limit of a contact name, a number or e-mail value and an extension.
inline constexpr std::size_t kContactFieldLimit = 50;

// Text of the first direct child element of that name, unchanged; "" when none.
std::string profileValue(const pugi::xml_node& element, std::string_view childName);
// Exactly "1", or "true" in any letter case. No trimming.
bool profileFlag(std::string_view text);

// A small XML element as the proposal is built: a leaf holds text (written
// with start and end tag even when empty); a container holds children
// (written self-closing when it has none).
struct ProfileElement {
    std::string name;
    bool leaf = false;
    std::string text;
    std::vector<ProfileElement> children;

    ProfileElement& add(ProfileElement child) { return children.emplace_back(std::move(child)); }
    bool operator==(const ProfileElement&) const = default;
};
// An element whose only content is the text.
ProfileElement profileElement(std::string name, std::string text);
// An element with children (none yet).
ProfileElement profileContainer(std::string name);
// Appends the element under parent (text escaped by the XML writer).
void appendProfileElement(pugi::xml_node parent, const ProfileElement& element);
// The element as the XML writer prints it, without declaration or indentation.
std::string writeProfileElement(const ProfileElement& element);

struct EntityContactNumber {
    std::string type;       // the carrier's number type: "Tel", "Movel", "E_Mail"...
    std::string kind;       // "phone" or "email"
    std::string version;
    std::string value;
    std::string extension;
    static EntityContactNumber fromXml(const pugi::xml_node& number);
    bool operator==(const EntityContactNumber&) const = default;
};

struct EntityAddress {
    std::string id;
    std::string version;
    bool editable = false;
    // Always the six address keys, in table order.
    std::vector<std::pair<std::string, std::string>> values;
    static EntityAddress fromXml(const pugi::xml_node& address);
    // The value of one address key ("" for a key outside the table).
    const std::string& value(std::string_view key) const;
    bool operator==(const EntityAddress&) const = default;
};

struct EntityContact {
    std::string id;
    std::string version;
    std::string name;
    bool editable = false;
    std::vector<EntityContactNumber> numbers;
    static EntityContact fromXml(const pugi::xml_node& contact);
    bool operator==(const EntityContact&) const = default;
};

struct EntityProfile {
    std::string name;
    bool mayRequest = false;
    bool pending = false;
    std::vector<EntityAddress> addresses;
    std::vector<EntityContact> contacts;

    // A copy with another pending flag (after a successful send).
    EntityProfile withPending(bool value) const {
        EntityProfile copy = *this;
        copy.pending = value;
        return copy;
    }
    bool operator==(const EntityProfile&) const = default;
};

// ---------------------------------------------------------------- fields

// Field keys, each also the identity key of its field on screen.
std::string addressFieldKey(std::string_view addressId, std::string_view addressKey);
std::string contactNameKey(std::string_view contactId);
std::string numberValueKey(std::string_view contactId, std::string_view numberType);
std::string numberExtensionKey(std::string_view contactId, std::string_view numberType);

enum class ProfileKeyboard { Text, Email, Phone };

// One field of the form: its key, the text-table key of its label, its limit,
// whether its item is editable, its keyboard and whether it is required.
struct ProfileField {
    std::string key;
    std::string labelKey;
    std::size_t maxLength = 0;
    bool itemEditable = false;
    ProfileKeyboard keyboard = ProfileKeyboard::Text;
    bool required = false;
    std::string initialText;
    bool operator==(const ProfileField&) const = default;
};

// The fields of an address (the six values) and of a contact (name, then per
// number its value and, unless it is an e-mail, its extension), in screen order.
std::vector<ProfileField> profileFields(const EntityAddress& address);
std::vector<ProfileField> profileFields(const EntityContact& contact);

// Field key to text: the texts of a freshly loaded profile.
using ProfileFieldTexts = std::map<std::string, std::string>;
ProfileFieldTexts initialFieldTexts(const EntityProfile& profile);

// Whether a field shows the "invalid" error: only fields of editable items,
// when required and blank after trimming, or longer than the limit untrimmed.
bool profileFieldInvalid(const ProfileField& field, std::string_view text);

// The page accepts edits and sends: a profile is loaded, it may request
// changes, nothing is pending and the page is neither busy nor blocked.
bool profilePageEditable(const EntityProfile* profile, bool busy, bool blocked);
// A field is read-only when its item is not editable or the page is not.
bool profileFieldReadOnly(const ProfileField& field, bool pageEditable);

// The change proposal built from the loaded profile and the field texts.
struct ProfileProposal {
    ProfileElement element;  // "Profile" with "Addresses" and "Contacts"
    std::size_t addresses = 0;
    std::size_t contacts = 0;
    bool empty() const { return addresses == 0 && contacts == 0; }
};
// Only editable items that changed go in: an address with all six trimmed
// texts, a contact with its trimmed name and only its changed numbers. Loaded
// values are compared as received (untrimmed) with the trimmed field texts; a
// field missing from the texts counts as unchanged.
ProfileProposal profileProposal(const EntityProfile& profile, const ProfileFieldTexts& texts);

// The message after a failed send: the failure's own code for a profile
// failure, else "saveError"; the page stays unblocked only after "invalid".
bool profileFailureBlocks(std::string_view code);

// Characters (code points) of a UTF-8 text.
std::size_t characterCount(std::string_view text);

}  // namespace carrimo
