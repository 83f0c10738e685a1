#pragma once

#include <cstdint>

#include "core/TelemetryRecords.h"

// Packages, physical cores and the largest level-3 cache, however the
// platform counts them.

namespace vtl::sampling {

struct CpuTopology {
    std::uint32_t packages = 0;
    std::uint32_t physicalCores = 0;
    MetricValue<std::uint64_t> l3CacheBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
};

// Copies the topology into the record; a machine always has one package
// even when none was counted.
void applyTopology(CpuMetrics& metrics, const CpuTopology& topology);

}  // namespace vtl::sampling
