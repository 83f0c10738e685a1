#include <gtest/gtest.h>

#include "sampling/CpuTopology.h"

namespace vtl::sampling {
namespace {

TEST(CpuTopologyTest, RecordHasAtLeastOnePackage) {
    CpuMetrics failed;
    applyTopology(failed, CpuTopology{});  // the query failed
    EXPECT_EQ(failed.packages, 1u);
    EXPECT_EQ(failed.physicalCores, 0u);
    EXPECT_EQ(failed.l3CacheBytes.status, MetricStatus::NotSupported);

    CpuTopology measured;
    measured.packages = 2;
    measured.physicalCores = 12;
    measured.l3CacheBytes = MetricValue<std::uint64_t>::of(32u << 20);
    CpuMetrics metrics;
    applyTopology(metrics, measured);
    EXPECT_EQ(metrics.packages, 2u);
    EXPECT_EQ(metrics.physicalCores, 12u);
    EXPECT_EQ(metrics.l3CacheBytes.value, 32u << 20);
}

}  // namespace
}  // namespace vtl::sampling
