#pragma once

#include "core/TelemetryRecords.h"

// Memory sampling: the memory status block, the system file cache and the
// page files. Keeps nothing between calls.

namespace vtl::win {

class MemorySamplerWin {
public:
    MemoryMetrics sample();
};

}  // namespace vtl::win
