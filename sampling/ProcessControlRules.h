#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ActionResult.h"
#include "core/ProcessControl.h"

// Which processes the panel's controls leave alone, and the texts of what a
// control did, shared by both platforms' providers so a refusal or a result
// reads the same on each.

namespace vtl::sampling {

// What a provider knows about a process it is asked to control.
struct ControlTarget {
    std::uint32_t pid = 0;
    std::string_view name;
    // This program itself.
    bool self = false;
    // The system cannot run without it: stopping it would hang the desktop
    // or the machine.
    bool critical = false;
    // A thread of the kernel, which signals and priorities do not reach.
    bool kernelThread = false;
};

// Why Suspend is refused for the target, or empty when it is not.
std::string suspendRefusal(const ControlTarget& target);
// Why changing its priority or processors is refused, or empty. A program may
// change its own.
std::string changeRefusal(const ControlTarget& target);

// The processes of a Windows session that the session cannot do without,
// by file name in any letter case.
bool isSessionCriticalName(std::string_view fileName);

// Every thread suspended, some, or none; not known where the system gave no
// thread states.
MetricValue<ProcessSuspension> suspensionFromThreads(std::uint32_t threads, std::uint32_t suspendedThreads,
                                                     bool statesReported);

enum class ControlAction { Suspend, Resume, SetPriority, SetAffinity };

// Logs "Process <pid> <what> by user action" (INFO, "processes"), queues the
// same text as an action event and returns success with "Process <pid>
// <what>", where <what> is "suspended", "resumed", "priority set to <class>"
// or "processors set to <set>".
ActionResult controlDone(ControlAction action, std::uint32_t pid, std::string_view detail = {});
// "Access denied: suspending this process requires elevation" and the like.
ActionResult controlDenied(ControlAction action);
// "Could not open process <pid> (error <code>)".
ActionResult couldNotOpenProcess(std::uint32_t pid, std::uint32_t code);
// "<call> failed (error <code>)".
ActionResult controlFailed(std::string_view call, std::uint32_t code);

}  // namespace vtl::sampling
