/*
 * Builds a default memory record and marks only its total as ProviderError.
 */
#include "sampling/MemoryUnreadable.h"

namespace vtl::sampling {

MemoryMetrics memoryUnreadable() {
    MemoryMetrics metrics;
    metrics.totalBytes = MetricValue<std::uint64_t>::missing(MetricStatus::ProviderError);
    return metrics;
}

}  // namespace vtl::sampling
