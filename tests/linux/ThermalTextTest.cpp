/*
 * Feeds zone readings, given as number, type text and temperature text in thousandths of a degree,
 * through thermalSensorsFrom and compares the sensors that come out. A zone without a readable
 * number yields no sensor, while a number outside the plausible range keeps its sensor but marks
 * the value Unavailable. Directory names are parsed separately by thermalZoneNumber.
 */
#include <gtest/gtest.h>

#include "linux/portable/ThermalText.h"

namespace vtl::lnx {
namespace {

// Keyed by zone number and named by type: zone 1, asleep, moves nothing.
TEST(ThermalTextTest, ZonesKeyedByNumberNamedByType) {
    const auto sensors = thermalSensorsFrom({{0, "acpitz\n", "52000\n"},
                                             {1, "iwlwifi_1\n", std::nullopt},
                                             {2, "x86_pkg_temp\n", "27800\n"},
                                             {3, "", "-5500\n"},
                                             {4, "B0D4\n", "-273200\n"},
                                             {5, "acpitz\n", "garbage"},
                                             {10, "acpitz\n", "250000\n"}});
    // Seven zones go in and five come out: zone 1 has no reading and zone 5's is not a number. The
    // assertion stops the test before the loop could index past the expected rows.
    ASSERT_EQ(sensors.size(), 5u);
    struct Expected {
        const char* id;
        const char* name;
        MetricStatus status;
        double celsius;
    };
    const Expected expected[] = {
        {"acpi-thermal-0", "acpitz", MetricStatus::Available, 52.0},
        {"acpi-thermal-2", "x86_pkg_temp", MetricStatus::Available, 27.8},
        {"acpi-thermal-3", "Thermal zone 3", MetricStatus::Available, -5.5},  // no type
        {"acpi-thermal-4", "B0D4", MetricStatus::Unavailable, 0.0},           // below -100
        {"acpi-thermal-10", "acpitz", MetricStatus::Unavailable, 0.0},        // 250 is no real reading
    };
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        EXPECT_EQ(sensors[i].id, expected[i].id);
        EXPECT_EQ(sensors[i].name, expected[i].name);
        EXPECT_EQ(sensors[i].celsius.status, expected[i].status) << i;
        EXPECT_DOUBLE_EQ(sensors[i].celsius.value, expected[i].celsius) << i;
    }
}

TEST(ThermalTextTest, ZoneDirectoryNames) {
    EXPECT_EQ(thermalZoneNumber("thermal_zone10"), 10u);
    EXPECT_EQ(thermalZoneNumber("thermal_zone"), std::nullopt);
    EXPECT_EQ(thermalZoneNumber("cooling_device0"), std::nullopt);
}

}  // namespace
}  // namespace vtl::lnx
