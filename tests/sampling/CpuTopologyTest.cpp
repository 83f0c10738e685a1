/*
 * Checks how applyTopology carries a measured CpuTopology into CpuMetrics: a count of zero becomes
 * NotSupported rather than a reading of 0.
 */
#include <gtest/gtest.h>

#include "sampling/CpuTopology.h"

namespace vtl::sampling {
namespace {

TEST(CpuTopologyTest, CountsOfNoneStayMissing) {
    struct Case {
        const char* what;
        std::uint32_t packages;
        std::uint32_t cores;
        MetricValue<std::uint32_t> expectedPackages;
        MetricValue<std::uint32_t> expectedCores;
    };
    const auto notSupported = MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported);
    // Packages and cores are judged separately: the last case has no package count yet keeps its 4
    // cores.
    const Case cases[] = {
        {"the query failed", 0, 0, notSupported, notSupported},
        {"two sockets", 2, 12, MetricValue<std::uint32_t>::of(2), MetricValue<std::uint32_t>::of(12)},
        {"cores without package ids", 0, 4, notSupported, MetricValue<std::uint32_t>::of(4)},
    };
    for (const Case& c : cases) {
        CpuMetrics metrics;
        applyTopology(metrics, CpuTopology{c.packages, c.cores, {}});
        // Status and value are both compared, so a missing count must also carry the same value as
        // one made by missing().
        EXPECT_EQ(metrics.packages.status, c.expectedPackages.status) << c.what;
        EXPECT_EQ(metrics.packages.value, c.expectedPackages.value) << c.what;
        EXPECT_EQ(metrics.physicalCores.status, c.expectedCores.status) << c.what;
        EXPECT_EQ(metrics.physicalCores.value, c.expectedCores.value) << c.what;
    }
}

TEST(CpuTopologyTest, CacheSizeIsCopied) {
    CpuTopology measured;
    measured.l3CacheBytes = MetricValue<std::uint64_t>::of(32u << 20);
    CpuMetrics metrics;
    applyTopology(metrics, measured);
    EXPECT_EQ(metrics.l3CacheBytes.value, 32u << 20);
    // A default topology has no cache size, and applying it must replace the 32 MiB from before,
    // not leave it standing.
    applyTopology(metrics, CpuTopology{});
    EXPECT_EQ(metrics.l3CacheBytes.status, MetricStatus::NotSupported);
}

}  // namespace
}  // namespace vtl::sampling
