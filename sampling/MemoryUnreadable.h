#pragma once

#include "core/TelemetryRecords.h"

namespace vtl::sampling {

// The memory record when the system's memory figures could not be read:
// total ProviderError, the rest Unavailable.
MemoryMetrics memoryUnreadable();

}  // namespace vtl::sampling
