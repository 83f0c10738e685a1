/*
 * Translates the service manager's raw numbers by a fixed mapping and a bit test, keeping nothing
 * between calls.
 */
#include "win/portable/ServiceStateCodes.h"

namespace vtl::win {

sampling::ServiceState serviceStateFromCode(std::uint32_t stateCode) {
    using sampling::ServiceState;
    switch (stateCode) {
        case 1: return ServiceState::Stopped;
        case 2: return ServiceState::StartPending;
        case 3: return ServiceState::StopPending;
        case 4: return ServiceState::Running;
        case 6: return ServiceState::PausePending;
        case 7: return ServiceState::Paused;
        default: return ServiceState::Unknown;
    }
}

bool acceptsStop(std::uint32_t controlsAccepted) {
    constexpr std::uint32_t kAcceptStop = 0x1;
    // Masks out the other control bits, so 0x5 gives true and 0x4 false.
    return (controlsAccepted & kAcceptStop) != 0;
}

}  // namespace vtl::win
