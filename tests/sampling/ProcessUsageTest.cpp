/*
 * Checks the arithmetic that turns two readings of a process's counters into a CPU share and a
 * transfer amount. In both, a reading below the one before counts as no activity, not as a huge
 * unsigned difference.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "sampling/ProcessUsage.h"

namespace vtl::sampling {
namespace {

constexpr std::uint64_t kSecondTicks = 10'000'000;  // 100-ns units

// The share is CPU time over elapsed time, measured against one processor and capped at 100. From
// 10 to 15 million ticks is 0.5 s of work, which over 2 s makes 25 percent.
TEST(ProcessUsageTest, CpuShareOfOneProcessor) {
    struct Case {
        std::uint64_t before;
        std::uint64_t after;
        double elapsedSeconds;
        double percent;
    };
    const Case cases[] = {
        {0, kSecondTicks / 4, 1.0, 25.0},
        {kSecondTicks, kSecondTicks + kSecondTicks / 2, 2.0, 25.0},
        {0, kSecondTicks * 5 / 2, 1.0, 100.0},  // 2.5 s on several processors in 1 s
        {5'000, 5'000, 1.0, 0.0},
        {kSecondTicks, 0, 1.0, 0.0},  // a lower total never wraps into a busy processor
    };
    for (const Case& c : cases) {
        const MetricValue<double> share = cpuSharePercent(c.before, c.after, c.elapsedSeconds);
        EXPECT_EQ(share.status, MetricStatus::Available) << c.before << " -> " << c.after;
        EXPECT_DOUBLE_EQ(share.value, c.percent) << c.before << " -> " << c.after;
    }
    // Without elapsed time there is nothing to divide by, so the status says Unavailable instead
    // of passing off 0 percent as measured.
    EXPECT_EQ(cpuSharePercent(0, kSecondTicks, 0.0).status, MetricStatus::Unavailable);
}

TEST(ProcessUsageTest, TransferDeltas) {
    EXPECT_EQ(transferDelta(4096, 4096).status, MetricStatus::Available);
    EXPECT_EQ(transferDelta(4096, 4096).value, 0u);
    EXPECT_EQ(transferDelta(4096, 10'000).value, 5'904u);
    // Plain unsigned 4096 - 10000 would wrap to a number near 2^64.
    EXPECT_EQ(transferDelta(10'000, 4096).value, 0u);
}

}  // namespace
}  // namespace vtl::sampling
