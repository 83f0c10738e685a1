#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>

#include "core/ActionEventQueue.h"
#include "linux/ProcessProviderLinux.h"
#include "linux/SystemMetricsProviderLinux.h"
#include "linux/UserNames.h"
#include "tests/linux/LinuxFixtures.h"
#include "tests/support/LogCapture.h"

// The process provider on the laptop's fixture tree, and the providers on
// this machine's own /proc and /sys.

namespace vtl::lnx {
namespace {

const ProcessInfo* find(const std::vector<ProcessInfo>& processes, std::uint32_t pid) {
    for (const ProcessInfo& process : processes) {
        if (process.pid == pid) return &process;
    }
    return nullptr;
}

// A child that waits to be ended.
pid_t startSleepingChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    return child;
}

// When the provider's list has `pid`, its creation time; 0 otherwise.
std::int64_t creationTimeOf(ProcessProviderLinux& provider, pid_t pid) {
    const std::vector<ProcessInfo> processes = provider.enumerate();
    const ProcessInfo* listed = find(processes, static_cast<std::uint32_t>(pid));
    return listed ? listed->creationTime : 0;
}

// `result` ended the child by `signal`, says so with `word` ("terminated",
// "killed") and was logged.
void expectEndedBy(const ActionResult& result, pid_t child, int signal, const std::string& word,
                   const test::LogCapture& log) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_TRUE(result.success);
    const std::string id = std::to_string(child);
    EXPECT_EQ(result.message, "Process " + id + " " + word);
    EXPECT_TRUE(log.contains("INFO processes: Process " + id + " " + word + " by user action"));
}

// A child that ignores SIGTERM, as an interactive shell does; returned once
// it has said it ignores it.
pid_t startChildIgnoringTerminate() {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGTERM, SIG_IGN);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        while (true) ::pause();
    }
    char byte = 0;
    const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return started ? child : -1;
}

TEST(ProcessProviderLinuxTest, LaptopProcessesAcrossTwoEnumerations) {
    test::FixtureTreeCopy laptop("laptop");
    std::int64_t nowNs = 5'000'000'000;
    LinuxSources sources;
    sources.procRoot = laptop.proc();
    sources.steadyNs = [&nowNs] { return nowNs; };
    ProcessProviderLinux provider(sources);
    const auto first = provider.enumerate();
    ASSERT_EQ(first.size(), 4u);
    const ProcessInfo* systemd = find(first, 1);
    ASSERT_NE(systemd, nullptr);
    EXPECT_EQ(systemd->name, "systemd");
    EXPECT_EQ(systemd->imagePath, "/usr/lib/systemd/systemd");
    EXPECT_EQ(systemd->user, "root");
    EXPECT_EQ(systemd->parentPid, 0u);
    const ProcessInfo* kthreadd = find(first, 2);
    ASSERT_NE(kthreadd, nullptr);
    EXPECT_EQ(kthreadd->imagePath, "");  // kernel threads have no executable
    const ProcessInfo* shell = find(first, 1503);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->user, UserNames().nameOf(1000));
    EXPECT_EQ(shell->threadCount.value, 24u);
    EXPECT_EQ(shell->workingSetBytes.value, 81920u * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(shell->ioReadBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(find(first, 48211)->name, "Web Content");

    // A second later gnome-shell has run and read 1 MiB. Web Content's
    // counters moved without its using processor time, which no process
    // does: they are not read again until it runs.
    laptop.advance("proc/1503/stat", "proc/1503/stat-1s-later");
    laptop.advance("proc/1503/io", "proc/1503/io-1s-later");
    laptop.advance("proc/48211/io", "proc/48211/io-1s-later");
    nowNs += 1'000'000'000;
    const auto second = provider.enumerate();
    shell = find(second, 1503);
    ASSERT_TRUE(shell->cpuPercent.available());
    EXPECT_NEAR(shell->cpuPercent.value, 30.0 * 100.0 / static_cast<double>(::sysconf(_SC_CLK_TCK)), 1e-9);
    EXPECT_EQ(shell->ioReadBytes.value, 1048576u);
    EXPECT_EQ(shell->ioWriteBytes.value, 4096u);
    const ProcessInfo* web = find(second, 48211);
    EXPECT_EQ(web->ioReadBytes.value, 0u);
    EXPECT_EQ(web->ioReadBytes.status, MetricStatus::Available);
    EXPECT_DOUBLE_EQ(web->cpuPercent.value, 0.0);
}

TEST(ProcessProviderLinuxTest, UserIsReadAgainOnceTheProcessHasRun) {
    test::FixtureTreeCopy laptop("laptop");
    LinuxSources sources;
    sources.procRoot = laptop.proc();
    ProcessProviderLinux provider(sources);
    EXPECT_EQ(find(provider.enumerate(), 1503)->user, UserNames().nameOf(1000));
    // The process's real uid becomes 0 (as a login process's does, the other
    // way round); it can only do that by running, which its stat then shows.
    std::string status = laptop.read("proc/1503/status");
    status.replace(status.find("Uid:\t1000\t1000"), 14, "Uid:\t0\t1000\t");
    laptop.write("proc/1503/status", status);
    EXPECT_EQ(find(provider.enumerate(), 1503)->user, UserNames().nameOf(1000));
    laptop.advance("proc/1503/stat", "proc/1503/stat-1s-later");
    EXPECT_EQ(find(provider.enumerate(), 1503)->user, "root");
}

// gnome-shell execs gjs: the pid and start time stay, the kernel's name of
// the process changes, and so does its executable.
TEST(ProcessProviderLinuxTest, ExecutableIsReadAgainAfterExec) {
    test::FixtureTreeCopy laptop("laptop");
    LinuxSources sources;
    sources.procRoot = laptop.proc();
    ProcessProviderLinux provider(sources);
    EXPECT_EQ(find(provider.enumerate(), 1503)->imagePath, "/usr/bin/gnome-shell");
    std::filesystem::remove(laptop.path("proc/1503/exe"));
    std::filesystem::create_symlink("/usr/bin/gjs-console", laptop.path("proc/1503/exe"));
    laptop.advance("proc/1503/stat", "proc/1503/stat-after-exec");
    const std::vector<ProcessInfo> after = provider.enumerate();
    const ProcessInfo* execed = find(after, 1503);
    ASSERT_NE(execed, nullptr);
    EXPECT_EQ(execed->imagePath, "/usr/bin/gjs-console");
    EXPECT_EQ(execed->name, "gjs");  // the kernel's name, whole below 15 bytes
}

// The laptop's /proc mounted with hidepid=2: the listing holds only what the
// mount lets this program see, and the provider says the list is partial,
// unless this program is in the mount's gid= group. The fixture has no
// status of its own, so the test runs as a viewer without CAP_SYS_PTRACE.
TEST(ProcessProviderLinuxTest, AProcMountThatHidesProcessesMakesThePartialList) {
    const struct {
        const char* what;
        std::string gid;
        MetricStatus completeness;
    } cases[] = {
        {"a group this program is not in", "4242421", MetricStatus::PermissionDenied},
        {"this program's own group", std::to_string(::getegid()), MetricStatus::Available},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FixtureTreeCopy laptop("laptop");
        laptop.write("proc/self/mountinfo", "23 28 0:22 / " + laptop.proc() + " rw,nosuid - proc proc rw,gid=" +
                                                 c.gid + ",hidepid=invisible\n");
        LinuxSources sources;
        sources.procRoot = laptop.proc();
        ProcessProviderLinux provider(sources);
        test::LogCapture log;
        EXPECT_EQ(provider.enumerate().size(), 4u);
        EXPECT_EQ(provider.lastEnumerationStatus(), MetricStatus::Available);
        EXPECT_EQ(provider.lastEnumerationCompleteness(), c.completeness);
        const std::vector<std::string> entries = log.entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& entry) {
                                    return entry.starts_with("INFO processes: The process list is partial: ");
                                }),
                  c.completeness == MetricStatus::Available ? 0 : 1);
    }
}

