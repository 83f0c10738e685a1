#pragma once

#include <string>

#include "core/TelemetryRecords.h"
#include "linux/CgroupLimitsLinux.h"
#include "linux/KeptFile.h"
#include "linux/LinuxSources.h"

// Memory sampling from /proc/meminfo and /proc/swaps, both kept open, and
// the limit of this program's control group. Used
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
    CgroupLimitsLinux limits_;
};

}  // namespace vtl::lnx
