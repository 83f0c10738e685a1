#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/TelemetryRecords.h"

// Busy percentages from two readings of cumulative processor times, per
// processor and system-wide, whichever way the platform reads the times.

namespace vtl::sampling {

// Cumulative times of one processor, in ticks of any one length. Kernel time
// includes idle time.
struct ProcessorTimes {
    std::uint64_t idleTicks = 0;
    std::uint64_t kernelTicks = 0;
    std::uint64_t userTicks = 0;
};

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

}  // namespace vtl::sampling
