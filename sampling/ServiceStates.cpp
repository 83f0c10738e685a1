#include "sampling/ServiceStates.h"

namespace vtl::sampling {

const char* serviceStateText(std::uint32_t stateCode) {
    switch (stateCode) {
        case 1: return "Stopped";
        case 2: return "Start pending";
        case 3: return "Stop pending";
        case 4: return "Running";
        case 6: return "Pause pending";
        case 7: return "Paused";
        default: return "Unknown";
    }
}

ServiceActionSet serviceActionsFor(bool startOpened, bool stopOpened, std::uint32_t stateCode,
                                   std::uint32_t controlsAccepted) {
    const bool running = stateCode == kServiceRunning;
    ServiceActionSet actions;
    actions.canStart = startOpened && !running;
    actions.canStop = stopOpened && running && (controlsAccepted & kServiceAcceptStop) != 0;
    actions.canRestart = actions.canStop && startOpened;
    return actions;
}

}  // namespace vtl::sampling
