#pragma once

#include <vector>

#include "core/TelemetryRecords.h"
#include "linux/LinuxSources.h"

// Thermal sampling from the zones of /sys/class/thermal. Used only on the
// collector thread.

namespace vtl::lnx {

class ThermalSamplerLinux {
public:
    explicit ThermalSamplerLinux(LinuxSources sources = {});

    // A machine without thermal zones is announced once (one INFO line and
    // one event) and not looked at again; later calls return nothing.
    std::vector<ThermalSensor> sample();

private:
    LinuxSources sources_;
    bool unavailable_ = false;
};

}  // namespace vtl::lnx
