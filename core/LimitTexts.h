#pragma once

#include <string>
#include <vector>

#include "core/TelemetryRecords.h"

// How a control-group limit reads, on the System page and in the console
// report alike.

namespace vtl {

// Whether the record carries a limit worth a line: one that applies, or one
// that could not be read (not where nothing limits the program).
bool limitShown(MetricStatus status);

// "CPU 1.4 of 2 cores allowed"; "CPU -- of 1.5 cores allowed" before the
// group's use is measured. Cores with at most two decimals, no trailing zeros.
std::string cpuLimitText(const CpuMetrics& cpu);

// "Memory <used> of <limit> allowed", the amounts as `bytes` writes them.
template <typename Bytes>
std::string memoryLimitText(const MemoryMetrics& memory, Bytes bytes) {
    const std::string used = memory.groupUsedBytes.available() ? bytes(memory.groupUsedBytes.value) : "--";
    return "Memory " + used + " of " + bytes(memory.limitBytes.value) + " allowed";
}

// The lines of a LIMITS section: each limit that applies, or why it could
// not be read ("CPU limit: Permission denied"); none where nothing limits
// the program. `bytes` writes the memory amounts.
template <typename Bytes>
std::vector<std::string> limitLines(const CpuMetrics& cpu, const MemoryMetrics& memory, Bytes bytes) {
    std::vector<std::string> lines;
    if (cpu.allowedCores.available()) {
        lines.push_back(cpuLimitText(cpu));
    } else if (limitShown(cpu.allowedCores.status)) {
        lines.push_back(std::string("CPU limit: ") + metricStatusName(cpu.allowedCores.status));
    }
    if (memory.limitBytes.available()) {
        lines.push_back(memoryLimitText(memory, bytes));
    } else if (limitShown(memory.limitBytes.status)) {
        lines.push_back(std::string("Memory limit: ") + metricStatusName(memory.limitBytes.status));
    }
    return lines;
}

}  // namespace vtl