TEST(ProcessProviderLinuxTest, ListsThisProcessMeasuredOnTheSecondPass) {
    ProcessProviderLinux provider;
    const auto first = provider.enumerate();
    const ProcessInfo* self = find(first, static_cast<std::uint32_t>(::getpid()));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->name, "ProcessProviderLinuxTest");  // the kernel cuts its name at 15 bytes
    char exe[PATH_MAX] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(self->imagePath, exe);
    EXPECT_EQ(self->parentPid, static_cast<std::uint32_t>(::getppid()));
    EXPECT_FALSE(self->user.empty());
    EXPECT_TRUE(self->workingSetBytes.available());
    EXPECT_GT(self->workingSetBytes.value, 0u);
    EXPECT_EQ(self->cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(find(first, 0), nullptr);

    ::usleep(20'000);
    const auto second = provider.enumerate();
    self = find(second, static_cast<std::uint32_t>(::getpid()));
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(self->cpuPercent.available());
    EXPECT_TRUE(self->ioReadBytes.available());
}

TEST(ProcessProviderLinuxTest, TerminatesAChildAndLogsIt) {
    ProcessProviderLinux provider;
    const pid_t child = startSleepingChild();
    ASSERT_GT(child, 0);
    const std::int64_t created = creationTimeOf(provider, child);
    ASSERT_GT(created, 0) << "the child is listed";
    ActionEventQueue::instance().drain();
    test::LogCapture log;

    // The pid as if handed on to a process started a tick later: left alone.
    const ActionResult reused = provider.terminate(static_cast<std::uint32_t>(child), created + 1);
    EXPECT_FALSE(reused.success);
    EXPECT_EQ(reused.message, "Process " + std::to_string(child) + " is no longer running; nothing was terminated");
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the child still runs";
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());

    expectEndedBy(provider.terminate(static_cast<std::uint32_t>(child), created), child, SIGTERM, "terminated", log);
    const auto events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].category, "processes");
    EXPECT_EQ(events[0].message, "Process " + std::to_string(child) + " terminated by user action");
    EXPECT_EQ(find(provider.enumerate(), static_cast<std::uint32_t>(child)), nullptr);

    // The child is gone now.
    const ActionResult gone = provider.terminate(static_cast<std::uint32_t>(child), created);
    EXPECT_FALSE(gone.success);
    EXPECT_EQ(gone.message, "Process " + std::to_string(child) + " is no longer running; nothing was terminated");
}

