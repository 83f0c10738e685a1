#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/MetricValue.h"
#include "core/TelemetryRecords.h"

// ACPI thermal zones report their temperature in tenths of a kelvin. Zones
// without a usable reading are left out, and the rest are numbered in the
// order they arrive, so the numbers have no gaps.

namespace vtl::win {

// Degrees Celsius; Unavailable outside (-100, 200), which no working sensor
// reports.
MetricValue<double> celsiusFromTenthsKelvin(std::int32_t tenthsKelvin);

// Appends the next sensor for one zone's reading. A reading that is absent
// (missing, or not a 32-bit integer) or not above 0 leaves the zone out;
// returns whether a sensor was appended.
bool appendThermalZone(std::vector<ThermalSensor>& sensors, std::optional<std::int32_t> tenthsKelvin);

}  // namespace vtl::win
