/*
 * Builds byte buffers laid out like the system's logical-processor entries and checks what
 * topologyFromEntries makes of them. EntryBuffer appends one fixed-size entry per call and returns
 * itself, so a test chains its machine in one line and then passes the public bytes on. The tests
 * cover counting packages and cores, choosing the level-3 cache, and a buffer that ends in the
 * middle of an entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "win/portable/LogicalProcessorEntries.h"

namespace vtl::win {
namespace {

constexpr std::uint32_t kCore = 0;
constexpr std::uint32_t kNuma = 1;
constexpr std::uint32_t kCache = 2;
constexpr std::uint32_t kPackage = 3;

// Logical-processor information entries as the system lays them out: mask,
// relationship, then the cache descriptor (level, associativity, line size,
// size, type) for caches.
class EntryBuffer {
public:
    EntryBuffer& add(std::uint32_t relationship) { return addRaw(relationship, 0, 0); }
    EntryBuffer& cache(std::uint8_t level, std::uint32_t sizeBytes) { return addRaw(kCache, level, sizeBytes); }
    std::vector<std::uint8_t> bytes;

private:
    EntryBuffer& addRaw(std::uint32_t relationship, std::uint8_t level, std::uint32_t sizeBytes) {
        std::uint8_t entry[kLogicalProcessorEntryBytes];
        // Fills the fields this helper doesn't set with 0xCD, so a parser that takes a cache level
        // or size from a core or package entry reads a conspicuous value instead of a harmless
        // zero.
        std::memset(entry, 0xCD, sizeof entry);
        const std::uint64_t mask = 0x3;
        std::memcpy(entry, &mask, 8);
        std::memcpy(entry + 8, &relationship, 4);
        if (relationship == kCache) {
            entry[16] = level;
            std::memcpy(entry + 20, &sizeBytes, 4);
        }
        bytes.insert(bytes.end(), entry, entry + sizeof entry);
        return *this;
    }
};

TEST(LogicalProcessorEntriesTest, CountsPackagesCoresAndTheLargestLevelThreeCache) {
    EntryBuffer buffer;
    buffer.add(kPackage).add(kCore).add(kCore).add(kNuma).cache(1, 32 * 1024).cache(2, 1024 * 1024);
    // The level-3 sizes are 8 MiB and 16 MiB. The expected 16 MiB is neither the first one nor
    // their sum of 24 MiB, and the 64 MiB level-2 cache comes last to catch a maximum taken over
    // all levels.
    buffer.cache(3, 8u << 20).add(kPackage).add(kCore).add(kCore).cache(3, 16u << 20).cache(2, 64u << 20);
    const sampling::CpuTopology topology = topologyFromEntries(buffer.bytes);
    EXPECT_EQ(topology.packages, 2u);
    EXPECT_EQ(topology.physicalCores, 4u);
    EXPECT_EQ(topology.l3CacheBytes.status, MetricStatus::Available);
    EXPECT_EQ(topology.l3CacheBytes.value, 16u << 20) << "a larger level-2 cache does not count";
}

TEST(LogicalProcessorEntriesTest, NoLevelThreeCacheIsNotSupported) {
    EntryBuffer buffer;
    // The level-3 entry of size 0 counts as no cache at all.
    buffer.add(kPackage).add(kCore).cache(1, 32 * 1024).cache(2, 512 * 1024).cache(3, 0);
    const sampling::CpuTopology topology = topologyFromEntries(buffer.bytes);
    EXPECT_EQ(topology.l3CacheBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(topology.l3CacheBytes.value, 0u);
}

TEST(LogicalProcessorEntriesTest, TrailingPartialEntryIsIgnored) {
    EntryBuffer buffer;
    buffer.add(kPackage).add(kCore);
    buffer.bytes.resize(buffer.bytes.size() + 12, 0);  // would read as relationship 0 if walked
    EXPECT_EQ(topologyFromEntries(buffer.bytes).physicalCores, 1u);
}

}  // namespace
}  // namespace vtl::win
