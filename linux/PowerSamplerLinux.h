#pragma once

#include "core/TelemetryRecords.h"
#include "linux/LinuxSources.h"

// Power sampling from the supplies of /sys/class/power_supply; no state
// between calls.

namespace vtl::lnx {

class PowerSamplerLinux {
public:
    explicit PowerSamplerLinux(LinuxSources sources = {});
    PowerMetrics sample() const;

private:
    LinuxSources sources_;
};

}  // namespace vtl::lnx
