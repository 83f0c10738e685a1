#pragma once

#include <cstdint>

#include "core/TelemetryRecords.h"

// The memory record from the figures of the system's memory status block and
// performance information, as plain numbers.

namespace vtl::win {

// In the status block the page-file figures are the commit limit and the
// commit still available.
struct MemoryStatusFigures {
    std::uint32_t memoryLoadPercent = 0;
    std::uint64_t totalPhysicalBytes = 0;
    std::uint64_t availablePhysicalBytes = 0;
    std::uint64_t totalPageFileBytes = 0;
    std::uint64_t availablePageFileBytes = 0;
};

// Totals, used, available, commit and load Available; cache and page files
// left Unavailable for the caller to fill.
MemoryMetrics memoryFromStatus(const MemoryStatusFigures& status);

// The system file cache in bytes; NotSupported when the performance
// information could not be read or reports a page size of 0.
MetricValue<std::uint64_t> cacheBytesFrom(bool performanceRead, std::uint64_t systemCachePages,
                                          std::uint64_t pageSizeBytes);

}  // namespace vtl::win
