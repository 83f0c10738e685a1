#pragma once

#include "core/TelemetryRecords.h"
#include "linux/LinuxSources.h"

// Memory sampling from /proc/meminfo and /proc/swaps; no state between calls.

namespace vtl::lnx {

class MemorySamplerLinux {
public:
    explicit MemorySamplerLinux(LinuxSources sources = {});
    MemoryMetrics sample() const;

private:
    LinuxSources sources_;
};

}  // namespace vtl::lnx
