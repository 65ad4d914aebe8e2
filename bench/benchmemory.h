#pragma once

// What a benchmark reads of its own process: resident memory from /proc/self/status (kB) and the bytes its
// reads returned from /proc/self/io.

#include <fstream>
#include <string>

namespace benchmemory {

// The number after "key:" in a /proc file of this process; 0 where the file or the key is missing.
inline long procValue(const char* file, const char* key)
{
    std::ifstream in(file);
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// "VmRSS" now, or "VmHWM", the peak since the last resetPeak(), in kB.
inline long statusKb(const char* key) { return procValue("/proc/self/status", key); }

// Starts a new peak: the resident-set high-water mark falls back to the current size.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace benchmemory
