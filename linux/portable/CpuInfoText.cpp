/*
 * Extracts processor names, clocks and topology from kernel text that the caller has already read.
 * parseCpuInfo splits cpuinfo into blocks, from which brandFrom and clocksFromCpuInfo take their
 * answers, and applyClocks writes a clock map into the metrics record. The topology path is
 * separate: it counts distinct ids and uses cacheSizeBytes to compare cache sizes. The functions
 * keep no state between calls.
 */
#include "linux/portable/CpuInfoText.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

std::vector<CpuInfoProcessor> parseCpuInfo(std::string_view cpuInfo) {
    std::vector<CpuInfoProcessor> processors;
    forEachLine(cpuInfo, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (key == "processor") {
            // A value that is not a number falls back to the count of blocks so far, so an
            // unreadable third block becomes processor 2.
            const std::optional<std::uint64_t> number = unsignedFrom(value);
            processors.push_back({static_cast<std::uint32_t>(number.value_or(processors.size())), {}, {}});
        } else if (processors.empty()) {
            // Keys ahead of the first processor line have no block to go to, and back() on an
            // empty vector is undefined.
            return;
        } else if (key == "cpu MHz") {
            processors.back().mhz = decimalFrom(value);
        } else if (key == "model name") {
            // The value keeps whatever padding the kernel wrote after the colon's space.
            const std::size_t start = line.find_first_not_of(" \t", colon + 1);
            // substr throws when it starts at npos, so a blank value is turned into an empty name
            // first.
            processors.back().modelName = start == std::string_view::npos ? "" : std::string(line.substr(start));
        }
    });
    return processors;
}

std::string brandFrom(const std::vector<CpuInfoProcessor>& processors) {
    for (const CpuInfoProcessor& processor : processors) {
        if (processor.number == 0) return processor.modelName;
    }
    return processors.empty() ? std::string() : processors.front().modelName;
}

std::map<std::uint32_t, std::uint64_t> clocksFromCpuInfo(const std::vector<CpuInfoProcessor>& processors) {
    std::map<std::uint32_t, std::uint64_t> clocks;
    for (const CpuInfoProcessor& processor : processors) {
        // A negative, infinite or NaN figure gives no entry at all, which applyClocks treats
        // differently from an entry of 0.
        if (processor.mhz && *processor.mhz >= 0.0 && std::isfinite(*processor.mhz)) {
            // 2400.125 MHz becomes 2400125 kHz. If two blocks carry the same number, the later one
            // wins.
            clocks[processor.number] = static_cast<std::uint64_t>(std::llround(*processor.mhz * 1000.0));
        }
    }
    return clocks;
}

void applyClocks(CpuMetrics& metrics, const std::map<std::uint32_t, std::uint64_t>& kHzByProcessor) {
    for (CpuCoreMetrics& core : metrics.cores) {
        const auto clock = kHzByProcessor.find(core.index);
        // A core without an entry, or with a zero clock, keeps the frequency it already held. The
        // record's own clock below is overwritten in every case.
        if (clock != kHzByProcessor.end() && clock->second != 0) {
            core.frequencyKHz = MetricValue<std::uint64_t>::of(clock->second);
        }
    }
    const auto first = kHzByProcessor.find(0);
    if (first == kHzByProcessor.end()) {
        metrics.frequencyKHz = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    } else if (first->second == 0) {
        metrics.frequencyKHz = MetricValue<std::uint64_t>::missing(MetricStatus::Unavailable);
    } else {
        metrics.frequencyKHz = MetricValue<std::uint64_t>::of(first->second);
    }
}

sampling::CpuTopology topologyFromSysfs(const std::vector<ProcessorTopologyText>& processors,
                                   const std::vector<CacheIndexText>& caches) {
    std::set<std::string_view> packages;
    // Core ids can repeat across packages, so the pair identifies a core: two packages with cores
    // 0 and 1 give four, while two threads sharing one pair count once.
    std::set<std::pair<std::string_view, std::string_view>> cores;
    for (const ProcessorTopologyText& processor : processors) {
        const std::string_view package = trimmed(processor.packageId);
        const std::string_view core = trimmed(processor.coreId);
        if (!package.empty()) packages.insert(package);
        if (!core.empty()) cores.insert({package, core});
    }
    sampling::CpuTopology topology;
    topology.packages = static_cast<std::uint32_t>(packages.size());
    topology.physicalCores = static_cast<std::uint32_t>(cores.size());
    std::uint64_t largestL3 = 0;
    for (const CacheIndexText& cache : caches) {
        // A level that does not parse is an empty optional, which never equals 3, so that cache is
        // skipped too.
        if (unsignedFrom(cache.level) != 3u) continue;
        largestL3 = std::max(largestL3, cacheSizeBytes(cache.size).value_or(0));
    }
    // Without a level-3 cache of known size the field keeps its default instead of claiming 0
    // bytes.
    if (largestL3 != 0) topology.l3CacheBytes = MetricValue<std::uint64_t>::of(largestL3);
    return topology;
}

std::optional<std::uint64_t> cacheSizeBytes(std::string_view text) {
    text = trimmed(text);
    std::uint64_t scale = 1;
    if (text.ends_with('K')) scale = 1024;
    if (text.ends_with('M')) scale = 1024 * 1024;
    if (scale != 1) text.remove_suffix(1);
    const std::optional<std::uint64_t> number = unsignedFrom(text);
    // Dividing the limit keeps the check itself from overflowing. "32768K" passes and gives 32768
    // * 1024 = 33554432.
    if (!number || *number > UINT64_MAX / scale) return std::nullopt;
    return *number * scale;
}

}  // namespace vtl::lnx
