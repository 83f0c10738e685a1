#pragma once

#include <cstdint>
#include <vector>

#include "core/TelemetryRecords.h"

namespace vtl {

// A complete picture of the machine at one moment. An ordinary value type:
// copying is deep, moving leaves the source empty-handed. Once published it
// is shared as std::shared_ptr<const SystemSnapshot> and never modified.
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
    std::vector<ServiceInfo> services;
    std::vector<StartupItem> startupItems;
    std::vector<UserSession> sessions;
};

}  // namespace vtl
