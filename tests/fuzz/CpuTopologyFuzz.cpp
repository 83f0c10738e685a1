// libFuzzer target for the logical-processor information walker: any length,
// any relationship codes and cache levels. The counts never exceed the
// entries, and the record always names at least one package.

#include <vector>

#include "tests/fuzz/FuzzCheck.h"
#include "sampling/CpuTopology.h"
#include "win/portable/LogicalProcessorEntries.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> entries(data, data + size);
    const vtl::sampling::CpuTopology topology = vtl::win::topologyFromEntries(entries);
    const std::size_t whole = size / vtl::win::kLogicalProcessorEntryBytes;
    require(topology.packages + topology.physicalCores <= whole, "no more packages and cores than entries");
    vtl::CpuMetrics metrics;
    vtl::sampling::applyTopology(metrics, topology);
    require(metrics.packages >= 1, "at least one package");
    return 0;
}
