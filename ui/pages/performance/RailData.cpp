#include "ui/pages/performance/RailData.h"

#include <algorithm>

#include "analysis/HistoryStore.h"
#include "core/MetricAggregates.h"
#include "ui/pages/performance/PerfViews.h"

namespace vtl {

namespace {

constexpr std::int64_t kTenMinutesTicks = 6'000'000'000;

// The largest measured value of a list; a list without one is unmeasured,
// not 0.
MetricValue<double> largest(std::optional<double> measured) {
    return measured ? MetricValue<double>::of(*measured) : MetricValue<double>{};
}

}  // namespace

void RailData::refreshHistories(const HistoryStore& store, std::int64_t nowTicks) {
    const std::int64_t from = nowTicks - kTenMinutesTicks;
    for (int k = 0; k < perfViewCount; ++k) {
        std::deque<double>& history = histories[static_cast<std::size_t>(k)];
        history.clear();
        const auto keys = perfViewSeriesKeys(static_cast<PerfView>(k));
        if (keys.empty()) continue;
        const auto first = store.query(keys[0], from, nowTicks, static_cast<int>(kRailHistoryPoints));
        if (keys.size() == 1) {
            for (const HistoryPoint& point : first) history.push_back(point.value);
            continue;
        }
        // The two directions of a device are recorded together, so their
        // points pair up; a sample one of them lacks is left out.
        const auto second = store.query(keys[1], from, nowTicks, static_cast<int>(kRailHistoryPoints));
        const std::size_t count = std::min(first.size(), second.size());
        for (std::size_t i = 0; i < count; ++i) history.push_back(first[i].value + second[i].value);
    }
}

void RailData::take(const SystemSnapshot& snapshot) {
    cpu = snapshot.cpu.utilization;
    memory = snapshot.memory.loadPercent;
    gpu = largest(maxAvailable(snapshot.gpus, &GpuAdapterMetrics::utilization));
    battery = snapshot.power.batteryPercent;
    thermal = largest(maxAvailable(snapshot.thermals, &ThermalSensor::celsius));
}

double railSparklineScale(PerfView view, const std::deque<double>& history) {
    if (!perfViewIsByteRate(view)) return 100;
    double largest = 1;
    for (double sample : history) largest = std::max(largest, sample);
    return largest;
}

}  // namespace vtl
