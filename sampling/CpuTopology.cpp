/*
 * Fills the processor record from a topology, turning a zero count into NotSupported.
 */
#include "sampling/CpuTopology.h"

namespace vtl::sampling {
namespace {

MetricValue<std::uint32_t> counted(std::uint32_t count) {
    return count == 0 ? MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported)
                      : MetricValue<std::uint32_t>::of(count);
}

}  // namespace

void applyTopology(CpuMetrics& metrics, const CpuTopology& topology) {
    metrics.packages = counted(topology.packages);
    metrics.physicalCores = counted(topology.physicalCores);
    // Copied without a zero check, because this value already carries its own status.
    metrics.l3CacheBytes = topology.l3CacheBytes;
}

}  // namespace vtl::sampling
