/*
 * Turns one snapshot into at most one new point per series, all with the same time. Single
 * readings are appended directly; lists of devices are first reduced to a sum or a maximum. A
 * missing reading leaves a gap in its series instead of a 0, except for disk writes and network
 * sends, which get a 0 when their partner series has a point.
 */
#include "analysis/SnapshotHistory.h"

#include <cstdint>

#include "analysis/HistoryStore.h"
#include "core/MetricAggregates.h"

namespace vtl {

void recordSnapshotHistory(HistoryStore& store, const SystemSnapshot& snapshot) {
    const std::int64_t time = snapshot.wallTime;
    if (snapshot.cpu.utilization.available()) store.append("cpu.total", time, snapshot.cpu.utilization.value);
    if (snapshot.memory.loadPercent.available()) {
        store.append("mem.pressure", time, snapshot.memory.loadPercent.value);
    }
    if (const auto gpu = maxAvailable(snapshot.gpus, &GpuAdapterMetrics::utilization)) {
        store.append("gpu.util", time, *gpu);
    }
    // Writes are recorded only beside reads, and rx/tx likewise, so each pair
    // of series always has the same time axis.
    if (const auto read = sumAvailable(snapshot.storage, &DiskMetrics::readBytesPerSec)) {
        store.append("disk.read", time, static_cast<double>(*read));
        const auto write = sumAvailable(snapshot.storage, &DiskMetrics::writeBytesPerSec);
        store.append("disk.write", time, static_cast<double>(write.value_or(0)));
    }
    // Both directions are summed over this one filtered list, so they cover the same interfaces.
    const std::vector<NetworkInterfaceMetrics> physical = physicalInterfaces(snapshot.network);
    if (const auto rx = sumAvailable(physical, &NetworkInterfaceMetrics::rxBytesPerSec)) {
        store.append("net.rx", time, static_cast<double>(*rx));
        const auto tx = sumAvailable(physical, &NetworkInterfaceMetrics::txBytesPerSec);
        store.append("net.tx", time, static_cast<double>(tx.value_or(0)));
    }
    if (snapshot.power.batteryPercent.available()) {
        store.append("power.battery", time, snapshot.power.batteryPercent.value);
    }
    if (const auto hottest = maxAvailable(snapshot.thermals, &ThermalSensor::celsius)) {
        store.append("thermal.max", time, *hottest);
    }
}

}  // namespace vtl
