#pragma once

#include <cstdint>
#include <string_view>

#include "core/ActionResult.h"
#include "core/TelemetryRecords.h"
#include "sampling/ServiceControlRules.h"

// What the service list and the detail panel make of systemd's units: the
// state text of a unit's ActiveState, which actions to offer, and how a
// refused or failed call reads. The texts are those of the Windows service
// manager's, so both platforms read alike.

namespace vtl::lnx {

// active and reloading -> Running, inactive and failed -> Stopped,
// activating -> Start pending, deactivating -> Stop pending; anything else
// (maintenance, refreshing) -> Unknown.
const char* unitStateText(std::string_view activeState);

bool unitIsStopped(std::string_view activeState);
bool unitIsRunning(std::string_view activeState);

// The offer for one unit: the manager must allow this user to manage units,
// and the unit must allow manual starting (CanStart) or stopping (CanStop).
ServiceActionSet unitActions(bool managerAllows, bool canStart, bool canStop, std::string_view activeState);

// The result of a start, stop or restart call the manager answered with the
// error `errorName` (errno `error`): an authorisation refusal asks for
// elevation; a unit that does not exist reads as on Windows.
ActionResult unitCallFailed(sampling::ServiceOperation operation, std::string_view errorName, int error);

}  // namespace vtl::lnx
