/*
 * Sizes and runs the power-information query, then spreads its megahertz readings over the cores
 * and the record as kilohertz. A non-zero status marks only the record's clock NotSupported and
 * leaves the cores as they were.
 */
#include "win/portable/ProcessorClocks.h"

#include <algorithm>
#include <vector>

namespace vtl::win {
namespace {

// Widened before the multiplication, which in 32 bits would wrap above 4,294,967 MHz.
std::uint64_t kiloHertz(std::uint32_t megaHertz) { return static_cast<std::uint64_t>(megaHertz) * 1000u; }

}  // namespace

void sampleProcessorClocks(CpuMetrics& metrics, std::uint32_t installedProcessors, const ProcessorPowerQuery& query) {
    // Taking the larger count still gives a usable size when `installedProcessors` is 0; 128
    // installed against 64 logical gives 128 entries, 3072 bytes.
    std::vector<ProcessorPowerEntry> entries(std::max(installedProcessors, metrics.logicalProcessors.value));
    const auto bufferBytes = static_cast<std::uint32_t>(entries.size() * sizeof(ProcessorPowerEntry));
    if (query(entries.data(), bufferBytes) != 0) {
        markClocksUnsupported(metrics);
        return;
    }
    applyProcessorClocks(metrics, entries);
}

void applyProcessorClocks(CpuMetrics& metrics, std::span<const ProcessorPowerEntry> entries) {
    const std::size_t count = std::min(entries.size(), metrics.cores.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].currentMhz != 0) {
            metrics.cores[i].frequencyKHz = MetricValue<std::uint64_t>::of(kiloHertz(entries[i].currentMhz));
        }
    }
    if (!entries.empty() && entries[0].currentMhz != 0) {
        metrics.frequencyKHz = MetricValue<std::uint64_t>::of(kiloHertz(entries[0].currentMhz));
    }
}

void markClocksUnsupported(CpuMetrics& metrics) {
    metrics.frequencyKHz = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
}

}  // namespace vtl::win
