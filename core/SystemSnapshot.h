#pragma once

#include <cstdint>
#include <vector>

#include "core/ConnectionInfo.h"
#include "core/MetricStatus.h"
#include "core/TelemetryRecords.h"

namespace vtl {

// A complete picture of the machine at one moment. An ordinary value type:
// copying is deep, moving leaves the source empty-handed. Once published it
// is shared as std::shared_ptr<const SystemSnapshot> and never modified.
// Each inventory carries a status beside its list, so a list that could not
// be read never passes for an empty one: Available when the list was read,
// Stale while a list read earlier is kept through a one-off failure, the
// reason otherwise (the list is then empty). A process list that was read
// may still lack processes the system hid; its completeness says so.
struct SystemSnapshot {
    std::uint64_t sequence = 0;  // 0 until published
    std::int64_t wallTime = 0;    // 100 ns ticks since 1970-01-01 UTC
    std::int64_t steadyTime = 0;  // monotonic nanoseconds
    CpuMetrics cpu;
    MemoryMetrics memory;
    std::vector<GpuAdapterMetrics> gpus;
    NpuMetrics npu;
    std::vector<DiskMetrics> storage;
    std::vector<NetworkInterfaceMetrics> network;
    PowerMetrics power;
    std::vector<ThermalSensor> thermals;
    std::vector<ProcessInfo> processes;
    MetricStatus processesStatus = MetricStatus::Unavailable;
    MetricStatus processesCompleteness = MetricStatus::Available;  // of the list read last
    std::vector<ServiceInfo> services;
    MetricStatus servicesStatus = MetricStatus::Unavailable;
    std::vector<StartupItem> startupItems;
    MetricStatus startupItemsStatus = MetricStatus::Unavailable;
    std::vector<UserSession> sessions;
    MetricStatus sessionsStatus = MetricStatus::Unavailable;
    std::vector<ConnectionInfo> connections;
    MetricStatus connectionsStatus = MetricStatus::Unavailable;
    // Processes whose sockets this user may not see (another user's), by
    // pid ascending, as of the socket list read last.
    std::vector<std::uint32_t> connectionsHiddenPids;
    TcpTrafficSample tcpTraffic;  // of the socket list read last
};

}  // namespace vtl
