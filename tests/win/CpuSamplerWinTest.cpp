/*
 * Runs the CPU sampler against the real machine, so the checks are ranges and relations between
 * fields, not fixed figures. One test samples the same object twice, because utilization is a
 * rate: the first call delivers counts and unmeasured rates, the second delivers percentages. The
 * other test checks what a single call can deliver, then compares it with the reading of a second
 * sampler.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/LogCapture.h"
#include "win/CpuSamplerWin.h"

namespace vtl::win {
namespace {

void expectPercent(const MetricValue<double>& value, const std::string& what) {
    EXPECT_EQ(value.status, MetricStatus::Available) << what;
    EXPECT_GE(value.value, 0.0) << what;
    EXPECT_LE(value.value, 100.0) << what;
}

TEST(CpuSamplerWinTest, SecondCallMeasuresTheTotalAndEveryProcessor) {
    // Capture starts before the sampler is constructed, so anything logged during construction
    // also counts against the empty log expected at the end.
    test::LogCapture capture(LogLevel::DEBUG);
    CpuSamplerWin sampler;
    const CpuMetrics first = sampler.sample();
    ASSERT_TRUE(first.logicalProcessors.available());
    ASSERT_GE(first.logicalProcessors.value, 1u);
    EXPECT_EQ(first.utilization.status, MetricStatus::Unavailable);
    // The per-processor records exist from the first call on, one per logical processor, even
    // though none has a rate yet.
    ASSERT_EQ(first.cores.size(), first.logicalProcessors.value);
    for (const CpuCoreMetrics& core : first.cores) EXPECT_EQ(core.utilization.status, MetricStatus::Unavailable);

    // The real rate needs real time between the two readings.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const CpuMetrics second = sampler.sample();
    expectPercent(second.utilization, "total");
    ASSERT_EQ(second.cores.size(), second.logicalProcessors.value);
    for (std::uint32_t i = 0; i < second.cores.size(); ++i) {
        EXPECT_EQ(second.cores[i].index, i);
        expectPercent(second.cores[i].utilization, "processor " + std::to_string(i));
    }
    EXPECT_TRUE(capture.entries().empty()) << "every call worked, so nothing is logged";
}

TEST(CpuSamplerWinTest, TopologyClockAndBrandText) {
    CpuSamplerWin sampler;
    const CpuMetrics metrics = sampler.sample();
    ASSERT_TRUE(metrics.packages.available());
    ASSERT_TRUE(metrics.physicalCores.available());
    EXPECT_GE(metrics.packages.value, 1u);
    EXPECT_GE(metrics.physicalCores.value, 1u);
    // Several logical processors may share a core, never the reverse: 4 cores with two threads
    // each give 4 <= 8.
    EXPECT_LE(metrics.physicalCores.value, metrics.logicalProcessors.value);
    EXPECT_NE(metrics.l3CacheBytes.status, MetricStatus::Unavailable) << "Available or NotSupported, never unread";
    EXPECT_FALSE(metrics.name.empty());
    // A std::string can carry embedded zeros that empty() would not reveal, for example padding
    // copied along with the text.
    EXPECT_EQ(metrics.name.find('\0'), std::string::npos);

    // The power call works, so the clock is either read or processor 0 said 0 MHz.
    if (metrics.frequencyKHz.available()) {
        EXPECT_GT(metrics.frequencyKHz.value, 0u);
        // The clock is whole megahertz scaled by 1000: 2400 MHz becomes 2400000 kHz, which leaves
        // remainder 0.
        EXPECT_EQ(metrics.frequencyKHz.value % 1000, 0u) << "whole megahertz";
        EXPECT_EQ(metrics.cores.at(0).frequencyKHz.value, metrics.frequencyKHz.value);
    } else {
        EXPECT_EQ(metrics.frequencyKHz.status, MetricStatus::Unavailable);
    }

    // Read once per process and shared by every sampler.
    CpuSamplerWin other;
    const CpuMetrics again = other.sample();
    EXPECT_EQ(again.name, metrics.name);
    EXPECT_EQ(again.packages.value, metrics.packages.value);
    EXPECT_EQ(again.physicalCores.value, metrics.physicalCores.value);
    EXPECT_EQ(again.l3CacheBytes.value, metrics.l3CacheBytes.value);
}

}  // namespace
}  // namespace vtl::win
