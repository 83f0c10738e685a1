/*
 * Works out charge, time left and mains state from the uevent texts of the power supplies.
 * powerFromSupplies sorts out the system batteries, then batteryPercent and secondsLeft each go
 * over all of them. Both prefer energy figures, which energyOf brings to common units so that
 * batteries of different kinds can be summed, and fall back to coarser figures when any battery
 * lacks them. The mains state is decided last, from the supplies and the battery states together.
 */
#include "linux/portable/PowerSupplyText.h"

#include <algorithm>
#include <cmath>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

// A missing property reads as empty, so a test for equality fails on it and a test for inequality
// passes. The result is a view into uevent and lives no longer than that text.
std::string_view property(std::string_view uevent, std::string_view name) {
    return lineValue(uevent, "POWER_SUPPLY_" + std::string(name), '=').value_or(std::string_view{});
}

std::optional<std::uint64_t> numberProperty(std::string_view uevent, std::string_view name) {
    return unsignedFrom(property(uevent, name));
}

// TYPE must be there, but SCOPE and PRESENT count against a battery only when given: one that
// reports neither is a system battery in place.
bool isSystemBattery(std::string_view uevent) {
    return property(uevent, "TYPE") == "Battery" && property(uevent, "SCOPE") != "Device" &&
           property(uevent, "PRESENT") != "0";
}

bool isOnlineMains(std::string_view uevent) {
    // The prefix test takes in every type name that begins with USB, not just "USB" itself.
    const std::string_view type = property(uevent, "TYPE");
    return (type == "Mains" || type.starts_with("USB")) && property(uevent, "ONLINE") == "1";
}

// Some laptops list no mains supply; a battery that charges or holds its
// charge says the charger is there.
bool chargerAttached(std::string_view battery) {
    const std::string_view status = property(battery, "STATUS");
    return status == "Charging" || status == "Full" || status == "Not charging";
}

bool discharging(std::string_view battery) { return property(battery, "STATUS") == "Discharging"; }

// A rate's size: drivers differ in the sign they give a draw.
std::optional<double> magnitude(std::string_view uevent, std::string_view name) {
    // Read as signed, since an unsigned parse would not take a draw given as a negative number.
    const std::optional<std::int64_t> value = signedFrom(property(uevent, name));
    if (!value) return std::nullopt;
    return std::fabs(static_cast<double>(*value));
}

// One battery's figures in energy units (uWh, uW), from energies and powers
// or from charges and currents times a voltage.
struct BatteryEnergy {
    std::optional<double> now;
    std::optional<double> full;
    std::optional<double> draw;
};

BatteryEnergy energyOf(std::string_view uevent) {
    const std::optional<double> design = magnitude(uevent, "VOLTAGE_MIN_DESIGN");
    const std::optional<double> present = magnitude(uevent, "VOLTAGE_NOW");
    // Charges prefer the design voltage and currents the present one; each falls back to the
    // other, so a single voltage is enough for both.
    const std::optional<double> chargeVolts = design ? design : present;
    const std::optional<double> currentVolts = present ? present : design;
    auto energy = [&](const char* energyName, const char* chargeName,
                      const std::optional<double>& volts) -> std::optional<double> {
        if (const std::optional<double> direct = magnitude(uevent, energyName)) return direct;
        const std::optional<double> charge = magnitude(uevent, chargeName);
        if (!charge || !volts) return std::nullopt;
        // Microampere-hours times microvolts over a million gives microwatt-hours: 5000000 uAh at
        // 11400000 uV is 57000000 uWh.
        return *charge * *volts / 1e6;
    };
    // Stored and full charge are multiplied by the same voltage, so a changing present voltage
    // cannot shift their ratio when a design voltage is known.
    return {energy("ENERGY_NOW", "CHARGE_NOW", chargeVolts), energy("ENERGY_FULL", "CHARGE_FULL", chargeVolts),
            energy("POWER_NOW", "CURRENT_NOW", currentVolts)};
}

