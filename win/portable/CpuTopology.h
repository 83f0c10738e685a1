#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/TelemetryRecords.h"

// Packages, physical cores and the largest level-3 cache, counted from the
// logical-processor information entries the system returns once per process.

namespace vtl::win {

struct CpuTopology {
    std::uint32_t packages = 0;
    std::uint32_t physicalCores = 0;
    MetricValue<std::uint64_t> l3CacheBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
};

// Entry layout: relationship code (32-bit) at offset 8 (0 core, 2 cache,
// 3 package); for a cache, its level (one byte) at 16 and size at 20.
inline constexpr std::size_t kLogicalProcessorEntryBytes = 32;

// Walks the whole entries; a trailing partial entry is ignored.
CpuTopology topologyFromEntries(std::span<const std::uint8_t> entries);

// Copies the topology into the record; a machine always has one package
// even when none was counted.
void applyTopology(CpuMetrics& metrics, const CpuTopology& topology);

}  // namespace vtl::win
