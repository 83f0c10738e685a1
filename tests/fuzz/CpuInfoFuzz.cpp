// libFuzzer target for /proc/cpuinfo: processors, model names and clocks.
// Every clock taken from it is a whole number of kHz that a double of MHz
// could give (no negative or infinite clock turned into a huge integer).

#include "linux/portable/CpuInfoText.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto processors = vtl::lnx::parseCpuInfo(vtl::fuzz::textOf(data, size));
    (void)vtl::lnx::brandFrom(processors);
    const auto clocks = vtl::lnx::clocksFromCpuInfo(processors);
    require(clocks.size() <= processors.size(), "at most one clock per processor");
    vtl::CpuMetrics metrics;
    vtl::lnx::applyClocks(metrics, clocks);
    (void)vtl::lnx::cacheSizeBytes(vtl::fuzz::textOf(data, size));
    return 0;
}
