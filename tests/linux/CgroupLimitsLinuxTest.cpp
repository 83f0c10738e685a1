#include <gtest/gtest.h>

#include <filesystem>

#include "linux/CgroupLimitsLinux.h"
#include "linux/ControlGroups.h"
#include "tests/linux/LinuxFixtures.h"

// A program's limits and its group's use, and a service group's use, read
// from fixture trees of each hierarchy layout.

namespace vtl::lnx {
namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
constexpr std::uint64_t kMiB = 1024 * 1024;

using CgroupTreeCopy = test::FixtureSources;

struct LimitCase {
    const char* machine;
    const char* laterCpuFile;  // the group's processor time one second later
};

// 2 cores and 512 MiB, on the unified hierarchy and on the older one.
TEST(CgroupLimitsLinuxTest, ContainerLimitsAndTheGroupsUse) {
    const LimitCase cases[] = {
        {"container", "sys/fs/cgroup/cpu.stat"},
        {"legacy-container", "sys/fs/cgroup/cpu,cpuacct/docker/4f1c/cpuacct.usage"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.machine);
        CgroupTreeCopy machine(c.machine);
        CgroupLimitsLinux limits(machine.sources);
        CpuMetrics cpu;
        limits.applyCpu(cpu);
        ASSERT_TRUE(cpu.allowedCores.available());
        EXPECT_DOUBLE_EQ(cpu.allowedCores.value, 2.0);
        EXPECT_EQ(cpu.groupCores.status, MetricStatus::Unavailable);  // no earlier reading

        machine.tree.advance(c.laterCpuFile, std::string(c.laterCpuFile) + "-1s-later");
        machine.nowNs += kSecondNs;
        limits.applyCpu(cpu);
        ASSERT_TRUE(cpu.groupCores.available());
        EXPECT_NEAR(cpu.groupCores.value, 1.4, 1e-9);

        MemoryMetrics memory;
        limits.applyMemory(memory);
        EXPECT_EQ(memory.limitBytes.value, 512 * kMiB);
        // 384 MiB in use, of which 64 MiB is inactive file cache.
        EXPECT_EQ(memory.groupUsedBytes.value, 320 * kMiB);
        EXPECT_TRUE(memory.groupUsedBytes.available());
    }
}

// The v1 "no limit" count and a unified "max" are no limits at all. A group
// the kernel places above the namespace's root ("/../..") or writes without
// its leading slash is not read: its limits are Unavailable, not those of the
// root the path would otherwise fall back to.
TEST(CgroupLimitsLinuxTest, NoLimitsAndGroupsOutsideTheHierarchy) {
    const struct {
        const char* machine;
        const char* ownGroup;  // proc/self/cgroup; nullptr: the machine's own
        MetricStatus status;
    } cases[] = {
        {"laptop", nullptr, MetricStatus::NotSupported},
        {"server", nullptr, MetricStatus::NotSupported},
        {"container", "0::/../../kubepods/pod1\n", MetricStatus::Unavailable},
        {"container", "0::/../cgroup\n", MetricStatus::Unavailable},
        {"container", "0::kubepods/pod1\n", MetricStatus::Unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + (c.ownGroup ? c.ownGroup : ""));
        CgroupTreeCopy machine(c.machine);
        if (c.ownGroup) machine.tree.write("proc/self/cgroup", c.ownGroup);
        CgroupLimitsLinux limits(machine.sources);
        CpuMetrics cpu;
        MemoryMetrics memory;
        limits.applyCpu(cpu);
        limits.applyMemory(memory);
        EXPECT_EQ(cpu.allowedCores.status, c.status);
        EXPECT_EQ(cpu.groupCores.status, c.status);
        EXPECT_EQ(memory.limitBytes.status, c.status);
        EXPECT_EQ(memory.groupUsedBytes.status, c.status);
        EXPECT_EQ(memory.limitBytes.value, 0u);
    }
}

// A limit on a parent (a slice) binds the groups below it; the tighter of
// two counts, and a container that sees the host's path of its group finds
// its limits at the root of its own hierarchy.
TEST(CgroupLimitsLinuxTest, TightestLimitOnTheWayUp) {
    CgroupTreeCopy server("server");
    server.tree.write("sys/fs/cgroup/system.slice/memory.max", "1073741824\n");
    server.tree.write("sys/fs/cgroup/system.slice/memory.current", "805306368\n");
    server.tree.write("sys/fs/cgroup/system.slice/vantrel-metrics.service/cpu.max", "50000 100000\n");
    server.tree.write("sys/fs/cgroup/system.slice/cpu.max", "300000 100000\n");
    CgroupLimitsLinux limits(server.sources);
    CpuMetrics cpu;
    MemoryMetrics memory;
    limits.applyCpu(cpu);
    limits.applyMemory(memory);
    EXPECT_DOUBLE_EQ(cpu.allowedCores.value, 0.5);
    EXPECT_EQ(memory.limitBytes.value, 1024 * kMiB);
    EXPECT_EQ(memory.groupUsedBytes.value, 768 * kMiB);

    CgroupTreeCopy container("container");
    container.tree.write("proc/self/cgroup", "0::/kubepods/pod1/abc\n");
    CgroupLimitsLinux outside(container.sources);
    outside.applyCpu(cpu);
    EXPECT_DOUBLE_EQ(cpu.allowedCores.value, 2.0);
}

// When the tightest limit moves to another group, the use is not measured
// across the two groups' counters.
TEST(CgroupLimitsLinuxTest, AGroupThatStopsLimitingStartsAfresh) {
    CgroupTreeCopy server("server");
    const std::string service = "sys/fs/cgroup/system.slice/vantrel-metrics.service/";
    server.tree.write(service + "cpu.max", "50000 100000\n");
    server.tree.write(service + "cpu.stat", "usage_usec 1000000\n");
    server.tree.write("sys/fs/cgroup/system.slice/cpu.max", "300000 100000\n");
    server.tree.write("sys/fs/cgroup/system.slice/cpu.stat", "usage_usec 900000000\n");
    CgroupLimitsLinux limits(server.sources);
    CpuMetrics cpu;
    limits.applyCpu(cpu);
    EXPECT_DOUBLE_EQ(cpu.allowedCores.value, 0.5);

    server.tree.write(service + "cpu.max", "max 100000\n");
    server.nowNs += 60 * kSecondNs;
    limits.applyCpu(cpu);
    EXPECT_DOUBLE_EQ(cpu.allowedCores.value, 3.0) << "the slice limits it now";
    EXPECT_EQ(cpu.groupCores.status, MetricStatus::Unavailable) << "no earlier reading of the slice";

    server.tree.write("sys/fs/cgroup/system.slice/cpu.stat", "usage_usec 901000000\n");
    server.nowNs += kSecondNs;
    limits.applyCpu(cpu);
    ASSERT_TRUE(cpu.groupCores.available());
    EXPECT_NEAR(cpu.groupCores.value, 1.0, 1e-9);
}

// A file that cannot be read gives its reason, never a figure of 0.
TEST(CgroupLimitsLinuxTest, UnreadableFilesCarryTheirReason) {
    CgroupTreeCopy container("container");
    std::filesystem::remove(container.tree.path("sys/fs/cgroup/memory.current"));
    std::filesystem::create_directory(container.tree.path("sys/fs/cgroup/memory.current"));
    std::filesystem::remove(container.tree.path("sys/fs/cgroup/cpu.stat"));
    CgroupLimitsLinux limits(container.sources);
    CpuMetrics cpu;
    MemoryMetrics memory;
    limits.applyCpu(cpu);
    limits.applyMemory(memory);
    EXPECT_TRUE(cpu.allowedCores.available());
    EXPECT_EQ(cpu.groupCores.status, MetricStatus::Unavailable);
    EXPECT_TRUE(memory.limitBytes.available());
    EXPECT_EQ(memory.groupUsedBytes.status, MetricStatus::ProviderError);

    container.tree.write("sys/fs/cgroup/cpu.max", "lots\n");
    std::filesystem::remove(container.tree.path("sys/fs/cgroup/memory.max"));
    std::filesystem::create_directory(container.tree.path("sys/fs/cgroup/memory.max"));
    CgroupLimitsLinux broken(container.sources);
    broken.applyCpu(cpu);
    broken.applyMemory(memory);
    EXPECT_EQ(cpu.allowedCores.status, MetricStatus::ProviderError);
    EXPECT_EQ(memory.limitBytes.status, MetricStatus::ProviderError);
}

// A service's group on each layout; one that is not there reads as such.
TEST(CgroupLimitsLinuxTest, ServiceGroupUsageOnEachLayout) {
    const struct {
        const char* machine;
        bool unified;
        const char* group;
        MetricStatus status;
        std::uint64_t microseconds, memory, tasks;
    } cases[] = {
        {"server", true, "/system.slice/nginx.service", MetricStatus::Available, 9000000, 70 * kMiB, 5},
        {"laptop", false, "/system.slice/cups.service", MetricStatus::Available, 4000000, 12 * kMiB, 3},
        {"laptop", false, "/system.slice/gone.service", MetricStatus::Unavailable, 0, 0, 0},
        // Paths that lead out of the hierarchy and back into nginx's group.
        {"server", true, "/../cgroup/system.slice/nginx.service", MetricStatus::Unavailable, 0, 0, 0},
        {"laptop", false, "/../cpu,cpuacct/system.slice/cups.service", MetricStatus::Unavailable, 0, 0, 0},
        {"server", true, "system.slice/nginx.service", MetricStatus::Unavailable, 0, 0, 0},
    };
    std::string text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        CgroupTreeCopy machine(c.machine);
        const CgroupTree tree(machine.sources);
        EXPECT_EQ(tree.unified(), c.unified);
        const CgroupUsage usage = tree.usage(c.group, text);
        for (const auto& [figure, expected] : {std::pair{usage.cpuMicroseconds, c.microseconds},
                                               std::pair{usage.memoryBytes, c.memory}, std::pair{usage.tasks, c.tasks}}) {
            EXPECT_EQ(figure.status, c.status);
            EXPECT_EQ(figure.value, expected);
        }
    }
}

}  // namespace
}  // namespace vtl::lnx
