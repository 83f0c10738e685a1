/*
 * Gives the display text for a service state and works out which actions to offer in it.
 */
#include "sampling/ServiceStates.h"

namespace vtl::sampling {

const char* serviceStateText(ServiceState state) {
    switch (state) {
        case ServiceState::Stopped: return "Stopped";
        case ServiceState::StartPending: return "Start pending";
        case ServiceState::StopPending: return "Stop pending";
        case ServiceState::Running: return "Running";
        case ServiceState::PausePending: return "Pause pending";
        case ServiceState::Paused: return "Paused";
        case ServiceState::Unknown: break;
    }
    return "Unknown";
}

ServiceActionSet serviceActionsFor(bool startOpened, bool stopOpened, ServiceState state, bool acceptsStop) {
    const bool running = state == ServiceState::Running;
    ServiceActionSet actions;
    // Paused and pending states still offer a start, because only Running rules it out.
    actions.canStart = startOpened && !running;
    actions.canStop = stopOpened && running && acceptsStop;
    // Building on canStop means a restart also needs a running service that accepts a stop.
    actions.canRestart = actions.canStop && startOpened;
    return actions;
}

}  // namespace vtl::sampling
