/*
 * Checks the busy share computed from two readings of idle, kernel and user time. Kernel time
 * includes idle time, so the elapsed time is kernel plus user, and the busy time is that minus
 * idle. utilizationBetween gives a figure for each processor and a total over those measured,
 * while systemUtilizationBetween works from one system-wide pair. The status tells why a figure is
 * absent: Unavailable without an earlier reading, Stale for a core on which no time passed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "sampling/CpuUtilization.h"

namespace vtl::sampling {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Four processors. Between the two readings: processor 0 idle +60000, kernel
// +100000, user +40000; processor 1 +90000, +100000, +10000; processor 2 +0,
// +50000, +100000; processor 3 unchanged.
struct ProcessorFixtures {
    // Changing a value here changes the figures written out in the tests below, which are worked
    // from the differences between the two readings.
    std::vector<ProcessorTimes> before = {
        {1'000'000, 1'500'000, 400'000}, {2'000'000, 2'600'000, 300'000},
        {500'000, 900'000, 900'000}, {7'000'000, 7'000'000, 0}};
    std::vector<ProcessorTimes> after = {
        {1'060'000, 1'600'000, 440'000}, {2'090'000, 2'700'000, 310'000},
        {500'000, 950'000, 1'000'000}, {7'000'000, 7'000'000, 0}};
};

TEST(CpuUtilizationTest, FirstSampleLeavesEverythingUnavailable) {
    const ProcessorFixtures fx;
    // An empty earlier reading stands for the first sample: the cores are still listed with their
    // indexes, but a single reading of running counters has no difference to measure.
    const CpuUtilization result = utilizationBetween({}, fx.after, 4);
    EXPECT_EQ(result.total.status, MetricStatus::Unavailable);
    ASSERT_EQ(result.cores.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(result.cores[i].index, i);
        EXPECT_EQ(result.cores[i].utilization.status, MetricStatus::Unavailable);
        EXPECT_EQ(result.cores[i].utilization.value, 0.0);
        EXPECT_EQ(result.cores[i].frequencyKHz.status, MetricStatus::NotSupported);
    }
}

TEST(CpuUtilizationTest, BusyShareOfEachProcessorAndOfAllTogether) {
    const ProcessorFixtures fx;
    const CpuUtilization result = utilizationBetween(fx.before, fx.after, 4);
    ASSERT_EQ(result.cores.size(), 4u);
    EXPECT_EQ(result.cores[0].utilization.status, MetricStatus::Available);
    // Processor 0 has 100000 + 40000 = 140000 elapsed, of which 60000 is idle, leaving 80000 busy,
    // about 57.1 %.
    EXPECT_DOUBLE_EQ(result.cores[0].utilization.value, 80'000.0 * 100.0 / 140'000.0);
    EXPECT_DOUBLE_EQ(result.cores[1].utilization.value, 20'000.0 * 100.0 / 110'000.0);
    EXPECT_DOUBLE_EQ(result.cores[2].utilization.value, 100.0);
    // No time passed on processor 3: nothing to measure, but the others count.
    EXPECT_EQ(result.cores[3].utilization.status, MetricStatus::Stale);
    EXPECT_EQ(result.cores[3].utilization.value, 0.0);
    EXPECT_EQ(result.total.status, MetricStatus::Available);
    // The total weighs the processors by elapsed time and is not the mean of the core figures:
    // (400000 - 150000) / 400000.
    EXPECT_DOUBLE_EQ(result.total.value, 62.5);  // idle 150000 of kernel+user 400000
}

TEST(CpuUtilizationTest, NoTimeElapsedGivesStaleCoresAndNoTotal) {
    const ProcessorFixtures fx;
    // The same reading twice makes every difference zero, which would leave a share with nothing
    // to divide by.
    const CpuUtilization result = utilizationBetween(fx.after, fx.after, 4);
    EXPECT_EQ(result.total.status, MetricStatus::Unavailable);
    ASSERT_EQ(result.cores.size(), 4u);
    for (const CpuCoreMetrics& core : result.cores) {
        EXPECT_EQ(core.utilization.status, MetricStatus::Stale);
        EXPECT_EQ(core.utilization.value, 0.0);
    }
}

TEST(CpuUtilizationTest, CountsTheSmallerOfBufferAndProcessorCount) {
    const ProcessorFixtures fx;
    // The buffer lists fewer processors than the system reports...
    const std::vector<ProcessorTimes> twoBefore(fx.before.begin(), fx.before.begin() + 2);
    const std::vector<ProcessorTimes> twoAfter(fx.after.begin(), fx.after.begin() + 2);
    const CpuUtilization fewer = utilizationBetween(twoBefore, twoAfter, 4);
    ASSERT_EQ(fewer.cores.size(), 2u);
    // Processors 0 and 1 together: 80000 + 20000 busy of 140000 + 110000 elapsed, 40 %.
    EXPECT_DOUBLE_EQ(fewer.total.value, 100'000.0 * 100.0 / 250'000.0);
    // ...or more: only the reported processors count, in the total too.
    const CpuUtilization capped = utilizationBetween(fx.before, fx.after, 1);
    ASSERT_EQ(capped.cores.size(), 1u);
    EXPECT_DOUBLE_EQ(capped.total.value, capped.cores[0].utilization.value);
}

TEST(CpuUtilizationTest, ProcessorWithoutEarlierReadingIsLeftOutOfTheTotal) {
    const ProcessorFixtures fx;
    const std::vector<ProcessorTimes> oneBefore(fx.before.begin(), fx.before.begin() + 1);
    // Cores 1 to 3 are listed but Unavailable, not Stale. Taking their whole counters as a
    // difference would swamp the interval measured on core 0, so the total must equal core 0
    // alone.
    const CpuUtilization result = utilizationBetween(oneBefore, fx.after, 4);
    ASSERT_EQ(result.cores.size(), 4u);
    EXPECT_EQ(result.cores[0].utilization.status, MetricStatus::Available);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(result.cores[i].utilization.status, MetricStatus::Unavailable);
    EXPECT_DOUBLE_EQ(result.total.value, result.cores[0].utilization.value);
}

TEST(CpuUtilizationTest, CountersGoingBackwardsStayWithinZeroToHundred) {
    struct Case {
        const char* what;
        ProcessorTimes before;
        ProcessorTimes after;
    };
    // The counters are unsigned, so one that falls would turn into a huge step if simply
    // subtracted.
    const Case cases[] = {
        {"all reset", {900, 1000, 500}, {10, 20, 5}},
        {"idle reset only", {900, 1000, 500}, {10, 1100, 600}},
        {"kernel reset only", {900, 1000, 500}, {950, 10, 600}},
        {"user reset only", {900, 1000, 500}, {950, 1100, 1}},
        {"idle beyond kernel plus user", {0, 0, 0}, {500, 100, 100}},
        {"near wrap", {kMax - 5, kMax - 5, kMax - 5}, {3, 10, 10}},
    };
    for (const Case& c : cases) {
        const CpuUtilization result = utilizationBetween(std::vector{c.before}, std::vector{c.after}, 1);
        ASSERT_EQ(result.cores.size(), 1u) << c.what;
        const MetricValue<double>& core = result.cores[0].utilization;
        // Either outcome is accepted, a figure in range or Stale, since the cases fix only the
        // bounds and not the exact share.
        if (core.status == MetricStatus::Available) {
            EXPECT_GE(core.value, 0.0) << c.what;
            EXPECT_LE(core.value, 100.0) << c.what;
        } else {
            EXPECT_EQ(core.status, MetricStatus::Stale) << c.what;
        }
        if (result.total.available()) {
            EXPECT_GE(result.total.value, 0.0) << c.what;
            EXPECT_LE(result.total.value, 100.0) << c.what;
        }
        const MetricValue<double> system = systemUtilizationBetween(c.before, c.after);
        if (system.available()) {
            EXPECT_GE(system.value, 0.0) << c.what;
            EXPECT_LE(system.value, 100.0) << c.what;
        }
    }
    // Idle time beyond the busy base means nothing was busy.
    EXPECT_EQ(systemUtilizationBetween({0, 0, 0}, {500, 100, 100}).value, 0.0);
}

TEST(CpuUtilizationTest, SystemTimesPath) {
    // Idle grows by 60, kernel by 100 and user by 40, so 80 of 140 is busy, the same ratio as
    // processor 0 in the fixture.
    const MetricValue<double> busy = systemUtilizationBetween({100, 300, 100}, {160, 400, 140});
    EXPECT_EQ(busy.status, MetricStatus::Available);
    EXPECT_DOUBLE_EQ(busy.value, 80.0 * 100.0 / 140.0);
    // No time passed: there is no figure, and no Stale either on this path.
    const MetricValue<double> none = systemUtilizationBetween({100, 300, 100}, {100, 300, 100});
    EXPECT_EQ(none.status, MetricStatus::Unavailable);
    EXPECT_EQ(none.value, 0.0);
}

}  // namespace
}  // namespace vtl::sampling
