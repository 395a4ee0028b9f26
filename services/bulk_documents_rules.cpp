#include "services/bulk_documents_rules.h"

#include <glib.h>

#include "services/soap/xml_text.h"
#include "services/transport_detail_rules.h"

namespace carrimo {

namespace {

// Characters other file systems refuse in a name (and the separators).
bool refusedCharacter(gunichar c) {
    switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return true;
        default:
            break;
    }
    // Controls (C0, DEL, C1) and the marks that turn the direction of the
    // text around: "fdp.exe" shown where "exe.pdf" is written.
    if (g_unichar_iscntrl(c)) return true;
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

// Device names a name may not have before its first dot on some systems.
bool deviceName(std::string_view name) {
    const auto stem = name.substr(0, name.find('.'));
    std::string upper;
    for (char c : stem) upper += g_ascii_toupper(c);
    while (!upper.empty() && upper.back() == ' ') upper.pop_back();
    for (const char* d : {"CON", "PRN", "AUX", "NUL"})
        if (upper == d) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

bool trimmable(char c) { return c == '.' || c == ' '; }

// The longest start of `text` of at most `bytes` bytes that ends at a
// character's end (text is valid UTF-8).
std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = g_ascii_tolower(c);
    return out;
}

std::string withPdf(std::string name) {
    if (name.size() < 4 || lowerAscii(std::string_view(name).substr(name.size() - 4)) != ".pdf") name += ".pdf";
    return name;
}

}  // namespace

DocumentKinds allowedKinds(const Session& session, DocumentKinds asked) {
    if (session.get("Level") != "7") asked.invoices = false;
    return asked;
}

bool fetchesInvoice(const Session& session, const Row& transport, DocumentKinds kinds) {
    return allowedKinds(session, kinds).invoices && invoiceOffered(session, transport);
}

std::string safeName(std::string_view label, std::string_view fallback, std::size_t limit) {
    gchar* valid = g_utf8_make_valid(label.data(), static_cast<gssize>(label.size()));
    std::string cleaned;
    cleaned.reserve(label.size());
    for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (refusedCharacter(c)) {
            cleaned += '_';
        } else if (c == '.' && !cleaned.empty() && cleaned.back() == '.') {
            // ".." never stands in a name.
        } else {
            cleaned.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
        }
    }
    g_free(valid);

    std::string_view name = cleaned;
    while (!name.empty() && trimmable(name.front())) name.remove_prefix(1);
    while (!name.empty() && trimmable(name.back())) name.remove_suffix(1);
    std::string out(name);
    if (out.empty()) return fallback.empty() ? std::string("_") : safeName(fallback, "_", limit);
    if (deviceName(out)) out.insert(0, "_");

    if (out.size() > limit) {
        // Keep a short extension; cut the stem at a character's end.
        std::string extension;
        const auto dot = out.rfind('.');
        if (dot != std::string::npos && dot > 0 && out.size() - dot <= 8 && out.size() - dot < limit)
            extension = out.substr(dot);
        std::string stem(utf8Prefix(std::string_view(out).substr(0, out.size() - extension.size()),
                                    limit - extension.size()));
        while (!stem.empty() && trimmable(stem.back())) stem.pop_back();
        if (stem.empty()) stem = "_";
        out = stem + extension;
    }
    return out;
}

std::string transportFolderName(const Row& transport) {
    const std::string number = trimmed(transport.get("Agenda"));
    const std::string guide = trimmed(transport.get("Guia_Transporte"));
    std::string label = number;
    if (!guide.empty()) label += (label.empty() ? "" : " ") + guide;
    return safeName(label, "transport");
}

std::string attachmentFileName(const Row& file, const Row& transport) {
    std::string label = trimmed(file.get("Nome_Ficheiro"));
    if (label.empty()) {
        label = attachmentName(file);
        const std::string cmr = trimmed(transport.get("Guia_Remessa"));
        if (!cmr.empty()) label += " " + cmr;
    }
    // The extension is added before the name is made safe, so the bound
    // keeps it.
    return safeName(withPdf(label), "CMR.pdf");
}

std::string invoiceFileName(std::string_view label, const Row& transport) {
    std::string name(trimmed(label));
    const std::string number = trimmed(transport.get("Documento_Cliente"));
    if (!number.empty()) name += (name.empty() ? "" : " ") + number;
    return safeName(withPdf(name), "invoice.pdf");
}

std::string NameBook::claim(const std::string& name) {
    const auto fold = [](const std::string& text) {
        gchar* folded = g_utf8_casefold(text.c_str(), static_cast<gssize>(text.size()));
        std::string out(folded);
        g_free(folded);
        return out;
    };
    const std::string key = fold(name);
    if (taken_.insert(key).second) return name;
    const auto dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    // Each name remembers the next number to try, so many copies of one
    // name cost one look-up each, not one per copy before them.
    unsigned& n = next_.try_emplace(key, 2u).first->second;
    for (;; ++n) {
        // The number goes in before the extension and within the bound.
        const std::string suffix = " (" + std::to_string(n) + ")";
        std::string candidate =
            std::string(utf8Prefix(stem, kDocumentNameLimit - suffix.size() - extension.size())) + suffix + extension;
        if (taken_.insert(fold(candidate)).second) {
            ++n;
            return candidate;
        }
    }
}

bool alreadySaved(std::optional<std::uint64_t> existingSize, std::optional<std::uint64_t> announcedSize) {
    return existingSize && announcedSize && *existingSize == *announcedSize;
}

std::vector<std::size_t> documentRows(const std::vector<std::size_t>& listed, const std::vector<std::size_t>& selected) {
    if (selected.size() < 2) return listed;
    // Only rows still listed count, in list order.
    const std::unordered_set<std::size_t> chosen(selected.begin(), selected.end());
    std::vector<std::size_t> rows;
    for (auto r : listed)
        if (chosen.contains(r)) rows.push_back(r);
    return rows;
}

std::string partialName(const std::string& fileName) { return "." + fileName + ".part"; }

}  // namespace carrimo
