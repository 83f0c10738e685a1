#include "sampling/ProcessUsage.h"

#include <algorithm>

namespace vtl::sampling {

MetricValue<double> cpuSharePercent(std::uint64_t previousCpuTime, std::uint64_t currentCpuTime,
                                    double elapsedSeconds) {
    const double divisor = elapsedSeconds * 10'000'000.0;
    if (!(divisor > 0.0)) return MetricValue<double>::missing(MetricStatus::Unavailable);
    // A total below the previous one would wrap as an unsigned difference and
    // read as a fully busy processor; it means no measurable use.
    const std::uint64_t delta = currentCpuTime > previousCpuTime ? currentCpuTime - previousCpuTime : 0;
    const double percent = static_cast<double>(delta) * 100.0 / divisor;
    return MetricValue<double>::of(std::clamp(percent, 0.0, 100.0));
}

MetricValue<std::uint64_t> transferDelta(std::uint64_t previousBytes, std::uint64_t currentBytes) {
    return MetricValue<std::uint64_t>::of(currentBytes > previousBytes ? currentBytes - previousBytes : 0);
}

}  // namespace vtl::sampling
