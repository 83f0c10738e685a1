/*
 * Checks how powerFromSupplies turns the uevent texts of a machine's power supplies into one
 * PowerMetrics: on mains or not, battery percent and seconds left. Each text stands for one
 * supply; battery() puts them together by hand, while linuxFixtureText loads those of a laptop.
 * The tables run their rows through the same checks and name the failing row by its what text. A
 * figure that cannot be given is expected as NotSupported with the value 0.
 */
#include <gtest/gtest.h>

#include "linux/portable/PowerSupplyText.h"
#include "tests/linux/LinuxFixtures.h"

namespace vtl::lnx {
namespace {

using test::linuxFixtureText;

// PRESENT=1 is fixed here, so a slot without a battery has to be written out in full, as the empty
// slot row further down does. rest is appended as it stands and must bring its own line ends.
std::string battery(const std::string& status, const std::string& rest) {
    return "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_PRESENT=1\nPOWER_SUPPLY_STATUS=" + status +
           "\n" + rest;
}

// A laptop with two batteries (a ThinkPad's internal and removable one):
// both count, whatever sign the driver gives the draw.
TEST(PowerSupplyTextTest, EveryBatteryCounts) {
    struct Case {
        const char* what;
        std::vector<std::string> uevents;
        bool onAc;
        double percent;
        std::uint64_t seconds;
    };
    // In the second row the stored charge is weighed at the design voltage, 3 Ah x 11 V = 33 Wh,
    // and the other battery adds 11 Wh. The draw uses the present voltage instead, 1.5 A x 12 V =
    // 18 W, so 44 Wh last 8800 s; taking 11 V for both would give 9600 s.
    const Case cases[] = {
        {"energies, the draw negative",
         {battery("Discharging", "POWER_SUPPLY_ENERGY_NOW=20000000\nPOWER_SUPPLY_ENERGY_FULL=40000000\n"
                                 "POWER_SUPPLY_POWER_NOW=-10000000\nPOWER_SUPPLY_CAPACITY=50\n"),
          battery("Not charging", "POWER_SUPPLY_ENERGY_NOW=30000000\nPOWER_SUPPLY_ENERGY_FULL=40000000\n"
                                  "POWER_SUPPLY_POWER_NOW=0\nPOWER_SUPPLY_CAPACITY=75\n")},
         false, 62.5, 18000},  // 50 Wh of 80 Wh; 50 Wh at 10 W
        {"charges times the design voltage",
         {battery("Discharging", "POWER_SUPPLY_CHARGE_NOW=3000000\nPOWER_SUPPLY_CHARGE_FULL=4000000\n"
                                 "POWER_SUPPLY_VOLTAGE_MIN_DESIGN=11000000\nPOWER_SUPPLY_VOLTAGE_NOW=12000000\n"
                                 "POWER_SUPPLY_CURRENT_NOW=-1500000\n"),
          battery("Unknown", "POWER_SUPPLY_ENERGY_NOW=11000000\nPOWER_SUPPLY_ENERGY_FULL=44000000\n"
                             "POWER_SUPPLY_POWER_NOW=0\n")},
         false, 50.0, 8800},  // 44 Wh of 88 Wh; 44 Wh at 1.5 A x 12 V
    };
    for (const Case& c : cases) {
        const PowerMetrics power = powerFromSupplies(c.uevents);
        EXPECT_TRUE(power.onAcPower.available()) << c.what;
        EXPECT_EQ(power.onAcPower.value, c.onAc) << c.what;
        // Stops at a missing figure, since comparing its value would only add a second failure
        // that explains nothing.
        ASSERT_TRUE(power.batteryPercent.available()) << c.what;
        EXPECT_DOUBLE_EQ(power.batteryPercent.value, c.percent) << c.what;
        ASSERT_TRUE(power.remainingSeconds.available()) << c.what;
        EXPECT_EQ(power.remainingSeconds.value, c.seconds) << c.what;
    }
}

TEST(PowerSupplyTextTest, LaptopOnBattery) {
    // The third supply is a peripheral's own battery. It must stay out of the sums, or the share
    // would no longer be 35.78 of 50.11 Wh, about 71.4 percent.
    const PowerMetrics power = powerFromSupplies({linuxFixtureText("laptop/sys/class/power_supply/AC/uevent"),
                                                  linuxFixtureText("laptop/sys/class/power_supply/BAT0/uevent"),
                                                  linuxFixtureText("laptop/sys/class/power_supply/hidpp_battery_0/uevent")});
    EXPECT_TRUE(power.onAcPower.available());
    EXPECT_FALSE(power.onAcPower.value);
    ASSERT_TRUE(power.batteryPercent.available());
    EXPECT_NEAR(power.batteryPercent.value, 100.0 * 35.78 / 50.11, 1e-9);  // energy now over full
    // 35.78 Wh at 7.952 W: 4.4995 hours.
    ASSERT_TRUE(power.remainingSeconds.available());
    // 35.78 x 3600 / 7.952 is about 16198.19; the result holds whole seconds.
    EXPECT_EQ(power.remainingSeconds.value, 16198u);
}

TEST(PowerSupplyTextTest, SupplyCases) {
    struct Case {
        const char* what;
        std::vector<std::string> uevents;
        bool onAc;
        MetricStatus percentStatus;
        double percent;
        MetricStatus secondsStatus;
        std::uint64_t seconds;
    };
    const std::string mainsOnline = "POWER_SUPPLY_NAME=ADP1\nPOWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=1\n";
    // Without any supply, or with a battery that reports Full, the machine counts as on mains. An
    // online charger outweighs a battery that still says Discharging, and then no time is given.
    // Charge over current needs no voltage: 2000000 / 1000000 is 2 hours, 7200 s. A draw of 0
    // gives no time, as there is nothing to divide by.
    const Case cases[] = {
        {"server: no supplies", {}, true, MetricStatus::NotSupported, 0, MetricStatus::NotSupported, 0},
        {"charging: no time left", {mainsOnline, battery("Charging", "POWER_SUPPLY_CAPACITY=80\n")}, true,
         MetricStatus::Available, 80, MetricStatus::NotSupported, 0},
        {"charge and current instead of energy and power",
         {battery("Discharging", "POWER_SUPPLY_CAPACITY=50\nPOWER_SUPPLY_CHARGE_NOW=2000000\n"
                                 "POWER_SUPPLY_CURRENT_NOW=1000000\n")},
         false, MetricStatus::Available, 50, MetricStatus::Available, 7200},
        {"no draw reported yet", {battery("Discharging", "POWER_SUPPLY_CAPACITY=50\nPOWER_SUPPLY_POWER_NOW=0\n"
                                                         "POWER_SUPPLY_ENERGY_NOW=100\n")},
         false, MetricStatus::Available, 50, MetricStatus::NotSupported, 0},
        {"no capacity file: energy share", {battery("Full", "POWER_SUPPLY_ENERGY_NOW=45\nPOWER_SUPPLY_ENERGY_FULL=50\n")},
         true, MetricStatus::Available, 90, MetricStatus::NotSupported, 0},
        {"battery slot empty", {"POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_PRESENT=0\n"}, true, MetricStatus::NotSupported,
         0, MetricStatus::NotSupported, 0},
        {"only a mouse battery", {linuxFixtureText("laptop/sys/class/power_supply/hidpp_battery_0/uevent")}, true,
         MetricStatus::NotSupported, 0, MetricStatus::NotSupported, 0},
        {"USB-C charger online", {"POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=1\n",
                                  battery("Discharging", "POWER_SUPPLY_CAPACITY=20\n")},
         true, MetricStatus::Available, 20, MetricStatus::NotSupported, 0},
    };
    for (const Case& c : cases) {
        const PowerMetrics power = powerFromSupplies(c.uevents);
        EXPECT_TRUE(power.onAcPower.available()) << c.what;
        EXPECT_EQ(power.onAcPower.value, c.onAc) << c.what;
        EXPECT_EQ(power.batteryPercent.status, c.percentStatus) << c.what;
        // Compared in the NotSupported rows as well, where the value has to stay 0.
        EXPECT_DOUBLE_EQ(power.batteryPercent.value, c.percent) << c.what;
        EXPECT_EQ(power.remainingSeconds.status, c.secondsStatus) << c.what;
        EXPECT_EQ(power.remainingSeconds.value, c.seconds) << c.what;
    }
}

}  // namespace
}  // namespace vtl::lnx
