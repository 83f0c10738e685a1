#include "app/cli/SummaryLine.h"

#include <optional>

#include "app/cli/CliFormat.h"
#include "core/MetricAggregates.h"

namespace vtl::cli {
namespace {

template <typename T>
MetricValue<T> measuredOrUnavailable(const std::optional<T>& figure) {
    return figure ? MetricValue<T>::of(*figure) : MetricValue<T>{};
}

// Whole-machine figures; one with no Available source is Unavailable.
MetricValue<std::uint64_t> totalDiskRead(const SystemSnapshot& snapshot) {
    return measuredOrUnavailable(sumAvailable(snapshot.storage, &DiskMetrics::readBytesPerSec));
}

MetricValue<std::uint64_t> totalDiskWrite(const SystemSnapshot& snapshot) {
    return measuredOrUnavailable(sumAvailable(snapshot.storage, &DiskMetrics::writeBytesPerSec));
}

MetricValue<std::uint64_t> totalNetworkReceive(const SystemSnapshot& snapshot) {
    return measuredOrUnavailable(sumAvailable(snapshot.network, &NetworkInterfaceMetrics::rxBytesPerSec));
}

MetricValue<std::uint64_t> totalNetworkTransmit(const SystemSnapshot& snapshot) {
    return measuredOrUnavailable(sumAvailable(snapshot.network, &NetworkInterfaceMetrics::txBytesPerSec));
}

MetricValue<double> hottestSensor(const SystemSnapshot& snapshot) {
    return measuredOrUnavailable(maxAvailable(snapshot.thermals, &ThermalSensor::celsius));
}

}  // namespace

std::string summaryLine(const SystemSnapshot& snapshot) {
    const MemoryMetrics& memory = snapshot.memory;
    std::string line = formatUtcTime(snapshot.wallTime);
    line += "  cpu " + formatPercent(snapshot.cpu.utilization);
    line += "  mem " + formatPercent(memory.loadPercent);
    if (memory.usedBytes.available() && memory.totalBytes.available()) {
        line += " (" + formatUsedOfTotal(memory.usedBytes, memory.totalBytes) + ")";
    }
    line += "  disk r " + formatRate(totalDiskRead(snapshot)) + " w " + formatRate(totalDiskWrite(snapshot));
    line += "  net rx " + formatRate(totalNetworkReceive(snapshot)) + " tx " +
            formatRate(totalNetworkTransmit(snapshot));
    line += "  battery " + formatPercent(snapshot.power.batteryPercent);
    line += "  hottest " + formatCelsius(hottestSensor(snapshot));
    line += "  processes " + std::to_string(snapshot.processes.size());
    return line;
}

}  // namespace vtl::cli
