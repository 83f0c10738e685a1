/*
 * Reports the hardware graphics adapters with their memory size and current use. sample() sets up
 * the counters once, lists adapters until a listing succeeds, then works on a copy of the stored
 * list. Fresh counter sums are applied to that copy, so figures from one call do not linger in the
 * next.
 */
#include "win/GpuSamplerWin.h"

#include <windows.h>
#include <dxgi.h>

#include <iterator>

#include "core/Logger.h"
#include "win/PdhQuery.h"
#include "win/TextConversion.h"
#include "win/portable/GpuCounterKeys.h"

namespace vtl::win {

GpuSamplerWin::GpuSamplerWin() : engineQuery_(std::make_unique<PdhQuery>()), memoryQuery_(std::make_unique<PdhQuery>()) {}

// Defined here because the header only declares PdhQuery, and unique_ptr needs the complete type
// to delete it.
GpuSamplerWin::~GpuSamplerWin() = default;

void GpuSamplerWin::setUpCounters() {
    // Set before the counters are opened, so a failure is not tried again on later calls.
    setupDone_ = true;
    countersOk_ = true;
    engineQuery_->setupDone = true;
    // The two queries share one flag: if either fails to open, sample() uses neither.
    if (!engineQuery_->open("GPU Engine", {"Utilization Percentage"})) countersOk_ = false;
    memoryQuery_->setupDone = true;
    if (!memoryQuery_->open("GPU Adapter Memory", {"Dedicated Usage"})) countersOk_ = false;
    if (!countersOk_) {
        Logger::instance().log(LogLevel::INFO, "gpu", "GPU perf counters unavailable on this system");
    }
}

// Without a display DXGI cannot create a factory; the next call tries again.
void GpuSamplerWin::listAdapters() {
    IDXGIFactory1* factory = nullptr;
    if (FAILED(CreateDXGIFactory1(IID_IDXGIFactory1, reinterpret_cast<void**>(&factory))) || factory == nullptr) {
        return;
    }
    adapters_.clear();
    for (UINT index = 0;; ++index) {
        IDXGIAdapter1* adapter = nullptr;
        // The list ends with DXGI_ERROR_NOT_FOUND; any other failure ends it too
        // rather than asking for the same position forever.
        if (FAILED(factory->EnumAdapters1(index, &adapter)) || adapter == nullptr) break;
        DXGI_ADAPTER_DESC1 desc{};
        // Software adapters and those without a readable description are skipped, but still reach
        // the Release below.
        if (SUCCEEDED(adapter->GetDesc1(&desc)) && (desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) == 0) {
            GpuAdapterMetrics metrics;
            // The high half goes in the upper 32 bits: high 2 and low 7 give 8,589,934,599.
            metrics.luid = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(desc.AdapterLuid.HighPart)) << 32) |
                           desc.AdapterLuid.LowPart;
            metrics.name = fieldToUtf8(desc.Description, std::size(desc.Description));
            metrics.dedicatedTotalBytes = MetricValue<std::uint64_t>::of(desc.DedicatedVideoMemory);
            adapters_.push_back(std::move(metrics));
        }
        adapter->Release();
    }
    factory->Release();
    // Set even if no hardware adapter was found, so an empty list also counts as listed.
    adaptersListed_ = true;
}

std::vector<GpuAdapterMetrics> GpuSamplerWin::sample() {
    if (!setupDone_) setUpCounters();
    if (!adaptersListed_) listAdapters();

    std::vector<GpuAdapterMetrics> result = adapters_;
    if (!countersOk_) return result;
    // The queries are judged separately: one that is not ready gives an empty list of sums and
    // leaves the other's figures usable.
    const bool engineReady = engineQuery_->collect();
    const bool memoryReady = memoryQuery_->collect();
    const std::vector<GpuKeySum> engineSums = engineReady ? sumByGpuKey(engineQuery_->readArray(0)) : std::vector<GpuKeySum>{};
    const std::vector<GpuKeySum> memorySums = memoryReady ? sumByGpuKey(memoryQuery_->readArray(0)) : std::vector<GpuKeySum>{};
    applyGpuSums(result, engineSums, memorySums);
    return result;
}

NpuMetrics sampleNpuWin() {
    NpuMetrics metrics;
    metrics.utilization = MetricValue<double>::missing(MetricStatus::NotSupported);
    return metrics;
}

}  // namespace vtl::win

