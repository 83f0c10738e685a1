/*
 * Turns the raw figures of the system's memory queries into the record's metric values by
 * subtraction and multiplication alone. The two functions share no state, so the status and the
 * cache can be read separately.
 */
#include "win/portable/MemoryFigures.h"

namespace vtl::win {

MemoryMetrics memoryFromStatus(const MemoryStatusFigures& status) {
    using Bytes = MetricValue<std::uint64_t>;
    MemoryMetrics metrics;
    metrics.totalBytes = Bytes::of(status.totalPhysicalBytes);
    // Unsigned subtraction: it relies on the available figure not exceeding the total.
    metrics.usedBytes = Bytes::of(status.totalPhysicalBytes - status.availablePhysicalBytes);
    metrics.availableBytes = Bytes::of(status.availablePhysicalBytes);
    // A limit of 24 GiB with 10 GiB still available gives 14 GiB committed.
    metrics.committedBytes = Bytes::of(status.totalPageFileBytes - status.availablePageFileBytes);
    metrics.commitLimitBytes = Bytes::of(status.totalPageFileBytes);
    metrics.loadPercent = MetricValue<double>::of(static_cast<double>(status.memoryLoadPercent));
    metrics.limitBytes = Bytes::missing(MetricStatus::NotSupported);
    metrics.groupUsedBytes = Bytes::missing(MetricStatus::NotSupported);
    return metrics;
}

MetricValue<std::uint64_t> cacheBytesFrom(bool performanceRead, std::uint64_t systemCachePages,
                                          std::uint64_t pageSizeBytes) {
    // With a 4096-byte page, 1000 pages become 4,096,000 bytes.
    if (!performanceRead || pageSizeBytes == 0) return MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    return MetricValue<std::uint64_t>::of(systemCachePages * pageSizeBytes);
}

}  // namespace vtl::win
