#include "tools/carrier-sim/sim_assistant.h"

#include <nlohmann/json.hpp>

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
        lines.pop_back();
        return true;
    }
    return false;
}

}  // namespace carrimo::sim
