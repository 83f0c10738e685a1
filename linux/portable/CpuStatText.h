#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sampling/CpuModeTotals.h"
#include "sampling/CpuUtilization.h"

// Processor busy shares from two readings of /proc/stat. The kernel counts
// each processor's time in clock ticks per state; busy is user + nice +
// system + irq + softirq + steal, idle is idle + iowait (guest time is
// already inside user and nice). The arithmetic and statuses are the same as
// for the Windows processor times.

namespace vtl::lnx {

struct CpuTicks {
    std::uint32_t number = 0;  // the N of "cpuN"; unused for the total
    std::uint64_t busyTicks = 0;
    std::uint64_t idleTicks = 0;
    // The first eight columns as they stand: user nice system idle iowait
    // irq softirq steal, the order of the processor time modes.
    std::array<std::uint64_t, kCpuModeCount> modeTicks{};

    bool operator==(const CpuTicks&) const = default;
};

struct ProcStatCpus {
    std::optional<CpuTicks> total;  // the "cpu" line
    std::vector<CpuTicks> cpus;     // the "cpuN" lines in file order (online processors only)
};

ProcStatCpus parseProcStatCpus(std::string_view procStat);

// A line's columns as a reading of every processor time mode.
sampling::CpuModeTicks modeTicksOf(const CpuTicks& ticks);

// Total and per-processor busy shares between two readings; `previous` is
// empty before the first. Per-processor shares are compared only when both
// readings list the same processors (a processor going on- or offline shifts
// the lines), and each core's index is its processor number. A total whose
// counts went backwards (a processor went offline) is Stale.
sampling::CpuUtilization utilizationFromStat(const ProcStatCpus& previous, const ProcStatCpus& current);

}  // namespace vtl::lnx
