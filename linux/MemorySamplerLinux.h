#pragma once

#include <string>

#include "core/TelemetryRecords.h"
#include "linux/KeptFile.h"
#include "linux/LinuxSources.h"

// Memory sampling from /proc/meminfo and /proc/swaps, both kept open. Used
// only on the collector thread.

namespace vtl::lnx {

class MemorySamplerLinux {
public:
    explicit MemorySamplerLinux(LinuxSources sources = {});
    MemoryMetrics sample();

private:
    KeptFile meminfo_;
    KeptFile swaps_;
    std::string meminfoText_;
    std::string swapsText_;
};

}  // namespace vtl::lnx
