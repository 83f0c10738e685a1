/*
 * Builds one ordered JSON tree from a snapshot and the insights, and turns such a tree into one
 * line of text. snapshotJson hands the records to small converters; lists go through arrayOf or
 * inventoryOf, and measured values through metric, which puts a status name where a value is
 * absent. processesJson joins the process list, the socket list and the TCP rates by pid. Nothing
 * is kept between calls, and the snapshot has to stay unchanged while the tree is built.
 */
#include "app/cli/JsonReport.h"

#include <algorithm>

#include "analysis/ProcessConnections.h"
#include "app/cli/CliFormat.h"
#include "core/EndpointText.h"

namespace vtl::cli {
namespace {

// Ordered, so the fields read in the order of the records.
using json = nlohmann::ordered_json;

// The JSON type tells the two cases apart: a measured 0 comes out as the number 0, an unmeasured
// value as a string. A reader has to test the type before calculating with it.
template <typename T>
json metric(const MetricValue<T>& value) {
    return value.available() ? json(value.value) : json(metricStatusName(value.status));
}

json cpuJson(const CpuMetrics& cpu) {
    // json::array() rather than a default json: a default one is null, so a list without cores
    // would print as null instead of [].
    json cores = json::array();
    for (const CpuCoreMetrics& core : cpu.cores) {
        // Each inner pair starts with a string, which makes the library read the outer braces as
        // an object; one element of another shape would turn the whole into an array.
        cores.push_back({{"index", core.index},
                         {"utilization", metric(core.utilization)},
                         {"frequencyKHz", metric(core.frequencyKHz)}});
    }
    return {{"utilization", metric(cpu.utilization)},   {"frequencyKHz", metric(cpu.frequencyKHz)},
            {"cores", cores},                           {"logicalProcessors", metric(cpu.logicalProcessors)},
            {"packages", metric(cpu.packages)},                 {"physicalCores", metric(cpu.physicalCores)},
            {"l3CacheBytes", metric(cpu.l3CacheBytes)}, {"name", cpu.name},
            {"allowedCores", metric(cpu.allowedCores)}, {"groupCores", metric(cpu.groupCores)}};
}

json memoryJson(const MemoryMetrics& memory) {
    // limitBytes and groupUsedBytes describe the control group and belong together; the other
    // amounts are the machine's. With 64 GiB in totalBytes and 2 GiB in limitBytes, groupUsedBytes
    // is to be held against the 2 GiB.
    return {{"totalBytes", metric(memory.totalBytes)},
            {"usedBytes", metric(memory.usedBytes)},
            {"availableBytes", metric(memory.availableBytes)},
            {"cachedBytes", metric(memory.cachedBytes)},
            {"committedBytes", metric(memory.committedBytes)},
            {"commitLimitBytes", metric(memory.commitLimitBytes)},
            {"pagefileUsedBytes", metric(memory.pagefileUsedBytes)},
            {"pagefileTotalBytes", metric(memory.pagefileTotalBytes)},
            {"loadPercent", metric(memory.loadPercent)},
            {"limitBytes", metric(memory.limitBytes)},
            {"groupUsedBytes", metric(memory.groupUsedBytes)}};
}

json gpuJson(const GpuAdapterMetrics& gpu) {
    return {{"luid", gpu.luid},
            {"name", gpu.name},
            {"utilization", metric(gpu.utilization)},
            {"dedicatedUsedBytes", metric(gpu.dedicatedUsedBytes)},
            {"dedicatedTotalBytes", metric(gpu.dedicatedTotalBytes)}};
}

json diskJson(const DiskMetrics& disk) {
    json volumes = json::array();
    for (const VolumeMetrics& volume : disk.volumes) {
        volumes.push_back({{"mountPoint", volume.mountPoint},
                           {"fileSystem", volume.fileSystem},
                           {"totalBytes", metric(volume.totalBytes)},
                           {"usedBytes", metric(volume.usedBytes)},
                           {"freeBytes", metric(volume.freeBytes)}});
    }
    return {{"id", disk.id},
            {"readBytesPerSec", metric(disk.readBytesPerSec)},
            {"writeBytesPerSec", metric(disk.writeBytesPerSec)},
            {"busyPercent", metric(disk.busyPercent)},
            {"volumes", volumes}};
}

json interfaceJson(const NetworkInterfaceMetrics& nic) {
    // Units differ here: the rates are bytes per second, the link speed is megabits per second. A
    // speed of 1000 equals a rate of 125,000,000, which matters when working out how full a link
    // is.
    return {{"id", nic.id},
            {"name", nic.name},
            {"rxBytesPerSec", metric(nic.rxBytesPerSec)},
            {"txBytesPerSec", metric(nic.txBytesPerSec)},
            {"linkSpeedMbps", metric(nic.linkSpeedMbps)},
            {"isUp", nic.isUp},
            {"addresses", nic.addresses}};
}

json processJson(const ProcessInfo& process) {
    // state holds a suspension name or, when that was not measured, a status name. Both are
    // strings, so the type does not show which it is. Sockets and TCP rates are added afterwards
    // by processesJson.
    return {{"pid", process.pid},
            {"parentPid", process.parentPid},
            {"name", process.name},
            {"imagePath", process.imagePath},
            {"user", process.user},
            {"sessionId", metric(process.sessionId)},
            {"cpuPercent", metric(process.cpuPercent)},
            {"workingSetBytes", metric(process.workingSetBytes)},
            {"ioReadBytes", metric(process.ioReadBytes)},
            {"ioWriteBytes", metric(process.ioWriteBytes)},
            {"gpuPercent", metric(process.gpuPercent)},
            {"threadCount", metric(process.threadCount)},
            {"state", process.suspension.available() ? suspensionName(process.suspension.value)
                                                     : metricStatusName(process.suspension.status)}};
}

json connectionJson(const ConnectionInfo& socket) {
    json entry = {{"protocol", protocolName(socket.protocol)},
                  {"local", formatEndpoint(socket.local)},
                  {"remote", formatEndpoint(socket.remote)},
                  {"state", tcpStateName(socket.state)}};
    // owner appears just when the pid is unknown, and then holds the reason. No pid is written
    // otherwise, since a socket's place under a process shows its holder.
    if (!socket.pid.available()) entry["owner"] = metricStatusName(socket.pid.status);
    return entry;
}

json serviceJson(const ServiceInfo& service) {
    // A Stale dependency list appears as its status name, unlike the top-level inventories, which
    // still print a Stale list.
    return {{"name", service.name},
            {"displayName", service.displayName},
            {"state", service.state},
            {"pid", metric(service.pid)},
            {"cpuPercent", metric(service.cpuPercent)},
            {"cpuSeconds", metric(service.cpuSeconds)},
            {"memoryBytes", metric(service.memoryBytes)},
            {"tasks", metric(service.tasks)},
            // Like a value: the list when it was read, otherwise why not.
            {"dependencies", service.dependenciesStatus == MetricStatus::Available
                                 ? json(service.dependencies)
                                 : json(metricStatusName(service.dependenciesStatus))}};
}

json startupJson(const StartupItem& item) {
    return {{"id", item.id},         {"name", item.name},       {"command", item.command},
            {"location", item.location}, {"enabled", item.enabled}, {"fileSize", metric(item.fileSize)}};
}

json thermalJson(const ThermalSensor& sensor) {
    return {{"id", sensor.id}, {"name", sensor.name}, {"celsius", metric(sensor.celsius)}};
}

json sessionJson(const UserSession& session) {
    return {{"sessionId", session.sessionId},
            {"user", session.user},
            {"state", session.state},
            {"isActive", session.isActive}};
}

json insightJson(const Insight& insight) {
    // The full id is written, with whatever it carries beyond its rule, so two findings of one
    // rule stay separate entries; the metrics text counts them together.
    return {{"id", insight.id},
            {"category", insight.category},
            {"severity", severityName(insight.severity)},
            {"confidence", insight.confidence},
            {"title", insight.title},
            {"summary", insight.summary},
            {"evidence", insight.evidence},
            {"suggestion", insight.suggestion},
            {"firstSeenMs", insight.firstSeen},
            {"lastSeenMs", insight.lastSeen}};
}

template <typename Item, typename Convert>
json arrayOf(const std::vector<Item>& items, Convert convert) {
    json array = json::array();
    for (const Item& item : items) array.push_back(convert(item));
    return array;
}

// An inventory's list, or its status name in place of a list that could not
// be read (a kept, Stale list is still a list; its status says so).
template <typename Item, typename Convert>
json inventoryOf(const std::vector<Item>& items, MetricStatus status, Convert convert) {
    if (status == MetricStatus::Available || status == MetricStatus::Stale) return arrayOf(items, convert);
    return metricStatusName(status);
}

// Each process with its sockets, when the socket list was read; the list's
// status in their place otherwise.
json processesJson(const SystemSnapshot& snapshot) {
    const bool socketsListed =
        snapshot.connectionsStatus == MetricStatus::Available || snapshot.connectionsStatus == MetricStatus::Stale;
    // Grouped once before the loop, so a process costs one lookup instead of a pass over the whole
    // socket list. The groups hold pointers to sockets, not copies, so the snapshot must outlive
    // them.
    const auto byPid = connectionsByPid(snapshot.connections);
    return inventoryOf(snapshot.processes, snapshot.processesStatus, [&](const ProcessInfo& process) {
        json entry = processJson(process);
        // Named for what they are: TCP payload only, and approximate.
        const ProcessTcpRates rates = tcpRatesOf(snapshot, process.pid);
        // Written before the early returns below, so the rates are present even where the sockets
        // are not.
        entry["tcpOnlyApproxReceivedBytesPerSec"] = metric(rates.receivedBytesPerSec);
        entry["tcpOnlyApproxSentBytesPerSec"] = metric(rates.sentBytesPerSec);
        if (!socketsListed) {
            entry["connections"] = metricStatusName(snapshot.connectionsStatus);
            return entry;
        }
        // Sockets this user may not see are not known, never "none".
        const std::vector<std::uint32_t>& hidden = snapshot.connectionsHiddenPids;
        // The search needs the hidden pids in ascending order; in an unsorted list a pid could be
        // missed and its process would show an empty array. Testing before the lookup gives a
        // hidden process the status even if some of its sockets were grouped.
        if (std::binary_search(hidden.begin(), hidden.end(), process.pid)) {
            entry["connections"] = metricStatusName(MetricStatus::PermissionDenied);
            return entry;
        }
        json sockets = json::array();
        // A pid without a group is no error: the list was read and the process is not hidden, so
        // its sockets stay [].
        if (const auto held = byPid.find(process.pid); held != byPid.end()) {
            for (const ConnectionInfo* socket : held->second) sockets.push_back(connectionJson(*socket));
        }
        entry["connections"] = std::move(sockets);
        return entry;
    });
}

// The sockets no listed process is known to hold, each with the reason.
json unownedConnectionsJson(const SystemSnapshot& snapshot) {
    json sockets = json::array();
    for (const ConnectionInfo& socket : snapshot.connections) {
        // The list's status is not looked at here, so a reader has to check connectionsStatus
        // first: [] means no such sockets just when the list was read.
        if (!socket.pid.available()) sockets.push_back(connectionJson(socket));
    }
    return sockets;
}

}  // namespace

json snapshotJson(const SystemSnapshot& snapshot, const std::vector<Insight>& insights) {
    // Keys print in the order given here. Lists with a status of their own go through inventoryOf
    // and repeat it in a key beside them, which is how a Stale list is recognised.
    // processesCompleteness is apart from processesStatus because a list can be read and still be
    // shortened.
    return {{"sequence", snapshot.sequence},
            {"time", formatUtcTime(snapshot.wallTime)},
            {"wallTime", snapshot.wallTime},
            {"cpu", cpuJson(snapshot.cpu)},
            {"memory", memoryJson(snapshot.memory)},
            {"gpus", arrayOf(snapshot.gpus, gpuJson)},
            {"npu", {{"utilization", metric(snapshot.npu.utilization)}}},
            {"storage", arrayOf(snapshot.storage, diskJson)},
            {"network", arrayOf(snapshot.network, interfaceJson)},
            {"power",
             {{"batteryPercent", metric(snapshot.power.batteryPercent)},
              {"remainingSeconds", metric(snapshot.power.remainingSeconds)},
              {"onAcPower", metric(snapshot.power.onAcPower)}}},
            {"thermals", arrayOf(snapshot.thermals, thermalJson)},
            {"processes", processesJson(snapshot)},
            {"processesStatus", metricStatusName(snapshot.processesStatus)},
            {"processesCompleteness", metricStatusName(snapshot.processesCompleteness)},
            {"services", inventoryOf(snapshot.services, snapshot.servicesStatus, serviceJson)},
            {"servicesStatus", metricStatusName(snapshot.servicesStatus)},
            {"startupItems", inventoryOf(snapshot.startupItems, snapshot.startupItemsStatus, startupJson)},
            {"startupItemsStatus", metricStatusName(snapshot.startupItemsStatus)},
            {"sessions", inventoryOf(snapshot.sessions, snapshot.sessionsStatus, sessionJson)},
            {"sessionsStatus", metricStatusName(snapshot.sessionsStatus)},
            {"connectionsStatus", metricStatusName(snapshot.connectionsStatus)},
            {"unownedConnections", unownedConnectionsJson(snapshot)},
            {"insights", arrayOf(insights, insightJson)}};
}

std::string jsonLine(const json& value) {
    // Indent -1 puts no line breaks between elements, and breaks inside strings are escaped, so
    // the result is one line without a final newline. The false leaves non-ASCII text as UTF-8.
    // The library's default error handler would throw on invalid bytes.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace vtl::cli
