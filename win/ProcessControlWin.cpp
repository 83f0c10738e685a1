/*
 * Carries out the suspend, resume, priority and processor changes a user asks for on one process,
 * and reads what the panel may offer. A change opens the process with the right its call needs,
 * has the refusal rules judge the opened process, makes the Windows call, and turns the outcome
 * into an ActionResult. Resuming skips the refusal rules. Judging and acting go through the same
 * handle, so a reused pid cannot slip in between them. Suspending and resuming also keep
 * suspendedHere_ in step with the calls that succeeded.
 */
#include <windows.h>

#include <string>

#include "sampling/ProcessControlRules.h"
#include "win/NtQuery.h"
#include "win/OpenedProcess.h"
#include "win/ProcessProviderWin.h"
#include "win/TextConversion.h"
#include "win/portable/ProcessControlCodes.h"

// The process controls of the detail panel: suspend and resume, priority
// class and processor mask. They run on the action worker (readControls on
// the UI thread), open the process afresh each time and keep no state.

namespace vtl::win {

namespace {

using sampling::ControlAction;

// The Nt routines return their status directly instead of setting the last error. As a signed long
// this one is negative (-1073741790), hence the cast to the type it is compared with.
constexpr long kStatusAccessDenied = static_cast<long>(0xC0000022);

std::string imageFileName(HANDLE process) {
    std::wstring buffer(MAX_PATH * 8, L'\0');
    DWORD length = static_cast<DWORD>(buffer.size());
    // length goes in as the buffer's capacity and comes back as the characters written, without
    // the terminator. A failed query gives an empty name.
    if (!QueryFullProcessImageNameW(process, 0, buffer.data(), &length) || length == 0) return {};
    const std::string path = toUtf8(buffer.data(), static_cast<int>(length));
    // For C:\Windows\notepad.exe the last backslash is at 10, so the name starts at 11. Without a
    // backslash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text.
    return path.substr(path.rfind('\\') + 1);
}

// Marked critical by the system: ending or stopping it stops the machine.
bool markedCritical(HANDLE process) {
    using IsProcessCriticalFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up at run time, once, because the export may be absent; the static keeps the answer
    // for later calls.
    static const auto isCritical = reinterpret_cast<IsProcessCriticalFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsProcessCritical")));
    BOOL critical = FALSE;
    // A missing export or a failed query reads as not critical, which leaves the decision to the
    // name check in refusalsOf.
    return isCritical != nullptr && isCritical(process, &critical) && critical;
}

// Why the opened process may not be suspended, and why it may not be changed.
struct Refusals {
    // Empty text means the action is allowed; callers test for that before they act.
    std::string suspend;
    std::string change;
};

// Judges the opened process by its pid, its file name, whether it is this program itself, and
// whether the session or the system depends on it. The system is asked for the critical mark only
// when the name alone does not settle it.
Refusals refusalsOf(HANDLE process, std::uint32_t pid) {
    const std::string name = imageFileName(process);
    const sampling::ControlTarget target{pid, name, pid == GetCurrentProcessId(),
                                         sampling::isSessionCriticalName(name) || markedCritical(process), false};
    return {sampling::suspendRefusal(target), sampling::changeRefusal(target)};
}

// Reads the elevation from this program's own token. A token that cannot be opened or queried
// counts as not elevated, so setPriority then refuses Realtime.
bool runsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD bytes = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &bytes) &&
                          elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

// An open that failed, as the result of `action`.
ActionResult openFailure(const OpenedProcess& process, std::uint32_t pid, ControlAction action) {
    // Gone is tested first, because error() explains a failure only while the process is not gone.
    if (process.gone()) return processNoLongerRunning(pid, "changed");
    if (process.error() == ERROR_ACCESS_DENIED) return sampling::controlDenied(action);
    return sampling::couldNotOpenProcess(pid, process.error());
}

// Takes the error as a value, so the caller must read GetLastError straight after the failing
// call, before another call can overwrite it.
ActionResult callFailure(const char* call, DWORD error, ControlAction action) {
    if (error == ERROR_ACCESS_DENIED) return sampling::controlDenied(action);
    return sampling::controlFailed(call, error);
}

}  // namespace

ActionResult ProcessProviderWin::setSuspended(std::uint32_t pid, std::int64_t creationTime, bool suspending) {
    const ControlAction action = suspending ? ControlAction::Suspend : ControlAction::Resume;
    const NtProcessRoutineFn routine = suspending ? ntSuspendProcess() : ntResumeProcess();
    if (routine == nullptr) return {false, false, "This system does not offer suspending processes"};
    const OpenedProcess process(pid, PROCESS_SUSPEND_RESUME, creationTime);
    if (process.handle() == nullptr) return openFailure(process, pid, action);
    const std::pair<std::uint32_t, std::int64_t> chosen{pid, creationTime};
    // Resume passes neither check below, so a process that was suspended by another program can
    // still be resumed from here.
    if (suspending) {
        if (std::string refusal = refusalsOf(process.handle(), pid).suspend; !refusal.empty()) {
            return {false, false, std::move(refusal)};
        }
        // The key includes the creation time, so a new process that got the pid of a suspended one
        // is not taken for it.
        if (suspendedHere_.contains(chosen)) {
            return {false, false, "Process " + std::to_string(pid) + " is already suspended"};
        }
    }
    const long status = routine(process.handle());
    // The record changes only after the routine succeeded. A refused Suspend leaves no entry that
    // would block the next try, and a failed Resume keeps the entry.
    if (status == 0) {
        if (suspending) {
            suspendedHere_.insert(chosen);
        } else {
            suspendedHere_.erase(chosen);
        }
        return sampling::controlDone(action, pid);
    }
    if (status == kStatusAccessDenied) return sampling::controlDenied(action);
    // The cast keeps the bits of the status, so a negative long is reported as its usual unsigned
    // code, for example -1073741816 as 0xC0000008.
    return sampling::controlFailed(suspending ? "NtSuspendProcess" : "NtResumeProcess", static_cast<std::uint32_t>(status));
}

