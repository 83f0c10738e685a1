/*
 * Builds the sentences and ActionResult values for process control from facts and error codes that
 * the caller supplies. The refusal functions return an empty string when the action may go ahead,
 * so a caller tests for that before it touches the process. Afterwards one of the four result
 * functions reports what happened. Of these, controlDone alone has side effects, a log line and a
 * queued event; the others just return a value.
 */
#include "sampling/ProcessControlRules.h"

#include "core/ActionEventQueue.h"
#include "core/CaseFold.h"
#include "core/Logger.h"
#include "sampling/DecimalText.h"

namespace vtl::sampling {

namespace {

std::string named(const ControlTarget& target) {
    return (target.name.empty() ? std::string("<unknown>") : std::string(target.name)) + " (" +
           decimalUnsigned32(target.pid) + ")";
}

std::string kernelOrCritical(const ControlTarget& target, std::string_view doing) {
    // The kernel thread test comes first, so a target with both flags gets this wording. `doing`
    // is a participle that has to fit both sentences, such as "suspended".
    if (target.kernelThread) return named(target) + " is a kernel thread, which cannot be " + std::string(doing);
    if (target.critical) {
        return named(target) + " is one the system cannot run without, so it is not " + std::string(doing) +
               " from here";
    }
    return {};
}

std::string_view gerund(ControlAction action) {
    switch (action) {
    case ControlAction::Suspend: return "suspending";
    case ControlAction::Resume: return "resuming";
    case ControlAction::SetPriority: return "changing the priority of";
    case ControlAction::SetAffinity: return "changing the processors of";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new action is left out of the switch.
    return {};
}

}  // namespace

std::string suspendRefusal(const ControlTarget& target) {
    if (target.self) return "Vantrel does not suspend itself: its window would stop answering";
    return kernelOrCritical(target, "suspended");
}

std::string changeRefusal(const ControlTarget& target) { return kernelOrCritical(target, "changed"); }

bool isSessionCriticalName(std::string_view fileName) {
    static constexpr std::string_view kCritical[] = {"csrss.exe",   "wininit.exe", "winlogon.exe", "lsass.exe",
                                                     "services.exe", "smss.exe",    "dwm.exe"};
    for (const std::string_view critical : kCritical) {
        if (equalsIgnoringAsciiCase(critical, fileName)) return true;
    }
    return false;
}

MetricValue<ProcessSuspension> suspensionFromThreads(std::uint32_t threads, std::uint32_t suspendedThreads,
                                                     bool statesReported) {
    using Suspension = MetricValue<ProcessSuspension>;
    // Tested first, because a suspended count of 0 without thread states would otherwise read as
    // Running.
    if (!statesReported) return Suspension::missing(MetricStatus::NotSupported);
    // Settled before the comparison below, where 0 suspended of 0 threads would count as
    // Suspended. Of 8 threads, 3 suspended give PartlySuspended and 8 give Suspended.
    if (suspendedThreads == 0) return Suspension::of(ProcessSuspension::Running);
    return Suspension::of(suspendedThreads >= threads ? ProcessSuspension::Suspended
                                                      : ProcessSuspension::PartlySuspended);
}

ActionResult controlDone(ControlAction action, std::uint32_t pid, std::string_view detail) {
    std::string what;
    switch (action) {
    case ControlAction::Suspend: what = "suspended"; break;
    case ControlAction::Resume: what = "resumed"; break;
    case ControlAction::SetPriority: what = "priority set to " + std::string(detail); break;
    case ControlAction::SetAffinity: what = "processors set to " + std::string(detail); break;
    }
    const std::string done = "Process " + decimalUnsigned32(pid) + " " + what;
    // The returned text leaves out the suffix that the log and the event carry. Logging comes
    // before the push, which moves `text` away.
    std::string text = done + " by user action";
    Logger::instance().log(LogLevel::INFO, "processes", text);
    ActionEventQueue::instance().push(ActionEvent{0, "processes", std::move(text)});
    return {true, false, done};
}

ActionResult controlDenied(ControlAction action) {
    return {false, true, "Access denied: " + std::string(gerund(action)) + " this process requires elevation"};
}

ActionResult couldNotOpenProcess(std::uint32_t pid, std::uint32_t code) {
    return {false, false, "Could not open process " + decimalUnsigned32(pid) + " (error " + decimalUnsigned32(code) + ")"};
}

ActionResult controlFailed(std::string_view call, std::uint32_t code) {
    return {false, false, std::string(call) + " failed (error " + decimalUnsigned32(code) + ")"};
}

}  // namespace vtl::sampling
