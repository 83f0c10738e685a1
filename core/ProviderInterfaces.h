#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ActionResult.h"
#include "core/ConnectionInfo.h"
#include "core/MetricStatus.h"
#include "core/TelemetryRecords.h"

// The only way the core learns about the machine. The collector thread is the
// sole caller of the sampling and enumeration operations, which may keep state
// between calls (previous readings) without a lock. The UI thread calls only
// the actions and queryActions, which keep no provider state. No operation
// throws for a platform failure: it returns statuses, a shorter list or a
// failed ActionResult. Each enumeration also says, through
// lastEnumerationStatus, whether the list it returned last was read
// (Available) or why not, so an empty list is never mistaken for a failed one.

namespace vtl {

class ISystemMetricsProvider {
public:
    virtual CpuMetrics sampleCpu() = 0;
    virtual MemoryMetrics sampleMemory() = 0;
    virtual std::vector<GpuAdapterMetrics> sampleGpus() = 0;
    virtual NpuMetrics sampleNpu() = 0;
    virtual std::vector<DiskMetrics> sampleStorage() = 0;
    virtual std::vector<NetworkInterfaceMetrics> sampleNetwork() = 0;
    virtual PowerMetrics samplePower() = 0;
    virtual std::vector<ThermalSensor> sampleThermals() = 0;
    virtual ~ISystemMetricsProvider() = default;
};

class IProcessProvider {
public:
    virtual std::vector<ProcessInfo> enumerate() = 0;
    // Ends the process `pid` only if it is still the one that started at
    // `creationTime` (the `ProcessInfo` the user chose).
    virtual ActionResult terminate(std::uint32_t pid, std::int64_t creationTime) = 0;
    // Ends it without asking, where terminate asks the process to end and a
    // process may refuse. Where terminate already ends a process outright,
    // killing is the same thing.
    virtual ActionResult kill(std::uint32_t pid, std::int64_t creationTime) { return terminate(pid, creationTime); }
    // Stops every thread of the process (`suspended`), or lets them all run
    // again, which also frees a process that is only partly suspended; the
    // same check of `creationTime` guards it.
    virtual ActionResult setSuspended(std::uint32_t pid, std::int64_t creationTime, bool suspended) = 0;
    // What the detail panel shows and offers for the process; read on the UI
    // thread when the panel opens, so it must stay quick (no waiting).
    virtual ProcessControls readControls(std::uint32_t pid, std::int64_t creationTime) = 0;
    virtual ActionResult setPriority(std::uint32_t pid, std::int64_t creationTime, PriorityClass priority) = 0;
    virtual ActionResult setAffinity(std::uint32_t pid, std::int64_t creationTime, const ProcessorSet& allowed) = 0;
    virtual MetricStatus lastEnumerationStatus() const = 0;
    // Whether the list returned last, when it was read, holds every process
    // (Available) or why some are missing: PermissionDenied where the system
    // shows this program only some users' processes.
    virtual MetricStatus lastEnumerationCompleteness() const { return MetricStatus::Available; }
    virtual ~IProcessProvider() = default;
};

class IServiceProvider {
public:
    virtual std::vector<ServiceInfo> enumerate() = 0;
    virtual ServiceActionSet queryActions(const std::string& serviceName) = 0;
    // operation is "start", "stop" or "restart"; anything else fails with
    // "Unknown operation".
    virtual ActionResult control(const std::string& serviceName, const char* operation) = 0;
    virtual MetricStatus lastEnumerationStatus() const = 0;
    virtual ~IServiceProvider() = default;
};

class IStartupProvider {
public:
    virtual std::vector<StartupItem> enumerate() = 0;
    virtual ActionResult setEnabled(const std::string& itemId, bool enable) = 0;
    virtual MetricStatus lastEnumerationStatus() const = 0;
    virtual ~IStartupProvider() = default;
};

class IUserProvider {
public:
    virtual std::vector<UserSession> enumerateSessions() = 0;
    virtual MetricStatus lastEnumerationStatus() const = 0;
    virtual ~IUserProvider() = default;
};

// The TCP and UDP sockets of the machine, IPv4 and IPv6, each with its owner
// where this user may know it.
class IConnectionProvider {
public:
    virtual std::vector<ConnectionInfo> enumerate() = 0;
    virtual MetricStatus lastEnumerationStatus() const = 0;
    // The processes whose sockets the list read last could not attribute
    // because this user may not look into them, by pid ascending.
    virtual std::vector<std::uint32_t> lastHiddenOwners() const { return {}; }
    // Each process's TCP rates between the last two lists.
    virtual TcpTrafficSample lastTcpTraffic() const { return {}; }
    virtual ~IConnectionProvider() = default;
};

}  // namespace vtl
