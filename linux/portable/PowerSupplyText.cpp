#include "linux/portable/PowerSupplyText.h"

#include <algorithm>
#include <cmath>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

std::string_view property(std::string_view uevent, std::string_view name) {
    return lineValue(uevent, "POWER_SUPPLY_" + std::string(name), '=').value_or(std::string_view{});
}

std::optional<std::uint64_t> numberProperty(std::string_view uevent, std::string_view name) {
    return unsignedFrom(property(uevent, name));
}

bool isSystemBattery(std::string_view uevent) {
    return property(uevent, "TYPE") == "Battery" && property(uevent, "SCOPE") != "Device" &&
           property(uevent, "PRESENT") != "0";
}

bool isOnlineMains(std::string_view uevent) {
    const std::string_view type = property(uevent, "TYPE");
    return (type == "Mains" || type.starts_with("USB")) && property(uevent, "ONLINE") == "1";
}

// Some laptops list no mains supply; a battery that charges or holds its
// charge says the charger is there.
bool chargerAttached(std::string_view battery) {
    const std::string_view status = property(battery, "STATUS");
    return status == "Charging" || status == "Full" || status == "Not charging";
}

MetricValue<double> batteryPercent(std::string_view uevent) {
    if (const auto capacity = numberProperty(uevent, "CAPACITY"); capacity && *capacity <= 100) {
        return MetricValue<double>::of(static_cast<double>(*capacity));
    }
    const auto energyNow = numberProperty(uevent, "ENERGY_NOW");
    const auto energyFull = numberProperty(uevent, "ENERGY_FULL");
    if (energyNow && energyFull && *energyFull != 0) {
        return MetricValue<double>::of(std::min(100.0, 100.0 * static_cast<double>(*energyNow) /
                                                           static_cast<double>(*energyFull)));
    }
    return MetricValue<double>::missing(MetricStatus::NotSupported);
}

MetricValue<std::uint64_t> secondsLeft(std::string_view uevent) {
    const auto unknown = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    if (property(uevent, "STATUS") != "Discharging") return unknown;
    if (const auto seconds = numberProperty(uevent, "TIME_TO_EMPTY_NOW"); seconds && *seconds != 0) {
        return MetricValue<std::uint64_t>::of(*seconds);
    }
    auto hoursFrom = [&](const char* store, const char* rate) -> std::optional<double> {
        const auto left = numberProperty(uevent, store);
        const auto draw = numberProperty(uevent, rate);
        if (!left || !draw || *draw == 0) return std::nullopt;
        return static_cast<double>(*left) / static_cast<double>(*draw);
    };
    std::optional<double> hours = hoursFrom("ENERGY_NOW", "POWER_NOW");
    if (!hours) hours = hoursFrom("CHARGE_NOW", "CURRENT_NOW");
    if (!hours) return unknown;
    return MetricValue<std::uint64_t>::of(static_cast<std::uint64_t>(std::llround(*hours * 3600.0)));
}

}  // namespace

PowerMetrics powerFromSupplies(const std::vector<std::string>& uevents) {
    PowerMetrics power;
    power.batteryPercent = MetricValue<double>::missing(MetricStatus::NotSupported);
    power.remainingSeconds = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    bool mainsOnline = false;
    const std::string* battery = nullptr;
    for (const std::string& uevent : uevents) {
        mainsOnline = mainsOnline || isOnlineMains(uevent);
        if (battery == nullptr && isSystemBattery(uevent)) battery = &uevent;
    }
    if (battery != nullptr) {
        power.batteryPercent = batteryPercent(*battery);
        power.remainingSeconds = secondsLeft(*battery);
    }
    power.onAcPower = mainsOnline || battery == nullptr || chargerAttached(*battery);
    return power;
}

}  // namespace vtl::lnx
