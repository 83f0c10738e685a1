#pragma once

#include "core/ActionResult.h"

// What the service list and the detail panel make of a service's state: its
// text and which actions to offer.

namespace vtl::sampling {

// The states a service can be in, whichever manager reports them.
enum class ServiceState { Stopped, StartPending, StopPending, Running, PausePending, Paused, Unknown };

// "Stopped", "Start pending", "Stop pending", "Running", "Pause pending",
// "Paused", "Unknown".
const char* serviceStateText(ServiceState state);

// The offer for one service, from whether it could be opened to start and to
// stop, its state, and whether it accepts a stop request at all.
ServiceActionSet serviceActionsFor(bool startOpened, bool stopOpened, ServiceState state, bool acceptsStop);

}  // namespace vtl::sampling
