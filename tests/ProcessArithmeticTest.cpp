/*
 * Covers the arithmetic behind the per-process figures. GPU counter instance names yield a process
 * id, samples are added up under that id, and ProcessSampleState.measure joins those sums with a
 * process enumeration and the session user texts. CPU and I/O figures are differences between two
 * enumerations, so the state remembers the previous one and the order and timestamps of the
 * measure calls decide the result. The tests call it in sequence on one state to show when a
 * figure exists and when it does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/portable/GpuProcessAttribution.h"
#include "win/portable/ProcessSampleState.h"
#include "win/portable/SessionUserText.h"

namespace vtl::win {
namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
// Processor times count in these ticks while timestamps are in nanoseconds, so 10,000,000 ticks
// over 2,000,000,000 ns are 1 s in 2 s, or 50 %.
constexpr std::uint64_t kSecondTicks = 10'000'000;  // 100-ns units

TEST(ProcessArithmeticTest, GpuInstanceNames) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> pid;
    };
    // The digits after "pid_" must run up to an underscore or the end of the name, so 12a4 gives
    // nothing rather than 12. The prefix is case-sensitive but may stand further in. Zero is
    // refused, and so is 4294967296, one more than 32 bits hold.
    const Case cases[] = {
        {"pid_1234_luid_0x00000000_0x0000C2A1_phys_0_eng_0_engtype_3D", 1234u},
        {"pid_77", 77u},
        {"x_pid_9_eng_1", 9u},
        {"pid_4294967295_luid", 4294967295u},
        {"pid_12a4_luid_0x00000000_0x0000C2A1_phys_0_eng_0_engtype_3D", std::nullopt},
        {"pid__luid_0x0", std::nullopt},
        {"pid_", std::nullopt},
        {"pid_0_luid_0x0", std::nullopt},
        {"pid_4294967296_luid", std::nullopt},
        {"luid_0x00000000_0x0000C2A1_phys_0", std::nullopt},
        {"PID_12_luid", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(gpuInstancePid(c.name), c.pid) << c.name;
}

TEST(ProcessArithmeticTest, GpuSamplesAddUpPerProcess) {
    GpuSumsByPid sums;
    addGpuSample(sums, "pid_1234_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 30.0);
    addGpuSample(sums, "pid_1234_luid_0x0_0x1_phys_0_eng_1_engtype_Copy", 12.5);
    // A negative sample takes nothing away: 30 + 12.5 stays 42.5.
    addGpuSample(sums, "pid_1234_luid_0x0_0x1_phys_0_eng_2_engtype_VideoDecode", -3.0);
    // A sample of zero still creates an entry, which keeps an idle process apart from one without
    // GPU data.
    addGpuSample(sums, "pid_88_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 0.0);
    // No id can be read from this name, so it adds no entry and the map ends with two.
    addGpuSample(sums, "pid_12a4_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 50.0);
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_DOUBLE_EQ(sums.at(1234), 42.5);
    EXPECT_DOUBLE_EQ(sums.at(88), 0.0);
}

TEST(ProcessArithmeticTest, SessionUserText) {
    EXPECT_EQ(sessionUserText("CONTOSO", "alice"), "CONTOSO\\alice");
    EXPECT_EQ(sessionUserText("", "alice"), "alice");
    // Without a user name the domain alone is not shown.
    EXPECT_EQ(sessionUserText("CONTOSO", ""), "");
    EXPECT_EQ(sessionUserText("", ""), "");
}

// Passed to measure as the name converter. It cuts each unit to one char, which is lossless for
// the ASCII names used here.
std::string asciiName(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

// The default creation time is the same for each call, so an id that appears again counts as the
// same process unless a test passes another time.
ProcessSnapshotEntry entry(std::uint32_t pid, std::u16string_view name, std::uint64_t cpuTicks, std::uint64_t read,
                           std::uint64_t written, std::int64_t createTime = 1) {
    ProcessSnapshotEntry e;
    e.pid = pid;
    e.parentPid = 4;
    e.sessionId = 1;
    e.threadCount = 3;
    e.createTime = createTime;
    e.userTime = cpuTicks / 2;
    // The kernel share takes the remainder, so both shares add up to cpuTicks for odd numbers too:
    // 5 becomes 2 + 3.
    e.kernelTime = cpuTicks - cpuTicks / 2;
    e.workingSetBytes = 1 << 20;
    e.readTransferBytes = read;
    e.writeTransferBytes = written;
    e.imageName = name;
    return e;
}

TEST(ProcessSampleStateTest, FirstEnumerationMeasuresNothingYet) {
    ProcessSampleState state;
    const SessionUsers users{{1, "CONTOSO\\alice"}, {2, ""}};
    std::vector<ProcessSnapshotEntry> entries = {entry(100, u"a.exe", 0, 0, 0), entry(200, u"", 0, 0, 0)};
    // Zero threads is a valid count, so threadCount stays Available while hasThreads turns false.
    entries[1].threadCount = 0;
    entries[1].sessionId = 7;
    const std::vector<ProcessInfo> records = state.measure(entries, 5 * kSecondNs, users, {{100, 80.0}}, asciiName);

    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pid, 100u);
    EXPECT_EQ(records[0].parentPid, 4u);
    EXPECT_EQ(records[0].name, "a.exe");
    EXPECT_EQ(records[0].user, "CONTOSO\\alice");
    EXPECT_EQ(records[0].sessionId.status, MetricStatus::Available);
    EXPECT_EQ(records[0].sessionId.value, 1u);
    EXPECT_EQ(records[0].threadCount.status, MetricStatus::Available);
    EXPECT_EQ(records[0].threadCount.value, 3u);
    EXPECT_TRUE(records[0].hasThreads);
    EXPECT_EQ(records[0].workingSetBytes.status, MetricStatus::Available);
    EXPECT_EQ(records[0].workingSetBytes.value, 1u << 20);
    EXPECT_TRUE(records[0].imagePath.empty());
    for (const ProcessInfo& record : records) {
        EXPECT_EQ(record.cpuPercent.status, MetricStatus::Unavailable);
        EXPECT_EQ(record.ioReadBytes.status, MetricStatus::Unavailable);
        EXPECT_EQ(record.ioWriteBytes.status, MetricStatus::Unavailable);
    }
    EXPECT_EQ(records[0].gpuPercent.status, MetricStatus::Available);
    // Id 200 is absent from the GPU sums, which reads as NotSupported and not as 0 %.
    EXPECT_EQ(records[1].gpuPercent.status, MetricStatus::NotSupported);
    EXPECT_EQ(records[1].name, "");
    EXPECT_EQ(records[1].user, "") << "no session text for session 7";
    EXPECT_EQ(records[1].threadCount.status, MetricStatus::Available);
    EXPECT_FALSE(records[1].hasThreads);
    EXPECT_TRUE(state.hasPrevious());
}

TEST(ProcessSampleStateTest, LaterEnumerationsMeasureAgainstThePreviousOne) {
    ProcessSampleState state;
    // This call only sets the baseline at time 0; its records are not needed.
    state.measure({entry(100, u"a.exe", 1'000, 500, 500), entry(200, u"b.exe", 0, 0, 0),
                   entry(300, u"c.exe", 0, 0, 0)},
                  0, {}, {}, asciiName);

    // Two seconds on: a.exe used half a processor and read 4 KiB; b.exe used
    // 2.5 s of CPU in 2 s; c.exe exited; d.exe is new.
    const GpuSumsByPid gpu{{100, 130.0}, {200, 12.5}};
    const std::vector<ProcessInfo> second = state.measure(
        {entry(100, u"a.exe", 1'000 + kSecondTicks, 500 + 4096, 500), entry(200, u"b.exe", 5 * kSecondTicks, 0, 10),
         entry(400, u"d.exe", kSecondTicks, 100, 100)},
        2 * kSecondNs, {}, gpu, asciiName);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].cpuPercent.status, MetricStatus::Available);
    EXPECT_DOUBLE_EQ(second[0].cpuPercent.value, 50.0);
    EXPECT_EQ(second[0].ioReadBytes.value, 4096u);
    EXPECT_EQ(second[0].ioWriteBytes.status, MetricStatus::Available);
    // An unchanged counter is a measured zero: 500 - 500 is Available with value 0.
    EXPECT_EQ(second[0].ioWriteBytes.value, 0u);
    EXPECT_DOUBLE_EQ(second[0].gpuPercent.value, 100.0) << "clamped";
    // 50,000,000 ticks are 5 s of processor time within 2 s; the 250 % are held at 100.
    EXPECT_DOUBLE_EQ(second[1].cpuPercent.value, 100.0);
    EXPECT_EQ(second[1].ioWriteBytes.value, 10u);
    EXPECT_DOUBLE_EQ(second[1].gpuPercent.value, 12.5);
    EXPECT_EQ(second[2].cpuPercent.status, MetricStatus::Unavailable) << "first seen now";
    EXPECT_EQ(second[2].ioReadBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(second[2].gpuPercent.status, MetricStatus::NotSupported);

    // c.exe was forgotten when it vanished: its id coming back is a first sighting.
    const std::vector<ProcessInfo> third = state.measure(
        {entry(300, u"c.exe", kSecondTicks, 0, 0), entry(400, u"d.exe", kSecondTicks, 100, 100)}, 3 * kSecondNs, {},
        {}, asciiName);
    EXPECT_EQ(third[0].cpuPercent.status, MetricStatus::Unavailable);
    // d.exe was first seen in the second call, which became its baseline. Its counters have not
    // moved since, so it now measures 0.
    EXPECT_EQ(third[1].cpuPercent.status, MetricStatus::Available);
    EXPECT_DOUBLE_EQ(third[1].cpuPercent.value, 0.0);
    EXPECT_EQ(third[1].ioReadBytes.value, 0u);
}

TEST(ProcessSampleStateTest, ReusedIdStartsAfresh) {
    ProcessSampleState state;
    // The creation times 111 and 222 tell the two processes apart. Matching on the id alone would
    // subtract 50 s of CPU time from 0.1 s.
    state.measure({entry(100, u"old.exe", 50 * kSecondTicks, 1 << 30, 0, 111)}, 0, {}, {}, asciiName);
    const std::vector<ProcessInfo> records =
        state.measure({entry(100, u"new.exe", kSecondTicks / 10, 10, 0, 222)}, kSecondNs, {}, {}, asciiName);
    EXPECT_EQ(records[0].cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(records[0].ioReadBytes.status, MetricStatus::Unavailable);

    const std::vector<ProcessInfo> next =
        state.measure({entry(100, u"new.exe", kSecondTicks / 5, 10, 0, 222)}, 2 * kSecondNs, {}, {}, asciiName);
    // The first sighting of new.exe served as its baseline: 0.2 s - 0.1 s = 0.1 s of CPU time in 1
    // s.
    EXPECT_DOUBLE_EQ(next[0].cpuPercent.value, 10.0);
}

TEST(ProcessSampleStateTest, NoElapsedTimeMeasuresNothing) {
    ProcessSampleState state;
    // Both calls carry the same timestamp, so there is no interval to divide by, although the CPU
    // time has grown by a second.
    state.measure({entry(100, u"a.exe", 0, 0, 0)}, kSecondNs, {}, {}, asciiName);
    const std::vector<ProcessInfo> records =
        state.measure({entry(100, u"a.exe", kSecondTicks, 0, 0)}, kSecondNs, {}, {}, asciiName);
    EXPECT_EQ(records[0].cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(records[0].ioReadBytes.status, MetricStatus::Unavailable);
}

}  // namespace
}  // namespace vtl::win
