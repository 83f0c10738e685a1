#include <gtest/gtest.h>

#include <vector>

#include "win/portable/CpuUtilization.h"
#include "win/portable/ProcessorClocks.h"

namespace vtl::win {
namespace {

CpuMetrics withCores(std::size_t count) {
    CpuMetrics metrics;
    metrics.cores = utilizationBetween({}, std::vector<ProcessorTimes>(count), static_cast<std::uint32_t>(count)).cores;
    return metrics;
}

ProcessorPowerEntry entry(std::uint32_t number, std::uint32_t currentMhz) {
    return {number, 4000, currentMhz, 4000, 2, 0};
}

TEST(ProcessorClocksTest, EachCoreAndTheRecordTakeTheirCurrentClock) {
    CpuMetrics metrics = withCores(3);
    applyProcessorClocks(metrics, std::vector{entry(0, 3000), entry(1, 0), entry(2, 2800)});
    EXPECT_EQ(metrics.frequencyKHz.status, MetricStatus::Available);
    EXPECT_EQ(metrics.frequencyKHz.value, 3'000'000u);
    EXPECT_EQ(metrics.cores[0].frequencyKHz.value, 3'000'000u);
    EXPECT_EQ(metrics.cores[1].frequencyKHz.status, MetricStatus::NotSupported) << "0 MHz is no reading";
    EXPECT_EQ(metrics.cores[2].frequencyKHz.status, MetricStatus::Available);
    EXPECT_EQ(metrics.cores[2].frequencyKHz.value, 2'800'000u);
}

TEST(ProcessorClocksTest, ProcessorZeroAtZeroLeavesTheRecordUnavailable) {
    CpuMetrics metrics = withCores(2);
    applyProcessorClocks(metrics, std::vector{entry(0, 0), entry(1, 2400)});
    EXPECT_EQ(metrics.frequencyKHz.status, MetricStatus::Unavailable);
    EXPECT_EQ(metrics.cores[1].frequencyKHz.value, 2'400'000u);
}

TEST(ProcessorClocksTest, WithoutCoresOnlyTheRecordIsSet) {
    CpuMetrics metrics;  // the system-times path lists no cores
    applyProcessorClocks(metrics, std::vector{entry(0, 1800), entry(1, 1900)});
    EXPECT_TRUE(metrics.cores.empty());
    EXPECT_EQ(metrics.frequencyKHz.value, 1'800'000u);
}

TEST(ProcessorClocksTest, FailedCallMeansNoClock) {
    CpuMetrics metrics = withCores(2);
    markClocksUnsupported(metrics);
    EXPECT_EQ(metrics.frequencyKHz.status, MetricStatus::NotSupported);
    for (const CpuCoreMetrics& core : metrics.cores) EXPECT_EQ(core.frequencyKHz.status, MetricStatus::NotSupported);
}

}  // namespace
}  // namespace vtl::win
