// Figures of this process from /proc, for the benchmarks' memory lines.
#pragma once

#include <fstream>
#include <string>

namespace bench {

// A "kB" field of /proc/self/status (VmRSS, VmHWM, ...); 0 when absent.
inline long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}

}  // namespace bench
