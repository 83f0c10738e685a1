/*
 * Converts raw zone readings and appends them as numbered sensors.
 */
#include "win/portable/ThermalConversion.h"

#include <string>
#include <utility>

#include "sampling/DecimalText.h"

namespace vtl::win {

MetricValue<double> celsiusFromTenthsKelvin(std::int32_t tenthsKelvin) {
    // For example, 3032 tenths become 303.2 K, about 30.05 °C.
    const double celsius = static_cast<double>(tenthsKelvin) / 10.0 - 273.15;
    if (celsius > -100.0 && celsius < 200.0) return MetricValue<double>::of(celsius);
    return MetricValue<double>::missing(MetricStatus::Unavailable);
}

bool appendThermalZone(std::vector<ThermalSensor>& sensors, std::optional<std::int32_t> tenthsKelvin) {
    if (!tenthsKelvin || *tenthsKelvin <= 0) return false;
    // Taken before the append, so numbering starts at 0 in an empty list.
    const std::string number = sampling::decimalUnsigned64(sensors.size());
    ThermalSensor sensor;
    sensor.id = "acpi-thermal-" + number;
    sensor.name = "Thermal zone " + number;
    // A positive but implausible reading, such as 1, still adds a sensor, with its temperature
    // Unavailable.
    sensor.celsius = celsiusFromTenthsKelvin(*tenthsKelvin);
    sensors.push_back(std::move(sensor));
    return true;
}

}  // namespace vtl::win
