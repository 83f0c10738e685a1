/*
 * Reads the process id out of a counter instance name and adds the sample to that process's
 * running sum, dropping samples whose name yields no id.
 */
#include "win/portable/GpuProcessAttribution.h"

namespace vtl::win {

std::optional<std::uint32_t> gpuInstancePid(std::string_view instanceName) {
    constexpr std::string_view marker = "pid_";
    const std::size_t start = instanceName.find(marker);
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view digits = instanceName.substr(start + marker.size());
    // Without a '_' after the digits, find gives npos and substr keeps the whole rest.
    digits = digits.substr(0, digits.find('_'));
    if (digits.empty()) return std::nullopt;
    std::uint64_t id = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10u + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the 64-bit value cannot wrap however long the run is;
        // 4294967296 is refused.
        if (id > UINT32_MAX) return std::nullopt;
    }
    if (id == 0) return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

void addGpuSample(GpuSumsByPid& sums, std::string_view instanceName, double value) {
    const std::optional<std::uint32_t> pid = gpuInstancePid(instanceName);
    if (!pid) return;
    // A NaN fails the comparison and adds 0 as well.
    sums[*pid] += value > 0.0 ? value : 0.0;
}

}  // namespace vtl::win
