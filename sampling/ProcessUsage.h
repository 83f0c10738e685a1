#pragma once

#include <cstdint>

#include "core/MetricValue.h"

// A process's use between two readings, whichever way the platform counts it.

namespace vtl::sampling {

// CPU time used between two readings as a share of one logical processor,
// 0 to 100. Times are in 100-ns units. A process spread over several
// processors shows 100.
MetricValue<double> cpuSharePercent(std::uint64_t previousCpuTime, std::uint64_t currentCpuTime,
                                    double elapsedSeconds);

// Bytes transferred since the previous reading; 0 when the count did not grow.
MetricValue<std::uint64_t> transferDelta(std::uint64_t previousBytes, std::uint64_t currentBytes);

}  // namespace vtl::sampling
