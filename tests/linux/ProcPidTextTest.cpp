/*
 * Checks how the text of a process's stat, status and io files becomes fields, and how those
 * fields become what the process list shows. The parsers are fed literal lines, including
 * malformed ones, and return empty when the text cannot be used. The later tests skip the parsers:
 * the helper reading builds a ProcessReading directly, and ProcessSampleStateLinux turns
 * successive lists of them into records. That object remembers the previous list, so the order and
 * times of the measure calls decide the results. Names, priority classes and the outcome of ending
 * a process are checked as tables of cases.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "linux/portable/ProcPidText.h"
#include "linux/portable/ProcessSample.h"

namespace vtl::lnx {
namespace {

// Taken from a desktop: a renderer whose name holds a space and a bracket.
constexpr const char* kStat =
    "48211 (Web Content) S 3021 3009 3009 0 -1 4194560 330611 0 1 0 1520 388 0 0 20 0 27 0 912004 "
    "2885500928 98304 18446744073709551615 94211123 94212456 140725 0 0 0 0 4096 1260 0 0 0 17 3 0 0 0 0 0\n";

TEST(ProcPidTextTest, StatFields) {
    const auto stat = parseProcPidStat(kStat);
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(stat->pid, 48211u);
    EXPECT_EQ(stat->parentPid, 3021u);
    EXPECT_EQ(stat->comm, "Web Content");
    EXPECT_EQ(stat->state, 'S');
    // User and system time are added: 1520 + 388 = 1908 ticks. The two zeros after them are the
    // times of waited-for children.
    EXPECT_EQ(stat->cpuTicks, 1520u + 388u);
    EXPECT_EQ(stat->threadCount, 27u);
    EXPECT_EQ(stat->startTicks, 912004u);
    EXPECT_EQ(stat->residentPages, 98304u);
    EXPECT_EQ(stat->nice, 0);
    EXPECT_FALSE(stat->kernelThread);

    // The name runs from the first opening bracket to the last closing one, here "a) b (c)".
    // Stopping at the first closing bracket, or splitting on spaces, would shift the fields behind
    // it.
    const auto odd = parseProcPidStat("7 (a) b (c)) R 1 7 7 0 -1 0 0 0 0 0 5 6 0 0 20 0 1 0 100 0 12 0\n");
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->comm, "a) b (c)");
    EXPECT_EQ(odd->cpuTicks, 11u);
    // In turn: no text, no closing bracket, too few fields, and a pid that is not a number.
    for (const char* broken : {"", "12 (x", "12 (x) S 1 2", "x (y) S 1 1 1 0 -1 0 0 0 0 0 5 6 0 0 20 0 1 0 100 0 12 0"}) {
        EXPECT_FALSE(parseProcPidStat(broken).has_value()) << broken;
    }
}

// A kernel worker (PF_KTHREAD in its flags) and a stopped process at nice 10.
TEST(ProcPidTextTest, KernelThreadsStoppedProcessesAndNiceValues) {
    // The flags field 69238880 contains the bit 0x200000, which is PF_KTHREAD; the 4194304 of the
    // stopped process below does not.
    const auto worker = parseProcPidStat("55 (kworker/0:1) I 2 0 0 0 -1 69238880 0 0 0 0 0 9 0 0 20 0 1 0 40 0 0 0\n");
    ASSERT_TRUE(worker.has_value());
    EXPECT_TRUE(worker->kernelThread);
    // The field before nice is the kernel's priority, here 20 + 10 = 30. Reading one field too
    // early would give 30 instead of 10.
    const auto stopped = parseProcPidStat("900 (counter) T 1 900 900 0 -1 4194304 0 0 0 0 3 1 0 0 30 10 1 0 70 0 5 0\n");
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->state, 'T');
    EXPECT_EQ(stopped->nice, 10);
    EXPECT_FALSE(stopped->kernelThread);
    // Nice is signed: priority 0 goes with nice -20.
    const auto raised = parseProcPidStat("901 (x) S 1 901 901 0 -1 0 0 0 0 0 3 1 0 0 0 -20 1 0 70 0 5 0\n");
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->nice, -20);
}

TEST(ProcPidTextTest, NiceValuesAndPriorityClassesBothWays) {
    const struct {
        std::int32_t nice;
        PriorityClass priority;
    } read[] = {{19, PriorityClass::Low},          {15, PriorityClass::Low},         {14, PriorityClass::BelowNormal},
                {1, PriorityClass::BelowNormal},   {0, PriorityClass::Normal},       {-1, PriorityClass::AboveNormal},
                {-9, PriorityClass::AboveNormal},  {-10, PriorityClass::High},       {-20, PriorityClass::High}};
    // The cases sit on the edges of the ranges: 15 and up is Low, 14 to 1 BelowNormal, 0 alone
    // Normal, -1 to -9 AboveNormal, -10 and below High.
    for (const auto& c : read) EXPECT_EQ(priorityFromNice(c.nice), c.priority) << c.nice;
    // Each class set as a nice value reads back as the same class.
    for (const PriorityClass priority : kPriorityClasses) {
        // Realtime cannot make the round trip: it is set as -20, which reads back as High.
        if (priority != PriorityClass::Realtime) {
            EXPECT_EQ(priorityFromNice(niceFor(priority)), priority);
        }
    }
    EXPECT_EQ(niceFor(PriorityClass::BelowNormal), 10);
    EXPECT_EQ(niceFor(PriorityClass::Realtime), -20);
}

TEST(ProcPidTextTest, StatusAndIo) {
    EXPECT_EQ(realUidFromStatus("Name:\tsshd\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t0\t0\t0\t0\nGid:\t0\t0\t0\t0\n"),
              0u);
    // The Uid line lists real, effective, saved and file system ids. The real one comes first, so
    // a process running with root's rights still belongs to user 1000.
    EXPECT_EQ(realUidFromStatus("Uid:\t1000\t0\t1000\t1000\n"), 1000u);
    // A missing line gives no value, since 0 would name root.
    EXPECT_EQ(realUidFromStatus("Name:\tx\n"), std::nullopt);
    const auto io = parseProcPidIo("rchar: 323934931\nwchar: 323929600\nsyscr: 632687\nsyscw: 632675\n"
                                   "read_bytes: 0\nwrite_bytes: 323932160\ncancelled_write_bytes: 0\n");
    ASSERT_TRUE(io.has_value());
    // The figures are rchar and wchar, the bytes passed through read and write calls, not the
    // storage traffic of read_bytes, which is 0 here.
    EXPECT_EQ(io->readBytes, 323934931u);
    EXPECT_EQ(io->writeBytes, 323929600u);
    EXPECT_FALSE(parseProcPidIo("").has_value());
}

TEST(ProcPidTextTest, ShownNames) {
    struct Case {
        const char* comm;
        const char* imagePath;
        const char* expected;
    };
    // The kernel cuts comm to 15 characters. "gnome-shell-cal" is exactly that long and begins the
    // image's file name, so the full file name is shown. "Web Content" is shorter and stays.
    // Without an image path comm is all there is, and without comm the file name steps in.
    const Case cases[] = {
        {"bash", "/usr/bin/bash", "bash"},
        {"gnome-shell-cal", "/usr/libexec/gnome-shell-calendar-server", "gnome-shell-calendar-server"},
        {"kworker/0:1H", "", "kworker/0:1H"},
        {"python3", "/usr/bin/python3.11", "python3"},  // a short name is the process's own choice
        {"", "/opt/tool/bin/tool", "tool"},
        {"Web Content", "/usr/lib/firefox-esr/firefox-esr", "Web Content"},
    };
    for (const Case& c : cases) EXPECT_EQ(processName(c.comm, c.imagePath), c.expected) << c.comm;
}

TEST(ProcPidTextTest, EndResults) {
    struct Case {
        int error;
        EndSignal signal;
        bool ended;
        bool success;
        bool requiresElevation;
        bool stillRunning;  // so Kill is offered
        const char* message;
    };
    // Error 0 means the signal was sent, and ended then tells whether the process was seen to go.
    // A process that outlives Terminate is marked stillRunning; one that outlives Kill is not, as
    // there is no stronger signal to offer. EPERM asks for elevation with the same message for
    // both signals, while another error is shown by number: EINVAL is 22 on Linux.
    const Case cases[] = {
        {0, EndSignal::Terminate, true, true, false, false, "Process 4242 terminated"},
        {0, EndSignal::Terminate, false, false, false, true, "Process 4242 is still running: it did not end when asked"},
        {0, EndSignal::Kill, true, true, false, false, "Process 4242 killed"},
        {0, EndSignal::Kill, false, false, false, false, "Process 4242 was killed but has not ended yet"},
        {EPERM, EndSignal::Terminate, false, false, true, false,
         "Access denied: terminating this process requires elevation"},
        {EPERM, EndSignal::Kill, false, false, true, false, "Access denied: terminating this process requires elevation"},
        {EINVAL, EndSignal::Terminate, false, false, false, false, "Could not open process 4242 (error 22)"},
    };
    for (const Case& c : cases) {
        const ActionResult result = endResult(4242, c.error, c.signal, c.ended);
        EXPECT_EQ(result.success, c.success) << c.message;
        EXPECT_EQ(result.requiresElevation, c.requiresElevation) << c.message;
        EXPECT_EQ(result.stillRunning, c.stillRunning) << c.message;
        EXPECT_EQ(result.message, c.message);
    }
}

// Builds one process as an enumeration would deliver it. The fixed fields are the ones the tests
// expect back, such as 4 threads and 10 resident pages.
ProcessReading reading(std::uint32_t pid, std::uint64_t cpuTicks, std::uint64_t startTicks,
                       std::optional<IoCounters> io) {
    ProcessReading r;
    r.stat.pid = pid;
    r.stat.parentPid = 1;
    r.stat.comm = "worker";
    r.stat.cpuTicks = cpuTicks;
    r.stat.startTicks = startTicks;
    r.stat.threadCount = 4;
    r.stat.residentPages = 10;
    r.user = "anna";
    r.io = io;
    // Absent counters carry their reason, which measure passes on as the status of both I/O
    // figures.
    if (!io) r.ioMissing = MetricStatus::PermissionDenied;
    return r;
}

TEST(ProcPidTextTest, SampleAcrossTwoEnumerations) {
    constexpr std::int64_t kSecondNs = 1'000'000'000;
    // 100 clock ticks per second and 4096 bytes per page, so 10 resident pages make the 40960
    // bytes expected below.
    ProcessSampleStateLinux state(100, 4096);
    const std::vector<ProcessReading> first = {reading(10, 500, 7, IoCounters{1000, 2000}),
                                               reading(11, 0, 8, std::nullopt), reading(12, 40, 9, IoCounters{5, 5})};
    const auto records = state.measure(first, kSecondNs);
    ASSERT_EQ(records.size(), 3u);
    // CPU use and I/O are differences between two passes, so the first pass has neither; memory
    // and thread count come from a single reading.
    EXPECT_EQ(records[0].cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(records[0].ioReadBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(records[0].workingSetBytes.value, 40960u);
    EXPECT_EQ(records[0].threadCount.value, 4u);
    EXPECT_TRUE(records[0].hasThreads);
    EXPECT_EQ(records[0].gpuPercent.status, MetricStatus::NotSupported);
    EXPECT_EQ(records[0].sessionId.status, MetricStatus::NotSupported);
    EXPECT_EQ(records[0].user, "anna");
    // Another user's counters are refused, never shown as 0.
    EXPECT_EQ(records[1].ioReadBytes.status, MetricStatus::PermissionDenied);
    EXPECT_EQ(records[1].ioWriteBytes.status, MetricStatus::PermissionDenied);

    // Two seconds later: pid 10 used 1.5 s of CPU (75 % of one processor),
    // pid 11 used 2.5 s per second (capped at 100), pid 12 is a new process
    // under a reused id.
    const std::vector<ProcessReading> second = {reading(10, 650, 7, IoCounters{1000, 6000}),
                                                reading(11, 500, 8, std::nullopt), reading(12, 45, 99, IoCounters{9, 9})};
    // Pid 10 went from 500 to 650 ticks: 150 ticks are 1.5 s, over 2 s 75 %. Pid 11 gained 500
    // ticks, which would be 250 %. Pid 12 has start time 99 instead of 9, so its old counters must
    // not be subtracted.
    const auto later = state.measure(second, 3 * kSecondNs);
    ASSERT_TRUE(later[0].cpuPercent.available());
    EXPECT_DOUBLE_EQ(later[0].cpuPercent.value, 75.0);
    // No reads between the passes is a measured 0 with status Available, unlike the 0 of a missing
    // value.
    EXPECT_EQ(later[0].ioReadBytes.value, 0u);
    EXPECT_EQ(later[0].ioReadBytes.status, MetricStatus::Available);
    // The bytes since the previous pass, 6000 - 2000, not divided by the two seconds.
    EXPECT_EQ(later[0].ioWriteBytes.value, 4000u);
    EXPECT_DOUBLE_EQ(later[1].cpuPercent.value, 100.0);
    EXPECT_EQ(later[1].ioReadBytes.status, MetricStatus::PermissionDenied);
    EXPECT_EQ(later[2].cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(later[2].ioReadBytes.status, MetricStatus::Unavailable);
}

// SIGSTOP (or Ctrl+Z) leaves a process in state T: the list shows it
// suspended; a traced or sleeping one is running.
TEST(ProcPidTextTest, AStoppedProcessReadsSuspended) {
    ProcessSampleStateLinux state(100, 4096);
    std::vector<ProcessReading> readings = {reading(10, 5, 7, std::nullopt), reading(11, 5, 7, std::nullopt),
                                            reading(12, 5, 7, std::nullopt)};
    readings[0].stat.state = 'T';
    // Letter case matters: lowercase 't' is a process stopped by a tracer, and only uppercase 'T'
    // counts as suspended.
    readings[1].stat.state = 't';
    readings[2].stat.state = 'S';
    // One pass is enough, because suspension is read from the current state and not from a
    // difference.
    const auto records = state.measure(readings, 1);
    EXPECT_EQ(records[0].suspension.value, ProcessSuspension::Suspended);
    EXPECT_EQ(records[1].suspension.value, ProcessSuspension::Running);
    EXPECT_EQ(records[2].suspension.value, ProcessSuspension::Running);
}

}  // namespace
}  // namespace vtl::lnx
