#pragma once

#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"
#include "linux/KeptFile.h"
#include "linux/LinuxSources.h"
#include "linux/ProcessStatFiles.h"
#include "linux/UserNames.h"
#include "linux/portable/KnownProcesses.h"
#include "linux/portable/ProcVisibility.h"
#include "linux/portable/ProcessSample.h"

// Processes from procfs: per process its stat file every time (kept open,
// see ProcessStatFiles), and its
// exe link, status and io files only when what they say can have changed
// (see KnownProcesses). Where /proc hides other users' processes (hidepid=),
// the list says it is partial (see ProcVisibility); the mount table is read
// for that when it changes. enumerate runs on the collector thread and alone
// uses the sample state, the known processes, the mount options and the
// read buffer; terminate runs on the UI thread and touches none of them.

namespace vtl::lnx {

class ProcessProviderLinux : public IProcessProvider {
public:
    explicit ProcessProviderLinux(LinuxSources sources = {});

    std::vector<ProcessInfo> enumerate() override;
    // Sends SIGTERM: a process may still be saving when this reports it
    // terminated, and the next enumeration shows whether it has gone.
    // Runs on the UI thread; reads only the proc root and the constant
    // clock rate of the sample state.
    ActionResult terminate(std::uint32_t pid, std::int64_t creationTime) override;
    MetricStatus lastEnumerationStatus() const override { return status_; }
    MetricStatus lastEnumerationCompleteness() const override { return completeness_; }

private:
    // False for a process that could not be read; one that refused counts
    // in `deniedEntries`.
    bool readProcess(int procFd, const char* pidName, ProcessReading& reading, std::size_t& deniedEntries);
    void readMountOptions();
    void judgeCompleteness(std::size_t deniedEntries);
    // Whether `pid` is still the process that started at `creationTime`.
    bool startedAt(std::uint32_t pid, std::int64_t creationTime) const;
    // SIGTERM to `pid` if it is still that process: 0 or an errno, ESRCH
    // when it is gone or another process has its pid.
    int signalIfStartedAt(std::uint32_t pid, std::int64_t creationTime) const;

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
