/*
 * Turns the text of thermal zones into sensor records and reads zone numbers out of directory
 * names. A zone whose temperature is absent or not a whole number yields no sensor, while one out
 * of range stays in the list with its reading marked unavailable.
 */
#include "linux/portable/ThermalText.h"

#include <utility>

#include "linux/portable/TextFields.h"
#include "sampling/DecimalText.h"

namespace vtl::lnx {

std::vector<ThermalSensor> thermalSensorsFrom(const std::vector<ThermalZoneText>& zones) {
    std::vector<ThermalSensor> sensors;
    for (const ThermalZoneText& zone : zones) {
        if (!zone.temp) continue;
        const std::optional<std::int64_t> millidegrees = signedFrom(*zone.temp);
        if (!millidegrees) continue;
        const std::string number = sampling::decimalUnsigned64(zone.zone);
        const std::string_view type = trimmed(zone.type);
        ThermalSensor sensor;
        sensor.id = "acpi-thermal-" + number;
        sensor.name = type.empty() ? "Thermal zone " + number : std::string(type);
        const double celsius = static_cast<double>(*millidegrees) / 1000.0;
        // Both bounds are exclusive: 45000 becomes 45.0 and is kept, 200000 becomes 200.0 and is
        // not.
        sensor.celsius = (celsius > -100.0 && celsius < 200.0) ? MetricValue<double>::of(celsius)
                                                               : MetricValue<double>::missing(MetricStatus::Unavailable);
        sensors.push_back(std::move(sensor));
    }
    return sensors;
}

std::optional<unsigned> thermalZoneNumber(const std::string& name) {
    constexpr std::string_view prefix = "thermal_zone";
    if (!std::string_view(name).starts_with(prefix)) return std::nullopt;
    const std::optional<std::uint64_t> number = unsignedFrom(std::string_view(name).substr(prefix.size()));
    // A bare prefix leaves no digits and ends here too. The limit is applied before the cast, so
    // the narrowing cannot change the number.
    if (!number || *number > 1'000'000) return std::nullopt;
    return static_cast<unsigned>(*number);
}

}  // namespace vtl::lnx
