// Every address rule over text from outside: attachment addresses, the print
// server of a print answer, and the service address a user types. The first
// byte picks the rule (and its option), the rest is the text. No crash; what
// a rule accepts has the promised form, and reads the same when checked again.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "services/client_service.h"
#include "services/finance_service.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool isHexOrDash(char c) { return g_ascii_isxdigit(c) || c == '-'; }

// The attachment path rule written another way, to check the matcher by:
// "/File/", a name split at its only "_", ".pdf".
bool plainAttachmentPath(std::string_view path) {
    const std::string_view start = "/File/", end = ".pdf";
    if (path.size() < start.size() + end.size() || !path.starts_with(start) || !path.ends_with(end)) return false;
    const std::string_view name = path.substr(start.size(), path.size() - start.size() - end.size());
    const auto underscore = name.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i == underscore) continue;
        if (i < underscore ? !isHexOrDash(name[i]) : !g_ascii_isdigit(name[i])) return false;
    }
    return true;
}

struct Parsed {
    GUri* uri = nullptr;
    explicit Parsed(const std::string& text) : uri(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr)) {}
    ~Parsed() {
        if (uri) g_uri_unref(uri);
    }
};

void attachment(const std::string& text) {
    const std::string host = "files.example.test";
    std::string out;
    try {
        out = attachmentUri(text, host);
    } catch (const FormatError& e) {
        check(std::string_view(e.what()) == kInvalidAttachment);
        return;
    }
    Parsed p(out);
    check(p.uri && std::string_view(g_uri_get_scheme(p.uri)) == "https" && g_uri_get_host(p.uri) == host);
    check(!g_uri_get_userinfo(p.uri) && !g_uri_get_query(p.uri) && !g_uri_get_fragment(p.uri));
    check(plainAttachmentPath(g_uri_get_path(p.uri)));
    check(attachmentUri(out, host) == out);
}

void print(const std::string& text) {
    const PrintAnswer answer{{"Servidor", text}, {"Relatorio", "R&x"}, {"Empresa", "E"}, {"Documento", "1"},
                             {"Tipo_Documento", "FT"}, {"Pais", "PT"}, {"Sessao", "s#1"}, {"Codigo_Lingua", "pt-PT"}};
    std::string out;
    try {
        out = documentPrintUri(answer);
    } catch (const FormatError& e) {
        check(std::string_view(e.what()) == kInvalidPrintServer);
        return;
    }
    // The address opened names the server checked, and carries only our query.
    Parsed p(out);
    check(p.uri && std::string_view(g_uri_get_scheme(p.uri)) == "https");
    check(g_uri_get_host(p.uri) && *g_uri_get_host(p.uri) && !g_uri_get_userinfo(p.uri) && !g_uri_get_fragment(p.uri));
    const char* query = g_uri_get_query(p.uri);
    check(query && std::string_view(query) == "s=s%231&e=E&t=FT&d=1&p=PT&c=pt-PT&r=R%26x");
    for (const char* c = g_uri_get_host(p.uri); *c; ++c)
        check(g_ascii_isalnum(*c) || *c == '-' || *c == '.' || *c == ':');
}

void service(const std::string& text, bool https) {
    std::string out;
    try {
        out = ApiEndpoint::parse(text, https);
    } catch (const FormatError& e) {
        check(std::string_view(e.what()) == "API");
        return;
    }
    Parsed p(out);
    check(p.uri != nullptr);
    const std::string_view scheme = g_uri_get_scheme(p.uri);
    check(scheme == "http" || scheme == "https");
    check(!g_uri_get_userinfo(p.uri) && !g_uri_get_query(p.uri) && !g_uri_get_fragment(p.uri));
    std::string lower = g_uri_get_path(p.uri);
    for (auto& c : lower) c = g_ascii_tolower(c);
    check(lower.ends_with(".asmx"));
    // Normalising twice changes nothing.
    check(ApiEndpoint::parse(out, https) == out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
        case 0: attachment(text); break;
        case 1: print(text); break;
        case 2: service(text, true); break;
        default: service(text, false); break;
    }
    return 0;
}
