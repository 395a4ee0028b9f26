// Reading printed pages back in tests: the text of each page of a PDF as
// pdftotext lays it out, its page size as pdfinfo reports it, and a check
// that texts come in a given order.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace carrimo::ui {

// The standard output of a program, or nullopt when it cannot run.
inline std::optional<std::string> output(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, args.data(), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
                                  &out, nullptr, &status, &error);
    if (error) g_error_free(error);
    std::optional<std::string> text;
    if (ran && g_spawn_check_wait_status(status, nullptr)) text = out ? out : "";
    g_free(out);
    return text;
}

// The text of each page of a PDF, as pdftotext lays it out.
inline std::vector<std::string> pdfPages(const std::string& file) {
    const auto text = output({"pdftotext", "-layout", file, "-"});
    if (!text) return {};
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t at; (at = text->find('\f', from)) != std::string::npos; from = at + 1)
        pages.push_back(text->substr(from, at - from));
    return pages;
}

inline std::string pageSize(const std::string& file) {
    const auto info = output({"pdfinfo", file});
    if (!info) return {};
    const auto at = info->find("Page size:");
    if (at == std::string::npos) return {};
    const auto end = info->find(" pts", at);
    std::string size = info->substr(at + 10, end - at - 10);
    size.erase(0, size.find_first_not_of(' '));
    return size;
}

// The first bytes of a text, at most `n`, never cutting a character.
inline std::string prefix(const std::string& text, std::size_t n) {
    if (text.size() <= n) return text;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// Whether the texts are found in `text` one after the other.
inline ::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t from = 0;
    for (const auto& p : parts) {
        const auto at = text.find(p, from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << p << "\" not found after byte " << from;
        from = at + p.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace carrimo::ui
