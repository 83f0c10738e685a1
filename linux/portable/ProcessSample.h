#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TelemetryRecords.h"
#include "linux/portable/ProcPidText.h"

// The process provider's memory of the previous enumeration and the figures
// measured against it, over what procfs gave for each process. A process is
// known again by its id and start time, so a reused id starts afresh. Used
// only by the enumerating (collector) thread.

namespace vtl::lnx {

struct ProcessReading {
    ProcPidStat stat;
    std::string user;
    std::string imagePath;
    std::optional<IoCounters> io;
    // Why `io` is missing: PermissionDenied for another user's process.
    MetricStatus ioMissing = MetricStatus::Unavailable;
};

class ProcessSampleStateLinux {
public:
    ProcessSampleStateLinux(std::uint64_t clockTicksPerSecond, std::uint64_t pageBytes);

    // One record per reading, in reading order; CPU share of one processor
    // and I/O bytes since the previous call, which this call then replaces.
    // There is no per-process GPU attribution: gpuPercent is NotSupported.
    std::vector<ProcessInfo> measure(const std::vector<ProcessReading>& readings, std::int64_t nowNs);

    // The record's creation time: the start after boot in 100-ns ticks. Reads
    // only what the constructor set, so any thread may call it.
    std::int64_t creationTime(const ProcPidStat& stat) const {
        return static_cast<std::int64_t>(stat.startTicks * ticksTo100ns_);
    }

private:
    struct PreviousReading {
        std::uint64_t startTicks = 0;
        std::uint64_t cpuTicks = 0;
        std::optional<IoCounters> io;
    };

    std::uint64_t ticksTo100ns_;
    std::uint64_t pageBytes_;
    bool hasPrevious_ = false;
    std::int64_t previousTimeNs_ = 0;
    std::unordered_map<std::uint32_t, PreviousReading> previousByPid_;
};

}  // namespace vtl::lnx
