/*
 * Checks how the texts of meminfo and swaps are combined into memory metrics. Physical memory and
 * commit figures come from the first text, page file figures from summing the areas in the second.
 * Each figure carries its own status, so a missing line affects that figure and those derived from
 * it, not the whole result. The tests use fixture machines for realistic values and short made-up
 * texts for sums, damaged rows and missing fields.
 */
#include <gtest/gtest.h>

#include "linux/portable/MemInfoText.h"
#include "tests/linux/LinuxFixtures.h"

namespace vtl::lnx {
namespace {

using test::linuxFixtureText;
// Both texts count in units of 1024 bytes although meminfo labels them kB, so expected byte values
// are multiplied by this.
constexpr std::uint64_t kKiB = 1024;

TEST(MemInfoTextTest, LaptopWithASwapFile) {
    const MemoryMetrics memory =
        memoryFromMeminfo(linuxFixtureText("laptop/proc/meminfo"), linuxFixtureText("laptop/proc/swaps"));
    EXPECT_EQ(memory.totalBytes.value, 16221404 * kKiB);
    EXPECT_EQ(memory.availableBytes.value, 9650480 * kKiB);
    // Used memory is defined as total minus available, so the two must add up without a gap.
    EXPECT_EQ(memory.usedBytes.value + memory.availableBytes.value, memory.totalBytes.value);
    EXPECT_EQ(memory.cachedBytes.value, 6410784 * kKiB);
    // The committed amount here exceeds the commit limit on the next line, which Linux permits
    // when it overcommits; it must be passed on without being capped.
    EXPECT_EQ(memory.committedBytes.value, 19411224 * kKiB);
    EXPECT_EQ(memory.commitLimitBytes.value, 10207848 * kKiB);
    EXPECT_EQ(memory.pagefileTotalBytes.value, 2097148 * kKiB);
    EXPECT_EQ(memory.pagefileUsedBytes.value, 136704 * kKiB);
    ASSERT_TRUE(memory.loadPercent.available());
    // Load is the share that is not available: 9650480 of 16221404 is about 59.5 percent, leaving
    // a load of about 40.5.
    EXPECT_DOUBLE_EQ(memory.loadPercent.value, 100.0 * (1.0 - 9650480.0 / 16221404.0));
    for (const auto* value : {&memory.totalBytes, &memory.usedBytes, &memory.availableBytes, &memory.cachedBytes,
                              &memory.committedBytes, &memory.commitLimitBytes, &memory.pagefileUsedBytes,
                              &memory.pagefileTotalBytes}) {
        EXPECT_EQ(value->status, MetricStatus::Available);
    }
}

TEST(MemInfoTextTest, MachinesWithoutSwap) {
    for (const char* machine : {"server", "container"}) {
        const std::string root = std::string(machine) + "/proc/";
        const MemoryMetrics memory =
            memoryFromMeminfo(linuxFixtureText(root + "meminfo"), linuxFixtureText(root + "swaps"));
        EXPECT_TRUE(memory.totalBytes.available()) << machine;
        EXPECT_TRUE(memory.loadPercent.available()) << machine;
        // With no swap area listed, the page file figures are NotSupported instead of a total of
        // zero.
        EXPECT_EQ(memory.pagefileTotalBytes.status, MetricStatus::NotSupported) << machine;
        EXPECT_EQ(memory.pagefileUsedBytes.status, MetricStatus::NotSupported) << machine;
    }
}

TEST(MemInfoTextTest, SwapAreasAddUp) {
    const MemoryMetrics memory = memoryFromMeminfo("MemTotal: 1000 kB\nMemAvailable: 250 kB\n",
                                                   "Filename Type Size Used Priority\n"
                                                   "/dev/nvme0n1p3 partition 8000 100 -2\n"
                                                   "/dev/zram0 partition 4000 50 100\n");
    EXPECT_EQ(memory.pagefileTotalBytes.value, 12000 * kKiB);
    EXPECT_EQ(memory.pagefileUsedBytes.value, 150 * kKiB);
    // 750 of 1000 kB are not available, hence 75 percent.
    EXPECT_DOUBLE_EQ(memory.loadPercent.value, 75.0);
    // Figures this text lacks are NotSupported on their own.
    EXPECT_EQ(memory.cachedBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(memory.committedBytes.status, MetricStatus::NotSupported);
}

TEST(MemInfoTextTest, DamagedSwapFiguresStayWithinTheTotal) {
    // The first area claims 900 used of 100 and counts as 100, the huge one is skipped, and the
    // third adds 4000 and 50. That makes 4100 in total and 150 used. Converting the huge size to
    // bytes would overflow 64 bits.
    const MemoryMetrics memory = memoryFromMeminfo("MemTotal: 1000 kB\nMemAvailable: 250 kB\n",
                                                   "Filename Type Size Used Priority\n"
                                                   "/swapfile file 100 900 -2\n"
                                                   "/huge partition 18446744073709551615 0 -3\n"
                                                   "/dev/zram0 partition 4000 50 100\n");
    EXPECT_EQ(memory.pagefileTotalBytes.value, 4100 * kKiB) << "an area larger than any swap space is left out";
    EXPECT_EQ(memory.pagefileUsedBytes.value, 150 * kKiB) << "an area uses at most its size";
}

TEST(MemInfoTextTest, FailuresAndOldKernels) {
    // Without a total above zero nothing can be derived: the total itself is a ProviderError, and
    // the figures that depend on it are Unavailable.
    for (const char* text : {"", "MemFree: 10 kB\n", "MemTotal: 0 kB\n"}) {
        const MemoryMetrics memory = memoryFromMeminfo(text, "");
        EXPECT_EQ(memory.totalBytes.status, MetricStatus::ProviderError) << text;
        EXPECT_EQ(memory.availableBytes.status, MetricStatus::Unavailable) << text;
        EXPECT_EQ(memory.loadPercent.status, MetricStatus::Unavailable) << text;
    }
    // Before MemAvailable existed nothing says what is available.
    const MemoryMetrics old = memoryFromMeminfo("MemTotal: 1000 kB\nMemFree: 100 kB\nCached: 300 kB\n", "");
    EXPECT_TRUE(old.totalBytes.available());
    // Free and cached memory are not added up as an estimate; used and load need the available
    // figure, so they are NotSupported along with it.
    EXPECT_EQ(old.availableBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(old.usedBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(old.loadPercent.status, MetricStatus::NotSupported);
    EXPECT_EQ(old.cachedBytes.value, 300 * kKiB);
}

}  // namespace
}  // namespace vtl::lnx
