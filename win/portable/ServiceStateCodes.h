#pragma once

#include <cstdint>

#include "sampling/ServiceStates.h"

// The service manager's numbers for a service's state and the controls it
// accepts.

namespace vtl::win {

// The state of a current-state code; continue-pending (5) and any code
// outside 1 to 7 are Unknown.
sampling::ServiceState serviceStateFromCode(std::uint32_t stateCode);

// Whether the accepted-controls bits include the stop control.
bool acceptsStop(std::uint32_t controlsAccepted);

}  // namespace vtl::win
