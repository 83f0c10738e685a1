#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "linux/ProcessProviderLinux.h"
#include "sampling/DecimalText.h"
#include "sampling/ProcessControlRules.h"

// The process controls of the detail panel: SIGSTOP and SIGCONT, nice values
// and processor sets. Nice values and processor sets belong to each thread on
// Linux, so both are set for every thread the process has at that moment.

namespace vtl::lnx {

namespace {

using sampling::ControlAction;

sampling::ControlTarget targetOf(const ProcPidStat& stat) {
    // Kernel threads are children of kthreadd (pid 2), or kthreadd itself.
    const bool kernelThread = stat.kernelThread || stat.pid == 2 || stat.parentPid == 2;
    return {stat.pid, stat.comm, stat.pid == static_cast<std::uint32_t>(::getpid()), stat.pid == 1, kernelThread};
}

ActionResult signalFailure(std::uint32_t pid, int error, ControlAction action) {
    if (error == ESRCH) return processNoLongerRunning(pid, "changed");
    if (error == EPERM || error == EACCES) return sampling::controlDenied(action);
    return sampling::couldNotOpenProcess(pid, static_cast<std::uint32_t>(error));
}

struct CpuSetDeleter {
    void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

// What a change made to each thread came to: the threads it changed, and
// the errno of the first it could not (0 when none failed). A thread that
// ended meanwhile is neither.
struct ThreadChanges {
    std::size_t changed = 0;
    int error = 0;
};

template <typename Change>
ThreadChanges changeEveryThread(const std::vector<int>& threads, Change change) {
    ThreadChanges done;
    for (const int tid : threads) {
        if (change(tid) == 0) {
            ++done.changed;
        } else if (errno != ESRCH) {
            done.error = errno;
            break;
        }
    }
    return done;
}

// A failure after some threads were changed says so: the process is then
// neither as it was nor as asked.
ActionResult partlyDone(ActionResult failed, std::size_t changedThreads) {
    if (changedThreads > 0) {
        failed.message += " (" + std::to_string(changedThreads) + (changedThreads == 1 ? " thread was" : " threads were") +
                          " changed before that)";
    }
    return failed;
}

std::size_t configuredProcessors() {
    const long count = ::sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<std::size_t>(count) : 1;
}

}  // namespace

std::vector<int> ProcessProviderLinux::threadsOf(std::uint32_t pid) const {
    std::vector<int> threads;
    DIR* task = ::opendir((sources_.procRoot + "/" + sampling::decimalUnsigned32(pid) + "/task").c_str());
    if (task == nullptr) return threads;
    while (const dirent* entry = ::readdir(task)) {
        const int tid = std::atoi(entry->d_name);
        if (tid > 0) threads.push_back(tid);
    }
    ::closedir(task);
    return threads;
}

// SIGSTOP or SIGCONT, after the refusals.
ActionResult ProcessProviderLinux::setSuspended(std::uint32_t pid, std::int64_t creationTime, bool stopping) {
    const ControlAction action = stopping ? ControlAction::Suspend : ControlAction::Resume;
    const std::optional<ProcPidStat> stat = pid <= static_cast<std::uint32_t>(INT_MAX) ? statOf(pid) : std::nullopt;
    if (pid == 0 || !stat || state_.creationTime(*stat) != creationTime) return processNoLongerRunning(pid, "changed");
    if (stopping) {
        if (std::string refusal = sampling::suspendRefusal(targetOf(*stat)); !refusal.empty()) {
            return {false, false, std::move(refusal)};
        }
    }
    const SignalOutcome outcome = signalIfStartedAt(pid, creationTime, stopping ? SIGSTOP : SIGCONT, false);
    if (outcome.error != 0) return signalFailure(pid, outcome.error, action);
    return sampling::controlDone(action, pid);
}

ProcessControls ProcessProviderLinux::readControls(std::uint32_t pid, std::int64_t creationTime) {
    ProcessControls controls;
    const std::optional<ProcPidStat> stat = statOf(pid);
    if (!stat || state_.creationTime(*stat) != creationTime) return controls;
    const sampling::ControlTarget target = targetOf(*stat);
    controls.suspendRefusal = sampling::suspendRefusal(target);
    controls.changeRefusal = sampling::changeRefusal(target);
    controls.priority = MetricValue<PriorityClass>::of(priorityFromNice(stat->nice));
    controls.nice = MetricValue<std::int32_t>::of(stat->nice);

    const std::size_t processors = configuredProcessors();
    const std::unique_ptr<cpu_set_t, CpuSetDeleter> set(CPU_ALLOC(processors));
    const std::size_t setBytes = CPU_ALLOC_SIZE(processors);
    if (set == nullptr || ::sched_getaffinity(static_cast<pid_t>(pid), setBytes, set.get()) != 0) {
        controls.affinityStatus = errno == EPERM ? MetricStatus::PermissionDenied : MetricStatus::Unavailable;
        return controls;
    }
    controls.affinity.resize(processors);
    for (std::size_t i = 0; i < processors; ++i) controls.affinity[i] = CPU_ISSET_S(i, setBytes, set.get());
    controls.affinityStatus = MetricStatus::Available;
    return controls;
}

ActionResult ProcessProviderLinux::setPriority(std::uint32_t pid, std::int64_t creationTime, PriorityClass priority) {
    constexpr ControlAction action = ControlAction::SetPriority;
    const std::optional<ProcPidStat> stat = statOf(pid);
    if (!stat || state_.creationTime(*stat) != creationTime) return processNoLongerRunning(pid, "changed");
    if (std::string refusal = sampling::changeRefusal(targetOf(*stat)); !refusal.empty()) return {false, false, refusal};
    // The lowest nice value would read back as High: saying Realtime was set
    // would not be true.
    if (priority == PriorityClass::Realtime) {
        return {false, false, "Linux has no Realtime class among nice values; High is the highest"};
    }
    const int nice = niceFor(priority);
    // Between the check above and these calls the pid could be handed on;
    // unlike a signal, a nice value cannot be set through a pidfd.
    const ThreadChanges done = changeEveryThread(threadsOf(pid), [nice](int tid) {
        return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
    });
    if (done.error == 0) {
        if (done.changed == 0) return processNoLongerRunning(pid, "changed");
        return sampling::controlDone(action, pid, priorityClassName(priority));
    }
    ActionResult failed;
    if (done.error != EACCES && done.error != EPERM) {
        failed = sampling::controlFailed("setpriority", static_cast<std::uint32_t>(done.error));
    } else if (nice < stat->nice) {
        // Without CAP_SYS_NICE a user may lower a priority but never raise it.
        failed = {false, true, "Raising priority needs administrator rights"};
    } else {
        failed = sampling::controlDenied(action);
    }
    return partlyDone(std::move(failed), done.changed);
}

ActionResult ProcessProviderLinux::setAffinity(std::uint32_t pid, std::int64_t creationTime, const ProcessorSet& allowed) {
    constexpr ControlAction action = ControlAction::SetAffinity;
    if (std::find(allowed.begin(), allowed.end(), true) == allowed.end()) return {false, false, "A process needs at least one processor to run on"};
    const std::optional<ProcPidStat> stat = statOf(pid);
    if (!stat || state_.creationTime(*stat) != creationTime) return processNoLongerRunning(pid, "changed");
    if (std::string refusal = sampling::changeRefusal(targetOf(*stat)); !refusal.empty()) return {false, false, refusal};
    const std::unique_ptr<cpu_set_t, CpuSetDeleter> set(CPU_ALLOC(allowed.size()));
    const std::size_t setBytes = CPU_ALLOC_SIZE(allowed.size());
    if (set == nullptr) return sampling::controlFailed("CPU_ALLOC", ENOMEM);
    CPU_ZERO_S(setBytes, set.get());
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        if (allowed[i]) CPU_SET_S(i, setBytes, set.get());
    }
    const ThreadChanges done = changeEveryThread(threadsOf(pid), [&](int tid) {
        return ::sched_setaffinity(static_cast<pid_t>(tid), setBytes, set.get());
    });
    if (done.error == 0) {
        if (done.changed == 0) return processNoLongerRunning(pid, "changed");
        return sampling::controlDone(action, pid, affinityText(allowed));
    }
    if (done.error == EPERM) return partlyDone(sampling::controlDenied(action), done.changed);
    if (done.error == EINVAL) {
        return partlyDone({false, false, "None of the chosen processors may run this process"}, done.changed);
    }
    return partlyDone(sampling::controlFailed("sched_setaffinity", static_cast<std::uint32_t>(done.error)), done.changed);
}

}  // namespace vtl::lnx
