/*
 * Checks the functions that turn cgroup text into a membership, processor and memory limits,
 * processor time and reclaimable file cache. Input is either a literal, which reaches malformed
 * and boundary text, or a fixture file read through linuxFixtureText, which fails the test when
 * the file is missing. Limits come back as a value with a status, so "no limit" (NotSupported)
 * stays apart from unreadable text (ProviderError). The two stat-file figures come back empty
 * instead when their key is absent. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "linux/portable/CgroupText.h"
#include "tests/linux/LinuxFixtures.h"

namespace vtl::lnx {
namespace {

using test::linuxFixtureText;

TEST(CgroupTextTest, MembershipOnEachKindOfHost) {
    const CgroupMembership unified = membershipFrom(linuxFixtureText("server/proc/self/cgroup"));
    EXPECT_EQ(unified.unified, "/system.slice/vantrel-metrics.service");
    EXPECT_TRUE(unified.byController.empty());

    // Hybrid: an empty unified line beside the controllers' own, one line
    // naming two controllers.
    const CgroupMembership hybrid = membershipFrom(linuxFixtureText("legacy-container/proc/self/cgroup"));
    EXPECT_EQ(hybrid.unified, "/docker/4f1c");
    for (const char* controller : {"cpu", "cpuacct", "memory", "pids"}) {
        ASSERT_NE(hybrid.controllerPath(controller), nullptr) << controller;
        EXPECT_EQ(*hybrid.controllerPath(controller), "/docker/4f1c") << controller;
    }
    // A controller that no line names gives a null pointer, not the unified path as a fallback.
    EXPECT_EQ(hybrid.controllerPath("blkio"), nullptr);
    ASSERT_NE(hybrid.controllerPath("name=systemd"), nullptr);

    // The path is the rest of the line after the second colon, so "/a:b" keeps its colon and
    // "/with space" its space. The broken line is skipped without losing the one after it.
    const CgroupMembership odd = membershipFrom("5:memory:/a:b\nbroken line\n0::/with space\n");
    EXPECT_EQ(*odd.controllerPath("memory"), "/a:b");
    EXPECT_EQ(odd.unified, "/with space");
    EXPECT_FALSE(membershipFrom("").unified);
}

TEST(CgroupTextTest, OnlyAbsolutePathsWithoutParentStepsAreWithinTheHierarchy) {
    const struct {
        const char* group;
        bool within;
    } cases[] = {
        {"/", true},
        {"/system.slice/cron.service", true},
        {"/user.slice/user-1000.slice/app..scope", true},
        {"/a/..b/c..", true},
        {"", false},
        {"system.slice/cron.service", false},
        {"/..", false},
        {"/../..", false},
        {"/../../kubepods/pod1", false},
        {"/system.slice/../../etc", false},
        {"/system.slice/..", false},
    };
    // Only a whole ".." component counts as a parent step: "app..scope", "..b" and "c.." pass.
    // Such a step is refused rather than resolved, so "/system.slice/.." fails although it would
    // end at the root.
    for (const auto& c : cases) EXPECT_EQ(groupPathWithin(c.group), c.within) << c.group;
}

struct CoresCase {
    const char* quota;
    const char* period;  // nullptr: the unified cpu.max line is `quota`
    MetricStatus status;
    double cores;
};

TEST(CgroupTextTest, ProcessorLimits) {
    const CoresCase cases[] = {
        {"200000 100000\n", nullptr, MetricStatus::Available, 2.0},
        {"150000 100000", nullptr, MetricStatus::Available, 1.5},
        {"max 100000\n", nullptr, MetricStatus::NotSupported, 0},
        {"max", nullptr, MetricStatus::ProviderError, 0},
        {"100000 0", nullptr, MetricStatus::ProviderError, 0},
        {"", nullptr, MetricStatus::ProviderError, 0},
        {"200000\n", "100000\n", MetricStatus::Available, 2.0},
        {"50000", "100000", MetricStatus::Available, 0.5},
        {"-1\n", "100000\n", MetricStatus::NotSupported, 0},
        {"200000", "0", MetricStatus::ProviderError, 0},
        {"lots", "100000", MetricStatus::ProviderError, 0},
    };
    for (const CoresCase& c : cases) {
        // Cores are quota divided by period: 150000 / 100000 is 1.5. No limit is the word "max" in
        // cpu.max but -1 in the separate quota file, and a zero period is an error, not a
        // division.
        const MetricValue<double> cores = c.period ? cfsQuotaCores(c.quota, c.period) : cpuMaxCores(c.quota);
        EXPECT_EQ(cores.status, c.status) << c.quota;
        // Compared for failing rows too, so a value without a limit must stay 0.
        EXPECT_DOUBLE_EQ(cores.value, c.cores) << c.quota;
    }
    EXPECT_DOUBLE_EQ(cpuMaxCores(linuxFixtureText("container/sys/fs/cgroup/cpu.max")).value, 2.0);
}

TEST(CgroupTextTest, MemoryLimits) {
    EXPECT_EQ(memoryMaxBytes("536870912\n").value, 536870912u);
    EXPECT_EQ(memoryMaxBytes("max\n").status, MetricStatus::NotSupported);
    EXPECT_EQ(memoryMaxBytes("-1").status, MetricStatus::ProviderError);

    EXPECT_EQ(memoryLimitInBytes("536870912\n").value, 536870912u);
    // "No limit" on the per-controller hierarchies is a huge count, not a limit.
    EXPECT_EQ(memoryLimitInBytes(linuxFixtureText("legacy-container/sys/fs/cgroup/memory/memory.limit_in_bytes")).status,
              MetricStatus::NotSupported);
    // The largest 64-bit count must still parse and read as no limit, not as an overflow error.
    EXPECT_EQ(memoryLimitInBytes(std::to_string(std::numeric_limits<std::uint64_t>::max())).status,
              MetricStatus::NotSupported);
    EXPECT_EQ(memoryLimitInBytes("").status, MetricStatus::ProviderError);
}

TEST(CgroupTextTest, ProcessorTimeFromCpuStat) {
    EXPECT_EQ(cpuStatUsageMicroseconds(linuxFixtureText("container/sys/fs/cgroup/cpu.stat")), 50000000u);
    // The key is found by name, not by position: usage_usec stands second here.
    EXPECT_EQ(cpuStatUsageMicroseconds("user_usec 5\nusage_usec 7\n"), 7u);
    EXPECT_FALSE(cpuStatUsageMicroseconds("user_usec 5\n"));
    EXPECT_FALSE(cpuStatUsageMicroseconds("usage_usec lots\n"));
}

TEST(CgroupTextTest, ReclaimableFileCacheFromMemoryStat) {
    EXPECT_EQ(memoryStatInactiveFileBytes(linuxFixtureText("container/sys/fs/cgroup/memory.stat"), true), 67108864u);
    // Not the active cache, whose name ends the same way.
    EXPECT_EQ(memoryStatInactiveFileBytes("active_file 9\ninactive_file 4\n", true), 4u);
    // The flag picks the key: true reads inactive_file, false reads total_inactive_file. Active
    // cache is no substitute when the key is missing.
    EXPECT_FALSE(memoryStatInactiveFileBytes("active_file 9\n", true));
    // The older hierarchy's own figure leaves out the groups below; its total does not.
    EXPECT_EQ(memoryStatInactiveFileBytes("inactive_file 1\ntotal_inactive_file 5\n", false), 5u);
}

}  // namespace
}  // namespace vtl::lnx
