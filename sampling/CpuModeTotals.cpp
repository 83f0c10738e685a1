/*
 * Turns processor ticks into running seconds per mode. modeTicksOf sums the processors into one
 * reading and advance feeds it to one CounterTotal per mode; cpuModesMissing fills in for a failed
 * reading and leaves those totals untouched.
 */
#include "sampling/CpuModeTotals.h"

namespace vtl::sampling {

CpuModeSeconds CpuModeTotals::advance(const CpuModeTicks& reading, double ticksPerSecond) {
    CpuModeSeconds seconds;
    for (std::size_t i = 0; i < kCpuModeCount; ++i) {
        MetricValue<double>& mode = seconds.*kCpuModes[i].seconds;
        if (!reading[i]) {
            mode = MetricValue<double>::missing(MetricStatus::NotSupported);
            continue;
        }
        // The whole total is divided on each call, so ticksPerSecond must be nonzero and stay the
        // same.
        mode = MetricValue<double>::of(static_cast<double>(totals_[i].advance(*reading[i])) / ticksPerSecond);
    }
    return seconds;
}

CpuModeTicks modeTicksOf(std::span<const ProcessorTimes> processors) {
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    for (const ProcessorTimes& times : processors) {
        user += times.userTicks;
        // The difference is unsigned: kernel 90 with idle 100 would wrap, so it adds 0.
        system += times.kernelTicks > times.idleTicks ? times.kernelTicks - times.idleTicks : 0;
        idle += times.idleTicks;
    }
    CpuModeTicks ticks;
    ticks[cpuModeIndex("user")] = user;
    ticks[cpuModeIndex("system")] = system;
    ticks[cpuModeIndex("idle")] = idle;
    return ticks;
}

CpuModeSeconds cpuModesMissing(MetricStatus why) {
    CpuModeSeconds seconds;
    for (const CpuModeField& mode : kCpuModes) seconds.*mode.seconds = MetricValue<double>::missing(why);
    return seconds;
}

}  // namespace vtl::sampling
