// The assistant stream's misbehaviour switches, applied to the lines of one
// answer (each a JSON event with its line feed; the final event last).
#pragma once

#include <string>
#include <vector>

namespace carrimo::sim {

// Replaces the final event as the switch says (one of kStreamSwitches; an
// empty or unknown switch changes nothing). True when the stream is to stay
// open after the remaining lines ("stall").
bool applyStreamSwitch(std::vector<std::string>& lines, const std::string& streamSwitch);

}  // namespace carrimo::sim
