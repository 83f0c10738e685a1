#pragma once

#include <string>

#include "core/TelemetryRecords.h"

// How a control-group limit reads, on the System page and in the console
// report alike.

namespace vtl {

// Whether the record carries a limit worth a line: one that applies, or one
// that could not be read (not where nothing limits the program).
bool limitShown(MetricStatus status);

// "1.4 of 2 cores allowed"; "-- of 1.5 cores allowed" before the group's
// use is measured. Cores with at most two decimals, no trailing zeros.
std::string cpuLimitText(const CpuMetrics& cpu);

// "<used> of <limit> allowed", the amounts as `bytes` writes them.
template <typename Bytes>
std::string memoryLimitText(const MemoryMetrics& memory, Bytes bytes) {
    const std::string used = memory.groupUsedBytes.available() ? bytes(memory.groupUsedBytes.value) : "--";
    return used + " of " + bytes(memory.limitBytes.value) + " allowed";
}

}  // namespace vtl
