/*
 * Checks how a system snapshot is reduced to a flat frame of signals, and the helpers that work on
 * frames and process lists. Snapshots are built by hand from metric values that carry a status
 * beside the number, so leftover, missing and NaN readings can be told apart. The frame tests run
 * a table of setup and check pairs through buildSignalFrame. The others cover the order of top
 * processes, the trimming and windows of the frame history, and how long a process that has gone
 * is remembered. Times are fixed tick counts around kNow, so limits can be tested to a single
 * tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis/FrameHistory.h"
#include "analysis/ProcessSightings.h"
#include "analysis/SignalFrame.h"
#include "analysis/TopProcesses.h"

namespace vtl {
namespace {

// A fixed time instead of the clock, large enough that going back hours from it stays positive.
constexpr std::int64_t kNow = 1'700'000'000 * kTicksPerSecond;
// Comparisons of order or equality with NaN are false, so a plain maximum or sort can go wrong on
// it. The cases below pin down what happens instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
MetricValue<T> missing() {
    return MetricValue<T>::missing(MetricStatus::NotSupported);
}

// Takes whole metric values, not bare numbers, so that a case can pass a stale status together
// with a leftover value.
DiskMetrics disk(MetricValue<double> busy, MetricValue<std::uint64_t> read, MetricValue<std::uint64_t> write) {
    DiskMetrics d;
    d.busyPercent = busy;
    d.readBytesPerSec = read;
    d.writeBytesPerSec = write;
    return d;
}

ThermalSensor sensor(MetricValue<double> celsius) {
    ThermalSensor s;
    s.celsius = celsius;
    return s;
}

// The working set defaults to an empty metric value, which counts as not measured.
ProcessInfo process(std::uint32_t pid, std::string name, MetricValue<double> cpu,
                    MetricValue<std::uint64_t> workingSet = {}) {
    ProcessInfo p;
    p.pid = pid;
    p.name = std::move(name);
    p.cpuPercent = cpu;
    p.workingSetBytes = workingSet;
    return p;
}

// Process ids are distinct within each list they are compared for, so they are enough to check
// both choice and order.
std::vector<std::uint32_t> pidsOf(const std::vector<ProcessInfo>& processes) {
    std::vector<std::uint32_t> pids;
    for (const ProcessInfo& p : processes) pids.push_back(p.pid);
    return pids;
}

TEST(SignalFrameTest, DefaultFrameIsEmpty) {
    const SignalFrame frame;
    EXPECT_EQ(frame.time, 0);
    // onBattery starts out false, but buildSignalFrame sets it when the AC state is unknown, as
    // the first case below shows.
    EXPECT_FALSE(frame.hasCpu || frame.hasMemory || frame.hasDiskBusy || frame.hasThermal || frame.hasBattery ||
                 frame.onBattery);
    EXPECT_EQ(frame.cpuTotal + frame.memoryPressure + frame.diskBusyMax + frame.diskReadTotal + frame.diskWriteTotal +
                  frame.netRxTotal + frame.netTxTotal + frame.thermalMax + frame.batteryPercent + frame.topCpuPercent,
              0.0);
    EXPECT_EQ(frame.memoryUsedBytes + frame.topMemoryBytes, 0u);
    EXPECT_TRUE(frame.topCpuName.empty());
    EXPECT_TRUE(frame.topMemoryName.empty());
}

// One row of the table: setup changes an otherwise empty snapshot, and check looks at the frame
// built from it.
struct DerivationCase {
    const char* name;
    std::function<void(SystemSnapshot&)> setup;
    std::function<void(const SignalFrame&)> check;
};

using U64 = MetricValue<std::uint64_t>;

// A machine with 16,000 bytes, 4,000 of them in use (25 %), and a control
// group with `limit` of which it uses `groupUsed`.
MemoryMetrics limitedMemory(U64 limit, U64 groupUsed) {
    MemoryMetrics memory;
    memory.totalBytes = U64::of(16'000);
    memory.usedBytes = U64::of(4'000);
    memory.loadPercent = MetricValue<double>::of(25.0);
    memory.limitBytes = limit;
    memory.groupUsedBytes = groupUsed;
    return memory;
}

TEST(SignalFrameTest, DerivesEachDomainFromOnlyMeasuredValues) {
    const std::vector<DerivationCase> cases = {
        {"nothing measured", [](SystemSnapshot&) {},
         [](const SignalFrame& f) {
             // The time comes from the argument, not from the snapshot.
             EXPECT_EQ(f.time, kNow);
             EXPECT_FALSE(f.hasCpu || f.hasMemory || f.hasDiskBusy || f.hasThermal || f.hasBattery);
             EXPECT_TRUE(f.onBattery);  // AC state unknown counts as not on AC
             EXPECT_TRUE(f.topCpuName.empty() && f.topMemoryName.empty());
             EXPECT_EQ(f.topCpuPercent, 0.0);
             EXPECT_EQ(f.topMemoryBytes, 0u);
         }},
        {"cpu measured", [](SystemSnapshot& s) { s.cpu.utilization = MetricValue<double>::of(42.5); },
         [](const SignalFrame& f) {
             EXPECT_TRUE(f.hasCpu);
             EXPECT_EQ(f.cpuTotal, 42.5);
         }},
        {"cpu failed with a leftover value",
         [](SystemSnapshot& s) {
             // The status decides, not the number: the 50.0 left behind by the failed read must
             // not reach the frame.
             s.cpu.utilization = {MetricStatus::ProviderError, 50.0};
         },
         [](const SignalFrame& f) {
             EXPECT_FALSE(f.hasCpu);
             EXPECT_EQ(f.cpuTotal, 0.0);
         }},
        {"memory needs total and used, pressure stands alone",
         [](SystemSnapshot& s) {
             // Used bytes without a total leave hasMemory false and the byte count at 0, but the
             // load percentage is still passed on.
             s.memory.totalBytes = missing<std::uint64_t>();
             s.memory.usedBytes = MetricValue<std::uint64_t>::of(5'000);
             s.memory.loadPercent = MetricValue<double>::of(95.0);
         },
         [](const SignalFrame& f) {
             EXPECT_FALSE(f.hasMemory);
             EXPECT_EQ(f.memoryUsedBytes, 0u);
             EXPECT_EQ(f.memoryPressure, 95.0);
         }},
        {"memory fully measured",
         [](SystemSnapshot& s) {
             s.memory.totalBytes = MetricValue<std::uint64_t>::of(8'000);
             s.memory.usedBytes = MetricValue<std::uint64_t>::of(5'000);
         },
         [](const SignalFrame& f) {
             EXPECT_TRUE(f.hasMemory);
             EXPECT_EQ(f.memoryUsedBytes, 5'000u);
             // No load percentage was set. Pressure stays 0 and is not worked out from 5,000 of
             // 8,000 bytes, which would be 62.5.
             EXPECT_EQ(f.memoryPressure, 0.0);
         }},
        {"a control-group limit below the machine is what memory pressure measures",
         [](SystemSnapshot& s) { s.memory = limitedMemory(U64::of(1'000), U64::of(950)); },
         [](const SignalFrame& f) {
             // 950 of 1,000 bytes is 95 %. The group's figures replace the machine's 4,000 bytes
             // and 25 %, and memoryLimitBytes records that a limit applied.
             EXPECT_TRUE(f.hasMemory);
             EXPECT_EQ(f.memoryUsedBytes, 950u);
             EXPECT_EQ(f.memoryPressure, 95.0);
             EXPECT_EQ(f.memoryLimitBytes, 1'000u);
         }},
        {"a limit above the machine changes nothing",
         [](SystemSnapshot& s) { s.memory = limitedMemory(U64::of(32'000), U64::of(3'000)); },
         [](const SignalFrame& f) {
             // The limit of 32,000 exceeds the machine's 16,000 bytes, so it can never be reached.
             // The machine's own figures stand, and a memoryLimitBytes of 0 says that no limit
             // applied.
             EXPECT_EQ(f.memoryUsedBytes, 4'000u);
             EXPECT_EQ(f.memoryPressure, 25.0);
             EXPECT_EQ(f.memoryLimitBytes, 0u);
         }},
        {"a limit whose group's use could not be read changes nothing",
         [](SystemSnapshot& s) { s.memory = limitedMemory(U64::of(1'000), U64::missing(MetricStatus::PermissionDenied)); },
         [](const SignalFrame& f) {
             // Without the group's use there is nothing to divide by the limit, so the machine's
             // 25 % stays.
             EXPECT_EQ(f.memoryPressure, 25.0);
             EXPECT_EQ(f.memoryLimitBytes, 0u);
         }},
        {"disks: maximum and sums over measured values only",
         [](SystemSnapshot& s) {
             using U = MetricValue<std::uint64_t>;
             // Each value is judged by its own status, not the disk's: the third disk's stale busy
             // and write values are dropped, but its read rate counts. Reads give 100 + 50 = 150,
             // writes 200, and the busy maximum is 80, not 99.
             s.storage = {disk(MetricValue<double>::of(30.0), missing<std::uint64_t>(), missing<std::uint64_t>()),
                          disk(MetricValue<double>::of(80.0), U::of(100), U::of(200)),
                          disk({MetricStatus::Stale, 99.0}, U::of(50), {MetricStatus::Stale, 7})};
         },
         [](const SignalFrame& f) {
             EXPECT_TRUE(f.hasDiskBusy);
             EXPECT_EQ(f.diskBusyMax, 80.0);
             EXPECT_EQ(f.diskReadTotal, 150.0);
             EXPECT_EQ(f.diskWriteTotal, 200.0);
         }},
        {"disks: NaN and negative busy never raise the maximum",
         [](SystemSnapshot& s) {
             s.storage = {disk(MetricValue<double>::of(-5.0), {}, {}), disk(MetricValue<double>::of(kNaN), {}, {})};
         },
         [](const SignalFrame& f) {
             // Both readings have a good status, so the flag is set even though neither can lift
             // the maximum from its starting 0.
             EXPECT_TRUE(f.hasDiskBusy);
             EXPECT_EQ(f.diskBusyMax, 0.0);
         }},
        {"disks: NaN after a real value leaves it",
         [](SystemSnapshot& s) {
             // The order matters: a maximum that takes the newer value whenever the comparison
             // fails would turn 40 into NaN here.
             s.storage = {disk(MetricValue<double>::of(40.0), {}, {}), disk(MetricValue<double>::of(kNaN), {}, {})};
         },
         [](const SignalFrame& f) { EXPECT_EQ(f.diskBusyMax, 40.0); }},
        {"disk busy measured, rates not",
         [](SystemSnapshot& s) { s.storage = {disk(MetricValue<double>::of(12.0), {}, {})}; },
         [](const SignalFrame& f) {
             // The flag speaks for the busy percentage alone; rates that were not measured add 0
             // to the totals.
             EXPECT_TRUE(f.hasDiskBusy);
             EXPECT_EQ(f.diskReadTotal + f.diskWriteTotal, 0.0);
         }},
        {"network sums",
         [](SystemSnapshot& s) {
             NetworkInterfaceMetrics a;
             a.rxBytesPerSec = MetricValue<std::uint64_t>::of(1'000);
             a.txBytesPerSec = missing<std::uint64_t>();
             NetworkInterfaceMetrics b;
             b.rxBytesPerSec = MetricValue<std::uint64_t>::of(24);
             b.txBytesPerSec = MetricValue<std::uint64_t>::of(300);
             s.network = {a, b};
         },
         [](const SignalFrame& f) {
             // 1,000 + 24 received. Only the second interface has a send rate, and the first one's
             // missing value does not spoil the sum.
             EXPECT_EQ(f.netRxTotal, 1'024.0);
             EXPECT_EQ(f.netTxTotal, 300.0);
         }},
        {"thermals all negative",
         [](SystemSnapshot& s) {
             s.thermals = {sensor(MetricValue<double>::of(-10.0)), sensor(MetricValue<double>::of(-3.0))};
         },
         [](const SignalFrame& f) {
             // The maximum starts at 0, so with -10 and -3 measured it reads 0, not -3. hasThermal
             // still says that a sensor answered.
             EXPECT_TRUE(f.hasThermal);
             EXPECT_EQ(f.thermalMax, 0.0);
         }},
        {"thermals: unmeasured sensor ignored, NaN ignored",
         [](SystemSnapshot& s) {
             s.thermals = {sensor(MetricValue<double>::of(70.0)), sensor({MetricStatus::Unavailable, 99.0}),
                           sensor(MetricValue<double>::of(kNaN))};
         },
         [](const SignalFrame& f) {
             // The 99 has a status of Unavailable and is skipped by status; the NaN counts as
             // measured but cannot beat 70.
             EXPECT_TRUE(f.hasThermal);
             EXPECT_EQ(f.thermalMax, 70.0);
         }},
        {"AC line unknown and no battery reading",
         [](SystemSnapshot& s) {
             s.power.onAcPower = MetricValue<bool>::missing(MetricStatus::Unavailable);
             s.power.batteryPercent = missing<double>();
         },
         [](const SignalFrame& f) {
             // onBattery alone does not mean that there is a charge level to read; hasBattery
             // tells that.
             EXPECT_TRUE(f.onBattery);
             EXPECT_FALSE(f.hasBattery);
             EXPECT_EQ(f.batteryPercent, 0.0);
         }},
        {"on AC with a battery",
         [](SystemSnapshot& s) {
             s.power.onAcPower = MetricValue<bool>::of(true);
             s.power.batteryPercent = MetricValue<double>::of(55.0);
         },
         [](const SignalFrame& f) {
             EXPECT_FALSE(f.onBattery);
             EXPECT_TRUE(f.hasBattery);
             EXPECT_EQ(f.batteryPercent, 55.0);
         }},
        {"no process has CPU measured",
         [](SystemSnapshot& s) {
             s.processes = {process(10, "a.exe", {}, MetricValue<std::uint64_t>::of(10)),
                            process(11, "b.exe", missing<double>(), MetricValue<std::uint64_t>::of(20))};
         },
         [](const SignalFrame& f) {
             EXPECT_TRUE(f.topCpuName.empty());
             EXPECT_EQ(f.topCpuPercent, 0.0);
             // The two top processes are chosen separately: with no CPU reading at all, the larger
             // working set (20 against 10) still gives a name.
             EXPECT_EQ(f.topMemoryName, "b.exe");
             EXPECT_EQ(f.topMemoryBytes, 20u);
         }},
        {"equal CPU: the lower pid is top; NaN is never top over a reading",
         [](SystemSnapshot& s) {
             s.processes = {process(30, "thirty.exe", MetricValue<double>::of(25.0)),
                            process(20, "nan.exe", MetricValue<double>::of(kNaN)),
                            process(12, "twelve.exe", MetricValue<double>::of(25.0))};
         },
         [](const SignalFrame& f) {
             // Pids 30 and 12 tie at 25 %. The lower pid wins although it comes last in the list,
             // so input order plays no part.
             EXPECT_EQ(f.topCpuName, "twelve.exe");
             EXPECT_EQ(f.topCpuPercent, 25.0);
             EXPECT_TRUE(f.topMemoryName.empty());  // no working set measured
         }},
    };
    for (const DerivationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new snapshot for each case, so nothing set by one row leaks into the next.
        SystemSnapshot snapshot;
        c.setup(snapshot);
        c.check(buildSignalFrame(snapshot, kNow));
    }
}

TEST(TopProcessesTest, OrdersByCpuAndByWorkingSet) {
    using D = MetricValue<double>;
    using U = MetricValue<std::uint64_t>;
    // Holds a tie in both orders (pids 50 and 8), a measured 0 % (pid 90), a missing CPU value
    // (pid 7) and a stale 99 % (pid 3) that must not come first.
    const std::vector<ProcessInfo> processes = {
        process(50, "a", D::of(5.0), U::of(300)),   process(7, "b", {}, U::of(900)),
        process(31, "c", D::of(60.0), {}),          process(8, "d", D::of(5.0), U::of(300)),
        process(90, "e", D::of(0.0), U::of(1'000)), process(3, "f", {MetricStatus::Stale, 99.0}, {}),
    };
    struct Case {
        ProcessOrder order;
        std::size_t n;
        std::vector<std::uint32_t> pids;
    };
    // By CPU, 60 comes first, then the tie at 5 with pid 8 before 50. A measured 0 ranks above an
    // unmeasured value, so pid 90 precedes 3 and 7. Asking for 100 of six gives all six, and
    // asking for 0 gives none.
    const Case cases[] = {
        {ProcessOrder::ByCpuDescending, 3, {31, 8, 50}},
        {ProcessOrder::ByCpuDescending, 100, {31, 8, 50, 90, 3, 7}},  // unmeasured at -1, by pid
        {ProcessOrder::ByCpuDescending, 0, {}},
        {ProcessOrder::ByWorkingSetDescending, 2, {90, 7}},
        {ProcessOrder::ByWorkingSetDescending, 6, {90, 7, 8, 50, 3, 31}},  // unmeasured at 0, by pid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(pidsOf(selectTopProcesses(processes, c.n, c.order)), c.pids);
    }
}

TEST(TopProcessesTest, SelectionOverALargeListMatchesTheFullOrder) {
    // More than 32 processes so the selection partitions; many equal and NaN
    // readings, which must neither break the order nor leave the range.
    std::vector<ProcessInfo> processes;
    for (std::uint32_t i = 0; i < 200; ++i) {
        // 7919 and 1000 share no factor, so the remainders do not repeat for i below 1,000. The
        // first pids are 5, 924 and 843.
        const std::uint32_t pid = (i * 7919u) % 1000u + 5u;  // distinct, unordered
        // Ten different readings over 200 processes make many ties, which the pid has to settle. A
        // third of the readings then become NaN.
        MetricValue<double> cpu = MetricValue<double>::of(static_cast<double>(i % 10));
        if (i % 3 == 0) cpu = MetricValue<double>::of(kNaN);
        processes.push_back(process(pid, "p", cpu, MetricValue<std::uint64_t>::of(i % 4)));
    }
    // Asking for as many as there are gives the full order, which the loop checks by itself before
    // it serves as the reference for the shorter selections.
    const std::vector<ProcessInfo> all = selectTopProcesses(processes, processes.size(), ProcessOrder::ByCpuDescending);
    ASSERT_EQ(all.size(), processes.size());
    for (std::size_t i = 1; i < all.size(); ++i) {
        // Puts NaN at -1, below the lowest real reading of 0, which is the rank the selection is
        // expected to give it.
        const auto key = [](const ProcessInfo& p) {
            return std::isnan(p.cpuPercent.value) ? -1.0 : p.cpuPercent.value;
        };
        // Strict on purpose: with distinct pids no two neighbours can be equal, so a process
        // listed twice next to itself would fail too.
        const bool ordered =
            key(all[i - 1]) > key(all[i]) || (key(all[i - 1]) == key(all[i]) && all[i - 1].pid < all[i].pid);
        EXPECT_TRUE(ordered) << "position " << i;
    }
    for (const std::size_t n : {1u, 8u, 40u}) {
        const std::vector<ProcessInfo> top = selectTopProcesses(processes, n, ProcessOrder::ByCpuDescending);
        // A selection of n has to equal the first n of the full order, in the same sequence and
        // not merely as a set.
        EXPECT_EQ(pidsOf(top), pidsOf(std::vector<ProcessInfo>(all.begin(), all.begin() + static_cast<long>(n))));
    }
}

// Only the time is set, as the history tests tell frames apart by nothing else.
SignalFrame frameAt(std::int64_t time) {
    SignalFrame f;
    f.time = time;
    return f;
}

std::vector<std::int64_t> timesOf(const FrameHistory& history) {
    std::vector<std::int64_t> times;
    for (const SignalFrame& f : history) times.push_back(f.time);
    return times;
}

TEST(FrameHistoryTest, RetentionKeepsFramesExactlyFortyMinutesOld) {
    // 2,400 seconds are forty minutes.
    constexpr std::int64_t kForty = 2'400 * kTicksPerSecond;
    struct Case {
        const char* name;
        std::vector<std::int64_t> before;
        std::vector<std::int64_t> after;
    };
    // The limit itself is still inside: a frame goes only when it is older than forty minutes, if
    // by just one tick.
    const Case cases[] = {
        {"exactly 2,400 s old stays", {kNow - kForty}, {kNow - kForty, kNow}},
        {"one tick older goes", {kNow - kForty - 1}, {kNow}},
        {"several old frames go at once",
         {kNow - 3 * kForty, kNow - kForty - 1, kNow - kForty + 1},
         {kNow - kForty + 1, kNow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameHistory history;
        // Filled directly, not through appendFrame, so that a single append does all of the
        // trimming being checked.
        for (const std::int64_t t : c.before) history.push_back(frameAt(t));
        appendFrame(history, frameAt(kNow), kNow);
        EXPECT_EQ(timesOf(history), c.after);
    }
}

TEST(FrameHistoryTest, AppendedFrameIsAnIndependentCopy) {
    FrameHistory history;
    SignalFrame frame = frameAt(kNow);
    frame.topCpuName = "a.exe";
    appendFrame(history, frame, kNow);
    // Changed after the append, so a history that shared the caller's frame would now show
    // "b.exe".
    frame.topCpuName = "b.exe";
    EXPECT_EQ(history.back().topCpuName, "a.exe");
}

TEST(FrameHistoryTest, WindowFramesAndCoverage) {
    constexpr std::int64_t kMinute = 60 * kTicksPerSecond;
    FrameHistory history;
    // Two frames sit on either side of the one-minute mark: one exactly on it and one a tick
    // older.
    for (const std::int64_t t : {kNow - 2 * kMinute, kNow - kMinute - 1, kNow - kMinute, kNow - 1, kNow}) {
        history.push_back(frameAt(t));
    }
    std::vector<std::int64_t> inMinute;
    // The window is given in milliseconds but frame times are ticks: 60,000 ms equals kMinute.
    // Both ends belong to the window, so the frame exactly a minute old is visited and the one a
    // tick older is not.
    forEachWindowFrame(history, 60'000, kNow, [&](const SignalFrame& f) { inMinute.push_back(f.time); });
    EXPECT_EQ(inMinute, (std::vector<std::int64_t>{kNow - kMinute, kNow - 1, kNow}));

    // The condition rejects the frame on the window's edge, so the search has to go on to the next
    // one, at kNow - 1. The older frames lie outside the window.
    const SignalFrame* first =
        firstWindowFrame(history, 60'000, kNow, [](const SignalFrame& f) { return f.time > kNow - kMinute; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->time, kNow - 1);
    // Frames in the window that all fail the condition give null, so callers have to check before
    // they use the result.
    EXPECT_EQ(firstWindowFrame(history, 60'000, kNow, [](const SignalFrame&) { return false; }), nullptr);

    EXPECT_TRUE(coversWindow(history, 120'000, kNow));  // front exactly two minutes old
    // One millisecond more than the oldest frame's age is no longer covered.
    EXPECT_FALSE(coversWindow(history, 120'001, kNow));
    // An empty history covers nothing, not even a window of length 0.
    EXPECT_FALSE(coversWindow(FrameHistory{}, 0, kNow));
}

TEST(ProcessSightingsTest, RecordsNamedProcessesAboveTheSystemIds) {
    ProcessSightings sightings;
    // Pids 0 and 4 and the entry without a name are left out, while pid 5 is recorded. Pid 1234
    // appears first without a name and then with one, and only the second leaves an entry.
    updateSightings(sightings,
                    {process(4, "System", {}), process(0, "Idle", {}), process(1234, "", {}),
                     process(5, "smss.exe", {}), process(1234, "example.exe", {}), process(900, "example.exe", {})},
                    kNow);
    std::vector<std::string> keys;
    for (const auto& entry : sightings) keys.push_back(entry.first);
    // Keys are "pid:name" and come in text order, so "1234" stands before "5". The same name under
    // two pids gives two entries.
    EXPECT_EQ(keys, (std::vector<std::string>{"1234:example.exe", "5:smss.exe", "900:example.exe"}));
    const ProcessSighting& s = sightings.at("1234:example.exe");
    EXPECT_EQ(s.name, "example.exe");
    EXPECT_EQ(s.firstSeen, kNow);
    EXPECT_EQ(s.lastSeen, kNow);
}

// Walks one process through its life: seen twice, absent up to the limit, forgotten, and seen
// again. A second one stays present throughout the later updates for comparison.
TEST(ProcessSightingsTest, KeepsFirstSeenAndForgetsAfterThirtyMinutes) {
    constexpr std::int64_t kThirty = 1'800 * kTicksPerSecond;
    const ProcessInfo worker = process(77, "worker.exe", {});
    const ProcessInfo other = process(78, "other.exe", {});

    ProcessSightings sightings;
    updateSightings(sightings, {worker}, kNow);
    updateSightings(sightings, {worker, other}, kNow + 5 * kTicksPerSecond);
    EXPECT_EQ(sightings.at("77:worker.exe").firstSeen, kNow);
    EXPECT_EQ(sightings.at("77:worker.exe").lastSeen, kNow + 5 * kTicksPerSecond);

    // Absent exactly 1,800 s: kept.
    const std::int64_t later = kNow + 5 * kTicksPerSecond + kThirty;
    updateSightings(sightings, {other}, later);
    ASSERT_EQ(sightings.count("77:worker.exe"), 1u);

    // One tick longer: erased, and a reappearance is a new identity.
    updateSightings(sightings, {other}, later + 1);
    EXPECT_EQ(sightings.count("77:worker.exe"), 0u);
    updateSightings(sightings, {worker, other}, later + 2);
    // The old entry is gone, so the same pid and name start again with a new firstSeen.
    EXPECT_EQ(sightings.at("77:worker.exe").firstSeen, later + 2);
    // Seen again at later, exactly 1,800 s after its previous sighting, the other process was
    // never dropped and keeps its original firstSeen.
    EXPECT_EQ(sightings.at("78:other.exe").firstSeen, kNow + 5 * kTicksPerSecond);
}

}  // namespace
}  // namespace vtl
