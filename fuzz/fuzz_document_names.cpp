// The names documents are saved under, from labels the service wrote: the
// first byte splits the input into a file label and a transport number. No
// crash; every name is one safe component within the bound, and numbering
// a name twice never hands out the same one.
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/bulk_documents_rules.h"

using namespace carrimo;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkSafe(const std::string& name) {
    check(!name.empty() && name.size() <= kDocumentNameLimit);
    check(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr));
    check(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    check(name.find("..") == std::string::npos && name.front() != '.');
    for (const gchar* p = name.c_str(); *p; p = g_utf8_next_char(p)) check(!g_unichar_iscntrl(g_utf8_get_char(p)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = size > 1 ? data[0] % (size) : 0;
    const std::string label = text.substr(0, cut), number = text.substr(std::min(cut, text.size()));
    const Row transport{{"Agenda", number}, {"Guia_Transporte", label}, {"Guia_Remessa", number},
                        {"Documento_Cliente", number}};
    const Row file{{"Nome_Ficheiro", label}};
    checkSafe(safeName(text, "x"));
    checkSafe(transportFolderName(transport));
    const auto name = attachmentFileName(file, transport);
    checkSafe(name);
    checkSafe(invoiceFileName(label, transport));
    NameBook book;
    const auto first = book.claim(name), second = book.claim(name);
    checkSafe(second);
    check(first != second);
    return 0;
}
