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
    // Each direction is the total of the devices that measured it, as every
    // whole-machine total is. The two are recorded together or not at all,
    // so each pair of series keeps one time axis, and a direction no device
    // measured leaves a gap in both rather than a made-up 0.
    const auto read = sumAvailable(snapshot.storage, &DiskMetrics::readBytesPerSec);
    const auto write = sumAvailable(snapshot.storage, &DiskMetrics::writeBytesPerSec);
    if (read && write) {
        store.append("disk.read", time, static_cast<double>(*read));
        store.append("disk.write", time, static_cast<double>(*write));
    }
    const std::vector<NetworkInterfaceMetrics> physical = physicalInterfaces(snapshot.network);
    const auto rx = sumAvailable(physical, &NetworkInterfaceMetrics::rxBytesPerSec);
    const auto tx = sumAvailable(physical, &NetworkInterfaceMetrics::txBytesPerSec);
    if (rx && tx) {
        store.append("net.rx", time, static_cast<double>(*rx));
        store.append("net.tx", time, static_cast<double>(*tx));
    }
    if (snapshot.power.batteryPercent.available()) {
        store.append("power.battery", time, snapshot.power.batteryPercent.value);
    }
    if (const auto hottest = maxAvailable(snapshot.thermals, &ThermalSensor::celsius)) {
        store.append("thermal.max", time, *hottest);
    }
}

}  // namespace vtl
