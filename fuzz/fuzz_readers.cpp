// Arbitrary answer bytes through decoding, the well-formedness checks and
// both readers: no crash, and what the readers give has the promised shape.
#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "services/soap_client.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool isTrimmed(const std::string& s) { return trimmed(s) == s; }

void readAll(const pugi::xml_node& doc, std::string_view name) {
    check(isTrimmed(CustomerSoap::value(doc, name)));
    for (const auto& row : CustomerSoap::rows(doc, name)) {
        // A row starts with its marker and never holds a second one.
        check(!row.empty() && row.entries().front().first == name);
        for (std::size_t i = 0; i < row.entries().size(); ++i) {
            const auto& [key, value] = row.entries()[i];
            check(isTrimmed(value));
            check(i == 0 || key != name);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static constexpr const char* kTypes[] = {"", "text/xml", "text/xml; charset=utf-8", "text/xml; charset=iso-8859-1",
                                             "text/xml; charset=windows-1252", "text/xml; charset=utf-16"};
    const std::string_view type = kTypes[data[0] % (sizeof kTypes / sizeof *kTypes)];
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    XmlDocument doc;
    try {
        doc = parseAnswer(body, type);
    } catch (const ServiceError& e) {
        check(std::string_view(e.what()) == kInvalidAnswer);
        return 0;
    }
    // What the checks let through, the parser takes: an answer read from
    // its marks alone is one the parser would have read too.
    try {
        doc->tree();
    } catch (const ServiceError&) {
        check(false);
    }
    // Rows and values of the answer itself come from the checking pass's
    // marks; those of its node walk the document: both readings must agree.
    auto both = [&](std::string_view name) {
        readAll(*doc, name);
        check(CustomerSoap::rows(*doc, name) == CustomerSoap::rows(static_cast<const pugi::xml_node&>(*doc), name));
        // Compacted, as the long lists keep them, the rows read the same.
        std::vector<Row> compacted = CustomerSoap::rows(*doc, name);
        Record::compact(compacted);
        check(compacted == CustomerSoap::rows(*doc, name));
        check(CustomerSoap::value(*doc, name) == CustomerSoap::value(static_cast<const pugi::xml_node&>(*doc), name));
    };
    // The same for judging: an answer parsed without marks is judged by a walk.
    if (type.find("utf-8") != std::string_view::npos) {
        Answer walked;
        if (walked.parseUnmarked(body)) {
            auto verdict = [](const Answer& a, unsigned status) {
                try {
                    judgeAnswer(a, status, "S-1");
                } catch (const ServiceError& e) {
                    return std::string(e.what());
                }
                return std::string();
            };
            for (unsigned status : {200u, 500u}) check(verdict(*doc, status) == verdict(walked, status));
        }
    }
    for (std::string_view name : {"Agenda", "Error", "a", "faultstring"}) both(name);
    // And the local name of whatever the root holds first.
    if (auto first = doc->tree().document_element().first_child(); first.type() == pugi::node_element)
        both(localName(first.name()));
    return 0;
}
