#pragma once

#include <memory>
#include <vector>

#include "core/TelemetryRecords.h"

// Graphics adapters from DXGI with their dedicated memory size, and their
// utilisation and dedicated memory in use from the "GPU Engine" and "GPU
// Adapter Memory" counters summed per adapter. Used only on the collector
// thread. The counters are set up on the first call; the adapters are listed
// once, on the first call whose DXGI factory could be created.

namespace vtl::win {

struct PdhQuery;

class GpuSamplerWin {
public:
    GpuSamplerWin();
    ~GpuSamplerWin();
    GpuSamplerWin(const GpuSamplerWin&) = delete;
    GpuSamplerWin& operator=(const GpuSamplerWin&) = delete;

    // The hardware adapters; utilisation and memory in use stay Unavailable
    // on the first call and whenever the counters are missing.
    std::vector<GpuAdapterMetrics> sample();

private:
    void setUpCounters();
    void listAdapters();

    std::unique_ptr<PdhQuery> engineQuery_;
    std::unique_ptr<PdhQuery> memoryQuery_;
    bool setupDone_ = false;
    bool countersOk_ = false;
    std::vector<GpuAdapterMetrics> adapters_;
    bool adaptersListed_ = false;
};

// The platform exposes no NPU telemetry: utilisation NotSupported.
NpuMetrics sampleNpuWin();

}  // namespace vtl::win
