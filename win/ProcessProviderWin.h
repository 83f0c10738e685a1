#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/ProviderInterfaces.h"
#include "sampling/ImagePathCache.h"
#include "win/PdhQuery.h"
#include "win/portable/ProcessSampleState.h"

// Processes from one native snapshot per enumeration, measured against the
// previous one. `enumerate` runs only on the collector thread and is the only
// user of the state below. `terminate` and the process controls
// (ProcessControlWin.cpp) run on the action worker, `readControls` on the UI
// thread, possibly during an enumeration; they touch none of it (the event
// queue they push onto has its own lock). Only the process controls touch
// `suspendedHere_`, and the action worker runs one action at a time.

namespace vtl::win {

class ProcessProviderWin : public IProcessProvider {
public:
    ProcessProviderWin() = default;
    ProcessProviderWin(const ProcessProviderWin&) = delete;
    ProcessProviderWin& operator=(const ProcessProviderWin&) = delete;

    std::vector<ProcessInfo> enumerate() override;
    ActionResult terminate(std::uint32_t pid, std::int64_t creationTime) override;
    ActionResult setSuspended(std::uint32_t pid, std::int64_t creationTime, bool suspended) override;
    ProcessControls readControls(std::uint32_t pid, std::int64_t creationTime) override;
    ActionResult setPriority(std::uint32_t pid, std::int64_t creationTime, PriorityClass priority) override;
    ActionResult setAffinity(std::uint32_t pid, std::int64_t creationTime, const ProcessorSet& allowed) override;
    MetricStatus lastEnumerationStatus() const override { return status_; }
    ~ProcessProviderWin() override = default;

    // Processes opened to read an image path since construction. Each process
    // is opened once in its life, so after the first enumeration this grows by
    // the number of newly started processes. Read it on the enumerating thread.
    std::uint64_t imagePathOpens() const { return imagePathOpens_; }

private:
    SessionUsers readSessionUsers() const;
    GpuSumsByPid readGpuSums();
    std::string readImagePath(std::uint32_t pid);

    ProcessSampleState samples_;
    PdhQuery gpuQuery_;
    bool gpuSetupOk_ = false;
    sampling::ImagePathCache imagePaths_;
    std::vector<unsigned char> snapshotBuffer_;
    std::uint64_t imagePathOpens_ = 0;
    // Processes (pid and creation time) suspended from here and not resumed
    // since. Suspending counts up on Windows and resuming counts down, so a
    // second Suspend would leave a process stopped after the one Resume the
    // user sees a need for: it is refused instead.
    std::set<std::pair<std::uint32_t, std::int64_t>> suspendedHere_;
    MetricStatus status_ = MetricStatus::Unavailable;
};

}  // namespace vtl::win
