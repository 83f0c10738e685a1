#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The processes behind a stretch of history: the few that used the most CPU
// and the few that held the most memory in it.

namespace vtl {

inline constexpr std::size_t kProcessTopsPerBucket = 3;

struct ProcessTop {
    std::string name;  // as the system gave it
    std::uint32_t pid = 0;
    // CPU: the process's mean share of one logical processor, in percent,
    // over every process pass of the stretch (a pass it missed counts as 0),
    // so it ranks by CPU time. Memory: its peak working set, in bytes.
    double value = 0.0;

    friend bool operator==(const ProcessTop&, const ProcessTop&) = default;
};

struct ProcessTops {
    std::vector<ProcessTop> cpu;     // highest first, at most kProcessTopsPerBucket
    std::vector<ProcessTop> memory;  // highest first, at most kProcessTopsPerBucket

    friend bool operator==(const ProcessTops&, const ProcessTops&) = default;
};

}  // namespace vtl
