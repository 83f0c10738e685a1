#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"

// Thermal zones of /sys/class/thermal, whose temp files hold millidegrees
// Celsius. Named and range-checked like the ACPI zones on Windows: numbered
// in order among the zones with a reading, Unavailable outside (-100, 200).

namespace vtl::lnx {

// The temp texts of thermal_zone0, 1, 2, ... in zone-number order; an
// unreadable one (a sensor that is asleep answers with an error) is absent
// and its zone is left out.
std::vector<ThermalSensor> thermalSensorsFrom(const std::vector<std::optional<std::string>>& temps);

// "thermal_zone12" -> 12; nothing for any other name.
std::optional<unsigned> thermalZoneNumber(const std::string& name);

}  // namespace vtl::lnx
