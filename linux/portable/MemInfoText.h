#pragma once

#include <string_view>

#include "core/TelemetryRecords.h"

// The memory record from /proc/meminfo and /proc/swaps. Swap devices and
// files play the part of page files; the load figure is the share of memory
// not available, 100 x (1 - available / total), as the Windows memory load.

namespace vtl::lnx {

// A meminfo text without MemTotal (or an unreadable file, given as empty)
// gives the failed record: total ProviderError, the rest Unavailable. A
// figure missing from an older kernel (MemAvailable before 3.14) is
// NotSupported on its own values.
MemoryMetrics memoryFromMeminfo(std::string_view meminfo, std::string_view swaps);

}  // namespace vtl::lnx
