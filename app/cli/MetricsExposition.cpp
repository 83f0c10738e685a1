/*
 * Renders a snapshot and the insights as Prometheus text. renderMetricsExposition owns the string
 * and passes one ExpositionWriter through the write functions, which name a family and then add
 * its samples. A sample or a left-out note goes to the family named last, so the loops run over a
 * whole list once per family rather than over the families once per item. Values without a
 * measurement collect in the writer until finish() writes them out as the last step.
 */
#include "app/cli/MetricsExposition.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/cli/ExpositionWriter.h"
#include "core/CpuModes.h"
#include "core/EndpointText.h"

namespace vtl::cli {
namespace {

// Being a double, it selects the overload of measured that divides, even for a percentage held as
// a whole number: 37.5 becomes 0.375.
constexpr double kPercent = 100.0;  // percentages become ratios
// Being a whole number, it selects the multiplying overload, so no digit is lost: 4,800,000 kHz
// becomes 4,800,000,000 Hz, which needs more than 32 bits.
constexpr std::uint64_t kHertzPerKilohertz = 1000;
// One megabit is 1,000,000 bits, or 125,000 bytes.
constexpr std::uint64_t kBytesPerSecondPerMegabit = 125'000;

// Every state a service can be listed in.
constexpr std::array<std::string_view, 7> kServiceStates = {
    "Running", "Stopped", "Start pending", "Stop pending", "Pause pending", "Paused", "Unknown"};

void writeSnapshot(ExpositionWriter& out, const SystemSnapshot& snapshot, std::int64_t nowSteadyNs) {
    out.family("vantrel_snapshots_published_total",
               "Snapshots the collector has published; the sequence number of the one exported.", "counter");
    out.sample({}, snapshot.sequence);
    out.family("vantrel_snapshot_age_seconds", "Time since the exported snapshot was published.");
    // Both times must come from the same steady clock, in nanoseconds: 5,000,000,000 now and
    // 3,500,000,000 at publication give 1.5. The floor of 0 covers a snapshot published after the
    // caller read the clock.
    out.sample({}, static_cast<double>(std::max<std::int64_t>(0, nowSteadyNs - snapshot.steadyTime)) / 1e9);
}

void writeCpu(ExpositionWriter& out, const CpuMetrics& cpu) {
    out.family("vantrel_cpu_utilization_ratio", "Share of time all processors were busy since the previous sample.");
    out.measured({}, cpu.utilization, kPercent);
    out.family("vantrel_cpu_frequency_hertz", "Current clock of processor 0.");
    // The third argument multiplies for a std::uint64_t value alone; for another type the template
    // overload takes it as a divisor. Changing the field to a double would turn this into a
    // division by 1000 without an error.
    out.measured({}, cpu.frequencyKHz, kHertzPerKilohertz);

    // The index texts are made once for the two per-core families. Labels only view their text, so
    // the strings have to live until the samples are written; entry i belongs to cores[i].
    std::vector<std::string> indexes;
    indexes.reserve(cpu.cores.size());
    for (const CpuCoreMetrics& core : cpu.cores) indexes.push_back(std::to_string(core.index));
    out.family("vantrel_cpu_seconds_total", "Processor time since boot, all processors together, by mode.", "counter");
    // The mode table gives both the label and, as a pointer to member, the field to read, so a new
    // row there adds a series here.
    for (const CpuModeField& mode : kCpuModes) out.measured({{"mode", mode.name}}, cpu.secondsByMode.*mode.seconds);

    out.family("vantrel_cpu_core_utilization_ratio", "Share of time a logical processor was busy.");
    for (std::size_t i = 0; i < cpu.cores.size(); ++i) {
        out.measured({{"core", indexes[i]}}, cpu.cores[i].utilization, kPercent);
    }
    out.family("vantrel_cpu_core_frequency_hertz", "Current clock of a logical processor.");
    for (std::size_t i = 0; i < cpu.cores.size(); ++i) {
        out.measured({{"core", indexes[i]}}, cpu.cores[i].frequencyKHz, kHertzPerKilohertz);
    }

    out.family("vantrel_cpu_logical_processors", "Logical processors.");
    out.measured({}, cpu.logicalProcessors);
    out.family("vantrel_cpu_physical_cores", "Physical processor cores.");
    out.measured({}, cpu.physicalCores);
    out.family("vantrel_cpu_packages", "Processor packages (sockets).");
    out.measured({}, cpu.packages);
    out.family("vantrel_cpu_l3_cache_bytes", "Size of the largest level-3 cache.");
    out.measured({}, cpu.l3CacheBytes);
}

// A family of byte amounts, one per member of a record.
template <typename Record>
struct AmountFamily {
    // The writer keeps this pointer in its notes until finish(), after the local tables are gone,
    // so it has to point to a string literal or something that lives as long.
    const char* name;
    const char* help;
    // A pointer to member lets one loop read a different field per row. The std::uint64_t type
    // keeps amounts exact, where a double could lose single bytes above 2^53.
    MetricValue<std::uint64_t> Record::*field;
};

void writeMemory(ExpositionWriter& out, const MemoryMetrics& memory) {
    const AmountFamily<MemoryMetrics> amounts[] = {
        {"vantrel_memory_total_bytes", "Physical memory visible to the system.", &MemoryMetrics::totalBytes},
        {"vantrel_memory_used_bytes", "Physical memory in use: total minus available.", &MemoryMetrics::usedBytes},
        {"vantrel_memory_available_bytes", "Physical memory available for use.", &MemoryMetrics::availableBytes},
        {"vantrel_memory_cached_bytes", "System file cache.", &MemoryMetrics::cachedBytes},
        {"vantrel_memory_committed_bytes", "Commit charge in use.", &MemoryMetrics::committedBytes},
        {"vantrel_memory_commit_limit_bytes", "Commit limit.", &MemoryMetrics::commitLimitBytes},
        {"vantrel_memory_pagefile_used_bytes", "Page-file space in use, all page files together.",
         &MemoryMetrics::pagefileUsedBytes},
        {"vantrel_memory_pagefile_total_bytes", "Page-file size, all page files together.",
         &MemoryMetrics::pagefileTotalBytes},
    };
    for (const auto& amount : amounts) {
        out.family(amount.name, amount.help);
        out.measured({}, memory.*amount.field);
    }
    out.family("vantrel_memory_load_ratio", "The system's memory load.");
    out.measured({}, memory.loadPercent, kPercent);
}

// Two adapters of one model have one name, so each series also carries the
// adapter's place in the list; it comes last, so a value left out names it.
void writeGpus(ExpositionWriter& out, const std::vector<GpuAdapterMetrics>& gpus) {
    std::vector<std::string> indexes;
    indexes.reserve(gpus.size());
    for (std::size_t i = 0; i < gpus.size(); ++i) indexes.push_back(std::to_string(i));
    const auto perAdapter = [&](const char* name, const char* help, auto&& write) {
        out.family(name, help);
        // Two adapters named alike get index 0 and 1; without it they would write the same series
        // twice. The labels live until write returns, so the callbacks must use them at once and
        // not keep them.
        for (std::size_t i = 0; i < gpus.size(); ++i) write({{"adapter", gpus[i].name}, {"index", indexes[i]}}, gpus[i]);
    };
    perAdapter("vantrel_gpu_utilization_ratio", "Share of time a graphics adapter was busy.",
               [&](ExpositionLabels labels, const GpuAdapterMetrics& gpu) { out.measured(labels, gpu.utilization, kPercent); });
    perAdapter("vantrel_gpu_dedicated_memory_used_bytes", "Dedicated video memory in use.",
               [&](ExpositionLabels labels, const GpuAdapterMetrics& gpu) { out.measured(labels, gpu.dedicatedUsedBytes); });
    perAdapter("vantrel_gpu_dedicated_memory_total_bytes", "Dedicated video memory size.",
               [&](ExpositionLabels labels, const GpuAdapterMetrics& gpu) { out.measured(labels, gpu.dedicatedTotalBytes); });
}

void writeStorage(ExpositionWriter& out, const std::vector<DiskMetrics>& disks) {
    out.family("vantrel_disk_read_bytes_per_second", "Read rate of a physical disk.");
    for (const DiskMetrics& disk : disks) out.measured({{"disk", disk.id}}, disk.readBytesPerSec);
    out.family("vantrel_disk_write_bytes_per_second", "Write rate of a physical disk.");
    for (const DiskMetrics& disk : disks) out.measured({{"disk", disk.id}}, disk.writeBytesPerSec);
    out.family("vantrel_disk_busy_ratio", "Share of time a physical disk was busy.");
    for (const DiskMetrics& disk : disks) out.measured({{"disk", disk.id}}, disk.busyPercent, kPercent);
    out.family("vantrel_disk_read_bytes_total", "Bytes read from a physical disk since boot.", "counter");
    for (const DiskMetrics& disk : disks) out.measured({{"disk", disk.id}}, disk.readBytesTotal);
    out.family("vantrel_disk_written_bytes_total", "Bytes written to a physical disk since boot.", "counter");
    for (const DiskMetrics& disk : disks) out.measured({{"disk", disk.id}}, disk.writtenBytesTotal);

    const AmountFamily<VolumeMetrics> amounts[] = {
        {"vantrel_volume_total_bytes", "Size of a volume.", &VolumeMetrics::totalBytes},
        {"vantrel_volume_used_bytes", "Space in use on a volume: size minus free space.", &VolumeMetrics::usedBytes},
        {"vantrel_volume_free_bytes", "Free space on a volume.", &VolumeMetrics::freeBytes},
    };
    for (const auto& amount : amounts) {
        out.family(amount.name, amount.help);
        for (const DiskMetrics& disk : disks) {
            for (const VolumeMetrics& volume : disk.volumes) {
                // The volume comes last because a left-out value is named by its last label; with
                // the disk last, a note would not say which of its volumes it means. A disk
                // without volumes adds nothing.
                out.measured({{"disk", disk.id}, {"volume", volume.mountPoint}}, volume.*amount.field);
            }
        }
    }
}

void writeNetwork(ExpositionWriter& out, const std::vector<NetworkInterfaceMetrics>& interfaces) {
    out.family("vantrel_network_receive_bytes_per_second", "Receive rate of a network interface.");
    for (const auto& nic : interfaces) out.measured({{"interface", nic.name}}, nic.rxBytesPerSec);
    out.family("vantrel_network_transmit_bytes_per_second", "Transmit rate of a network interface.");
    for (const auto& nic : interfaces) out.measured({{"interface", nic.name}}, nic.txBytesPerSec);
    out.family("vantrel_network_receive_bytes_total", "Bytes received on a network interface.", "counter");
    for (const auto& nic : interfaces) out.measured({{"interface", nic.name}}, nic.rxBytesTotal);
    out.family("vantrel_network_transmit_bytes_total", "Bytes sent on a network interface.", "counter");
    for (const auto& nic : interfaces) out.measured({{"interface", nic.name}}, nic.txBytesTotal);
    out.family("vantrel_network_link_speed_bytes_per_second", "Transmit link speed of a network interface.");
    for (const auto& nic : interfaces) {
        // A 1000 Mbps link becomes 125,000,000, the same unit as the rates above, so one can be
        // divided by the other.
        out.measured({{"interface", nic.name}}, nic.linkSpeedMbps, kBytesPerSecondPerMegabit);
    }
    out.family("vantrel_network_up", "1 when a network interface is operationally up with its medium connected.");
    // The braces turn the bool into a std::uint64_t; a bare bool converts equally well to double
    // and would leave the call to sample ambiguous.
    for (const auto& nic : interfaces) out.sample({{"interface", nic.name}}, std::uint64_t{nic.isUp});
}

void writePowerAndThermals(ExpositionWriter& out, const SystemSnapshot& snapshot) {
    out.family("vantrel_power_ac_online", "1 when the machine runs on mains power.");
    out.measured({}, snapshot.power.onAcPower);
    out.family("vantrel_battery_charge_ratio", "Remaining battery charge.");
    out.measured({}, snapshot.power.batteryPercent, kPercent);
    out.family("vantrel_battery_remaining_seconds", "Estimated battery time left.");
    out.measured({}, snapshot.power.remainingSeconds);
    out.family("vantrel_thermal_temperature_celsius", "Temperature of a thermal sensor.");
    for (const ThermalSensor& sensor : snapshot.thermals) out.measured({{"sensor", sensor.id}}, sensor.celsius);
}

// A value the platform does not measure here (a service on Windows, a
// stopped one, a program nothing limits) has no series and no note: only
// one that should be there and is not says why.
template <typename T>
void measuredWhereApplies(ExpositionWriter& out, ExpositionLabels labels, const MetricValue<T>& value) {
    // The test comes before measured, so an unsupported value does not reach leftOut. A family
    // whose values are all unsupported leaves neither a header nor a note.
    if (value.status != MetricStatus::NotSupported) out.measured(labels, value);
}

// The group's own use beside each limit: inside a container the machine-wide
// series are the host's, not what the limit is measured against.
void writeLimits(ExpositionWriter& out, const SystemSnapshot& snapshot) {
    // Use and limit are those of the same control group, so the two can be divided: 1.5 cores used
    // of 2 allowed is 0.75. The machine-wide utilization would not answer that.
    out.family("vantrel_cgroup_limit_cpu_cores", "Processors this program's control group may use, in cores.");
    measuredWhereApplies(out, {}, snapshot.cpu.allowedCores);
    out.family("vantrel_cgroup_cpu_used_cores", "Processors the control group setting this program's CPU limit "
                                                "used since the previous sample, in cores.");
    measuredWhereApplies(out, {}, snapshot.cpu.groupCores);
    out.family("vantrel_cgroup_limit_memory_bytes", "Memory this program's control group may use.");
    measuredWhereApplies(out, {}, snapshot.memory.limitBytes);
    out.family("vantrel_cgroup_memory_used_bytes", "Memory the control group setting this program's memory limit "
                                                   "uses, less the inactive file cache.");
    measuredWhereApplies(out, {}, snapshot.memory.groupUsedBytes);
}

void writeServices(ExpositionWriter& out, const std::vector<ServiceInfo>& services) {
    out.family("vantrel_service_cpu_seconds_total", "Processor time a running service has used since it started.",
               "counter");
    // Up to one series per service here and one below, so the text grows with the service list;
    // the caller can turn both off.
    for (const ServiceInfo& service : services) measuredWhereApplies(out, {{"service", service.name}}, service.cpuSeconds);
    out.family("vantrel_service_memory_bytes", "Memory a running service's processes use together.");
    for (const ServiceInfo& service : services) measuredWhereApplies(out, {{"service", service.name}}, service.memoryBytes);
}

// Only a list that was read is counted; one that could not be read (or is
// kept from an earlier read) would give a count that is not this machine's.
bool countable(ExpositionWriter& out, MetricStatus status) {
    // Call this after family(): the note it leaves belongs to the family named last. Stale is
    // refused too, while the JSON report still prints a Stale list.
    if (status == MetricStatus::Available) return true;
    out.leftOut({}, status);
    return false;
}

// Counts only: a series per connection would grow without bound. Every TCP
// state is listed, so one that empties reads 0 instead of vanishing.
void writeConnections(ExpositionWriter& out, const SystemSnapshot& snapshot) {
    out.family("vantrel_connections", "Sockets of the machine by protocol and TCP state (UDP: none).");
    if (!countable(out, snapshot.connectionsStatus)) return;
    // The counts are indexed by the enum's value, so DeleteTcb has to stay the highest one; a
    // state added after it would fall outside the array.
    constexpr std::size_t kStates = static_cast<std::size_t>(TcpState::DeleteTcb) + 1;
    std::array<std::uint64_t, kStates> tcp{};
    std::uint64_t udp = 0;
    for (const ConnectionInfo& socket : snapshot.connections) {
        if (socket.protocol == TransportProtocol::Udp) {
            ++udp;
        } else {
            ++tcp[static_cast<std::size_t>(socket.state)];
        }
    }
    // Starts at 1, so slot 0 is not printed under tcp; the name for no state appears on the UDP
    // line below.
    for (std::size_t state = 1; state < kStates; ++state) {
        out.sample({{"protocol", "tcp"}, {"state", tcpStateName(static_cast<TcpState>(state))}}, tcp[state]);
    }
    out.sample({{"protocol", "udp"}, {"state", tcpStateName(TcpState::None)}}, udp);
}

void writeInventory(ExpositionWriter& out, const SystemSnapshot& snapshot) {
    // A list the system shortened (other users' processes hidden) would
    // count too few: it is left out with the reason instead.
    out.family("vantrel_processes", "Processes running.");
    // A list that was not read gives its own status, one that was read gives its completeness. An
    // Available list with PermissionDenied as completeness is left out with PermissionDenied; a
    // count needs Available for both.
    const MetricStatus processCount = snapshot.processesStatus == MetricStatus::Available
                                          ? snapshot.processesCompleteness
                                          : snapshot.processesStatus;
    if (countable(out, processCount)) out.sample({}, std::uint64_t{snapshot.processes.size()});

    out.family("vantrel_services", "Services by state.");
    if (countable(out, snapshot.servicesStatus)) {
        // Every known state is listed, so one that empties reads 0 instead of
        // vanishing; a state outside them is counted under its own text.
        std::vector<std::pair<std::string_view, std::uint64_t>> byState;
        for (const std::string_view state : kServiceStates) byState.emplace_back(state, 0);
        for (const ServiceInfo& service : snapshot.services) {
            const auto found = std::find_if(byState.begin(), byState.end(),
                                            [&](const auto& entry) { return entry.first == service.state; });
            if (found == byState.end()) {
                // A state text outside the list is added once and found from then on: two services
                // with the same odd text end as one series of 2. The entry views the text in the
                // snapshot, which outlives this function.
                byState.emplace_back(service.state, 1);
            } else {
                ++found->second;
            }
        }
        for (const auto& [state, count] : byState) out.sample({{"state", state}}, count);
    }

    out.family("vantrel_startup_items", "Startup items by whether they run at sign-in.");
    if (countable(out, snapshot.startupItemsStatus)) {
        const auto enabled = std::count_if(snapshot.startupItems.begin(), snapshot.startupItems.end(),
                                           [](const StartupItem& item) { return item.enabled; });
        out.sample({{"state", "enabled"}}, static_cast<std::uint64_t>(enabled));
        // Taken as the remainder, so the two samples add up to the list: 12 items with 9 enabled
        // leave 3. The casts come first so that the subtraction is unsigned on both sides.
        out.sample({{"state", "disabled"}},
                   static_cast<std::uint64_t>(snapshot.startupItems.size()) - static_cast<std::uint64_t>(enabled));
    }

    out.family("vantrel_sessions", "User sessions.");
    if (countable(out, snapshot.sessionsStatus)) out.sample({}, std::uint64_t{snapshot.sessions.size()});

    writeConnections(out, snapshot);
}

// One series per rule and severity, never per thing a rule found: an id
// beyond its rule carries pids and process names, which would make a series
// per launch and put any user's text in every scraper's labels.
void writeInsights(ExpositionWriter& out, const std::vector<Insight>& insights) {
    using Series = std::tuple<std::string_view, std::string_view, std::string_view>;  // rule, category, severity
    // The keys are views, so the insights must outlive the map. Being ordered, the map writes the
    // series in the same order whatever order the insights come in.
    std::map<Series, std::uint64_t> active;
    for (const Insight& insight : insights) {
        // A new key starts at 0. Two insights with the same rule, category and severity give one
        // series of 2; a different severity opens a second series.
        ++active[{insightRule(insight.id), insight.category, severityName(insight.severity)}];
    }
    out.family("vantrel_insight_active", "Insights the rules currently report, by rule and severity.");
    // There is no list of known rules to fill with zeros, so a series disappears when its insights
    // end, and without insights the family is not written.
    for (const auto& [series, count] : active) {
        const auto& [rule, category, severity] = series;
        out.sample({{"id", rule}, {"category", category}, {"severity", severity}}, count);
    }
}

}  // namespace

std::string renderMetricsExposition(const SystemSnapshot& snapshot, const std::vector<Insight>& insights,
                                    std::int64_t nowSteadyNs, bool serviceSeries) {
    std::string text;
    text.reserve(32 * 1024);
    // The writer holds a reference to text, so text is declared first and is not to be used until
    // finish() is done.
    ExpositionWriter out(text);
    writeSnapshot(out, snapshot, nowSteadyNs);
    writeCpu(out, snapshot.cpu);
    writeMemory(out, snapshot.memory);
    writeGpus(out, snapshot.gpus);
    writeStorage(out, snapshot.storage);
    writeNetwork(out, snapshot.network);
    writePowerAndThermals(out, snapshot);
    writeLimits(out, snapshot);
    writeInventory(out, snapshot);
    if (serviceSeries) writeServices(out, snapshot.services);
    writeInsights(out, insights);
    // Must follow the last family: anything left out after it would be missing from the status
    // family.
    out.finish();
    return text;
}

}  // namespace vtl::cli
