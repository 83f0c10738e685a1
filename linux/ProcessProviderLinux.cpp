/*
 * Lists the processes under the proc root and ends single ones by signal. A pass of enumerate
 * fills one reading per process through readProcess, then hands them all to state_ to be turned
 * into ProcessInfo records. The stat file is read first, and what it says decides whether the
 * cached link, user and I/O figures are read again. Ending a process goes by pid and creation time
 * together, because a pid alone may since have passed to another process. That path reads stat
 * afresh into local strings and leaves the caches to enumerate.
 */
#include "linux/ProcessProviderLinux.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/MountTableChange.h"
#include "sampling/DecimalText.h"

namespace vtl::lnx {

namespace {

// The effective group is compared separately because getgroups need not include it. The first
// getgroups call only asks for the count; the search stops at what the second one returned, so a
// failed or shorter answer never matches unused slots.
bool isMemberOf(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int read = ::getgroups(count, groups.data());
    return read > 0 && std::find(groups.begin(), groups.begin() + read, group) != groups.begin() + read;
}

// readlinkat adds no terminating zero, so the string is built from the returned length. An
// unreadable link, as a kernel thread has, gives an empty path.
std::string readExeLink(int procFd, const std::string& link) {
    char path[PATH_MAX];
    const ssize_t length = ::readlinkat(procFd, link.c_str(), path, sizeof path);
    if (length <= 0) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

MetricStatus ioStatusForError(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return MetricStatus::PermissionDenied;
        case ENOENT: return MetricStatus::NotSupported;
        default: return MetricStatus::Unavailable;
    }
}

// The later initialisers use sources_, not the moved-from parameter, so sources_ must stay
// declared before mountInfo_ in the class.
ProcessProviderLinux::ProcessProviderLinux(LinuxSources sources)
    : sources_(std::move(sources)),
      state_(static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK)), static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE))),
      mountInfo_(sources_.proc("self/mountinfo"), KeptFile::Generated::ByRecord) {
    viewer_.mayTraceAll = mayTraceAll(readGeneratedText(sources_.proc("self/status")).value_or(""));
}

void ProcessProviderLinux::readMountOptions() {
    if (!mountTableMayHaveChanged(mountInfo_.descriptor())) return;
    // A failed read puts default options in place, so that those of an earlier mount table do not
    // linger.
    mountOptions_ = mountInfo_.read(text_) == 0 ? procMountOptions(text_, sources_.procRoot) : ProcMountOptions{};
    viewer_.inExemptGroup = mountOptions_.exemptGroup && isMemberOf(static_cast<gid_t>(*mountOptions_.exemptGroup));
}

void ProcessProviderLinux::judgeCompleteness(std::size_t deniedEntries) {
    const MetricStatus completeness = processListCompleteness(mountOptions_, viewer_, deniedEntries);
    // Logs only on the change from complete to partial: passes that are partial, partial,
    // complete, partial log at the first and the fourth.
    if (completeness != MetricStatus::Available && completeness_ == MetricStatus::Available) {
        Logger::instance().log(LogLevel::INFO, "processes",
                               "The process list is partial: " + sources_.procRoot +
                                   " hides other users' processes from this program (hidepid=" +
                                   std::to_string(mountOptions_.hidePid) + ", " + std::to_string(deniedEntries) +
                                   " refused to be read)");
    }
    completeness_ = completeness;
}