// Summing energies weighs each battery by its size: 40 of 50 Wh and 5 of 10 Wh give 45 / 60 = 75
// percent, where the mean of the capacities, 80 and 50, would give 65. The list must not be empty,
// because the mean divides by its size.
MetricValue<double> batteryPercent(const std::vector<std::string_view>& batteries) {
    double now = 0;
    double full = 0;
    double capacities = 0;
    bool allEnergies = true;
    bool allCapacities = true;
    for (const std::string_view battery : batteries) {
        const BatteryEnergy energy = energyOf(battery);
        // Once one battery lacks a figure this stays false. The sums are then partial and are not
        // used.
        allEnergies = allEnergies && energy.now && energy.full;
        if (allEnergies) {
            now += *energy.now;
            full += *energy.full;
        }
        const auto capacity = numberProperty(battery, "CAPACITY");
        // A capacity over 100 counts as missing and rules out the mean for all the batteries.
        allCapacities = allCapacities && capacity && *capacity <= 100;
        if (allCapacities) capacities += static_cast<double>(*capacity);
    }
    // A battery may hold more than its stated full energy, hence the cap at 100.
    if (allEnergies && full > 0) return MetricValue<double>::of(std::min(100.0, 100.0 * now / full));
    if (allCapacities) return MetricValue<double>::of(capacities / static_cast<double>(batteries.size()));
    return MetricValue<double>::missing(MetricStatus::NotSupported);
}

// A lone battery that gives no energies: its own estimate, or its charge
// over its current.
std::optional<double> loneBatteryHours(std::string_view battery) {
    // An estimate of zero is taken as none, and the charge and current are tried instead.
    if (const auto seconds = numberProperty(battery, "TIME_TO_EMPTY_NOW"); seconds && *seconds != 0) {
        return static_cast<double>(*seconds) / 3600.0;
    }
    const std::optional<double> charge = magnitude(battery, "CHARGE_NOW");
    const std::optional<double> current = magnitude(battery, "CURRENT_NOW");
    if (!charge || !current || *current == 0) return std::nullopt;
    // Microampere-hours over microamperes are hours, with no voltage needed: 3000000 / 1500000 is
    // 2 hours.
    return *charge / *current;
}

MetricValue<std::uint64_t> secondsLeft(const std::vector<std::string_view>& batteries) {
    const auto unknown = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    // One discharging battery is enough to go on; the sums below still take in the resting ones.
    if (std::none_of(batteries.begin(), batteries.end(), discharging)) return unknown;
    double stored = 0;
    double draw = 0;
    bool allEnergies = true;
    for (const std::string_view battery : batteries) {
        const BatteryEnergy energy = energyOf(battery);
        // A battery at rest must report its draw too, though zero will do; if it reports none, the
        // energy sums are given up.
        allEnergies = allEnergies && energy.now && energy.draw;
        if (!allEnergies) break;
        stored += *energy.now;
        draw += *energy.draw;
    }
    std::optional<double> hours;
    // The lone battery fallback also serves a battery whose energies are known but whose draw is
    // zero. With two or more batteries there is no fallback and the time stays unknown.
    if (allEnergies && draw > 0) {
        hours = stored / draw;
    } else if (batteries.size() == 1) {
        hours = loneBatteryHours(batteries.front());
    }
    if (!hours) return unknown;
    // 57000000 uWh at a draw of 11400000 uW last 5 hours, given as 18000 seconds.
    return MetricValue<std::uint64_t>::of(static_cast<std::uint64_t>(std::llround(*hours * 3600.0)));
}

}  // namespace

PowerMetrics powerFromSupplies(const std::vector<std::string>& uevents) {
    PowerMetrics power;
    power.batteryPercent = MetricValue<double>::missing(MetricStatus::NotSupported);
    power.remainingSeconds = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    bool mainsOnline = false;
    std::vector<std::string_view> batteries;
    for (const std::string& uevent : uevents) {
        mainsOnline = mainsOnline || isOnlineMains(uevent);
        // The stored view points into the caller's string, which outlives this call.
        if (isSystemBattery(uevent)) batteries.push_back(uevent);
    }
    if (!batteries.empty()) {
        power.batteryPercent = batteryPercent(batteries);
        power.remainingSeconds = secondsLeft(batteries);
    }
    // A second battery at rest may say "Not charging" while the first one
    // discharges: only a machine with none discharging is on its charger.
    power.onAcPower = MetricValue<bool>::of(mainsOnline || batteries.empty() ||
                                            (std::none_of(batteries.begin(), batteries.end(), discharging) &&
                                             std::any_of(batteries.begin(), batteries.end(), chargerAttached)));
    return power;
}

}  // namespace vtl::lnx
