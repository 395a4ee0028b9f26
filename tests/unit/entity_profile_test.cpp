// The profile model, the profile service's message and answer rules, and the
// change proposal built from field texts.
#include <gtest/gtest.h>

#include "services/entity_profile.h"
#include "services/entity_profile_service.h"

namespace carrimo {
namespace {

// Returns the document by value so its tree outlives the call; nodes taken from it are handles
// into that tree, so callers keep the document in a variable while they use them. parse_ws_pcdata
// also keeps text nodes made only of blanks, which parse_default would drop. EXPECT is used
// because gtest's ASSERT macros need a void function.
pugi::xml_document parse(const std::string& text) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << text;
    return doc;
}

TEST(ProfileEscape, EveryNonAsciiCodePointIsOneDecimalReference) {
    struct Case {
        std::string in, out;
    };
    // Each value follows from decoding UTF-8 first: bytes C3 A9 give U+00E9, so &#233;, and bytes
    // C2 A0 give U+00A0, so &#160;. A byte that can't be decoded turns into U+FFFD, which is
    // 65533. Markup passes through as written, so XML escaping has to happen before this step;
    // done afterwards it would turn the & of each reference into &amp;.
    const Case cases[] = {
        {"Sé", "S&#233;"},
        {"10 €", "10 &#8364;"},
        {"ok 😀", "ok &#128512;"},                      // outside the basic plane: one reference
        {"\xc2\xa0", "&#160;"},                          // first code point that is escaped
        {"\x7f plain <a>&amp;", "\x7f plain <a>&amp;"},  // below 128 stays as written
        {"a\xffz", "a&#65533;z"},                        // not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(numericEscape(c.in), c.out) << c.in;
}

TEST(ProfileFlag, OnlyOneOrTrueWithoutTrimming) {
    // The whole text has to match: "1" exactly, or "true" in upper, lower or mixed case. One blank
    // on either side, or one character too many as in "11" and "truee", makes it false.
    const std::pair<const char*, bool> cases[] = {
        {"1", true},   {"true", true},  {"TRUE", true}, {"True", true}, {" 1", false}, {"1 ", false},
        {"0", false},  {"", false},     {"yes", false}, {"11", false},  {"true ", false}, {"truee", false},
    };
    // The quotes printed around the text make a leading or trailing blank visible in the failure
    // output.
    for (const auto& [text, flag] : cases) EXPECT_EQ(profileFlag(text), flag) << '"' << text << '"';
}

TEST(ProfileModel, ReadsElementsAsDescribed) {
    // Morada2 sits inside x here, not directly under Address, so it has to read as missing. This
    // pins the lookup to direct children.
    auto doc = parse(
        "<Address><Id>1</Id><Version>3</Version><Editable> 1</Editable><Morada1> Rua do Grilo </Morada1>"
        "<Numero>12</Numero><Localidade>Lisboa</Localidade><Codigo_Postal>1900-706</Codigo_Postal>"
        "<Descricao_Postal>LISBOA</Descricao_Postal><x><Morada2>nested</Morada2></x></Address>");
    const auto a = EntityAddress::fromXml(doc.first_child());
    EXPECT_EQ(a.id, "1");
    EXPECT_FALSE(a.editable);  // " 1" is not a flag
    // The list holds an entry for each address key even when the element is missing, and keeps its
    // own order: Morada2 comes third with an empty text. Blanks around Morada1 survive, since the
    // proposal later compares field texts with the value exactly as loaded.
    EXPECT_EQ(a.values, (std::vector<std::pair<std::string, std::string>>{
                            {"Morada1", " Rua do Grilo "}, {"Numero", "12"}, {"Morada2", ""}, {"Localidade", "Lisboa"},
                            {"Codigo_Postal", "1900-706"}, {"Descricao_Postal", "LISBOA"}}));

    // Assigning a new document frees the previous tree, so nodes of the address XML can't be used
    // past this point. In the new text, Other between the two Number elements must be skipped, and
    // the second Number lacks Version and Extension, which read as empty texts.
    doc = parse(
        "<Contact><Id>11</Id><Version>2</Version><Name>Ana</Name><Editable>true</Editable><Numbers>"
        "<Number><Type>Tel</Type><Kind>phone</Kind><Version>1</Version><Value>213</Value><Extension>204</Extension>"
        "</Number><Other/><Number><Type>E_Mail</Type><Kind>email</Kind><Value>a@b.pt</Value></Number>"
        "</Numbers></Contact>");
    const auto c = EntityContact::fromXml(doc.first_child());
    EXPECT_TRUE(c.editable);
    EXPECT_EQ(c.name, "Ana");
    // ASSERT stops the test here, because the next lines index into the list.
    ASSERT_EQ(c.numbers.size(), 2u);
    EXPECT_EQ(c.numbers[0], (EntityContactNumber{"Tel", "phone", "1", "213", "204"}));
    EXPECT_EQ(c.numbers[1], (EntityContactNumber{"E_Mail", "email", "", "a@b.pt", ""}));

    // A contact without a Numbers element gives an empty list, the same as one with no entries.
    doc = parse("<Contact><Id>9</Id></Contact>");
    EXPECT_TRUE(EntityContact::fromXml(doc.first_child()).numbers.empty());
}

// Answer bodies judged for a read and a save, with session "S-1".
TEST(ProfileAnswer, ErrorCodesInOrder) {
    // Both expectations are kept per row because the same body can give a different failure for a
    // read than for a save.
    struct Case {
        const char* name;
        std::string body;
        const char* read;  // nullptr: success
        const char* save;
    };
    // A success needs at least one Error that is 0, and none with another code. An Error that
    // equals the session is passed over: S-1 then 0 succeeds, but S-1 alone fails for want of a 0.
    // A 0 does not end the search, so 0 then 2 gives readOnly. Among other codes the first
    // decides, so 3 then 4 gives conflict. Prefixed elements such as a:Error count too. A fault
    // outranks a 0 and gives saveError even for a read.
    const Case cases[] = {
        {"0 alone", "<r><Error>0</Error></r>", nullptr, nullptr},
        {"0 with blanks", "<r><Error> 0 </Error></r>", nullptr, nullptr},
        {"session echo and 0", "<r><Error>S-1</Error><Error>0</Error></r>", nullptr, nullptr},
        {"session echo alone", "<r><Error>S-1</Error></r>", "loadError", "saveError"},
        {"no Error", "<r><Name>x</Name></r>", "loadError", "saveError"},
        {"empty Error", "<r><Error></Error></r>", "loadError", "saveError"},
        {"code 2", "<r><Error>0</Error><a:Error xmlns:a=\"u\">2</a:Error></r>", "readOnly", "readOnly"},
        {"code 3", "<r><Error>3</Error></r>", "conflict", "conflict"},
        {"code 4", "<r><Error>4</Error><Error>0</Error></r>", "invalid", "invalid"},
        {"code 5", "<r><Error>5</Error></r>", "shared", "shared"},
        {"code 6", "<r><Error>6</Error></r>", "loadError", "saveError"},
        {"code 1", "<r><Error>1</Error></r>", "loadError", "saveError"},
        {"code 7", "<r><Error>7</Error></r>", "pending", "pending"},
        {"first code wins", "<r><Error>3</Error><Error>4</Error></r>", "conflict", "conflict"},
        {"fault", "<r><faultstring>boom</faultstring><Error>0</Error></r>", "saveError", "saveError"},
    };
    for (const auto& c : cases) {
        auto doc = parse(c.body);
        // The action name decides the fallback: codes without a text of their own, such as 1 and
        // 6, become loadError for the read and saveError for the save.
        auto read = profileAnswerFailure(doc, "Trans.Profile.Read", "S-1");
        auto save = profileAnswerFailure(doc, "Trans.Profile.Save", "S-1");
        // An empty result means success, so it is replaced by a word and one comparison covers
        // both outcomes.
        EXPECT_EQ(read.value_or("success"), c.read ? c.read : "success") << c.name;
        EXPECT_EQ(save.value_or("success"), c.save ? c.save : "success") << c.name;
    }
}

TEST(ProfileMessage, OneLineBreakAndNumericEscapingOfTheJob) {
    // add returns a reference to the stored child, which lets the tree be built downwards. Each
    // reference is taken after the earlier siblings are in place, and no sibling follows it, so it
    // stays valid whatever container holds the children.
    auto proposal = profileContainer("Profile");
    proposal.add(profileContainer("Addresses"));
    auto& contacts = proposal.add(profileContainer("Contacts"));
    auto& contact = contacts.add(profileContainer("Contact"));
    contact.add(profileElement("Id", "11"));
    // The name mixes markup characters with non-ASCII ones to pin the order of the two escapes: &
    // becomes &amp; once, while é becomes &#233; with its & left alone.
    contact.add(profileElement("Name", "Sé & <Co> €😀"));
    contact.add(profileElement("Extension", ""));
    // The last argument ends up in ComId after "profile-". The only line break follows the XML
    // declaration. An empty container is written as <Addresses/>, but an empty value as
    // <Extension></Extension>. The xmlns="" on the xml element takes the job out of the Mob
    // default namespace, so Action and Profile belong to none.
    EXPECT_EQ(EntityProfileService::message("Trans.Profile.Save", &proposal, "a&b", 1700000000123456),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
              "<Mob xmlns=\"http://carrimo.pt/\"><Session>a&amp;b</Session><job>"
              "<xml xmlns=\"\" ComId=\"profile-1700000000123456\"><Action>Trans.Profile.Save</Action>"
              "<Profile><Addresses/><Contacts><Contact><Id>11</Id>"
              "<Name>S&#233; &amp; &lt;Co&gt; &#8364;&#128512;</Name><Extension></Extension></Contact></Contacts>"
              "</Profile></xml></job></Mob></soap:Body></soap:Envelope>");
    // Without a proposal the Action is the last child and no Profile element appears. An empty
    // session still gets its element.
    EXPECT_EQ(EntityProfileService::message("Trans.Profile.Read", nullptr, "", 1),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
              "<Mob xmlns=\"http://carrimo.pt/\"><Session></Session><job>"
              "<xml xmlns=\"\" ComId=\"profile-1\"><Action>Trans.Profile.Read</Action></xml>"
              "</job></Mob></soap:Body></soap:Envelope>");
}

// ---------------------------------------------------------------- proposal

EntityProfile sampleProfile() {
    // Other tests rely on these positions: address 0 is editable, address 1 is shared, contact 0
    // is editable and contact 1 is not.
    EntityProfile p;
    p.name = "Demo";
    p.mayRequest = true;
    EntityAddress a{"1", "3", true, {}};
    // Values follow the order of kAddressKeys, so index 0 below is Morada1 and index 3 is
    // Localidade.
    for (const auto& k : kAddressKeys) a.values.emplace_back(std::string(k.key), "");
    a.values[0].second = "Rua do Grilo";
    a.values[3].second = "Lisboa ";  // trailing blank as the service sent it
    EntityAddress shared{"3", "5", false, {}};
    for (const auto& k : kAddressKeys) shared.values.emplace_back(std::string(k.key), "Madrid");
    // An editable address whose values have no outer blanks. It is left out of each expected
    // proposal, which shows that being editable is not enough to be sent.
    EntityAddress plain{"2", "1", true, {}};
    for (const auto& k : kAddressKeys) plain.values.emplace_back(std::string(k.key), "x");
    p.addresses = {a, shared, plain};
    p.contacts = {
        {"11", "2", "Ana", true,
         {{"Tel", "phone", "1", "213", "204"}, {"Movel", "phone", "4", "912", ""}, {"E_Mail", "email", "1", "a@b.pt", ""}}},
        {"14", "1", "Portaria", false, {{"Tel", "phone", "1", "915", ""}}},
    };
    return p;
}

TEST(ProfileProposal, ChangedItemsOnly) {
    const auto profile = sampleProfile();
    // Untouched: the field shows "Lisboa " and its trimmed text differs from the loaded value.
    const auto base = initialFieldTexts(profile);

    // edits lists only the fields typed over; other texts stay as first shown.
    struct Case {
        const char* name;
        std::map<std::string, std::string> edits;
        std::string contacts;   // expected "Contacts" element
        std::string addresses;  // expected "Addresses" element
    };
    // A changed address is sent whole, with unchanged and empty fields included, and with trimmed
    // values. It appears in each case below because the loaded "Lisboa " differs from its trimmed
    // field text "Lisboa", whatever else was edited.
    const std::string address1 =
        "<Addresses><Address><Id>1</Id><Version>3</Version><Morada1>Rua do Grilo</Morada1><Numero></Numero>"
        "<Morada2></Morada2><Localidade>Lisboa</Localidade><Codigo_Postal></Codigo_Postal>"
        "<Descricao_Postal></Descricao_Postal></Address></Addresses>";
    // The trimmed field text is compared with the value as loaded, so "  Ana " against "Ana" is no
    // change. A changed contact carries its name in any case, but only the numbers that changed: "
    // 205 " sends Tel with its untouched value 213 and leaves Movel and E_Mail out. Edits to items
    // that are not editable are ignored.
    const Case cases[] = {
        {"trailing blank of a loaded value counts as a change", {}, "<Contacts/>", address1},
        {"extension only: name and that one number",
         {{numberExtensionKey("11", "Tel"), " 205 "}},
         "<Contacts><Contact><Id>11</Id><Version>2</Version><Name>Ana</Name><Numbers><Number><Type>Tel</Type>"
         "<Version>1</Version><Value>213</Value><Extension>205</Extension></Number></Numbers></Contact></Contacts>",
         address1},
        {"name only: no numbers",
         {{contactNameKey("11"), "Ana Ribeiro"}},
         "<Contacts><Contact><Id>11</Id><Version>2</Version><Name>Ana Ribeiro</Name><Numbers/></Contact></Contacts>",
         address1},
        {"blanks around an unchanged text are no change",
         {{contactNameKey("11"), "  Ana "}, {numberValueKey("11", "E_Mail"), "a@b.pt "}},
         "<Contacts/>", address1},
        {"shared address and read-only contact never go",
         {{addressFieldKey("3", "Morada1"), "Gran Via"}, {numberValueKey("14", "Tel"), "916"}},
         "<Contacts/>", address1},
    };
    for (const auto& c : cases) {
        // Each case edits its own copy, so no change reaches the next case.
        auto texts = base;
        for (const auto& [k, v] : c.edits) texts[k] = v;
        const auto proposal = profileProposal(profile, texts);
        // Both containers are present even with nothing in them, addresses first. The indexing
        // below depends on that.
        ASSERT_EQ(proposal.element.children.size(), 2u) << c.name;
        EXPECT_EQ(writeProfileElement(proposal.element.children[0]), c.addresses) << c.name;
        EXPECT_EQ(writeProfileElement(proposal.element.children[1]), c.contacts) << c.name;
        EXPECT_EQ(proposal.element.name, "Profile");
    }

    // Loaded texts of values without blanks give nothing to send.
    EntityProfile clean = profile;
    // Removing the blank from the loaded value takes away the one difference, so the untouched
    // texts now match throughout.
    clean.addresses[0].values[3].second = "Lisboa";
    const auto none = profileProposal(clean, initialFieldTexts(clean));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(writeProfileElement(none.element), "<Profile><Addresses/><Contacts/></Profile>");
}

TEST(ProfileFields, KeysLabelsLimitsAndRequiredFields) {
    const auto profile = sampleProfile();
    const auto address = profileFields(profile.addresses[0]);
    ASSERT_EQ(address.size(), 6u);
    // Keys carry the kind of item, its id and the field, which keeps fields of different items
    // apart in one map of texts.
    EXPECT_EQ(address[0].key, "a:1:Morada1");
    EXPECT_EQ(address[0].labelKey, "Morada1");
    EXPECT_TRUE(address[0].required);
    EXPECT_FALSE(address[2].required);  // Morada2 may be cleared
    EXPECT_EQ(address[4].maxLength, 10u);

    const auto contact = profileFields(profile.contacts[0]);
    std::vector<std::string> keys, labels;
    // The comma joins both calls into the single statement of the loop, so keys and labels stay in
    // step.
    for (const auto& f : contact) keys.push_back(f.key), labels.push_back(f.labelKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"c:11:name", "n:11:Tel:value", "n:11:Tel:extension", "n:11:Movel:value",
                                              "n:11:Movel:extension", "n:11:E_Mail:value"}));
    // Tel and Movel are both of kind phone yet get different labels, so the label can't come from
    // the kind alone. The email number has no extension field, which gives 1 + 2 + 2 + 1 = 6
    // fields.
    EXPECT_EQ(labels, (std::vector<std::string>{"name", "phone", "extension", "mobile", "extension", "email"}));
    EXPECT_EQ(contact[5].keyboard, ProfileKeyboard::Email);
    EXPECT_EQ(contact[1].keyboard, ProfileKeyboard::Phone);

