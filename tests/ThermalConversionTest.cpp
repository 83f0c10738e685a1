/*
 * Checks the conversion from tenths of a kelvin to Celsius and the appending of zone readings as
 * numbered sensors. The two steps refuse different things: appending drops a reading altogether,
 * while a failed conversion keeps the sensor but marks its temperature Unavailable.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "win/portable/ThermalConversion.h"

namespace vtl::win {
namespace {

// 3032 is 303.2 K, and 303.2 - 273.15 = 30.05. The rows on either side of -100 and 200 degrees fix
// the accepted range, and a refused reading carries the value 0.
TEST(ThermalConversionTest, TenthsOfKelvinToCelsius) {
    struct Case {
        std::int32_t tenthsKelvin;
        MetricStatus status;
        double celsius;
    };
    const Case cases[] = {
        {3032, MetricStatus::Available, 30.05},
        {2732, MetricStatus::Available, 0.05},
        {2000, MetricStatus::Available, -73.15},
        {1732, MetricStatus::Available, -99.95},
        {1731, MetricStatus::Unavailable, 0},  // -100.05
        {4731, MetricStatus::Available, 199.95},
        {4732, MetricStatus::Unavailable, 0},  // 200.05
        {5000, MetricStatus::Unavailable, 0},  // 226.85
        {1, MetricStatus::Unavailable, 0},
    };
    for (const Case& c : cases) {
        const auto celsius = celsiusFromTenthsKelvin(c.tenthsKelvin);
        EXPECT_EQ(celsius.status, c.status) << c.tenthsKelvin;
        EXPECT_NEAR(celsius.value, c.celsius, 1e-9) << c.tenthsKelvin;
    }
}

TEST(ThermalConversionTest, ZonesNumberedWithoutGaps) {
    // What the zones of one query return, in order: absent means the property
    // was missing or not a 32-bit integer.
    const std::optional<std::int32_t> readings[] = {3032, 0, std::nullopt, 5000, -5, 3100};
    std::vector<ThermalSensor> sensors;
    std::vector<bool> appended;
    for (const auto& reading : readings) appended.push_back(appendThermalZone(sensors, reading));

    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(appended, (std::vector<bool>{true, false, false, true, false, true}));
    ASSERT_EQ(sensors.size(), 3u);
    const char* ids[] = {"acpi-thermal-0", "acpi-thermal-1", "acpi-thermal-2"};
    const char* names[] = {"Thermal zone 0", "Thermal zone 1", "Thermal zone 2"};
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        EXPECT_EQ(sensors[i].id, ids[i]);
        EXPECT_EQ(sensors[i].name, names[i]);
    }
    EXPECT_EQ(sensors[0].celsius.status, MetricStatus::Available);
    EXPECT_NEAR(sensors[0].celsius.value, 30.05, 1e-9);
    EXPECT_EQ(sensors[1].celsius.status, MetricStatus::Unavailable) << "out of range but still listed";
    EXPECT_EQ(sensors[1].celsius.value, 0.0);
    EXPECT_EQ(sensors[2].celsius.status, MetricStatus::Available);
    EXPECT_NEAR(sensors[2].celsius.value, 36.85, 1e-9);
}

}  // namespace
}  // namespace vtl::win
