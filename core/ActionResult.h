#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtl {

// Outcome of a user action. The message is one sentence, shown whether the
// action succeeded or not.
struct ActionResult {
    bool success = false;
    bool requiresElevation = false;
    std::string message;
    // What the action was for had already gone (a process that exited), so
    // there was nothing to do.
    bool alreadyGone = false;
    // A process asked to end that has not ended: it may be ignoring the
    // request, and killing it is what is left.
    bool stillRunning = false;
};

// An action whose pid is gone, or now names a process started later than
// the one the user chose: nothing was done ("terminated", "changed").
inline ActionResult processNoLongerRunning(std::uint32_t pid, std::string_view notDone = "terminated") {
    return {false, false,
            "Process " + std::to_string(pid) + " is no longer running; nothing was " + std::string(notDone), true};
}

// Which service actions to offer; all false offers none.
struct ServiceActionSet {
    bool canStart = false;
    bool canStop = false;
    bool canRestart = false;
};

}  // namespace vtl
