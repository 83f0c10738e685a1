#pragma once

#include <cstdint>
#include <string>

#include "analysis/InsightTime.h"
#include "core/SystemSnapshot.h"

namespace vtl {

// The few numbers the insight rules look at, condensed from one snapshot.
// A plain value: every number 0, every flag false and both names empty
// until derived.
struct SignalFrame {
    std::int64_t time = 0;
    double cpuTotal = 0.0;
    bool hasCpu = false;
    std::uint64_t memoryUsedBytes = 0;
    bool hasMemory = false;  // total and used both measured
    double memoryPressure = 0.0;
    // A control-group limit below the machine's memory, which the used
    // figure and the pressure are then measured against; 0 where none is.
    std::uint64_t memoryLimitBytes = 0;
    double diskBusyMax = 0.0;
    bool hasDiskBusy = false;
    double diskReadTotal = 0.0;   // bytes per second
    double diskWriteTotal = 0.0;  // bytes per second
    double netRxTotal = 0.0;      // bytes per second
    double netTxTotal = 0.0;      // bytes per second
    double thermalMax = 0.0;
    bool hasThermal = false;
    double batteryPercent = 0.0;
    bool hasBattery = false;
    bool onBattery = false;  // AC absent or its state unknown
    std::string topCpuName;
    double topCpuPercent = 0.0;
    std::string topMemoryName;
    std::uint64_t topMemoryBytes = 0;
};

// Derives the frame of one evaluation at time `now`. Pure: it only reads the
// snapshot. Unmeasured values leave their defaults; negative or NaN readings
// never raise a maximum.
SignalFrame buildSignalFrame(const SystemSnapshot& snapshot, std::int64_t now);

}  // namespace vtl
