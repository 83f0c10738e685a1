#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sampling/CpuUtilization.h"

// The per-processor performance buffer the system fills with each
// processor's cumulative times in 100-nanosecond ticks.

namespace vtl::win {

// One entry: idle at offset 0, kernel at 8, user at 16; the rest is not read.
inline constexpr std::size_t kProcessorPerformanceEntryBytes = 48;

// The whole entries of a buffer, in processor order; a trailing partial entry
// is ignored.
std::vector<sampling::ProcessorTimes> decodeProcessorTimes(std::span<const std::uint8_t> buffer);

}  // namespace vtl::win
