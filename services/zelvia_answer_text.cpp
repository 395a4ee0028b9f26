#include "services/zelvia_answer_text.h"

#include <glib.h>
#include <pugixml.hpp>

#include "app/errors.h"
#include "services/soap_client.h"

namespace carrimo {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text at i starts with the lower-case word, in any letter case.
bool startsWithNoCase(std::string_view text, std::size_t i, std::string_view word) {
    // i must not exceed the text's size, as the unsigned subtraction would wrap; callers pass the
    // position of a "<" they found.
    if (text.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lowerAscii(text[i + k]) != word[k]) return false;
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isWordChar(char c) { return g_ascii_isalnum(c) || c == '_'; }

// Length of a line-breaking tag at text[i] == '<': <br>, <br/>, <br />,
// </p>, </div>, </li>, </tr> in any letter case; 0 otherwise.
std::size_t breakTagLength(std::string_view text, std::size_t i) {
    if (startsWithNoCase(text, i, "<br")) {
        // For "<br />" at position 0, k goes from 3 past the blank and the slash to 5, and the
        // length is 6; "<br class=x>" gives 0 and is left to the general tag removal.
        std::size_t k = i + 3;
        while (k < text.size() && isSpace(text[k])) ++k;
        if (k < text.size() && text[k] == '/') ++k;
        if (k < text.size() && text[k] == '>') return k + 1 - i;
        return 0;
    }
    for (std::string_view end : {"</p>", "</div>", "</li>", "</tr>"})
        if (startsWithNoCase(text, i, end)) return end.size();
    return 0;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        if (out.empty()) out.reserve(text.size());
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    if (start == 0) return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// The first match of <table\b[^>]*>[\s\S]*?</table> in any letter case, as
// [begin, end); nothing when there is none.
std::optional<std::pair<std::size_t, std::size_t>> firstTable(std::string_view text) {
    std::size_t from = 0;
    for (;;) {
        std::size_t at = std::string_view::npos;
        // The character after "<table" must end the name, so "<table>" and "<table border=1>"
        // count but "<tablex>" does not.
        for (std::size_t i = text.find('<', from); i != std::string_view::npos; i = text.find('<', i + 1))
            if (startsWithNoCase(text, i, "<table") && (i + 6 == text.size() || !isWordChar(text[i + 6]))) {
                at = i;
                break;
            }
        if (at == std::string_view::npos) return std::nullopt;
        // No ">" or no end tag after this start means none after a later one either.
        const std::size_t gt = text.find('>', at + 6);
        if (gt == std::string_view::npos) return std::nullopt;
        // The first end tag closes the match, so a table with another inside it is cut at the
        // inner one's end.
        for (std::size_t i = text.find('<', gt + 1); i != std::string_view::npos; i = text.find('<', i + 1))
            if (startsWithNoCase(text, i, "</table>")) return std::pair{at, i + 8};
        return std::nullopt;
    }
}

// Rows of td/th cells from a table's markup; nothing when it is not
// well-formed or holds no cell. Rows nested in a cell would have every level
// repeat the text below it (N levels: N copies, N walks), so all cells of a
// table share one text budget, the size of the table's markup: a real table
// never comes near it, and past it cells stay empty.
std::optional<std::vector<std::vector<std::string>>> tableRows(std::string markup) {
    replaceAll(markup, "&nbsp;", " ");
    XmlDocument doc;
    try {
        doc = parseAnswer(markup, "text/xml; charset=utf-8");
    } catch (const ServiceError&) {
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    struct Rows : pugi::xml_tree_walker {
        std::vector<std::vector<std::string>>& rows;
        std::size_t budget;
        Rows(std::vector<std::vector<std::string>>& r, std::size_t b) : rows(r), budget(b) {}
        bool for_each(pugi::xml_node& node) override {
            if (node.type() != pugi::node_element || std::string_view(node.name()) != "tr") return true;
            std::vector<std::string> cells;
            for (auto c = node.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                const std::string_view name = c.name();
                if (name == "td" || name == "th") cells.push_back(elementText(c, budget));
            }
            if (!cells.empty()) rows.push_back(std::move(cells));
            return true;
        }
    } walker(rows, markup.size());
    pugi::xml_node root = *doc;
    root.traverse(walker);
    if (rows.empty()) return std::nullopt;
    // Surplus cells are dropped; short rows stay short (a missing cell is
    // drawn empty), so N header cells over N one-cell rows stay 2N cells.
    const std::size_t columns = rows.front().size();
    for (auto& row : rows)
        if (row.size() > columns) row.resize(columns);
    return rows;
}

}  // namespace

std::string zelviaPlain(std::string_view html) {
    // Line-breaking tags first, then every other tag.
    std::string broken;
    broken.reserve(html.size());
    for (std::size_t i = 0; i < html.size();) {
        const std::size_t lt = html.find('<', i);
        if (lt == std::string_view::npos) {
            broken.append(html.substr(i));
            break;
        }
        broken.append(html.substr(i, lt - i));
        if (const std::size_t len = breakTagLength(html, lt)) {
            broken += '\n';
            i = lt + len;
        } else {
            // Other tags are copied for the second pass, going on one character later so that a
            // break tag after a stray "<" is still seen.
            broken += '<';
            i = lt + 1;
        }
    }
    std::string text;
    text.reserve(broken.size());
    for (std::size_t i = 0; i < broken.size();) {
        const std::size_t lt = broken.find('<', i);
        const std::size_t gt = lt == std::string::npos ? std::string::npos : broken.find('>', lt + 1);
        // Without a closing ">" the "<" is ordinary text: "a < b" stays whole.
        if (gt == std::string::npos) {
            text.append(broken, i, std::string::npos);
            break;
        }
        text.append(broken, i, lt - i);
        i = gt + 1;
    }
    // Entities are replaced after the tags are gone, so "&lt;b&gt;" stays as the visible text
    // "<b>" instead of being dropped as a tag.
    replaceAll(text, "&nbsp;", " ");
    replaceAll(text, "&amp;", "&");
    replaceAll(text, "&lt;", "<");
    replaceAll(text, "&gt;", ">");
    replaceAll(text, "&quot;", "\"");
    replaceAll(text, "&#39;", "'");
    return trimmed(text);
}

bool zelviaOpensDocument(std::string_view url) {
    // GLib needs a null-terminated string, which a view does not promise.
    const std::string text(url);
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return false;
    const char* scheme = g_uri_get_scheme(uri);
    // The scheme belongs to uri, so it is compared before the release.
    const bool web = scheme && (g_ascii_strcasecmp(scheme, "https") == 0 || g_ascii_strcasecmp(scheme, "http") == 0);
    g_uri_unref(uri);
    return web;
}

ZelviaAnswerLayout zelviaAnswerLayout(std::string_view answer) {
    ZelviaAnswerLayout layout;
    const auto match = firstTable(answer);
    if (match) {
        if (auto rows = tableRows(std::string(answer.substr(match->first, match->second - match->first)))) {
            layout.before = zelviaPlain(answer.substr(0, match->first));
            layout.table = std::move(rows);
            layout.after = zelviaPlain(answer.substr(match->second));
            return layout;
        }
    }
    // Reached without a table and with one that could not be read; the tags of the latter are
    // stripped with the rest.
    layout.before = zelviaPlain(answer);
    return layout;
}

}  // namespace carrimo
