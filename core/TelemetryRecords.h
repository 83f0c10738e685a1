#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/MetricValue.h"
#include "core/ProcessControl.h"

// The records the providers return. Plain values; a default-constructed
// record is "not measured": every MetricValue Unavailable, numbers zero,
// strings and lists empty. Strings hold UTF-8.

namespace vtl {

struct CpuCoreMetrics {
    std::uint32_t index = 0;
    MetricValue<double> utilization;
    MetricValue<std::uint64_t> frequencyKHz;
};

// Processor time since boot, all processors together, by what they spent it
// on. Each grows for as long as the program runs (see the providers); a mode
// the platform does not count stays NotSupported.
struct CpuModeSeconds {
    MetricValue<double> user;
    MetricValue<double> nice;
    MetricValue<double> system;
    MetricValue<double> idle;
    MetricValue<double> iowait;
    MetricValue<double> irq;
    MetricValue<double> softirq;
    MetricValue<double> steal;
};

struct CpuMetrics {
    MetricValue<double> utilization;
    MetricValue<std::uint64_t> frequencyKHz;
    std::vector<CpuCoreMetrics> cores;
    // Counts the platform could not give stay missing rather than 0.
    MetricValue<std::uint32_t> logicalProcessors;
    MetricValue<std::uint32_t> packages;
    MetricValue<std::uint32_t> physicalCores;
    MetricValue<std::uint64_t> l3CacheBytes;
    std::string name;
    CpuModeSeconds secondsByMode{};
    // Where a control group limits this program (a container): the cores
    // it may use, and the cores that group used since the previous sample.
    // NotSupported where nothing limits it.
    MetricValue<double> allowedCores;
    MetricValue<double> groupCores;
};

struct MemoryMetrics {
    MetricValue<std::uint64_t> totalBytes;
    MetricValue<std::uint64_t> usedBytes;
    MetricValue<std::uint64_t> availableBytes;
    MetricValue<std::uint64_t> cachedBytes;
    MetricValue<std::uint64_t> committedBytes;
    MetricValue<std::uint64_t> commitLimitBytes;
    MetricValue<std::uint64_t> pagefileUsedBytes;
    MetricValue<std::uint64_t> pagefileTotalBytes;
    MetricValue<double> loadPercent;
    // Where a control group limits this program's memory: the limit and
    // what that group uses. NotSupported where nothing limits it.
    MetricValue<std::uint64_t> limitBytes;
    MetricValue<std::uint64_t> groupUsedBytes;
};

struct GpuAdapterMetrics {
    std::uint64_t luid = 0;  // high part in the upper 32 bits
    std::string name;
    MetricValue<double> utilization;
    MetricValue<std::uint64_t> dedicatedUsedBytes;
    MetricValue<std::uint64_t> dedicatedTotalBytes;
};

struct NpuMetrics {
    MetricValue<double> utilization;
};

struct VolumeMetrics {
    std::string mountPoint;  // "C:\"
    std::string fileSystem;
    MetricValue<std::uint64_t> totalBytes;
    MetricValue<std::uint64_t> usedBytes;
    MetricValue<std::uint64_t> freeBytes;
};

struct DiskMetrics {
    std::string id;  // disk number as the counters name it
    MetricValue<std::uint64_t> readBytesPerSec;
    MetricValue<std::uint64_t> writeBytesPerSec;
    MetricValue<double> busyPercent;
    std::vector<VolumeMetrics> volumes;
    // Bytes moved since boot; they never go back while the program runs.
    MetricValue<std::uint64_t> readBytesTotal{};
    MetricValue<std::uint64_t> writtenBytesTotal{};
};

struct NetworkInterfaceMetrics {
    std::string id;  // interface index in decimal
    std::string name;
    MetricValue<std::uint64_t> rxBytesPerSec;
    MetricValue<std::uint64_t> txBytesPerSec;
    MetricValue<std::uint64_t> linkSpeedMbps;
    bool isUp = false;
    std::vector<std::string> addresses;
    // Bytes moved since the interface came up; they never go back while the
    // program runs.
    MetricValue<std::uint64_t> rxBytesTotal{};
    MetricValue<std::uint64_t> txBytesTotal{};
    // Loopback or a virtual interface (bridge, veth, tun): listed, but its
    // traffic never leaves the machine or crosses a physical interface too,
    // so the machine's totals leave it out.
    bool isVirtual = false;
};

struct PowerMetrics {
    MetricValue<double> batteryPercent;
    MetricValue<std::uint64_t> remainingSeconds;
    // Missing when the system cannot tell, which is not "on battery".
    MetricValue<bool> onAcPower;
};

struct ThermalSensor {
    std::string id;
    std::string name;
    MetricValue<double> celsius;
};

struct ProcessInfo {
    std::uint32_t pid = 0;
    std::uint32_t parentPid = 0;
    std::string name;
    std::string imagePath;
    std::string user;
    MetricValue<std::uint32_t> sessionId;  // the terminal-services session
    // When the process started, in 100-ns ticks of the provider's own clock
    // (since 1970 on Windows, since boot on Linux). With the pid it names one
    // process: a pid handed on to a later process comes with a later time.
    std::int64_t creationTime = 0;
    MetricValue<double> cpuPercent;  // share of one logical processor
    MetricValue<std::uint64_t> workingSetBytes;
    MetricValue<std::uint64_t> ioReadBytes;   // since the previous enumeration
    MetricValue<std::uint64_t> ioWriteBytes;  // since the previous enumeration
    MetricValue<double> gpuPercent;
    MetricValue<std::uint32_t> threadCount;
    bool hasThreads = false;
    // Not known where the system reports no thread states (Wine).
    MetricValue<ProcessSuspension> suspension;
};

struct ServiceInfo {
    std::string name;
    std::string displayName;
    std::string state;
    MetricValue<std::uint32_t> pid;
    std::vector<std::string> dependencies;
    // Whether `dependencies` was read: a list left unread is not "none".
    MetricStatus dependenciesStatus = MetricStatus::Available;
    // What the service's processes use together, where the platform keeps
    // them in a group of their own: processor time since the previous pass
    // as a share of one processor (a service busy on two shows 200),
    // processor seconds since the service started, memory in use and the
    // number of tasks.
    MetricValue<double> cpuPercent;
    MetricValue<double> cpuSeconds;
    MetricValue<std::uint64_t> memoryBytes;
    MetricValue<std::uint64_t> tasks;
};

struct StartupItem {
    std::string id;
    std::string name;
    std::string command;
    std::string location;
    bool enabled = false;
    MetricValue<std::uint64_t> fileSize;
};

struct UserSession {
    std::uint32_t sessionId = 0;
    std::string user;
    std::string state;
    bool isActive = false;
};

}  // namespace vtl
