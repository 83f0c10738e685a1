// libFuzzer target for the logical-processor information walker: any length,
// any relationship codes and cache levels. The counts never exceed the
// entries, and a count of none is missing in the record, never 0.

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
    require(metrics.packages.available() == (metrics.packages.value >= 1), "a package count is 1 or more, or missing");
    require(metrics.physicalCores.available() == (metrics.physicalCores.value >= 1),
            "a core count is 1 or more, or missing");
    return 0;
}
