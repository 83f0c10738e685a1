#include "analysis/SnapshotHistory.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "analysis/HistoryStore.h"
#include "core/MetricAggregates.h"

namespace vtl {

namespace {

using U64 = MetricValue<std::uint64_t>;

// Both directions summed over the devices that measured both; none when no
// device did.
template <typename Item>
std::optional<std::pair<std::uint64_t, std::uint64_t>> pairSum(const std::vector<Item>& items, U64 Item::*one,
                                                              U64 Item::*other) {
    std::optional<std::pair<std::uint64_t, std::uint64_t>> sum;
    for (const Item& item : items) {
        if (!(item.*one).available() || !(item.*other).available()) continue;
        if (!sum) sum.emplace(0, 0);
        sum->first += (item.*one).value;
        sum->second += (item.*other).value;
    }
    return sum;
}

}  // namespace

void recordSnapshotHistory(HistoryStore& store, const SystemSnapshot& snapshot) {
    const std::int64_t time = snapshot.wallTime;
    if (snapshot.cpu.utilization.available()) store.append("cpu.total", time, snapshot.cpu.utilization.value);
    if (snapshot.memory.loadPercent.available()) {
        store.append("mem.pressure", time, snapshot.memory.loadPercent.value);
    }
    if (const auto gpu = maxAvailable(snapshot.gpus, &GpuAdapterMetrics::utilization)) {
        store.append("gpu.util", time, *gpu);
    }
    // The two directions are recorded together or not at all, each summed
    // over the same devices (those that measured both), so each pair of
    // series keeps one time axis and a direction that was not measured
    // leaves a gap rather than a made-up 0.
    if (const auto disk = pairSum(snapshot.storage, &DiskMetrics::readBytesPerSec, &DiskMetrics::writeBytesPerSec)) {
        store.append("disk.read", time, static_cast<double>(disk->first));
        store.append("disk.write", time, static_cast<double>(disk->second));
    }
    const std::vector<NetworkInterfaceMetrics> physical = physicalInterfaces(snapshot.network);
    if (const auto net =
            pairSum(physical, &NetworkInterfaceMetrics::rxBytesPerSec, &NetworkInterfaceMetrics::txBytesPerSec)) {
        store.append("net.rx", time, static_cast<double>(net->first));
        store.append("net.tx", time, static_cast<double>(net->second));
    }
    if (snapshot.power.batteryPercent.available()) {
        store.append("power.battery", time, snapshot.power.batteryPercent.value);
    }
    if (const auto hottest = maxAvailable(snapshot.thermals, &ThermalSensor::celsius)) {
        store.append("thermal.max", time, *hottest);
    }
}

}  // namespace vtl
