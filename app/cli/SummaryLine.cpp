/*
 * Condenses a snapshot into one line of text. Single readings go straight to their formatters,
 * while per-device readings are first reduced to one total or one maximum. When there is nothing
 * to add up or compare, the reduced value carries a status in place of a number, so the line keeps
 * the same labels in the same order.
 */
#include "app/cli/SummaryLine.h"

#include <vector>

#include "app/cli/CliFormat.h"
#include "core/MetricAggregates.h"

namespace vtl::cli {
namespace {

// The status that every device reports for a field, so that a machine
// whose disks all say "Not supported" is not summed up as "Unavailable";
// Unavailable when there is no device or the devices disagree.
template <typename Item, typename T>
MetricStatus sharedStatus(const std::vector<Item>& items, MetricValue<T> Item::*field) {
    if (items.empty()) return MetricStatus::Unavailable;
    const MetricStatus first = (items.front().*field).status;
    for (const Item& item : items) {
        if ((item.*field).status != first) return MetricStatus::Unavailable;
    }
    return first;
}

template <typename Item>
MetricValue<std::uint64_t> totalOf(const std::vector<Item>& items, MetricValue<std::uint64_t> Item::*field) {
    // The sum has to be tried first: sharedStatus would answer Available for a list whose items
    // are all available, which is no reason for a missing value.
    if (const auto sum = sumAvailable(items, field)) return MetricValue<std::uint64_t>::of(*sum);
    return MetricValue<std::uint64_t>::missing(sharedStatus(items, field));
}

template <typename Item>
MetricValue<double> highestOf(const std::vector<Item>& items, MetricValue<double> Item::*field) {
    // Same order as in totalOf: a maximum if there is one, otherwise a missing value with the
    // status the items share.
    if (const auto highest = maxAvailable(items, field)) return MetricValue<double>::of(*highest);
    return MetricValue<double>::missing(sharedStatus(items, field));
}

}  // namespace

std::string summaryLine(const SystemSnapshot& snapshot) {
    const MemoryMetrics& memory = snapshot.memory;
    std::string line = formatUtcTime(snapshot.wallTime);
    line += "  cpu " + formatPercent(snapshot.cpu.utilization);
    line += "  mem " + formatPercent(memory.loadPercent);
    // The amounts in brackets appear only when both are known; otherwise the load figure stands
    // alone.
    if (memory.usedBytes.available() && memory.totalBytes.available()) {
        line += " (" + formatUsedOfTotal(memory.usedBytes, memory.totalBytes) + ")";
    }
    line += "  disk r " + formatRate(totalOf(snapshot.storage, &DiskMetrics::readBytesPerSec)) + " w " +
            formatRate(totalOf(snapshot.storage, &DiskMetrics::writeBytesPerSec));
    // Both rates are summed over this one filtered list, so they cover the same interfaces. If no
    // interface passes the filter, sharedStatus answers Unavailable for the empty list.
    const std::vector<NetworkInterfaceMetrics> physical = physicalInterfaces(snapshot.network);
    line += "  net rx " + formatRate(totalOf(physical, &NetworkInterfaceMetrics::rxBytesPerSec)) + " tx " +
            formatRate(totalOf(physical, &NetworkInterfaceMetrics::txBytesPerSec));
    line += "  battery " + formatPercent(snapshot.power.batteryPercent);
    line += "  hottest " + formatCelsius(highestOf(snapshot.thermals, &ThermalSensor::celsius));
    line += "  processes " + formatListCount(snapshot.processes.size(), snapshot.processesStatus,
                                             partialListNote(snapshot.processesCompleteness));
    return line;
}

}  // namespace vtl::cli
