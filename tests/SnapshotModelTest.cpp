/*
 * Checks what the telemetry records hold when default-constructed, and what copying, moving and
 * self-assigning a filled snapshot does to its nested lists. The default-state tests build const
 * objects without arguments, so they see only what the types themselves initialize. The ownership
 * tests start from populatedSnapshot() and compare against its exact counts and names, so a change
 * to that helper means changing their expectations too. No state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/SystemSnapshot.h"

namespace vtl {
namespace {

// Each status is cast from a raw number, so this fixes the numeric order of the enumerators as
// well as their texts: inserting one in the middle would fail here. 6 and 255 show that numbers
// past the named ones still give a text.
TEST(MetricStatusTest, DisplayNamesByNumber) {
    const struct {
        std::uint8_t byte;
        const char* name;
    } cases[] = {
        {0, "Available"},      {1, "Unavailable"},    {2, "Not supported"},
        {3, "Permission denied"}, {4, "Provider error"}, {5, "Stale"},
        {6, "Unknown"},        {255, "Unknown"},
    };
    for (const auto& c : cases) {
        // The cast to int makes a failure print the number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_STREQ(metricStatusName(static_cast<MetricStatus>(c.byte)), c.name) << int(c.byte);
    }
}

TEST(MetricStatusTest, IsOneByteAndValueIsAPlainPair) {
    // Checked at compile time, so a violation stops the build. A member that owns memory, such as
    // a string, would make MetricValue lose trivial copying.
    static_assert(sizeof(MetricStatus) == 1);
    static_assert(std::is_trivially_copyable_v<MetricValue<double>>);
    static_assert(std::is_trivially_copyable_v<MetricValue<std::uint64_t>>);
    const MetricValue<double> percent;
    const MetricValue<std::uint32_t> count;
    EXPECT_EQ(percent.status, MetricStatus::Unavailable);
    EXPECT_EQ(percent.value, 0.0);
    EXPECT_EQ(count.status, MetricStatus::Unavailable);
    EXPECT_EQ(count.value, 0u);
}

TEST(TelemetryRecordsTest, DefaultRecordsAreNotMeasured) {
    const CpuMetrics cpu;
    EXPECT_EQ(cpu.utilization.status, MetricStatus::Unavailable);
    EXPECT_EQ(cpu.frequencyKHz.status, MetricStatus::Unavailable);
    EXPECT_EQ(cpu.l3CacheBytes.status, MetricStatus::Unavailable);
    EXPECT_TRUE(cpu.cores.empty());
    EXPECT_TRUE(cpu.name.empty());
    for (const auto* count : {&cpu.logicalProcessors, &cpu.packages, &cpu.physicalCores}) {
        EXPECT_EQ(count->status, MetricStatus::Unavailable);
        EXPECT_EQ(count->value, 0u);
    }

    const MemoryMetrics memory;
    // A zero count with status Unavailable means "not measured", so both halves are checked. The
    // braced list also requires all these members to have one type, and pointers avoid copying
    // them.
    for (const auto* value : {&memory.totalBytes, &memory.usedBytes, &memory.availableBytes,
                              &memory.cachedBytes, &memory.committedBytes, &memory.commitLimitBytes,
                              &memory.pagefileUsedBytes, &memory.pagefileTotalBytes}) {
        EXPECT_EQ(value->status, MetricStatus::Unavailable);
        EXPECT_EQ(value->value, 0u);
    }
    EXPECT_EQ(memory.loadPercent.status, MetricStatus::Unavailable);

    const ProcessInfo process;
    EXPECT_EQ(process.cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(process.threadCount.status, MetricStatus::Unavailable);
    EXPECT_FALSE(process.hasThreads);

    const PowerMetrics power;
    EXPECT_EQ(power.onAcPower.status, MetricStatus::Unavailable);
    // The false here does not mean "on battery": the status has to be read before the value.
    EXPECT_FALSE(power.onAcPower.value);
    EXPECT_EQ(power.batteryPercent.status, MetricStatus::Unavailable);

    const StartupItem startup;
    EXPECT_FALSE(startup.enabled);
    EXPECT_EQ(startup.fileSize.status, MetricStatus::Unavailable);
}

TEST(SystemSnapshotTest, DefaultSnapshotIsUnpublishedAndEmpty) {
    const SystemSnapshot snapshot;
    EXPECT_EQ(snapshot.sequence, 0u);
    EXPECT_EQ(snapshot.wallTime, 0);
    EXPECT_EQ(snapshot.steadyTime, 0);
    EXPECT_TRUE(snapshot.gpus.empty());
    EXPECT_EQ(snapshot.npu.utilization.status, MetricStatus::Unavailable);
    EXPECT_TRUE(snapshot.storage.empty());
    EXPECT_TRUE(snapshot.processes.empty());
    EXPECT_TRUE(snapshot.sessions.empty());
}

SystemSnapshot populatedSnapshot() {
    SystemSnapshot snapshot;
    snapshot.sequence = 7;
    snapshot.cpu.name = "Test CPU";
    // The members are given by position, so reordering the core's fields would change or break
    // this line. The empty braces leave the third at its default.
    snapshot.cpu.cores.push_back({0, MetricValue<double>::of(12.5), {}});
    for (std::uint32_t pid = 1; pid <= 3; ++pid) {
        ProcessInfo process;
        process.pid = pid;
        process.name = "p" + std::to_string(pid) + ".exe";
        snapshot.processes.push_back(process);
    }
    snapshot.storage.push_back({"0", {}, {}, {}, {{"C:\\", "NTFS", {}, {}, {}}}});
    return snapshot;
}

TEST(SystemSnapshotTest, CopyIsDeepAndIndependent) {
    // The changes below reach three depths: a whole list, a string inside a volume inside a
    // storage entry, and a direct string. Storage shared at any of them would show up in source.
    const SystemSnapshot source = populatedSnapshot();
    SystemSnapshot copy = source;
    copy.processes.clear();
    copy.storage[0].volumes[0].mountPoint = "D:\\";
    copy.cpu.name = "changed";

    // ASSERT rather than EXPECT, because the next line indexes element 2 and must not run on a
    // shorter list.
    ASSERT_EQ(source.processes.size(), 3u);
    EXPECT_EQ(source.processes[2].name, "p3.exe");
    EXPECT_EQ(source.storage[0].volumes[0].mountPoint, "C:\\");
    EXPECT_EQ(source.cpu.name, "Test CPU");
}

TEST(SystemSnapshotTest, MoveTakesTheListsAndKeepsTheScalars) {
    SystemSnapshot source = populatedSnapshot();
    // Nothing reads source between this move and its reassignment, since moved-from strings are
    // valid but have unspecified content.
    const SystemSnapshot moved = std::move(source);
    EXPECT_EQ(moved.sequence, 7u);
    EXPECT_EQ(moved.processes.size(), 3u);
    EXPECT_EQ(moved.cpu.cores.size(), 1u);
    // The source stays valid and can be reused.
    source = populatedSnapshot();
    EXPECT_EQ(source.processes.size(), 3u);
}

TEST(SystemSnapshotTest, SelfAssignmentChangesNothing) {
    SystemSnapshot snapshot = populatedSnapshot();
    // Assigning through a reference avoids the compiler warning that a literal self-assignment can
    // raise.
    SystemSnapshot& alias = snapshot;
    snapshot = alias;
    EXPECT_EQ(snapshot.processes.size(), 3u);
    EXPECT_EQ(snapshot.processes[0].name, "p1.exe");
    EXPECT_EQ(snapshot.cpu.name, "Test CPU");
}

}  // namespace
}  // namespace vtl
