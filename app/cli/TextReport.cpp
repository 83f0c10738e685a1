/*
 * Renders one snapshot and its insights as plain text, section by section, on the given stream.
 * writeTextReport fixes the order of the sections; the helpers share no state, so each depends
 * only on its arguments. Labelled values go through row(), which lines them up, while the process
 * and socket tables set their own column widths. Where the code here reads a metric's value
 * directly, it checks available() first and prints words in place of a number otherwise.
 */
#include "app/cli/TextReport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/ProcessConnections.h"
#include "analysis/TopProcesses.h"
#include "core/EndpointText.h"
#include "app/cli/CliFormat.h"
#include "core/EmptyListTexts.h"
#include "core/LimitTexts.h"
#include "core/ShownText.h"

namespace vtl::cli {
namespace {

// The cap for each of the two process tables, by CPU and by memory; one process can appear in
// both.
constexpr std::size_t kTopProcesses = 10;

// "  Label           value"
void row(std::ostream& out, const std::string& label, const std::string& value) {
    // The column of 18 includes the two-space indent, so 16 characters are left for the label:
    // "Available" makes 11 with its indent and gets 7 spaces of padding.
    out << padRight("  " + label, 18) << value << '\n';
}

void writeCpu(std::ostream& out, const CpuMetrics& cpu) {
    out << "CPU\n";
    row(out, "Name", cpu.name.empty() ? "Unavailable" : shownText(cpu.name));
    row(out, "Total", formatPercent(cpu.utilization));
    row(out, "Clock", formatGigahertz(cpu.frequencyKHz));
    row(out, "Topology", formatCount(cpu.logicalProcessors, "logical processor") + ", " +
                             formatCount(cpu.physicalCores, "physical core") + ", " +
                             formatCount(cpu.packages, "package") + ", L3 " + formatBytes(cpu.l3CacheBytes));
    // Labelled by the core's own index, not its place in the list, so the label stays right if the
    // list is reordered or has gaps.
    for (const CpuCoreMetrics& core : cpu.cores) {
        row(out, "Core " + std::to_string(core.index),
            formatPercent(core.utilization) + "  " + formatGigahertz(core.frequencyKHz));
    }
}

void writeMemory(std::ostream& out, const MemoryMetrics& memory) {
    out << "Memory\n";
    row(out, "Load", formatPercent(memory.loadPercent));
    row(out, "Total", formatBytes(memory.totalBytes));
    row(out, "Used", formatBytes(memory.usedBytes));
    row(out, "Available", formatBytes(memory.availableBytes));
    row(out, "Cached", formatBytes(memory.cachedBytes));
    row(out, "Committed", formatUsedOfTotal(memory.committedBytes, memory.commitLimitBytes));
    row(out, "Page files", formatUsedOfTotal(memory.pagefileUsedBytes, memory.pagefileTotalBytes));
}

// Only where a control group limits the program (a container).
void writeLimits(std::ostream& out, const SystemSnapshot& snapshot) {
    // The lambda hands limitLines this report's byte format. The lines are built before the
    // heading, so that a machine without limits gets no section at all, unlike the disks or
    // network, whose heading is printed even for an empty list.
    const std::vector<std::string> limits =
        limitLines(snapshot.cpu, snapshot.memory, [](std::uint64_t amount) { return formatBytes(amount); });
    if (limits.empty()) return;
    out << "Limits\n";
    for (const std::string& limit : limits) out << "  " << limit << '\n';
}

void writeDisks(std::ostream& out, const std::vector<DiskMetrics>& disks) {
    out << "Disks\n";
    if (disks.empty()) out << "  " << kNoDisksText << '\n';
    for (const DiskMetrics& disk : disks) {
        row(out, "Disk " + shownText(disk.id), "read " + formatRate(disk.readBytesPerSec) + "  write " +
                                        formatRate(disk.writeBytesPerSec) + "  busy " +
                                        formatPercent(disk.busyPercent));
        for (const VolumeMetrics& volume : disk.volumes) {
            // The two extra spaces nest the volume under its disk. They are part of the label, so
            // they count towards the column width and the values still line up with the disk's. An
            // empty file system name prints as "?".
            row(out, "  " + shownText(volume.mountPoint),
                (volume.fileSystem.empty() ? std::string("?") : shownText(volume.fileSystem)) + "  " +
                    formatBytes(volume.usedBytes) + " used of " + formatBytes(volume.totalBytes) + ", " +
                    formatBytes(volume.freeBytes) + " free");
        }
    }
}

void writeNetwork(std::ostream& out, const std::vector<NetworkInterfaceMetrics>& interfaces) {
    out << "Network\n";
    if (interfaces.empty()) out << "  (no interfaces)\n";
    for (const NetworkInterfaceMetrics& nic : interfaces) {
        // The std::string around the first word is needed, since two character pointers cannot be
        // joined with +. The link's unit goes only with a real number; otherwise the status name
        // stands alone.
        row(out, shownText(nic.name) + " (" + shownText(nic.id) + ")",
            std::string(nic.isUp ? "up" : "down") + "  rx " + formatRate(nic.rxBytesPerSec) + "  tx " +
                formatRate(nic.txBytesPerSec) + "  link " +
                (nic.linkSpeedMbps.available() ? std::to_string(nic.linkSpeedMbps.value) + " Mbps"
                                               : metricStatusName(nic.linkSpeedMbps.status)));
        for (const std::string& address : nic.addresses) out << "      " << shownText(address) << '\n';
    }
}

void writePowerAndThermals(std::ostream& out, const SystemSnapshot& snapshot) {
    const PowerMetrics& power = snapshot.power;
    out << "Power\n";
    row(out, "On AC power", formatYesNo(power.onAcPower));
    row(out, "Battery", formatPercent(power.batteryPercent));
    // Seconds are divided down to minutes only when a reading exists; otherwise the status name
    // takes the place of both number and unit.
    row(out, "Remaining", power.remainingSeconds.available()
                              ? std::to_string(power.remainingSeconds.value / 60) + " min"
                              : metricStatusName(power.remainingSeconds.status));
    out << "Thermals\n";
    if (snapshot.thermals.empty()) out << "  (no thermal zones exposed)\n";
    for (const ThermalSensor& sensor : snapshot.thermals) row(out, shownText(sensor.name), formatCelsius(sensor.celsius));
}

// Prints one ranking of the processes. `order` picks the rows and `heading` only names them, so
// the caller must pass a matching pair. The count in the heading is that of the whole list, not of
// the rows shown.
void writeTopProcesses(std::ostream& out, const SystemSnapshot& snapshot, ProcessOrder order, const char* heading) {
    const std::vector<ProcessInfo>& processes = snapshot.processes;
    const std::string count =
        formatListCount(processes.size(), snapshot.processesStatus, partialListNote(snapshot.processesCompleteness));
    // "of" is put before the count only when a list was read, be it current or stale. For other
    // statuses the text from formatListCount stands alone in the parentheses.
    const bool listed = snapshot.processesStatus == MetricStatus::Available || snapshot.processesStatus == MetricStatus::Stale;
    out << heading << " (" << (listed ? "of " : "") << count << ")\n";
    // The spacing follows the widths used below: pid 7 and right-aligned, cpu 9, working set 13,
    // threads 9. Change a width and this line must change with it.
    out << "  " << "    pid  cpu      working set  threads  name\n";
    for (const ProcessInfo& process : selectTopProcesses(processes, kTopProcesses, order)) {
        char pid[16];
        // Right-aligned in 7 characters; a longer pid is printed whole and shifts its row. A
        // 32-bit number has at most ten digits, so the buffer holds it and its terminator.
        std::snprintf(pid, sizeof pid, "%7u", process.pid);
        const std::string threads = process.threadCount.available()
                                        ? std::to_string(process.threadCount.value)
                                        : metricStatusName(process.threadCount.status);
        out << "  " << pid << "  " << padRight(formatPercent(process.cpuPercent), 9)
            << padRight(formatBytes(process.workingSetBytes), 13) << padRight(threads, 9) << shownText(process.name) << '\n';
    }
}

// Names the process that holds a socket. A denied pid is tested first to get its own words rather
// than the general "not known". A known pid missing from the process list keeps its number: 4321
// gives "? (pid 4321)".
std::string ownerText(const ConnectionInfo& socket, const std::unordered_map<std::uint32_t, const ProcessInfo*>& byPid) {
    if (socket.pid.status == MetricStatus::PermissionDenied) return "(another user's process)";
    if (!socket.pid.available()) return "(owner not known)";
    const auto found = byPid.find(socket.pid.value);
    const std::string name = found != byPid.end() ? shownText(found->second->name) : std::string("?");
    return name + " (pid " + std::to_string(socket.pid.value) + ")";
}

// Every socket waiting for peers, by port: which process holds which port.
void writeListening(std::ostream& out, const SystemSnapshot& snapshot) {
    // Pointers into the snapshot's own list, so sorting moves no sockets and leaves the snapshot
    // as it was. They hold only while the snapshot lives.
    std::vector<const ConnectionInfo*> listening;
    for (const ConnectionInfo& socket : snapshot.connections) {
        if (isListening(socket)) listening.push_back(&socket);
    }
    // Stable, so sockets on the same port keep the snapshot's order: ports 443, 80, 443 become 80
    // and then the two 443s as they came.
    std::stable_sort(listening.begin(), listening.end(), [](const ConnectionInfo* a, const ConnectionInfo* b) {
        return a->local.port < b->local.port;
    });
    out << "Listening: " << formatListCount(listening.size(), snapshot.connectionsStatus) << '\n';
    // Worked out over all the connections, not just the listening ones, so the note can appear
    // even when no socket is listening.
    if (const std::string note = unattributedNote(snapshot.connections); !note.empty()) out << "  (" << note << ")\n";
    if (listening.empty()) return;
    std::unordered_map<std::uint32_t, const ProcessInfo*> byPid;
    // An index by pid, so that each socket finds its owner without a walk through the processes.
    // emplace keeps the first entry if a pid occurs twice.
    for (const ProcessInfo& process : snapshot.processes) byPid.emplace(process.pid, &process);
    out << "     port  protocol  address                 process\n";
    for (const ConnectionInfo* socket : listening) {
        char port[16];
        std::snprintf(port, sizeof port, "%7u", socket->local.port);
        out << "  " << port << "  " << padRight(protocolName(socket->protocol), 10)
            << padRight(formatAddress(socket->local), 24) << ownerText(*socket, byPid) << '\n';
    }
}

void writeInventory(std::ostream& out, const SystemSnapshot& snapshot) {
    // Counted by the exact text "Running", case included; a state spelled otherwise is listed
    // below but not counted here.
    const auto running = std::count_if(snapshot.services.begin(), snapshot.services.end(),
                                       [](const ServiceInfo& service) { return service.state == "Running"; });
    const auto enabled = std::count_if(snapshot.startupItems.begin(), snapshot.startupItems.end(),
                                       [](const StartupItem& item) { return item.enabled; });
    out << "Services: "
        << formatListCount(snapshot.services.size(), snapshot.servicesStatus,
                         " (" + std::to_string(running) + " running)")
        << '\n';
    for (const ServiceInfo& service : snapshot.services) {
        // CPU and memory only where the platform measures them per service.
        std::string usage;
        if (service.cpuPercent.available()) usage += "  cpu " + formatPercent(service.cpuPercent);
        if (service.memoryBytes.available()) usage += "  mem " + formatBytes(service.memoryBytes);
        row(out, shownText(service.name), shownText(service.state) + usage + "  " + shownText(service.displayName));
    }
    out << "Startup items: "
        << formatListCount(snapshot.startupItems.size(), snapshot.startupItemsStatus,
                         " (" + std::to_string(enabled) + " enabled)")
        << '\n';
    // Said only when the list was read and found empty. With another status an empty list may mean
    // that it could not be read, and "none" would then be a false statement.
    if (snapshot.startupItems.empty() && snapshot.startupItemsStatus == MetricStatus::Available) {
        out << "  " << kNoStartupItemsText << '\n';
    }
    for (const StartupItem& item : snapshot.startupItems) {
        // "enabled " carries a trailing space to match the 8 letters of "disabled", so the
        // locations line up.
        row(out, shownText(item.name), std::string(item.enabled ? "enabled " : "disabled") + "  " + shownText(item.location));
    }
    out << "Sessions: " << formatListCount(snapshot.sessions.size(), snapshot.sessionsStatus) << '\n';
    // The same rule as for startup items: an unread list is not reported as empty.
    if (snapshot.sessions.empty() && snapshot.sessionsStatus == MetricStatus::Available) {
        out << "  " << kNoSessionsText << '\n';
    }
    for (const UserSession& session : snapshot.sessions) {
        row(out, std::to_string(session.sessionId), shownText(session.user) + "  " + shownText(session.state));
    }
}

// With no insights the section is just "Insights: 0". Evidence lines are indented below their
// insight, and the suggestion line is left out when there is none.
void writeInsights(std::ostream& out, const std::vector<Insight>& insights) {
    out << "Insights: " << insights.size() << '\n';
    for (const Insight& insight : insights) {
        out << "  [" << severityName(insight.severity) << "] " << shownText(insight.title) << '\n';
        out << "    " << shownText(insight.summary) << '\n';
        for (const std::string& line : insight.evidence) out << "    - " << shownText(line) << '\n';
        if (!insight.suggestion.empty()) out << "    Suggestion: " << shownText(insight.suggestion) << '\n';
    }
}

}  // namespace

void writeTextReport(std::ostream& out, const SystemSnapshot& snapshot, const std::vector<Insight>& insights) {
    // The time is the snapshot's own, not the moment of printing; with the sequence number it
    // tells which snapshot the figures belong to.
    out << "Vantrel report " << formatUtcTime(snapshot.wallTime) << " (snapshot " << snapshot.sequence << ")\n";
    writeCpu(out, snapshot.cpu);
    writeMemory(out, snapshot.memory);
    writeLimits(out, snapshot);
    writeDisks(out, snapshot.storage);
    writeNetwork(out, snapshot.network);
    writePowerAndThermals(out, snapshot);
    // Both tables rank the same snapshot, so their figures can be compared.
    writeTopProcesses(out, snapshot, ProcessOrder::ByCpuDescending, "Top processes by CPU");
    writeTopProcesses(out, snapshot, ProcessOrder::ByWorkingSetDescending, "Top processes by memory");
    writeListening(out, snapshot);
    writeInventory(out, snapshot);
    // The insights are a separate argument, not part of the snapshot, so the caller decides which
    // ones go with it.
    writeInsights(out, insights);
}

}  // namespace vtl::cli
