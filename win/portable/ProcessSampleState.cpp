#include "win/portable/ProcessSampleState.h"

#include <algorithm>
#include <utility>

#include "sampling/ProcessControlRules.h"
#include "sampling/ProcessUsage.h"

namespace vtl::win {

std::vector<ProcessInfo> ProcessSampleState::measure(const std::vector<ProcessSnapshotEntry>& entries,
                                                     std::int64_t nowNs, const SessionUsers& sessionUsers,
                                                     const GpuSumsByPid& gpuSums, ImageNameDecoder decodeName) {
    const double elapsedSeconds =
        hasPrevious_ ? static_cast<double>(nowNs - previousTimeNs_) / 1e9 : 0.0;
    // Processes that have exited since the previous call drop out here.
    std::unordered_map<std::uint32_t, PreviousReading> previous = std::exchange(previousByPid_, {});
    previousByPid_.reserve(entries.size());

    std::vector<ProcessInfo> records;
    records.reserve(std::max<std::size_t>(256, entries.size()));
    for (const ProcessSnapshotEntry& entry : entries) {
        ProcessInfo info;
        info.pid = entry.pid;
        info.parentPid = entry.parentPid;
        info.sessionId = MetricValue<std::uint32_t>::of(entry.sessionId);
        if (!entry.imageName.empty()) info.name = decodeName(entry.imageName);
        if (const auto user = sessionUsers.find(entry.sessionId); user != sessionUsers.end()) info.user = user->second;
        info.threadCount = MetricValue<std::uint32_t>::of(entry.threadCount);
        info.hasThreads = entry.threadCount != 0;
        info.suspension =
            sampling::suspensionFromThreads(entry.threadCount, entry.suspendedThreads, entry.threadStatesReported);
        info.workingSetBytes = MetricValue<std::uint64_t>::of(entry.workingSetBytes);

        const auto before = previous.find(entry.pid);
        // A reused id belongs to a new process (another creation time): it
        // starts afresh instead of being measured against its predecessor.
        const bool measurable = hasPrevious_ && elapsedSeconds > 0.0 && before != previous.end() &&
                                before->second.createTime == entry.createTime;
        if (measurable) {
            const PreviousReading& reading = before->second;
            info.cpuPercent = sampling::cpuSharePercent(reading.userTime + reading.kernelTime,
                                                        entry.userTime + entry.kernelTime, elapsedSeconds);
            info.ioReadBytes = sampling::transferDelta(reading.readTransferBytes, entry.readTransferBytes);
            info.ioWriteBytes = sampling::transferDelta(reading.writeTransferBytes, entry.writeTransferBytes);
        }
        previousByPid_[entry.pid] = {entry.createTime, entry.userTime, entry.kernelTime, entry.readTransferBytes,
                                     entry.writeTransferBytes};

        if (const auto gpu = gpuSums.find(entry.pid); gpu != gpuSums.end()) {
            info.gpuPercent = MetricValue<double>::of(std::clamp(gpu->second, 0.0, 100.0));
        } else {
            info.gpuPercent = MetricValue<double>::missing(MetricStatus::NotSupported);
        }
        records.push_back(std::move(info));
    }
    hasPrevious_ = true;
    previousTimeNs_ = nowNs;
    return records;
}

}  // namespace vtl::win
