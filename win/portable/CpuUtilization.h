#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/TelemetryRecords.h"

// Busy percentages from two readings of cumulative processor times. The
// readings come from the per-processor performance buffer (or the system-wide
// times); everything here is plain arithmetic so it runs on any platform.

namespace vtl::win {

// Cumulative times of one processor in 100-nanosecond ticks. Kernel time
// includes idle time.
struct ProcessorTimes {
    std::uint64_t idleTicks = 0;
    std::uint64_t kernelTicks = 0;
    std::uint64_t userTicks = 0;
};

// One entry of the per-processor performance buffer: idle at offset 0,
// kernel at 8, user at 16; the rest is not read.
inline constexpr std::size_t kProcessorPerformanceEntryBytes = 48;

// The whole entries of a per-processor performance buffer, in processor
// order; a trailing partial entry is ignored.
std::vector<ProcessorTimes> decodeProcessorTimes(std::span<const std::uint8_t> buffer);

struct CpuUtilization {
    MetricValue<double> total;
    std::vector<CpuCoreMetrics> cores;  // clocks NotSupported until measured
};

// Per-processor path. `previous` is empty when there is no earlier reading.
// Only the first min(logicalProcessors, current.size()) processors count.
CpuUtilization utilizationBetween(std::span<const ProcessorTimes> previous,
                                  std::span<const ProcessorTimes> current, std::uint32_t logicalProcessors);

// System-wide path: Available when time passed between the readings,
// Unavailable otherwise.
MetricValue<double> systemUtilizationBetween(const ProcessorTimes& previous, const ProcessorTimes& current);

}  // namespace vtl::win
