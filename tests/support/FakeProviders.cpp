/*
 * Stands in for the system: the calls add a line to a log shared by the fakes and answer mostly
 * from public fields the test has filled. Lists and metrics are returned by value, so later edits
 * to the fields do not reach them. Ending, suspending and changing a process first look for its
 * pid and creation time in the process table, then consult the list of denied pids.
 */
#include "tests/support/FakeProviders.h"

#include <algorithm>
#include <string_view>

namespace vtl::test {

CpuMetrics FakeSystemMetricsProvider::sampleCpu() {
    calls_.push_back("sampleCpu");
    // Runs before the copy is made, so what the hook changes in `cpu` is already in this sample.
    if (duringCpu) duringCpu();
    return cpu;
}

MemoryMetrics FakeSystemMetricsProvider::sampleMemory() {
    calls_.push_back("sampleMemory");
    return memory;
}

std::vector<GpuAdapterMetrics> FakeSystemMetricsProvider::sampleGpus() {
    calls_.push_back("sampleGpus");
    return gpus;
}

NpuMetrics FakeSystemMetricsProvider::sampleNpu() {
    calls_.push_back("sampleNpu");
    return {};
}

std::vector<DiskMetrics> FakeSystemMetricsProvider::sampleStorage() {
    calls_.push_back("sampleStorage");
    return storage;
}

std::vector<NetworkInterfaceMetrics> FakeSystemMetricsProvider::sampleNetwork() {
    calls_.push_back("sampleNetwork");
    return network;
}

PowerMetrics FakeSystemMetricsProvider::samplePower() {
    calls_.push_back("samplePower");
    return power;
}

std::vector<ThermalSensor> FakeSystemMetricsProvider::sampleThermals() {
    calls_.push_back("sampleThermals");
    return thermals;
}

std::vector<ProcessInfo> FakeProcessProvider::enumerate() {
    calls_.push_back("processes.enumerate");
    return processes;
}

// Shared by terminate and kill, told apart by `call`, which also names the log entry, as in
// "processes.kill 42". Logging comes before the checks, so a refused call shows up too. The checks
// go from gone to denied to ignoring, and the first that applies decides. Success does not remove
// the entry from `processes`; a later enumerate still lists it.
ActionResult FakeProcessProvider::end(const char* call, std::uint32_t pid, std::int64_t creationTime) {
    calls_.push_back(std::string("processes.") + call + " " + std::to_string(pid));
    // Systems reuse pids, so the same pid with another creation time counts as gone.
    const bool running = std::any_of(processes.begin(), processes.end(), [&](const ProcessInfo& process) {
        return process.pid == pid && process.creationTime == creationTime;
    });
    if (!running) return processNoLongerRunning(pid);
    if (std::find(deniedPids.begin(), deniedPids.end(), pid) != deniedPids.end()) {
        return {false, true, "Access denied: terminating this process requires elevation"};
    }
    // The string_view compares characters; two plain char pointers would compare addresses.
    const bool killing = std::string_view(call) == "kill";
    if (!killing && std::find(ignoresTerminate.begin(), ignoresTerminate.end(), pid) != ignoresTerminate.end()) {
        return {false, false, "Process " + std::to_string(pid) + " is still running: it did not end when asked", false,
                true};
    }
    return {true, false, "Process " + std::to_string(pid) + (killing ? " killed" : " terminated")};
}

ActionResult FakeProcessProvider::terminate(std::uint32_t pid, std::int64_t creationTime) {
    return end("terminate", pid, creationTime);
}

ActionResult FakeProcessProvider::kill(std::uint32_t pid, std::int64_t creationTime) {
    return end("kill", pid, creationTime);
}

// Points into `processes`, so the result is good only until that vector changes.
ProcessInfo* FakeProcessProvider::find(std::uint32_t pid, std::int64_t creationTime) {
    const auto found = std::find_if(processes.begin(), processes.end(), [&](const ProcessInfo& process) {
        return process.pid == pid && process.creationTime == creationTime;
    });
    return found == processes.end() ? nullptr : &*found;
}

// The common first half of the setters: logs the call, then tests for a gone process before a
// denied one. `doing` completes the message, as in "Access denied: suspending this process
// requires elevation". A nullopt also tells the caller that the process is in the table.
std::optional<ActionResult> FakeProcessProvider::refusal(const std::string& call, std::uint32_t pid,
                                                         std::int64_t creationTime, const char* doing) {
    calls_.push_back("processes." + call);
    if (find(pid, creationTime) == nullptr) return processNoLongerRunning(pid, "changed");
    if (std::find(deniedPids.begin(), deniedPids.end(), pid) != deniedPids.end()) {
        return ActionResult{false, true, std::string("Access denied: ") + doing + " this process requires elevation"};
    }
    return std::nullopt;
}

ActionResult FakeProcessProvider::setSuspended(std::uint32_t pid, std::int64_t creationTime, bool suspended) {
    const std::string call = (suspended ? "suspend " : "resume ") + std::to_string(pid);
    if (std::optional<ActionResult> refused =
            refusal(call, pid, creationTime, suspended ? "suspending" : "resuming")) {
        return *refused;
    }
    // The result cannot be null here: refusal has just found this same entry.
    find(pid, creationTime)->suspension =
        MetricValue<ProcessSuspension>::of(suspended ? ProcessSuspension::Suspended : ProcessSuspension::Running);
    return {true, false, "Process " + std::to_string(pid) + (suspended ? " suspended" : " resumed")};
}

// Neither argument is checked, so a process that is gone gets an answer as well.
ProcessControls FakeProcessProvider::readControls(std::uint32_t pid, std::int64_t) {
    calls_.push_back("processes.readControls " + std::to_string(pid));
    return controls;
}

ActionResult FakeProcessProvider::setPriority(std::uint32_t pid, std::int64_t creationTime, PriorityClass priority) {
    const std::string name(priorityClassName(priority));
    if (std::optional<ActionResult> refused =
            refusal("setPriority " + std::to_string(pid) + " " + name, pid, creationTime, "changing the priority of")) {
        return *refused;
    }
    // There is one `controls` for the whole fake, so a priority set on one pid is read back for
    // the others too.
    controls.priority = MetricValue<PriorityClass>::of(priority);
    return {true, false, "Process " + std::to_string(pid) + " priority set to " + name};
}

ActionResult FakeProcessProvider::setAffinity(std::uint32_t pid, std::int64_t creationTime, const ProcessorSet& allowed) {
    const std::string text = affinityText(allowed);
    if (std::optional<ActionResult> refused = refusal("setAffinity " + std::to_string(pid) + " " + text, pid,
                                                      creationTime, "changing the processors of")) {
        return *refused;
    }
    controls.affinity = allowed;
    return {true, false, "Process " + std::to_string(pid) + " processors set to " + text};
}

std::vector<ServiceInfo> FakeServiceProvider::enumerate() {
    calls_.push_back("services.enumerate");
    return services;
}

ServiceActionSet FakeServiceProvider::queryActions(const std::string& serviceName) {
    calls_.push_back("services.queryActions " + serviceName);
    return actions;
}

// Answers the same for any service and operation, and leaves the states in `services` as they
// were.
ActionResult FakeServiceProvider::control(const std::string& serviceName, const char* operation) {
    if (duringControl) duringControl();
    calls_.push_back("services.control " + serviceName + " " + operation);
    return controlResult;
}

std::vector<StartupItem> FakeStartupProvider::enumerate() {
    calls_.push_back("startup.enumerate");
    return items;
}

// The log entry ends in "on" or "off"; `items` is not updated, so the next enumerate looks
// unchanged.
ActionResult FakeStartupProvider::setEnabled(const std::string& itemId, bool enable) {
    calls_.push_back("startup.setEnabled " + itemId + (enable ? " on" : " off"));
    return setEnabledResult;
}

std::vector<UserSession> FakeUserProvider::enumerateSessions() {
    calls_.push_back("users.enumerateSessions");
    return sessions;
}

}  // namespace vtl::test
