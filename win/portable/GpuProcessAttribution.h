#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

// GPU engine utilisation per process. The "GPU Engine" counter instances are
// named like pid_1234_luid_0x00000000_0x0000C2A1_phys_0_eng_0_engtype_3D; every
// engine of a process adds to that process's sum.

namespace vtl::win {

using GpuSumsByPid = std::unordered_map<std::uint32_t, double>;

// The decimal id after "pid_" up to the next '_' or the end; nothing when the
// name has no "pid_", the run is empty or not all digits, or the id is 0 or
// does not fit 32 bits.
std::optional<std::uint32_t> gpuInstancePid(std::string_view instanceName);

// Adds one engine sample to its process; values not above 0 count as 0.
void addGpuSample(GpuSumsByPid& sums, std::string_view instanceName, double value);

}  // namespace vtl::win