    // field is a reference, so the vectors it points into must outlive the cases and must not grow
    // meanwhile.
    struct Case {
        const char* name;
        const ProfileField& field;
        std::string text;
        bool invalid;
    };
    const auto shared = profileFields(profile.addresses[1]);
    // Two measures apply: the required check uses the trimmed text, so three blanks count as
    // cleared, while the limit uses the text as typed, so ten digits and a blank make 11 and fail.
    // The limit counts characters, not bytes: é takes two bytes and € three. A field of a shared
    // item passes even when required and empty.
    const Case cases[] = {
        {"street cleared", address[0], "   ", true},
        {"complement cleared", address[2], "", false},
        {"contact name cleared", contact[0], "", true},
        {"postal code of 10", address[4], "1234567890", false},
        {"postal code of 11", address[4], "12345678901", true},
        {"limit counts characters", address[4], "ééééééééé€", false},
        {"blanks count before trimming", address[4], "1234567890 ", true},
        {"shared item is never checked", shared[0], "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(profileFieldInvalid(c.field, c.text), c.invalid) << c.name;
}

TEST(ProfilePage, EditableAndReadOnlyRules) {
    // The first call is the only one that may edit; each later call changes one condition, so each
    // condition is shown to be enough to lock the page.
    auto p = sampleProfile();
    EXPECT_TRUE(profilePageEditable(&p, false, false));
    EXPECT_FALSE(profilePageEditable(nullptr, false, false));
    EXPECT_FALSE(profilePageEditable(&p, true, false));
    EXPECT_FALSE(profilePageEditable(&p, false, true));
    // The function takes a pointer, so the changed profile needs a variable of its own.
    const auto pending = p.withPending(true);
    EXPECT_FALSE(profilePageEditable(&pending, false, false));
    p.mayRequest = false;
    EXPECT_FALSE(profilePageEditable(&p, false, false));

    // The profile is a temporary that ends with this statement, so the returned fields must not
    // point into it.
    const auto fields = profileFields(sampleProfile().addresses[1]);  // shared
    EXPECT_TRUE(profileFieldReadOnly(fields[0], true));
    const auto own = profileFields(sampleProfile().addresses[0]);
    // A field is writable only when its own item is editable and the page is too; either one alone
    // leaves it read-only.
    EXPECT_FALSE(profileFieldReadOnly(own[0], true));
    EXPECT_TRUE(profileFieldReadOnly(own[0], false));

    // After "invalid" the page stays open for correction. The loop covers the other codes that the
    // answer test expects, and each of them blocks.
    EXPECT_FALSE(profileFailureBlocks("invalid"));
    for (const char* code : {"readOnly", "conflict", "shared", "pending", "saveError", "loadError"})
        EXPECT_TRUE(profileFailureBlocks(code)) << code;
}

}  // namespace
}  // namespace carrimo
