#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"

// Providers that return what a test sets and record every call, in order,
// into one shared list, so a test can check which operations ran and when.

namespace vtl::test {

using CallLog = std::vector<std::string>;

class FakeSystemMetricsProvider : public ISystemMetricsProvider {
public:
    explicit FakeSystemMetricsProvider(CallLog& calls) : calls_(calls) {}

    CpuMetrics sampleCpu() override;
    MemoryMetrics sampleMemory() override;
    std::vector<GpuAdapterMetrics> sampleGpus() override;
    NpuMetrics sampleNpu() override;
    std::vector<DiskMetrics> sampleStorage() override;
    std::vector<NetworkInterfaceMetrics> sampleNetwork() override;
    PowerMetrics samplePower() override;
    std::vector<ThermalSensor> sampleThermals() override;

    CpuMetrics cpu;
    MemoryMetrics memory;
    std::vector<GpuAdapterMetrics> gpus;
    std::vector<DiskMetrics> storage;
    std::vector<NetworkInterfaceMetrics> network;
    PowerMetrics power;
    std::vector<ThermalSensor> thermals;
    // Runs inside sampleCpu, e.g. to advance a fake clock.
    std::function<void()> duringCpu;

private:
    CallLog& calls_;
};

class FakeProcessProvider : public IProcessProvider {
public:
    explicit FakeProcessProvider(CallLog& calls) : calls_(calls) {}
    std::vector<ProcessInfo> enumerate() override;
    // Ends a process of `processes` (the fake's process table) only when its
    // creation time matches, as the real providers do.
    ActionResult terminate(std::uint32_t pid, std::int64_t creationTime) override;
    ActionResult kill(std::uint32_t pid, std::int64_t creationTime) override;
    // The controls act on `processes` the same way: a process that is gone or
    // denied is left as it was; suspend and resume change its suspension.
    ActionResult setSuspended(std::uint32_t pid, std::int64_t creationTime, bool suspended) override;
    ProcessControls readControls(std::uint32_t pid, std::int64_t creationTime) override;
    ActionResult setPriority(std::uint32_t pid, std::int64_t creationTime, PriorityClass priority) override;
    ActionResult setAffinity(std::uint32_t pid, std::int64_t creationTime, const ProcessorSet& allowed) override;
    MetricStatus lastEnumerationStatus() const override { return status; }
    MetricStatus lastEnumerationCompleteness() const override { return completeness; }
    std::vector<ProcessInfo> processes;
    MetricStatus status = MetricStatus::Available;        // what the enumeration reports
    MetricStatus completeness = MetricStatus::Available;  // and whether it saw every process
    // Processes of another user: terminate is refused as the system refuses it.
    std::vector<std::uint32_t> deniedPids;
    // Processes that ignore terminate, as a shell ignores SIGTERM: only kill ends them.
    std::vector<std::uint32_t> ignoresTerminate;
    // What readControls answers for every process.
    ProcessControls controls;

private:
    ActionResult end(const char* call, std::uint32_t pid, std::int64_t creationTime);
    // The running process `pid` started at `creationTime`, or null.
    ProcessInfo* find(std::uint32_t pid, std::int64_t creationTime);
    // Logs the call; the result of a process that is gone or denied, or
    // nullopt when the call may go ahead.
    std::optional<ActionResult> refusal(const std::string& call, std::uint32_t pid, std::int64_t creationTime,
                                        const char* doing);

    CallLog& calls_;
};

class FakeServiceProvider : public IServiceProvider {
public:
    explicit FakeServiceProvider(CallLog& calls) : calls_(calls) {}
    std::vector<ServiceInfo> enumerate() override;
    ServiceActionSet queryActions(const std::string& serviceName) override;
    ActionResult control(const std::string& serviceName, const char* operation) override;
    MetricStatus lastEnumerationStatus() const override { return status; }
    std::vector<ServiceInfo> services;
    MetricStatus status = MetricStatus::Available;
    ServiceActionSet actions;  // what queryActions offers
    ActionResult controlResult;
    // Runs inside control before the call is logged, e.g. to hold a stop
    // until the test lets it finish.
    std::function<void()> duringControl;

private:
    CallLog& calls_;
};

class FakeStartupProvider : public IStartupProvider {
public:
    explicit FakeStartupProvider(CallLog& calls) : calls_(calls) {}
    std::vector<StartupItem> enumerate() override;
    ActionResult setEnabled(const std::string& itemId, bool enable) override;
    MetricStatus lastEnumerationStatus() const override { return status; }
    std::vector<StartupItem> items;
    MetricStatus status = MetricStatus::Available;
    ActionResult setEnabledResult;

private:
    CallLog& calls_;
};

class FakeUserProvider : public IUserProvider {
public:
    explicit FakeUserProvider(CallLog& calls) : calls_(calls) {}
    std::vector<UserSession> enumerateSessions() override;
    MetricStatus lastEnumerationStatus() const override { return status; }
    std::vector<UserSession> sessions;
    MetricStatus status = MetricStatus::Available;

private:
    CallLog& calls_;
};

// All five, sharing one call log.
struct FakeProviderSet {
    CallLog calls;
    FakeSystemMetricsProvider metrics{calls};
    FakeProcessProvider processes{calls};
    FakeServiceProvider services{calls};
    FakeStartupProvider startup{calls};
    FakeUserProvider users{calls};
};

}  // namespace vtl::test
