/*
 * Reads the system power status and passes its raw fields to powerMetricsFromStatus for
 * interpretation.
 */
#include "win/PowerSamplerWin.h"

#include <windows.h>

#include <optional>

#include "win/portable/PowerStatus.h"

namespace vtl::win {

PowerMetrics PowerSamplerWin::sample() {
    SYSTEM_POWER_STATUS status{};
    // A failed call passes no fields, because the zeroed struct would read as running on battery
    // at zero percent.
    if (!GetSystemPowerStatus(&status)) return powerMetricsFromStatus(std::nullopt);
    PowerStatusFields fields;
    fields.acLineStatus = status.ACLineStatus;
    fields.batteryFlag = status.BatteryFlag;
    fields.batteryLifePercent = status.BatteryLifePercent;
    fields.batteryLifeTimeSeconds = status.BatteryLifeTime;
    return powerMetricsFromStatus(fields);
}

}  // namespace vtl::win
