/*
 * Turns each round of process readings into display records, with processor share and I/O measured
 * against the round before. The counters of the last round are kept by pid together with its time,
 * so calls must not overlap and their times must come from one steadily rising clock. A process
 * seen for the first time only sets its baseline.
 */
#include "linux/portable/ProcessSample.h"

#include <utility>

#include "sampling/ProcessUsage.h"

namespace vtl::lnx {

// The factor turns clock ticks into 100 ns units: at 100 ticks per second, 10,000,000 / 100 =
// 100,000 per tick. A rate of 0 gives a factor of 0 instead of a division by zero.
ProcessSampleStateLinux::ProcessSampleStateLinux(std::uint64_t clockTicksPerSecond, std::uint64_t pageBytes)
    : ticksTo100ns_(clockTicksPerSecond == 0 ? 0 : 10'000'000 / clockTicksPerSecond), pageBytes_(pageBytes) {}

std::vector<ProcessInfo> ProcessSampleStateLinux::measure(const std::vector<ProcessReading>& readings,
                                                          std::int64_t nowNs) {
    const double elapsedSeconds = hasPrevious_ ? static_cast<double>(nowNs - previousTimeNs_) / 1e9 : 0.0;
    // Processes that have exited since the previous call drop out here.
    std::unordered_map<std::uint32_t, PreviousReading> previous = std::exchange(previousByPid_, {});
    previousByPid_.reserve(readings.size());

    std::vector<ProcessInfo> records;
    records.reserve(readings.size());
    for (const ProcessReading& reading : readings) {
        const ProcPidStat& stat = reading.stat;
        ProcessInfo info;
        info.pid = stat.pid;
        info.parentPid = stat.parentPid;
        info.name = processName(stat.comm, reading.imagePath);
        info.imagePath = reading.imagePath;
        info.user = reading.user;
        info.creationTime = creationTime(stat);
        info.threadCount = MetricValue<std::uint32_t>::of(stat.threadCount);
        info.hasThreads = stat.threadCount != 0;
        // Stopped by a signal (SIGSTOP, or the terminal's Ctrl+Z).
        info.suspension = MetricValue<ProcessSuspension>::of(stat.state == 'T' ? ProcessSuspension::Suspended
                                                                                : ProcessSuspension::Running);
        info.workingSetBytes = MetricValue<std::uint64_t>::of(stat.residentPages * pageBytes_);
        info.gpuPercent = MetricValue<double>::missing(MetricStatus::NotSupported);
        // Sessions are the terminal-services kind, which Linux does not have.
        info.sessionId = MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported);

        const auto before = previous.find(stat.pid);
        // The start time must match as well as the pid, because the kernel reuses pids and a new
        // process would otherwise be compared with the counters of a dead one.
        const bool measured = hasPrevious_ && elapsedSeconds > 0.0 && before != previous.end() &&
                              before->second.startTicks == stat.startTicks;
        if (measured) {
            info.cpuPercent = sampling::cpuSharePercent(before->second.cpuTicks * ticksTo100ns_,
                                                        stat.cpuTicks * ticksTo100ns_, elapsedSeconds);
        }
        // An unread counter carries the reason it is missing. One that was read but has no earlier
        // value to compare with leaves the record's default in place.
        if (!reading.io) {
            info.ioReadBytes = MetricValue<std::uint64_t>::missing(reading.ioMissing);
            info.ioWriteBytes = MetricValue<std::uint64_t>::missing(reading.ioMissing);
        } else if (measured && before->second.io) {
            info.ioReadBytes = sampling::transferDelta(before->second.io->readBytes, reading.io->readBytes);
            info.ioWriteBytes = sampling::transferDelta(before->second.io->writeBytes, reading.io->writeBytes);
        }
        // Stored even when nothing was measured, since this is the next round's baseline.
        previousByPid_[stat.pid] = {stat.startTicks, stat.cpuTicks, reading.io};
        records.push_back(std::move(info));
    }
    hasPrevious_ = true;
    previousTimeNs_ = nowNs;
    return records;
}

}  // namespace vtl::lnx
