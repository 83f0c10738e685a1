#include "sampling/CpuTopology.h"

namespace vtl::sampling {

void applyTopology(CpuMetrics& metrics, const CpuTopology& topology) {
    metrics.packages = topology.packages == 0 ? 1 : topology.packages;
    metrics.physicalCores = topology.physicalCores;
    metrics.l3CacheBytes = topology.l3CacheBytes;
}

}  // namespace vtl::sampling
