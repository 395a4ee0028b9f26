#include "services/soap_client.h"

#include <glib.h>
#include <libsoup/soup.h>

#include <cstring>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "build_config.h"
#include "texts/languages.h"

namespace carrimo {

// ---------------------------------------------------------------- escaping

namespace {

void appendHexReference(std::string& out, unsigned codePoint) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "&#x";
    if (codePoint >= 0x10) out += kHex[(codePoint >> 4) & 0xF];
    out += kHex[codePoint & 0xF];
    out += ';';
}

bool isEscapedControl(unsigned c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) ||
           (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F);
}

}  // namespace

std::string escapeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == ']' && text.compare(i, 3, "]]>") == 0) {
            out += "]]&gt;";
            i += 2;
        } else if (c < 0x80 && isEscapedControl(c)) {
            appendHexReference(out, c);
        } else if (c == 0xC2 && i + 1 < n && isEscapedControl(static_cast<unsigned char>(text[i + 1]))) {
            // U+0080..U+009F are C2 80..C2 9F in UTF-8.
            appendHexReference(out, static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string_view localName(std::string_view qualified) {
    auto colon = qualified.find(':');
    if (colon == std::string_view::npos || colon == 0) return qualified;
    return qualified.substr(colon + 1);
}

namespace {

// Length of a Unicode White_Space character at the start (or end) of s, or 0.
std::size_t spaceAtFront(std::string_view s) {
    if (s.empty()) return 0;
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned c0 = b(0);
    if (c0 == ' ' || (c0 >= 0x09 && c0 <= 0x0D)) return 1;
    if (c0 == 0xC2 && s.size() >= 2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    if (s.size() >= 3) {
        unsigned c1 = b(1), c2 = b(2);
        if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
        if (c0 == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
            return 3;                                              // U+2000..200A, 2028, 2029, 202F
        if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;    // U+205F
        if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;    // U+3000
    }
    return 0;
}

std::size_t spaceAtBack(std::string_view s) {
    if (s.empty()) return 0;
    // A multi-byte space ends in a continuation byte; try each possible start.
    for (std::size_t len : {std::size_t{1}, std::size_t{2}, std::size_t{3}})
        if (s.size() >= len && spaceAtFront(s.substr(s.size() - len)) == len) return len;
    return 0;
}

}  // namespace

std::string trimmed(std::string_view text) {
    while (std::size_t k = spaceAtFront(text)) text.remove_prefix(k);
    while (std::size_t k = spaceAtBack(text)) text.remove_suffix(k);
    return std::string(text);
}

// ---------------------------------------------------------------- answers

namespace {

[[noreturn]] void invalidAnswer() { throw ServiceError(kInvalidAnswer); }

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(g_ascii_tolower(c));
    return out;
}

// The charset parameter of a Content-Type value, or "" when none is named.
std::string charsetOf(std::string_view contentType) {
    if (contentType.empty()) return {};
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    std::string value(contentType);
    soup_message_headers_append(headers, "Content-Type", value.c_str());
    GHashTable* params = nullptr;
    std::string charset;
    if (soup_message_headers_get_content_type(headers, &params) && params) {
        if (auto* cs = static_cast<const char*>(g_hash_table_lookup(params, "charset"))) charset = cs;
    }
    if (params) g_hash_table_destroy(params);
    soup_message_headers_unref(headers);
    return charset;
}

bool isUtf8Name(const std::string& cs) { return cs == "utf-8" || cs == "utf8"; }
bool isLatin1Name(const std::string& cs) {
    return cs.empty() || cs == "iso-8859-1" || cs == "iso8859-1" || cs == "iso_8859-1" || cs == "latin1" ||
           cs == "latin-1" || cs == "l1";
}

std::string latin1ToUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    for (char ch : in) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of a well-formed reference starting at text[i] == '&', or 0. Only
// the predefined entities and character references of XML characters count:
// the parser leaves anything else in the text as it stands.
std::size_t referenceLength(std::string_view text, std::size_t i) {
    std::size_t semi = text.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 12) return 0;
    std::string_view body = text.substr(i + 1, semi - i - 1);
    if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") return semi - i + 1;
    if (body.size() < 2 || body[0] != '#') return 0;
    bool hex = body[1] == 'x';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return 0;
    unsigned long value = 0;
    for (char d : digits) {
        int v = hex ? g_ascii_xdigit_value(d) : g_ascii_digit_value(d);
        if (v < 0) return 0;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(v);
    }
    return isXmlChar(value) ? semi - i + 1 : 0;
}

// Skips a document type declaration starting at text[i]; returns the index
// after its closing ">" or npos.
std::size_t skipDoctype(std::string_view text, std::size_t i) {
    int depth = 0;
    char quote = 0;
    for (std::size_t k = i + 2; k < text.size(); ++k) {
        char c = text[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '<' && text.compare(k, 4, "<!--") == 0) {
            auto end = text.find("-->", k + 4);
            if (end == std::string_view::npos) return end;
            k = end + 2;
        } else if (c == '>' && depth <= 0) {
            return k + 1;
        }
    }
    return std::string_view::npos;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What the parser lets through and XML does not: every "&" must open a known
// reference (outside comments, character data sections, processing
// instructions and the document type), and nothing but blanks and markup may
// stand outside the one root element.
void checkMarkup(std::string_view text) {
    const std::size_t n = text.size();
    const char* p = text.data();
    // A byte order mark may open the text.
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    long depth = 0;
    bool rootClosed = false;
    auto reference = [&](std::size_t at) {
        std::size_t len = referenceLength(text, at);
        if (len == 0) invalidAnswer();
        return len;
    };
    while (i < n) {
        const char c = p[i];
        if (c == '&') {
            if (depth == 0) invalidAnswer();
            i += reference(i);
        } else if (c != '<') {
            if (depth == 0 && !isXmlSpace(c)) invalidAnswer();
            ++i;
        } else if (i + 1 < n && (p[i + 1] == '!' || p[i + 1] == '?')) {
            std::size_t end;
            if (text.compare(i, 4, "<!--") == 0) {
                end = text.find("-->", i + 4);
                if (end != std::string_view::npos) end += 3;
            } else if (text.compare(i, 9, "<![CDATA[") == 0) {
                if (depth == 0) invalidAnswer();
                end = text.find("]]>", i + 9);
                if (end != std::string_view::npos) end += 3;
            } else if (p[i + 1] == '?') {
                end = text.find("?>", i + 2);
                if (end != std::string_view::npos) end += 2;
            } else {
                end = skipDoctype(text, i);
            }
            if (end == std::string_view::npos) invalidAnswer();
            i = end;
        } else if (i + 1 < n && p[i + 1] == '/') {
            auto end = text.find('>', i + 2);
            if (end == std::string_view::npos || --depth < 0) invalidAnswer();
            if (depth == 0) rootClosed = true;
            i = end + 1;
        } else {
            // A start tag: quotes may hide ">" and attribute values hold references.
            if (depth == 0 && rootClosed) invalidAnswer();
            char quote = 0;
            std::size_t k = i + 1;
            for (; k < n; ++k) {
                const char t = p[k];
                if (quote) {
                    if (t == quote)
                        quote = 0;
                    else if (t == '&')
                        k += reference(k) - 1;
                } else if (t == '"' || t == '\'') {
                    quote = t;
                } else if (t == '>') {
                    break;
                }
            }
            if (k >= n) invalidAnswer();
            if (p[k - 1] == '/') {
                if (depth == 0) rootClosed = true;
            } else {
                ++depth;
            }
            i = k + 1;
        }
    }
    if (!rootClosed) invalidAnswer();
}

// Preorder successor of node within the subtree of root (nullptr at the end),
// without recursion: answers may nest deeper than the stack allows.
pugi::xml_node nextInOrder(pugi::xml_node node, const pugi::xml_node& root, bool descend = true) {
    if (descend)
        if (auto child = node.first_child()) return child;
    while (node && node != root) {
        if (auto sibling = node.next_sibling()) return sibling;
        node = node.parent();
    }
    return {};
}

bool hasChildElements(const pugi::xml_node& node) {
    for (auto child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return true;
    return false;
}

// One root element, and every prefix in use declared in scope.
void checkStructure(const pugi::xml_document& doc) {
    int roots = 0;
    for (auto child = doc.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) ++roots;
    if (roots != 1) invalidAnswer();

    struct Declared {
        std::string_view prefix;
        pugi::xml_node owner;
    };
    std::vector<Declared> scope;
    auto declared = [&](std::string_view prefix) {
        if (prefix == "xml") return true;
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
            if (it->prefix == prefix) return true;
        return false;
    };
    auto prefixOf = [](std::string_view name) -> std::string_view {
        auto colon = name.find(':');
        return colon == std::string_view::npos || colon == 0 ? std::string_view() : name.substr(0, colon);
    };

    const pugi::xml_node root = doc;
    pugi::xml_node node = doc.first_child();
    while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
            for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
                std::string_view name = a.name();
                if (name.size() > 6 && name.compare(0, 6, "xmlns:") == 0) {
                    // An empty value would undeclare the prefix, which XML 1.0 namespaces forbid.
                    if (!*a.value()) invalidAnswer();
                    scope.push_back({name.substr(6), node});
                }
            }
            if (auto prefix = prefixOf(node.name()); !prefix.empty() && !declared(prefix)) invalidAnswer();
            for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
                auto prefix = prefixOf(a.name());
                if (!prefix.empty() && prefix != "xmlns" && !declared(prefix)) invalidAnswer();
            }
            descend = true;
        }
        // Leaving elements: drop the declarations they made.
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root) {
            while (!scope.empty() && scope.back().owner == node) scope.pop_back();
            if (auto sibling = node.next_sibling()) {
                node = sibling;
                break;
            }
            node = node.parent();
        }
        if (node == root) break;
    }
}

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

