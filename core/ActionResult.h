#pragma once

#include <string>

namespace vtl {

// Outcome of a user action. The message is one sentence, shown whether the
// action succeeded or not.
struct ActionResult {
    bool success = false;
    bool requiresElevation = false;
    std::string message;
};

// Which service actions to offer; all false offers none.
struct ServiceActionSet {
    bool canStart = false;
    bool canStop = false;
    bool canRestart = false;
};

}  // namespace vtl
