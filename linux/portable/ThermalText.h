#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"

// Thermal zones of /sys/class/thermal, whose temp files hold millidegrees
// Celsius. Range-checked like the ACPI zones on Windows (Unavailable outside
// (-100, 200)); each keyed by its zone number, so that a zone without a
// reading does not move every later sensor's key and history.

namespace vtl::lnx {

struct ThermalZoneText {
    unsigned zone = 0;                // N of thermal_zoneN
    std::string type;                 // its type file: "x86_pkg_temp", "acpitz"
    std::optional<std::string> temp;  // nothing when it could not be read
};

// Zones in the order given; one without a reading (a sensor that is asleep
// answers with an error) is left out. Id "acpi-thermal-N", name the zone's
// type, or "Thermal zone N" without one.
std::vector<ThermalSensor> thermalSensorsFrom(const std::vector<ThermalZoneText>& zones);

// "thermal_zone12" -> 12; nothing for any other name.
std::optional<unsigned> thermalZoneNumber(const std::string& name);

}  // namespace vtl::lnx
