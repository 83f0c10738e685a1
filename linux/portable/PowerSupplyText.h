#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TelemetryRecords.h"

// Mains and battery state from the uevent files of /sys/class/power_supply,
// which carry every property of a supply as POWER_SUPPLY_<NAME>=value lines
// (energies in uWh, powers in uW, charges in uAh, currents in uA).

namespace vtl::lnx {

// The uevent texts of the supplies, in name order. A machine on mains is one
// whose mains (or USB) supply is online, or none of whose batteries is
// discharging while one is charging or full, or which has no battery at all
// (a desktop or server often lists no supply). Every system battery counts
// (peripherals such as a mouse report scope "Device" and are left out): the
// charge is their summed energy over their summed full energy (a charge in
// uAh counts times the design voltage), else their mean capacity; the time
// left, known only while one discharges, their summed energy over their
// summed draw (whatever sign the driver gives it), else a lone battery's own
// estimate or charge over current; otherwise NotSupported, as Windows
// reports it unknown while charging.
PowerMetrics powerFromSupplies(const std::vector<std::string>& uevents);

}  // namespace vtl::lnx