bool ProcessProviderLinux::readProcess(int procFd, const char* pidName, ProcessReading& reading,
                                       std::size_t& deniedEntries) {
    // Each file is opened relative to /proc by "<pid>/<file>" rather than
    // through a descriptor of the process's directory: one open and one
    // close fewer per process, which is a fair share of an enumeration.
    const std::string directory = std::string(pidName) + "/";
    // Every read overwrites text_, so each file must be parsed before the next one is read.
    auto read = [&](const char* file) { return readGeneratedAt(procFd, (directory + file).c_str(), text_); };
    // A process that exits between the listing and here has no stat to read;
    // one whose files refuse to be read is hidden from this program (hidepid=1).
    const int statError =
        statFiles_.read(procFd, static_cast<std::uint32_t>(std::strtoul(pidName, nullptr, 10)), pidName, text_);
    if (statError != 0) {
        // Only refusals are counted; a process that has exited is dropped uncounted.
        if (statError == EACCES || statError == EPERM) ++deniedEntries;
        return false;
    }
    std::optional<ProcPidStat> stat = parseProcPidStat(text_);
    if (!stat) return false;
    reading.stat = std::move(*stat);

    // The start ticks in the key give a reused pid an entry of its own, so it does not inherit the
    // previous process's user or path.
    const auto [known, isNew] = known_.find({reading.stat.pid, static_cast<std::int64_t>(reading.stat.startTicks)});
    // An exec keeps the pid and start time but sets a new comm, so a changed name means the link
    // may point elsewhere.
    if (isNew || known.comm != reading.stat.comm) {
        known.comm = reading.stat.comm;
        known.imagePath = readExeLink(procFd, directory + "exe");
    }
    // A process that has not run cannot have done I/O of its own. With cpuTicks at 150 in two
    // passes both files are skipped; at 151 they are read again.
    if (isNew || known.cpuTicks != reading.stat.cpuTicks) {
        known.cpuTicks = reading.stat.cpuTicks;
        // Cleared first, so a failed status read leaves no name rather than an outdated one.
        known.user.clear();
        if (read("status") == 0) {
            if (const std::optional<std::uint32_t> uid = realUidFromStatus(text_)) known.user = users_.nameOf(*uid);
        }
        const int ioError = read("io");
        known.io = ioError == 0 ? parseProcPidIo(text_) : std::nullopt;
        // An io file that was read but did not parse has no errno to map, hence Unavailable.
        known.ioMissing = ioError == 0 ? MetricStatus::Unavailable : ioStatusForError(ioError);
    }
    reading.user = known.user;
    reading.imagePath = known.imagePath;
    reading.io = known.io;
    reading.ioMissing = known.ioMissing;
    return true;
}

std::vector<ProcessInfo> ProcessProviderLinux::enumerate() {
    DIR* proc = ::opendir(sources_.procRoot.c_str());
    if (proc == nullptr) {
        // errno is taken before logging, which could overwrite it.
        status_ = readFailureStatus(errno);
        Logger::instance().log(LogLevel::DEBUG, "processes", "Listing " + sources_.procRoot + " failed");
        return {};
    }
    status_ = MetricStatus::Available;
    readMountOptions();
    std::vector<ProcessReading> readings;
    readings.reserve(512);
    std::size_t deniedEntries = 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (!isProcessId(entry->d_name)) continue;
        // The reading is filled in place and removed again if the process could not be read.
        readings.emplace_back();
        if (!readProcess(::dirfd(proc), entry->d_name, readings.back(), deniedEntries)) readings.pop_back();
    }
    ::closedir(proc);
    judgeCompleteness(deniedEntries);
    // Must follow the whole loop, or processes not yet reached would be forgotten. A failed
    // listing returns earlier and keeps both caches.
    known_.forgetUnseen();
    statFiles_.forgetUnseen();
    return state_.measure(readings, sources_.steadyNs());
}

std::optional<ProcPidStat> ProcessProviderLinux::statOf(std::uint32_t pid) const {
    const std::optional<std::string> text =
        readGeneratedText(sources_.procRoot + "/" + sampling::decimalUnsigned32(pid) + "/stat");
    return text ? parseProcPidStat(*text) : std::nullopt;
}

// An unreadable stat also counts as not started, so no signal is sent on a guess.
bool ProcessProviderLinux::startedAt(std::uint32_t pid, std::int64_t creationTime) const {
    const std::optional<ProcPidStat> stat = statOf(pid);
    return stat && state_.creationTime(*stat) == creationTime;
}

bool ProcessProviderLinux::endedSince(std::uint32_t pid, std::int64_t creationTime) const {
    const std::optional<ProcPidStat> stat = statOf(pid);
    // A zombie has ended; only its parent has yet to collect it.
    return !stat || stat->state == 'Z' || state_.creationTime(*stat) != creationTime;
}

