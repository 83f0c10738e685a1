#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "win/portable/CounterSample.h"

// How the GPU counter instances are tied to the adapters that DXGI lists.
// An engine instance reads like
//   "pid_1234_luid_0x00000000_0x0000D1E8_phys_0_eng_3_engtype_Copy"
// and a memory instance like "luid_0x00000000_0x0000D1E8_phys_0"; the text
// from "luid_" up to "_phys_" names the adapter.

namespace vtl::win {

struct GpuKeySum {
    std::string key;
    double sum = 0.0;
};

// The adapter key of an instance name; empty when the name has no "luid_".
std::string gpuInstanceKey(const std::string& instanceName);

// "luid_0x%08lX_0x%08lX" of the adapter's high then low part.
std::string gpuAdapterKey(std::uint64_t luid);

// Values added up per key (exact match), keys in order of first appearance;
// samples without a key are ignored.
std::vector<GpuKeySum> sumByGpuKey(const std::vector<CounterSample>& samples);

// Sets each adapter's utilisation and dedicated memory in use from the sums
// whose key matches its own ignoring case. An empty list of sums leaves the
// figure as it was.
void applyGpuSums(std::vector<GpuAdapterMetrics>& adapters, const std::vector<GpuKeySum>& engineSums,
                  const std::vector<GpuKeySum>& memorySums);

}  // namespace vtl::win
