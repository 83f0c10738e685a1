#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sampling/CpuUtilization.h"
#include "win/portable/ProcessorPerformanceBuffer.h"

namespace vtl::win {
namespace {

constexpr std::uint32_t kProcessors = 64;

// Two per-processor performance buffers 200 ms apart on a busy 64-processor
// machine: each processor's kernel and user time grow by different amounts.
std::vector<std::uint8_t> performanceBuffer(std::uint64_t elapsedTicks) {
    std::vector<std::uint8_t> bytes(kProcessors * kProcessorPerformanceEntryBytes, 0x5A);
    for (std::uint64_t i = 0; i < kProcessors; ++i) {
        const std::uint64_t busy = elapsedTicks * (i % 10) / 10;
        const std::uint64_t idle = 9'000'000'000ull + i * 1000 + (elapsedTicks - busy);
        const std::uint64_t kernel = idle + 500'000'000ull + busy / 3;
        const std::uint64_t user = 700'000'000ull + busy - busy / 3;
        std::uint8_t* entry = bytes.data() + i * kProcessorPerformanceEntryBytes;
        std::memcpy(entry, &idle, 8);
        std::memcpy(entry + 8, &kernel, 8);
        std::memcpy(entry + 16, &user, 8);
    }
    return bytes;
}

// The computation alone, from decoded readings.
void BM_UtilizationOf64Processors(benchmark::State& state) {
    const std::vector<sampling::ProcessorTimes> before = decodeProcessorTimes(performanceBuffer(0));
    const std::vector<sampling::ProcessorTimes> after = decodeProcessorTimes(performanceBuffer(2'000'000));
    for (auto _ : state) {
        sampling::CpuUtilization result = sampling::utilizationBetween(before, after, kProcessors);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_UtilizationOf64Processors);

// What one sampling does with the buffer the system returned: decode it,
// compare with the previous reading, keep it for the next call.
void BM_DecodeAndUtilizationOf64Processors(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = performanceBuffer(2'000'000);
    std::vector<sampling::ProcessorTimes> previous = decodeProcessorTimes(performanceBuffer(0));
    for (auto _ : state) {
        std::vector<sampling::ProcessorTimes> current = decodeProcessorTimes(bytes);
        sampling::CpuUtilization result = sampling::utilizationBetween(previous, current, kProcessors);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(current.data());
    }
}
BENCHMARK(BM_DecodeAndUtilizationOf64Processors);

}  // namespace
}  // namespace vtl::win
