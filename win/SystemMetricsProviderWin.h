#pragma once

#include "core/ProviderInterfaces.h"
#include "win/CpuSamplerWin.h"
#include "win/GpuSamplerWin.h"
#include "win/MemorySamplerWin.h"
#include "win/NetworkSamplerWin.h"
#include "win/PowerSamplerWin.h"
#include "win/StorageSamplerWin.h"
#include "win/ThermalSamplerWin.h"

// The machine-wide telemetry of Windows: one sampler per domain, each owning
// its previous readings and open queries. Called only from the collector
// thread, so the samplers' state needs no lock.

namespace vtl::win {

class SystemMetricsProviderWin : public ISystemMetricsProvider {
public:
    CpuMetrics sampleCpu() override { return cpu_.sample(); }
    MemoryMetrics sampleMemory() override { return memory_.sample(); }
    std::vector<GpuAdapterMetrics> sampleGpus() override { return gpus_.sample(); }
    NpuMetrics sampleNpu() override { return sampleNpuWin(); }
    std::vector<DiskMetrics> sampleStorage() override { return storage_.sample(); }
    std::vector<NetworkInterfaceMetrics> sampleNetwork() override { return network_.sample(); }
    PowerMetrics samplePower() override { return power_.sample(); }
    std::vector<ThermalSensor> sampleThermals() override { return thermals_.sample(); }

private:
    CpuSamplerWin cpu_;
    MemorySamplerWin memory_;
    GpuSamplerWin gpus_;
    StorageSamplerWin storage_;
    NetworkSamplerWin network_;
    PowerSamplerWin power_;
    ThermalSamplerWin thermals_;
};

}  // namespace vtl::win
