// The assistant stream's misbehaviour switches, applied to the lines of one
// answer (each a JSON event with its line feed; the final event last).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace carrimo::sim {

// Replaces the final event as the switch says (one of kStreamSwitches; an
// empty or unknown switch changes nothing). True when the stream is to stay
// open after the remaining lines ("stall").
bool applyStreamSwitch(std::vector<std::string>& lines, const std::string& streamSwitch);

// Progress events that write the opening words of the final event's answer
// one more word at a time (at most `maxWords`), each with its line feed; the
// answer's markup is left out.
std::vector<std::string> wordByWord(const std::string& finalLine, std::size_t maxWords);

}  // namespace carrimo::sim
