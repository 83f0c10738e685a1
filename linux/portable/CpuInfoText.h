#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TelemetryRecords.h"
#include "sampling/CpuTopology.h"

// The processor's identity and clocks from /proc/cpuinfo and the cpufreq
// and topology files of sysfs.

namespace vtl::lnx {

struct CpuInfoProcessor {
    std::uint32_t number = 0;
    std::optional<double> mhz;  // "cpu MHz", absent on some architectures
    std::string modelName;      // "model name", empty when absent
};

// One entry per "processor" block, in file order.
std::vector<CpuInfoProcessor> parseCpuInfo(std::string_view cpuInfo);

// The brand text: processor 0's model name (the first block's when there is
// no processor 0), untrimmed as the kernel writes it.
std::string brandFrom(const std::vector<CpuInfoProcessor>& processors);

// Clocks in kHz by processor number, from cpuinfo's MHz figures.
std::map<std::uint32_t, std::uint64_t> clocksFromCpuInfo(const std::vector<CpuInfoProcessor>& processors);

// Sets the cores' clocks that have an entry (Available unless 0 kHz) and the
// record's clock from processor 0: Available, Unavailable when it reports
// 0 kHz, NotSupported when no source reports it.
void applyClocks(CpuMetrics& metrics, const std::map<std::uint32_t, std::uint64_t>& kHzByProcessor);

// The contents of one online processor's topology/physical_package_id and
// topology/core_id, and of its cache/indexN/level and size files.
struct ProcessorTopologyText {
    std::string packageId;
    std::string coreId;
};
struct CacheIndexText {
    std::string level;
    std::string size;  // "32768K"
};

// Packages are the distinct package ids, physical cores the distinct
// (package, core) pairs, the level-3 size the largest cache whose level is 3.
sampling::CpuTopology topologyFromSysfs(const std::vector<ProcessorTopologyText>& processors,
                                   const std::vector<CacheIndexText>& caches);

// "32768K", "8M", "512" (bytes) as bytes.
std::optional<std::uint64_t> cacheSizeBytes(std::string_view text);

}  // namespace vtl::lnx
