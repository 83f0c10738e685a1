#pragma once

#include <vector>

#include "core/TelemetryRecords.h"
#include "linux/LinuxSources.h"

// GPU sampling from the DRM cards of sysfs; no state between calls. The
// machine exposes no NPU telemetry.

namespace vtl::lnx {

class GpuSamplerLinux {
public:
    explicit GpuSamplerLinux(LinuxSources sources = {});
    std::vector<GpuAdapterMetrics> sample() const;

private:
    LinuxSources sources_;
};

NpuMetrics sampleNpuLinux();

}  // namespace vtl::lnx
