#pragma once

#include <cstdint>

#include "core/TelemetryRecords.h"

// Packages, physical cores and the largest level-3 cache, however the
// platform counts them.

namespace vtl::sampling {

struct CpuTopology {
    std::uint32_t packages = 0;  // 0: none counted
    std::uint32_t physicalCores = 0;
    MetricValue<std::uint64_t> l3CacheBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
};

// Copies the topology into the record. A count of none means the platform
// did not say (every machine has a package and a core), so it stays
// NotSupported instead of reading as a machine without processors.
void applyTopology(CpuMetrics& metrics, const CpuTopology& topology);

}  // namespace vtl::sampling
