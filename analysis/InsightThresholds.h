#pragma once

#include <cstdint>

namespace vtl {

// Limits and windows of the insight rules. The engine keeps the defaults for
// the life of the process; windows are milliseconds.
struct InsightThresholds {
    double cpuSustainedPercent = 90.0;
    std::int64_t cpuSustainedWindowMs = 60'000;
    double cpuCriticalPercent = 98.0;
    std::int64_t cpuCriticalWindowMs = 300'000;
    double memoryPressurePercent = 90.0;
    double memoryPressureCriticalPercent = 97.0;
    double memoryGrowthFraction = 0.2;
    std::int64_t memoryGrowthWindowMs = 1'800'000;
    double diskBusyPercent = 90.0;
    std::int64_t diskBusyWindowMs = 300'000;
    double networkMiBPerSecond = 100.0;
    std::int64_t networkWindowMs = 60'000;
    double thermalMinimumCelsius = 80.0;
    double thermalRiseCelsius = 5.0;
    std::int64_t thermalWindowMs = 600'000;
    double batteryDropPercent = 10.0;
    std::int64_t batteryWindowMs = 1'800'000;
};

}  // namespace vtl
