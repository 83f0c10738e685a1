#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"
#include "linux/KeptFile.h"
#include "linux/LinuxSources.h"
#include "linux/ProcessStatFiles.h"
#include "linux/UserNames.h"
#include "linux/portable/KnownProcesses.h"
#include "linux/portable/ProcPidText.h"
#include "linux/portable/ProcVisibility.h"
#include "linux/portable/ProcessSample.h"

// Processes from procfs: per process its stat file every time (kept open,
// see ProcessStatFiles), and its
// exe link, status and io files only when what they say can have changed
// (see KnownProcesses). Where /proc hides other users' processes (hidepid=),
// the list says it is partial (see ProcVisibility); the mount table is read
// for that when it changes. enumerate runs on the collector thread and alone
// uses the sample state, the known processes, the mount options and the
// read buffer; terminate and kill run on the action worker and touch none
// of them.

namespace vtl::lnx {

class ProcessProviderLinux : public IProcessProvider {
public:
    explicit ProcessProviderLinux(LinuxSources sources = {});

    std::vector<ProcessInfo> enumerate() override;
    // Sends SIGTERM and waits up to two seconds for the process to end; one
    // that catches or ignores the signal is reported still running, and
    // kill (SIGKILL) is then what ends it. Both run on the action worker;
    // they read only the proc root and the constant clock rate of the
    // sample state.
    ActionResult terminate(std::uint32_t pid, std::int64_t creationTime) override;
    ActionResult kill(std::uint32_t pid, std::int64_t creationTime) override;
    // The process controls (ProcessControlLinux.cpp), on the action worker;
    // readControls on the UI thread. Like terminate they read only the proc
    // root and the clock rate.
    ActionResult setSuspended(std::uint32_t pid, std::int64_t creationTime, bool suspended) override;
    ProcessControls readControls(std::uint32_t pid, std::int64_t creationTime) override;
    ActionResult setPriority(std::uint32_t pid, std::int64_t creationTime, PriorityClass priority) override;
    ActionResult setAffinity(std::uint32_t pid, std::int64_t creationTime, const ProcessorSet& allowed) override;
    MetricStatus lastEnumerationStatus() const override { return status_; }
    MetricStatus lastEnumerationCompleteness() const override { return completeness_; }

private:
    // False for a process that could not be read; one that refused counts
    // in `deniedEntries`.
    bool readProcess(int procFd, const char* pidName, ProcessReading& reading, std::size_t& deniedEntries);
    void readMountOptions();
    void judgeCompleteness(std::size_t deniedEntries);
    static constexpr int kEndWaitMs = 2000;
    static constexpr int kEndPollMs = 20;
    // The error of the signal (0, or an errno: ESRCH when the process is gone
    // or another process has its pid) and whether the process then ended
    // within the wait.
    struct SignalOutcome {
        int error = 0;
        bool ended = false;
    };

    std::optional<ProcPidStat> statOf(std::uint32_t pid) const;
    // Whether `pid` is still the process that started at `creationTime`.
    bool startedAt(std::uint32_t pid, std::int64_t creationTime) const;
    // Whether that process has exited (or its pid names another process).
    bool endedSince(std::uint32_t pid, std::int64_t creationTime) const;
    // Polls endedSince for up to the end wait, where no pidfd can be waited on.
    bool waitUntilEnded(std::uint32_t pid, std::int64_t creationTime) const;
    // `signal` to `pid` if it is still that process, then, with `awaitEnd`,
    // the wait for it to end.
    SignalOutcome signalIfStartedAt(std::uint32_t pid, std::int64_t creationTime, int signal, bool awaitEnd) const;
    // The thread ids of the process (its "task" folder); empty when gone.
    std::vector<int> threadsOf(std::uint32_t pid) const;
    ActionResult end(std::uint32_t pid, std::int64_t creationTime, EndSignal signal);

    LinuxSources sources_;
    ProcessSampleStateLinux state_;
    KnownProcesses known_;
    ProcessStatFiles statFiles_;
    UserNames users_;
    std::string text_;
    MetricStatus status_ = MetricStatus::Unavailable;
    KeptFile mountInfo_;
    ProcMountOptions mountOptions_;
    ProcViewer viewer_;
    MetricStatus completeness_ = MetricStatus::Available;
};

// What an unreadable io file means: PermissionDenied when the kernel refused
// it (another user's process), NotSupported when the kernel keeps no I/O
// accounting, Unavailable otherwise (the process is exiting).
MetricStatus ioStatusForError(int error);

}  // namespace vtl::lnx
