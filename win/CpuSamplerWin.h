#pragma once

#include <vector>

#include "core/TelemetryRecords.h"
#include "sampling/CpuModeTotals.h"
#include "sampling/CpuUtilization.h"

// CPU sampling: utilisation against the previous call, per-processor clocks,
// topology and brand text. Used only on the collector thread, so the stored
// readings need no lock. Topology and brand text are read once per process
// and shared by every sampler.

namespace vtl::win {

class CpuSamplerWin {
public:
    // The first call returns every utilisation Unavailable and keeps its
    // reading; later calls measure against the previous call.
    CpuMetrics sample();

private:
    void sampleProcessorTimes(CpuMetrics& metrics);
    void sampleSystemTimes(CpuMetrics& metrics);

    bool hasPrevious_ = false;
    std::vector<sampling::ProcessorTimes> previousProcessorTimes_;  // every entry of the last good buffer
    sampling::ProcessorTimes previousSystemTimes_;                  // when the per-processor query is missing
    sampling::CpuModeTotals modeTotals_;
};

}  // namespace vtl::win
