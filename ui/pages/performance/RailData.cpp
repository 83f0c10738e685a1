#include "ui/pages/performance/RailData.h"

#include <algorithm>
#include <cmath>

#include "analysis/HistoryStore.h"
#include "core/MetricAggregates.h"
#include "ui/pages/performance/PerfViews.h"

namespace vtl {

namespace {

constexpr std::int64_t kTenMinutesTicks = 6'000'000'000;

RailValue target(const MetricValue<double>& measured) {
    return measured.available() ? RailValue{measured.value, true} : RailValue{};
}

RailValue target(std::optional<double> measured) {
    return measured ? RailValue{*measured, true} : RailValue{};
}

void ease(RailValue& value, RailValue goal, double frameSeconds, bool reducedMotion) {
    value.available = goal.available;
    value.shown = reducedMotion ? goal.shown : easeStep(value.shown, goal.shown, frameSeconds);
}

}  // namespace

double easeStep(double shown, double target, double frameSeconds) {
    double eased = shown + (target - shown) * std::min(std::max(frameSeconds * 8, 0.0), 1.0);
    return std::abs(target - eased) < 0.01 ? target : eased;
}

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

void RailData::easeToward(const SystemSnapshot& snapshot, double frameSeconds, bool reducedMotion) {
    ease(cpu, target(snapshot.cpu.utilization), frameSeconds, reducedMotion);
    ease(memory, target(snapshot.memory.loadPercent), frameSeconds, reducedMotion);
    ease(gpu, target(maxAvailable(snapshot.gpus, &GpuAdapterMetrics::utilization)), frameSeconds, reducedMotion);
    ease(npu, RailValue{}, frameSeconds, reducedMotion);
    ease(battery, target(snapshot.power.batteryPercent), frameSeconds, reducedMotion);
    ease(thermal, target(maxAvailable(snapshot.thermals, &ThermalSensor::celsius)), frameSeconds, reducedMotion);
}

double railSparklineScale(PerfView view, const std::deque<double>& history) {
    if (!perfViewIsByteRate(view)) return 100;
    double largest = 1;
    for (double sample : history) largest = std::max(largest, sample);
    return largest;
}

}  // namespace vtl
