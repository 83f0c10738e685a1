/*
 * Counts packages and cores and finds the largest level 3 cache in one pass over fixed-size
 * entries.
 */
#include "win/portable/LogicalProcessorEntries.h"

#include <algorithm>

#include "win/portable/NativeFields.h"

namespace vtl::win {
namespace {

constexpr std::uint32_t kRelationProcessorCore = 0;
constexpr std::uint32_t kRelationCache = 2;
constexpr std::uint32_t kRelationProcessorPackage = 3;

}  // namespace

sampling::CpuTopology topologyFromEntries(std::span<const std::uint8_t> entries) {
    sampling::CpuTopology topology;
    std::uint64_t largestL3 = 0;
    // The division drops a partial tail, which keeps the field reads below inside the buffer: 100
    // bytes give 3 entries and leave 4 unread.
    const std::size_t count = entries.size() / kLogicalProcessorEntryBytes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = entries.data() + i * kLogicalProcessorEntryBytes;
        switch (readU32(entry + 8)) {
            case kRelationProcessorPackage: ++topology.packages; break;
            case kRelationProcessorCore: ++topology.physicalCores; break;
            case kRelationCache:
                // The largest cache is kept, not the sum: two level 3 entries of 32 MB report 32
                // MB.
                if (entry[16] == 3) largestL3 = std::max<std::uint64_t>(largestL3, readU32(entry + 20));
                break;
            default: break;
        }
    }
    // With no level 3 size found, the field keeps its default instead of claiming a measured 0.
    if (largestL3 != 0) topology.l3CacheBytes = MetricValue<std::uint64_t>::of(largestL3);
    return topology;
}

}  // namespace vtl::win
