/*
 * Answers each telemetry request by passing it to the sampler of that domain and returning its
 * records unchanged. The samplers are built together from one set of sources and live as long as
 * the provider, so rates that need an earlier reading work only if the same object is asked again.
 */
#pragma once


#include "core/ProviderInterfaces.h"
#include "linux/CpuSamplerLinux.h"
#include "linux/GpuSamplerLinux.h"
#include "linux/LinuxSources.h"
#include "linux/MemorySamplerLinux.h"
#include "linux/NetworkSamplerLinux.h"
#include "linux/PowerSamplerLinux.h"
#include "linux/StorageSamplerLinux.h"
#include "linux/ThermalSamplerLinux.h"

// The machine-wide telemetry of Linux: one sampler per domain, each owning
// its previous readings. Called only from the collector thread, so the
// samplers' state needs no lock.

namespace vtl::lnx {

class SystemMetricsProviderLinux : public ISystemMetricsProvider {
public:
    explicit SystemMetricsProviderLinux(const LinuxSources& sources = {})
        : cpu_(sources), memory_(sources), gpus_(sources), storage_(sources), network_(sources), power_(sources),
          thermals_(sources) {}

    CpuMetrics sampleCpu() override { return cpu_.sample(); }
    MemoryMetrics sampleMemory() override { return memory_.sample(); }
    std::vector<GpuAdapterMetrics> sampleGpus() override { return gpus_.sample(); }
    // The one domain without a sampler object: a free function answers, and the sources given to
    // the constructor do not reach it.
    NpuMetrics sampleNpu() override { return sampleNpuLinux(); }
    // The first call only sets the baseline: its rates are Unavailable.
    std::vector<DiskMetrics> sampleStorage() override { return storage_.sample(); }
    std::vector<NetworkInterfaceMetrics> sampleNetwork() override { return network_.sample(); }
    PowerMetrics samplePower() override { return power_.sample(); }
    std::vector<ThermalSensor> sampleThermals() override { return thermals_.sample(); }

private:
    CpuSamplerLinux cpu_;
    MemorySamplerLinux memory_;
    GpuSamplerLinux gpus_;
    StorageSamplerLinux storage_;
    NetworkSamplerLinux network_;
    PowerSamplerLinux power_;
    ThermalSamplerLinux thermals_;
};

}  // namespace vtl::lnx
