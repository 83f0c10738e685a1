#pragma once

#include <cstdint>
#include <optional>

#include "core/TelemetryRecords.h"

// Battery and mains state from the system power status, whose fields use
// sentinel values for "unknown" and "no battery".

namespace vtl::win {

// The fields of the system power status that the record is built from.
struct PowerStatusFields {
    std::uint8_t acLineStatus = 255;        // 0 offline, 1 online, 255 unknown
    std::uint8_t batteryFlag = 255;         // bit 7: no system battery; 255: unknown
    std::uint8_t batteryLifePercent = 255;  // 255: unknown
    std::uint32_t batteryLifeTimeSeconds = 0xFFFFFFFFu;  // 0xFFFFFFFF: unknown
};

inline constexpr std::uint8_t kBatteryFlagUnknown = 255;

// The record for a status, or for a failed status call (no value). An
// unknown battery flag leaves both battery values Unavailable: the battery
// could not be read, which is not the same as having none.
PowerMetrics powerMetricsFromStatus(const std::optional<PowerStatusFields>& status);

}  // namespace vtl::win
