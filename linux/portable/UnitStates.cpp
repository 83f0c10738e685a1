/*
 * Translates systemd's unit states, permissions and call errors into the service states, action
 * sets and results that the sampling code works with. stateOf() is the one mapping behind both the
 * state text and the offered actions, and it relies on unitIsRunning() and unitIsStopped(), so
 * changing either predicate changes the text and the offer as well.
 */
#include "linux/portable/UnitStates.h"

#include "sampling/DecimalText.h"
#include "sampling/ServiceStates.h"

namespace vtl::lnx {

namespace {

using sampling::ServiceState;

constexpr std::uint32_t kErrorServiceDoesNotExist = 1060;

ServiceState stateOf(std::string_view activeState) {
    if (unitIsRunning(activeState)) return ServiceState::Running;
    if (unitIsStopped(activeState)) return ServiceState::Stopped;
    if (activeState == "activating") return ServiceState::StartPending;
    if (activeState == "deactivating") return ServiceState::StopPending;
    return ServiceState::Unknown;
}

}  // namespace

const char* unitStateText(std::string_view activeState) { return sampling::serviceStateText(stateOf(activeState)); }

bool unitIsStopped(std::string_view activeState) { return activeState == "inactive" || activeState == "failed"; }

bool unitIsRunning(std::string_view activeState) { return activeState == "active" || activeState == "reloading"; }

ServiceActionSet unitActions(bool managerAllows, bool canStart, bool canStop, std::string_view activeState) {
    // The start permission is already combined with the manager's, while canStop is passed
    // separately beside it.
    return sampling::serviceActionsFor(managerAllows && canStart, managerAllows, stateOf(activeState), canStop);
}

ActionResult unitCallFailed(sampling::ServiceOperation operation, std::string_view errorName, int error) {
    // Refusals are recognised by the D-Bus error name, whatever the errno; only this result sets
    // the second flag.
    if (errorName == "org.freedesktop.DBus.Error.AccessDenied" ||
        errorName == "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") {
        const char* what = operation == sampling::ServiceOperation::Start  ? "starting"
                           : operation == sampling::ServiceOperation::Stop ? "stopping"
                                                                      : "controlling";
        return {false, true, std::string("Access denied: ") + what + " this service requires elevation"};
    }
    if (errorName == "org.freedesktop.systemd1.NoSuchUnit") return sampling::serviceOpenFailure(kErrorServiceDoesNotExist);
    // Either sign of the errno is accepted: -5 and 5 both read as 5.
    const std::string code = sampling::decimalUnsigned32(static_cast<std::uint32_t>(error < 0 ? -error : error));
    if (operation == sampling::ServiceOperation::Stop) return {false, false, "ControlService(STOP) failed (error " + code + ")"};
    // Every operation other than a stop, a restart included, ends with this text.
    return {false, false, "StartService failed (error " + code + ")"};
}

}  // namespace vtl::lnx
