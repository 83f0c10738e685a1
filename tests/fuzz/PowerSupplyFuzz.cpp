// libFuzzer target for power-supply uevent files; the input holds several of
// them, separated by NUL bytes, as a laptop with a mouse battery would. The
// battery level stays in 0..100 whatever the files claim.

#include <cmath>

#include "linux/portable/PowerSupplyText.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vtl::PowerMetrics power = vtl::lnx::powerFromSupplies(vtl::fuzz::partsAtNul(vtl::fuzz::textOf(data, size)));
    if (power.batteryPercent.available()) {
        const double level = power.batteryPercent.value;
        require(std::isfinite(level) && level >= 0.0 && level <= 100.0, "a battery level in 0..100");
    }
    return 0;
}
