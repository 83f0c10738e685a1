#pragma once

#include <cstdint>

#include "core/ActionResult.h"

// What the service list and the detail panel make of the service manager's
// numbers: the state text of a current-state code and which actions to offer.

namespace vtl::sampling {

// Current-state codes of the service manager.
inline constexpr std::uint32_t kServiceStopped = 1;
inline constexpr std::uint32_t kServiceRunning = 4;
// Accepted-controls bit for the stop control.
inline constexpr std::uint32_t kServiceAcceptStop = 0x1;

// "Stopped", "Start pending", "Stop pending", "Running", "Pause pending",
// "Paused"; "Unknown" for anything else, continue-pending (5) included.
const char* serviceStateText(std::uint32_t stateCode);

// The offer for one service, from whether it could be opened with start and
// with stop rights and from its current state and accepted controls.
ServiceActionSet serviceActionsFor(bool startOpened, bool stopOpened, std::uint32_t stateCode,
                                   std::uint32_t controlsAccepted);

}  // namespace vtl::sampling
