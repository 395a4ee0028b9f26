/*
 * Reads addresses and contacts from XML, presents them as form fields and turns the edited texts
 * back into an XML proposal of changes. The field keys tie the steps together: profileFields()
 * issues them, initialFieldTexts() fills a map under them, and profileProposal() looks the texts
 * up by the same keys to compare them with the loaded values. Items that are not editable or not
 * changed stay out of the proposal. Ids and versions are carried through from the loaded profile,
 * and the result is a ProfileElement tree that writeProfileElement() prints.
 */
#include "services/entity_profile.h"

#include <glib.h>

#include <sstream>

#include "services/soap_client.h"

namespace carrimo {

namespace {

// Searches direct children only, skipping text and comment nodes. Without a match it returns an
// empty handle, which tests as false.
pugi::xml_node firstChild(const pugi::xml_node& element, std::string_view name) {
    for (auto c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) return c;
    return {};
}

}  // namespace

std::string profileValue(const pugi::xml_node& element, std::string_view childName) {
    auto child = firstChild(element, childName);
    // A missing child reads as the empty string, so callers need no check of their own.
    return child ? elementText(child) : std::string();
}

bool profileFlag(std::string_view text) {
    if (text == "1") return true;
    // Four bytes must exist before the comparison below reads them, as a string_view need not end
    // in a zero byte. "TRUE" is set; "true " with a trailing blank is not.
    if (text.size() != 4) return false;
    return g_ascii_strncasecmp(text.data(), "true", 4) == 0;
}

ProfileElement profileElement(std::string name, std::string text) {
    return ProfileElement{std::move(name), true, std::move(text), {}};
}

ProfileElement profileContainer(std::string name) { return ProfileElement{std::move(name), false, {}, {}}; }

void appendProfileElement(pugi::xml_node parent, const ProfileElement& element) {
    auto node = parent.append_child(element.name.c_str());
    if (element.leaf) {
        // An empty text node keeps the start and end tags apart.
        node.append_child(pugi::node_pcdata).set_value(element.text.c_str());
        return;
    }
    // Children are written in the order they were added, to any depth.
    for (const auto& child : element.children) appendProfileElement(node, child);
}

std::string writeProfileElement(const ProfileElement& element) {
    pugi::xml_document doc;
    appendProfileElement(doc, element);
    std::ostringstream out;
    // Printing the element rather than saving the document leaves out the XML declaration, and
    // format_raw adds no indentation or line breaks.
    doc.first_child().print(out, "", pugi::format_raw);
    return out.str();
}

EntityContactNumber EntityContactNumber::fromXml(const pugi::xml_node& number) {
    return {profileValue(number, "Type"), profileValue(number, "Kind"), profileValue(number, "Version"),
            profileValue(number, "Value"), profileValue(number, "Extension")};
}

EntityAddress EntityAddress::fromXml(const pugi::xml_node& address) {
    EntityAddress a;
    a.id = profileValue(address, "Id");
    a.version = profileValue(address, "Version");
    a.editable = profileFlag(profileValue(address, "Editable"));
    a.values.reserve(kAddressKeys.size());
    // Each key gets an entry, empty when the XML lacks it, in the order of kAddressKeys.
    for (const auto& k : kAddressKeys) a.values.emplace_back(std::string(k.key), profileValue(address, k.key));
    return a;
}

const std::string& EntityAddress::value(std::string_view key) const {
    // Static, so the returned reference stays valid when the key is not found.
    static const std::string none;
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return none;
}

EntityContact EntityContact::fromXml(const pugi::xml_node& contact) {
    EntityContact c;
    c.id = profileValue(contact, "Id");
    c.version = profileValue(contact, "Version");
    c.name = profileValue(contact, "Name");
    c.editable = profileFlag(profileValue(contact, "Editable"));
    if (auto numbers = firstChild(contact, "Numbers"))
        for (auto n = numbers.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element && std::string_view(n.name()) == "Number")
                c.numbers.push_back(EntityContactNumber::fromXml(n));
    return c;
}

// ---------------------------------------------------------------- fields

std::string addressFieldKey(std::string_view addressId, std::string_view addressKey) {
    // Address "7" with key "Morada1" gives "a:7:Morada1". The leading letter keeps an address and
    // a contact with the same id apart in the shared map.
    return "a:" + std::string(addressId) + ":" + std::string(addressKey);
}
std::string contactNameKey(std::string_view contactId) { return "c:" + std::string(contactId) + ":name"; }
std::string numberValueKey(std::string_view contactId, std::string_view numberType) {
    // The type is what separates the numbers of one contact, so it has to be unique within that
    // contact.
    return "n:" + std::string(contactId) + ":" + std::string(numberType) + ":value";
}
std::string numberExtensionKey(std::string_view contactId, std::string_view numberType) {
    return "n:" + std::string(contactId) + ":" + std::string(numberType) + ":extension";
}

std::vector<ProfileField> profileFields(const EntityAddress& address) {
    std::vector<ProfileField> out;
    // Of the address fields, only "Morada1" is required.
    for (const auto& k : kAddressKeys)
        out.push_back({addressFieldKey(address.id, k.key), std::string(k.key), k.maxLength, address.editable,
                       ProfileKeyboard::Text, k.key == "Morada1", address.value(k.key)});
    return out;
}

std::vector<ProfileField> profileFields(const EntityContact& contact) {
    std::vector<ProfileField> out;
    out.push_back({contactNameKey(contact.id), "name", kContactFieldLimit, contact.editable, ProfileKeyboard::Text,
                   true, contact.name});
    for (const auto& n : contact.numbers) {
        const bool email = n.kind == "email";
        // The kind is tested before the type, so an email is labelled "email" whatever its type;
        // of the rest, "Movel" is a mobile and any other type a phone.
        const std::string label = email ? "email" : n.type == "Movel" ? "mobile" : "phone";
        out.push_back({numberValueKey(contact.id, n.type), label, kContactFieldLimit, contact.editable,
                       email ? ProfileKeyboard::Email : ProfileKeyboard::Phone, false, n.value});
        // An email gets no extension field, hence no entry in the texts map; compare() then
        // returns its loaded extension as unchanged.
        if (!email)
            out.push_back({numberExtensionKey(contact.id, n.type), "extension", kContactFieldLimit, contact.editable,
                           ProfileKeyboard::Phone, false, n.extension});
    }
    return out;
}

ProfileFieldTexts initialFieldTexts(const EntityProfile& profile) {
    ProfileFieldTexts texts;
    for (const auto& a : profile.addresses)
        for (auto& f : profileFields(a)) texts[f.key] = std::move(f.initialText);
    for (const auto& c : profile.contacts)
        for (auto& f : profileFields(c)) texts[f.key] = std::move(f.initialText);
    return texts;
}

std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool profileFieldInvalid(const ProfileField& field, std::string_view text) {
    // A field the user cannot edit never counts as invalid, even when its loaded value is blank or
    // too long.
    if (!field.itemEditable) return false;
    if (field.required && trimmed(text).empty()) return true;
    // Measured on the text as typed, including blanks at either end; a text of exactly maxLength
    // passes.
    return characterCount(text) > field.maxLength;
}

bool profilePageEditable(const EntityProfile* profile, bool busy, bool blocked) {
    // The pointer is tested first, so without a loaded profile the page is simply not editable.
    return profile && profile->mayRequest && !profile->pending && !busy && !blocked;
}

bool profileFieldReadOnly(const ProfileField& field, bool pageEditable) {
    return !field.itemEditable || !pageEditable;
}

namespace {

// The trimmed field text and whether it differs from the loaded value.
struct Compared {
    std::string text;
    bool changed;
};
Compared compare(const ProfileFieldTexts& texts, const std::string& key, const std::string& loaded) {
    auto it = texts.find(key);
    // A key without a text means there was no such field, so the loaded value stands.
    if (it == texts.end()) return {loaded, false};
    std::string t = trimmed(it->second);
    // Worked out before `t` is moved from. With "Rua A" loaded, typing " Rua A " is no change.
    const bool changed = t != loaded;
    return {std::move(t), changed};
}

}  // namespace

ProfileProposal profileProposal(const EntityProfile& profile, const ProfileFieldTexts& texts) {
    ProfileProposal out;
    out.element = profileContainer("Profile");
    // This list and the one for contacts are added even when nothing goes into them; the counts in
    // `out` tell whether there is anything to propose.
    auto& addresses = out.element.add(profileContainer("Addresses"));
    for (const auto& a : profile.addresses) {
        if (!a.editable) continue;
        bool changed = false;
        auto item = profileContainer("Address");
        item.add(profileElement("Id", a.id));
        item.add(profileElement("Version", a.version));
        for (const auto& k : kAddressKeys) {
            auto c = compare(texts, addressFieldKey(a.id, k.key), a.value(k.key));
            changed = changed || c.changed;
            // Unchanged values are added too, so an address with one edited field is proposed with
            // all its keys.
            item.add(profileElement(std::string(k.key), std::move(c.text)));
        }
        if (!changed) continue;
        addresses.add(std::move(item));
        ++out.addresses;
    }
    // `addresses` is not used after this point, so its reference need not survive the adding of a
    // sibling.
    auto& contacts = out.element.add(profileContainer("Contacts"));
    for (const auto& c : profile.contacts) {
        if (!c.editable) continue;
        auto name = compare(texts, contactNameKey(c.id), c.name);
        auto numbers = profileContainer("Numbers");
        for (const auto& n : c.numbers) {
            auto value = compare(texts, numberValueKey(c.id, n.type), n.value);
            auto extension = compare(texts, numberExtensionKey(c.id, n.type), n.extension);
            // Unlike address fields, unchanged numbers are left out. A change to either part sends
            // both, so a new extension travels with its value.
            if (!value.changed && !extension.changed) continue;
            auto number = profileContainer("Number");
            number.add(profileElement("Type", n.type));
            number.add(profileElement("Version", n.version));
            number.add(profileElement("Value", std::move(value.text)));
            number.add(profileElement("Extension", std::move(extension.text)));
            numbers.add(std::move(number));
        }
        // One changed number is enough to send the contact, and its name then goes along even if
        // unchanged. If just the name changed, "Numbers" is sent empty.
        if (!name.changed && numbers.children.empty()) continue;
        auto item = profileContainer("Contact");
        item.add(profileElement("Id", c.id));
        item.add(profileElement("Version", c.version));
        item.add(profileElement("Name", std::move(name.text)));
        item.add(std::move(numbers));
        contacts.add(std::move(item));
        ++out.contacts;
    }
    return out;
}

// Only the exact code "invalid" does not block; an unknown or empty code does.
bool profileFailureBlocks(std::string_view code) { return code != "invalid"; }

}  // namespace carrimo
