// libFuzzer target for /proc/stat. The input is read as two samples (split at
// the first NUL byte); the utilisation computed between them must stay within
// 0..100 for the total and every processor, whatever the counters did.

#include <cmath>

#include "linux/portable/CpuStatText.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

namespace {

void requirePercent(const vtl::MetricValue<double>& value) {
    if (!value.available()) return;
    require(std::isfinite(value.value) && value.value >= 0.0 && value.value <= 100.0, "a utilisation in 0..100");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = vtl::fuzz::partsAtNul(vtl::fuzz::textOf(data, size));
    const auto before = vtl::lnx::parseProcStatCpus(parts[0]);
    const auto after = vtl::lnx::parseProcStatCpus(parts.size() > 1 ? parts[1] : parts[0]);
    const auto utilization = vtl::lnx::utilizationFromStat(before, after);
    requirePercent(utilization.total);
    for (const auto& core : utilization.cores) requirePercent(core.utilization);
    return 0;
}
