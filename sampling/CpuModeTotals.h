#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/CpuModes.h"
#include "core/TelemetryRecords.h"
#include "sampling/CounterTotal.h"
#include "sampling/CpuUtilization.h"

// Processor time by mode as totals that never go back, from the platform's
// cumulative tick counts, whatever length its ticks are.

namespace vtl::sampling {

// One reading, in the order of kCpuModes; nothing for a mode the platform
// does not count.
using CpuModeTicks = std::array<std::optional<std::uint64_t>, kCpuModeCount>;

class CpuModeTotals {
public:
    // Seconds per mode after this reading; a mode without a count is
    // NotSupported.
    CpuModeSeconds advance(const CpuModeTicks& reading, double ticksPerSecond);

private:
    std::array<CounterTotal, kCpuModeCount> totals_;
};

// User, system and idle time summed over the given processors. Kernel time
// includes idle time; system time is what remains of it.
CpuModeTicks modeTicksOf(std::span<const ProcessorTimes> processors);

// Every mode with the same status, for a reading that failed.
CpuModeSeconds cpuModesMissing(MetricStatus why);

}  // namespace vtl::sampling
