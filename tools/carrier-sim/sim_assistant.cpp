/*
 * Works on an assistant answer that is already split into lines, the last one being the final JSON
 * event. One function damages or drops that last line to order, the other reads an intact one and
 * builds partial events that lead up to it. Neither keeps state between calls.
 */
#include "tools/carrier-sim/sim_assistant.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace carrimo::sim {

bool applyStreamSwitch(std::vector<std::string>& lines, const std::string& streamSwitch) {
    if (streamSwitch.empty() || lines.empty()) return false;
    std::string& last = lines.back();
    if (streamSwitch == "no-final") {
        lines.pop_back();
    } else if (streamSwitch == "blank-final") {
        last = nlohmann::ordered_json{{"fim", 1}, {"resposta", " \t "}, {"request_id", "req-blank"}}.dump() + "\n";
    } else if (streamSwitch == "invalid-json") {
        last = "{\"fim\":1,\"resposta\":\"<p>Sem fim\"\n";
    } else if (streamSwitch == "not-object") {
        last = "[\"fim\",1]\n";
    } else if (streamSwitch == "invalid-utf8") {
        // A Latin-1 "ó" inside an otherwise good event.
        last = "{\"fim\":1,\"resposta\":\"Pr\xf3ximos transportes\"}\n";
    } else if (streamSwitch == "stall") {
        // Drops the final event just as "no-final" does. The lines end up the same, so the return
        // value alone tells the caller to hold the stream open.
        lines.pop_back();
        return true;
    }
    return false;
}

std::vector<std::string> wordByWord(const std::string& finalLine, std::size_t maxWords) {
    std::vector<std::string> out;
    const auto event = nlohmann::json::parse(finalLine, nullptr, false);
    if (!event.is_object() || !event.contains("resposta") || !event["resposta"].is_string()) return out;
    const auto html = event["resposta"].get<std::string>();
    // The words of the text before any table, without tags.
    std::string text;
    bool inTag = false;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html.compare(i, 6, "<table") == 0) break;
        const char c = html[i];
        // A tag turns into a space so that words of neighbouring paragraphs do not run together.
        if (c == '<') inTag = true, text += ' ';
        else if (c == '>') inTag = false;
        else if (!inTag) text += c;
    }
    std::string sofar;
    std::size_t words = 0;
    for (std::size_t i = 0; i < text.size() && words < maxWords;) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t end = std::min(text.find(' ', i), text.size());
        // Trailing spaces leave i at the end of the text, where end equals i; stopping here avoids
        // an event without a new word.
        if (end == i) break;
        sofar += (sofar.empty() ? "" : " ") + text.substr(i, end - i);
        ++words;
        out.push_back(nlohmann::ordered_json{{"fim", 0}, {"resposta", sofar}}.dump() + "\n");
        i = end;
    }
    return out;
}

}  // namespace carrimo::sim
