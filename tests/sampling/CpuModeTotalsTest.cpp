/*
 * Checks how CpuModeTotals turns tick readings into seconds per processor mode that never fall,
 * and how modes a source cannot give, or a failed reading, show as a status instead of a figure.
 */
#include <gtest/gtest.h>

#include "sampling/CpuModeTotals.h"

namespace vtl::sampling {
namespace {

TEST(CpuModeTotalsTest, ProcessorTimesGiveUserSystemAndIdleOnly) {
    // Kernel time includes idle time; a kernel figure below idle (an
    // inconsistent entry) adds no system time.
    const ProcessorTimes processors[] = {{6'000'000, 10'000'000, 3'000'000}, {9'000'000, 8'000'000, 1'000'000}};
    // The fields are idle, kernel and user in that order: system is 10 - 6 = 4 million ticks from
    // the first processor and 0 from the second, so 0.4 s; user adds 3 and 1 million.
    CpuModeTotals totals;
    const CpuModeSeconds seconds = totals.advance(modeTicksOf(processors), 1e7);  // 100 ns ticks
    EXPECT_DOUBLE_EQ(seconds.user.value, 0.4);
    EXPECT_DOUBLE_EQ(seconds.system.value, 0.4);
    EXPECT_DOUBLE_EQ(seconds.idle.value, 1.5);
    for (const auto* mode : {&seconds.nice, &seconds.iowait, &seconds.irq, &seconds.softirq, &seconds.steal}) {
        EXPECT_EQ(mode->status, MetricStatus::NotSupported);
    }
}

TEST(CpuModeTotalsTest, SecondsNeverGoBack) {
    CpuModeTotals totals;
    struct Step {
        const char* what;
        std::uint64_t idleTicks;
        double idleSeconds;
    };
    // At 100 ticks a second the dip to 1490 adds nothing but becomes the new base, so 1590 adds
    // 100 ticks, or 1 s.
    const Step steps[] = {
        {"first reading as it is", 1000, 10.0},
        {"time passes", 1500, 15.0},
        {"the kernel's idle count dips", 1490, 15.0},
        {"and goes on from there", 1590, 16.0},
    };
    for (const Step& step : steps) {
        CpuModeTicks reading;
        reading[cpuModeIndex("idle")] = step.idleTicks;
        EXPECT_DOUBLE_EQ(totals.advance(reading, 100.0).idle.value, step.idleSeconds) << step.what;
    }
}

TEST(CpuModeTotalsTest, AFailedReadingMarksEveryMode) {
    const CpuModeSeconds seconds = cpuModesMissing(MetricStatus::ProviderError);
    for (const CpuModeField& mode : kCpuModes) EXPECT_EQ((seconds.*mode.seconds).status, MetricStatus::ProviderError);
}

}  // namespace
}  // namespace vtl::sampling
