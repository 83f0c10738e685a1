// libFuzzer target for /proc/meminfo and /proc/swaps (the input split at the
// first NUL byte). Whatever the kernel or a container runtime writes there,
// the memory in use never exceeds the total and the load stays in 0..100.

#include <cmath>

#include "linux/portable/MemInfoText.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

namespace {

void requireWithin(const vtl::MetricValue<std::uint64_t>& part, const vtl::MetricValue<std::uint64_t>& whole,
                   const char* property) {
    if (part.available() && whole.available()) require(part.value <= whole.value, property);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = vtl::fuzz::partsAtNul(vtl::fuzz::textOf(data, size));
    const vtl::MemoryMetrics memory = vtl::lnx::memoryFromMeminfo(parts[0], parts.size() > 1 ? parts[1] : "");
    requireWithin(memory.usedBytes, memory.totalBytes, "memory in use within the total");
    requireWithin(memory.availableBytes, memory.totalBytes, "available memory within the total");
    requireWithin(memory.pagefileUsedBytes, memory.pagefileTotalBytes, "swap in use within the swap total");
    if (memory.loadPercent.available()) {
        const double load = memory.loadPercent.value;
        require(std::isfinite(load) && load >= 0.0 && load <= 100.0, "a memory load in 0..100");
    }
    return 0;
}
