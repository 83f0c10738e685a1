/*
 * Checks how the text of /proc/stat, /proc/cpuinfo and the sysfs topology files becomes processor
 * metrics, using recorded machine fixtures and short inline samples. Tick counters are parsed
 * first and then compared between two readings for utilisation, or turned into seconds by mode.
 * Clocks and topology take their own paths from parsed text to metrics. Much of the checking is
 * about status: a figure that cannot be measured must come back as missing with the right reason,
 * not as a plausible number.
 */
#include <gtest/gtest.h>

#include "linux/portable/CpuInfoText.h"
#include "linux/portable/CpuStatText.h"
#include "tests/linux/LinuxFixtures.h"

namespace vtl::lnx {
namespace {

using test::linuxFixtureText;

// Busy time is the sum of the modes other than idle and iowait, and iowait counts as idle: cpu0
// has 54622 busy and 803522 idle ticks. The raw modes are kept beside the two sums in the order of
// the line.
TEST(CpuTextTest, ProcStatLinesOfEachMachine) {
    const ProcStatCpus laptop = parseProcStatCpus(linuxFixtureText("laptop/proc/stat"));
    ASSERT_TRUE(laptop.total.has_value());
    ASSERT_EQ(laptop.cpus.size(), 8u);
    // cpu0: user 41822 nice 203 system 11875 idle 801221 iowait 2301 irq 0 softirq 722 steal 0
    EXPECT_EQ(laptop.cpus[0], (CpuTicks{0, 41822 + 203 + 11875 + 722, 801221 + 2301,
                                        {41822, 203, 11875, 801221, 2301, 0, 722, 0}}));
    EXPECT_EQ(laptop.cpus[7].number, 7u);

    const ProcStatCpus container = parseProcStatCpus(linuxFixtureText("container/proc/stat"));
    ASSERT_TRUE(container.total.has_value());
    EXPECT_EQ(container.cpus.size(), 2u);
    EXPECT_EQ(parseProcStatCpus(linuxFixtureText("server/proc/stat")).cpus.size(), 16u);

    // The total line is too short and the cpu0 line holds a word where a number belongs. Both are
    // dropped whole, not filled up with zeros.
    const ProcStatCpus broken = parseProcStatCpus("cpu  1 2 3\ncpu0 x 1 1 1 1 1 1 1\nintr 5\n");
    EXPECT_FALSE(broken.total.has_value());
    EXPECT_TRUE(broken.cpus.empty());
}

TEST(CpuTextTest, SecondsByModeFromTheTotalLine) {
    const ProcStatCpus laptop = parseProcStatCpus(linuxFixtureText("laptop/proc/stat"));
    // A fresh CpuModeTotals returns the full counter value on its first advance, not a difference,
    // so 318350 user ticks at 100 a second give 3183.50 seconds.
    sampling::CpuModeTotals totals;
    // cpu  318350 1511 91280 6432446 17626 0 2778 0, at 100 ticks a second
    const CpuModeSeconds seconds = totals.advance(modeTicksOf(*laptop.total), 100.0);
    const double expected[] = {3183.50, 15.11, 912.80, 64324.46, 176.26, 0.0, 27.78, 0.0};
    for (std::size_t i = 0; i < kCpuModeCount; ++i) {
        const MetricValue<double>& mode = seconds.*kCpuModes[i].seconds;
        EXPECT_EQ(mode.status, MetricStatus::Available) << kCpuModes[i].name;
        EXPECT_DOUBLE_EQ(mode.value, expected[i]) << kCpuModes[i].name;
    }
}

TEST(CpuTextTest, UtilizationBetweenTwoReadings) {
    const ProcStatCpus before = parseProcStatCpus(linuxFixtureText("laptop/proc/stat"));
    const ProcStatCpus after = parseProcStatCpus(linuxFixtureText("laptop/proc/stat-1s-later"));

    // With an empty earlier reading there is nothing to subtract from: the eight cores are still
    // listed, but without a utilisation.
    const sampling::CpuUtilization first = utilizationFromStat({}, before);
    EXPECT_EQ(first.total.status, MetricStatus::Unavailable);
    ASSERT_EQ(first.cores.size(), 8u);
    for (const CpuCoreMetrics& core : first.cores) EXPECT_EQ(core.utilization.status, MetricStatus::Unavailable);

    const sampling::CpuUtilization second = utilizationFromStat(before, after);
    ASSERT_TRUE(second.total.available());
    struct Case {
        std::size_t core;
        double percent;
    };
    // cpu0 60 busy of 100; cpu1 idle; cpu2 busy throughout; the rest 25 of 100.
    for (const Case c : {Case{0, 60.0}, Case{1, 0.0}, Case{2, 100.0}, Case{3, 25.0}, Case{7, 25.0}}) {
        ASSERT_TRUE(second.cores[c.core].utilization.available()) << c.core;
        EXPECT_DOUBLE_EQ(second.cores[c.core].utilization.value, c.percent) << c.core;
    }
    // The cores weigh the same here, so the total is their mean: 285 / 8 = 35.625.
    EXPECT_DOUBLE_EQ(second.total.value, (60.0 + 0 + 100 + 5 * 25.0) / 8.0);

    // No time passed: the cores are Stale, the total stays Unavailable.
    const sampling::CpuUtilization still = utilizationFromStat(after, after);
    EXPECT_EQ(still.total.status, MetricStatus::Unavailable);
    EXPECT_EQ(still.cores[0].utilization.status, MetricStatus::Stale);
}

// Both readings hold two processors, so comparing only the counts would miss that cpu1 gave way to
// cpu3. Even cpu0, present in both, loses its value for this round. The total line still compares:
// busy goes from 20 to 40 ticks and idle from 80 to 100, which is 20 of 40, or 50 %.
TEST(CpuTextTest, ProcessorGoingOfflineRestartsThePerCoreComparison) {
    const ProcStatCpus before = parseProcStatCpus("cpu  10 0 10 80 0 0 0 0 0 0\n"
                                                  "cpu0 5 0 5 40 0 0 0 0 0 0\ncpu1 5 0 5 40 0 0 0 0 0 0\n");
    const ProcStatCpus after = parseProcStatCpus("cpu  30 0 10 100 0 0 0 0 0 0\n"
                                                 "cpu0 25 0 5 60 0 0 0 0 0 0\ncpu3 5 0 5 40 0 0 0 0 0 0\n");
    const sampling::CpuUtilization result = utilizationFromStat(before, after);
    ASSERT_EQ(result.cores.size(), 2u);
    // The index comes from the number in the line's label, not from its position in the list.
    EXPECT_EQ(result.cores[1].index, 3u);
    EXPECT_EQ(result.cores[0].utilization.status, MetricStatus::Unavailable);
    ASSERT_TRUE(result.total.available());
    EXPECT_DOUBLE_EQ(result.total.value, 50.0);
}

// cpu1 goes offline: its idle time leaves the "cpu" sum, which drops from
// 80 to 50 ticks; that is no measurement of 0 % or 100 %.
TEST(CpuTextTest, TotalGoingBackwardsIsStale) {
    const ProcStatCpus before = parseProcStatCpus("cpu  10 0 10 80 0 0 0 0 0 0\n"
                                                  "cpu0 5 0 5 40 0 0 0 0 0 0\ncpu1 5 0 5 40 0 0 0 0 0 0\n");
    const ProcStatCpus after = parseProcStatCpus("cpu  12 0 10 50 0 0 0 0 0 0\ncpu0 7 0 5 50 0 0 0 0 0 0\n");
    // Busy still rises from 20 to 22 ticks, but the idle drop takes the whole sum from 100 to 72,
    // so there is no valid interval to divide by.
    EXPECT_EQ(utilizationFromStat(before, after).total.status, MetricStatus::Stale);
}

TEST(CpuTextTest, CpuInfoBrandAndClocks) {
    const auto laptop = parseCpuInfo(linuxFixtureText("laptop/proc/cpuinfo"));
    ASSERT_EQ(laptop.size(), 8u);
    EXPECT_EQ(brandFrom(laptop), "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz");
    const auto clocks = clocksFromCpuInfo(laptop);
    // The file gives MHz with decimals and the map holds kHz, keyed by processor number: 1799.996
    // MHz is 1799996.
    EXPECT_EQ(clocks.at(0), 1799996u);
    EXPECT_EQ(clocks.at(2), 3600124u);

    EXPECT_EQ(brandFrom(parseCpuInfo(linuxFixtureText("container/proc/cpuinfo"))), "AMD EPYC");
    // An ARM board: no model name, no MHz.
    const auto arm = parseCpuInfo("processor\t: 0\nBogoMIPS\t: 108.00\nCPU implementer\t: 0x41\n\n");
    ASSERT_EQ(arm.size(), 1u);
    // Missing fields give an empty brand and no clock entries, so a caller can tell an absent
    // clock from one that reads 0.
    EXPECT_EQ(brandFrom(arm), "");
    EXPECT_TRUE(clocksFromCpuInfo(arm).empty());
}

TEST(CpuTextTest, ClockStatuses) {
    CpuMetrics metrics;
    metrics.cores.resize(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        metrics.cores[i].index = i;
        // Starting from NotSupported shows which cores applyClocks leaves alone.
        metrics.cores[i].frequencyKHz = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    }
    // Three situations at once: processor 0 reads 0, processor 1 has a clock and processor 2 has
    // no entry. Only core 1 changes, and its 2400000 kHz does not stand in for the overall clock,
    // which follows processor 0.
    applyClocks(metrics, {{0, 0}, {1, 2400000}});
    EXPECT_EQ(metrics.frequencyKHz.status, MetricStatus::Unavailable);  // processor 0 reports 0
    EXPECT_EQ(metrics.cores[0].frequencyKHz.status, MetricStatus::NotSupported);
    EXPECT_EQ(metrics.cores[1].frequencyKHz.value, 2400000u);
    EXPECT_EQ(metrics.cores[2].frequencyKHz.status, MetricStatus::NotSupported);

    // An empty map means that no clock is reported, so the overall status is NotSupported and not
    // Unavailable as for a reading of 0. A later valid reading replaces it.
    applyClocks(metrics, {});
    EXPECT_EQ(metrics.frequencyKHz.status, MetricStatus::NotSupported);
    applyClocks(metrics, {{0, 3000000}});
    EXPECT_EQ(metrics.frequencyKHz.value, 3000000u);
}

// Cores are counted as distinct pairs of package and core id. The laptop's eight processors form
// four pairs, and two packages that both use ids 0 and 1 also make four, where counting core ids
// alone would give two. Rows with and without a trailing newline must read alike. Of the level 3
// sizes 8448K and 16M the result is 16M, not their sum, and unreadable text counts as 0 packages
// and cores.
TEST(CpuTextTest, TopologyCounts) {
    struct Case {
        const char* what;
        std::vector<ProcessorTopologyText> processors;
        std::vector<CacheIndexText> caches;
        std::uint32_t packages;
        std::uint32_t cores;
        MetricValue<std::uint64_t> l3;
    };
    const std::vector<CacheIndexText> laptopCaches = {{"1\n", "32K\n"}, {"2\n", "256K\n"}, {"3\n", "8192K\n"}};
    const Case cases[] = {
        {"laptop: one package, four cores with two threads each",
         {{"0", "0"}, {"0", "1"}, {"0", "2"}, {"0", "3"}, {"0", "0"}, {"0", "1"}, {"0", "2"}, {"0", "3"}},
         laptopCaches, 1, 4, MetricValue<std::uint64_t>::of(8192ull * 1024)},
        {"two packages whose core ids repeat",
         {{"0\n", "0\n"}, {"0\n", "1\n"}, {"1\n", "0\n"}, {"1\n", "1\n"}},
         {{"3", "8448K"}, {"3", "16M"}}, 2, 4, MetricValue<std::uint64_t>::of(16ull * 1024 * 1024)},
        {"container: no cache files", {{"0", "0"}, {"0", "1"}}, {}, 1, 2,
         MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported)},
        {"unreadable topology", {{"", ""}}, {{"3", "garbage"}}, 0, 0,
         MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported)},
    };
    for (const Case& c : cases) {
        const sampling::CpuTopology topology = topologyFromSysfs(c.processors, c.caches);
        EXPECT_EQ(topology.packages, c.packages) << c.what;
        EXPECT_EQ(topology.physicalCores, c.cores) << c.what;
        EXPECT_EQ(topology.l3CacheBytes.status, c.l3.status) << c.what;
        EXPECT_EQ(topology.l3CacheBytes.value, c.l3.value) << c.what;
    }
    // A size without a suffix is in bytes, and a suffix without digits is refused instead of read
    // as 0.
    EXPECT_EQ(cacheSizeBytes("512"), 512u);
    EXPECT_EQ(cacheSizeBytes("K"), std::nullopt);
}

}  // namespace
}  // namespace vtl::lnx
