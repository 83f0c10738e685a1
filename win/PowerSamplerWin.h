#pragma once

#include "core/TelemetryRecords.h"

// Battery charge, battery time left and mains state from the system power
// status. Keeps no state; called on the collector thread.

namespace vtl::win {

class PowerSamplerWin {
public:
    PowerMetrics sample();
};

}  // namespace vtl::win
