// An escaped value inside an element parses back to the value itself (apart
// from XML's own line-end normalisation), through the bare parser for every
// character we may send and through our own strict answer reader for the
// characters XML 1.0 can carry.
#include <glib.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/errors.h"
#include "services/soap_client.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string normaliseLineEnds(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Whether every character is one XML 1.0 documents may carry.
bool xml10Text(std::string_view s) {
    for (const char* p = s.data(); p < s.data() + s.size(); p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                  (c >= 0x10000 && c <= 0x10FFFF);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Values are UTF-8 text; U+0000 is no text character and never sent.
    if (!g_utf8_validate_len(input.data(), input.size(), nullptr)) return 0;
    if (input.find('\0') != std::string_view::npos) return 0;

    const std::string escaped = escapeXmlText(input);
    // Nothing in the escaped text can end the element or a section early.
    check(escaped.find('<') == std::string::npos);
    check(escaped.find("]]>") == std::string::npos);

    const std::string expected = normaliseLineEnds(input);
    const std::string xml = "<v>" + escaped + "</v>";
    pugi::xml_document doc;
    check(static_cast<bool>(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                                            pugi::encoding_utf8)));
    check(doc.child("v").child_value() == expected);

    if (xml10Text(input)) {
        try {
            auto answer = parseAnswer(xml, "text/xml; charset=utf-8");
            check(CustomerSoap::value(*answer, "v") == trimmed(expected));
        } catch (const ServiceError&) {
            check(false);
        }
    }
    return 0;
}
