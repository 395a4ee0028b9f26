#include "app/api_endpoint.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "app/errors.h"
#include "build_config.h"

namespace carrimo {

namespace {

struct State {
    std::string defaultAddress = build::kDefaultServiceAddress;
    std::string testAddress = build::kTestServiceAddress;
    std::string current = build::kDefaultServiceAddress;
    std::map<int, ApiEndpoint::Listener> listeners;
    int nextId = 1;
};
State& state() {
    static State s;
    return s;
}

[[noreturn]] void fail() { throw FormatError("API"); }

std::string trim(std::string_view s) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && isSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && isSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Parts {
    std::string scheme, host, path;
    int port = -1;
};

// Characters that RFC 3986 allows nowhere in a URI (GLib's lenient split would take them).
bool forbiddenInUri(unsigned char c) {
    return c <= 0x20 || c == 0x7F || std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

// Splits in encoded form: a percent-escape in the path stays as typed, so
// "%3F" or "%23" never turns into a query or a fragment, nor "%20" into a raw
// space. No normalising either (GLib's parser removes dot segments, which
// would hide a ".." we must refuse).
Parts split(const std::string& text) {
    for (unsigned char c : text)
        if (forbiddenInUri(c)) fail();
    constexpr auto kFlags = G_URI_FLAGS_ENCODED;
    gchar *scheme = nullptr, *userinfo = nullptr, *host = nullptr, *path = nullptr, *query = nullptr,
          *fragment = nullptr;
    gint port = -1;
    GError* error = nullptr;
    gboolean ok =
        g_uri_split(text.c_str(), kFlags, &scheme, &userinfo, &host, &port, &path, &query, &fragment, &error);
    Parts p;
    bool valid = ok && scheme && host && *host && !userinfo && !query && !fragment;
    if (valid) {
        p.scheme = lower(scheme);
        p.host = host;
        p.port = port;
        p.path = path ? path : "";
    }
    g_free(scheme);
    g_free(userinfo);
    g_free(host);
    g_free(path);
    g_free(query);
    g_free(fragment);
    if (error) g_error_free(error);
    if (!valid) fail();
    // GLib hands the host back decoded: what an escape hid there ("my%20svc")
    // must be a host name character too. A "%" left over (an IPv6 zone) has no
    // place in an address we write back as text, nor has a bracket (an IPv6
    // address comes back without its own).
    for (unsigned char c : p.host)
        if (forbiddenInUri(c) || std::string_view("%/?#@[]").find(static_cast<char>(c)) != std::string_view::npos)
            fail();
    // A host with a ":" is written back in brackets: it must be an IPv6
    // address, not a name whose escaped ":" ("a%3A1") would turn into one.
    if (p.host.find(':') != std::string::npos && !g_hostname_is_ip_address(p.host.c_str())) fail();
    // The full parser must accept it too (ports, percent escapes, host syntax).
    GUri* uri = g_uri_parse(text.c_str(), kFlags, nullptr);
    if (!uri) fail();
    g_uri_unref(uri);
    return p;
}

}  // namespace

std::string ApiEndpoint::parse(std::string_view input, bool https) {
    std::string text = trim(input);
    if (text.empty()) fail();
    if (text.find("://") == std::string::npos) text = (https ? "https://" : "http://") + text;
    Parts p = split(text);
    if (p.scheme != "http" && p.scheme != "https") fail();
    std::string_view rest = p.path;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        auto segment = rest.substr(0, slash);
        if (segment == "..") fail();
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    std::string path = p.path;
    while (!path.empty() && path.back() == '/') path.pop_back();
    std::string lowered = lower(path);
    if (lowered.size() < 5 || lowered.compare(lowered.size() - 5, 5, ".asmx") != 0) path += "/service.asmx";
    std::string out = p.scheme + "://";
    bool ipv6 = p.host.find(':') != std::string::npos;
    out += ipv6 ? "[" + p.host + "]" : p.host;
    if (p.port >= 0) out += ":" + std::to_string(p.port);
    out += path;
    return out;
}

const std::string& ApiEndpoint::current() { return state().current; }

void ApiEndpoint::setCurrent(const std::string& uri) {
    auto& s = state();
    if (s.current == uri) return;
    s.current = uri;
    // Copy: a listener may unsubscribe while we notify.
    auto listeners = s.listeners;
    for (auto& [id, l] : listeners)
        if (state().listeners.count(id)) l();
}

int ApiEndpoint::subscribe(Listener listener) {
    auto& s = state();
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void ApiEndpoint::unsubscribe(int id) { state().listeners.erase(id); }

std::string ApiEndpoint::defaultAddress() { return state().defaultAddress; }
std::string ApiEndpoint::testAddress() { return state().testAddress; }

std::string ApiEndpoint::defaultHost() {
    GUri* uri = g_uri_parse(state().defaultAddress.c_str(), G_URI_FLAGS_NONE, nullptr);
    std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    if (uri) g_uri_unref(uri);
    return host;
}

void ApiEndpoint::resetForTests() { state().current = state().defaultAddress; }

void ApiEndpoint::setAddressesForTests(std::string defaultAddress, std::string testAddress) {
    state().defaultAddress = std::move(defaultAddress);
    state().testAddress = std::move(testAddress);
    state().current = state().defaultAddress;
}

}  // namespace carrimo