bool ProcessProviderLinux::waitUntilEnded(std::uint32_t pid, std::int64_t creationTime) const {
    // Makes 100 checks 20 ms apart; the time spent reading stat comes on top of the 2000 ms.
    for (int waited = 0; waited < kEndWaitMs; waited += kEndPollMs) {
        if (endedSince(pid, creationTime)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kEndPollMs));
    }
    // Catches a process that ended during the last sleep.
    return endedSince(pid, creationTime);
}

ProcessProviderLinux::SignalOutcome ProcessProviderLinux::signalIfStartedAt(std::uint32_t pid, std::int64_t creationTime,
                                                                           int signal, bool awaitEnd) const {
    const auto id = static_cast<pid_t>(pid);
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    // A pidfd holds on to the process it names: once its start time checks
    // out, the signal cannot reach a later process that took over the pid,
    // and the pidfd turns readable when that process ends.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, id, 0));
    if (pidfd >= 0) {
        // The check must come after the pidfd is opened; the other way round, the pid could change
        // hands in between.
        SignalOutcome outcome{startedAt(pid, creationTime) ? 0 : ESRCH, false};
        if (outcome.error == 0 && ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) != 0) outcome.error = errno;
        if (outcome.error == 0 && awaitEnd) {
            pollfd ended{pidfd, POLLIN, 0};
            int ready = 0;
            do {
                ready = ::poll(&ended, 1, kEndWaitMs);
            } while (ready < 0 && errno == EINTR);
            // A timeout (0) and a failed poll (-1) both count as not ended.
            outcome.ended = ready > 0;
        }
        ::close(pidfd);
        // ENOSYS means the signal was not sent, so the kill() path below may try; other errors,
        // EPERM included, are final here.
        if (outcome.error != ENOSYS) return outcome;
    } else if (errno != ENOSYS && errno != EPERM) {
        // A seccomp filter (in a container) answers EPERM for system calls
        // it does not know, as an older kernel answers ENOSYS.
        return {errno, false};
    }
#endif
    // Kernels before 5.3: the check and the signal are two steps, with only
    // the time between them for the pid to be handed on.
    if (!startedAt(pid, creationTime)) return {ESRCH, false};
    if (::kill(id, signal) != 0) return {errno, false};
    return {0, awaitEnd && waitUntilEnded(pid, creationTime)};
}

// As a pid_t, 4294967295 would become -1, which kill() takes as every process it may signal.
ActionResult ProcessProviderLinux::end(std::uint32_t pid, std::int64_t creationTime, EndSignal signal) {
    // kill() reads 0 as "my process group" and negative ids as groups; a
    // process id is neither, so those never reach it.
    if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return processNoLongerRunning(pid);
    const bool killing = signal == EndSignal::Kill;
    const SignalOutcome outcome = signalIfStartedAt(pid, creationTime, killing ? SIGKILL : SIGTERM, true);
    // ESRCH covers both a process that is gone and a pid that now belongs to another.
    if (outcome.error == ESRCH) return processNoLongerRunning(pid);
    ActionResult result = endResult(pid, outcome.error, signal, outcome.ended);
    if (result.success) {
        std::string text =
            "Process " + sampling::decimalUnsigned32(pid) + (killing ? " killed" : " terminated") + " by user action";
        // Logged before the push, which moves the text away.
        Logger::instance().log(LogLevel::INFO, "processes", text);
        ActionEventQueue::instance().push(ActionEvent{0, "processes", std::move(text)});
    }
    return result;
}

ActionResult ProcessProviderLinux::terminate(std::uint32_t pid, std::int64_t creationTime) {
    return end(pid, creationTime, EndSignal::Terminate);
}

// This member hides the system call of the same name inside the class, so signalIfStartedAt has to
// write ::kill.
ActionResult ProcessProviderLinux::kill(std::uint32_t pid, std::int64_t creationTime) {
    return end(pid, creationTime, EndSignal::Kill);
}

}  // namespace vtl::lnx