ProcessControls ProcessProviderWin::readControls(std::uint32_t pid, std::int64_t creationTime) {
    ProcessControls controls;
    // Asks for no access right of its own, since nothing is changed through this handle.
    const OpenedProcess process(pid, 0, creationTime);
    if (process.handle() == nullptr) {
        // Anything other than a denied open, such as a process that has ended, shows as
        // Unavailable. Priority and affinity get the same reason, and the refusal texts stay as
        // constructed.
        const MetricStatus why =
            process.error() == ERROR_ACCESS_DENIED ? MetricStatus::PermissionDenied : MetricStatus::Unavailable;
        controls.priority = MetricValue<PriorityClass>::missing(why);
        controls.affinityStatus = why;
        return controls;
    }
    Refusals refusals = refusalsOf(process.handle(), pid);
    controls.suspendRefusal = std::move(refusals.suspend);
    controls.changeRefusal = std::move(refusals.change);
    // A class code that maps to no known priority gives an empty optional, shown as ProviderError
    // while the other controls are still read.
    const std::optional<PriorityClass> priority = priorityFromClassCode(GetPriorityClass(process.handle()));
    controls.priority = priority ? MetricValue<PriorityClass>::of(*priority)
                                 : MetricValue<PriorityClass>::missing(MetricStatus::ProviderError);
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    // A process whose threads span several processor groups reads as two
    // zero masks: its processors are not one mask to show or set.
    if (GetProcessAffinityMask(process.handle(), &processMask, &systemMask) && processMask != 0) {
        // Bit n stands for processor n: a process mask of 0x5 under a system mask of 0xF allows
        // processors 0 and 2 out of 0 to 3.
        controls.affinity = processorSetFromMasks(processMask, systemMask);
        controls.affinityStatus = MetricStatus::Available;
    } else {
        controls.affinityStatus = MetricStatus::NotSupported;
    }
    return controls;
}

ActionResult ProcessProviderWin::setPriority(std::uint32_t pid, std::int64_t creationTime, PriorityClass priority) {
    constexpr ControlAction action = ControlAction::SetPriority;
    // Without elevation Windows quietly gives High for Realtime.
    if (priority == PriorityClass::Realtime && !runsElevated()) {
        // The second field is true where elevation is what is lacking, as in terminate. The
        // refusal comes before the process is opened.
        return {false, true, "Realtime priority needs administrator rights; Windows would give High instead"};
    }
    const OpenedProcess process(pid, PROCESS_SET_INFORMATION, creationTime);
    if (process.handle() == nullptr) return openFailure(process, pid, action);
    if (std::string refusal = refusalsOf(process.handle(), pid).change; !refusal.empty()) {
        return {false, false, std::move(refusal)};
    }
    if (!SetPriorityClass(process.handle(), classCodeFor(priority))) {
        return callFailure("SetPriorityClass", GetLastError(), action);
    }
    // A successful call does not prove the class was taken, so it is read back. An unreadable
    // class is an empty optional, which differs from any priority and is therefore reported as a
    // failure too.
    const std::optional<PriorityClass> now = priorityFromClassCode(GetPriorityClass(process.handle()));
    if (now != priority) {
        return {false, false,
                "Windows kept the process at " + std::string(now ? priorityClassName(*now) : "an unknown class") +
                    " instead of " + std::string(priorityClassName(priority))};
    }
    return sampling::controlDone(action, pid, priorityClassName(priority));
}

ActionResult ProcessProviderWin::setAffinity(std::uint32_t pid, std::int64_t creationTime, const ProcessorSet& allowed) {
    constexpr ControlAction action = ControlAction::SetAffinity;
    // Worked out before the open, so a choice that gives no mask ends here without touching the
    // process.
    const std::optional<std::uint64_t> mask = maskFromProcessorSet(allowed);
    if (!mask) return {false, false, "A process needs at least one processor of its group to run on"};
    const OpenedProcess process(pid, PROCESS_SET_INFORMATION, creationTime);
    if (process.handle() == nullptr) return openFailure(process, pid, action);
    if (std::string refusal = refusalsOf(process.handle(), pid).change; !refusal.empty()) {
        return {false, false, std::move(refusal)};
    }
    // Windows rejects a mask with processors the system mask lacks, and that failure is reported
    // through callFailure.
    if (!SetProcessAffinityMask(process.handle(), static_cast<DWORD_PTR>(*mask))) {
        return callFailure("SetProcessAffinityMask", GetLastError(), action);
    }
    return sampling::controlDone(action, pid, affinityText(allowed));
}

}  // namespace vtl::win
