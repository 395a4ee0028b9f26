#include "app/root/toolkit_locale.h"

#include <libintl.h>

#include <clocale>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace carrimo {

namespace {

// In the order the toolkit lists them.
constexpr std::array<std::string_view, 15> kSupported = {
    "pt-PT", "en-GB", "es-ES", "gl-ES", "ca-ES", "eu-ES", "fr-FR", "de-DE",
    "it-IT", "nl-NL", "ga-IE", "sv-SE", "da-DK", "fi-FI", "nb-NO",
};

// With no separator, find_first_of gives npos and the whole tag is the language.
std::string_view languageOf(std::string_view tag) { return tag.substr(0, tag.find_first_of("-_")); }

const std::string& startupLocale() {
    static const std::string startup = [] {
        const char* now = std::setlocale(LC_MESSAGES, nullptr);
        // The toolkit translates the name and description of every property
        // of a widget class as the class is made: texts only interface
        // designers show, never this window. In any locale but C each one was
        // looked up in a catalogue of its own (a thousand look-ups and 200 kB
        // read before the first frame). Its domain points where no catalogue
        // can be (not a folder), so they stay as written.
        bindtextdomain("gtk30-properties", "/dev/null");
        return std::string(now ? now : "C");
    }();
    return startup;
}

bool switchTo(const std::string& tag) {
    std::string name = toolkitLocale(tag);
    name[2] = '_';
    name += ".UTF-8";
    if (std::setlocale(LC_MESSAGES, name.c_str())) return true;
    std::setlocale(LC_MESSAGES, startupLocale().c_str());
    return false;
}

struct Held {
    bool on = false;
    std::optional<std::string> tag;  // the last one asked for meanwhile
};

Held& held() {
    static Held state;
    return state;
}

}  // namespace

std::string toolkitLocale(const std::string& tag) {
    for (auto supported : kSupported)
        if (supported == tag) return std::string(supported);
    for (auto supported : kSupported)
        if (languageOf(supported) == languageOf(tag)) return std::string(supported);
    return std::string(kSupported.front());
}

bool followToolkitLocale(const std::string& tag) {
    startupLocale();
    if (held().on) {
        held().tag = tag;
        return true;
    }
    return switchTo(tag);
}

void holdToolkitLocale() {
    startupLocale();
    held().on = true;
}

void releaseToolkitLocale() {
    held().on = false;
    if (auto tag = std::exchange(held().tag, std::nullopt)) switchTo(*tag);
}

}  // namespace carrimo
