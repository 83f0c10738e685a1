#include "sampling/CpuUtilization.h"

#include <algorithm>
#include <optional>

namespace vtl::sampling {
namespace {

// Differences wrap on purpose: a counter that went backwards gives a huge
// difference, and the clamp below keeps the result a percentage.
ProcessorTimes difference(const ProcessorTimes& earlier, const ProcessorTimes& later) {
    return {later.idleTicks - earlier.idleTicks, later.kernelTicks - earlier.kernelTicks,
            later.userTicks - earlier.userTicks};
}

// Nothing when no time passed (a zero base).
std::optional<double> busyPercent(const ProcessorTimes& delta) {
    const std::uint64_t base = delta.kernelTicks + delta.userTicks;
    if (base == 0) return std::nullopt;
    const double percent =
        (static_cast<double>(base) - static_cast<double>(delta.idleTicks)) * 100.0 / static_cast<double>(base);
    return std::clamp(percent, 0.0, 100.0);
}

}  // namespace

CpuUtilization utilizationBetween(std::span<const ProcessorTimes> previous,
                                  std::span<const ProcessorTimes> current, std::uint32_t logicalProcessors) {
    const std::size_t count = std::min<std::size_t>(logicalProcessors, current.size());
    CpuUtilization result;
    result.cores.resize(count);
    ProcessorTimes sum;
    bool anyCompared = false;
    for (std::size_t i = 0; i < count; ++i) {
        CpuCoreMetrics& core = result.cores[i];
        core.index = static_cast<std::uint32_t>(i);
        core.frequencyKHz = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
        // A processor without an earlier reading (none at all, or one that
        // appeared since) has nothing to compare with.
        if (i >= previous.size()) continue;
        const ProcessorTimes delta = difference(previous[i], current[i]);
        const std::optional<double> busy = busyPercent(delta);
        core.utilization = busy ? MetricValue<double>::of(*busy) : MetricValue<double>::missing(MetricStatus::Stale);
        sum.idleTicks += delta.idleTicks;
        sum.kernelTicks += delta.kernelTicks;
        sum.userTicks += delta.userTicks;
        anyCompared = true;
    }
    if (anyCompared) {
        if (const std::optional<double> busy = busyPercent(sum)) result.total = MetricValue<double>::of(*busy);
    }
    return result;
}

MetricValue<double> systemUtilizationBetween(const ProcessorTimes& previous, const ProcessorTimes& current) {
    const std::optional<double> busy = busyPercent(difference(previous, current));
    return busy ? MetricValue<double>::of(*busy) : MetricValue<double>{};
}

}  // namespace vtl::sampling
