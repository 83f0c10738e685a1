/*
 * Checks how per-processor power entries become clock readings in CpuMetrics: one for each core
 * and one for the record as a whole. Most tests hand entries straight to applyProcessorClocks; the
 * last goes through sampleProcessorClocks with a fake power call, to check how large a buffer is
 * requested and what a refusal leaves behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sampling/CpuUtilization.h"
#include "win/portable/ProcessorClocks.h"

namespace vtl::win {
namespace {

// The core list comes from utilizationBetween with no earlier sample and `count` zeroed
// processors, so it has one core per processor and no clock applied yet.
CpuMetrics withCores(std::size_t count) {
    CpuMetrics metrics;
    metrics.cores = sampling::utilizationBetween({}, std::vector<sampling::ProcessorTimes>(count), static_cast<std::uint32_t>(count)).cores;
    return metrics;
}

// Only the number and the current clock vary. The 4000s on either side of the current clock make a
// mix-up of fields show as 4'000'000 kHz.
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

// The record follows processor 0 alone: it does not fall back on the 2400 MHz of processor 1, and
// it reads Unavailable where a core at 0 MHz reads NotSupported.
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

// A machine whose power-information call, like the real one, refuses a
// buffer with room for fewer entries than it has processors.
struct FakePowerInformation {
    std::uint32_t processors;
    std::vector<std::uint32_t> bufferBytes;

    // Keeps the size of each request, refused ones included, so a test can also tell that only one
    // call was made. Processor i reports 2000 + i MHz.
    long operator()(ProcessorPowerEntry* entries, std::uint32_t bytes) {
        bufferBytes.push_back(bytes);
        if (bytes < processors * sizeof(ProcessorPowerEntry)) return static_cast<long>(0xC0000023u);
        for (std::uint32_t i = 0; i < processors; ++i) entries[i] = entry(i, 2000 + i);
        return 0;
    }
};

// The buffer is sized by the all-group count, or by the record's own count when that is 0. With
// 128 processors and 64 in the record, a told count of 128 asks for 128 * 24 = 3072 bytes and
// succeeds; an untold one asks for 1536 and is refused, which leaves the clock NotSupported.
TEST(ProcessorClocksTest, BufferHasRoomForEveryProcessorGroup) {
    const struct {
        const char* what;
        std::uint32_t machineProcessors;
        std::uint32_t groupProcessors;      // what the record counts
        std::uint32_t installedProcessors;  // all groups, 0 when not told
        MetricStatus clock;
        std::uint32_t bufferEntries;
    } cases[] = {
        {"one group", 16, 16, 16, MetricStatus::Available, 16},
        {"two groups of 64", 128, 64, 128, MetricStatus::Available, 128},
        {"unequal groups, thread in the smaller", 96, 32, 96, MetricStatus::Available, 96},
        {"all-group count not told", 16, 16, 0, MetricStatus::Available, 16},
        {"a count short of the machine", 128, 64, 0, MetricStatus::NotSupported, 64},
    };
    for (const auto& c : cases) {
        CpuMetrics metrics = withCores(c.groupProcessors);
        metrics.logicalProcessors = MetricValue<std::uint32_t>::of(c.groupProcessors);
        FakePowerInformation machine{c.machineProcessors, {}};
        // Passed by reference so that the sizes are recorded in this `machine` and not in a copy.
        sampleProcessorClocks(metrics, c.installedProcessors, std::ref(machine));
        EXPECT_EQ(machine.bufferBytes, std::vector<std::uint32_t>{c.bufferEntries * 24u}) << c.what;
        EXPECT_EQ(metrics.frequencyKHz.status, c.clock) << c.what;
        if (c.clock != MetricStatus::Available) continue;
        EXPECT_EQ(metrics.frequencyKHz.value, 2'000'000u) << c.what;
        // The last core takes the entry at its own index, even if the machine has more: with 32
        // cores out of 96 processors that is 2031 MHz, or 2'031'000 kHz.
        EXPECT_EQ(metrics.cores.back().frequencyKHz.value, (2000u + c.groupProcessors - 1) * 1000u) << c.what;
    }
}

}  // namespace
}  // namespace vtl::win