// Nice values belong to threads: a child's new class reads back from its
// thread; Realtime, which no nice value is, is refused; and a pid handed on
// is left alone.
TEST(ProcessProviderLinuxTest, PriorityOfAChildAndWhatIsRefused) {
    ProcessProviderLinux provider;
    const pid_t child = startSleepingChild();
    ASSERT_GT(child, 0);
    const std::int64_t created = creationTimeOf(provider, child);
    ASSERT_GT(created, 0);
    const auto pid = static_cast<std::uint32_t>(child);
    const std::string id = std::to_string(child);
    ActionEventQueue::instance().drain();

    const ActionResult lowered = provider.setPriority(pid, created, PriorityClass::Low);
    EXPECT_TRUE(lowered.success) << lowered.message;
    EXPECT_EQ(lowered.message, "Process " + id + " priority set to Low");
    errno = 0;
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(child)), 19);
    EXPECT_EQ(provider.readControls(pid, created).priority.value, PriorityClass::Low);

    const ActionResult realtime = provider.setPriority(pid, created, PriorityClass::Realtime);
    EXPECT_FALSE(realtime.success);
    EXPECT_EQ(realtime.message, "Linux has no Realtime class among nice values; High is the highest");
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(child)), 19) << "left as it was";

    const ActionResult reused = provider.setPriority(pid, created + 1, PriorityClass::Normal);
    EXPECT_FALSE(reused.success);
    EXPECT_EQ(reused.message, "Process " + id + " is no longer running; nothing was changed");
    EXPECT_EQ(ActionEventQueue::instance().drain().size(), 1u);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(ProcessProviderLinuxTest, AChildThatIgnoresTerminateEndsOnlyWhenKilled) {
    ProcessProviderLinux provider;
    const pid_t child = startChildIgnoringTerminate();
    ASSERT_GT(child, 0);
    const std::int64_t created = creationTimeOf(provider, child);
    ASSERT_GT(created, 0) << "the child is listed";
    const std::string id = std::to_string(child);
    ActionEventQueue::instance().drain();
    test::LogCapture log;

    const ActionResult asked = provider.terminate(static_cast<std::uint32_t>(child), created);
    EXPECT_FALSE(asked.success);
    EXPECT_TRUE(asked.stillRunning) << "Kill is offered";
    EXPECT_EQ(asked.message, "Process " + id + " is still running: it did not end when asked");
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the child still runs";
    EXPECT_TRUE(log.entries().empty()) << "nothing was terminated";
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());

    expectEndedBy(provider.kill(static_cast<std::uint32_t>(child), created), child, SIGKILL, "killed", log);
    EXPECT_EQ(ActionEventQueue::instance().drain().size(), 1u);
}

TEST(ProcessProviderLinuxTest, IdsThatNameGroupsAreNeverSignalled) {
    ProcessProviderLinux provider;
    test::LogCapture log;
    // kill() would read these as this process group and as a group id.
    for (const std::uint32_t pid : {0u, static_cast<std::uint32_t>(INT_MAX) + 1u, 0xFFFFFFFFu}) {
        const ActionResult result = provider.terminate(pid, 0);
        EXPECT_FALSE(result.success) << pid;
        EXPECT_EQ(result.message, "Process " + std::to_string(pid) + " is no longer running; nothing was terminated");
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST(ProcessProviderLinuxTest, AnotherUsersProcessNeedsElevation) {
    // Unprivileged, as a user without rights over this process: run the
    // provider in a child that has given up root (when there is root to give up).
    const pid_t parent = ::getpid();
    const std::vector<ProcessInfo> processes = ProcessProviderLinux().enumerate();
    const ProcessInfo* self = find(processes, static_cast<std::uint32_t>(parent));
    ASSERT_NE(self, nullptr);
    const std::int64_t created = self->creationTime;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const ActionResult result = ProcessProviderLinux().terminate(static_cast<std::uint32_t>(parent), created);
        const bool expected = !result.success && result.requiresElevation &&
                              result.message == "Access denied: terminating this process requires elevation";
        ::_exit(expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProcessProviderLinuxTest, MachineFiguresOfThisHost) {
    SystemMetricsProviderLinux machine;
    const CpuMetrics cpu = machine.sampleCpu();
    EXPECT_EQ(cpu.logicalProcessors.value, static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(cpu.cores.size(), cpu.logicalProcessors.value);
    const MemoryMetrics memory = machine.sampleMemory();
    EXPECT_EQ(memory.totalBytes.value,
              static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    bool loopback = false;
    for (const NetworkInterfaceMetrics& nic : machine.sampleNetwork()) {
        for (const std::string& address : nic.addresses) loopback = loopback || address == "127.0.0.1";
    }
    EXPECT_TRUE(loopback);
}

}  // namespace
}  // namespace vtl::lnx