void appendInnerText(const pugi::xml_node& element, std::string& out) {
    for (auto n = element.first_child(); n; n = nextInOrder(n, element)) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    }
}

std::string innerText(const pugi::xml_node& element) {
    // The usual case, a leaf with one text node, needs no concatenation.
    auto first = element.first_child();
    if (first && !first.next_sibling() &&
        (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return trimmed(first.value());
    std::string text;
    appendInnerText(element, text);
    return trimmed(text);
}

}  // namespace

XmlDocument parseAnswer(std::string_view body, std::string_view contentType) {
    const std::string charset = lowerAscii(charsetOf(contentType));
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result result;
    if (isUtf8Name(charset)) {
        // U+0000 cannot occur in XML; validation refuses it along with bad sequences.
        if (!g_utf8_validate_len(body.data(), body.size(), nullptr)) invalidAnswer();
        checkMarkup(body);
        result = doc->load_buffer(body.data(), body.size(), kParseOptions, pugi::encoding_utf8);
    } else {
        std::string text;
        if (isLatin1Name(charset)) {
            text = latin1ToUtf8(body);
        } else {
            gsize written = 0;
            GError* error = nullptr;
            gchar* converted =
                g_convert(body.data(), static_cast<gssize>(body.size()), "UTF-8", charset.c_str(), nullptr, &written,
                          &error);
            if (!converted) {
                g_clear_error(&error);
                invalidAnswer();
            }
            text.assign(converted, written);
            g_free(converted);
        }
        if (text.find('\0') != std::string::npos) invalidAnswer();
        checkMarkup(text);
        result = doc->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    }
    if (!result) invalidAnswer();
    checkStructure(*doc);
    return doc;
}

// ---------------------------------------------------------------- readers

std::string CustomerSoap::value(const pugi::xml_node& document, std::string_view name) {
    pugi::xml_node first;
    for (auto n = document.first_child(); n; n = nextInOrder(n, document)) {
        if (n.type() != pugi::node_element || localName(n.name()) != name) continue;
        if (!hasChildElements(n)) return innerText(n);
        if (!first) first = n;
    }
    return first ? innerText(first) : std::string();
}

std::vector<Row> CustomerSoap::rows(const pugi::xml_node& document, std::string_view name) {
    std::vector<Row> out;
    const std::string key(name);
    for (auto n = document.first_child(); n; n = nextInOrder(n, document)) {
        if (n.type() != pugi::node_element || localName(n.name()) != name || hasChildElements(n)) continue;
        Row row;
        row.set(key, innerText(n));
        if (n.parent().type() == pugi::node_element) {
            for (auto s = n.next_sibling(); s; s = s.next_sibling()) {
                if (s.type() != pugi::node_element) continue;
                std::string_view k = localName(s.name());
                if (k == name) break;
                if (hasChildElements(s)) continue;
                row.set(k, innerText(s));
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

namespace {

// Fault text, then status, then the first remaining Error text; one walk.
void judgeAnswer(const pugi::xml_document& doc, unsigned status, std::string_view session) {
    pugi::xml_node faultLeaf, faultAny;
    std::string serviceError;
    const pugi::xml_node root = doc;
    for (auto n = doc.first_child(); n; n = nextInOrder(n, root)) {
        if (n.type() != pugi::node_element) continue;
        std::string_view local = localName(n.name());
        if (local == "faultstring") {
            if (!faultAny) faultAny = n;
            if (!faultLeaf && !hasChildElements(n)) faultLeaf = n;
        } else if (local == "Error" && serviceError.empty()) {
            std::string text = innerText(n);
            if (!text.empty() && text != "0" && text != session) serviceError = std::move(text);
        }
    }
    auto fault = faultLeaf ? innerText(faultLeaf) : faultAny ? innerText(faultAny) : std::string();
    if (!fault.empty()) throw ServiceError(fault);
    if (status != 200)
        throw ServiceError("Não foi possível contactar o serviço (" + std::to_string(status) + ").");
    if (serviceError == "1") throw ServiceError(kWrongCredentials);
    if (!serviceError.empty()) throw ServiceError(serviceError);
}

// ---------------------------------------------------------------- exchange

struct Exchange {
    Completer<XmlDocument> done;
    GCancellable* cancellable = g_cancellable_new();
    SoupMessage* message = nullptr;
    guint timer = 0;
    std::string session;
    ~Exchange() {
        if (timer) g_source_remove(timer);
        if (message) g_object_unref(message);
        g_object_unref(cancellable);
    }
};

gboolean onTimeLimit(gpointer data) {
    auto* ex = static_cast<Exchange*>(data);
    ex->timer = 0;
    // Fail now; whatever the client still delivers is dropped.
    ex->done.fail(TimeoutError());
    g_cancellable_cancel(ex->cancellable);
    return G_SOURCE_REMOVE;
}

void onAnswer(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Exchange> ex(static_cast<Exchange*>(data));
    GError* error = nullptr;
    GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
    if (ex->done.done()) {
        if (body) g_bytes_unref(body);
        g_clear_error(&error);
        return;
    }
    if (!body) {
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            ex->done.fail(TimeoutError());
        else
            ex->done.fail(ConnectionError(error ? error->message : "Connection failed"));
        g_clear_error(&error);
        return;
    }
    try {
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
        const char* type =
            soup_message_headers_get_one(soup_message_get_response_headers(ex->message), "Content-Type");
        auto doc = parseAnswer(std::string_view(bytes ? bytes : "", size), type ? type : "");
        judgeAnswer(*doc, soup_message_get_status(ex->message), ex->session);
        ex->done.resolve(std::move(doc));
    } catch (...) {
        ex->done.reject(std::current_exception());
    }
    g_bytes_unref(body);
}

}  // namespace

// ---------------------------------------------------------------- CustomerSoap

SoupSession* CustomerSoap::defaultClient() {
    // Several exchanges may be in flight beside an open assistant stream; the
    // per-host limit can only be set here.
    static SoupSession* client =
        soup_session_new_with_options("max-conns-per-host", 16, "max-conns", 32, nullptr);
    return client;
}

CustomerSoap::CustomerSoap(SoapOptions options)
    : client_(options.client ? options.client : defaultClient()), timeLimit_(options.timeLimit) {
    g_object_ref(client_);
}

CustomerSoap::~CustomerSoap() { g_object_unref(client_); }

std::unique_ptr<CustomerSoap> defaultSoap() { return std::make_unique<CustomerSoap>(); }

std::string CustomerSoap::languageCode(std::string_view value) { return carrimo::languageCode(value); }

std::string CustomerSoap::endpoint() { return ApiEndpoint::current(); }

std::string CustomerSoap::envelope(std::string_view action, const Parameters& parameters, std::string_view session,
                                   long long microsecondsSinceEpoch) {
    std::string out;
    out.reserve(512);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n";
    out += "<soap:Body><Mob xmlns=\"";
    out += build::kServiceNamespace;
    out += "\">\n";
    out += "<Session>" + escapeXmlText(session) + "</Session>";
    out += "<job><xml xmlns=\"\" ComId=\"carrimo-" + std::to_string(microsecondsSinceEpoch) + "\">\n";
    out += "<Action>" + escapeXmlText(action) + "</Action>";
    for (const auto& [name, value] : parameters) {
        out += '<' + name + '>';
        out += escapeXmlText(value);
        out += "</" + name + '>';
    }
    out += "</xml></job>\n";
    out += "</Mob></soap:Body></soap:Envelope>";
    return out;
}

Task<XmlDocument> CustomerSoap::call(std::string action, Parameters parameters, std::string session) const {
    auto* ex = new Exchange();
    auto task = ex->done.task();
    ex->session = session;
    const std::string uri = endpoint();
    ex->message = soup_message_new("POST", uri.c_str());
    if (!ex->message) {
        ex->done.fail(ConnectionError("Invalid service address: " + uri));
        delete ex;
        return task;
    }
    std::string body = envelope(action, parameters, session, g_get_real_time());
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(ex->message, "text/xml; charset=utf-8", bytes);
    g_bytes_unref(bytes);
    std::string soapAction = std::string(build::kServiceNamespace) + "Mob";
    soup_message_headers_replace(soup_message_get_request_headers(ex->message), "SOAPAction", soapAction.c_str());
    ex->timer = g_timeout_add(static_cast<guint>(timeLimit_.count()), onTimeLimit, ex);
    soup_session_send_and_read_async(client_, ex->message, G_PRIORITY_DEFAULT, ex->cancellable, onAnswer, ex);
    return task;
}

}  // namespace carrimo
